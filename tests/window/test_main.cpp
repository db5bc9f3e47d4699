// Runs the window tests in the application the program uses, with its
// floating-point set-up and its locale handling.
#include <QTest>

#include "failure_report_test.h"
#include "key_input_test.h"
#include "layout_test.h"
#include "locale_test.h"
#include "solver/extended.h"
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
  int failed = 0;
  for (QObject* suite : {static_cast<QObject*>(&layout), static_cast<QObject*>(&key_input),
                         static_cast<QObject*>(&failure_report), static_cast<QObject*>(&locale)}) {
    if (!only.isEmpty() && !QString(suite->metaObject()->className()).endsWith(only)) continue;
    failed += QTest::qExec(suite, argc, argv);
  }
  return failed == 0 ? 0 : 1;
}
