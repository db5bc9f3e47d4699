// Runs the window tests in the application the program uses, with its
// floating-point set-up and its locale handling.
#include <QTest>
#include <cstdio>
#include <vector>

#include "failure_report_test.h"
#include "key_input_test.h"
#include "layout_test.h"
#include "locale_test.h"
#include "solver/extended.h"
#include "test_output.h"
#include "under_wine.h"
#ifdef Q_OS_WIN
#include "windows_shell_test.h"
#endif
#include "window/application.h"

// Options of the tests' own, anywhere among the arguments:
//   --suite=LayoutTest   runs that suite alone;
//   --scale-factor=2     draws as on a screen of twice the density
//                        (QT_SCALE_FACTOR, which wine does not hand on).
// Qt's own (-platform offscreen) and QtTest's go on to them. Exits with
// kSkipped, having said why, when the tests cannot run at all.
constexpr int kSkipped = 77;

int main(int argc, char** argv) {
  cubic::test::KeepResultsOnStandardOutput();
  QString only;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const QByteArray argument(argv[i]);
    // Wine draws native windows on an X server; without one it waits for good.
    if (argument == "-platform" && i + 1 < argc && QByteArray(argv[i + 1]) == "windows" &&
        cubic::test::UnderWine() && qEnvironmentVariableIsEmpty("DISPLAY")) {
      std::puts("SKIP: wine's windows platform needs an X server, and DISPLAY names none");
      return kSkipped;
    }
    if (argument.startsWith("--suite=")) {
      only = QString::fromLocal8Bit(argument.mid(8));
    } else if (argument.startsWith("--scale-factor=")) {
      qputenv("QT_SCALE_FACTOR", argument.mid(15));
    } else {
      rest.push_back(argv[i]);
    }
  }
  argc = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  argv = rest.data();

  cubic::InitFloatingPoint();
  cubic::CubicApplication application(argc, argv);
  // Programs the tests start (the start-up probe) run on the same platform.
  qputenv("QT_QPA_PLATFORM", QGuiApplication::platformName().toUtf8());

  cubic::test::LayoutTest layout;
  cubic::test::KeyInputTest key_input;
  cubic::test::FailureReportTest failure_report;
  cubic::test::LocaleTest locale;
  std::vector<QObject*> suites = {&layout, &key_input, &failure_report, &locale};
#ifdef Q_OS_WIN
  cubic::test::WindowsShellTest windows_shell;
  suites.push_back(&windows_shell);
#endif
  int failed = 0;
  for (QObject* suite : suites) {
    if (!only.isEmpty() && !QString(suite->metaObject()->className()).endsWith(only)) continue;
    failed += QTest::qExec(suite, argc, argv);
  }
  return failed == 0 ? 0 : 1;
}
