// CSV input: where records end, the header and its delimiter, the fields of
// a record, the formula guard, and the tool's own CSV output read back.
#include <cstdio>

#include <gtest/gtest.h>

#include "batch/csv_record.h"
#include "batch/pipeline.h"
#include "batch/writers.h"
#include "solver/decimal_separator.h"
#include "tests/batch/case_name.h"
#include "tests/batch/string_streams.h"

namespace cubic::batch {
namespace {

// A header's layout as read, without other columns.
CsvLayout Read(char delimiter, std::size_t field_count, std::array<std::size_t, 4> columns) {
  // Leaves `others` and `other_names` at their defaults; CsvHeaderTest compares only the three
  // members set here.
  CsvLayout layout;
  layout.delimiter = delimiter;
  layout.field_count = field_count;
  // Holds the field index of A, B, C and D, in that order, counted from 0: for "x;D;\"C\";B;y;A"
  // it is {5, 3, 2, 1}, since A is the last of six fields.
  layout.columns = columns;
  return layout;
}

// One header with its expected outcome. An empty `why` marks a header that must be read; otherwise
// `layout` stays empty and is not looked at.
struct HeaderCase {
  const char* name;
  std::string record;
  std::string_view delimiters;
  CsvLayout layout;  // when read
  std::string why;   // when refused
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HeaderCase. Without it a failure would show the case as raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

// Columns in the messages count bytes from 1: in "A;B;C;\"D" the open quote is byte 7. In
// "A;B;C,D" a split at ";" finds A and B while one at "," finds only D, so the reason comes from
// ";" and names C as missing. When no name is found, the message shows at most eight fields, as
// the last case does with its tenth-field header.
const HeaderCase kHeaders[] = {
    {"AnyOrderOtherColumnsQuotes", "x;D;\"C\";B;y;A", kCsvDelimiters, Read(';', 6, {5, 3, 2, 1}),
     ""},
    {"Comma", "A,B,C,D", kCsvDelimiters, Read(',', 4, {0, 1, 2, 3}), ""},
    {"Tab", "B\tA\tD\tC", kCsvDelimiters, Read('\t', 4, {1, 0, 3, 2}), ""},
    {"CommaInsideQuotes", "\"A,1\",A,B,C,D", kCsvDelimiters, Read(',', 5, {1, 2, 3, 4}), ""},
    {"TheDelimiterNamingMostTellsWhy",
     "A;B;C,D",
     kCsvDelimiters,
     {},
     "the CSV header has no column \"C\""},
    {"MissingColumn", "A;B;C", kCsvDelimiters, {}, "the CSV header has no column \"D\""},
    {"MissingColumnOfACommaHeader",
     "A,B,C",
     kCsvDelimiters,
     {},
     "the CSV header has no column \"D\""},
    {"NamedTwice", "A;B;C;D;A", kCsvDelimiters, {}, "the CSV header names \"A\" twice"},
    {"NotClosed",
     "A;B;C;\"D",
     kCsvDelimiters,
     {},
     "malformed CSV header: quoted field from column 7 not closed"},
    {"MalformedBeforeTheNames",
     "x\"y;A;B;C;D",
     kCsvDelimiters,
     {},
     "malformed CSV header: quote inside an unquoted field at column 2"},
    {"NoneNamed",
     "x,y;z\tw",
     kCsvDelimiters,
     {},
     "the CSV header names none of the columns A, B, C and D when split at \";\", \",\" or a "
     "tab; split at \";\" it holds \"x,y\", \"z\tw\""},
    {"JsonForCsv",
     "{\"A\": \"1\"}",
     kCsvDelimiters,
     {},
     "the CSV header names none of the columns A, B, C and D when split at \";\", \",\" or a "
     "tab; split at \";\" it holds \"{\"A\": \"1\"}\""},
    {"NoneNamedWithTheGivenDelimiter",
     "A;B;C;D",
     ",",
     {},
     "the CSV header names none of the columns A, B, C and D; split at \",\" it holds "
     "\"A;B;C;D\""},
    // Fields are shown split and cut short, before a whole character: the
    // "й" (2 bytes) at bytes 24-25.
    {"LongHeaderCut",
     std::string(23, 'x') + "\xD0\xB9" + "yz;1;2;3;4;5;6;7;8;9",
     ";",
     {},
     "the CSV header names none of the columns A, B, C and D; split at \";\" it holds \"" +
         std::string(23, 'x') + "...\", \"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\", ..."},
};

class CsvHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(CsvHeaderTest, FindsTheDelimiterAndTheColumnsOrSaysWhy) {
  const HeaderCase& c = GetParam();
  CsvLayout layout;
  std::string why;
  // `why` is compared whether or not the header was read, so a header accepted by mistake fails on
  // the missing reason, and one refused by mistake fails on the unexpected one.
  const bool read = ReadCsvHeader(c.record, c.delimiters, layout, why);
  EXPECT_EQ(why, c.why);
  // After a refusal the layout means nothing, so the comparisons below apply to read headers only.
  if (!read) return;
  EXPECT_EQ(layout.columns, c.layout.columns);
  EXPECT_EQ(layout.field_count, c.layout.field_count);
  EXPECT_EQ(layout.delimiter, c.layout.delimiter);
}

// The columns the tool does not read come back in the rows, in the header's
// order with their names as written, but those named like a result.
TEST(CsvHeader, KeepsTheOtherColumnsButTheResults) {
  CsvLayout layout;
  std::string why;
  ASSERT_TRUE(ReadCsvHeader(";id;A;X1;B;\" note \";C;error;D;P", ";", layout, why)) << why;
  // The ten fields count from 0: A, B, C and D are 2, 4, 6 and 8, while X1, error and P at 3, 7
  // and 9 are dropped as result names, whatever their case. That leaves 0, 1 and 5. The unnamed
  // column counts as a column too, and the blanks around "note" stay.
  EXPECT_EQ(layout.others, (std::vector<std::size_t>{0, 1, 5}));
  EXPECT_EQ(layout.other_names, (std::vector<std::string>{"", "id", " note "}));
}

// The result is the delimiter itself, or 0 when the line is not of this kind. "sep" matches in any
// case, but exactly one character must follow the "=", and it must be one the tool splits at: ":"
// and ";;" both give 0.
TEST(CsvHeader, ExcelsDelimiterLine) {
  EXPECT_EQ(DelimiterLine("sep=;"), ';');
  EXPECT_EQ(DelimiterLine("SEP=,"), ',');
  EXPECT_EQ(DelimiterLine("sep=\t"), '\t');
  EXPECT_EQ(DelimiterLine("sep=:"), 0);
  EXPECT_EQ(DelimiterLine("sep=;;"), 0);
  EXPECT_EQ(DelimiterLine("A;B;C;D"), 0);
}

// CaseName turns `name` into the last part of the test's name, so names in the table must be
// unique and made of characters GoogleTest accepts there, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Headers, CsvHeaderTest, ::testing::ValuesIn(kHeaders), CaseName());

// One record read under the header "B;A;x;D;C", whose order differs from A, B, C, D so that
// mixed-up columns show.
struct RecordCase {
  const char* name;
  std::string record;
  CoefficientTexts texts;  // A, B, C, D; or the reason in texts[0] when refused
  CsvRead read;
  char delimiter = ';';
  // The default is an expectation, not a gap: an equation case that leaves it out requires the
  // column "x" to be empty.
  std::string other = {};  // the text of the column "x"
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

// "2;1;note;4;3" gives A = 1, B = 2, C = 3 and D = 4. A record with only blank fields is kBlank
// whatever their number, as the one with six shows, but text in "x" alone makes it an equation
// with four empty coefficients. Of two faults the leftmost is reported. Records holding a NUL are
// built with an explicit length, because a plain literal would end at that byte.
const RecordCase kRecords[] = {
    {"Plain", "2;1;note;4;3", {"1", "2", "3", "4"}, CsvRead::kEquation, ';', "note"},
    {"Empty", ";;;;", {}, CsvRead::kBlank},
    {"EmptyAndBlankOfAnyCount", " ;\t;\"\";;;", {}, CsvRead::kBlank},
    {"CoefficientsEmpty", ";;x;;", {"", "", "", ""}, CsvRead::kEquation, ';', "x"},
    {"OtherColumnsMayHoldAnyBytes",
     std::string("2;1;\xCF\xF0\0;4;3", 11),
     {"1", "2", "3", "4"},
     CsvRead::kEquation,
     ';',
     std::string("\xCF\xF0\0", 3)},
    {"ACoefficientMayNot", "2;\xCF\xF0;x;4;3", {"invalid UTF-8 at column 3"}, CsvRead::kFault},
    {"Quoted",
     "\"2\";\"1;5\";\"\";\"a\"\"b\";\"x\r\ny\"",
     {"1;5", "2", "x\r\ny", "a\"b"},
     CsvRead::kEquation},
    {"SpacesKept", " 2 ;1;;4 ;3", {"1", " 2 ", "3", "4 "}, CsvRead::kEquation},
    {"GuardedTextsReadBack",
     "'+3+4;\"'=HYPERLINK(\"\"x\"\")\";;'-5;'@SUM(1,2)",
     {"=HYPERLINK(\"x\")", "+3+4", "@SUM(1,2)", "'-5"},
     CsvRead::kEquation},
    {"CommaDelimited",
     "\"2,5\",1,x;y,\"4\",3",
     {"1", "2,5", "3", "4"},
     CsvRead::kEquation,
     ',',
     "x;y"},
    {"TabDelimited",
     "2\t1\t\"a\tb\"\t\" 4\"\t3;5",
     {"1", "2", "3;5", " 4"},
     CsvRead::kEquation,
     '\t',
     "a\tb"},
    {"TooFewFields", "2;1;3;4", {"4 fields where the header has 5"}, CsvRead::kFault},
    {"TooManyFields", "2;1;3;4;5;6", {"6 fields where the header has 5"}, CsvRead::kFault},
    {"OneField", "2", {"1 field where the header has 5"}, CsvRead::kFault},
    {"SemicolonsInACommaRecord",
     "2;1;3;4;5",
     {"1 field where the header has 5"},
     CsvRead::kFault,
     ','},
    {"StrayQuote", "2;1\";3;4;5", {"quote inside an unquoted field at column 4"}, CsvRead::kFault},
    {"FirstFaultOfTwo",
     "2;1\";3;\"4\"x;5;6",
     {"quote inside an unquoted field at column 4"},
     CsvRead::kFault},
    {"TextAfterQuotes",
     "2;\"1\"x;3;4;5",
     {"text after a closing quote at column 6"},
     CsvRead::kFault},
    {"UnclosedQuotes", "2;1;3;4;\"5", {"quoted field from column 9 not closed"}, CsvRead::kFault},
};

class CsvRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(CsvRecordTest, ReadsTheCoefficientsOrSaysWhy) {
  // The separator is state outside the test, so each test sets its own rather than depend on what
  // ran before or on the locale.
  SetLocaleDecimalSeparator(",");
  const RecordCase& c = GetParam();
  // The header "B;A;x;D;C": five fields.
  const CsvLayout layout = {c.delimiter, 5, {1, 0, 4, 3}, {2}, {"x"}};
  CsvEquation equation;
  std::string why;
  // Stops here on a mismatch, since `equation` and `why` are only meaningful for the matching
  // result.
  ASSERT_EQ(ReadCsvEquation(c.record, layout, equation, why), c.read) << why;
  if (c.read == CsvRead::kEquation) {
    EXPECT_EQ(equation.texts, c.texts);
    EXPECT_EQ(equation.others, std::vector<std::string>{c.other});
  } else if (c.read == CsvRead::kFault) {
    // A refused record has no coefficients to expect, so the table keeps the message in the first
    // text.
    EXPECT_EQ(why, c.texts[0]);
  }
}

INSTANTIATE_TEST_SUITE_P(Records, CsvRecordTest, ::testing::ValuesIn(kRecords), CaseName());

// A spreadsheet runs a formula also after blanks and line ends; what was
// guarded reads back as it was, and a guard is never taken off a text that
// did not get one.
TEST(FormulaGuard, GuardsWhatASpreadsheetRunsAndReadsBackWhatItGuarded) {
  // Whether a text needs the guard depends on whether it is a number, and so on the separator:
  // with "," the text "-1.5" is guarded, while "-,5" and "+1,5E3" are numbers and are not.
  SetLocaleDecimalSeparator(",");
  // "'=1" is here because it already looks guarded. It gets a second apostrophe, so that taking
  // one off gives "'=1" back and not "=1".
  const char* const guarded[] = {"=1+2",      "+3+4",    "-",   "- 5",   "@SUM(1,2)", "-1.5",
                                 "+x",        "\t1",     "\r1", "\n1",   " =1",       "  +x",
                                 "\t =HYP()", " \r\n@x", "'=1", "'' -x", "'\tabc",    " - 5"};
  // "'-5" keeps its apostrophe on reading: "-5" is a number that would never have been guarded, so
  // the apostrophe must belong to the text.
  const char* const unguarded[] = {"",    "1", "-5", " -5 ", "+1,5E3", "-,5",  "x=1",
                                   "'-5", "'", "' ", "  ",   "a =1",   "'abc", "'' 5"};
  for (const char* text : guarded) {
    EXPECT_TRUE(NeedsFormulaGuard(text)) << text;
    // The guard is a single apostrophe in front, and reading takes off exactly one.
    EXPECT_EQ(WithoutFormulaGuard("'" + std::string(text)), text);
  }
  for (const char* text : unguarded) {
    EXPECT_FALSE(NeedsFormulaGuard(text)) << text;
    EXPECT_EQ(WithoutFormulaGuard(text), text);
  }
}

// Runs the whole batch in memory and returns everything written. `rejected`, when given, receives
// the number of input records refused; without a `delimiter` the run chooses one itself.
std::string Solve(const std::string& input, Format input_format, Format format,
                  std::size_t jobs = 1, std::size_t* rejected = nullptr,
                  std::optional<char> delimiter = std::nullopt) {
  StringSource source(input, 7);
  StringSink output;
  const auto writer = MakeRowWriter(format);
  RunSettings settings;
  settings.input_format = input_format;
  settings.jobs = jobs;
  settings.delimiter = delimiter;
  const std::size_t count = RunBatch(source, output, *writer, settings).rejected;
  if (rejected != nullptr) *rejected = count;
  return output.Text();
}

// Texts that any delimiter, either separator, the formula guard or a
// spreadsheet's view of them could change on the way out and back in, and
// every control character but NUL.
std::string AwkwardEquations() {
  // The line with HYPERLINK uses the raw-string delimiter j because its text contains )" which
  // would end a plain R"( literal early.
  std::string equations =
      R"({"A": "1", "B": "0", "C": "0", "D": "-1"})"
      "\n"
      R"({"A": "0", "B": "1,5", "C": "-3.5", "D": "2"})"
      "\n"
      R"({"A": "1", "B": "-6", "C": "11", "D": "-6"})"
      "\n"
      R"j({"A": "=HYPERLINK(\"http://x\")", "B": "+3+4", "C": "@SUM(1,2)", "D": "\t-1"})j"
      "\n"
      R"({"A": " =1", "B": "\r\n+1", "C": "'=1", "D": "''@x"})"
      "\n"
      R"({"A": "1", "B": "a;b,c\td", "C": "\"q\"", "D": "x\r\ny"})"
      "\n"
      R"({"A": "1", "B": "a\nb", "C": "\r", "D": "\n\r\n"})"
      "\n"
      R"({"A": "-", "B": "'=1"})"
      "\n";
  for (int c = 1; c < 0x20; ++c) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
    // JSON forbids raw control characters in strings, hence the escapes. Each character is placed
    // first in B, last in C and alone in D, since trimming or quoting could treat those places
    // differently.
    equations += std::string(R"({"A": "1", "B": ")") + escaped + R"(x", "C": "x)" + escaped +
                 R"(", "D": ")" + escaped + "\"}\n";
  }
  // U+007F lies outside the loop's range and is added on its own.
  return equations + R"({"A": "\u007f", "B": "1"})" + "\n";
}

