#include "batch/pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "batch/answer.h"
#include "batch/give_back.h"
#include "batch/input.h"
#include "batch/worker_thread.h"
#include "solver/extended.h"

namespace cubic::batch {
namespace {

// Blocks in flight (read, not yet written) per worker: enough that no
// worker waits for another's block to be written, few enough to bound
// memory.
constexpr std::size_t kBlocksPerWorker = 4;

// Records copied out of the reader, and the rows they gave.
struct Block {
  // kQueued: waits for a thread; kTaken: a thread answers it; kAnswered:
  // its rows wait to be written.
  enum class State { kFree, kQueued, kTaken, kAnswered };
  struct Entry {
    std::size_t offset = 0;
    std::size_t size = 0;
    std::size_t number = 0;
    Skip skipped = Skip::kNone;
  };

  // Copies the record in, or throws std::bad_alloc and leaves the block as
  // it was.
  void Add(const Record& record, std::uint64_t input_read) {
    entries.push_back({bytes.size(), record.text.size(), record.number, record.skipped});
    try {
      bytes += record.text;
    } catch (const std::bad_alloc&) {
      entries.pop_back();
      throw;
    }
    bytes_read = input_read;
  }

  Record RecordAt(const Entry& entry) const {
    return {std::string_view(bytes).substr(entry.offset, entry.size), entry.number, entry.skipped};
  }

  // Appends every record's row to `rows`. On a throw the rows before the
  // failing record stay.
  void Answer(RecordAnswerer& answerer) {
    for (const Entry& entry : entries) {
      const std::size_t start = rows.size();
      try {
        if (!answerer.Answer(RecordAt(entry), rows)) ++rejected;
      } catch (...) {
        rows.resize(start);
        throw;
      }
    }
  }

  // Drops the rows, so that the block is answered again.
  void ForgetRows() {
    GiveBack(rows);
    rejected = 0;
    failure = nullptr;
  }

  // Empties the block; its storage is kept for the next, unless memory is
  // short.
  void Clear(bool give_back_storage) {
    if (give_back_storage) {
      GiveBack(*this);
      return;
    }
    bytes.clear();
    entries.clear();
    rows.clear();
    rejected = 0;
    failure = nullptr;
    state = State::kFree;
  }

  State state = State::kFree;
  std::string bytes;  // the records' texts back to back
  std::vector<Entry> entries;
  std::uint64_t bytes_read = 0;  // the input read when its last record was read
  std::string rows;
  std::size_t rejected = 0;
  std::exception_ptr failure;  // what a record threw; the rows before it stand
};

// An ordered pool of blocks: this thread fills them and writes their rows
// in order; the workers answer them in between. Where no worker took a
// block by the time it is to be written, this thread answers it.
class BlockPool {
 public:
  BlockPool(ByteSink& output, const RowWriter& writer, const RunSettings& settings,
            const CsvLayout& layout)
      : output_(output),
        writer_(writer),
        settings_(settings),
        layout_(layout),
        answerer_(settings.input_format, layout, writer) {
    ring_.resize(settings.jobs > 1 ? kBlocksPerWorker * settings.jobs : 1);
    if (settings.jobs > 1) StartWorkers(settings.jobs);
    // Fewer workers than asked for hold fewer blocks. No block is queued
    // yet, so no worker looks at the ring.
    ring_.resize(std::max<std::size_t>(1, kBlocksPerWorker * workers_.size()));
  }

  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  ~BlockPool() { StopWorkers(); }

  // Takes the next record, read when `input_read` bytes of the input were.
  // A long record is answered and written here once every row before it is
  // written: copied into a block, it would be held twice. So is a record
  // that no block finds memory for once every row before it is written.
  void Add(const Record& record, std::uint64_t input_read) {
    if (record.text.size() <= kLongText) {
      if (TryToFill(record, input_read)) return;
      if (FreeMemory() && TryToFill(record, input_read)) return;
    }
    WriteAll();
    std::string row;
    AnswerOnThisThread(record, row, rejected_);
    output_.Write(row);
    ShowProgress(record.number, 1, input_read);
  }

