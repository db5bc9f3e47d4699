// Where the calculator hears that the user's regional settings have changed,
// the one part of the window that differs between systems. The separator
// itself is read by user_locale/user_decimal_separator.h.
#pragma once

class QCoreApplication;

namespace cubic {

// From now on reads the decimal separator again (ReadUserDecimalSeparator)
// whenever the system announces that settings may have changed. A refresh
// rewrites no field.
//   Windows: every WM_WININICHANGE, whatever it is about, and every
//     "TaskbarCreated" message, after making the user's default locale the
//     thread's (SetThreadLocale with LOCALE_USER_DEFAULT).
//   Elsewhere: every QEvent::LocaleChange sent to the application.
void FollowLocaleSettings(QCoreApplication& application);

}  // namespace cubic
