// The program as a user runs it: options, exit status, messages, and the
// decimal separator taken from the locale.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "batch/progress.h"
#include "tests/batch/case_name.h"
#include "tests/batch/run_tool.h"

namespace cubic::batch {
namespace {

using testing::ReadFile;
using testing::RunCubicBatch;
using testing::SplitLines;

const std::string kCubeRootsOfOne = R"({"A": "1", "B": "0", "C": "0", "D": "-1"})"
                                    "\n";

std::string Discriminant(const std::string& output) {
  return nlohmann::json::parse(SplitLines(output).at(0))["discriminant"];
}

struct StatusCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
  int status;
  std::string out_start;  // what standard output starts with
  std::string err;        // what standard error contains
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

const StatusCase kStatusCases[] = {
    {"AllSolved",
     {},
     kCubeRootsOfOne + R"({"A": "1"})"
                       "\n",
     0,
     R"({"A":"1","B":"0")",
     ""},
    {"SolverFailuresAreResults",
     {},
     R"({"A": "x"})"
     "\n",
     0,
     R"({"A":"x","B":"")",
     ""},
    {"InputErrorGivesOne",
     {},
     "[]\n" + kCubeRootsOfOne,
     1,
     R"({"error":{"class":"InputError","message":"line 1: )",
     ""},
    {"StandardInputAsDash",
     {"--format", "csv", "--separator", ".", "-"},
     kCubeRootsOfOne,
     0,
     "A,B,C,D,p,q,",
     ""},
    {"Help", {"--help"}, "", 0, "Usage: cubic-batch [OPTION]... [FILE]\n", ""},
    {"Version", {"--version"}, "", 0, "cubic-batch " CUBIC_VERSION "\n", ""},
    // A usage error: status 2, the message, nothing on standard output (the
    // cases of the options themselves are batch_options_test's).
    {"UsageError",
     {"--fromat", "csv"},
     kCubeRootsOfOne,
     2,
     "",
     "cubic-batch: unknown option '--fromat'\nTry 'cubic-batch --help' for more information.\n"},
    {"MissingFile",
     {"no-such-file.jsonl"},
     "",
     2,
     "",
     "cubic-batch: cannot open 'no-such-file.jsonl': No such file or directory\n"},
    {"DirectoryAsFile", {"/"}, "", 2, "", "cubic-batch: cannot open '/': Is a directory\n"},
    {"CsvIn", {"--input-format", "csv"}, "B;A;C;D\n0;1;0;-1\n", 0, R"({"A":"1","B":"0")", ""},
    {"CsvHeaderWithoutD",
     {"--input-format=csv"},
     "A;B;C\n1;0;0\n",
     2,
     "",
     "cubic-batch: line 1: the CSV header has no column \"D\"\n"},
    {"CommaCsvInAndOut",
     {"--input-format", "csv", "--format", "csv"},
     "A,B,C,D\n1,0,0,-1\n",
     0,
     "A,B,C,D,p,q,discriminant,x1,x2,x3,approx_x1,approx_x2,approx_x3,error\r\n1,0,0,-1,",
     ""},
    {"CsvHeaderOfAnotherDelimiter",
     {"--input-format=csv", "--delimiter", ","},
     "A;B;C;D\n1;0;0;-1\n",
     2,
     "",
     "cubic-batch: line 1: the CSV header names none of the columns A, B, C and D; split at "
     "\",\" it holds \"A;B;C;D\"\n"},
    {"ProgressForcedOnAShortRun", {"--progress", "--jobs", "2"}, kCubeRootsOfOne, 0, "{", ""},
    // A file written for the other decimal separator: the rows fail to
    // convert, as they should, and the run says which separator reads them.
    {"OtherSeparatorNamed",
     {"--separator", ",", "--input-format", "csv"},
     "A,B,C,D\n1.5,0,0,-1\n2,0,0,-1\n1.5,x,0,0\n",
     0,
     R"({"A":"1.5","B":"0")",
     "cubic-batch: 1 row did not convert with the decimal separator ',' but read as numbers "
     "with --separator .\n"},
    {"OtherSeparatorNamedForPoint",
     {"--separator", ".", "--input-format", "csv"},
     "A;B;C;D\n1;0;0;\"-1,5\"\n1;0;0;\"-2,5\"\n",
     0,
     R"({"A":"1","B":"0","C":"0","D":"-1,5")",
     "2 rows did not convert with the decimal separator '.' but read as numbers with "
     "--separator ,\n"},
    // Bytes that are not UTF-8 in a column the tool does not read cost
    // nothing; JSON Lines shows them as U+FFFD and says so once.
    {"NotUtf8InANote",
     {"--separator", ".", "--input-format", "csv"},
     "A;B;C;D;note\n1;0;0;-1;\xCF\xF0\xE8\n1;0;0;-8;\xE2\n",
     0,
     "{\"note\":\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\",\"A\":\"1\"",
     "cubic-batch: bytes of the input that are not UTF-8 were written as U+FFFD; --encoding "
     "windows-1251 reads Windows-1251\n"},
    {"NotUtf8InAColumnName",
     {"--separator", ".", "--input-format", "csv"},
     "A;B;C;D;\xCF\n1;0;0;-1;x\n",
     0,
     "{\"\xEF\xBF\xBD\":\"x\",\"A\":\"1\"",
     "cubic-batch: bytes of the input that are not UTF-8 were written as U+FFFD; --encoding "
     "windows-1251 reads Windows-1251\n"},
    {"NotUtf8InANoteToCsv",
     {"--separator", ".", "--input-format", "csv", "--format", "csv"},
     "A;B;C;D;note\n1;0;0;-1;\xCF\xF0\xE8\n",
     0,
     "note;A;B;C;D;p;",
     ""},
};

class StatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusTest, ExitsAndTells) {
  const StatusCase& c = GetParam();
  const testing::ToolRun run = RunCubicBatch(c.arguments, c.input);
  EXPECT_EQ(run.status, c.status);
  EXPECT_TRUE(run.out.starts_with(c.out_start)) << run.out;
  if (c.err.empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  if (c.status == 2) {
    EXPECT_EQ(run.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, StatusTest, ::testing::ValuesIn(kStatusCases), CaseName());

struct LocaleCase {
  const char* name;
  std::vector<std::string> environment;  // unsetting first, as env(1) wants
  std::vector<std::string> arguments;
  std::string discriminant;
};

void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.name; }

const LocaleCase kLocaleCases[] = {
    {"PointLocale", {"LC_ALL=C.UTF-8"}, {}, "0.25"},
    {"CommaLocale", {"LC_ALL=ru_RU.UTF-8"}, {}, "0,25"},
    {"LcAllComesFirst",
     {"LC_ALL=C.UTF-8", "LC_NUMERIC=ru_RU.UTF-8", "LANG=ru_RU.UTF-8"},
     {},
     "0.25"},
    {"LcNumericBeforeLang", {"-u", "LC_ALL", "LC_NUMERIC=ru_RU.UTF-8", "LANG=C.UTF-8"}, {}, "0,25"},
    {"LangLast", {"-u", "LC_ALL", "-u", "LC_NUMERIC", "LANG=ru_RU.UTF-8"}, {}, "0,25"},
    {"NoLocaleAtAll", {"-u", "LC_ALL", "-u", "LC_NUMERIC", "-u", "LANG"}, {}, "0.25"},
    {"OptionOverridesTheLocale", {"LC_ALL=ru_RU.UTF-8"}, {"--separator", "."}, "0.25"},
    {"AnyAsciiCharacter", {"LC_ALL=C.UTF-8"}, {"--separator=;"}, "0;25"},
};

class LocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTest, DefaultSeparatorFollowsTheLocale) {
  const LocaleCase& c = GetParam();
  const testing::ToolRun run = RunCubicBatch(c.arguments, kCubeRootsOfOne, c.environment);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Discriminant(run.out), c.discriminant);
}

