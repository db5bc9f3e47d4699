// The batch tool's main loop: records read on this thread, answered here or
// in blocks on the workers, their rows written in input order.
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
  // 1: the calling thread reads, answers and writes. N > 1: N workers
  // answer, the calling thread reads and writes. The output is the same.
  std::size_t jobs = 1;
  Progress* progress = nullptr;  // none: no display
};

// Reads the records of `input` and writes through `writer` to `output`, in
// input order, then closes `output`: for every record that is not blank
// (nothing but spaces and tabs, or CSV fields all empty), the row of its
// solved equation (a solver failure is part of the row) or of an input
// error "line N: why". Returns what it counted.
//
// The workers answer blocks of at most 512 records whose rows may take at
// most 256 KiB as written, escapes included, two blocks each in flight, so
// that memory grows neither with the input nor with what its records hold.
// A longer record is answered on the calling thread once every row before
// it is written, so that it is held once. Before a read that would wait
// (the input tells), every row so far is written.
//
// Every failure comes after the rows of the records before it, on any
// number of threads: a read, write or close that fails (IoError), an input
// refused as a whole (IoError, before any output), and whatever answering
// a record throws. Where memory runs short, the workers end, every row so
// far is written and the calling thread goes on alone; a record that memory
// does not suffice for even then gets the input error "too long to hold in
// memory". Memory that runs short while rows are written ends the run with
// std::bad_alloc. A thread that cannot be started leaves its share to the
// others.
Counts RunBatch(ByteSource& input, ByteSink& output, RowWriter& writer,
                const RunSettings& settings = {});

}  // namespace cubic::batch
