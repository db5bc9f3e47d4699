#include "locale_test.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

#include "form_driver.h"
#include "solver/decimal_separator.h"

namespace cubic::test {
namespace {

// What the system does when the user changes the regional settings.
void ChangeLocale(const QLocale& locale) {
  QLocale::setDefault(locale);
  QEvent change(QEvent::LocaleChange);
  QApplication::sendEvent(qApp, &change);
}

}  // namespace

void LocaleTest::cleanup() { ChangeLocale(QLocale::system()); }

void LocaleTest::separatorChangeAtRunTime() {
  FormDriver driver;
  FailureRecorder failures;
  ChangeLocale(QLocale::c());
  QCOMPARE(LocaleDecimalSeparator(), '.');

  // B = 0, C = 1.5 typed under ".", D = 0.
  driver.Type("0{Enter}1,5{Enter}0");
  QCOMPARE(driver.Edit(3).text(), QString("1.5"));

  ChangeLocale(QLocale(QLocale::Russian, QLocale::Russia));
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

  ChangeLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  QCOMPARE(LocaleDecimalSeparator(), '.');
  QCOMPARE(driver.Edit(5).text(), QString("2,5"));  // results keep their texts until rewritten
}

}  // namespace cubic::test
