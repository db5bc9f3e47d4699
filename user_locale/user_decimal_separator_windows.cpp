#include <windows.h>

#include <string_view>

#include "solver/decimal_separator.h"
#include "user_locale/user_decimal_separator.h"

namespace cubic {

void ReadUserDecimalSeparator() {
  // One character and the terminator: a longer separator does not fit, the
  // call fails, and "." stands in.
  char separator[2] = {};
  const bool read =
      GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, separator, sizeof separator) != 0;
  SetLocaleDecimalSeparator(read ? std::string_view(separator, 1) : std::string_view("."));
}

}  // namespace cubic