INSTANTIATE_TEST_SUITE_P(Environments, LocaleTest, ::testing::ValuesIn(kLocaleCases), CaseName());

// The suite runs under a point and under a comma locale; the program it
// starts inherits that locale.
TEST(CubicBatch, InheritedLocaleDecides) {
  const char* all = std::getenv("LC_ALL");
  const bool comma = all != nullptr && std::string_view(all).starts_with("ru_RU");
  const testing::ToolRun run = RunCubicBatch({}, kCubeRootsOfOne);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Discriminant(run.out), comma ? "0,25" : "0.25");
}

TEST(CubicBatch, ReadsTheNamedFileAndSolvesTheExample) {
  std::ifstream file(CUBIC_BATCH_EXAMPLE, std::ios::binary);
  std::stringstream example;
  example << file.rdbuf();
  std::size_t equations = 0;
  for (const std::string& line : SplitLines(example.str())) equations += !line.empty();

  const testing::ToolRun run = RunCubicBatch({CUBIC_BATCH_EXAMPLE}, "");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> rows = SplitLines(run.out);
  ASSERT_EQ(rows.size(), equations);
  std::size_t failures = 0;
  for (const std::string& row : rows) failures += !nlohmann::json::parse(row)["error"].is_null();
  EXPECT_EQ(failures, 1u) << "the example has one invalid text";
}

