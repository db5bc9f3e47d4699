// The process-wide decimal separator shared by number parsing, number
// formatting and the key filter. Each of them reads the current value at the
// start of every call and keeps no copy, so a change takes effect at once.
#pragma once

#include <string_view>

namespace cubic {

// The current separator: one ASCII character, "." until someone sets it.
char LocaleDecimalSeparator();

// Sets the separator. A locale whose separator is not exactly one ASCII
// character gives ".", as does an empty text: SetLocaleDecimalSeparator("٫")
// and SetLocaleDecimalSeparator("") both set ".", ("," ) sets ",".
void SetLocaleDecimalSeparator(std::string_view locale_separator);

}  // namespace cubic
