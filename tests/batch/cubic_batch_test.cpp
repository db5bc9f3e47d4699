// The program as a user runs it: options, exit status, messages, and the
// decimal separator taken from the locale.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/batch/run_tool.h"

namespace cubic::batch {
namespace {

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
    {"StandardInputAsDash", {"--format", "csv", "-"}, kCubeRootsOfOne, 0, "A;B;C;D;p;q;", ""},
    {"Help", {"--help"}, "", 0, "Usage: cubic-batch [OPTION]... [FILE]\n", ""},
    {"Version", {"--version"}, "", 0, "cubic-batch " CUBIC_VERSION "\n", ""},
    {"UnknownOption",
     {"--fromat", "csv"},
     kCubeRootsOfOne,
     2,
     "",
     "cubic-batch: unknown option '--fromat'\n"},
    {"BadSeparator",
     {"--separator", ",,"},
     kCubeRootsOfOne,
     2,
     "",
     "--separator takes one ASCII character, not ',,'"},
    {"BadFormat",
     {"--format", "xml"},
     kCubeRootsOfOne,
     2,
     "",
     "--format is jsonl or csv, not 'xml'"},
    {"MissingFile",
     {"no-such-file.jsonl"},
     "",
     2,
     "",
     "cubic-batch: cannot open 'no-such-file.jsonl': No such file or directory\n"},
    {"DirectoryAsFile", {"/"}, "", 2, "", "cubic-batch: cannot open '/': Is a directory\n"},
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

INSTANTIATE_TEST_SUITE_P(CommandLines, StatusTest, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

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

INSTANTIATE_TEST_SUITE_P(Environments, LocaleTest, ::testing::ValuesIn(kLocaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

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

}  // namespace
}  // namespace cubic::batch
