/*
 * Checks how the window treats keys, mouse, clipboard and activation: which characters reach a
 * coefficient, where Enter leads, what triggers a solve and when results are cleared. Each test
 * builds its own FormDriver, sets coefficients directly and then acts through events, so only the
 * step under test passes the key filter. Most solving tests share one equation, x^3 - 1 = 0, and
 * its nine expected texts. init and cleanup run around every test and every data row, which keeps
 * the clipboard and the separator from leaking between them.
 */
#include "key_input_test.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include "form_driver.h"
#include "solver/decimal_separator.h"
#include "user_locale/user_decimal_separator.h"

namespace cubic::test {
namespace {

// A digit the filter would accept, followed by a letter it would not. A paste that gets through
// unfiltered shows both, as "1" becoming "19a"; a filtered one would show only the digit.
constexpr char kClipboard[] = "9a";

// The nine results of A = 1, B = 0, C = 0, D = -1, with "," as separator.
const QStringList kUnitCubeRootResults = {"0",
                                          "-1",
                                          "0,25",
                                          "1",
                                          "-0,5 + i * 0,866025403784439",
                                          "-0,5 - i * 0,866025403784439",
                                          "1",
                                          "-0,5 + i * 0,866025403784439",
                                          "-0,5 - i * 0,866025403784439"};

// Nine null strings, which compare equal to the empty texts of the fields.
const QStringList kNoResults(9);

void SetCoefficients(FormDriver& driver, const QStringList& texts) {
  for (int i = 0; i < 4; ++i) driver.Edit(i + 1).setText(texts[i]);
}

}  // namespace

// The clipboard is filled anew each time because some rows cut text into it. The fixed comma makes
// the expected texts independent of the user's locale.
void KeyInputTest::init() {
  QGuiApplication::clipboard()->setText(QString::fromLatin1(kClipboard));
  SetLocaleDecimalSeparator(",");
}

// Runs after a failed test too, so the fixed separator never outlives the row.
void KeyInputTest::cleanup() { ReadUserDecimalSeparator(); }

void KeyInputTest::keySequences_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("separator");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("after");

  struct Row {
    const char* name;
    const char* separator;
    const char* before;
    const char* keys;
    const char* after;
  };
  // The rows show that the filter looks at the whole text and ignores the selection: a minus
  // enters only an empty field, and a separator only a text without one. Typing "1,5.5," keeps the
  // first comma, drops the point, takes the 5 and drops the last comma, leaving "1,55". An
  // accepted point or comma is written as the separator in use.
  const Row rows[] = {
      {"digits", ",", "", "0123456789", "0123456789"},
      {"leading minus", ",", "", "-12", "-12"},
      {"minus after a digit", ",", "", "5-", "5"},
      {"minus at the start of a text", ",", "12", "{Home}-", "12"},
      {"minus over a selected text", ",", "7", "{Shift+Home}-", "7"},
      {"second minus", ",", "", "--1", "-1"},
      {"point becomes comma", ",", "", "1.5", "1,5"},
      {"comma stays", ",", "", "1,5", "1,5"},
      {"comma becomes point", ".", "", "1,5", "1.5"},
      {"second separator", ",", "", "1,5.5,", "1,55"},
      {"second separator over the selected first", ",", "1,5", "{Shift+Left}{Shift+Left}.", "1,5"},
      {"separator first", ",", "", ".5", ",5"},
      {"separator after minus", ".", "", "-,5", "-.5"},
      {"letters blanks plus and exponent", ",", "", "1a b+E2e", "12"},
      {"Cyrillic letters", ",", "", "1жЮ2", "12"},
      {"control characters", ",", "12", "{Ctrl+C}{Ctrl+V}{Ctrl+X}{Ctrl+Z}{Ctrl+A}{Esc}3", "123"},
      {"Ctrl with Shift", ",", "12", "{Ctrl+Shift+Z}{Ctrl+Shift+V}", "12"},
      {"Ctrl with a digit", ",", "12", "{Ctrl+5}", "12"},
      {"backspace", ",", "", "123{Backspace}", "12"},
      {"backspace in an empty field", ",", "", "{Backspace}", ""},
      {"backspace over a selection", ",", "1234", "{Shift+Left}{Shift+Left}{Backspace}", "12"},
      {"Ctrl+Backspace", ",", "12 34", "{Ctrl+Backspace}", "12 34"},
      {"Delete passes", ",", "123", "{Home}{Del}", "23"},
      {"typed over a selection", ",", "123", "{Shift+Home}5", "5"},
      {"inserted at the caret", ",", "13", "{Left}2", "123"},
      {"Shift+Insert pastes unfiltered", ",", "1", "{Shift+Ins}", "19a"},
      {"Enter leaves the text", ",", "12", "{Enter}", "12"},
  };
  // Every row runs in each of the four coefficient fields, since all must filter alike. The field
  // number in the row's name tells which one failed.
  for (int field = 1; field <= 4; ++field) {
    for (const Row& row : rows) {
      QTest::addRow("Edit%d: %s", field, row.name)
          << field << QString(row.separator) << QString::fromUtf8(row.before)
          << QString::fromUtf8(row.keys) << QString::fromUtf8(row.after);
    }
  }
}

