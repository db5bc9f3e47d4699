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
  // CSV's, in and out. None: a CSV input's header tells (after Excel's
  // "sep=" line, if any); the output of another input has "," with the
  // decimal separator "." and ";" with ",", as spreadsheets pair them.
  std::optional<char> delimiter;
  // 1: the calling thread reads, answers and writes. N > 1: N workers
  // answer, and the calling thread reads and writes. The output is the same
  // for every number.
  std::size_t jobs = 1;
  Progress* progress = nullptr;  // none: no display
};

// Reads the records of `input` and writes through `writer` to `output`, in
// input order, then closes `output`: for every record that is not blank,
// either the row of its solved equation (a solver failure is part of the
// row) or the row of an input error "line N: why". Blank records (nothing
// but spaces and tabs, or CSV fields all empty) give no row. Returns what it
// counted.
//
// The workers answer blocks of at most 512 records whose rows take at most
// 256 KiB as written, two blocks each in flight, so that memory does not
// grow with the input, its records or their escapes. A record whose row may
// take more, or whose text is longer than kLongText, is answered on the
// calling thread once every row before it is written, so that it is held
// once. Before a read that would wait (the input tells), every row so far
// is written, the CSV header's too.
//
// Every failure comes after the rows of the records before it, in order,
// whatever `settings.jobs` is: a failed read, write or close (IoError), a
// record that the reader refuses (IoError), and whatever answering a record
// throws. Where memory runs short, the workers end, every row so far is
// written, and the calling thread goes on alone; a record that memory does
// not suffice for even then becomes the input error "line N: too long to
// hold in memory". Memory that runs short while a row is written ends the
// run with std::bad_alloc. A thread that cannot be started leaves its share
// to the others.
//
// Example: a read that fails after 3 whole lines gives the rows of those 3
// lines, then throws the read's IoError.
Counts RunBatch(ByteSource& input, ByteSink& output, RowWriter& writer,
                const RunSettings& settings = {});

}  // namespace cubic::batch
