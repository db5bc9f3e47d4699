// The batch tool's main loop: records read on this thread, answered here or
// in blocks on workers, their rows written in input order.
#pragma once

#include <cstddef>
#include <optional>

#include "batch/answer.h"
#include "batch/io.h"
#include "batch/options.h"
#include "batch/progress.h"
#include "batch/writers.h"

namespace cubic::batch {

struct RunSettings {
  Format input_format = Format::kJsonLines;
  // CSV's, in and out. None: a CSV input's header tells (or Excel's "sep="
  // line); other inputs give "," with the decimal separator "." and ";"
  // with any other, as spreadsheets pair them.
  std::optional<char> delimiter;
  // 1: the calling thread does everything. N > 1: N workers answer, the
  // calling thread reads and writes. The output is the same.
  std::size_t jobs = 1;
  Progress* progress = nullptr;  // none: no display
};

// Reads the records of `input` and writes the row of each that is not blank
// through `writer` to `output`, in input order, then closes `output`.
//
// The workers answer blocks of at most 512 records whose rows may take at
// most 256 KiB as written, escapes included, two blocks each in flight; a
// longer record is answered on the calling thread, once the rows before it
// are written. Before a read that would wait, every row so far is written.
//
// A failure comes after the rows of the records before it: IoError for a
// read, write or close that fails or an input refused as a whole (before any
// output), and whatever answering a record throws. Where memory runs short,
// the workers end, every row so far is written and the calling thread goes
// on alone; a record that memory does not hold even then gets the input
// error "too long to hold in memory". Memory that runs short while rows are
// written throws std::bad_alloc.
Counts RunBatch(ByteSource& input, ByteSink& output, RowWriter& writer,
                const RunSettings& settings = {});

}  // namespace cubic::batch
