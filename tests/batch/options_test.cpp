/*
 * Checks how a command line becomes BatchOptions, table by table. Rows of valid arguments go
 * through ParseBatchOptions and the result is compared field by field with an expected value that
 * the small builder functions put together. Rows of faulty arguments must give no options and one
 * exact error text, which arrives through the function's second parameter. The last test feeds
 * parsed options on to ChosenInputFormat, so it relies on the parsing that the first two suites
 * check.
 */
#include "batch/options.h"
#include "tests/batch/case_name.h"

#include <gtest/gtest.h>

namespace cubic::batch {
namespace {

using Action = BatchOptions::Action;

// One command line and what it must be read as. For a row whose action is not kSolve only the
// action counts, as the test stops comparing there.
struct OptionsCase {
  const char* name;
  std::vector<std::string> arguments;
  BatchOptions options;
};

// GoogleTest finds this overload by the argument's namespace and prints the row's name when a test
// fails. Without it the parameter would be shown as raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* out) { *out << c.name; }

// Builds the expectation for a run that solves. Fields not set here keep the defaults of
// BatchOptions, so a row also checks that an option left out changes nothing.
BatchOptions Solve(Format format, std::optional<char> separator, std::string input) {
  BatchOptions options;
  options.format = format;
  options.separator = separator;
  options.input = std::move(input);
  return options;
}

// Takes the options by value, changes the copy and returns it, so that a row can wrap it around
// Solve. All three fields are overwritten: a row that uses it must give each of them.
BatchOptions With(BatchOptions options, std::optional<Format> input_format, std::size_t jobs,
                  std::optional<bool> progress) {
  options.input_format = input_format;
  options.jobs = jobs;
  options.progress = progress;
  return options;
}

// Starts from a finished value as With does. In the row Delimiters the separator and the first
// delimiter are both ',' and the later tab replaces that delimiter, so '\t' is expected.
BatchOptions WithDelimiter(BatchOptions options, char delimiter) {
  options.delimiter = delimiter;
  return options;
}

BatchOptions WithEncoding(BatchOptions options, Encoding encoding) {
  options.encoding = encoding;
  return options;
}

// Expectation for help and version, where the fields besides the action stay at their defaults and
// are not compared.
BatchOptions Only(Action action) {
  BatchOptions options;
  options.action = action;
  return options;
}

// A repeated option takes its last value: CP1251 followed by UTF-8 ends as kUtf8, and --progress
// followed by --no-progress as false. After "--" even "--format" is a file name. Help is accepted
// with the unknown "--bogus" behind it, and also after a file name. An option's value may follow
// as the next argument or after "=".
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
    {"SeparatorThatLooksLikeAnOption", {"--separator", "/"}, Solve(Format::kJsonLines, '/', "-")},
    {"Delimiters",
     {"--delimiter", ",", "--separator", ",", "--delimiter=\t"},
     WithDelimiter(Solve(Format::kJsonLines, ',', "-"), '\t')},
    {"SemicolonDelimiter",
     {"--delimiter=;"},
     WithDelimiter(Solve(Format::kJsonLines, {}, "-"), ';')},
    {"JobsInputFormatProgress",
     {"--jobs", "3", "--input-format=csv", "--progress", "in.txt"},
     With(Solve(Format::kJsonLines, std::nullopt, "in.txt"), Format::kCsv, 3, true)},
    {"NoProgressLastCounts",
     {"--progress", "--jobs=1", "--no-progress", "--input-format", "jsonl"},
     With(Solve(Format::kJsonLines, std::nullopt, "-"), Format::kJsonLines, 1, false)},
    {"Windows1251",
     {"--encoding", "windows-1251", "in.csv"},
     WithEncoding(Solve(Format::kJsonLines, std::nullopt, "in.csv"), Encoding::kWindows1251)},
    {"EncodingInAnyCase",
     {"--encoding=CP1251", "--encoding", "UTF-8"},
     WithEncoding(Solve(Format::kJsonLines, std::nullopt, "-"), Encoding::kUtf8)},
    {"Cp1251Alias",
     {"--encoding=Windows-1251", "--encoding=cp1251"},
     WithEncoding(Solve(Format::kJsonLines, std::nullopt, "-"), Encoding::kWindows1251)},
    {"Help", {"--help", "--bogus"}, Only(Action::kHelp)},
    {"ShortHelp", {"in.jsonl", "-h"}, Only(Action::kHelp)},
    {"Version", {"--version"}, Only(Action::kVersion)},
};

class ValidOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ValidOptionsTest, Reads) {
  const OptionsCase& c = GetParam();
  std::string error;
  const auto options = ParseBatchOptions(c.arguments, error);
  // Has to be an ASSERT: the lines below dereference the result, so the test must end here when
  // there is none. The parser's own message then tells why.
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->action, c.options.action);
  // With {"in.jsonl", "-h"} a file name comes before the help option, while the row expects a
  // default input. What the other fields hold in such a case is left open.
  if (c.options.action != Action::kSolve) return;
  EXPECT_EQ(options->format, c.options.format);
  EXPECT_EQ(options->separator, c.options.separator);
  EXPECT_EQ(options->delimiter, c.options.delimiter);
  EXPECT_EQ(options->input, c.options.input);
  EXPECT_EQ(options->input_format, c.options.input_format);
  EXPECT_EQ(options->jobs, c.options.jobs);
  EXPECT_EQ(options->progress, c.options.progress);
  EXPECT_EQ(options->encoding, c.options.encoding);
}

