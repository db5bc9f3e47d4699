/*
 * Provokes failures in the calculator window and in a separate probe program, then checks what the
 * user is told and what state is left behind. Most window tests replace the box through
 * SetFailurePresenter and inspect the recorded FailureBox; one lets the real modal box open and
 * closes it from a timer. The start-up test runs the probe as a child process and matches its
 * printed output and exit code. The decimal separator and the presenter are shared by the whole
 * process, so tests that change them put them back.
 */
#include "failure_report_test.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "form_driver.h"
#include "resources/title.h"
#include "solver/decimal_separator.h"
#include "solver/extended.h"
#include "under_wine.h"
#include "user_locale/user_decimal_separator.h"

namespace cubic::test {
namespace {

// The title the program shows, made from the build's one definition.
const QString kTitle = QString::fromUtf8(CUBIC_TITLE);
// The quotes hold the offending text, here nothing. The closing full stop is not part of the
// exception's message; FailureText adds it.
const QString kEmptyText = "'' is not a valid floating point value.";
const QString kOverflow = "Floating point overflow.";

// Replaces the whole text of a field by typing, as a user would.
void Retype(FormDriver& driver, int field, const QString& text) {
  // The click puts the caret behind the text, so Shift+Home selects all of it. Backspace must
  // empty the field before typing, because a minus is refused in a field that holds text, even
  // when that text is selected.
  driver.ClickInto(field);
  driver.Type("{Shift+Home}{Backspace}" + text);
}

}  // namespace

// The rows pin down a rule on the last character: a code above that of the full stop gets a stop
// added, any other leaves the message alone. The slash, 0x2F, directly follows the full stop,
// 0x2E, so "x/" becomes "x/." while "x-", ending in 0x2D, stays. An empty message has no last
// character and stays empty.
void FailureReportTest::fullStopRule_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("text");
  QTest::newRow("letter") << "Floating point overflow" << kOverflow;
  QTest::newRow("quoted text") << "'' is not a valid floating point value" << kEmptyText;
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("full stop") << "Done."
                             << "Done.";
  QTest::newRow("comma") << "a,"
                         << "a,";
  QTest::newRow("apostrophe") << "'x'"
                              << "'x'";
  QTest::newRow("parenthesis") << "(x)"
                               << "(x)";
  QTest::newRow("hyphen") << "x-"
                          << "x-";
  QTest::newRow("blank") << "x "
                         << "x ";
  QTest::newRow("slash, just above the full stop") << "x/"
                                                   << "x/.";
  QTest::newRow("digit") << "x 5"
                         << "x 5.";
  // In UTF-8 the last byte of this text is above 0x7F. Compared as a signed char it would be
  // negative, fall below the full stop and get no stop.
  QTest::newRow("Cyrillic letter") << QString::fromUtf8("ошибка") << QString::fromUtf8("ошибка.");
}

void FailureReportTest::fullStopRule() {
  QFETCH(QString, message);
  QFETCH(QString, text);
  QCOMPARE(FailureText(message.toStdString()), text);
}

void FailureReportTest::failuresInHandlers_data() {
  QTest::addColumn<QStringList>("coefficients");
  QTest::addColumn<QString>("keysInD");  // empty: click the button instead
  // One entry for each box expected, in the order of showing.
  QTest::addColumn<QStringList>("texts");

  QTest::newRow("empty B, button")
      << QStringList{"1", "", "0", "-1"} << "" << QStringList{kEmptyText};
  QTest::newRow("lone minus in B, button")
      << QStringList{"1", "-", "0", "-1"} << ""
      << QStringList{"'-' is not a valid floating point value."};
  // The text is set directly, since a typed point would be turned into the comma in use and never
  // reach the conversion.
  QTest::newRow("point under a comma separator, button")
      << QStringList{"1.5", "0", "0", "-1"} << ""
      << QStringList{"'1.5' is not a valid floating point value."};
  QTest::newRow("A beyond the double range, button")
      << QStringList{"1e400", "0", "0", "-1"} << "" << QStringList{kOverflow};
  // With C = 0, p is -(B/A)^2 / 3, here about -3.3E399, which no double can hold.
  QTest::newRow("overflow storing p, button")
      << QStringList{"1E-200", "1", "0", "0"} << "" << QStringList{kOverflow};
  QTest::newRow("overflow storing p, Enter in D")
      << QStringList{"1E-200", "1", "0", "0"} << "{Enter}" << QStringList{kOverflow};
  // Six keys give six boxes: 5, Backspace, Enter, comma, minus and Ctrl+V. Even keys that the
  // filter would discard report the empty A first.
  QTest::newRow("every key in D while A is empty")
      << QStringList{"", "0", "0", "12"} << "5{Backspace}{Enter},-{Ctrl+V}"
      << QStringList(6, kEmptyText);
}