void KeyInputTest::keySequences() {
  QFETCH(int, field);
  QFETCH(QString, separator);
  QFETCH(QString, before);
  QFETCH(QString, keys);
  QFETCH(QString, after);

  FormDriver driver;
  FailureRecorder failures;
  // Replaces the comma from init, as some rows need the point.
  SetLocaleDecimalSeparator(separator.toStdString());
  // A is "1" since the activation; with numbers in the others Enter in D solves.
  for (int other = 2; other <= 4; ++other) driver.Edit(other).setText("0");
  // Comes after the zeros, so the tested field starts with the row's own text, whichever field it
  // is.
  driver.Edit(field).setText(before);
  driver.ClickInto(field);
  driver.Type(keys);

  QCOMPARE(driver.Edit(field).text(), after);
  // Typing refused characters is no failure: they vanish without a box.
  QCOMPARE(failures.Texts(), QStringList());
}

void KeyInputTest::otherWaysInAreClosed() {
  FormDriver driver;
  QLineEdit& b = driver.Edit(2);
  b.setText("12");
  driver.ClickInto(2);

  // X11 pastes the primary selection on a middle click; the click must not
  // reach the field at all, so it does not even move the caret.
  QGuiApplication::clipboard()->setText("77", QClipboard::Selection);
  // The click lands left of the text. If it reached the field, the caret would move to the start
  // and the 3 would give "312", not "123", even where no primary selection exists.
  QTest::mouseClick(&b, Qt::MiddleButton, {}, QPoint(2, b.height() / 2));
  driver.Type("3");
  QCOMPARE(b.text(), QString("123"));

  QVERIFY(!b.acceptDrops());

  // An input method inserts text without key presses and so would bypass the key filter. The whole
  // commit is ignored, including the digit in it.
  QInputMethodEvent commit;
  commit.setCommitString("x5");
  QApplication::sendEvent(&b, &commit);
  QCOMPARE(b.text(), QString("123"));
}

void KeyInputTest::enterMovesFocusAndSelects_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<int>("next");
  QTest::newRow("A to B") << 1 << 2;
  QTest::newRow("B to C") << 2 << 3;
  QTest::newRow("C to D") << 3 << 4;
}

// Enter in A, B or C only moves on; the empty results show that it does not solve.
void KeyInputTest::enterMovesFocusAndSelects() {
  QFETCH(int, field);
  QFETCH(int, next);

  FormDriver driver;
  SetCoefficients(driver, {"1", "-2", "3,5", "-4"});
  driver.ClickInto(field);
  driver.Type("{Enter}");

  QCOMPARE(QApplication::focusWidget(), &driver.Edit(next));
  // Equal texts mean that the entire field is selected, so the next digit typed replaces the old
  // coefficient.
  QCOMPARE(driver.Edit(next).selectedText(), driver.Edit(next).text());
  QCOMPARE(driver.Results(), kNoResults);

  // The whole text is selected, yet a minus is still refused: the field is not empty.
  const QString before = driver.Edit(next).text();
  driver.Type("-");
  QCOMPARE(driver.Edit(next).text(), before);
}

void KeyInputTest::enterInDSolves() {
  FormDriver driver;
  FailureRecorder failures;
  SetCoefficients(driver, {"1", "0", "0", "-1"});
  driver.ClickInto(4);
  driver.Type("{Enter}");

  QCOMPARE(driver.Results(), kUnitCubeRootResults);
  // D has no next coefficient, so the focus stays there and the text remains unchanged.
  QCOMPARE(QApplication::focusWidget(), &driver.Edit(4));
  QCOMPARE(driver.Edit(4).text(), QString("-1"));
  QCOMPARE(failures.Texts(), QStringList());
}

