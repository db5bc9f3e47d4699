// Runs the monkey test in the application the program uses, with its
// floating-point set-up and its locale handling.
#include <QTest>

#include "solver/extended.h"
#include "test_output.h"
#include "window/application.h"
#include "window_monkey_test.h"

int main(int argc, char** argv) {
  cubic::test::KeepResultsOnStandardOutput();
  cubic::InitFloatingPoint();
  cubic::CubicApplication application(argc, argv);
  cubic::test::WindowMonkeyTest monkey;
  return QTest::qExec(&monkey, argc, argv);
}
