// Where cubic-batch takes its default decimal separator from: the user's
// locale, read the way the calculator reads it on the same system.
#pragma once

#include <string>

namespace cubic::batch {

// The decimal separator of the user's locale as the system states it, which
// may be longer than one character; SetLocaleDecimalSeparator keeps one
// ASCII character or falls back to ".".
//   Linux: QLocale's system locale (LC_ALL, then LC_NUMERIC, then LANG).
//   Windows: LOCALE_SDECIMAL of the thread's locale, read into two bytes, so
//   a separator longer than one character, like any failure, gives ".".
std::string SystemDecimalSeparator();

}  // namespace cubic::batch
