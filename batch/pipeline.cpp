#include "batch/pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#include "solver/extended.h"
#include "batch/answer.h"
#include "batch/record_reader.h"
#include "batch/worker_thread.h"

namespace cubic::batch {
namespace {

// Blocks in flight (read, not yet written) per thread that answers them:
// enough that no thread waits for another's block to be written, few enough
// to bound memory.
constexpr std::size_t kBlocksPerJob = 4;
// What a worker takes at most: its stack, its blocks in the ring, its own
// texts.
constexpr std::size_t kWorkerBytes = 4 * 1024 * 1024;

// How many of `jobs` workers the memory left allows (under a limit of
// address space, "ulimit -v", fewer or none): one fewer than the blocks of
// kWorkerBytes that can be held at once, since the reading thread needs
// as much room itself.
std::size_t WorkersMemoryAllows(std::size_t jobs) {
  std::vector<std::unique_ptr<char[]>> held;
  try {
    while (held.size() <= jobs) held.emplace_back(new char[kWorkerBytes]);
  } catch (const std::bad_alloc&) {
  }
  return held.empty() ? 0 : held.size() - 1;
}

// The records of one read of the input, copied out of the reader, and the
// rows they gave.
struct Block {
  enum class State { kFree, kQueued, kTaken, kAnswered };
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

  // Appends every record's row to `rows`. `within_memory`: a record that
  // memory does not suffice for gets a row that says so, rather than
  // std::bad_alloc thrown. On a throw the rows before the failing record
  // stay.
  void Answer(RecordAnswerer& answerer, bool within_memory) {
    for (const Entry& entry : entries) {
      const Record record{std::string_view(bytes).substr(entry.offset, entry.size), entry.number,
                          entry.skipped};
      const std::size_t start = rows.size();
      try {
        const bool accepted = within_memory ? answerer.AnswerWithinMemory(record, rows)
                                            : answerer.Answer(record, rows);
        if (!accepted) ++rejected;
      } catch (...) {
        rows.resize(start);
        throw;
      }
    }
  }

