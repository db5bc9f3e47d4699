/*
 * Checks ParseBatchOptions with two tables of command lines: one whose arguments must give a set
 * of options, one whose arguments must give no options and an exact error text. Each row becomes a
 * test of its own through a parameterized suite, named after the row, so a new case needs only a
 * new row.
 */
#include "tools/batch_options.h"

#include <gtest/gtest.h>

namespace cubic::batch {
namespace {

using Action = BatchOptions::Action;

struct OptionsCase {
  const char* name;
  // The arguments alone, without the program name in front.
  std::vector<std::string> arguments;
  BatchOptions options;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of the struct; without it the row would be shown as raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* out) { *out << c.name; }

BatchOptions Solve(Format format, std::optional<char> separator, std::string input) {
  return {Action::kSolve, format, separator, std::move(input)};
}

// The other members keep their defaults, which the test does not compare for these actions.
BatchOptions Only(Action action) {
  BatchOptions options;
  options.action = action;
  return options;
}

// GoogleTest needs row names that are unique within a table and made of letters and digits, as
// they end up in test names. The rows also fix precedence: a repeated option takes its last value,
// "--help" wins over an unknown option after it, and "--separator" takes the next argument even
// when that is "-".
const OptionsCase kValidCases[] = {
    {"Nothing", {}, Solve(Format::kJsonLines, std::nullopt, "-")},
    {"File", {"in.jsonl"}, Solve(Format::kJsonLines, std::nullopt, "in.jsonl")},
    {"DashIsStandardInput", {"-"}, Solve(Format::kJsonLines, std::nullopt, "-")},
    {"Everything",
     {"--separator", ",", "--format", "csv", "in.jsonl"},
     Solve(Format::kCsv, ',', "in.jsonl")},
    {"FileFirst",
     {"in.jsonl", "--format", "jsonl", "--separator", "."},
     Solve(Format::kJsonLines, '.', "in.jsonl")},
    {"EqualsForms", {"--separator=;", "--format=csv"}, Solve(Format::kCsv, ';', "-")},
    {"LastOneCounts",
     {"--format", "csv", "--format", "jsonl"},
     Solve(Format::kJsonLines, std::nullopt, "-")},
    {"DoubleDashEndsOptions",
     {"--", "--format"},
     Solve(Format::kJsonLines, std::nullopt, "--format")},
    {"SeparatorThatLooksLikeAnOption", {"--separator", "-"}, Solve(Format::kJsonLines, '-', "-")},
    {"Help", {"--help", "--bogus"}, Only(Action::kHelp)},
    {"ShortHelp", {"in.jsonl", "-h"}, Only(Action::kHelp)},
    {"Version", {"--version"}, Only(Action::kVersion)},
};

class ValidOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ValidOptionsTest, Reads) {
  const OptionsCase& c = GetParam();
  std::string error;
  const auto options = ParseBatchOptions(c.arguments, error);
  // Stops the test here on failure, since the lines below dereference the optional; the parser's
  // error text is shown as the reason.
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->action, c.options.action);
  // Help and version requests are judged by their action alone.
  if (c.options.action != Action::kSolve) return;
  EXPECT_EQ(options->format, c.options.format);
  EXPECT_EQ(options->separator, c.options.separator);
  EXPECT_EQ(options->input, c.options.input);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ValidOptionsTest, ::testing::ValuesIn(kValidCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UsageErrorCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string error;
};

void PrintTo(const UsageErrorCase& c, std::ostream* out) { *out << c.name; }

// Messages are compared in full, so rewording one in the parser means changing its row. Offending
// values are quoted back unchanged, including an empty one and the two bytes outside ASCII.
const UsageErrorCase kUsageErrors[] = {
    {"UnknownOption", {"--fromat", "csv"}, "unknown option '--fromat'"},
    {"UnknownShortOption", {"-x"}, "unknown option '-x'"},
    {"SeparatorWithoutValue", {"--separator"}, "--separator needs a value"},
    {"FormatWithoutValue", {"in.jsonl", "--format"}, "--format needs a value"},
    {"SeparatorOfTwoCharacters",
     {"--separator", "ab"},
     "--separator takes one ASCII character, not 'ab'"},
    {"EmptySeparator", {"--separator="}, "--separator takes one ASCII character, not ''"},
    {"NonAsciiSeparator",
     {"--separator", "\xD9\xAB"},
     "--separator takes one ASCII character, not '\xD9\xAB'"},
    {"UnknownFormat", {"--format", "xml"}, "--format is jsonl or csv, not 'xml'"},
    {"FormatInCapitals", {"--format=CSV"}, "--format is jsonl or csv, not 'CSV'"},
    {"TwoFiles", {"a.jsonl", "b.jsonl"}, "more than one FILE: 'a.jsonl' and 'b.jsonl'"},
};

class UsageErrorTest : public ::testing::TestWithParam<UsageErrorCase> {};

TEST_P(UsageErrorTest, SaysWhatIsWrong) {
  const UsageErrorCase& c = GetParam();
  std::string error;
  // A fresh, empty error goes in, so the text compared next can only come from this call.
  EXPECT_FALSE(ParseBatchOptions(c.arguments, error));
  EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, UsageErrorTest, ::testing::ValuesIn(kUsageErrors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cubic::batch