void FailureReportTest::failuresInHandlers() {
  QFETCH(QStringList, coefficients);
  QFETCH(QString, keysInD);
  QFETCH(QStringList, texts);

  FormDriver driver;
  // The recorder must be in place before the first trigger; a real modal box would wait for a
  // click and block the test.
  FailureRecorder failures;
  SetLocaleDecimalSeparator(",");
  for (int i = 0; i < 4; ++i) driver.Edit(i + 1).setText(coefficients[i]);
  // The results are filled after the coefficients, because changing a coefficient clears them.
  // "old" then shows whether the failing handler wrote or cleared anything.
  for (int number = 5; number <= 13; ++number) driver.Edit(number).setText("old");

  if (keysInD.isEmpty()) {
    driver.ClickButton();
  } else {
    driver.ClickInto(4);
    driver.Type(keysInD);
  }

  // Comparing the whole list checks the number of boxes as well as their texts.
  QCOMPARE(failures.Texts(), texts);
  for (const FailureBox& box : failures.Boxes()) {
    QCOMPARE(box.caption, kTitle);
    QCOMPARE(box.icon, QMessageBox::Critical);
  }
  // Nothing was written before the failure, and D received no character.
  QCOMPARE(driver.Results(), QStringList(9, "old"));
  QCOMPARE(driver.Edit(4).text(), coefficients[3]);
  // The exception must not leave a changed floating-point control word behind for later
  // calculations.
  QCOMPARE(CurrentControlWord(), kControlWord);

  // The program carries on: fix the coefficients by typing and solve from D.
  failures.Clear();
  // A comes first: while it is empty, each key typed into D would bring up another box, as in the
  // last data row.
  Retype(driver, 1, "1");
  Retype(driver, 2, "0");
  Retype(driver, 3, "0");
  Retype(driver, 4, "-1");
  driver.Type("{Enter}");
  QCOMPARE(failures.Texts(), QStringList());
  QCOMPARE(driver.Results(),
           (QStringList{"0", "-1", "0,25", "1", "-0,5 + i * 0,866025403784439",
                        "-0,5 - i * 0,866025403784439", "1", "-0,5 + i * 0,866025403784439",
                        "-0,5 - i * 0,866025403784439"}));
  // The comma was set for the whole process; later tests get the user's separator again.
  ReadUserDecimalSeparator();
}

// Uses no recorder, so the real box opens, takes the activation away from the form and gives it
// back on closing.
void FailureReportTest::realBoxGivesTheFocusBack() {
  FormDriver driver;
  driver.Edit(1).clear();
  driver.Edit(4).setText("12");
  driver.ClickInto(4);

  struct Seen {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    Qt::TextFormat format = Qt::AutoText;
  } seen;
  // Type blocks inside the box's own event loop, so the box has to be closed from there. The timer
  // is started beforehand and polls every 10 ms until the box is the active modal widget.
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    // Stopping first keeps a later tick from handling the box again. Its properties are copied
    // before the click that closes it.
    closer.stop();
    seen = {box->windowTitle(), box->text(), box->icon(), box->buttons().size(), box->textFormat()};
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  closer.start();
  driver.Type("5");  // returns once the box is closed

  QCOMPARE(seen.caption, kTitle);
  QCOMPARE(seen.text, kEmptyText);
  QCOMPARE(seen.icon, QMessageBox::Critical);
  QCOMPARE(seen.buttons, 1);
  QCOMPARE(seen.format, Qt::PlainText);  // a pasted coefficient is never read as markup

  // The application has no focus widget until one of its windows is active again, so the focus
  // check has to wait.
  QVERIFY(QTest::qWaitForWindowActive(&driver.Form()));
  QCOMPARE(QApplication::focusWidget(), &driver.Edit(4));
  QCOMPARE(driver.Edit(4).text(), QString("12"));
  // The activation after the box did not set A to "1" again.
  QCOMPARE(driver.Edit(1).text(), QString());
}