struct RoundTrip {
  char delimiter;
  char separator;
};

class CsvRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

// The CSV the tool writes, or a spreadsheet saves from it, solves to the
// same rows again: read back, every text is what it was (the JSON Lines rows
// agree), and written again, the CSV is the same bytes.
TEST_P(CsvRoundTripTest, TheToolsOwnCsvSolvesToTheSameRows) {
  const auto [delimiter, separator] = GetParam();
  SetLocaleDecimalSeparator(std::string(1, separator));
  const std::string equations = AwkwardEquations();
  const std::string csv = Solve(equations, Format::kJsonLines, Format::kCsv, 1, nullptr, delimiter);
  // Makes sure the requested delimiter was really used; otherwise the comparisons below could
  // agree without testing it.
  ASSERT_TRUE(csv.starts_with(std::string("A") + delimiter + "B")) << csv;
  // Makes sure a guard was written, so that the reading below has one to take off.
  ASSERT_NE(csv.find("'=HYPERLINK"), std::string::npos) << csv;
  // No delimiter is passed: it has to come from the header and carry over to the output for the
  // bytes to match.
  EXPECT_EQ(Solve(csv, Format::kCsv, Format::kCsv), csv);
  // Reading with two jobs against one also checks that the number of threads changes neither the
  // rows nor their order.
  EXPECT_EQ(Solve(csv, Format::kCsv, Format::kJsonLines, 2),
            Solve(equations, Format::kJsonLines, Format::kJsonLines));
}

