// CSV input: where records end, the header, the fields of a record, and the
// tool's own CSV output read back.
#include <gtest/gtest.h>

#include "batch/input.h"
#include "batch/pipeline.h"
#include "batch/writers.h"
#include "solver/decimal_separator.h"
#include "tests/batch/string_streams.h"

namespace cubic::batch {
namespace {

TEST(CsvRecordGoesOn, EndsOutsideQuotesOnly) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<bool> ends;
  };
  const Case cases[] = {
      {{"1;2;3;4"}, {true}},
      {{"\"1;2\";3"}, {true}},
      {{"\"a", "b\";1"}, {false, true}},
      {{"1;\"a\"\"", "\"\"b\"", "x"}, {false, true, true}},
      {{"\"\"\"\"", "\""}, {true, false}},
      {{"a\"b", "c"}, {true, true}},  // a stray quote opens nothing
      {{"\"a\"x\"", "c"}, {true, true}},
      {{";\"", "", ";"}, {false, false, false}},
  };
  for (const Case& c : cases) {
    bool inside_quotes = false;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      inside_quotes = CsvRecordGoesOn(c.lines[i], inside_quotes);
      EXPECT_EQ(!inside_quotes, c.ends[i]) << c.lines[0] << " line " << i;
    }
  }
}

TEST(CsvHeader, NamesTheCoefficientsOnceEach) {
  CsvLayout layout;
  std::string why;
  ASSERT_TRUE(ReadCsvHeader("x;D;\"C\";B;y;A", layout, why)) << why;
  EXPECT_EQ(layout.columns, (CsvColumns{5, 3, 2, 1}));
  EXPECT_EQ(layout.field_count, 6u);

  const std::pair<std::string, std::string> refused[] = {
      {"A;B;C", "the CSV header has no column \"D\""},
      {"a;b;c;d", "the CSV header has no column \"A\""},
      {"A;B;C;D;A", "the CSV header names \"A\" twice"},
      {"A;B;C;\"D", "malformed CSV header: quoted field from column 7 not closed"},
      {"{\"A\": \"1\"}", "malformed CSV header: quote inside an unquoted field at column 2"},
  };
  for (const auto& [header, reason] : refused) {
    EXPECT_FALSE(ReadCsvHeader(header, layout, why)) << header;
    EXPECT_EQ(why, reason);
  }
}

struct RecordCase {
  const char* name;
  std::string record;
  CoefficientTexts texts;  // A, B, C, D; or the reason in texts[0] when refused
  bool read;
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

// The header "B;A;x;D;C": five fields.
const CsvColumns kColumns = {1, 0, 4, 3};

const RecordCase kRecords[] = {
    {"Plain", "2;1;note;4;3", {"1", "2", "3", "4"}, true},
    {"Empty", ";;;;", {"", "", "", ""}, true},
    {"Quoted", "\"2\";\"1;5\";\"\";\"a\"\"b\";\"x\r\ny\"", {"1;5", "2", "x\r\ny", "a\"b"}, true},
    {"SpacesKept", " 2 ;1;;4 ;3", {"1", " 2 ", "3", "4 "}, true},
    {"GuardedTextsReadBack",
     "'+3+4;\"'=HYPERLINK(\"\"x\"\")\";;'-5;'@SUM(1,2)",
     {"=HYPERLINK(\"x\")", "+3+4", "@SUM(1,2)", "'-5"},
     true},
    {"TooFewFields", "2;1;3;4", {"4 fields where the header has 5"}, false},
    {"TooManyFields", "2;1;3;4;5;6", {"6 fields where the header has 5"}, false},
    {"OneField", "2", {"1 field where the header has 5"}, false},
    {"StrayQuote", "2;1\";3;4;5", {"quote inside an unquoted field at column 4"}, false},
    {"TextAfterQuotes", "2;\"1\"x;3;4;5", {"text after a closing quote at column 6"}, false},
    {"UnclosedQuotes", "2;1;3;4;\"5", {"quoted field from column 9 not closed"}, false},
};

class CsvRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(CsvRecordTest, ReadsTheCoefficientsOrSaysWhy) {
  SetLocaleDecimalSeparator(",");
  const RecordCase& c = GetParam();
  CoefficientTexts texts;
  std::string why;
  ASSERT_EQ(ReadCsvEquation(c.record, kColumns, 5, texts, why), c.read) << why;
  if (c.read) {
    EXPECT_EQ(texts, c.texts);
  } else {
    EXPECT_EQ(why, c.texts[0]);
  }
}

INSTANTIATE_TEST_SUITE_P(Records, CsvRecordTest, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return std::string(info.param.name); });