void FailureReportTest::mouseGrabIsReleased() {
  FormDriver driver;
  // Starts as the form, not null: the final comparison with null then also proves that the
  // presenter was called.
  QWidget* grabberDuringBox = &driver.Form();
  const FailurePresenter previous =
      SetFailurePresenter([&](const FailureBox&) { grabberDuringBox = QWidget::mouseGrabber(); });
  // An empty B makes the click below fail and call the presenter.
  driver.Edit(2).clear();
  driver.Button().grabMouse();
  QCOMPARE(QWidget::mouseGrabber(), &driver.Button());
  driver.ClickButton();
  // The presenter refers to a local variable, so it is taken out before the comparison, which
  // returns from the function when it fails.
  SetFailurePresenter(previous);

  QCOMPARE(grabberDuringBox, nullptr);
}

void FailureReportTest::startUp_data() {
  QTest::addColumn<QString>("mode");
  QTest::addColumn<int>("showRequest");  // -1: none
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("output");  // a pattern for the whole output

  // The expected outputs are regular expressions, so the point stands in brackets to match only
  // itself. With LC_ALL set to ru_RU.UTF-8 the probe has to print a comma.
  const QString separator = qEnvironmentVariable("LC_ALL").startsWith("ru") ? "," : "[.]";
  QTest::newRow("window shown, activated and closed")
      << "close" << -1 << 0 << QString("separator %1\nA 1, focus Edit2, normal\n").arg(separator);
#ifdef Q_OS_WIN
  // As "start /max" starts a program.
  QTest::newRow("started maximised")
      << "close" << SW_SHOWMAXIMIZED << 0
      << QString("separator %1\nA 1, focus Edit2, maximised\n").arg(separator);
#endif
  // The address differs between runs and builds, so only its form is checked: sixteen upper-case
  // hexadecimal digits. The module name may end in ".exe".
  QTest::newRow("conversion failure")
      << "convert" << -1 << 1
      << "caption Application Error\nicon critical\n"
         "Exception EConvertError in module start_up_probe(\\.exe)? at [0-9A-F]{16}[.]\n"
         "'x' is not a valid floating point value[.]\n";
  QTest::newRow("failure of the C++ library")
      << "window-class" << -1 << 1
      << "caption Application Error\nicon critical\n"
         "Exception std::runtime_error in module start_up_probe(\\.exe)? at [0-9A-F]{16}[.]\n"
         "Error creating window class[.]\n";
}

void FailureReportTest::startUp() {
  QFETCH(QString, mode);
  QFETCH(int, showRequest);
  QFETCH(int, exitCode);
  QFETCH(QString, output);

  QProcess probe;
#ifdef Q_OS_WIN
  if (showRequest >= 0) {
    probe.setCreateProcessArgumentsModifier([showRequest](QProcess::CreateProcessArguments* start) {
      // Windows reads wShowWindow only when this flag is set. The other flags are kept, as
      // QProcess fills in the structure before calling the modifier.
      start->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
      start->startupInfo->wShowWindow = static_cast<WORD>(showRequest);
    });
  }
#else
  Q_UNUSED(showRequest);  // no show requests elsewhere
#endif
  // The probe is about starting, not about scaling: at a doubled scale the
  // offscreen screen is too small for a maximised window to grow.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("QT_SCALE_FACTOR");
  probe.setProcessEnvironment(environment);
  probe.start(START_UP_PROBE, {mode});
  QVERIFY(probe.waitForFinished(30000));
  // The exit code means something only after a normal exit, so a crash is ruled out first.
  QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
  // Windows' C library writes "\r\n" for "\n".
  const QString printed = QString::fromUtf8(probe.readAllStandardOutput()).replace("\r\n", "\n");
  // Anchoring makes the pattern cover the whole output; an extra or missing line fails.
  const auto matches = [&printed](const QString& pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern))
        .match(printed)
        .hasMatch();
  };
  const bool wine_windows =
      UnderWine() && QGuiApplication::platformName() == QLatin1String("windows");
  if (wine_windows) {
    // Applies to the row of this name only. Continue lets the function go on after the expected
    // mismatch, so the checks below still run.
    QEXPECT_FAIL("started maximised",
                 "wine and its window manager keep a window maximised before its first showing "
                 "at its size",
                 Continue);
  }
  QVERIFY2(matches(output), qPrintable(printed));
  if (wine_windows && QTest::currentDataTag() == QLatin1String("started maximised")) {
    // What wine does give: the window marked maximised, at its designed size.
    QVERIFY2(matches(QString(output).replace("maximised\n", "maximised at the designed size\n")),
             qPrintable(printed));
  }
  QCOMPARE(probe.exitCode(), exitCode);
}

}  // namespace cubic::test
