// The command line of cubic-batch.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/row_writer.h"

namespace cubic::batch {

struct BatchOptions {
  enum class Action { kSolve, kHelp, kVersion };
  Action action = Action::kSolve;
  Format format = Format::kJsonLines;
  std::optional<char> separator;  // none: the user's locale decides
  std::string input = "-";        // "-" is standard input
};

// Reads the arguments after the program name:
//   [--separator C] [--format jsonl|csv] [FILE], --help (-h), --version
// Options may come in any order, also as --separator=C and --format=csv;
// "--" ends the options; "-" as FILE is standard input; a repeated option
// counts the last time. Returns the options, or nothing with `error` set to
// a one-line message for a usage error, e.g. "unknown option '--fromat'",
// "--separator takes one ASCII character, not 'ab'", "--format is jsonl or
// csv, not 'xml'", "more than one FILE: 'a' and 'b'". Reading stops at
// --help or --version: what follows them is not looked at.
std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& arguments,
                                              std::string& error);

// The text --help prints.
std::string BatchUsage();

}  // namespace cubic::batch
