// Whether a read would wait, asked of the descriptor, and no byte of the
// input that controls the terminal the rows or messages are shown on.
#include "batch/io.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/batch/case_name.h"
#include "tests/batch/run_tool.h"
#include "tests/batch/string_streams.h"

namespace cubic::batch {
namespace {

// One source is taken through the pipe's states in order: empty, one byte waiting, drained, and
// closed by the writer. At the end of input a read returns 0 at once, so that state counts as no
// wait.
TEST(WouldWait, OnAPipeUntilAByteOrTheEndArrives) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // Opening the /dev/fd path gives source a descriptor of its own, so the test's read end can go
  // at once.
  const auto source = OpenInput("/dev/fd/" + std::to_string(pipe_ends[0]));
  close(pipe_ends[0]);
  EXPECT_TRUE(source->WouldWait()) << "nothing written";
  ASSERT_EQ(write(pipe_ends[1], "1", 1), 1);
  EXPECT_FALSE(source->WouldWait()) << "a byte written";
  char byte = 0;
  ASSERT_EQ(source->Read(&byte, 1), 1u);
  EXPECT_TRUE(source->WouldWait()) << "the byte read";
  // This is the pipe's last write end; with another one open, the empty pipe would still make a
  // read wait.
  close(pipe_ends[1]);
  EXPECT_FALSE(source->WouldWait()) << "the writer gone";
  EXPECT_EQ(source->Read(&byte, 1), 0u);
}

TEST(WouldWait, NeverOnARegularFile) {
  const std::string path = ::testing::TempDir() + "would-wait-" + std::to_string(getpid());
  for (const std::string bytes : {"", "1;2\n"}) {
    // The unnamed stream is destroyed at the semicolon, which flushes and closes the file before
    // it is opened for reading.
    std::ofstream(path, std::ios::binary) << bytes;
    const auto source = OpenInput(path);
    EXPECT_FALSE(source->WouldWait()) << bytes.size() << " bytes";
    char buffer[8];
    EXPECT_EQ(source->Read(buffer, sizeof buffer), bytes.size());
    EXPECT_FALSE(source->WouldWait()) << "at the end";
  }
  std::remove(path.c_str());
}

struct EscapeCase {
  const char* name;
  std::string text;
  std::string shown;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

// A control byte is shown as a caret and the byte with bit 0x40 flipped: 0x1B becomes ^[ (0x5B),
// 0x7F becomes ^? (0x3F). Tab and UTF-8 stay, but line ends are escaped here. A caret in the text
// is not marked, so "^[" and a real ESC look alike.
const EscapeCase kEscapeCases[] = {
    {"PlainText", "A;B;C;D", "A;B;C;D"},
    {"Utf8AndTab", "Ёж\t中", "Ёж\t中"},
    {"ClearScreen", "\x1B[2J1", "^[[2J1"},
    {"WindowTitle", "\x1B]0;x\x07", "^[]0;x^G"},
    {"NulToUnitSeparator", std::string("\0\x01\x1F", 3), "^@^A^_"},
    {"Del", "1\x7F", "1^?"},
    {"LineEndsInAMessage", "a\r\nb\n", "a^M^Jb^J"},
    {"CaretItself", "^[", "^["},
};

class CaretEscapedTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(CaretEscapedTest, ShowsControlCharacters) {
  EXPECT_EQ(CaretEscaped(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, CaretEscapedTest, ::testing::ValuesIn(kEscapeCases), CaseName());

struct TerminalCase {
  const char* name;
  std::vector<std::string> writes;
  std::string shown;
};

void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.name; }

// A carriage return can be judged only by the byte after it, which may come in a later write. In
// CrlfSplitAcrossWrites "1\r" waits for "\n" and stays a line end; the empty write between "2\r"
// and "\n" settles nothing. Followed by another byte than a newline, it turns into ^M.
const TerminalCase kTerminalCases[] = {
    {"RowEndsKept", {"1;2\r\n", "3\n", "\t4\r\n"}, "1;2\r\n3\n\t4\r\n"},
    {"ControlsEscaped", {"\x1B[2J1;\x7F\x01\r\n"}, "^[[2J1;^?^A\r\n"},
    {"CrAloneEscaped", {"1\r2\r\r\n"}, "1^M2^M\r\n"},
    {"CrlfSplitAcrossWrites", {"1\r", "\n2\r", "", "\n"}, "1\r\n2\r\n"},
    {"CrBeforeAnotherWrite", {"1\r", "2", "\r", "\r\n"}, "1^M2^M\r\n"},
    {"CrAtTheClose", {"1\r"}, "1^M"},
};

class TerminalSinkTest : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalSinkTest, EscapesAllButLineEndsAndTabs) {
  auto terminal = std::make_unique<StringSink>();
  // The reference must be bound before the move, which leaves terminal null.
  const StringSink& shown = *terminal;
  const auto sink = TerminalSink(std::move(terminal));
  for (const std::string& bytes : GetParam().writes) sink->Write(bytes);
  // Only the close tells that no newline follows, so a last "1\r" must show as "1^M" by now.
  sink->Close();
  EXPECT_EQ(shown.Text(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Writes, TerminalSinkTest, ::testing::ValuesIn(kTerminalCases), CaseName());

// What cubic-batch writes to standard output for `input` (CSV in, CSV out)
// when that is a terminal or a pipe.
std::string OutputOnA(bool terminal, const std::string& input) {
  const std::string in = ::testing::TempDir() + "terminal-" + std::to_string(getpid());
  std::ofstream(in, std::ios::binary) << input;
  int reader = -1, writer = -1;
  if (terminal) {
    reader = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_TRUE(reader >= 0 && grantpt(reader) == 0 && unlockpt(reader) == 0);
    writer = open(ptsname(reader), O_RDWR | O_NOCTTY);
    termios settings{};
    tcgetattr(writer, &settings);
    cfmakeraw(&settings);  // the bytes as written, "\n" not made "\r\n"
    tcsetattr(writer, TCSANOW, &settings);
  } else {
    int pipe_ends[2];
    EXPECT_EQ(pipe(pipe_ends), 0);
    reader = pipe_ends[0];
    writer = pipe_ends[1];
  }
  const pid_t child = fork();
  if (child == 0) {
    const int input_fd = open(in.c_str(), O_RDONLY);
    const int null = open("/dev/null", O_WRONLY);
    dup2(input_fd, 0);
    dup2(writer, 1);
    dup2(null, 2);
    close(reader);
    execl(CUBIC_BATCH_PROGRAM, "cubic-batch", "--input-format=csv", "--format=csv", nullptr);
    // Reached only when execl fails; 127 then fails the status check below, and _exit skips the
    // exit handlers and buffers copied from the test process.
    _exit(127);
  }
  // The parent's copy has to go before the loop below, or the read would never see the end after
  // the child exits.
  close(writer);
  std::string output;
  char block[4096];
  ssize_t got = 0;
  // A terminal whose other end has closed gives EIO rather than 0.
  while ((got = read(reader, block, sizeof block)) > 0) output.append(block, got);
  close(reader);
  int status = 0;
  // Waiting comes after reading to the end: a child blocked on a full pipe would never exit.
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::remove(in.c_str());
  return output;
}

TEST(Terminal, GetsNoControlFromTheInputButAPipeGetsEveryByte) {
  const std::string input = "A;B;C;D\n\x1B[2J1;0;0;-1\n";
  const std::string piped = OutputOnA(false, input);
  EXPECT_NE(piped.find("\r\n\x1B[2J1;0;0;-1;"), std::string::npos) << piped;
  EXPECT_NE(piped.find("'\x1B[2J1' is not"), std::string::npos) << piped;
  // The same rows, each ESC shown as "^[" and every CRLF kept.
  std::string expected = piped;
  // The search can resume at the caret just written, as the replacement holds no ESC.
  for (std::size_t at = 0; (at = expected.find('\x1B', at)) != std::string::npos;) {
    expected.replace(at, 1, "^[");
  }
  EXPECT_EQ(OutputOnA(true, input), expected);
}

// A message quotes the input and the command line, escaped.
TEST(Terminal, MessagesShowControlCharactersEscaped) {
  // With a comma as the delimiter the header does not split at its semicolons, so the message
  // quotes all of it.
  const testing::ToolRun header =
      testing::RunCubicBatch({"--input-format=csv", "--delimiter", ","}, "A;B;C;D\x1B]0;x\x07\n");
  EXPECT_EQ(header.status, 2);
  EXPECT_NE(header.err.find("it holds \"A;B;C;D^[]0;x^G\"\n"), std::string::npos) << header.err;
  const testing::ToolRun usage = testing::RunCubicBatch({"--format", "\x1B[2J"}, "");
  EXPECT_EQ(usage.err,
            "cubic-batch: --format is jsonl or csv, not '^[[2J'\nTry 'cubic-batch --help' for more "
            "information.\n");
}

}  // namespace
}  // namespace cubic::batch
