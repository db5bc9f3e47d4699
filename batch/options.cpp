#include "batch/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace cubic::batch {
namespace {

constexpr std::size_t kMaxJobs = 1024;

// Characters a number text may hold besides the separator itself: digits,
// signs, the exponent's letter and the space around it.
bool IsPartOfNumbers(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E' || c == ' ';
}

// Checks a --separator value; returns the error message, empty when fine.
std::string SeparatorProblem(const std::string& value) {
  if (value.size() != 1 || static_cast<unsigned char>(value[0]) >= 0x80) {
    return "--separator takes one ASCII character, not '" + value + "'";
  }
  const char c = value[0];
  if (c < 0x20 || c == 0x7F) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(c));
    return std::string("--separator takes a printable character, not ") + code;
  }
  if (IsPartOfNumbers(c)) return "--separator '" + value + "' could be read as part of a number";
  return {};
}

std::optional<Encoding> EncodingNamed(std::string value) {
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (value == "utf-8") return Encoding::kUtf8;
  if (value == "windows-1251" || value == "cp1251") return Encoding::kWindows1251;
  return std::nullopt;
}

std::optional<Format> FormatNamed(const std::string& value) {
  if (value == "jsonl") return Format::kJsonLines;
  if (value == "csv") return Format::kCsv;
  return std::nullopt;
}

}  // namespace

std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& arguments,
                                              std::string& error) {
  BatchOptions options;
  bool have_input = false;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool is_option = !options_ended && argument.size() > 1 && argument[0] == '-';
    if (!is_option) {
      if (have_input) {
        error = "more than one FILE: '" + options.input + "' and '" + argument + "'";
        return std::nullopt;
      }
      options.input = argument;
      have_input = true;
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      options.action = BatchOptions::Action::kHelp;
      return options;
    }
    if (argument == "--version") {
      options.action = BatchOptions::Action::kVersion;
      return options;
    }
    if (argument == "--progress" || argument == "--no-progress") {
      options.progress = argument == "--progress";
      continue;
    }

    // The options with a value, as "--name value" or "--name=value".
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    if (name != "--separator" && name != "--delimiter" && name != "--format" &&
        name != "--input-format" && name != "--jobs" && name != "--encoding") {
      error = "unknown option '" + argument + "'";
      return std::nullopt;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      error = name + " needs a value";
      return std::nullopt;
    }
    if (name == "--separator") {
      error = SeparatorProblem(value);
      if (!error.empty()) return std::nullopt;
      options.separator = value[0];
    } else if (name == "--delimiter") {
      if (value.size() != 1 || kCsvDelimiters.find(value[0]) == std::string_view::npos) {
        error = "--delimiter is ';', ',' or a tab, not '" + value + "'";
        return std::nullopt;
      }
      options.delimiter = value[0];
    } else if (name == "--jobs") {
      std::size_t jobs = 0;
      const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), jobs);
      if (failure != std::errc() || end != value.data() + value.size() || jobs == 0 ||
          jobs > kMaxJobs) {
        error =
            "--jobs takes a number from 1 to " + std::to_string(kMaxJobs) + ", not '" + value + "'";
        return std::nullopt;
      }
      options.jobs = jobs;
    } else if (name == "--encoding") {
      const auto encoding = EncodingNamed(value);
      if (!encoding) {
        error = "--encoding is utf-8 or windows-1251, not '" + value + "'";
        return std::nullopt;
      }
      options.encoding = *encoding;
    } else if (const auto format = FormatNamed(value)) {
      if (name == "--format") {
        options.format = *format;
      } else {
        options.input_format = *format;
      }
    } else {
      error = name + " is jsonl or csv, not '" + value + "'";
      return std::nullopt;
    }
  }
  return options;
}

Format ChosenInputFormat(const BatchOptions& options) {
  if (options.input_format) return *options.input_format;
  std::string name = options.input;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name.ends_with(".csv") ? Format::kCsv : Format::kJsonLines;
}

std::string BatchUsage() {
  return R"(Usage: cubic-batch [OPTION]... [FILE]
Solves the cubic equations A*x^3 + B*x^2 + C*x + D = 0 of FILE (standard
input when FILE is missing or "-"), one a line, as the calculator does, and
writes one row per equation in input order.

  --separator C       the decimal separator (default: the locale's)
  --delimiter C       the CSV field delimiter, in and out: ';', ',' or a tab
                      (default: found from a CSV input's header, else ';')
  --format F          the output: jsonl (default) or csv
  --input-format F    the input: jsonl or csv (default: csv for a FILE
                      ending in ".csv", otherwise jsonl)
  --encoding E        the encoding of an input without a byte-order mark:
                      utf-8 (default) or windows-1251; the rows are UTF-8,
                      and UTF-16 with its byte-order mark is always read
  --jobs N            solve on N threads, at most one per processor
                      (default: one per processor); the same output for any N
  --progress          show the progress on standard error
  --no-progress       do not (default: shown when standard error is a
                      terminal and standard output is not)
  -h, --help          show this help and exit
  --version           show the version and exit

Exit status: 0 when every line was an equation, 1 when some line was
rejected as InputError, 2 on a usage error or when the input or output fails.
The complete reference: man cubic-batch
)";
}

}  // namespace cubic::batch
