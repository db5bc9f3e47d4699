#include "solver/decimal_separator.h"

namespace cubic {
namespace {

// One user-interface thread reads and writes it; the batch tool sets it once.
char separator = '.';

}  // namespace

char LocaleDecimalSeparator() { return separator; }

void SetLocaleDecimalSeparator(std::string_view locale_separator) {
  const bool one_ascii_char =
      locale_separator.size() == 1 && static_cast<unsigned char>(locale_separator[0]) < 0x80;
  separator = one_ascii_char ? locale_separator[0] : '.';
}

}  // namespace cubic
