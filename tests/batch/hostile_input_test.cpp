// Files no one should feed the tool, and a check that each bad line gives
// its own row (or, if blank, none) while every other line is still answered,
// in order.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "batch/pipeline.h"
#include "batch/record_reader.h"
#include "solver/decimal_separator.h"
#include "tests/batch/case_name.h"
#include "tests/batch/run_tool.h"
#include "tests/batch/string_streams.h"

namespace cubic::batch {
namespace {

// A good equation whose echoed D names the line it came from: 1·x - N = 0.
std::string Marked(std::size_t line) {
  return R"({"A": "0", "B": "0", "C": "1", "D": "-)" + std::to_string(line) + "\"}";
}

enum class Expect { kSolved, kRejected, kSkipped };

struct HostileLine {
  const char* name;
  std::string bytes;  // without the line end
  Expect expect;
  std::string detail;  // the start of the InputError reason, or the failure class
};

const std::string k10MB(10'000'000, '1');

const HostileLine kHostileLines[] = {
    {"InvalidUtf8InAText", "{\"A\": \"1\xE9\"}", Expect::kRejected, "invalid UTF-8 at column 9"},
    {"Utf16Text", std::string("{\0\"\0A\0\"\0:\0}\0", 12), Expect::kRejected,
     "NUL byte at column 2"},
    {"Utf16ByteOrderMark", "\xFF\xFE{}", Expect::kRejected, "invalid UTF-8 at column 1"},
    {"NulBytesOnly", std::string(64, '\0'), Expect::kRejected, "NUL byte at column 1"},
    {"NulAfterTheObject", std::string("{\"A\": \"1\"}\0", 11), Expect::kRejected,
     "NUL byte at column 11"},
    {"NumbersForTexts", R"({"A": 1, "B": 0, "C": 0, "D": -1})", Expect::kSolved, ""},
    {"BooleanForAText", R"({"A": true, "B": 0, "C": 0, "D": -1})", Expect::kRejected,
     "member \"A\" is a boolean, not a string or a number"},
    {"DeeplyNestedArray", std::string(10'000'000, '['), Expect::kRejected,
     "expected a JSON object, found an array"},
    {"DeeplyNestedInsideTheObject", "{\"x\": " + std::string(10'000'000, '['), Expect::kRejected,
     "nesting deeper than 100 levels"},
    {"TenMegabytesOfGarbage", std::string(10'000'000, 'x'), Expect::kRejected,
     "invalid JSON at column 1: expected a JSON object, found 'x'"},
    {"TenMegabyteText", "{\"A\": \"" + k10MB + "\"}", Expect::kSolved, "EConvertError"},
    {"TenMegabytesOfSpaces", std::string(10'000'000, ' '), Expect::kSkipped, ""},
    {"LongerThanTheLimit", std::string(kMaxRecordBytes + 1, ' '), Expect::kRejected,
     "longer than 16777216 bytes"},
    {"CarriageReturns", "\r\r", Expect::kRejected, "invalid JSON at column"},
    {"EndOfFileCharacter", "\x1A", Expect::kRejected, "invalid JSON at column 1"},
    {"FormFeed", "\f", Expect::kRejected, "invalid JSON at column 1"},
    // Other members are copied as written, also when their numbers exceed
    // the double range; a coefficient's number is read as its text is.
    {"HugeNumberInAnIgnoredMember", "{\"n\": 1" + std::string(100000, '0') + ", \"A\": \"1\"}",
     Expect::kSolved, "EConvertError"},
    {"HugeNumbersDeepInIgnoredMembers",
     R"({"n": [1e999, {"m": -2E+400}], "A": "1", "B": "0", "C": "0", "D": "0", "o": 1e999})",
     Expect::kSolved, ""},
    {"HugeNumberForA", R"({"n": 1e999, "A": -1e999})", Expect::kSolved, "EOverflow"},
    {"HugeNumberAsTheLine", "1e999", Expect::kRejected, "expected a JSON object, found a number"},
    {"HugeNumberWithAFractionInAnIgnoredMember", R"({"n": 1.5e999, "A": "1"})", Expect::kSolved,
     "EConvertError"},
    {"LongNumberInAnIgnoredMember", "{\"n\": 1" + std::string(300, '0') + ", \"A\": \"1\"}",
     Expect::kSolved, "EConvertError"},
    {"OnlyAClosingBrace", "}", Expect::kRejected, "invalid JSON at column 1"},
    {"ByteOrderMarkOfAnAppendedFile", "\xEF\xBB\xBF{\"A\": \"1\", \"B\": \"\"}", Expect::kSolved,
     "EConvertError"},
    {"NoBreakSpaceBeforeTheObject", "\xC2\xA0{\"A\": \"1\"}", Expect::kRejected,
     "invalid JSON at column 1"},
    {"TwoObjectsOnALine", R"({"A": "1"}{"B": "2"})", Expect::kRejected,
     "invalid JSON at column 11"},
    {"LoneSurrogateEscape", R"({"A": "\ud800"})", Expect::kRejected, "invalid JSON at column"},
    {"EscapedNulInAText", R"({"A": "1\u0000"})", Expect::kRejected,
     "member \"A\" holds U+0000 (\\u0000) at column 9"},
};

struct Row {
  bool rejected;
  std::string marker;  // the InputError's "line N" or the echoed D
  std::string detail;  // the reason after "line N: ", or the failure class
};

std::vector<Row> ReadRows(const std::string& output) {
  std::vector<Row> rows;
  for (const std::string& text : testing::SplitLines(output)) {
    // The members copied from the line come first, as written, and a
    // coefficient's number is echoed as written: numbers of a size that the
    // reference refuses, which only this test reads.
    const std::size_t coefficients = text.rfind("\"A\":");
    std::string readable =
        coefficients == std::string::npos ? text : "{" + text.substr(coefficients);
    for (std::size_t at; (at = readable.find("e999")) != std::string::npos;)
      readable.erase(at + 2, 2);
    const auto row = nlohmann::json::parse(readable);
    const auto& error = row["error"];
    if (!row.contains("A")) {
      const std::string message = error["message"];
      const std::size_t colon = message.find(": ");
      rows.push_back({true, message.substr(0, colon), message.substr(colon + 2)});
    } else {
      const auto& d = row["D"];
      rows.push_back({false, d.is_string() ? std::string(d) : d.dump(),
                      error.is_null() ? "" : std::string(error["class"])});
    }
  }
  return rows;
}

// Every hostile line between good ones, with `line_end` after each line and
// `start` before the first, on `jobs` threads.
struct Mixture {
  const char* name;
  std::string line_end;
  std::string start;
  std::size_t jobs;
};

void PrintTo(const Mixture& c, std::ostream* out) { *out << c.name; }

const Mixture kMixtures[] = {
    {"Newlines", "\n", "", 1},
    {"Crlf", "\r\n", "", 1},
    {"AfterAByteOrderMark", "\n", "\xEF\xBB\xBF", 1},
    {"CrlfOnThreeThreads", "\r\n", "", 3},
};

class MixtureTest : public ::testing::TestWithParam<Mixture> {};

// The rows come one per line that is not blank, in input order.
TEST_P(MixtureTest, EveryLineAnsweredInOrder) {
  const auto& [name, line_end, start, jobs] = GetParam();
  std::string input = start;
  std::vector<Row> expected;
  std::size_t number = 0;
  const auto add = [&](const std::string& bytes) {
    input += bytes;
    input += line_end;
    return ++number;
  };
  for (const HostileLine& hostile : kHostileLines) {
    expected.push_back({false, "-" + std::to_string(add(Marked(number + 1))), ""});
    const std::size_t line = add(hostile.bytes);
    if (hostile.expect == Expect::kRejected) {
      expected.push_back({true, "line " + std::to_string(line), hostile.detail});
    } else if (hostile.expect == Expect::kSolved) {
      expected.push_back({false, "", hostile.detail});
    }
  }
  expected.push_back({false, "-" + std::to_string(add(Marked(number + 1))), ""});

  SetLocaleDecimalSeparator(".");
  StringSource source(input);
  StringSink output;
  const auto writer = MakeRowWriter(Format::kJsonLines);
  RunSettings settings;
  settings.jobs = jobs;
  RunBatch(source, output, *writer, settings);
  const std::vector<Row> rows = ReadRows(output.Text());
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].rejected, expected[i].rejected) << "row " << i;
    if (!expected[i].marker.empty()) {
      EXPECT_EQ(rows[i].marker, expected[i].marker) << "row " << i;
    }
    EXPECT_TRUE(rows[i].detail.starts_with(expected[i].detail))
        << "row " << i << ": " << rows[i].detail.substr(0, 200);
  }
}

