// The decimal separator of the user's locale, as the window and cubic-batch
// both take it.
#pragma once

namespace cubic {

// Reads the user's separator into LocaleDecimalSeparator(); one that is not a
// single ASCII character gives ".".
//   Windows: LOCALE_SDECIMAL of the thread's locale (GetThreadLocale, then
//     GetLocaleInfoA into two bytes; "." when that fails, as it does for a
//     longer separator). Both programs.
//   Elsewhere, the window: QLocale's default locale, the system's (LC_ALL,
//     then LC_NUMERIC, then LANG) unless the program has set another.
//   Elsewhere, cubic-batch: the name in the first of LC_ALL, LC_NUMERIC and
//     LANG that is set, looked up by SeparatorOfLocaleName, which follows
//     Qt's locale data. It needs neither Qt nor a generated locale, and
//     gives what the window gives for the same environment.
void ReadUserDecimalSeparator();

}  // namespace cubic
