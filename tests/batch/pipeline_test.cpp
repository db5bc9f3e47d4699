#include "batch/pipeline.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "solver/decimal_separator.h"
#include "tests/batch/case_name.h"
#include "tests/batch/failing_allocations.h"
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
    // Without a CSV input, the delimiter that spreadsheets pair with ".".
    {"CsvOfNothingIsTheHeader", '.', Format::kCsv, "",
     "A,B,C,D,p,q,discriminant,x1,x2,x3,approx_x1,approx_x2,approx_x3,error\r\n", 0},
    {"TextOfTheOtherSeparatorFails", ',', Format::kJsonLines,
     R"({"A": "1.5"})"
     "\n",
     R"({"A":"1.5","B":"","C":"","D":"","p":"","q":"","discriminant":"","x1":"","x2":"","x3":"",)"
     R"("approx_x1":"","approx_x2":"","approx_x3":"","error":{"class":"EConvertError",)"
     R"("message":"'1.5' is not a valid floating point value"}})"
     "\n",
     0},
    // A coefficient's JSON number is read with the separator in force; a
    // string beside it is read as it is written.
    {"JsonNumbersWithComma", ',', Format::kJsonLines,
     R"({"A": 1.5, "B": "0.5", "C": 0, "D": -1})"
     "\n"
     R"({"A": 1, "B": 0, "C": 0, "D": -1.5})"
     "\n",
     R"({"A":1.5,"B":"0.5","C":0,"D":-1,"p":"","q":"","discriminant":"","x1":"","x2":"","x3":"",)"
     R"("approx_x1":"","approx_x2":"","approx_x3":"","error":{"class":"EConvertError",)"
     R"("message":"'0.5' is not a valid floating point value"}})"
     "\n"
     R"({"A":1,"B":0,"C":0,"D":-1.5,"p":"0","q":"-1,5","discriminant":"0,5625",)"
     R"("x1":"1,14471424255333","x2":"-0,572357121276666 + i * 0,991351614125047",)"
     R"("x3":"-0,572357121276666 - i * 0,991351614125047","approx_x1":"1,14471424255333",)"
     R"("approx_x2":"-0,572357121276665 + i * 0,991351614125046",)"
     R"("approx_x3":"-0,572357121276665 - i * 0,991351614125046","error":null})"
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
     "\n" + kQuadratic + "\n  \n[1]\n\t\r\n{\"A\": true}\n{\"A\": \"1\"",
     R"({"A":"0","B":"1","C":"-3","D":"2","p":"","q":"","discriminant":"","x1":"2","x2":"1",)"
     R"("x3":"","approx_x1":"","approx_x2":"","approx_x3":"","error":null})"
     "\n"
     R"({"error":{"class":"InputError","message":"line 4: expected a JSON object, found an array"}})"
     "\n"
     R"({"error":{"class":"InputError","message":"line 6: member \"A\" is a boolean, not a string or a number"}})"
     "\n"
     R"({"error":{"class":"InputError","message":"line 7: invalid JSON at column 10: expected ',' or '}', found the end of the line"}})"
     "\n",
     3},
    {"InputErrorsInCsv", ',', Format::kCsv, "{\"A\": [1]}\n",
     "A;B;C;D;p;q;discriminant;x1;x2;x3;approx_x1;approx_x2;approx_x3;error\r\n"
     ";;;;;;;;;;;;;\"InputError: line 1: member \"\"A\"\" is an array, not a string or a "
     "number\"\r\n",
     1},
};

class RunBatchTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunBatchTest, WritesTheRows) {
  const RunCase& c = GetParam();
  SetLocaleDecimalSeparator(std::string(1, c.separator));
  StringSource input(c.input);
  StringSink output;
  const auto writer = MakeRowWriter(c.format);
  EXPECT_EQ(RunBatch(input, output, *writer).rejected, c.rejected);
  EXPECT_EQ(output.Text(), c.output);
}

INSTANTIATE_TEST_SUITE_P(Inputs, RunBatchTest, ::testing::ValuesIn(kRunCases), CaseName());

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

struct PipeCase {
  const char* name;
  Format format;
  std::vector<std::string> pieces;
  std::vector<std::size_t> lines_before_reads;  // but the last, at the end
};

void PrintTo(const PipeCase& c, std::ostream* out) { *out << c.name; }

const PipeCase kPipeCases[] = {
    {"LineByLine",
     Format::kJsonLines,
     {kQuadratic + "\n", "[]\n", kCubeRootsOfOne + "\n"},
     {0, 1, 2}},
    // The next record's quoted field goes on in the next piece: the row of
    // the record before it does not wait for it.
    {"CsvFieldOverLines", Format::kCsv, {"A;B;C;D\n0;1;-3;2\n1;\"0\n", "\";0;-1\n"}, {0, 2}},
};

