#include <cstdlib>
#include <string>
#include <string_view>

#include "solver/decimal_separator.h"
#include "user_locale/locale_name_separator.h"
#include "user_locale/user_decimal_separator.h"

namespace cubic {
namespace {

// The name that decides how numbers are written: the first of LC_ALL,
// LC_NUMERIC and LANG that is set and not empty, as Qt's system locale
// takes it; "C" when none is.
std::string_view NumericLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace

void ReadUserDecimalSeparator() {
  SetLocaleDecimalSeparator(std::string(1, SeparatorOfLocaleName(NumericLocaleName())));
}

}  // namespace cubic
