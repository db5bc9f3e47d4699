#include <windows.h>

#include "tools/system_decimal_separator.h"

namespace cubic::batch {

std::string SystemDecimalSeparator() {
  // One character and the terminator: a longer separator does not fit, the
  // call fails, and "." stands in.
  char separator[2] = {};
  if (GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, separator, sizeof separator) == 0) {
    return ".";
  }
  return std::string(1, separator[0]);
}

}  // namespace cubic::batch