class PipeTest : public ::testing::TestWithParam<PipeCase> {};

TEST_P(PipeTest, WritesEveryFinishedRowBeforeReadingOn) {
  const PipeCase& c = GetParam();
  SetLocaleDecimalSeparator(".");
  for (const std::size_t jobs : {1, 2}) {
    StringSink output;
    PieceByPieceSource input(c.pieces, output);
    const auto writer = MakeRowWriter(c.format);
    RunSettings settings;
    settings.input_format = c.format;
    settings.jobs = jobs;
    RunBatch(input, output, *writer, settings);
    // The lines written before each read: output only grows, so they are
    // the lines within the size it had then.
    std::vector<std::size_t> lines;
    for (const std::size_t size : input.WrittenAtReads()) {
      const std::string_view before = std::string_view(output.Text()).substr(0, size);
      lines.push_back(std::count(before.begin(), before.end(), '\n'));
    }
    ASSERT_EQ(lines.size(), c.pieces.size() + 1);
    EXPECT_EQ(lines.back(), std::count(output.Text().begin(), output.Text().end(), '\n'));
    lines.pop_back();
    EXPECT_EQ(lines, c.lines_before_reads) << jobs << " jobs";
  }
}

INSTANTIATE_TEST_SUITE_P(Pipes, PipeTest, ::testing::ValuesIn(kPipeCases), CaseName());

// Hands out as many bytes as asked, on an input that would wait before
// every read, and notes at each read how many lines `output` holds and how
// many whole lines were handed out.
class FullReadSource final : public ByteSource {
 public:
  FullReadSource(std::string bytes, const StringSink& output)
      : bytes_(std::move(bytes)), output_(output) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    const std::string& out = output_.Text();
    const std::string_view given = std::string_view(bytes_).substr(0, offset_);
    written_.push_back(std::count(out.begin(), out.end(), '\n'));
    handed_.push_back(std::count(given.begin(), given.end(), '\n'));
    const std::size_t count = bytes_.copy(buffer, size, offset_);
    offset_ += count;
    return count;
  }
  bool WouldWait() const override { return true; }

  std::vector<std::size_t> written_;
  std::vector<std::size_t> handed_;

 private:
  std::string bytes_;
  const StringSink& output_;
  std::size_t offset_ = 0;
};

