#include "locale_test.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLocale>
#include <QTest>
#include <string>
#include <string_view>

#include "form_driver.h"
#include "solver/decimal_separator.h"

namespace cubic::test {
namespace {

#ifdef Q_OS_WIN
// What Windows does when the user changes the regional settings: the user's
// locale gets the new separator and the settings-change broadcast
// WM_WININICHANGE goes to the program's windows. Sent to the window where
// there is one, handed to the event loop's filters on the offscreen
// platform, which has no window to send it to.
void ChangeSeparator(const char* separator) {
  QVERIFY(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator));
  static const wchar_t kSection[] = L"intl";
  const auto section = reinterpret_cast<LPARAM>(kSection);
  if (QWidget* window = QApplication::activeWindow();
      window != nullptr && QGuiApplication::platformName() == QLatin1String("windows")) {
    SendMessageW(reinterpret_cast<HWND>(window->winId()), WM_WININICHANGE, 0, section);
  } else {
    // Windows refuses to post this message (ERROR_MESSAGE_SYNC_ONLY), so it
    // goes to the native event filters as the event loop hands them a
    // message it has taken from the queue.
    MSG message = {};
    message.message = WM_WININICHANGE;
    message.lParam = section;
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &message,
                                                            &result);
  }
}

// The user's own separator, given back after each test.
const std::string kUserSeparator = [] {
  char separator[8] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator);
  return std::string(separator);
}();

void RestoreSeparator() { ChangeSeparator(kUserSeparator.c_str()); }
#else
// What the system does when the user changes the regional settings.
void ChangeLocale(const QLocale& locale) {
  QLocale::setDefault(locale);
  QEvent change(QEvent::LocaleChange);
  QApplication::sendEvent(qApp, &change);
}

void ChangeSeparator(const char* separator) {
  ChangeLocale(std::string_view(separator) == ","
                   ? QLocale(QLocale::Russian, QLocale::Russia)
                   : QLocale(QLocale::English, QLocale::UnitedStates));
}

void RestoreSeparator() { ChangeLocale(QLocale::system()); }
#endif

}  // namespace

void LocaleTest::cleanup() { RestoreSeparator(); }

void LocaleTest::separatorChangeAtRunTime() {
  FormDriver driver;
  FailureRecorder failures;
  ChangeSeparator(".");
  QCOMPARE(LocaleDecimalSeparator(), '.');

  // B = 0, C = 1.5 typed under ".", D = 0.
  driver.Type("0{Enter}1,5{Enter}0");
  QCOMPARE(driver.Edit(3).text(), QString("1.5"));

  ChangeSeparator(",");
  QCOMPARE(LocaleDecimalSeparator(), ',');
  QCOMPARE(driver.Edit(3).text(), QString("1.5"));  // typed texts keep their character

  driver.ClickInto(2);
  driver.Type(".");
  QCOMPARE(driver.Edit(2).text(), QString("0,"));

  driver.ClickButton();
  QCOMPARE(failures.Texts(), QStringList{"'1.5' is not a valid floating point value."});

  driver.ClickInto(3);
  driver.Type("{Shift+Home}2,5");
  driver.ClickButton();
  QCOMPARE(driver.Edit(5).text(), QString("2,5"));                // p
  QCOMPARE(driver.Edit(7).text(), QString("0,578703703703704"));  // 2.5^3 / 27

  ChangeSeparator(".");
  QCOMPARE(LocaleDecimalSeparator(), '.');
  QCOMPARE(driver.Edit(5).text(), QString("2,5"));  // results keep their texts until rewritten
}

}  // namespace cubic::test
