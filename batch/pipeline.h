// The batch tool's main loop: input records in, one output row per record
// out, in input order, on one thread or several.
#pragma once

#include <cstddef>

#include "batch/io.h"
#include "batch/format.h"
#include "batch/progress.h"
#include "batch/writers.h"

namespace cubic::batch {

struct RunSettings {
  Format input_format = Format::kJsonLines;
  // Threads that solve; 1 solves on the calling thread. The output is the
  // same for every number.
  std::size_t jobs = 1;
  Progress* progress = nullptr;  // none: no display
};

// Reads the records of `input` and writes through `writer` to `output`, in
// input order: for every record that is not blank, either the row of its
// solved equation (a solver failure is part of the row) or the row of an
// input error "line N: why". Blank lines (nothing but spaces and tabs) give
// no row. The calling thread reads the input, cuts it into blocks (the
// records of one read), hands them to `settings.jobs` threads and writes
// their rows in order; the rows of every block go out before the input is
// read on after a short read (as a pipe fed line by line gives), so such a
// pipe gets its answers without waiting for more input. A fixed number of
// blocks is in flight at a time, so memory does not grow with the input.
// Where a thread cannot be started or runs out of memory, the others and
// the calling thread answer its blocks. Returns the number of records
// rejected as input errors. Throws IoError from either side and for input
// that RecordReader refuses, and whatever else answering a record throws
// (std::bad_alloc included); the rows before the failing record are written
// first.
std::size_t RunBatch(ByteSource& input, ByteSink& output, const RowWriter& writer,
                     const RunSettings& settings = {});

}  // namespace cubic::batch
