/*
 * Checks the floating-point layer below the solver: the x87 control word, the rounding of extended
 * values to double, the failures raised from the processor's flags with their classes and texts,
 * and the x87 functions and constants. A flag stays set in the processor until a check such as
 * CheckFloatingPoint or Store turns it into an exception, so a test that raises one also has to
 * consume it.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "solver/extended.h"
#include "solver/failures.h"

namespace cubic {
namespace {

// The largest extended value that still rounds to the largest double, and the
// halfway point 2^1024 - 2^970 from which rounding goes to infinity.
constexpr Extended kLastBelowOverflow = 0x1.fffffffffffff7fep+1023L;
constexpr Extended kOverflowThreshold = 0x1.fffffffffffff8p+1023L;

TEST(Arithmetic, ControlWordGivesExtendedPrecisionAndNearest) {
  InitFloatingPoint();
  // The mask keeps the two precision bits and the two rounding bits: 0x0300 is precision 11,
  // rounding 00.
  EXPECT_EQ(CurrentControlWord() & 0x0F00, 0x0300) << "64-bit precision, round to nearest";
  // 1 + 2^-63 is exact only with a 64-bit significand.
  volatile Extended tiny = 0x1p-63L;
  // The volatile operand forces the sum to be computed at run time, under the control word in
  // force.
  EXPECT_NE(1 + tiny, 1.0L);
}

TEST(Arithmetic, StoreRoundsToNearestDouble) {
  EXPECT_EQ(Store(1.0L / 3), 1.0 / 3);
  EXPECT_EQ(Store(kLastBelowOverflow), std::numeric_limits<double>::max());
  EXPECT_EQ(Store(-kLastBelowOverflow), -std::numeric_limits<double>::max());
}

TEST(Arithmetic, StoreBeyondDoubleRangeOverflows) {
  // The threshold itself fails because a tie goes to the even neighbour, and the largest double
  // has an odd significand.
  for (Extended value : {kOverflowThreshold, -kOverflowThreshold, 1e400L, -1e4000L}) {
    EXPECT_THROW(Store(value), EOverflow) << static_cast<long double>(value);
  }
}

TEST(Arithmetic, StoreBelowDoubleRangeIsSilent) {
  EXPECT_EQ(Store(1e-400L), 0.0);
  // -0.0 compares equal to 0.0, so only the sign bit shows that the sign survives.
  EXPECT_TRUE(std::signbit(Store(-1e-400L)));
  EXPECT_EQ(Store(0x1p-1074L), std::numeric_limits<double>::denorm_min());
}

TEST(Arithmetic, FailureKindsComeFromTheProcessorFlags) {
  volatile Extended minus_one = -1, zero = 0;
  SquareRoot(minus_one);
  EXPECT_THROW(CheckFloatingPoint(), EInvalidOp);
  Ln(zero);
  EXPECT_THROW(CheckFloatingPoint(), EZeroDivide);
  volatile Extended one = 1;
  // The division sets the flag before Store is entered; Store reports what its argument left
  // pending.
  EXPECT_THROW(Store(one / zero), EZeroDivide);
  EXPECT_THROW(Store(Ln(minus_one)), EInvalidOp);
}

TEST(Arithmetic, FailureLeavesTheUnitClean) {
  EXPECT_THROW(Store(1e400L), EOverflow);
  // Passes only if the throw above cleared the overflow flag.
  EXPECT_NO_THROW(CheckFloatingPoint());
  EXPECT_EQ(Store(2.5L), 2.5);
}

TEST(Arithmetic, FailuresCarryTheirClassAndText) {
  struct Case {
    // A reference, since a copy would slice the failure down to Exception.
    const Exception& failure;
    const char* class_name;
    const char* message;
  };
  const EConvertError convert("1.5");
  const EInvalidOp invalid;
  const EZeroDivide zero_divide;
  const EOverflow overflow;
  for (const Case& c : {Case{convert, "EConvertError", "'1.5' is not a valid floating point value"},
                        Case{invalid, "EInvalidOp", "Invalid floating point operation"},
                        Case{zero_divide, "EZeroDivide", "Floating point division by zero"},
                        Case{overflow, "EOverflow", "Floating point overflow"}}) {
    EXPECT_EQ(c.failure.ClassName(), c.class_name);
    EXPECT_EQ(c.failure.Message(), c.message);
  }
  EXPECT_NE(dynamic_cast<const EMathError*>(&overflow), nullptr);
  EXPECT_NE(dynamic_cast<const EExternal*>(&invalid), nullptr);
  EXPECT_EQ(dynamic_cast<const EMathError*>(static_cast<const Exception*>(&convert)), nullptr);
}

// The x87 results are compared with values known to the last bit of the
// 64-bit significand, or with identities they meet exactly.
TEST(Arithmetic, TranscendentalInstructions) {
  EXPECT_EQ(SquareRoot(9), 3);
  EXPECT_EQ(SquareRoot(2), 0x1.6a09e667f3bcc908p+0L);
  EXPECT_EQ(ArcTan(0), 0);
  // Multiplying by 4 changes only the exponent, so no bit of the arctangent is lost.
  EXPECT_EQ(ArcTan(1) * 4, kPi);
  EXPECT_EQ(Cosine(0), 1);
  // fcos accepts only operands below 2^63 in magnitude; from there on the result is 0.
  EXPECT_EQ(Cosine(0x1p63L), 0);
  EXPECT_EQ(Cosine(-0x1p64L), 0);
  EXPECT_EQ(Ln(1), 0);
  EXPECT_EQ(Ln(2), 0x1.62e42fefa39ef358p-1L);  // ln 2 to 64 bits
  EXPECT_EQ(Exp(0), 1);
  EXPECT_EQ(Exp(Ln(8) / 3), 2);
  EXPECT_NEAR(static_cast<double>(Exp(1)), 2.718281828459045, 1e-15);
  // Ties go to the even integer: 2.5 gives 2, 3.5 gives 4.
  EXPECT_EQ(RoundToInteger(2.5L), 2);
  EXPECT_EQ(RoundToInteger(3.5L), 4);
  EXPECT_EQ(RoundToInteger(-0.5L), 0);
}

TEST(Arithmetic, PiConstants) {
  EXPECT_EQ(kPi, 3.14159265358979323851L);
  EXPECT_EQ(kTwoPi, 6.28318530717958647703L);
  EXPECT_EQ(kFourPi, 12.5663706143591729541L);
  Extended fldpi;
  // Loads the processor's own pi from the top of the register stack, a check independent of the
  // decimal literals.
  asm("fldpi" : "=t"(fldpi));
  EXPECT_EQ(kPi, fldpi);
  EXPECT_EQ(kHalfPiDouble, 1.5707963267948966);
}

}  // namespace
}  // namespace cubic
