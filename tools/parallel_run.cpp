#include "tools/parallel_run.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "solver/extended.h"
#include "tools/record_answer.h"
#include "tools/record_reader.h"

namespace cubic::batch {
namespace {

// A block is handed to the threads before every read of the input, or
// sooner when it grows this large.
constexpr std::size_t kBlockRecords = 4096;
constexpr std::size_t kBlockBytes = 1024 * 1024;
// Blocks in flight (read, not yet written) per thread: enough that no thread
// waits for another's block to be written, few enough to bound memory.
constexpr std::size_t kBlocksPerJob = 4;

// Records copied out of the reader, and the rows they gave.
struct Block {
  struct Entry {
    std::size_t offset = 0;
    std::size_t size = 0;
    std::size_t number = 0;
    bool too_long = false;
    bool unheld = false;
  };
  std::size_t index = 0;
  std::string bytes;  // the records' texts back to back
  std::vector<Entry> entries;
  std::uint64_t bytes_read = 0;  // the input read when the block was cut
  std::string rows;
  std::size_t rejected = 0;

  void Add(const Record& record) {
    Entry entry{bytes.size(), record.text.size(), record.number, record.too_long, record.unheld};
    try {
      bytes += record.text;
    } catch (const std::bad_alloc&) {
      entry.size = 0;
      entry.unheld = true;
    }
    entries.push_back(entry);
  }

  void Answer(RecordAnswerer& answerer) {
    rows.clear();
    rejected = 0;
    Record record;
    for (const Entry& entry : entries) {
      record.text = std::string_view(bytes).substr(entry.offset, entry.size);
      record.number = entry.number;
      record.too_long = entry.too_long;
      record.unheld = entry.unheld;
      if (!answerer.Answer(record, rows)) ++rejected;
    }
  }

  void Clear() {
    bytes.clear();
    entries.clear();
    rows.clear();
  }
};

class Pipeline {
 public:
  Pipeline(ByteSink& output, const RowWriter& writer, const RunSettings& settings,
           const CsvLayout& layout)
      : output_(output), writer_(writer), settings_(settings), layout_(layout) {}

  ~Pipeline() { Stop(); }

  // Starts the threads; false when none would start.
  bool Start() {
    for (std::size_t i = 0; i < settings_.jobs; ++i) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
    return !threads_.empty();
  }

  // The block being filled by the reading thread.
  Block& Current() {
    if (!current_) current_ = TakeSpare();
    return *current_;
  }

  // Hands the current block, if it holds records, to the threads; waits
  // while the window of blocks in flight is full.
  void Dispatch(std::uint64_t bytes_read) {
    if (!current_ || current_->entries.empty()) return;
    current_->bytes_read = bytes_read;
    std::unique_lock lock(mutex_);
    space_free_.wait(lock, [this] { return in_flight_ < Window() || failure_; });
    ThrowIfFailed();
    current_->index = next_index_++;
    ++in_flight_;
    todo_.push_back(std::move(current_));
    work_ready_.notify_one();
  }

  // Waits until every block handed out is written.
  void Drain() {
    std::unique_lock lock(mutex_);
    space_free_.wait(lock, [this] { return in_flight_ == 0 || failure_; });
    ThrowIfFailed();
  }

  // Ends the threads; rethrows what a thread met.
  void Finish() {
    Drain();
    Stop();
    ThrowIfFailed();
  }

  std::size_t Rejected() const { return rejected_; }

 private:
  std::size_t Window() const { return kBlocksPerJob * threads_.size(); }

  std::unique_ptr<Block> TakeSpare() {
    std::lock_guard lock(mutex_);
    if (spares_.empty()) return std::make_unique<Block>();
    auto block = std::move(spares_.back());
    spares_.pop_back();
    return block;
  }

