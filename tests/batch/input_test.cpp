/*
 * Feeds byte strings to LineReader and compares the records it hands out, by number, text and skip
 * state, with a written-out list. A table of inputs is crossed with four read sizes, so the same
 * expected lines must come out however the bytes are cut. A separate test puts one line of five
 * million characters between two short ones.
 */
#include "batch/input.h"

#include <tuple>

#include <gtest/gtest.h>

#include "tests/batch/string_streams.h"

namespace cubic::batch {
namespace {

struct ExpectedLine {
  std::size_t number;
  std::string text;
  // An over-long line still takes a number and comes out as a record, here with empty text.
  bool too_long = false;
};

struct SplitCase {
  const char* name;
  std::string input;
  std::vector<ExpectedLine> lines;
  std::size_t max_line_bytes = kMaxLineBytes;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

const std::string kBom = "\xEF\xBB\xBF";

const SplitCase kSplitCases[] = {
    {"EmptyInput", "", {}},
    {"OneNewline", "\n", {{1, ""}}},
    {"LastLineWithoutNewline", "a\nbc", {{1, "a"}, {2, "bc"}}},
    {"LastLineWithNewline", "a\nbc\n", {{1, "a"}, {2, "bc"}}},
    {"BlankLinesAreCounted", "\n\n x\n", {{1, ""}, {2, ""}, {3, " x"}}},
    {"CrlfLineEnds", "a\r\nb\r\n", {{1, "a"}, {2, "b"}}},
    {"CrlfWithoutFinalNewline", "a\r\nb\r", {{1, "a"}, {2, "b"}}},
    {"OnlyOneCarriageReturnGoes", "a\r\r\n", {{1, "a\r"}}},
    {"CarriageReturnInsideStays", "a\rb\n", {{1, "a\rb"}}},
    {"ByteOrderMarkAtTheStartGoes", kBom + "a\n" + kBom + "b\n", {{1, "a"}, {2, kBom + "b"}}},
    {"ByteOrderMarkAlone", kBom, {{1, ""}}},
    {"ByteOrderMarkBeforeCrlf", kBom + "\r\n", {{1, ""}}},
    {"NulBytesStay",
     std::string("a\0b\n\0", 5),
     {{1, std::string("a\0b", 3)}, {2, std::string(1, '\0')}}},
    {"LineAtTheLimit", "abcd\nxy\n", {{1, "abcd"}, {2, "xy"}}, 4},
    {"LineOverTheLimitIsSkipped", "abcd\nabcde\nxy", {{1, "abcd"}, {2, "", true}, {3, "xy"}}, 4},
    {"LastLineOverTheLimit", "ab\nabcdefghij", {{1, "ab"}, {2, "", true}}, 4},
};

class LineReaderTest : public ::testing::TestWithParam<std::tuple<SplitCase, std::size_t>> {};

// Every case is read in blocks of several sizes, so that lines, CRLF pairs
// and the byte-order mark are also split between reads.
TEST_P(LineReaderTest, SplitsIntoLines) {
  const auto& [c, block] = GetParam();
  StringSource source(c.input, block);
  LineReader reader(source, c.max_line_bytes);
  std::vector<ExpectedLine> lines;
  for (Record line; reader.Next(line);) {
    // The text is copied out, as the next call reuses the same record.
    lines.push_back({line.number, std::string(line.text), line.skipped == Skip::kTooLong});
  }
  // A fatal check, since the loop below indexes both lists by one count.
  ASSERT_EQ(lines.size(), c.lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].number, c.lines[i].number) << "line index " << i;
    EXPECT_EQ(lines[i].text, c.lines[i].text) << "line index " << i;
    EXPECT_EQ(lines[i].too_long, c.lines[i].too_long) << "line index " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, LineReaderTest,
                         ::testing::Combine(::testing::ValuesIn(kSplitCases),
                                            ::testing::Values(1, 2, 3, 65536)),
                         [](const auto& info) {
                           // Test names take letters, digits and underscores only, here for
                           // instance OneNewline_InBlocksOf2.
                           return std::string(std::get<0>(info.param).name) + "_InBlocksOf" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(LineReader, KeepsALineMuchLongerThanOneRead) {
  const std::string long_text(5'000'000, 'x');
  StringSource source("1\n" + long_text + "\r\n2\n");
  LineReader reader(source);
  Record line;
  ASSERT_TRUE(reader.Next(line));
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line.number, 2u);
  EXPECT_EQ(line.skipped, Skip::kNone);
  // The carriage return before the newline is dropped even this far into a line, so the text is
  // exactly the 5,000,000 x's.
  EXPECT_EQ(line.text, long_text);
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line.text, "2");
  EXPECT_FALSE(reader.Next(line));
}

}  // namespace
}  // namespace cubic::batch