// Runs `command` with "PROGRAM" replaced by the tool's path, in sh; returns
// the exit status, or 128 + the signal that ended the command.
int Shell(std::string command) {
  command.replace(command.find("PROGRAM"), 7, "'" CUBIC_BATCH_PROGRAM "'");
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Temporary(const std::string& name) {
  return ::testing::TempDir() + "cubic-batch-" + std::to_string(getpid()) + "-" + name;
}

// Output that cannot be written is an error of status 2 with a message, for
// rows, help and version alike; so is a closed standard output.
TEST(CubicBatch, UnwritableOutputFailsWithAMessage) {
  const std::string err = Temporary("err");
  const std::string example = "'" CUBIC_BATCH_EXAMPLE "'";
  const std::pair<std::string, std::string> runs[] = {
      {"PROGRAM " + example + " >/dev/full", "No space left on device"},
      {"PROGRAM --help >/dev/full", "No space left on device"},
      {"PROGRAM --version >/dev/full", "No space left on device"},
      {"PROGRAM --version >&-", "Bad file descriptor"},
      {"PROGRAM --help >&-", "Bad file descriptor"},
      {"PROGRAM --jobs 2 " + example + " >&-", "Bad file descriptor"},
      {"PROGRAM --jobs 2 " + example + " >/dev/full", "No space left on device"},
  };
  for (const auto& [command, reason] : runs) {
    EXPECT_EQ(Shell(command + " 2>" + err), 2) << command;
    EXPECT_EQ(ReadFile(err), "cubic-batch: cannot write the output: " + reason + "\n") << command;
  }
  std::remove(err.c_str());
}

// "cubic-batch f >> f" would read its own rows without end.
TEST(CubicBatch, RefusesAnInputThatIsTheOutput) {
  const std::string file = Temporary("same.jsonl");
  const std::string err = Temporary("err");
  std::ofstream(file, std::ios::binary) << kCubeRootsOfOne;
  EXPECT_EQ(Shell("PROGRAM '" + file + "' >>'" + file + "' 2>" + err), 2);
  EXPECT_EQ(ReadFile(err),
            "cubic-batch: '" + file + "' is also the output; write the rows to another file\n");
  EXPECT_EQ(Shell("PROGRAM <'" + file + "' >>'" + file + "' 2>" + err), 2);
  EXPECT_EQ(ReadFile(err),
            "cubic-batch: standard input is also the output; write the rows to another file\n");
  EXPECT_EQ(ReadFile(file), kCubeRootsOfOne);
  // A terminal or /dev/null on both sides is no such loop.
  EXPECT_EQ(Shell("PROGRAM </dev/null >/dev/null 2>" + err), 0);
  std::remove(file.c_str());
  std::remove(err.c_str());
}

// Like cat or grep, the tool ends quietly, by SIGPIPE, when the reader of
// its output goes away; where SIGPIPE is ignored, the failed write is an
// error.
TEST(CubicBatch, EndsBySigpipeWhenTheReaderGoesAway) {
  const std::string file = Temporary("many.jsonl");
  const std::string err = Temporary("err");
  const std::string status = Temporary("status");
  {
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 20000; ++i) out << kCubeRootsOfOne;
  }
  const std::pair<std::string, std::string> endings[] = {
      {"", ""}, {"trap '' PIPE; ", "cubic-batch: cannot write the output: Broken pipe\n"}};
  for (const auto& [setting, message] : endings) {
    for (const char* jobs : {"1", "2"}) {
      Shell("(" + setting + "PROGRAM --jobs " + jobs + " '" + file + "' 2>" + err + "; echo $? >" +
            status + ") | head -c 1 >/dev/null");
      EXPECT_EQ(ReadFile(status), message.empty() ? "141\n" : "2\n") << setting << jobs;
      EXPECT_EQ(ReadFile(err), message) << setting << jobs;
    }
  }
  std::remove(file.c_str());
  std::remove(err.c_str());
  std::remove(status.c_str());
}

