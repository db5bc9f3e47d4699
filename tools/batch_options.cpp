/*
 * Turns the argument list into a BatchOptions in one pass from left to right, and holds the help
 * text. Each argument is tested in turn as FILE, "--", a request for help or version, and an
 * option with a value. The pass ends at the first error or such request, so a mistake before
 * --help is reported while one after it goes unseen. A value is checked before it is stored.
 */
#include "tools/batch_options.h"

namespace cubic::batch {
namespace {

// The size counts bytes, so "é" in UTF-8 (two bytes) fails, as does the empty text. The cast
// matters where char is signed: the byte 0xE9 would be negative there and pass as below 0x80.
bool IsAsciiCharacter(const std::string& text) {
  return text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80;
}

}  // namespace

std::optional<BatchOptions> ParseBatchOptions(const std::vector<std::string>& arguments,
                                              std::string& error) {
  BatchOptions options;
  bool have_input = false;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" and the empty text are too short to be options and count as FILE; after "--" so
    // does "-x".
    const bool is_option = !options_ended && argument.size() > 1 && argument[0] == '-';
    if (!is_option) {
      // The default input is "-" as well, so only the flag can tell that FILE was given: "- a" is
      // an error.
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

    // The two options with a value, as "--name value" or "--name=value".
    const std::size_t equals = argument.find('=');
    // Without "=", `equals` is npos and substr takes the whole argument.
    const std::string name = argument.substr(0, equals);
    if (name != "--separator" && name != "--format") {
      error = "unknown option '" + argument + "'";
      return std::nullopt;
    }
    std::string value;
    // "--separator=" gives an empty value here, which the check below rejects; it does not reach
    // for the next argument.
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is the value whatever it looks like, so "--format --help" is a wrong
      // format and shows no help. Advancing `i` keeps the loop from reading it again.
      value = arguments[++i];
    } else {
      error = name + " needs a value";
      return std::nullopt;
    }
    // Only two names get this far, so the branches after this one all belong to --format.
    if (name == "--separator") {
      if (!IsAsciiCharacter(value)) {
        error = "--separator takes one ASCII character, not '" + value + "'";
        return std::nullopt;
      }
      options.separator = value[0];
    } else if (value == "jsonl") {
      options.format = Format::kJsonLines;
    } else if (value == "csv") {
      options.format = Format::kCsv;
    } else {
      error = "--format is jsonl or csv, not '" + value + "'";
      return std::nullopt;
    }
  }
  return options;
}

std::string BatchUsage() {
  return R"(Usage: cubic-batch [--separator C] [--format jsonl|csv] [FILE]

Solves the cubic equations A*x^3 + B*x^2 + C*x + D = 0 read from FILE (or
standard input when FILE is missing or "-"), one equation a line, with
Cardano's formula and the approximate method, exactly as the calculator does.

Input: JSON Lines, one object a line with the coefficient texts as strings,
e.g. {"A": "1", "B": "-6", "C": "11", "D": "-6"}. A missing member is the
empty text; other members are ignored; blank lines are skipped.

Output (UTF-8, one row per input line, in input order), chosen by --format:
  jsonl  (default) one JSON object a line with the members A, B, C, D, p, q,
         discriminant, x1, x2, x3, approx_x1, approx_x2, approx_x3 (the texts
         the calculator shows, "" where it writes nothing) and error: null, or
         {"class": ..., "message": ...} when the solution failed.
  csv    RFC 4180 with ";" between fields and CRLF line ends, a header row,
         the same columns, the error as "Class: message".
A line that is no such object gives an error of class InputError with the
message "line N: <why>", and the run goes on.

Options:
  --separator C   the decimal separator of the numbers, one ASCII character
                  (default: the locale's, from LC_ALL, LC_NUMERIC or LANG)
  --format F      jsonl or csv
  -h, --help      show this help and exit
  --version       show the version and exit

Exit status: 0 when every line was an equation (solved or not), 1 when some
line was rejected as InputError, 2 on a usage error or when FILE or the
output cannot be read or written.
)";
}

}  // namespace cubic::batch
