#include "batch/record_reader.h"

#include <tuple>

#include <gtest/gtest.h>

#include "tests/batch/string_streams.h"

namespace cubic::batch {
namespace {

struct ExpectedLine {
  std::size_t number;
  std::string text;
  bool too_long = false;
};

struct SplitCase {
  const char* name;
  std::string input;
  std::vector<ExpectedLine> lines;
  std::size_t max_line_bytes = kMaxRecordBytes;
  Format format = Format::kJsonLines;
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
    {"ByteOrderMarksAtRecordStartsGo", kBom + "a\n" + kBom + "b\n", {{1, "a"}, {2, "b"}}},
    {"ByteOrderMarkAloneIsABlankLine", kBom, {{1, ""}}},
    {"ByteOrderMarkBeforeCrlf", kBom + "\r\n", {{1, ""}}},
    {"NulBytesStay",
     std::string("a\0b\n\0", 5),
     {{1, std::string("a\0b", 3)}, {2, std::string(1, '\0')}}},
    {"LineAtTheLimit", "abcd\nxy\n", {{1, "abcd"}, {2, "xy"}}, 4},
    {"LineOverTheLimitIsSkipped", "abcd\nabcde\nxy", {{1, "abcd"}, {2, "", true}, {3, "xy"}}, 4},
    {"LastLineOverTheLimit", "ab\nabcdefghij", {{1, "ab"}, {2, "", true}}, 4},
    // CSV: a record ends at a line end outside quotes, and only a quote at
    // a field's start opens a quoted field.
    {"CsvQuotedLineEnds",
     "1;\"a\nb\";2\r\n\"x\"\"\n\"\"y\"\n3\n",
     {{1, "1;\"a\nb\";2"}, {3, "\"x\"\"\n\"\"y\""}, {5, "3"}},
     kMaxRecordBytes,
     Format::kCsv},
    {"CsvStrayQuotesOpenNothing",
     "a\"b\nc\n\"a\"x\"\nd\n",
     {{1, "a\"b"}, {2, "c"}, {3, "\"a\"x\""}, {4, "d"}},
     kMaxRecordBytes,
     Format::kCsv},
    {"CsvEveryDelimiterStartsAField",
     "1,\"a\n\"\n1\t\"b\n\"\n",
     {{1, "1,\"a\n\""}, {3, "1\t\"b\n\""}},
     kMaxRecordBytes,
     Format::kCsv},
    {"CsvOpenAtTheEnd", "1;\"a\nb", {{1, "1;\"a\nb"}}, kMaxRecordBytes, Format::kCsv},
    // A record over the limit is skipped with its quotes followed: the
    // records after it are read as they would have been.
    {"CsvRecordOverTheLimitKeepsItsQuotes",
     "1\n\"abcdef\nx\ny\";\"\n\"\n2\n",
     {{1, "1"}, {2, "", true}, {6, "2"}},
     6,
     Format::kCsv},
    {"CsvLineAtTheLimitInsideQuotes",
     "\"abc\nd\"\n2\n",
     {{1, "", true}, {3, "2"}},
     6,
     Format::kCsv},
};

// Every record of `source`, reading whenever the reader asks for bytes.
std::vector<ExpectedLine> ReadAll(RecordReader& reader, ByteSource& source) {
  std::vector<ExpectedLine> lines;
  for (Record line;;) {
    const RecordReader::Status status = reader.Next(line);
    if (status == RecordReader::Status::kEnd) return lines;
    if (status == RecordReader::Status::kNeedsBytes) {
      reader.Fill(source);
      continue;
    }
    lines.push_back({line.number, std::string(line.text), line.skipped == Skip::kTooLong});
  }
}

class RecordReaderTest : public ::testing::TestWithParam<std::tuple<SplitCase, std::size_t>> {};

// Every case is read in blocks of several sizes, so that lines, CRLF pairs
// and the byte-order mark are also split between reads.
TEST_P(RecordReaderTest, SplitsIntoLines) {
  const auto& [c, block] = GetParam();
  StringSource source(c.input, block);
  RecordReader reader(c.format, ";,\t", c.max_line_bytes);
  const std::vector<ExpectedLine> lines = ReadAll(reader, source);
  ASSERT_EQ(lines.size(), c.lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].number, c.lines[i].number) << "line index " << i;
    EXPECT_EQ(lines[i].text, c.lines[i].text) << "line index " << i;
    EXPECT_EQ(lines[i].too_long, c.lines[i].too_long) << "line index " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, RecordReaderTest,
                         ::testing::Combine(::testing::ValuesIn(kSplitCases),
                                            ::testing::Values(1, 2, 3, 65536)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_InBlocksOf" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(RecordReader, KeepsALineMuchLongerThanOneRead) {
  const std::string long_text(5'000'000, 'x');
  StringSource source("1\n" + long_text + "\r\n2\n");
  RecordReader reader(Format::kJsonLines, ";");
  const std::vector<ExpectedLine> lines = ReadAll(reader, source);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].number, 2u);
  EXPECT_FALSE(lines[1].too_long);
  EXPECT_TRUE(lines[1].text == long_text);
  EXPECT_EQ(lines[2].text, "2");
}

// Memory that does not suffice for a record: told so, the reader lets the
// record go and reads on past its end with its quotes followed.
TEST(RecordReader, DropsARecordThatMemoryDoesNotHold) {
  StringSource source("1\n\"" + std::string(100'000, 'a') + "\nx\n\"\n2;3\n", 1000);
  RecordReader reader(Format::kCsv, ";");
  std::size_t reads = 0;
  const auto next = [&] {
    Record record;
    while (reader.Next(record) == RecordReader::Status::kNeedsBytes) {
      // Memory runs short at the 50th read, within the second record.
      if (++reads == 50) {
        reader.DropRecord();
      } else {
        reader.Fill(source);
      }
    }
    return ExpectedLine{record.number, std::string(record.text), record.skipped == Skip::kUnheld};
  };
  EXPECT_EQ(next().text, "1");
  const ExpectedLine dropped = next();
  EXPECT_TRUE(dropped.too_long);  // here: unheld
  EXPECT_EQ(dropped.number, 2u);
  const ExpectedLine after = next();
  EXPECT_EQ(after.text, "2;3");
  EXPECT_EQ(after.number, 5u);
}

}  // namespace
}  // namespace cubic::batch
