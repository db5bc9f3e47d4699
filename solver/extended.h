// The extended-arithmetic layer: 80-bit x87 values, the one way a value is
// stored as a double, the failure check, and the x87's own transcendental
// instructions (the C library's versions give other last bits).
//
// Every solver expression is written in `Extended` from double operands and is
// rounded only by `Store`. Solver expressions work on finite doubles, so a
// failure in one (invalid operation, division by zero, overflow, also at the
// final rounding) always leaves the stored value infinite or NaN: `Store`
// then turns the sticky x87 flags into EInvalidOp, EZeroDivide or EOverflow
// before the value can be written anywhere. The one value shown without
// being stored, the linear equation's root, cannot fail (see
// SolveLowerDegree). Underflow, denormal operands and inexact results stay
// silent.
#pragma once

#include <cmath>
#include <limits>

namespace cubic {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "the solver needs long double with a 64-bit significand (x87 extended)");
static_assert(std::numeric_limits<double>::digits == 53 && std::numeric_limits<double>::is_iec559);

// Control word in force for the whole run: all exceptions masked (the flags
// are checked instead), 64-bit precision, rounding to nearest-even.
inline constexpr unsigned short kControlWord = 0x037F;

// Resets the x87 unit (empty registers, clear flags) and loads kControlWord.
// Called once at start-up, before anything computes. Some platforms start
// with 53-bit precision; this makes every `Extended` operation 64-bit.
void InitFloatingPoint();

// The control word currently loaded.
unsigned short CurrentControlWord();

// Clears the x87 exception flags; each solve request, and each solver
// routine run on its own, starts with this so that flags left by other code
// cannot fail it. Within a request it is not repeated: a computation that
// completes (every stored value finite) raises none of the three failure
// flags, since every operand is a finite double or an extended value far
// inside the extended range, every square root and logarithm is taken of a
// value its branch has shown to be in range, and every divisor is nonzero.
// That matters, as clearing waits for the whole x87 pipeline, which costs
// far more than the arithmetic it would guard.
void ClearFloatingPointFlags();

// Throws EInvalidOp, EZeroDivide or EOverflow (in that order of precedence)
// when the matching flag is raised, clearing all flags first so that the next
// computation starts clean. Returns when none of the three is raised.
void CheckFloatingPoint();

// Rounds an extended value to double (nearest-even) exactly where the solver
// stores a value. A value at or beyond 2^1024 - 2^970 in magnitude raises
// EOverflow; values below the double range become subnormal or zero. An
// infinite or NaN result raises the failure whose flag is up.
inline double Store(Extended value);

// Throws the failure whose flag is up; the slow side of Store.
[[noreturn]] void FailStore(double stored);

// x87 instructions, each on one extended value, as the processor computes them.
Extended SquareRoot(Extended x);      // fsqrt
Extended ArcTan(Extended x);          // fld1; fpatan  -> atan(x / 1)
Extended Cosine(Extended x);          // fcos; |x| >= 2^63 gives 0
Extended Ln(Extended x);              // fldln2; fxch; fyl2x
Extended Exp(Extended x);             // fldl2e; fmul; frndint split; f2xm1; +1; fscale
Extended RoundToInteger(Extended x);  // frndint under nearest-even

// 80-bit constants.
inline constexpr Extended kPi = 0x1.921fb54442d1846ap+1L;  // pi to 64 bits (fldpi)
inline constexpr Extended kTwoPi = 2 * kPi;
inline constexpr Extended kFourPi = 4 * kPi;
inline constexpr double kHalfPiDouble = 0x1.921fb54442d18p+0;  // pi/2 rounded to double

inline double Store(Extended value) {
  const double stored = static_cast<double>(value);
  // Only a failure makes the result non-finite; reading the flags waits for
  // the x87 pipeline, so it is done only then.
  if (!std::isfinite(stored)) [[unlikely]]
    FailStore(stored);
  return stored;
}

}  // namespace cubic