  // Empties the block; its storage is kept for the next, unless the run
  // needs the memory elsewhere.
  void Clear(bool give_back_storage) {
    if (give_back_storage) {
      *this = Block();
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
  std::uint64_t bytes_read = 0;  // the input read when the block was queued
  std::string rows;
  std::size_t rejected = 0;
  std::exception_ptr failure;  // what a record threw; the rows before it stand
};

// The reading thread's side of the run, as the source the records are read
// from: before every read it queues the block of the records read so far in
// a ring that the workers answer from; it writes the blocks in order, and
// answers a block itself where no worker does (there is none, or the one
// that took it ran out of memory and gave it back).
class Pipeline final : public ByteSource {
 public:
  Pipeline(ByteSource& input, ByteSink& output, const RowWriter& writer,
           const RunSettings& settings)
      : input_(input),
        output_(output),
        writer_(writer),
        settings_(settings),
        answerer_(settings.input_format, layout_, writer) {
    const std::size_t workers = settings.jobs > 1 ? WorkersMemoryAllows(settings.jobs) : 0;
    ring_.resize(std::max<std::size_t>(1, kBlocksPerJob * workers));
    // Fewer workers, or none: this thread answers what they leave.
    try {
      workers_.reserve(workers);
      while (workers_.size() < workers) {
        workers_.push_back(std::make_unique<WorkerThread>([this] { Work(); }));
      }
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }

  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  ~Pipeline() override { Stop(); }

  std::size_t Read(char* buffer, std::size_t size) override {
    if (last_read_short_) {
      WriteAll();
    } else {
      Queue();
    }
    const std::size_t got = input_.Read(buffer, size);
    last_read_short_ = got < size;
    bytes_read_ += got;
    return got;
  }

  // Called once the first record is read: the CSV header's layout, and
  // what the output begins with.
  void Begin(const CsvLayout& layout) {
    layout_ = layout;
    std::string header;
    writer_.Begin(header);
    if (!header.empty()) output_.Write(header);
  }

  // A long record is answered here once every row before it is written:
  // copied into a block, it would be held twice. While workers hold memory,
  // memory that runs short is theirs: they end, and this thread goes on
  // alone; alone, it is the record's.
  void Add(const Record& record) {
    if (record.text.size() <= kLongText) {
      Block& block = ring_[queued_ % ring_.size()];
      try {
        block.Add(record);
      } catch (const std::bad_alloc&) {
        if (workers_.empty()) {
          block.Add({{}, record.number, Skip::kUnheld});
        } else {
          GoOnAlone();
          Add(record);
        }
      }
      return;
    }
    WriteAll();
    std::string row;
    if (!answerer_.AnswerWithinMemory(record, row)) ++rejected_;
    output_.Write(row);
    ShowProgress(record.number, 1, bytes_read_);
  }

  // Queues the block being filled and writes every block queued.
  void WriteAll() {
    Queue();
    while (written_ < queued_) WriteNext();
  }

  std::size_t Rejected() const { return rejected_; }

 private:
  // Hands the block being filled, if it holds records, to the workers; when
  // the ring is full, writes the oldest block.
  void Queue() {
    Block& block = ring_[queued_ % ring_.size()];
    if (block.entries.empty()) return;
    block.bytes_read = bytes_read_;
    {
      std::lock_guard lock(mutex_);
      block.state = Block::State::kQueued;
      ++queued_;
    }
    work_ready_.notify_one();
    if (queued_ - written_ == ring_.size()) WriteNext();
  }

  // Writes the oldest block queued once it is answered, answering it here
  // when it waits for a thread. A failure met in its records goes on from
  // here, after the rows before it.
  void WriteNext() {
    Block& block = ring_[written_ % ring_.size()];
    {
      std::unique_lock lock(mutex_);
      answered_.wait(lock, [&block] { return block.state != Block::State::kTaken; });
      if (block.state == Block::State::kQueued) {
        if (taken_ == written_) ++taken_;
        block.state = Block::State::kTaken;
        lock.unlock();
        AnswerHere(block);
      }
    }
    output_.Write(block.rows);
    rejected_ += block.rejected;
    if (!block.entries.empty()) {
      ShowProgress(block.entries.back().number, block.entries.size(), block.bytes_read);
    }
    const std::exception_ptr failure = block.failure;
    {
      std::lock_guard lock(mutex_);
      block.Clear(memory_ran_short_);
      ++written_;
    }
    if (failure) std::rethrow_exception(failure);
  }

  void AnswerHere(Block& block) {
    try {
      block.Answer(answerer_, workers_.empty());
    } catch (const std::bad_alloc&) {
      if (workers_.empty()) {
        block.failure = std::current_exception();
        return;
      }
      block.rows.clear();
      block.rejected = 0;
      GoOnAlone();
      AnswerHere(block);
    } catch (...) {
      block.failure = std::current_exception();
    }
  }

  // Memory ran short while workers held some: they end, and this thread
  // answers the rest, giving back the storage of every block it writes.
  void GoOnAlone() {
    memory_ran_short_ = true;
    Stop();
  }

  // Ends the workers once they are done with the blocks they hold; this
  // thread answers the rest.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    workers_.clear();
  }

  void ShowProgress(std::size_t line, std::size_t records, std::uint64_t bytes_read) {
    records_written_ += records;
    if (settings_.progress != nullptr) {
      settings_.progress->Update(line, records_written_, bytes_read);
    }
  }

  // A worker answers the blocks in the order they were queued. Memory that
  // runs short here is the thread's, not a record's: the block goes back
  // and the worker ends, leaving the work to the others.
  void Work() {
    try {
      // The x87 control word belongs to the thread.
      InitFloatingPoint();
      RecordAnswerer answerer(settings_.input_format, layout_, writer_);
      std::unique_lock lock(mutex_);
      for (;;) {
        work_ready_.wait(lock, [this] { return stopping_ || taken_ < queued_; });
        if (stopping_) return;
        Block& block = ring_[taken_++ % ring_.size()];
        block.state = Block::State::kTaken;
        lock.unlock();
        bool memory_ran_short = false;
        try {
          block.Answer(answerer, false);
        } catch (const std::bad_alloc&) {
          memory_ran_short = true;
          block.rows.clear();
          block.rejected = 0;
        } catch (...) {
          block.failure = std::current_exception();
        }
        lock.lock();
        block.state = memory_ran_short ? Block::State::kQueued : Block::State::kAnswered;
        answered_.notify_one();
        if (memory_ran_short) return;
      }
    } catch (...) {
      // Not even the worker's set-up found memory; the others go on.
    }
  }

  ByteSource& input_;
  ByteSink& output_;
  const RowWriter& writer_;
  const RunSettings& settings_;
  CsvLayout layout_;
  RecordAnswerer answerer_;
  std::uint64_t bytes_read_ = 0;
  bool last_read_short_ = false;
  std::size_t rejected_ = 0;
  std::size_t records_written_ = 0;
  bool memory_ran_short_ = false;

  std::vector<Block> ring_;
  std::vector<std::unique_ptr<WorkerThread>> workers_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable answered_;
  // Counts of blocks, from the start of the run: queued_ - written_ are in
  // the ring. The reading thread alone changes queued_ and written_.
  std::size_t queued_ = 0;
  std::size_t taken_ = 0;
  std::size_t written_ = 0;
  bool stopping_ = false;
};

}  // namespace

std::size_t RunBatch(ByteSource& input, ByteSink& output, const RowWriter& writer,
                     const RunSettings& settings) {
  // The calling thread answers blocks too.
  InitFloatingPoint();
  Pipeline pipeline(input, output, writer, settings);
  RecordReader reader(pipeline, settings.input_format);
  Record record;
  // The first record before anything is written: an input refused as a
  // whole (UTF-16, a CSV header without the coefficients) gets no output.
  bool more = reader.Next(record);
  pipeline.Begin(reader.Layout());
  for (; more; more = reader.Next(record)) pipeline.Add(record);
  pipeline.WriteAll();
  return pipeline.Rejected();
}

}  // namespace cubic::batch