  // Hands the block being filled, if it holds records, to the workers;
  // when the ring is full, writes the oldest block. Alone, this thread
  // writes every block at once, as one thread with its one block does, so
  // that no more records are held than there.
  void Queue() {
    Block& block = Filling();
    if (block.entries.empty()) return;
    {
      std::lock_guard lock(mutex_);
      block.state = Block::State::kQueued;
      ++queued_;
    }
    work_ready_.notify_one();
    if (memory_short_) {
      while (written_ < queued_) WriteNext();
    } else if (queued_ - written_ == ring_.size()) {
      WriteNext();
    }
  }

  // Writes the rows of every record taken so far. After a failure it
  // writes nothing: no row may follow the failure.
  void WriteAll() {
    if (failed_) return;
    try {
      Queue();
      while (written_ < queued_) WriteNext();
    } catch (...) {
      failed_ = true;
      throw;
    }
  }

  // Where memory runs short outside the pool (a long line read): the
  // workers end and every row so far is written, which gives back the
  // storage of the blocks. Returns false when there was nothing to give
  // back.
  bool FreeMemory() {
    const bool workers_ended = !memory_short_;
    if (workers_ended) GoOnAlone();
    const std::size_t written = written_;
    WriteAll();
    return workers_ended || written_ != written;
  }

  std::size_t Rejected() const { return rejected_; }

 private:
  Block& Filling() { return ring_[queued_ % ring_.size()]; }

