// cubic-batch: the solver without a window. Reads the options, takes the
// decimal separator from them or from the user's locale, and runs the batch.
#include <iostream>
#include <string>
#include <vector>

#include "solver/decimal_separator.h"
#include "solver/extended.h"
#include "tools/batch_options.h"
#include "tools/batch_run.h"
#include "user_locale/user_decimal_separator.h"

namespace {

constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
  using namespace cubic::batch;
  std::string error;
  const auto options = ParseBatchOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "cubic-batch: " << error << "\nTry 'cubic-batch --help' for more information.\n";
    return kUsageError;
  }
  if (options->action == BatchOptions::Action::kHelp) {
    std::cout << BatchUsage();
    return 0;
  }
  if (options->action == BatchOptions::Action::kVersion) {
    std::cout << "cubic-batch " CUBIC_VERSION "\n";
    return 0;
  }

  cubic::InitFloatingPoint();
  // --separator, or the user's separator read as the window reads it.
  if (options->separator) {
    cubic::SetLocaleDecimalSeparator(std::string(1, *options->separator));
  } else {
    cubic::ReadUserDecimalSeparator();
  }
  try {
    const auto input = OpenInput(options->input);
    const auto output = StandardOutput();
    const auto writer = MakeRowWriter(options->format);
    return RunBatch(*input, *output, *writer) == 0 ? 0 : 1;
  } catch (const IoError& failure) {
    std::cerr << "cubic-batch: " << failure.what() << '\n';
    return kUsageError;
  }
}