// The prefix CommandLines serves both suites of this kind; the fixture's name keeps the full test
// names apart.
INSTANTIATE_TEST_SUITE_P(CommandLines, ValidOptionsTest, ::testing::ValuesIn(kValidCases),
                         CaseName());

// The error is the whole message, compared for equality, so a change of wording in the parser
// needs the same change here.
struct UsageErrorCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string error;
};

void PrintTo(const UsageErrorCase& c, std::ostream* out) { *out << c.name; }

// Limits are tried just outside the range: 0 and 1025 for jobs that may be 1 to 1024. "\xD9\xAB"
// is a single character in UTF-8 but two bytes, hence not one ASCII character. Control characters
// are reported by their code, as 0x09 for a tab, where other values are quoted as given. Format
// names must be in lower case, unlike the encoding names accepted above.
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
    // A separator that a number text may hold besides it would change the
    // numbers read: "1" as separator reads "115" for 1.5.
    {"DigitSeparator", {"--separator", "1"}, "--separator '1' could be read as part of a number"},
    {"ExponentSeparator", {"--separator=e"}, "--separator 'e' could be read as part of a number"},
    {"CapitalExponentSeparator",
     {"--separator=E"},
     "--separator 'E' could be read as part of a number"},
    {"PlusSeparator", {"--separator=+"}, "--separator '+' could be read as part of a number"},
    {"MinusSeparator", {"--separator", "-"}, "--separator '-' could be read as part of a number"},
    {"BlankSeparator", {"--separator", " "}, "--separator ' ' could be read as part of a number"},
    {"TabSeparator", {"--separator", "\t"}, "--separator takes a printable character, not 0x09"},
    {"ControlSeparator",
     {"--separator", "\x01"},
     "--separator takes a printable character, not 0x01"},
    {"DelSeparator", {"--separator", "\x7F"}, "--separator takes a printable character, not 0x7F"},
    {"DelimiterWithoutValue", {"--delimiter"}, "--delimiter needs a value"},
    {"ColonDelimiter", {"--delimiter", ":"}, "--delimiter is ';', ',' or a tab, not ':'"},
    {"TwoDelimiters", {"--delimiter=;,"}, "--delimiter is ';', ',' or a tab, not ';,'"},
    {"TabAsAWord", {"--delimiter", "tab"}, "--delimiter is ';', ',' or a tab, not 'tab'"},
    {"UnknownFormat", {"--format", "xml"}, "--format is jsonl or csv, not 'xml'"},
    {"UnknownInputFormat", {"--input-format", "tsv"}, "--input-format is jsonl or csv, not 'tsv'"},
    {"JobsZero", {"--jobs", "0"}, "--jobs takes a number from 1 to 1024, not '0'"},
    {"JobsNotANumber", {"--jobs=2x"}, "--jobs takes a number from 1 to 1024, not '2x'"},
    {"JobsTooMany", {"--jobs=1025"}, "--jobs takes a number from 1 to 1024, not '1025'"},
    {"EncodingWithoutValue", {"--encoding"}, "--encoding needs a value"},
    {"UnknownEncoding",
     {"--encoding", "koi8-r"},
     "--encoding is utf-8 or windows-1251, not 'koi8-r'"},
    {"EncodingWithoutItsDash",
     {"--encoding=utf8"},
     "--encoding is utf-8 or windows-1251, not 'utf8'"},
    {"FormatInCapitals", {"--format=CSV"}, "--format is jsonl or csv, not 'CSV'"},
    {"TwoFiles", {"a.jsonl", "b.jsonl"}, "more than one FILE: 'a.jsonl' and 'b.jsonl'"},
};

class UsageErrorTest : public ::testing::TestWithParam<UsageErrorCase> {};

TEST_P(UsageErrorTest, SaysWhatIsWrong) {
  const UsageErrorCase& c = GetParam();
  std::string error;
  // An EXPECT is enough here, since the result is not dereferenced and the message is worth
  // comparing even if options came back.
  EXPECT_FALSE(ParseBatchOptions(c.arguments, error));
  EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, UsageErrorTest, ::testing::ValuesIn(kUsageErrors),
                         CaseName());

TEST(ChosenInputFormat, FollowsTheOptionThenTheExtension) {
  // Dereferences the parsed options without a check and drops the error text, so the lists passed
  // in must be valid command lines.
  const auto chosen = [](std::vector<std::string> arguments) {
    std::string error;
    return ChosenInputFormat(*ParseBatchOptions(arguments, error));
  };
  EXPECT_EQ(chosen({}), Format::kJsonLines);
  EXPECT_EQ(chosen({"in.jsonl"}), Format::kJsonLines);
  EXPECT_EQ(chosen({"results.csv"}), Format::kCsv);
  EXPECT_EQ(chosen({"RESULTS.CSV"}), Format::kCsv);
  // A file named just "csv" has no extension and falls back to JSON Lines, while "RESULTS.CSV"
  // above shows that the case of an extension does not matter.
  EXPECT_EQ(chosen({"csv"}), Format::kJsonLines);
  // The option wins over the extension, and below it also decides for standard input, which has no
  // name to go by.
  EXPECT_EQ(chosen({"--input-format", "jsonl", "results.csv"}), Format::kJsonLines);
  EXPECT_EQ(chosen({"--input-format", "csv", "-"}), Format::kCsv);
}

}  // namespace
}  // namespace cubic::batch
