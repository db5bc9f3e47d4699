#include "solver/canonical_text.h"

#include <cerrno>
#include <cstdlib>

namespace cubic {

Extended ExtendedFromCanonicalText(const char* digits_e_exponent) {
  // strtold is correctly rounded to the 64-bit significand on glibc and
  // mingw-w64 alike, where std::from_chars for long double is not always.
  const int saved_errno = errno;
  const Extended value = std::strtold(digits_e_exponent, nullptr);
  errno = saved_errno;
  ClearFloatingPointFlags();
  return value;
}

}  // namespace cubic
