#include "batch/pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "batch/answer.h"
#include "batch/give_back.h"
#include "batch/input.h"
#include "batch/system.h"
#include "solver/extended.h"

namespace cubic::batch {
namespace {

// A block closes at whichever comes first. A row takes a few hundred bytes
// and at most about twice its record's text, so that a block's memory is
// bounded whatever its lines hold; a block of many records hands work over
// seldom.
constexpr std::size_t kBlockRecords = 512;
constexpr std::size_t kBlockTextBytes = 32 * 1024;
// Blocks in flight per worker: one answered while the next waits for it.
constexpr std::size_t kBlocksPerWorker = 2;
// The rows answered on the calling thread go out in pieces of this size.
constexpr std::size_t kOutputBytes = 64 * 1024;

// Records copied out of the reader for a worker, and the rows it gave them.
struct Block {
  struct Entry {
    std::size_t offset = 0;
    std::size_t size = 0;
    std::size_t number = 0;
    Skip skipped = Skip::kNone;
  };

  // Copies the record in, or throws std::bad_alloc and leaves the block as
  // it was.
  void Add(const Record& record) {
    entries.push_back({bytes.size(), record.text.size(), record.number, record.skipped});
    try {
      bytes += record.text;
    } catch (const std::bad_alloc&) {
      entries.pop_back();
      throw;
    }
  }

  bool Full() const { return entries.size() == kBlockRecords || bytes.size() >= kBlockTextBytes; }

  Record RecordAt(const Entry& entry) const {
    return {std::string_view(bytes).substr(entry.offset, entry.size), entry.number, entry.skipped};
  }

  // Appends every record's row to `rows`. A failure of answering stays in
  // `failure`, after the rows before it. Returns false, keeping no rows,
  // when memory runs short.
  bool Answer(RecordAnswerer& answerer) {
    for (const Entry& entry : entries) {
      const std::size_t start = rows.size();
      try {
        if (!answerer.Answer(RecordAt(entry), rows)) ++rejected;
      } catch (const std::bad_alloc&) {
        ForgetRows();
        return false;
      } catch (...) {
        rows.resize(start);
        failure = std::current_exception();
        break;
      }
    }
    return true;
  }

  void ForgetRows() {
    GiveBack(rows);
    rejected = 0;
    failure = nullptr;
  }

  // Empties the block; its storage is kept for the next one.
  void Clear() {
    bytes.clear();
    entries.clear();
    rows.clear();
    rejected = 0;
    failure = nullptr;
    answered = false;
  }

  std::string bytes;  // the records' texts back to back
  std::vector<Entry> entries;
  std::string rows;
  std::size_t rejected = 0;
  std::exception_ptr failure;
  bool answered = false;  // under the pipeline's mutex while workers run
};

// The reader reads the input through the pipeline (its ByteSource), which
// writes every row so far before a read that may wait. Records are answered
// on this thread, alone, or copied into blocks that the workers answer; this
// thread writes the blocks in order.
class Pipeline final : private ByteSource {
 public:
  Pipeline(ByteSource& input, ByteSink& output, RowWriter& writer, const RunSettings& settings)
      : input_(input),
        output_(output),
        writer_(writer),
        settings_(settings),
        reader_(*this, settings.input_format, settings.delimiter) {
    RenewAnswerer();
  }

  ~Pipeline() { StopWorkers(); }

  std::size_t Run() {
    Record record;
    // The first record before anything is written: an input refused as a
    // whole (UTF-16, a CSV header without the coefficients) gets no output.
    bool more = reader_.Next(record);
    writer_.Begin(out_, reader_.Layout().delimiter);
    Flush();
    if (settings_.jobs > 1) StartWorkers(settings_.jobs);
    alone_ = workers_.empty();
    ring_.resize(std::max<std::size_t>(1, kBlocksPerWorker * workers_.size()));
    reader_.WhenMemoryRunsShort([this] { FreeMemory(); });
    while (more) {
      Take(record);
      try {
        more = reader_.Next(record);
      } catch (...) {
        // A read that fails: the rows of every record before it go out
        // first.
        WriteAll();
        throw;
      }
    }
    WriteAll();
    output_.Close();
    return rejected_;
  }