  bool TryToFill(const Record& record, std::uint64_t input_read) {
    try {
      Filling().Add(record, input_read);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  // As many workers as the system starts, up to `count`; this thread
  // answers what they leave.
  void StartWorkers(std::size_t count) {
    try {
      workers_.reserve(count);
      while (workers_.size() < count) {
        workers_.push_back(std::make_unique<WorkerThread>([this] { Work(); }));
      }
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

  // Memory ran short: the workers end, the rows they answered ahead are
  // dropped and the storage of empty blocks goes back, so that this thread
  // answers the rest alone, in the memory that one thread needs, and gives
  // back the storage of every block it writes.
  void GoOnAlone() {
    memory_short_ = true;
    StopWorkers();
    for (Block& block : ring_) {
      if (block.state == Block::State::kAnswered) {
        block.ForgetRows();
        block.state = Block::State::kQueued;
      } else if (block.state == Block::State::kFree && block.entries.empty()) {
        block.Clear(true);
      }
    }
  }

  // Writes the oldest block queued once it is answered, answering it here
  // when it waits for a thread. A failure met in its records goes on from
  // here, after the rows before it.
  void WriteNext() {
    Block& block = ring_[written_ % ring_.size()];
    bool answer_here = false;
    for (;;) {
      std::unique_lock lock(mutex_);
      answered_.wait(lock, [&block] { return block.state != Block::State::kTaken; });
      if (worker_memory_short_ && !memory_short_) {
        // This block's rows too are answered again, alone, once the
        // workers have ended.
        lock.unlock();
        GoOnAlone();
        continue;
      }
      // Claimed under the same lock that saw it untaken: a worker that
      // took it in between would still be answering it.
      if (block.state == Block::State::kQueued) {
        if (taken_ == written_) ++taken_;
        block.state = Block::State::kTaken;
        answer_here = true;
      }
      break;
    }
    if (answer_here) AnswerHere(block);
    output_.Write(block.rows);
    rejected_ += block.rejected;
    if (!block.entries.empty()) {
      ShowProgress(block.entries.back().number, block.entries.size(), block.bytes_read);
    }
    const std::exception_ptr failure = block.failure;
    {
      std::lock_guard lock(mutex_);
      block.Clear(memory_short_);
      ++written_;
    }
    if (failure) std::rethrow_exception(failure);
  }

  // Appends the row of `record` to `rows`, counting an input error in
  // `rejected`. Where memory runs short, the workers' memory goes first,
  // then that of `rows`, which are written; then the record is answered
  // within the memory left, as one thread alone answers it.
  void AnswerOnThisThread(const Record& record, std::string& rows, std::size_t& rejected) {
    const std::size_t start = rows.size();
    try {
      if (!answerer_.Answer(record, rows)) ++rejected;
      return;
    } catch (const std::bad_alloc&) {
      rows.resize(start);
    }
    if (!memory_short_) GoOnAlone();
    output_.Write(rows);
    GiveBack(rows);
    if (!answerer_.AnswerWithinMemory(record, rows)) ++rejected;
  }

  // Answers a block on this thread. A failure of the output goes on from
  // here; any other failure is the block's, after the rows before it.
  void AnswerHere(Block& block) {
    for (const Block::Entry& entry : block.entries) {
      try {
        AnswerOnThisThread(block.RecordAt(entry), block.rows, block.rejected);
      } catch (const IoError&) {
        throw;
      } catch (...) {
        block.failure = std::current_exception();
        return;
      }
    }
  }

  void ShowProgress(std::size_t line, std::size_t records, std::uint64_t bytes_read) {
    records_written_ += records;
    if (settings_.progress != nullptr) {
      settings_.progress->Update(line, records_written_, bytes_read);
    }
  }

  // A worker answers the blocks in the order they were queued. Memory that
  // runs short here gives the block back and ends the worker; the calling
  // thread then goes on alone.
  void Work() {
    std::unique_ptr<RecordAnswerer> answerer;
    try {
      // The x87 control word belongs to the thread.
      InitFloatingPoint();
      answerer = std::make_unique<RecordAnswerer>(settings_.input_format, layout_, writer_);
    } catch (...) {
      return;  // no memory even to start: the others answer
    }
    std::unique_lock lock(mutex_);
    for (;;) {
      work_ready_.wait(lock, [this] { return stopping_ || taken_ < queued_; });
      if (stopping_) return;
      Block& block = ring_[taken_++ % ring_.size()];
      block.state = Block::State::kTaken;
      lock.unlock();
      bool memory_short = false;
      try {
        block.Answer(*answerer);
      } catch (const std::bad_alloc&) {
        memory_short = true;
        block.ForgetRows();
      } catch (...) {
        block.failure = std::current_exception();
      }
      lock.lock();
      block.state = memory_short ? Block::State::kQueued : Block::State::kAnswered;
      answered_.notify_one();
      if (memory_short) {
        worker_memory_short_ = true;
        return;
      }
    }
  }

  ByteSink& output_;
  const RowWriter& writer_;
  const RunSettings& settings_;
  const CsvLayout& layout_;
  RecordAnswerer answerer_;
  std::size_t rejected_ = 0;
  std::size_t records_written_ = 0;
  bool memory_short_ = false;  // this thread goes on alone
  bool failed_ = false;        // a failure went on from WriteAll

  std::vector<Block> ring_;
  std::vector<std::unique_ptr<WorkerThread>> workers_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable answered_;
  // Counts of blocks, from the start of the run: queued_ - written_ are in
  // the ring. This thread alone changes queued_ and written_.
  std::size_t queued_ = 0;
  std::size_t taken_ = 0;
  std::size_t written_ = 0;
  bool stopping_ = false;
  bool worker_memory_short_ = false;
};

}  // namespace

std::size_t RunBatch(ByteSource& input, ByteSink& output, RowWriter& writer,
                     const RunSettings& settings) {
  // This thread answers records too.
  InitFloatingPoint();
  RecordReader reader(input, settings.input_format, settings.delimiter);
  Record record;
  // The first record before anything is written: an input refused as a
  // whole (UTF-16, a CSV header without the coefficients) gets no output.
  bool more = reader.Next(record);
  std::string header;
  writer.Begin(header, reader.Layout().delimiter);
  if (!header.empty()) output.Write(header);

  BlockPool pool(output, writer, settings, reader.Layout());
  reader.WhenMemoryRunsShort([&pool] { return pool.FreeMemory(); });
  while (more) {
    pool.Add(record, reader.BytesRead());
    // A block is the records of one read. After a short read the next may
    // wait, so every row so far goes out first.
    if (reader.NextReads()) {
      if (reader.LastReadShort()) {
        pool.WriteAll();
      } else {
        pool.Queue();
      }
    }
    try {
      more = reader.Next(record);
    } catch (...) {
      // A read that fails: the rows of every record before it go out first.
      pool.WriteAll();
      throw;
    }
  }
  pool.WriteAll();
  return pool.Rejected();
}

}  // namespace cubic::batch