// RoundTrip has no `name` for CaseName to use, so the lambda builds one: a tab with a comma
// separator becomes "TabAndComma".
INSTANTIATE_TEST_SUITE_P(DelimitersAndSeparators, CsvRoundTripTest,
                         ::testing::Values(RoundTrip{';', '.'}, RoundTrip{';', ','},
                                           RoundTrip{',', '.'}, RoundTrip{',', ','},
                                           RoundTrip{'\t', '.'}, RoundTrip{'\t', ','}),
                         [](const auto& info) {
                           const char d = info.param.delimiter;
                           // The std::string is needed because two character pointers cannot be
                           // added with +.
                           return std::string(d == ';'   ? "Semicolon"
                                              : d == ',' ? "Comma"
                                                         : "Tab") +
                                  (info.param.separator == '.' ? "AndPoint" : "AndComma");
                         });

TEST(CsvInput, TheHeaderSetsTheDelimiterOfTheOutput) {
  SetLocaleDecimalSeparator(",");
  // The row of x^3 - 1 = 0: p = 0, q = -1, and (q/2)^2 + (p/3)^3 = 0,25. The fraction needs no
  // quotes between semicolons, but does in a comma file, as the first case shows.
  const std::string row = "1;0;0;-1;0;-1;0,25;1;";
  struct Case {
    std::string input;
    Format input_format;
    std::optional<char> delimiter;
    // Only the beginning is compared, enough to show the delimiter and the column order.
    std::string output_start;
  };
  // Other columns are written before A, wherever the input had them. JSON Lines has no header to
  // take a delimiter from, so the last case gets ";" under a comma separator, which keeps
  // fractions unquoted.
  const Case cases[] = {
      {"A,B,C,D\r\n1,0,0,-1\r\n", Format::kCsv, std::nullopt,
       "A,B,C,D,p,q,discriminant,x1,x2,x3,approx_x1,approx_x2,approx_x3,error\r\n"
       "1,0,0,-1,0,-1,\"0,25\",1,"},
      {"x\tA\tB\tC\tD\n\t1\t0\t0\t-1\n", Format::kCsv, std::nullopt,
       "x\tA\tB\tC\tD\tp\tq\tdiscriminant\t"},
      {"A\tB\tC\tD\n1\t0\t0\t-1\n", Format::kCsv, std::nullopt, "A\tB\tC\tD\tp\tq\t"},
      // A quoted name that holds a line end: the header goes on, with any
      // delimiter.
      {"\"two\nlines\";A;B;C;D\nx;1;0;0;-1\n", Format::kCsv, std::nullopt,
       "\"two\nlines\";A;B;C;D;p;q;discriminant;x1;x2;x3;approx_x1;approx_x2;approx_x3;error\r\n"
       "x;" +
           row},
      {"\"two\nlines\",A,B,C,D\nx,1,0,0,-1\n", Format::kCsv, std::nullopt,
       "\"two\nlines\",A,B,C,D,p,"},
      {"A\t\"two\nlines\"\tB\tC\tD\n1\tx\t0\t0\t-1\n", Format::kCsv, std::nullopt,
       "\"two\nlines\"\tA\tB\tC\tD\tp\t"},
      // Excel's line that names the delimiter, and names in any case.
      {"sep=,\na,b,c,d\n1,0,0,-1\n", Format::kCsv, std::nullopt, "A,B,C,D,p,q,"},
      {"A,B,C,D\n1,0,0,-1\n", Format::kCsv, ',', "A,B,C,D,p,"},
      {R"({"A": "1", "B": "0", "C": "0", "D": "-1"})", Format::kJsonLines, '\t', "A\tB\tC\tD\tp\t"},
      {R"({"A": "1", "B": "0", "C": "0", "D": "-1"})", Format::kJsonLines, std::nullopt,
       "A;B;C;D;p;q;discriminant;x1;x2;x3;approx_x1;approx_x2;approx_x3;error\r\n" + row},
  };
  for (const Case& c : cases) {
    const std::string out = Solve(c.input, c.input_format, Format::kCsv, 1, nullptr, c.delimiter);
    EXPECT_TRUE(out.starts_with(c.output_start)) << c.input << "\n---\n" << out;
  }
}