// Under a memory limit a line too long to hold becomes its own InputError
// row, and the lines after it are still answered.
TEST(CubicBatch, ALineTooLongForTheMemoryLimitIsARow) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  const std::string file = Temporary("long.jsonl");
  const std::string out = Temporary("out");
  {
    std::ofstream input(file, std::ios::binary);
    for (int i = 0; i < 3; ++i) input << kCubeRootsOfOne;
    input << R"({"A": ")";
    for (int i = 0; i < 8 * 1024 * 1024 - 8; ++i) input << "\\\"";
    input << "\"}\n";
    for (int i = 0; i < 3; ++i) input << kCubeRootsOfOne;
  }
  for (const char* jobs : {"1", "2"}) {
    EXPECT_EQ(
        Shell("ulimit -v 50000; PROGRAM --jobs " + std::string(jobs) + " '" + file + "' >" + out),
        1);
    const std::vector<std::string> rows = SplitLines(ReadFile(out));
    ASSERT_EQ(rows.size(), 7u) << jobs;
    for (const std::size_t i : {0, 1, 2, 4, 5, 6}) {
      EXPECT_TRUE(rows[i].starts_with(R"({"A":"1","B":"0","C":"0","D":"-1",)")) << i;
    }
    EXPECT_EQ(rows[3],
              R"({"error":{"class":"InputError","message":"line 4: too long to hold in memory"}})");
  }
  std::remove(file.c_str());
  std::remove(out.c_str());
}

// Under a limit of address space that one thread works within, several
// threads write every row too: fewer of them start, or none.
TEST(CubicBatch, SeveralThreadsWithinTheMemoryLimitOfOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  const std::string file = Temporary("many.jsonl");
  const std::string out = Temporary("out");
  {
    std::ofstream input(file, std::ios::binary);
    for (int i = 0; i < 20000; ++i) {
      input << R"({"A": "1", "B": ")" << i % 97 << R"(", "C": "-3", "D": ")" << i << "\"}\n";
    }
  }
  const auto run = [&](const std::string& jobs) {
    const int status =
        Shell("ulimit -v 15000; PROGRAM --separator . --jobs " + jobs + " '" + file + "' >" + out);
    return std::pair(status, ReadFile(out));
  };
  const auto [status, alone] = run("1");
  if (status != 0) GTEST_SKIP() << "one thread does not run within the limit here";
  for (const char* jobs : {"2", "4"}) {
    const auto [status_of_jobs, rows] = run(jobs);
    EXPECT_EQ(status_of_jobs, 0) << jobs << " jobs";
    EXPECT_TRUE(rows == alone) << jobs << " jobs";
  }
  std::remove(file.c_str());
  std::remove(out.c_str());
}

// The display draws once its time has come, in place, and clears itself at
// the end.
TEST(Progress, DrawsInPlaceAndClears) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  Progress::Clock::time_point now{};
  {
    Progress progress(100, ends[1], [&now] { return now; });
    now += std::chrono::milliseconds(100);
    progress.Update(300, 300, 20);  // too soon
    now += std::chrono::milliseconds(150);
    progress.Update(600, 600, 50);
    now += std::chrono::milliseconds(100);
    progress.Update(900, 900, 60);  // too soon after the drawing
  }
  close(ends[1]);
  std::string drawn;
  char buffer[256];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) drawn.append(buffer, got);
  close(ends[0]);
  const std::string text = "cubic-batch: 600 lines, 50 %, 1 s left, 2400 equations/s";
  EXPECT_EQ(drawn, "\r" + text + "\r\r" + std::string(text.size(), ' ') + "\r");
}

TEST(Progress, ShowsLinesPercentageTimeLeftAndRate) {
  EXPECT_EQ(Progress::Text(1200000, 1200000, 40, 100, 2.0),
            "cubic-batch: 1200000 lines, 40 %, 3 s left, 600000 equations/s");
  EXPECT_EQ(Progress::Text(1200000, 1000000, 5000, 0, 2.0),
            "cubic-batch: 1200000 lines, 500000 equations/s");
  EXPECT_EQ(Progress::Text(7, 7, 0, 100, 0.0), "cubic-batch: 7 lines");
}

}  // namespace
}  // namespace cubic::batch