void KeyInputTest::buttonSolves_data() {
  QTest::addColumn<QStringList>("coefficients");
  QTest::addColumn<QString>("trigger");
  QTest::addColumn<QStringList>("results");

  const QStringList cube = {"1", "0", "0", "-1"};
  QTest::newRow("mouse click") << cube << "click" << kUnitCubeRootResults;
  QTest::newRow("Space on the button") << cube << "{Space}" << kUnitCubeRootResults;
  QTest::newRow("Enter on the button") << cube << "{Enter}" << kUnitCubeRootResults;
  // The equation x^2 - 3x + 2 = 0 has the roots 2 and 1. They go to Edit8 and Edit9, the other
  // seven result fields stay empty.
  QTest::newRow("A = 0 writes only its fields")
      << QStringList{"0", "1", "-3", "2"} << "click"
      << QStringList{"", "", "", "2", "1", "", "", "", ""};
  // The roots are 1, 2 and 3. Here p = 11 - 36/3 = -1, q = -16 + 22 - 6 = 0, and the discriminant
  // is (p/3)^3 + (q/2)^2 = -1/27. The two groups of roots list the same values in different
  // orders, and the test fixes both orders.
  QTest::newRow("three real roots")
      << QStringList{"1", "-6", "11", "-6"} << "click"
      << QStringList{"-1", "0", "-0,037037037037037", "3", "1", "2", "1", "3", "2"};
}

void KeyInputTest::buttonSolves() {
  QFETCH(QStringList, coefficients);
  QFETCH(QString, trigger);
  QFETCH(QStringList, results);

  FormDriver driver;
  FailureRecorder failures;
  SetCoefficients(driver, coefficients);
  if (trigger == "click") {
    driver.ClickButton();
  } else {
    // Type sends keys to the focused control, so the button must have the focus before Space or
    // Enter.
    driver.Button().setFocus(Qt::TabFocusReason);
    driver.Type(trigger);
  }

  QCOMPARE(driver.Results(), results);
  QCOMPARE(failures.Texts(), QStringList());
  // The same request again writes the same texts.
  driver.ClickButton();
  QCOMPARE(driver.Results(), results);
}

// Each row changes a coefficient by another route: typing, erasing, pasting or cutting. Pasting
// and cutting go around the character filter, yet must clear the results as well.
void KeyInputTest::everyCoefficientChangeClearsTheResults_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("keys");
  QTest::newRow("digit in A") << 1 << "0";
  QTest::newRow("backspace in B") << 2 << "{Backspace}";
  QTest::newRow("separator in C") << 3 << ".";
  QTest::newRow("Delete in D") << 4 << "{Home}{Del}";
  QTest::newRow("Shift+Insert in D") << 4 << "{Shift+Ins}";
  QTest::newRow("Shift+Delete cuts from B") << 2 << "{Shift+Home}{Shift+Del}";
}

void KeyInputTest::everyCoefficientChangeClearsTheResults() {
  QFETCH(int, field);
  QFETCH(QString, keys);

  FormDriver driver;
  SetCoefficients(driver, {"1", "0", "0", "-1"});
  driver.ClickButton();
  QCOMPARE(driver.Results(), kUnitCubeRootResults);

  // Record the order in which the result fields empty.
  QList<int> emptied;
  for (int number = 5; number <= 13; ++number) {
    QObject::connect(&driver.Edit(number), &QLineEdit::textChanged, &driver.Form(),
                     [&emptied, number](const QString& text) {
                       // textChanged fires only when a text really changes, so a field that is
                       // already empty adds nothing. The handlers are connected after the solve
                       // and therefore see just the clearing.
                       if (text.isEmpty()) emptied << number;
                     });
  }
  driver.ClickInto(field);
  driver.Type(keys);

  // The results empty in ascending order and once each, even when the row presses several keys.
  QCOMPARE(emptied, (QList<int>{5, 6, 7, 8, 9, 10, 11, 12, 13}));
  QCOMPARE(driver.Results(), kNoResults);

  // A key the filter discards changes nothing and clears nothing.
  driver.Edit(13).setText("kept");
  // The marker would disappear if clearing were tied to the key press and not to the change of
  // text.
  driver.Type("x");
  QCOMPARE(driver.Edit(13).text(), QString("kept"));
}

// Activation puts "1" into A and the focus into B, but only the first time. Later activations must
// leave the user's input and focus alone.
void KeyInputTest::firstActivationOnly() {
  FormDriver driver;
  QCOMPARE(driver.Edit(1).text(), QString("1"));
  QCOMPARE(QApplication::focusWidget(), &driver.Edit(2));
  QCOMPARE(driver.Results(), kNoResults);

  // Shift+Tab goes back from B to A and selects its text, so Backspace removes the "1" before the
  // 5 is typed.
  driver.Type("{Shift+Tab}{Backspace}5");
  QCOMPARE(driver.Edit(1).text(), QString("5"));

  // A second window takes the activation away, which lets the form be activated once more.
  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  driver.Form().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&driver.Form()));

  // Had the first-activation step run again, A would hold "1" and the focus would be in Edit2.
  QCOMPARE(driver.Edit(1).text(), QString("5"));
  QCOMPARE(QApplication::focusWidget(), &driver.Edit(1));
}

}  // namespace cubic::test