TEST(CsvInput, MalformedRecordsAreInputErrorsOfTheirLine) {
  SetLocaleDecimalSeparator(".");
  const std::string input =
      "\xEF\xBB\xBF\r\nnote;A;B;C;D\r\n"
      "x;1;0;0;-1\r\n"
      "\r\n"
      "x;1\"; 0;0;-1\r\n"
      "x;1;0;0\r\n"
      "\"two\r\nlines\";1;0;0;-1\r\n"
      "x;1;\xFF;0;0\r\n" +
      std::string("x;1;0;\0;0\r\n", 11) +
      "x;1;0;0;\"-1\r\n"
      "x;1;0;0;0\r\n";
  std::size_t rejected = 0;
  const std::string rows = Solve(input, Format::kCsv, Format::kJsonLines, 1, &rejected);
  EXPECT_EQ(rejected, 5u);
  const std::vector<std::string> expected_starts = {
      R"({"note":"x","A":"1","B":"0","C":"0","D":"-1","p":"0","q":"-1",)",
      R"({"error":{"class":"InputError","message":"line 5: quote inside an unquoted field at column 4"}})",
      R"({"error":{"class":"InputError","message":"line 6: 4 fields where the header has 5"}})",
      R"({"note":"two\r\nlines","A":"1","B":"0","C":"0","D":"-1","p":"0",)",
      R"({"error":{"class":"InputError","message":"line 9: invalid UTF-8 at column 5"}})",
      R"({"error":{"class":"InputError","message":"line 10: NUL byte at column 7"}})",
      R"({"error":{"class":"InputError","message":"line 11: quoted field from column 9 not closed"}})",
  };
  std::size_t start = 0;
  for (const std::string& expected : expected_starts) {
    const std::size_t end = rows.find('\n', start);
    ASSERT_NE(end, std::string::npos) << rows;
    // Error rows are given in full, solved rows only up to the first results.
    EXPECT_EQ(rows.substr(start, expected.size()), expected);
    start = end + 1;
  }
  // Nothing may follow the seventh row.
  EXPECT_EQ(start, rows.size());
  EXPECT_EQ(Solve(input, Format::kCsv, Format::kJsonLines, 3), rows);
}

