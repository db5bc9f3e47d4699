#include "batch/pipeline.h"

#include <cstdint>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

#include "solver/decimal_separator.h"
#include "tests/batch/string_streams.h"

namespace cubic::batch {
namespace {

struct RunCase {
  const char* name;
  char separator;
  Format format;
  std::string input;
  std::string output;
  std::size_t rejected;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

// Texts worked out by hand: x^3 - 1 has the root 1 and the pair
// -1/2 ± i*sqrt(3)/2; x^2 - 3x + 2 the roots 2 and 1.
const std::string kCubeRootsOfOne = R"({"A": "1", "B": "0", "C": "0", "D": "-1"})";
const std::string kQuadratic = R"({"A": "0", "B": "1", "C": "-3", "D": "2"})";
const std::string kEmptyB = R"({"A": "1", "C": "0", "D": "0"})";
const std::string kThreeEquations = kCubeRootsOfOne + "\n" + kQuadratic + "\n" + kEmptyB + "\n";

const RunCase kRunCases[] = {
    {"JsonLinesWithComma", ',', Format::kJsonLines, kThreeEquations,
     R"({"A":"1","B":"0","C":"0","D":"-1","p":"0","q":"-1","discriminant":"0,25","x1":"1",)"
     R"("x2":"-0,5 + i * 0,866025403784439","x3":"-0,5 - i * 0,866025403784439","approx_x1":"1",)"
     R"("approx_x2":"-0,5 + i * 0,866025403784439","approx_x3":"-0,5 - i * 0,866025403784439",)"
     R"("error":null})"
     "\n"
     R"({"A":"0","B":"1","C":"-3","D":"2","p":"","q":"","discriminant":"","x1":"2","x2":"1",)"
     R"("x3":"","approx_x1":"","approx_x2":"","approx_x3":"","error":null})"
     "\n"
     R"({"A":"1","B":"","C":"0","D":"0","p":"","q":"","discriminant":"","x1":"","x2":"","x3":"",)"
     R"("approx_x1":"","approx_x2":"","approx_x3":"","error":{"class":"EConvertError",)"
     R"("message":"'' is not a valid floating point value"}})"
     "\n",
     0},
    {"JsonLinesWithPoint", '.', Format::kJsonLines, kCubeRootsOfOne + "\n",
     R"({"A":"1","B":"0","C":"0","D":"-1","p":"0","q":"-1","discriminant":"0.25","x1":"1",)"
     R"("x2":"-0.5 + i * 0.866025403784439","x3":"-0.5 - i * 0.866025403784439","approx_x1":"1",)"
     R"("approx_x2":"-0.5 + i * 0.866025403784439","approx_x3":"-0.5 - i * 0.866025403784439",)"
     R"("error":null})"
     "\n",
     0},
    {"CsvWithComma", ',', Format::kCsv, kThreeEquations,
     "A;B;C;D;p;q;discriminant;x1;x2;x3;approx_x1;approx_x2;approx_x3;error\r\n"
     "1;0;0;-1;0;-1;0,25;1;-0,5 + i * 0,866025403784439;-0,5 - i * 0,866025403784439;1;"
     "-0,5 + i * 0,866025403784439;-0,5 - i * 0,866025403784439;\r\n"
     "0;1;-3;2;;;;2;1;;;;;\r\n"
     "1;;0;0;;;;;;;;;;EConvertError: '' is not a valid floating point value\r\n",
     0},
    {"CsvOfNothingIsTheHeader", '.', Format::kCsv, "",
     "A;B;C;D;p;q;discriminant;x1;x2;x3;approx_x1;approx_x2;approx_x3;error\r\n", 0},
    {"TextOfTheOtherSeparatorFails", ',', Format::kJsonLines,
     R"({"A": "1.5"})"
     "\n",
     R"({"A":"1.5","B":"","C":"","D":"","p":"","q":"","discriminant":"","x1":"","x2":"","x3":"",)"
     R"("approx_x1":"","approx_x2":"","approx_x3":"","error":{"class":"EConvertError",)"
     R"("message":"'1.5' is not a valid floating point value"}})"
     "\n",
     0},
    {"OverflowAtTheStoreOfA", '.', Format::kJsonLines,
     R"({"A": "1E309", "B": "1"})"
     "\n",
     R"({"A":"1E309","B":"1","C":"","D":"","p":"","q":"","discriminant":"","x1":"","x2":"",)"
     R"("x3":"","approx_x1":"","approx_x2":"","approx_x3":"","error":{"class":"EOverflow",)"
     R"("message":"Floating point overflow"}})"
     "\n",
     0},
    {"InputErrorsCarryTheirLineNumbers", '.', Format::kJsonLines,
     "\n" + kQuadratic + "\n  \n[1]\n\t\r\n{\"A\": 1}\n{\"A\": \"1\"",
     R"({"A":"0","B":"1","C":"-3","D":"2","p":"","q":"","discriminant":"","x1":"2","x2":"1",)"
     R"("x3":"","approx_x1":"","approx_x2":"","approx_x3":"","error":null})"
     "\n"
     R"({"error":{"class":"InputError","message":"line 4: expected a JSON object, found an array"}})"
     "\n"
     R"({"error":{"class":"InputError","message":"line 6: member \"A\" is a number, not a string"}})"
     "\n"
     R"({"error":{"class":"InputError","message":"line 7: invalid JSON at column 10: unexpected end of input; expected '}'"}})"
     "\n",
     3},
    {"InputErrorsInCsv", '.', Format::kCsv, "{\"A\": 1}\n",
     "A;B;C;D;p;q;discriminant;x1;x2;x3;approx_x1;approx_x2;approx_x3;error\r\n"
     ";;;;;;;;;;;;;\"InputError: line 1: member \"\"A\"\" is a number, not a string\"\r\n",
     1},
};

class RunBatchTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunBatchTest, WritesTheRows) {
  const RunCase& c = GetParam();
  SetLocaleDecimalSeparator(std::string(1, c.separator));
  StringSource input(c.input);
  StringSink output;
  const auto writer = MakeRowWriter(c.format);
  EXPECT_EQ(RunBatch(input, output, *writer), c.rejected);
  EXPECT_EQ(output.Text(), c.output);
}

INSTANTIATE_TEST_SUITE_P(Inputs, RunBatchTest, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunBatch, SameEquationTwiceGivesTheSameRow) {
  // Nothing of one equation may leak into the next: the quadratic after the
  // cubic must show empty p, q, discriminant, x3 and approximate roots.
  SetLocaleDecimalSeparator(".");
  StringSource input(kCubeRootsOfOne + "\n" +
                     R"({"A": "1", "B": "0", "C": "0", "D": "x"})"
                     "\n" +
                     kQuadratic + "\n" + kCubeRootsOfOne + "\n");
  StringSink output;
  const auto writer = MakeRowWriter(Format::kJsonLines);
  RunBatch(input, output, *writer);
  const std::string& text = output.Text();
  const std::size_t first_end = text.find('\n');
  const std::size_t last_start = text.rfind('\n', text.size() - 2) + 1;
  EXPECT_EQ(text.substr(0, first_end + 1), text.substr(last_start));
  EXPECT_NE(text.find(R"("D":"2","p":"","q":"","discriminant":"","x1":"2","x2":"1","x3":"",)"),
            std::string::npos);
}

// Hands out one line per read and notes how much output had arrived before
// each read: a pipe fed line by line must get each answer before the next
// line is asked for.
class LineByLineSource final : public ByteSource {
 public:
  LineByLineSource(std::vector<std::string> lines, const StringSink& output)
      : lines_(std::move(lines)), output_(output) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    output_sizes_.push_back(output_.Text().size());
    if (next_ == lines_.size()) return 0;
    const std::string& line = lines_[next_++];
    EXPECT_LE(line.size(), size);
    line.copy(buffer, line.size());
    return line.size();
  }

  const std::vector<std::size_t>& OutputSizes() const { return output_sizes_; }

 private:
  std::vector<std::string> lines_;
  const StringSink& output_;
  std::size_t next_ = 0;
  std::vector<std::size_t> output_sizes_;
};

