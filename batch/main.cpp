// cubic-batch: the solver without a window.
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "batch/io.h"
#include "batch/options.h"
#include "batch/pipeline.h"
#include "batch/system.h"
#include "solver/decimal_separator.h"
#include "user_locale/user_decimal_separator.h"

constexpr int kFailureStatus = 2;  // a usage error, or input or output that failed

// A usage error returns before any input or output is opened. Past that point failures arrive as
// exceptions, and the handlers at the end turn them into kFailureStatus.
int main(int argc, char** argv) {
  using namespace cubic::batch;
  std::string error;
  const auto options = ParseBatchOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "cubic-batch: " << CaretEscaped(error)
              << "\nTry 'cubic-batch --help' for more information.\n";
    return kFailureStatus;
  }

  try {
    const auto output = StandardOutput();
    if (options->action != BatchOptions::Action::kSolve) {
      const bool help = options->action == BatchOptions::Action::kHelp;
      output->Write(help ? BatchUsage() : "cubic-batch " CUBIC_VERSION "\n");
      // A run closes the output at the end of RunBatch. This path never gets there, so it closes
      // here, inside the try, where a thrown failure still ends in status 2.
      output->Close();
      return 0;
    }

    // The user's decimal separator is read as the window reads it.
    if (options->separator) {
      // The separator must be settled before RunBatch: the pipeline's constructor reads it to pick
      // the default CSV delimiter, ';' when the separator is ',' and ',' otherwise.
      cubic::SetLocaleDecimalSeparator(std::string(1, *options->separator));
    } else {
      cubic::ReadUserDecimalSeparator();
    }
    ShareOneHeapUnderAddressLimit();
    const auto file = OpenInput(options->input);
    DecodingSource input(*file, options->encoding);
    const auto writer = MakeRowWriter(options->format);
    // More threads than processors would only take turns, each holding its blocks.
    const std::size_t processors = AvailableProcessors();
    // Not when the rows go to the same terminal, where it would be written over them.
    std::optional<Progress> progress;
    // An explicit --progress or --no-progress wins over the terminal test. With nothing emplaced,
    // the pipeline gets a null pointer and shows no progress.
    if (options->progress.value_or(isatty(2) && !isatty(1))) progress.emplace(input.KnownSize());
    const Counts counts =
        RunBatch(input, *output, *writer,
                 {.input_format = ChosenInputFormat(*options),
                  .delimiter = options->delimiter,
                  .jobs = options->jobs > 0 ? std::min(options->jobs, processors) : processors,
                  .progress = progress ? &*progress : nullptr});
    // A hint only: the exit status depends on counts.rejected alone.
    if (counts.other_separator > 0) {
      std::cerr << "cubic-batch: " << counts.other_separator
                << (counts.other_separator == 1 ? " row" : " rows")
                << " did not convert with the decimal separator '"
                << cubic::LocaleDecimalSeparator() << "' but read as numbers with --separator "
                << OtherDecimalSeparator() << '\n';
    }
    if (writer->ReplacedBytes()) {
      std::cerr << "cubic-batch: bytes of the input that are not UTF-8 were written as U+FFFD; "
                   "--encoding windows-1251 reads Windows-1251\n";
    }
    return counts.rejected == 0 ? 0 : 1;
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the one for std::exception, the base class, which would
    // otherwise take bad_alloc too.
    std::cerr << "cubic-batch: out of memory\n";
    return kFailureStatus;
  } catch (const std::exception& failure) {
    // Rows may already be out by now: the pipeline writes those before a failed read or record,
    // then rethrows.
    std::cerr << "cubic-batch: " << CaretEscaped(failure.what()) << '\n';
    return kFailureStatus;
  }
}
