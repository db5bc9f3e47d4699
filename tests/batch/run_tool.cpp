/*
 * Runs the program through the shell with its three standard streams tied to temporary files, then
 * reads the output files back into a ToolRun. Arguments and paths pass through Quoted on their way
 * into the command line, so the shell hands them on unchanged.
 */
#include "tests/batch/run_tool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace cubic::batch::testing {
namespace {

// Inside single quotes the shell takes each byte literally except the quote itself, so that one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

ToolRun RunCubicBatch(const std::vector<std::string>& arguments, const std::string& input,
                      const std::vector<std::string>& environment) {
  static int runs = 0;
  // The process id keeps test processes running side by side apart, the counter the calls within
  // one process.
  const std::string stem = ::testing::TempDir() + "cubic-batch-" + std::to_string(getpid()) + "-" +
                           std::to_string(++runs);
  const std::string in = stem + ".in", out = stem + ".out", err = stem + ".err";
  // The temporary stream closes at the end of this statement, so the input is on disk before the
  // command starts.
  std::ofstream(in, std::ios::binary) << input;

  std::string command = "env";
  // Left unquoted so that "-u NAME" reaches env as two words; a value with spaces or shell
  // characters would be split or interpreted.
  for (const std::string& setting : environment) command += " " + setting;
  command += " " + Quoted(CUBIC_BATCH_PROGRAM);
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  command += " <" + Quoted(in) + " >" + Quoted(out) + " 2>" + Quoted(err);

  ToolRun run;
  const int status = std::system(command.c_str());
  // Stays -1 when the shell could not be started or was ended by a signal.
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  std::remove(in.c_str());
  std::remove(out.c_str());
  std::remove(err.c_str());
  return run;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // Steps past the newline, or past the end after an unfinished last line: "a\n\nb" gives "a",
    // "" and "b", while "a\n" gives just "a".
    start = end + 1;
  }
  return lines;
}

}  // namespace cubic::batch::testing