TEST(CsvInput, AHeaderWithoutTheCoefficientsStopsTheRun) {
  SetLocaleDecimalSeparator(".");
  // One job and several must both pass the error on to the caller.
  for (const std::size_t jobs : {1, 2}) {
    try {
      Solve("\n  \nA;B;C\n1;2;3\n", Format::kCsv, Format::kCsv, jobs);
      // Reached only if Solve returns, which would mean the bad header went unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const IoError& error) {
      EXPECT_STREQ(error.what(), "line 3: the CSV header has no column \"D\"");
    }
  }
  // Empty input is not a missing header: it gives no rows and no error, just like a header with no
  // records.
  EXPECT_EQ(Solve("", Format::kCsv, Format::kJsonLines), "");
  EXPECT_EQ(Solve("A;B;C;D\r\n", Format::kCsv, Format::kJsonLines), "");
}

// The row of a finished record goes out before the tool waits for the rest
// of a record whose quoted field goes on past what a pipe has handed over.
TEST(CsvInput, AnswersEachRecordBeforeReadingOn) {
  SetLocaleDecimalSeparator(".");
  // As long with any delimiter.
  const std::string header =
      "A;B;C;D;p;q;discriminant;x1;x2;x3;approx_x1;approx_x2;approx_x3;error\r\n";
  // Each first piece ends inside a quoted field, after one finished record. The line ends, the
  // empty line, the doubled quote and the other delimiter within the quotes must not pass for the
  // end of the record.
  const std::vector<std::vector<std::string>> inputs = {
      {"A;B;C;D\n1;0;0;-1\n\"x\n", "y\";1;1;1\n"},
      {"A;B;C;D\n1;0;0;-1\n1;\"x\n\n\"\"y\n", "\";1;1\n"},
      {"A,B,C,D\n1,0,0,-1\n\"x;\n", "\",1,1,1\n"},
  };
  for (const std::size_t jobs : {1, 2}) {
    for (const auto& pieces : inputs) {
      StringSink output;
      // The source also gets the sink, so that it can note how much had been written at each read.
      PieceByPieceSource input(pieces, output);
      CsvWriter writer;
      RunSettings settings;
      settings.input_format = Format::kCsv;
      settings.jobs = jobs;
      RunBatch(input, output, writer, settings);
      const std::vector<std::size_t>& written = input.WrittenAtReads();
      // One read for each of the two pieces and one that finds the end of the input.
      ASSERT_EQ(written.size(), 3u);
      // More than the header was out before the second piece was asked for, so the first record's
      // row was not held back.
      EXPECT_GT(written[1], header.size()) << pieces[0] << ", jobs " << jobs;
      // The second record's row was out before the read that finds the end.
      EXPECT_GT(written[2], written[1]) << pieces[0] << ", jobs " << jobs;
    }
  }
}

}  // namespace
}  // namespace cubic::batch
