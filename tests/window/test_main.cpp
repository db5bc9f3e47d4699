// Runs the window tests in the application the program uses, with its
// floating-point set-up and its locale handling.
#include <QTest>
#include <vector>

#include "failure_report_test.h"
#include "key_input_test.h"
#include "layout_test.h"
#include "locale_test.h"
#include "solver/extended.h"
#ifdef Q_OS_WIN
#include "windows_shell_test.h"
#endif
#include "window/application.h"

// "--suite=LayoutTest" as the first argument runs that suite alone; the other
// arguments go to QtTest.
int main(int argc, char** argv) {
  cubic::InitFloatingPoint();
  cubic::CubicApplication application(argc, argv);
  QString only;
  if (argc > 1 && QByteArray(argv[1]).startsWith("--suite=")) {
    only = QString::fromLocal8Bit(argv[1]).mid(8);
    argv[1] = argv[0];
    --argc;
    ++argv;
  }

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
