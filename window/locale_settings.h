// Where the calculator meets the user's regional settings, the one part of
// the window that differs between systems: the decimal separator, and the
// notice that the settings have changed.
#pragma once

class QCoreApplication;

namespace cubic {

// Reads the decimal separator of the user's locale into
// LocaleDecimalSeparator(); one that is not a single ASCII character gives ".".
//   Windows: LOCALE_SDECIMAL of the thread's locale (GetThreadLocale, then
//     GetLocaleInfoA into two bytes; "." when that fails, as it does for a
//     longer separator).
//   Elsewhere: QLocale's default locale, the system's (LC_ALL, then
//     LC_NUMERIC, then LANG) unless the program has set another.
void ReadLocaleSeparator();

// From now on reads the separator again whenever the system announces that
// settings may have changed. A refresh rewrites no field.
//   Windows: every WM_WININICHANGE, whatever it is about, and every
//     "TaskbarCreated" message, after making the user's default locale the
//     thread's (SetThreadLocale with LOCALE_USER_DEFAULT).
//   Elsewhere: every QEvent::LocaleChange sent to the application.
void FollowLocaleSettings(QCoreApplication& application);

}  // namespace cubic