// A spreadsheet runs a formula also after blanks and line ends; what was
// guarded reads back as it was, and a guard is never taken off a text that
// did not get one.
TEST(FormulaGuard, GuardsWhatASpreadsheetRunsAndReadsBackWhatItGuarded) {
  SetLocaleDecimalSeparator(",");
  const char* const guarded[] = {"=1+2",      "+3+4",    "-",   "- 5",   "@SUM(1,2)", "-1.5",
                                 "+x",        "\t1",     "\r1", "\n1",   " =1",       "  +x",
                                 "\t =HYP()", " \r\n@x", "'=1", "'' -x", "'\tabc",    " - 5"};
  const char* const unguarded[] = {"",    "1", "-5", " -5 ", "+1,5E3", "-,5",  "x=1",
                                   "'-5", "'", "' ", "  ",   "a =1",   "'abc", "'' 5"};
  for (const char* text : guarded) {
    EXPECT_TRUE(NeedsFormulaGuard(text)) << text;
    EXPECT_EQ(WithoutFormulaGuard("'" + std::string(text)), text);
  }
  for (const char* text : unguarded) {
    EXPECT_FALSE(NeedsFormulaGuard(text)) << text;
    EXPECT_EQ(WithoutFormulaGuard(text), text);
  }
}

std::string Solve(const std::string& input, Format input_format, Format format,
                  std::size_t jobs = 1, std::size_t* rejected = nullptr) {
  StringSource source(input, 7);
  StringSink output;
  const auto writer = MakeRowWriter(format);
  RunSettings settings;
  settings.input_format = input_format;
  settings.jobs = jobs;
  const std::size_t count = RunBatch(source, output, *writer, settings);
  if (rejected != nullptr) *rejected = count;
  return output.Text();
}

const std::string kEquations =
    R"({"A": "1", "B": "0", "C": "0", "D": "-1"})"
    "\n"
    R"({"A": "0", "B": "1", "C": "-3", "D": "2"})"
    "\n"
    R"j({"A": "=HYPERLINK(\"http://x\")", "B": "+3+4", "C": "@SUM(1,2)", "D": "\t-1"})j"
    "\n"
    R"({"A": " =1", "B": "\r\n+1", "C": "'=1", "D": "''@x"})"
    "\n"
    R"({"A": "1", "B": "a;b", "C": "\"q\"", "D": "x\r\ny"})"
    "\n"
    R"({"A": "1", "B": "a\nb", "C": "\r", "D": "\n\r\n"})"
    "\n"
    R"({"A": "1", "B": "-6", "C": "11", "D": "-6"})"
    "\n"
    R"({"A": "-", "B": "'=1"})"
    "\n";

// The CSV the tool writes, or a spreadsheet saves from it, solves to the
// same rows again, guarded texts and quoted line ends included: read back,
// every text is what it was, and written again, the CSV is the same bytes.
TEST(CsvInput, TheToolsOwnCsvSolvesToTheSameRows) {
  SetLocaleDecimalSeparator(",");
  const std::string csv = Solve(kEquations, Format::kJsonLines, Format::kCsv);
  ASSERT_NE(csv.find("'=HYPERLINK"), std::string::npos) << csv;
  EXPECT_EQ(Solve(csv, Format::kCsv, Format::kCsv), csv);
  EXPECT_EQ(Solve(csv, Format::kCsv, Format::kJsonLines, 2),
            Solve(kEquations, Format::kJsonLines, Format::kJsonLines));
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
      "x;1;\xFF;0;0\r\n"
      "x;1;0;0;\"-1\r\n"
      "x;1;0;0;0\r\n";
  std::size_t rejected = 0;
  const std::string rows = Solve(input, Format::kCsv, Format::kJsonLines, 1, &rejected);
  EXPECT_EQ(rejected, 4u);
  const std::vector<std::string> expected_starts = {
      R"({"A":"1","B":"0","C":"0","D":"-1","p":"0","q":"-1",)",
      R"({"error":{"class":"InputError","message":"line 5: quote inside an unquoted field at column 4"}})",
      R"({"error":{"class":"InputError","message":"line 6: 4 fields where the header has 5"}})",
      R"({"A":"1","B":"0","C":"0","D":"-1","p":"0",)",
      R"({"error":{"class":"InputError","message":"line 9: invalid UTF-8 at column 5"}})",
      R"({"error":{"class":"InputError","message":"line 10: quoted field from column 9 not closed"}})",
  };
  std::size_t start = 0;
  for (const std::string& expected : expected_starts) {
    const std::size_t end = rows.find('\n', start);
    ASSERT_NE(end, std::string::npos) << rows;
    EXPECT_EQ(rows.substr(start, expected.size()), expected);
    start = end + 1;
  }
  EXPECT_EQ(start, rows.size());
  EXPECT_EQ(Solve(input, Format::kCsv, Format::kJsonLines, 3), rows);
}

TEST(CsvInput, AHeaderWithoutTheCoefficientsStopsTheRun) {
  SetLocaleDecimalSeparator(".");
  for (const std::size_t jobs : {1, 2}) {
    try {
      Solve("\n  \nA;B;C\n1;2;3\n", Format::kCsv, Format::kCsv, jobs);
      ADD_FAILURE() << "no error";
    } catch (const IoError& error) {
      EXPECT_STREQ(error.what(), "line 3: the CSV header has no column \"D\"");
    }
  }
  EXPECT_EQ(Solve("", Format::kCsv, Format::kJsonLines), "");
  EXPECT_EQ(Solve("A;B;C;D\r\n", Format::kCsv, Format::kJsonLines), "");
}

}  // namespace
}  // namespace cubic::batch
