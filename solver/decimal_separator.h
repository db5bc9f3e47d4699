// The process-wide decimal separator shared by number parsing, number
// formatting and the key filter. Each of them reads the current value at the
// start of every call and keeps no copy, so a change takes effect at once.
#pragma once

#include <string_view>

namespace cubic {

namespace detail {
// One user-interface thread reads and writes it; the batch tool sets it once.
inline char decimal_separator = '.';
}  // namespace detail

// The current separator: one ASCII character, "." until someone sets it.
inline char LocaleDecimalSeparator() { return detail::decimal_separator; }

// Sets the separator. A locale whose separator is not exactly one printable
// ASCII character gives ".", as does an empty text:
// SetLocaleDecimalSeparator("٫") and ("") both set ".", (",") sets ",".
void SetLocaleDecimalSeparator(std::string_view locale_separator);

}  // namespace cubic
