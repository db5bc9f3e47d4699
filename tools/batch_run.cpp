#include "tools/batch_run.h"

#include "tools/equation_line.h"
#include "tools/line_reader.h"
#include "tools/solve_row.h"

namespace cubic::batch {
namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Hands the pending output to the sink before every read, so nothing
// answered waits behind a read that blocks.
class FlushBeforeRead final : public ByteSource {
 public:
  FlushBeforeRead(ByteSource& input, ByteSink& output, std::string& pending)
      : input_(input), output_(output), pending_(pending) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    Flush();
    return input_.Read(buffer, size);
  }

  void Flush() {
    if (pending_.empty()) return;
    output_.Write(pending_);
    pending_.clear();
  }

 private:
  ByteSource& input_;
  ByteSink& output_;
  std::string& pending_;
};

}  // namespace

std::size_t RunBatch(ByteSource& input, ByteSink& output, RowWriter& writer) {
  std::string pending;
  pending.reserve(2 * kFlushBytes);
  FlushBeforeRead source(input, output, pending);
  LineReader reader(source);

  // Kept across lines so that their storage is reused.
  Line line;
  CoefficientTexts coefficients;
  FieldTexts fields;
  Failure failure;
  std::string why;
  std::size_t rejected = 0;

  const auto reject = [&](std::string_view reason) {
    ++rejected;
    writer.Rejected(pending, "line " + std::to_string(line.number) + ": " + std::string(reason));
  };

  writer.Begin(pending);
  while (reader.Next(line)) {
    if (line.too_long) {
      reject("longer than " + std::to_string(kMaxLineBytes) + " bytes");
    } else if (IsBlank(line.text)) {
      continue;
    } else if (!ReadEquationLine(line.text, coefficients, why)) {
      reject(why);
    } else {
      const bool solved = SolveRow(coefficients, fields, failure);
      writer.Solved(pending, fields, solved ? nullptr : &failure);
    }
    if (pending.size() >= kFlushBytes) source.Flush();
  }
  source.Flush();
  return rejected;
}

}  // namespace cubic::batch
