/*
 * Sets the shared decimal separator, falling back to "." for a text that is empty, longer than one
 * byte, blank or outside printable ASCII.
 */
#include "solver/decimal_separator.h"

namespace cubic {

void SetLocaleDecimalSeparator(std::string_view locale_separator) {
  const bool one_printable_ascii =
      locale_separator.size() == 1 && locale_separator[0] > ' ' && locale_separator[0] < 0x7F;
  detail::decimal_separator = one_printable_ascii ? locale_separator[0] : '.';
}

}  // namespace cubic
