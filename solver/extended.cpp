#include "solver/extended.h"

#include <cmath>

#include "solver/failures.h"

namespace cubic {
namespace {

// x87 status word bits.
constexpr unsigned short kInvalidFlag = 0x01;
constexpr unsigned short kZeroDivideFlag = 0x04;
constexpr unsigned short kOverflowFlag = 0x08;

unsigned short StatusWord() {
  unsigned short status;
  asm volatile("fnstsw %0" : "=am"(status));
  return status;
}

Extended LoadLn2() {
  Extended ln2;
  asm("fldln2" : "=t"(ln2));
  return ln2;
}

Extended LoadLog2E() {
  Extended log2e;
  asm("fldl2e" : "=t"(log2e));
  return log2e;
}

}  // namespace

void InitFloatingPoint() {
  unsigned short control = kControlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(control));
}

unsigned short CurrentControlWord() {
  unsigned short control;
  asm volatile("fnstcw %0" : "=m"(control));
  return control;
}

void ClearFloatingPointFlags() { asm volatile("fnclex"); }

void CheckFloatingPoint() {
  const unsigned short status = StatusWord();
  if ((status & (kInvalidFlag | kZeroDivideFlag | kOverflowFlag)) == 0) return;
  ClearFloatingPointFlags();
  if (status & kInvalidFlag) throw EInvalidOp();
  if (status & kZeroDivideFlag) throw EZeroDivide();
  throw EOverflow();
}

void FailStore(double stored) {
  CheckFloatingPoint();
  // No flag: the rounding was done at compile time (code built without
  // -frounding-math); the result itself tells what it was.
  if (std::isinf(stored)) throw EOverflow();
  throw EInvalidOp();
}

Extended SquareRoot(Extended x) {
  asm volatile("fsqrt" : "+t"(x));
  return x;
}

Extended ArcTan(Extended x) {
  Extended angle;
  asm volatile("fld1\n\tfpatan" : "=t"(angle) : "0"(x));
  return angle;
}

Extended Cosine(Extended x) {
  // fcos leaves an operand of magnitude 2^63 or more unreduced; such an
  // argument counts as giving 0.
  if (x >= 0x1p63L || x <= -0x1p63L) return 0;
  asm volatile("fcos" : "+t"(x));
  return x;
}

Extended Ln(Extended x) {
  // y * log2(x) with y = ln 2, as fyl2x computes it.
  Extended result;
  asm volatile("fyl2x" : "=t"(result) : "0"(x), "u"(LoadLn2()) : "st(1)");
  return result;
}

Extended RoundToInteger(Extended x) {
  asm volatile("frndint" : "+t"(x));
  return x;
}

Extended Exp(Extended x) {
  // e^x = 2^(x*log2 e): split the power into integer and fraction, take
  // 2^fraction - 1 with f2xm1 (exact domain |fraction| <= 1/2), add 1, scale.
  const Extended power = x * LoadLog2E();
  const Extended whole = RoundToInteger(power);
  Extended fraction = power - whole;
  asm volatile("f2xm1" : "+t"(fraction));
  Extended result = fraction + 1;
  asm volatile("fscale" : "+t"(result) : "u"(whole));
  return result;
}

}  // namespace cubic
