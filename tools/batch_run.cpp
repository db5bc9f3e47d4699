#include "tools/batch_run.h"

#include <new>

#include "tools/parallel_run.h"
#include "tools/record_answer.h"
#include "tools/record_reader.h"

namespace cubic::batch {
namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;

// Hands the pending output to the sink before every read, so nothing
// answered waits behind a read that blocks; counts the bytes read.
class FlushBeforeRead final : public ByteSource {
 public:
  FlushBeforeRead(ByteSource& input, ByteSink& output, std::string& pending)
      : input_(input), output_(output), pending_(pending) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    Flush();
    const std::size_t got = input_.Read(buffer, size);
    bytes_read_ += got;
    return got;
  }

  void Flush() {
    if (pending_.empty()) return;
    output_.Write(pending_);
    // A huge row's storage is given back rather than kept.
    if (pending_.capacity() > 4 * kFlushBytes) {
      pending_ = std::string();
      pending_.reserve(2 * kFlushBytes);
    } else {
      pending_.clear();
    }
  }

  std::uint64_t BytesRead() const { return bytes_read_; }

 private:
  ByteSource& input_;
  ByteSink& output_;
  std::string& pending_;
  std::uint64_t bytes_read_ = 0;
};

std::size_t RunOnThisThread(ByteSource& input, ByteSink& output, const RowWriter& writer,
                            const RunSettings& settings) {
  std::string pending;
  pending.reserve(2 * kFlushBytes);
  FlushBeforeRead source(input, output, pending);
  RecordReader reader(source, settings.input_format);
  RecordAnswerer answerer(settings.input_format, reader.Layout(), writer);

  Record record;
  std::size_t rejected = 0;
  std::size_t rows = 0;
  // The first record before anything is written: an input refused as a
  // whole (UTF-16, a CSV header without the coefficients) gets no output.
  bool more = reader.Next(record);
  writer.Begin(pending);
  for (; more; more = reader.Next(record)) {
    if (!answerer.Answer(record, pending)) ++rejected;
    if (pending.size() >= kFlushBytes) source.Flush();
    if (settings.progress != nullptr) {
      settings.progress->Update(record.number, ++rows, source.BytesRead());
    }
  }
  source.Flush();
  return rejected;
}

}  // namespace

std::size_t RunBatch(ByteSource& input, ByteSink& output, const RowWriter& writer,
                     const RunSettings& settings) {
  if (settings.jobs > 1) {
    if (const auto rejected = RunOnThreads(input, output, writer, settings)) return *rejected;
  }
  return RunOnThisThread(input, output, writer, settings);
}

}  // namespace cubic::batch
