// Runs the built cubic-batch program the way a user would, from a shell.
#pragma once

#include <string>
#include <vector>

namespace cubic::batch::testing {

struct ToolRun {
  int status = -1;  // the exit status
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs cubic-batch with `arguments`, `input` on standard input and
// `environment` ("NAME=value" to set, "-u NAME" to unset, as env(1) takes
// them) added to the test's own environment.
ToolRun RunCubicBatch(const std::vector<std::string>& arguments, const std::string& input,
                      const std::vector<std::string>& environment = {});

// The bytes of the file at `path`; empty when there is none.
std::string ReadFile(const std::string& path);

// The lines of `text` without their "\n"; a last line without one counts.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace cubic::batch::testing
