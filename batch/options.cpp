/*
 * Turns the argument list into a BatchOptions, or into a one-line usage error. ParseBatchOptions
 * walks the arguments once, handles files and plain flags itself, and passes each name with its
 * value to SetValue, which checks the value and stores it. An empty error string means success
 * throughout, and the first non-empty one ends the walk. ChosenInputFormat is asked afterwards,
 * since the file name may come after the options.
 */
#include "batch/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace cubic::batch {
namespace {

// Bounds what --jobs accepts; main then lowers the number to the processors available.
constexpr std::size_t kMaxJobs = 1024;

// The options that take a value, as "--name value" or "--name=value".
constexpr std::string_view kValueOptions[] = {"--separator",    "--delimiter", "--format",
                                              "--input-format", "--jobs",      "--encoding"};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes from 0x80 up.
std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Sets the option `name` to `value`; returns the usage error, if any.
std::string SetValue(BatchOptions& options, const std::string& name, const std::string& value) {
  if (name == "--separator") {
    // The size counts bytes, so an empty value and a character of several UTF-8 bytes are both
    // refused here. The checks below can then rely on one byte under 0x80.
    if (value.size() != 1 || static_cast<unsigned char>(value[0]) >= 0x80) {
      return "--separator takes one ASCII character, not '" + value + "'";
    }
    // The byte is shown as two hex digits, as it would not be readable itself: a tab, 9, gives 0
    // and 9, so "0x09".
    if (value[0] < 0x20 || value[0] == 0x7F) {
      return std::string("--separator takes a printable character, not 0x") +
             "0123456789ABCDEF"[value[0] >> 4] + "0123456789ABCDEF"[value[0] & 0xF];
    }
    // Digits, signs, the exponent's letter and the space around it.
    if (std::string_view("0123456789+-eE ").find(value[0]) != std::string_view::npos) {
      return "--separator '" + value + "' could be read as part of a number";
    }
    options.separator = value[0];
  } else if (name == "--delimiter") {
    // The tab has to arrive as the character itself; a backslash followed by "t" is two bytes and
    // is refused.
    if (value.size() != 1 || kCsvDelimiters.find(value[0]) == std::string_view::npos) {
      return "--delimiter is ';', ',' or a tab, not '" + value + "'";
    }
    options.delimiter = value[0];
  } else if (name == "--jobs") {
    const char* end = value.data() + value.size();
    const auto [stop, failure] = std::from_chars(value.data(), end, options.jobs);
    // from_chars skips no spaces and takes no plus sign. "8x" parses as 8 but stops before the
    // end, so it is refused, as are an empty value and an overflowing one. 0 is refused because in
    // BatchOptions it stands for the default.
    if (failure != std::errc() || stop != end || options.jobs == 0 || options.jobs > kMaxJobs) {
      return "--jobs takes a number from 1 to " + std::to_string(kMaxJobs) + ", not '" + value +
             "'";
    }
  } else if (name == "--encoding") {
    const std::string lowercase = Lowercase(value);
    if (lowercase == "utf-8") {
      options.encoding = Encoding::kUtf8;
    } else if (lowercase == "windows-1251" || lowercase == "cp1251") {
      options.encoding = Encoding::kWindows1251;
    } else {
      return "--encoding is utf-8 or windows-1251, not '" + value + "'";
    }
  } else if (value != "jsonl" && value != "csv") {
    // Only --format and --input-format get this far, because the caller lets through just the
    // names in kValueOptions. A name added there needs its own branch above, or it would be read
    // as a format.
    return name + " is jsonl or csv, not '" + value + "'";
  } else {
    const Format format = value == "csv" ? Format::kCsv : Format::kJsonLines;
    if (name == "--format") {
      options.format = format;
    } else {
      options.input_format = format;
    }
  }
  return {};
}

}  // namespace

std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& arguments,
                                              std::string& error) {
  BatchOptions options;
  bool have_input = false;
  bool options_ended = false;
  error.clear();
  for (std::size_t i = 0; i < arguments.size() && error.empty(); ++i) {
    const std::string& argument = arguments[i];
    const std::size_t equals = argument.find('=');
    // Without a '=' the position is npos and the name is the whole argument. The split is at the
    // first '=', so "--separator==" gives the value "=".
    const std::string name = argument.substr(0, equals);
    // A lone "-" and an empty argument are shorter than two characters and count as the FILE;
    // after "--", so does everything else.
    const bool is_file = options_ended || argument.size() < 2 || argument[0] != '-';
    if (is_file && have_input) {
      error = "more than one FILE: '" + options.input + "' and '" + argument + "'";
    } else if (is_file) {
      options.input = argument;
      have_input = true;
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help" || argument == "-h" || argument == "--version") {
      options.action =
          argument == "--version" ? BatchOptions::Action::kVersion : BatchOptions::Action::kHelp;
      // Later arguments are not looked at, but an error in an earlier one has already ended the
      // loop.
      return options;
    } else if (argument == "--progress" || argument == "--no-progress") {
      options.progress = argument == "--progress";
    } else if (std::ranges::find(kValueOptions, name) == std::end(kValueOptions)) {
      // The flags above are compared as whole arguments, so "--help=x" ends up here as unknown.
      error = "unknown option '" + argument + "'";
    } else if (equals == std::string::npos && i + 1 == arguments.size()) {
      error = name + " needs a value";
    } else {
      // The separate form takes the next argument whatever it looks like, and ++i keeps the loop
      // from reading it again: in "--jobs --help" the value is "--help", which SetValue refuses.
      error = SetValue(options, name,
                       equals == std::string::npos ? arguments[++i] : argument.substr(equals + 1));
    }
  }
  if (!error.empty()) return std::nullopt;
  return options;
}

Format ChosenInputFormat(const BatchOptions& options) {
  if (options.input_format) return *options.input_format;
  // Standard input, "-", has no extension and so is read as JSON Lines unless --input-format says
  // otherwise.
  return Lowercase(options.input).ends_with(".csv") ? Format::kCsv : Format::kJsonLines;
}

std::string BatchUsage() {
  // The list is kept by hand: an option added to the parser has to be added here too. main writes
  // the text as it stands, so the final newline belongs to it.
  return R"(Usage: cubic-batch [OPTION]... [FILE]
Solves the cubic equations A*x^3 + B*x^2 + C*x + D = 0 of FILE (standard
input when FILE is missing or "-"), one a line, as the calculator does, and
writes one row per equation in input order.

  --separator C       the decimal separator (default: the locale's)
  --delimiter C       the CSV field delimiter, in and out: ';', ',' or a tab
                      (default: found from a CSV input's header, else ','
                      with the separator '.' and ';' with any other)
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