 private:
  // Before a read that may wait (the last one handed over less than asked,
  // as a pipe hands over what has arrived), every row so far goes out.
  std::size_t Read(char* buffer, std::size_t size) override {
    if (last_read_short_) WriteAll();
    const std::size_t got = input_.Read(buffer, size);
    last_read_short_ = got < size;
    bytes_read_ += got;
    return got;
  }

  // This thread's answerer anew, without the storage of texts it held.
  void RenewAnswerer() { answerer_.emplace(settings_.input_format, reader_.Layout(), writer_); }

  void Take(const Record& record) {
    if (record.text.size() > kLongText) {
      // Copied into a block it would be held twice: it is answered here,
      // once the rows before it are written, and the storage of its texts
      // goes back.
      WriteAll();
      AnswerHere(record);
      Flush();
      RenewAnswerer();
    } else if (alone_) {
      AnswerHere(record);
    } else {
      Block& block = ring_[queued_ % ring_.size()];
      try {
        block.Add(record);
      } catch (const std::bad_alloc&) {
        FreeMemory();
        AnswerHere(record);
        return;
      }
      if (block.Full()) Queue();
    }
  }

  // Appends the row of `record` to the rows answered here. A failure of
  // answering goes on from here, after the rows before it.
  void AnswerHere(const Record& record) {
    const std::size_t start = out_.size();
    try {
      Count(answerer_->Answer(record, out_));
    } catch (const std::bad_alloc&) {
      out_.resize(start);
      AnswerAlone(record);
    } catch (...) {
      out_.resize(start);
      Flush();
      throw;
    }
    ShowProgress(record.number, 1);
    if (out_.size() >= kOutputBytes) Flush();
  }

  // Memory ran short for `record`: the workers end, the rows before it go
  // out, and it is answered once more with nothing else held. If memory is
  // short even then, its row is the input error "too long to hold in
  // memory".
  void AnswerAlone(const Record& record) {
    RenewAnswerer();
    if (!alone_) GoAlone();
    Flush();
    GiveBack(out_);
    try {
      Count(answerer_->Answer(record, out_));
    } catch (const std::bad_alloc&) {
      RenewAnswerer();
      GiveBack(out_);
      Count(answerer_->Answer({{}, record.number, Skip::kUnheld}, out_));
    }
  }

  // Memory ran short outside an answer (a long line read, a record copied
  // into a block): the workers end, every row so far goes out, and this
  // thread goes on alone.
  void FreeMemory() {
    if (!alone_) GoAlone();
    WriteAll();
    GiveBack(out_);
  }

  // The workers end. Memory ran short, and this thread is to hold no more
  // than one thread alone does: the storage of blocks not in use goes back,
  // and the rows answered ahead are dropped, to be answered again here.
  void GoAlone() {
    alone_ = true;
    StopWorkers();
    for (Block& block : ring_) {
      if (block.entries.empty()) {
        GiveBack(block);
      } else {
        block.ForgetRows();
        block.answered = false;
      }
    }
  }

  // Writes the rows of every record taken so far. After a failure it
  // writes nothing: no row may follow the failure.
  void WriteAll() {
    if (failed_) return;
    try {
      Queue();
      while (written_ < queued_) WriteNext();
      Flush();
    } catch (...) {
      failed_ = true;
      throw;
    }
  }

  // Hands the block being filled, if it holds records, to the workers; when
  // every block is in flight, writes the oldest. Alone, this thread writes
  // every block at once.
  void Queue() {
    if (ring_[queued_ % ring_.size()].entries.empty()) return;
    {
      std::lock_guard lock(mutex_);
      ++queued_;
    }
    work_ready_.notify_one();
    while (written_ < queued_ && (alone_ || queued_ - written_ == ring_.size())) WriteNext();
  }