  void ThrowIfFailed() {
    if (failure_) std::rethrow_exception(failure_);
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  void Work() {
    // The x87 control word belongs to the thread.
    InitFloatingPoint();
    RecordAnswerer answerer(settings_.input_format, layout_, writer_);
    std::unique_lock lock(mutex_);
    for (;;) {
      work_ready_.wait(lock, [this] { return !todo_.empty() || stopping_; });
      if (todo_.empty()) return;
      auto block = std::move(todo_.front());
      todo_.pop_front();
      lock.unlock();
      block->Answer(answerer);
      lock.lock();
      done_.emplace(block->index, std::move(block));
      WriteReady(lock);
    }
  }

  // Writes the blocks that are next in order, unless another thread is at
  // it already (it then writes these too). Called with the lock held.
  void WriteReady(std::unique_lock<std::mutex>& lock) {
    if (writing_) return;
    writing_ = true;
    for (auto next = done_.find(next_to_write_); next != done_.end() && !failure_;
         next = done_.find(next_to_write_)) {
      auto block = std::move(next->second);
      done_.erase(next);
      lock.unlock();
      try {
        output_.Write(block->rows);
        written_rows_ += block->entries.size();
        if (settings_.progress != nullptr && !block->entries.empty()) {
          settings_.progress->Update(block->entries.back().number, written_rows_,
                                     block->bytes_read);
        }
      } catch (...) {
        lock.lock();
        failure_ = std::current_exception();
        break;
      }
      lock.lock();
      rejected_ += block->rejected;
      ++next_to_write_;
      --in_flight_;
      block->Clear();
      spares_.push_back(std::move(block));
    }
    writing_ = false;
    space_free_.notify_all();
  }

  ByteSink& output_;
  const RowWriter& writer_;
  const RunSettings& settings_;
  const CsvLayout& layout_;
  std::vector<std::thread> threads_;
  std::unique_ptr<Block> current_;

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable space_free_;
  std::deque<std::unique_ptr<Block>> todo_;
  std::map<std::size_t, std::unique_ptr<Block>> done_;
  std::vector<std::unique_ptr<Block>> spares_;
  std::size_t next_index_ = 0;
  std::size_t next_to_write_ = 0;
  std::size_t in_flight_ = 0;
  std::size_t rejected_ = 0;
  std::size_t written_rows_ = 0;
  bool writing_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
};

// Cuts the block before every read; before a read that follows a short one
// (the input had no more at hand, as a pipe fed line by line), it also waits
// until every row is written, so such a pipe gets its answers at once.
class DispatchBeforeRead final : public ByteSource {
 public:
  DispatchBeforeRead(ByteSource& input, Pipeline& pipeline) : input_(input), pipeline_(pipeline) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    pipeline_.Dispatch(bytes_read_);
    if (last_read_short_) pipeline_.Drain();
    const std::size_t got = input_.Read(buffer, size);
    last_read_short_ = got < size;
    bytes_read_ += got;
    return got;
  }

  std::uint64_t BytesRead() const { return bytes_read_; }

 private:
  ByteSource& input_;
  Pipeline& pipeline_;
  std::uint64_t bytes_read_ = 0;
  bool last_read_short_ = false;
};

}  // namespace

std::optional<std::size_t> RunOnThreads(ByteSource& input, ByteSink& output,
                                        const RowWriter& writer, const RunSettings& settings) {
  CsvLayout layout;
  Pipeline pipeline(output, writer, settings, layout);
  DispatchBeforeRead source(input, pipeline);
  RecordReader reader(source, settings.input_format);
  if (!pipeline.Start()) return std::nullopt;

  Record record;
  // As on one thread: the first record (and a CSV header) before any output.
  bool more = reader.Next(record);
  layout = reader.Layout();
  std::string header;
  writer.Begin(header);
  if (!header.empty()) output.Write(header);
  for (; more; more = reader.Next(record)) {
    Block& block = pipeline.Current();
    block.Add(record);
    if (block.entries.size() >= kBlockRecords || block.bytes.size() >= kBlockBytes) {
      pipeline.Dispatch(source.BytesRead());
    }
  }
  pipeline.Dispatch(source.BytesRead());
  pipeline.Finish();
  return pipeline.Rejected();
}

}  // namespace cubic::batch
