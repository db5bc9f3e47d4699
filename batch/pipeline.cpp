#include "batch/pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "batch/system.h"
#include "solver/decimal_separator.h"
#include "solver/extended.h"

namespace cubic::batch {
namespace {

// Leaves `value` made anew, its storage freed (assigning would keep it).
template <typename T>
void GiveBack(T& value) {
  T empty;
  std::swap(value, empty);
}

// A block closes at whichever comes first; a row takes kRowFrame (names,
// results, a message) besides its record's texts.
constexpr std::size_t kBlockRecords = 512;
constexpr std::size_t kBlockRowBytes = 256 * 1024;
constexpr std::size_t kRowFrame = 512;
constexpr std::size_t kBlocksPerWorker = 2;      // one answered, the next waiting
constexpr std::size_t kOutputBytes = 64 * 1024;  // the pieces this thread's rows go out in

Record Unheld(const Record& record) { return {{}, record.number, Skip::kUnheld}; }

// Records copied out of the reader for a worker, and the rows it gave them.
struct Block {
  struct Entry {
    std::size_t offset = 0;
    std::size_t size = 0;
    std::size_t number = 0;
    Skip skipped = Skip::kNone;
  };

  // Copies the record in, or throws std::bad_alloc with the records as they were.
  void Add(const Record& record, std::size_t most_row_bytes) {
    bytes += record.text;
    entries.push_back(
        {bytes.size() - record.text.size(), record.text.size(), record.number, record.skipped});
    row_bytes += most_row_bytes;
  }

  bool Full() const { return entries.size() == kBlockRecords || row_bytes >= kBlockRowBytes; }

  Record RecordAt(const Entry& entry) const {
    return {std::string_view(bytes).substr(entry.offset, entry.size), entry.number, entry.skipped};
  }