INSTANTIATE_TEST_SUITE_P(HostileInput, MixtureTest, ::testing::ValuesIn(kMixtures), CaseName());

// Lines that end in CR alone read as one line; its row says why it failed.
TEST(HostileInput, CarriageReturnsAloneGetAHint) {
  SetLocaleDecimalSeparator(".");
  StringSource source(Marked(1) + "\r" + Marked(2) + "\r" + Marked(3) + "\r");
  StringSink output;
  const auto writer = MakeRowWriter(Format::kJsonLines);
  EXPECT_EQ(RunBatch(source, output, *writer).rejected, 1u);
  const std::vector<Row> rows = ReadRows(output.Text());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].marker, "line 1");
  EXPECT_TRUE(rows[0].detail.ends_with(
      " (the line holds a carriage return: lines must end in LF or CRLF, not CR alone)"))
      << rows[0].detail;
}

// UTF-16 without its byte-order mark would give one baffling row per 0x0A
// byte; it is refused once, as a whole, before any row. With the mark it is
// read. A NUL later in a UTF-8 input is that line's fault.
TEST(HostileInput, Utf16InputIsRefusedAsAWholeWithoutItsMark) {
  // {"A": "1"} and a line end, two bytes a character.
  constexpr char kUtf16Le[] = "{\0\"\0A\0\"\0:\0 \0\"\0001\0\"\0}\0\n\0";
  const std::string utf16_le(kUtf16Le, sizeof kUtf16Le - 1);
  const std::pair<std::string, std::string> inputs[] = {{utf16_le, "LE"},
                                                        {std::string("\0{\0}", 4), "BE"}};
  for (const auto& [input, order] : inputs) {
    for (const Format format : {Format::kJsonLines, Format::kCsv}) {
      const testing::ToolRun run = testing::RunCubicBatch(
          {"--input-format", format == Format::kCsv ? "csv" : "jsonl", "--format", "csv"}, input);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err,
                "cubic-batch: the input is UTF-16 without a byte-order mark; convert it first, "
                "e.g. with iconv -f UTF-16" +
                    order + " -t UTF-8\n");
    }
  }
  for (const std::string mark : {"\xFF\xFE", "\xFE\xFF"}) {
    std::string marked = mark + utf16_le;
    if (mark == "\xFE\xFF") marked = mark + '\0' + utf16_le.substr(0, utf16_le.size() - 1);
    const testing::ToolRun run = testing::RunCubicBatch({}, marked);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadRows(run.out).size(), 1u);
  }
  const testing::ToolRun later = testing::RunCubicBatch({}, Marked(1) + "\n" + utf16_le);
  EXPECT_EQ(later.status, 1);
  EXPECT_EQ(ReadRows(later.out).size(), 3u);
}