  // Writes the oldest block in flight once a worker has answered it; alone,
  // this thread answers it. A failure met in its records goes on from here,
  // after the rows before it.
  void WriteNext() {
    Block& block = ring_[written_ % ring_.size()];
    if (!alone_) {
      std::unique_lock lock(mutex_);
      answered_.wait(lock, [&] { return block.answered || worker_short_; });
      const bool short_of_memory = worker_short_;
      lock.unlock();
      if (short_of_memory) GoAlone();
    }
    if (block.answered) {
      output_.Write(block.rows);
      rejected_ += block.rejected;
      ShowProgress(block.entries.back().number, block.entries.size());
      if (block.failure) std::rethrow_exception(block.failure);
    } else {
      for (const Block::Entry& entry : block.entries) AnswerHere(block.RecordAt(entry));
    }
    // Alone, this thread holds no more than one thread alone does.
    if (alone_) {
      GiveBack(block);
    } else {
      block.Clear();
    }
    ++written_;
  }

  // As many workers as the system starts, up to `count`.
  void StartWorkers(std::size_t count) {
    try {
      while (workers_.size() < count) workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }

  // Ends the workers once each is done with the block it holds.
  void StopWorkers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    workers_.clear();
  }

  // A worker answers the blocks in the order they were queued. Where memory
  // runs short, it gives its block back and ends; this thread then goes on
  // alone.
  void Work() {
    // The x87 control word belongs to the thread.
    InitFloatingPoint();
    RecordAnswerer answerer(settings_.input_format, reader_.Layout(), writer_);
    std::unique_lock lock(mutex_);
    for (;;) {
      work_ready_.wait(lock, [this] { return stopping_ || taken_ < queued_; });
      if (stopping_) return;
      Block& block = ring_[taken_++ % ring_.size()];
      lock.unlock();
      const bool answered = block.Answer(answerer);
      lock.lock();
      block.answered = answered;
      worker_short_ = worker_short_ || !answered;
      answered_.notify_one();
      if (!answered) return;
    }
  }

  void Flush() {
    output_.Write(out_);
    out_.clear();
  }

  void Count(bool equation) {
    if (!equation) ++rejected_;
  }

  void ShowProgress(std::size_t line, std::size_t records) {
    records_written_ += records;
    if (settings_.progress != nullptr) {
      settings_.progress->Update(line, records_written_, bytes_read_);
    }
  }

  ByteSource& input_;
  ByteSink& output_;
  RowWriter& writer_;
  const RunSettings& settings_;
  RecordReader reader_;
  std::optional<RecordAnswerer> answerer_;  // this thread's
  std::string out_;                         // rows answered here, not yet written
  std::uint64_t bytes_read_ = 0;
  bool last_read_short_ = false;
  std::size_t rejected_ = 0;
  std::size_t records_written_ = 0;
  bool alone_ = true;    // no workers: this thread answers every record
  bool failed_ = false;  // a failure went on from WriteAll

  std::vector<Block> ring_ = std::vector<Block>(1);
  std::deque<WorkerThread> workers_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable answered_;
  // Counts of blocks from the start: queued_ - written_ are in flight. This
  // thread alone changes queued_ and written_.
  std::size_t queued_ = 0;
  std::size_t taken_ = 0;
  std::size_t written_ = 0;
  bool stopping_ = false;
  bool worker_short_ = false;
};

}  // namespace

std::size_t RunBatch(ByteSource& input, ByteSink& output, RowWriter& writer,
                     const RunSettings& settings) {
  // This thread answers records too.
  InitFloatingPoint();
  return Pipeline(input, output, writer, settings).Run();
}

}  // namespace cubic::batch