  // False, keeping no rows, when memory runs short.
  bool Answer(RecordAnswerer& answerer) {
    for (const Entry& entry : entries) {
      const std::size_t start = rows.size();
      try {
        answerer.Answer(RecordAt(entry), rows, counts);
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
    counts = {};
    failure = nullptr;
  }

  void Clear() {  // keeps the storage for the next block
    bytes.clear();
    entries.clear();
    rows.clear();
    row_bytes = 0;
    counts = {};
    failure = nullptr;
    answered = false;
  }

  std::string bytes;  // the records' texts back to back
  std::vector<Entry> entries;
  std::size_t row_bytes = 0;  // the most its rows may take
  std::string rows;
  Counts counts;
  std::exception_ptr failure;
  bool answered = false;  // under the pipeline's mutex while workers run
};

// This thread pulls records from the reader, reads for it, answers them or
// copies them into blocks for the workers, and writes the blocks in order.
class Pipeline final {
 public:
  Pipeline(ByteSource& input, ByteSink& output, RowWriter& writer, const RunSettings& settings)
      : input_(input),
        output_(output),
        writer_(writer),
        settings_(settings),
        delimiters_(settings.delimiter ? std::string(1, *settings.delimiter)
                                       : std::string(kCsvDelimiters)),
        reader_(settings.input_format, delimiters_),
        row_bytes_per_byte_(2 * writer.MostBytesPerTextByte()),
        longest_in_block_(std::min(kLongText, (kBlockRowBytes - kRowFrame) / row_bytes_per_byte_)) {
    layout_.delimiter = settings.delimiter.value_or(LocaleDecimalSeparator() == ',' ? ';' : ',');
  }

  ~Pipeline() { StopWorkers(); }

  Counts Run() {
    // An input refused as a whole gets no output: the CSV header, or else
    // the first record, is read before anything is written.
    const bool csv = settings_.input_format == Format::kCsv;
    if (csv) {
      ReadHeader();
      Begin();
    }
    Record record;
    bool more = NextRecord(record);
    if (!csv) Begin();
    if (settings_.jobs > 1) StartWorkers(settings_.jobs);
    alone_ = workers_.empty();
    ring_.resize(std::max<std::size_t>(1, kBlocksPerWorker * workers_.size()));
    for (; more; more = NextRecord(record)) Take(record);
    WriteAll();
    output_.Close();
    return counts_;
  }

 private:
  void Begin() {
    writer_.Begin(out_, layout_.delimiter, layout_.other_names);
    RenewAnswerer();
  }

  // False at the end.
  bool NextRecord(Record& record) {
    for (;;) {
      const RecordReader::Status status = reader_.Next(record);
      if (status != RecordReader::Status::kNeedsBytes)
        return status == RecordReader::Status::kRecord;
      if (input_.WouldWait()) WriteAll();
      std::exception_ptr read_failure;
      OnceMoreAlone(
          [&] {
            try {
              bytes_read_ += reader_.Fill(input_);
            } catch (const std::bad_alloc&) {
              throw;
            } catch (...) {
              read_failure = std::current_exception();
            }
          },
          [this] { reader_.DropRecord(); });
      if (read_failure) {
        WriteAll();
        std::rethrow_exception(read_failure);
      }
    }
  }

  // Reads the header, after blank lines and a "sep=" line, or throws.
  void ReadHeader() {
    Record record;
    std::string delimiters = delimiters_;
    bool first = true;
    while (NextRecord(record)) {
      if (record.skipped == Skip::kNone && IsBlank(record.text)) continue;
      const std::string at_line = "line " + std::to_string(record.number) + ": ";
      if (record.skipped != Skip::kNone) throw IoError(at_line + "the CSV header is too long");
      if (const char named = first ? DelimiterLine(record.text) : 0; named != 0) {
        if (!settings_.delimiter) delimiters.assign(1, named);
        reader_.SetDelimiter(delimiters.front());
        first = false;
        continue;
      }
      std::string why;
      if (!ReadCsvHeader(record.text, delimiters, layout_, why)) {
        throw IoError(at_line + WithLineEndHint(why, record.text));
      }
      reader_.SetDelimiter(layout_.delimiter);
      return;
    }
  }

  // Answers `record` here, or copies it into the block being filled. A long
  // record, copied, would be held twice: it is answered here once the rows
  // before it are out, and its storage goes back after.
  void Take(const Record& record) {
    const bool long_record = record.text.size() > longest_in_block_;
    const std::size_t row_bytes = kRowFrame + row_bytes_per_byte_ * record.text.size();
    if (long_record) {
      WriteAll();
    } else if (!alone_ && Filling().row_bytes + row_bytes > kBlockRowBytes) {
      Queue();
    }
    bool copied = false;
    OnceMoreAlone(
        [&] {
          copied = !alone_ && !long_record;
          if (copied) return Filling().Add(record, row_bytes);
          AnswerInto(record);
        },
        [&] { AnswerInto(Unheld(record)); });
    if (copied) {
      if (Filling().Full()) Queue();
      return;
    }
    Answered(record.number);
    if (long_record) {
      Flush();
      RenewAnswerer();
    }
  }

  Block& Filling() { return ring_[queued_ % ring_.size()]; }

  void RenewAnswerer() { answerer_.emplace(settings_.input_format, layout_, writer_); }

  // A failure other than memory is kept for Answered.
  void AnswerInto(const Record& record) {
    const std::size_t start = out_.size();
    try {
      answerer_->Answer(record, out_, counts_);
    } catch (const std::bad_alloc&) {
      out_.resize(start);
      throw;
    } catch (...) {
      out_.resize(start);
      failure_ = std::current_exception();
    }
  }

  // A failure of answering goes on from here, after the rows before it.
  void Answered(std::size_t line) {
    if (failure_) {
      Flush();
      std::rethrow_exception(failure_);
    }
    ShowProgress(line, 1);
    if (out_.size() >= kOutputBytes) Flush();
  }

  // The one place where this thread meets memory running short: the
  // workers end, every row answered so far goes out, and this thread runs
  // `attempt` once more; if memory is short even then, `otherwise` runs.
  template <typename Attempt, typename Otherwise>
  void OnceMoreAlone(Attempt attempt, Otherwise otherwise) {
    try {
      attempt();
      return;
    } catch (const std::bad_alloc&) {
    }
    GoAlone();
    WriteAll();
    GiveBack(out_);
    RenewAnswerer();
    try {
      attempt();
    } catch (const std::bad_alloc&) {
      otherwise();
    }
  }

  // The rows the workers answered ahead are dropped, to be answered here.
  void GoAlone() {
    if (alone_) return;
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

  // Writes the rows of every record taken so far (while a block is answered
  // here, those before its record are in out_).
  void WriteAll() {
    if (answering_block_) return Flush();
    Queue();
    while (written_ < queued_) WriteNext();
    Flush();
  }

  // Hands the block being filled to the workers; writes the oldest when
  // every block is in flight, and all when alone.
  void Queue() {
    if (Filling().entries.empty()) return;
    {
      std::lock_guard lock(mutex_);
      ++queued_;
    }
    work_ready_.notify_one();
    while (written_ < queued_ && (alone_ || queued_ - written_ == ring_.size())) WriteNext();
  }

  // Writes the oldest block once a worker has answered it, or answers it
  // here when alone; a failure in it goes on after its rows.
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
      Flush();
      output_.Write(block.rows);
      counts_ += block.counts;
      ShowProgress(block.entries.back().number, block.entries.size());
      if (block.failure) std::rethrow_exception(block.failure);
    } else {
      answering_block_ = true;
      for (const Block::Entry& entry : block.entries) Take(block.RecordAt(entry));
      answering_block_ = false;
    }
    if (alone_) {
      GiveBack(block);
    } else {
      block.Clear();
    }
    ++written_;
  }

  void StartWorkers(std::size_t count) {
    try {
      while (workers_.size() < count) workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }

  void StopWorkers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    workers_.clear();
  }

  // Where memory runs short, a worker gives its block back and ends.
  void Work() {
    InitFloatingPoint();  // the x87 control word belongs to the thread
    RecordAnswerer answerer(settings_.input_format, layout_, writer_);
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
    if (out_.empty()) return;
    output_.Write(out_);
    out_.clear();
  }

  void ShowProgress(std::size_t line, std::size_t records) {
    records_written_ += records;
    if (progress_ != nullptr) progress_->Update(line, records_written_, bytes_read_);
  }

  ByteSource& input_;
  ByteSink& output_;
  RowWriter& writer_;
  const RunSettings& settings_;
  Progress* const progress_ = settings_.progress;
  const std::string delimiters_;  // a CSV input's, until its header tells
  RecordReader reader_;
  CsvLayout layout_;
  std::size_t row_bytes_per_byte_;          // a text stands twice: echoed and in a message
  std::size_t longest_in_block_;            // a longer record is answered here
  std::optional<RecordAnswerer> answerer_;  // this thread's
  std::string out_;                         // rows answered here, not yet written
  std::exception_ptr failure_;              // of answering a record here
  Counts counts_;
  std::uint64_t bytes_read_ = 0;
  std::size_t records_written_ = 0;
  bool alone_ = true;  // no workers: this thread answers every record
  bool answering_block_ = false;

  std::vector<Block> ring_ = std::vector<Block>(1);
  std::deque<WorkerThread> workers_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable answered_;
  // Blocks from the start, queued_ - written_ in flight; only this thread
  // changes queued_ and written_.
  std::size_t queued_ = 0;
  std::size_t taken_ = 0;
  std::size_t written_ = 0;
  bool stopping_ = false;
  bool worker_short_ = false;
};

}  // namespace

Counts RunBatch(ByteSource& input, ByteSink& output, RowWriter& writer,
                const RunSettings& settings) {
  InitFloatingPoint();  // this thread answers records too
  return Pipeline(input, output, writer, settings).Run();
}

}  // namespace cubic::batch