TEST(HostileInput, TenMegabyteTextIsEchoedAndQuoted) {
  SetLocaleDecimalSeparator(".");
  StringSource source("{\"A\": \"1\", \"B\": \"" + k10MB + "\"}");
  StringSink output;
  const auto writer = MakeRowWriter(Format::kJsonLines);
  EXPECT_EQ(RunBatch(source, output, *writer).rejected, 0u);
  const auto row = nlohmann::json::parse(output.Text());
  EXPECT_EQ(row["B"], k10MB);
  EXPECT_EQ(row["error"]["message"], "'" + k10MB + "' is not a valid floating point value");
}

// A text with escaped control characters is quoted whole.
TEST(HostileInput, EscapedControlCharactersAreQuotedWhole) {
  SetLocaleDecimalSeparator(".");
  StringSource source(R"({"A": "1\u0001\u0007\t2"})");
  StringSink output;
  const auto writer = MakeRowWriter(Format::kJsonLines);
  RunBatch(source, output, *writer);
  const auto row = nlohmann::json::parse(output.Text());
  const std::string text = "1\x01\a\t2";
  EXPECT_EQ(row["A"], text);
  EXPECT_EQ(row["error"]["message"], "'" + text + "' is not a valid floating point value");
}

struct WholeInput {
  const char* name;
  std::string bytes;
};

const WholeInput kNothingToAnswer[] = {
    {"Empty", ""},
    {"OneNewline", "\n"},
    {"ByteOrderMarkOnly", "\xEF\xBB\xBF"},
    {"BlankLinesOnly", " \n\t\n\r\n \t \r\n\n"},
};

TEST(HostileInput, NothingToAnswerGivesNoRowsAndSuccess) {
  for (const WholeInput& input : kNothingToAnswer) {
    const testing::ToolRun run = testing::RunCubicBatch({}, input.bytes);
    EXPECT_EQ(run.status, 0) << input.name;
    EXPECT_EQ(run.out, "") << input.name;
    EXPECT_EQ(run.err, "") << input.name;
  }
}

TEST(HostileInput, TheProgramGoesOnAfterBadLinesAndFailsAtTheEnd) {
  const std::string input = "\xEF\xBB\xBF" + Marked(1) + "\r\n" + std::string("\0\0\0\r\n", 5) +
                            "\xC3\x28\r\n" + std::string(200'000, '[') + "\r\n" + Marked(5) +
                            "\r\n" +
                            R"({"A": true})"
                            "\r\n" +
                            Marked(7);
  const testing::ToolRun run = testing::RunCubicBatch({"--separator", "."}, input);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  const std::vector<Row> rows = ReadRows(run.out);
  std::vector<std::string> markers;
  for (const Row& row : rows) markers.push_back(row.marker);
  EXPECT_EQ(markers,
            (std::vector<std::string>{"-1", "line 2", "line 3", "line 4", "-5", "line 6", "-7"}));
}

}  // namespace
}  // namespace cubic::batch