TEST(RunBatch, AnswersEachLineBeforeReadingTheNext) {
  SetLocaleDecimalSeparator(".");
  for (const std::size_t jobs : {1, 2}) {
    StringSink output;
    LineByLineSource input({kQuadratic + "\n", "[]\n", kCubeRootsOfOne + "\n"}, output);
    const auto writer = MakeRowWriter(Format::kJsonLines);
    RunSettings settings;
    settings.jobs = jobs;
    RunBatch(input, output, *writer, settings);
    const std::vector<std::size_t>& sizes = input.OutputSizes();
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[0], 0u);
    for (std::size_t i = 1; i < sizes.size(); ++i) {
      EXPECT_GT(sizes[i], sizes[i - 1]) << "nothing written for line " << i << ", jobs " << jobs;
    }
    EXPECT_EQ(sizes.back(), output.Text().size());
  }
}

// Lines of every kind, many blocks' worth: the rows, their order and the
// count of input errors are the same on any number of threads, however the
// input arrives.
TEST(RunBatch, SameRowsOnAnyNumberOfThreads) {
  const std::string kinds[] = {kCubeRootsOfOne,
                               kQuadratic,
                               kEmptyB,
                               "",
                               "  ",
                               "[1]",
                               "{\"A\": 1}",
                               R"({"A": "2", "B": "-3", "C": "0", "D": "0"})",
                               R"({"A": "1E309"})",
                               R"({"A": "1", "B": "=1+2", "C": "\"", "D": "-0.5"})",
                               "{\"A\": \"\xFF\"}"};
  std::string input;
  std::uint32_t state = 7;
  for (int i = 0; i < 30000; ++i) {
    state = state * 1664525 + 1013904223;
    input += kinds[(state >> 16) % std::size(kinds)];
    input += (state & 1) != 0 ? "\r\n" : "\n";
  }
  SetLocaleDecimalSeparator(".");
  for (const Format format : {Format::kJsonLines, Format::kCsv}) {
    const auto writer = MakeRowWriter(format);
    std::string expected;
    std::size_t expected_rejected = 0;
    for (const std::size_t jobs : {1, 2, 5}) {
      for (const std::size_t chunk : {65536, 1000}) {
        StringSource source(input, chunk);
        StringSink output;
        RunSettings settings;
        settings.jobs = jobs;
        const std::size_t rejected = RunBatch(source, output, *writer, settings);
        if (expected.empty()) {
          expected = output.Text();
          expected_rejected = rejected;
          continue;
        }
        EXPECT_EQ(rejected, expected_rejected) << jobs << " jobs, reads of " << chunk;
        EXPECT_TRUE(output.Text() == expected) << jobs << " jobs, reads of " << chunk;
      }
    }
    EXPECT_GT(expected_rejected, 1000u);
  }
}

// A fault deep in answering one record, as a failing writer gives it: on
// any number of threads the rows before that record go out in order, and
// the failure goes on to the caller.
class FailingWriter final : public RowWriter {
 public:
  void Begin(std::string& out) const override { writer_.Begin(out); }
  void Solved(std::string& out, const FieldTexts& fields, const Failure* failure) const override {
    if (fields.View(Field::kD) == "fail") throw std::runtime_error("the writer failed");
    writer_.Solved(out, fields, failure);
  }
  void Rejected(std::string& out, std::string_view message) const override {
    writer_.Rejected(out, message);
  }

 private:
  JsonLinesWriter writer_;
};

TEST(RunBatch, AFailureOnAnyThreadComesAfterTheRowsBeforeIt) {
  SetLocaleDecimalSeparator(".");
  std::string before;
  for (int i = 0; i < 12345; ++i) before += i % 7 == 0 ? "[]\n" : kQuadratic + "\n";
  const std::string input = before +
                            R"({"A": "1", "D": "fail"})"
                            "\n" +
                            kCubeRootsOfOne + "\n";
  StringSource alone(before);
  StringSink rows_before;
  RunBatch(alone, rows_before, JsonLinesWriter());
  for (const std::size_t jobs : {1, 2, 3}) {
    StringSource source(input);
    StringSink output;
    RunSettings settings;
    settings.jobs = jobs;
    EXPECT_THROW(RunBatch(source, output, FailingWriter(), settings), std::runtime_error) << jobs;
    EXPECT_TRUE(output.Text() == rows_before.Text()) << jobs << " jobs";
  }
}

}  // namespace
}  // namespace cubic::batch
