// The command line of cubic-batch.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/io.h"

namespace cubic::batch {

enum class Format { kJsonLines, kCsv };

// The field delimiters CSV may have, in the order a header tries them.
inline constexpr std::string_view kCsvDelimiters = ";,\t";

struct BatchOptions {
  enum class Action { kSolve, kHelp, kVersion };
  Action action = Action::kSolve;
  Format format = Format::kJsonLines;
  std::optional<Format> input_format;  // none: from FILE's extension
  std::optional<char> separator;       // none: the user's locale decides
  std::optional<char> delimiter;       // none: a CSV input's header decides
  Encoding encoding{};                 // kUtf8 unless named; a byte-order mark wins
  std::string input = "-";             // "-" is standard input
  std::size_t jobs = 0;                // 0: one per processor the process may use
  std::optional<bool> progress;        // none: shown when standard error is a terminal
};

// Reads the arguments after the program name: the options BatchUsage lists
// and a FILE, in any order, also as --separator=C; "--" ends the options, a
// repeated option counts the last time, and reading stops at --help or
// --version. Returns nothing with `error` set to a one-line usage error,
// e.g. "unknown option '--fromat'".
std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& arguments,
                                              std::string& error);

// --input-format, else CSV for a FILE ending in ".csv" (in any case), else
// JSON Lines.
Format ChosenInputFormat(const BatchOptions& options);

// The text --help prints.
std::string BatchUsage();

}  // namespace cubic::batch