// A read that fills all the room asked is no sign that the next will not
// wait: before each, every row of the lines read so far is out.
TEST(RunBatch, WritesEveryFinishedRowBeforeAReadOfAnyLength) {
  SetLocaleDecimalSeparator(".");
  std::string input;
  for (int i = 0; i < 6000; ++i) input += kQuadratic + "\n";
  for (const std::size_t jobs : {1, 2, 3}) {
    StringSink output;
    FullReadSource source(input, output);
    JsonLinesWriter writer;
    RunSettings settings;
    settings.jobs = jobs;
    RunBatch(source, output, writer, settings);
    EXPECT_GT(source.written_.size(), 3u);
    EXPECT_EQ(source.written_, source.handed_) << jobs << " jobs";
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
        const std::size_t rejected = RunBatch(source, output, *writer, settings).rejected;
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

// A failure at each place it can come from, injected: a source that fails
// after some bytes, a sink that fails after some bytes, a record whose
// answering throws, and allocations that fail. On any number of threads
// the output is what one thread writes, byte for byte, and the failure
// comes after the rows before it.

// The bytes of `text` up to `size`, then an IoError.
class FailingSource final : public ByteSource {
 public:
  FailingSource(std::string text, std::size_t size) : source_(std::move(text)), left_(size) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    if (left_ == 0) throw IoError("cannot read standard input: Input/output error");
    const std::size_t got = source_.Read(buffer, std::min(size, left_));
    left_ -= got;
    return got;
  }

 private:
  StringSource source_;
  std::size_t left_;
};

// Takes `size` bytes, then fails as a full disk does, or runs out of
// memory; or, with `close_fails`, fails at the end as a network file system
// can. Its storage is taken beforehand, so that it allocates nothing while
// allocations fail.
class FailingSink final : public ByteSink {
 public:
  FailingSink(std::size_t size, bool close_fails, bool out_of_memory)
      : size_(size), close_fails_(close_fails), out_of_memory_(out_of_memory) {
    text_.reserve(64 * 1024 * 1024);
  }

  void Write(std::string_view bytes) override {
    const std::size_t room = size_ - std::min(size_, text_.size());
    text_ += bytes.substr(0, room);
    if (bytes.size() <= room) return;
    if (out_of_memory_) throw std::bad_alloc();
    throw IoError("cannot write the output: No space left on device");
  }
  void Close() override {
    if (close_fails_) throw IoError("cannot write the output: Input/output error");
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::size_t size_;
  bool close_fails_;
  bool out_of_memory_;
};

// Answers as the JSON Lines writer does, but throws at a D of "fail" (a
// fault in answering) and runs out of memory at a D of "no memory".
class FailingWriter final : public RowWriter {
 public:
  void Begin(std::string& out, char delimiter, const std::vector<std::string>& others) override {
    writer_.Begin(out, delimiter, others);
  }
  void Solved(std::string& out, const Echo& echo, const FieldTexts& fields,
              const Failure* failure) const override {
    if (fields.View(Field::kD) == "fail") throw std::runtime_error("the writer failed");
    if (fields.View(Field::kD) == "no memory") throw std::bad_alloc();
    writer_.Solved(out, echo, fields, failure);
  }
  void Rejected(std::string& out, std::string_view message) const override {
    writer_.Rejected(out, message);
  }
  std::size_t MostBytesPerTextByte() const override { return writer_.MostBytesPerTextByte(); }

 private:
  JsonLinesWriter writer_;
};

constexpr std::size_t kNoLimit = SIZE_MAX;

// A D as long as a line that one thread answers within kBudgetForLongD and
// that is read past the blocks' size, so that it is answered alone.
const std::string kLongD(1000 * 1000, '7');
constexpr std::size_t kBudgetForLongD = 6000 * 1000;

struct FailureCase {
  const char* name;
  std::size_t read_bytes;            // the source fails after so many bytes
  std::size_t written_bytes;         // the sink fails after so many bytes
  std::size_t allocation_size;       // allocations of this size or more fail
  std::size_t memory_budget;         // allocations fail beyond so many bytes held
  const char* marked_d;              // the D of one equation near the middle
  const char* message;               // what the run throws; empty: it ends
  const char* row;                   // a row the output must hold
  bool close_fails = false;          // the sink fails when it is closed
  bool write_out_of_memory = false;  // the sink's failure is memory running short
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

const FailureCase kFailureCases[] = {
    {"ReadFailsAtOnce", 0, kNoLimit, kNoLimit, kNoLimit, "2", "cannot read standard input", ""},
    {"ReadFailsAfter64KiB", 64 * 1024, kNoLimit, kNoLimit, kNoLimit, "2",
     "cannot read standard input", ""},
    {"ReadFailsAfter1MB", 1000 * 1000, kNoLimit, kNoLimit, kNoLimit, "2",
     "cannot read standard input", ""},
    {"ReadFailsMidLine", 500'017, kNoLimit, kNoLimit, kNoLimit, "2", "cannot read standard input",
     ""},
    {"WriteFailsAtOnce", kNoLimit, 0, kNoLimit, kNoLimit, "2", "cannot write the output", ""},
    {"WriteFailsAfter3MB", kNoLimit, 3'000'001, kNoLimit, kNoLimit, "2", "cannot write the output",
     ""},
    {"CloseFails", kNoLimit, kNoLimit, kNoLimit, kNoLimit, "2", "cannot write the output", "",
     true},
    // Memory that runs short while rows are written ends the run: it is no
    // record's, and no row after it may go out.
    {"WriteRunsOutOfMemory", kNoLimit, 1'000'001, kNoLimit, kNoLimit, "2", "std::bad_alloc", "",
     false, true},
    {"AnsweringFails", kNoLimit, kNoLimit, kNoLimit, kNoLimit, "fail", "the writer failed", ""},
    {"AnsweringRunsOutOfMemory", kNoLimit, kNoLimit, kNoLimit, kNoLimit, "no memory", "",
     "too long to hold in memory"},
    {"BlocksFindNoMemory", kNoLimit, kNoLimit, 100 * 1000, kNoLimit, "2", "", ""},
    {"ReadFailsWhileBlocksFindNoMemory", 1000 * 1000, kNoLimit, 100 * 1000, kNoLimit, "2",
     "cannot read standard input", ""},
    // Storage that the blocks or the workers keep once memory ran short
    // is missing for the long line, which one thread answers.
    {"LongLineWithinWhatOneThreadNeeds", kNoLimit, kNoLimit, kNoLimit, kBudgetForLongD,
     kLongD.c_str(), "", "\"D\":\"7777777"},
};

// Many blocks of equations, with the marked one in the middle.
std::string FailureInput(const char* marked_d) {
  std::string input;
  for (int i = 0; i < 40000; ++i) {
    input += i == 20000   ? std::string(R"({"A": "1", "D": ")") + marked_d + "\"}\n"
             : i % 7 == 0 ? "[]\n"
                          : kCubeRootsOfOne + "\n";
  }
  return input;
}

struct FailureRun {
  std::string output;
  std::string message;  // empty: the run ended
};

FailureRun RunFailing(const FailureCase& c, std::size_t jobs) {
  FailingSource source(FailureInput(c.marked_d), c.read_bytes);
  FailingSink sink(c.written_bytes, c.close_fails, c.write_out_of_memory);
  RunSettings settings;
  settings.jobs = jobs;
  FailureRun run;
  try {
    const testing::AllocationsFail failing(c.allocation_size);
    const testing::MemoryBudget budget(c.memory_budget);
    FailingWriter writer;
    RunBatch(source, sink, writer, settings);
  } catch (const std::exception& failure) {
    run.message = failure.what();
  }
  run.output = sink.Text();
  return run;
}

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, EveryThreadCountWritesWhatOneThreadWrites) {
  const FailureCase& c = GetParam();
  SetLocaleDecimalSeparator(".");
  const FailureRun alone = RunFailing(c, 1);
  EXPECT_EQ(alone.message.substr(0, std::strlen(c.message)), c.message);
  EXPECT_NE(alone.output.find(c.row), std::string::npos);
  // The rows before the failure are those of a run without it.
  StringSource whole(FailureInput(c.marked_d));
  StringSink unfailing;
  JsonLinesWriter writer;
  RunBatch(whole, unfailing, writer);
  if (c.close_fails) {
    // A failure at the end comes after every row.
    EXPECT_TRUE(alone.output == unfailing.Text());
  } else if (*c.message != '\0') {
    EXPECT_TRUE(unfailing.Text().starts_with(alone.output));
  } else if (*c.row == '\0') {
    // Memory that blocks miss is found by writing their rows first.
    EXPECT_TRUE(alone.output == unfailing.Text());
  }
  if (c.read_bytes != kNoLimit) {
    // Every whole line read gets its row.
    const std::string read = FailureInput(c.marked_d).substr(0, c.read_bytes);
    const auto lines = std::count(read.begin(), read.end(), '\n');
    EXPECT_EQ(std::count(alone.output.begin(), alone.output.end(), '\n'), lines);
  }
  for (const std::size_t jobs : {2, 4}) {
    const FailureRun run = RunFailing(c, jobs);
    EXPECT_EQ(run.message, alone.message) << jobs << " jobs";
    EXPECT_TRUE(run.output == alone.output)
        << jobs << " jobs: " << run.output.size() << " bytes, not " << alone.output.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureTest, ::testing::ValuesIn(kFailureCases), CaseName());

// A record over the limit costs itself alone: its bytes are skipped with
// its quotes followed, and the records after it are read as before.
TEST(RunBatch, ARecordTooLongCostsOnlyItself) {
  SetLocaleDecimalSeparator(".");
  const std::string after = "1;0;0;-1\n\"1\";0;0;-1\n2;0;0;-2\n";
  const std::string input =
      "A;B;C;D\n0;1;-3;2\n\"" + std::string(kMaxRecordBytes, 'x') + "\n\";\"\n;\n\";1;1\n" + after;
  StringSource expected_input("A;B;C;D\n0;1;-3;2\n" + after);
  StringSink expected;
  CsvWriter expected_writer;
  RunSettings csv;
  csv.input_format = Format::kCsv;
  RunBatch(expected_input, expected, expected_writer, csv);
  const std::string header_and_first = expected.Text().substr(0, expected.Text().find("\r\n1;"));
  const std::string rest = expected.Text().substr(header_and_first.size());
  struct Case {
    std::size_t jobs;
    std::size_t failing_allocations;  // memory runs short for the long record
    const char* why;
  };
  for (const Case c : {Case{1, kNoLimit, "longer than 16777216 bytes"},
                       Case{2, kNoLimit, "longer than 16777216 bytes"},
                       Case{1, 4 << 20, "too long to hold in memory"},
                       Case{2, 4 << 20, "too long to hold in memory"}}) {
    StringSource source(input);
    FailingSink output(kNoLimit, false, false);
    CsvWriter writer;
    RunSettings settings = csv;
    settings.jobs = c.jobs;
    {
      const testing::AllocationsFail failing(c.failing_allocations);
      EXPECT_EQ(RunBatch(source, output, writer, settings).rejected, 1u);
    }
    EXPECT_EQ(output.Text(),
              header_and_first + "\r\n;;;;;;;;;;;;;InputError: line 3: " + c.why + rest)
        << c.jobs << " jobs";
  }
}

}  // namespace
}  // namespace cubic::batch
