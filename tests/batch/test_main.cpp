// Runs the batch tests under the locale of the environment (the suite is
// registered once with a point locale and once with a comma locale) and with
// the floating-point set-up the tool uses.
#include <clocale>

#include <gtest/gtest.h>

#include "solver/extended.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  cubic::InitFloatingPoint();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
