// The batch tool's main loop: input records in, one output row per record
// out, in input order, on one thread or several.
#pragma once

#include <cstddef>

#include "tools/batch_options.h"
#include "tools/byte_streams.h"
#include "tools/progress.h"
#include "tools/row_writer.h"

namespace cubic::batch {

struct RunSettings {
  InputFormat input_format = InputFormat::kJsonLines;
  // Threads that solve; 1 solves on the calling thread. The output is the
  // same for every number.
  std::size_t jobs = 1;
  Progress* progress = nullptr;  // none: no display
};

// Reads the records of `input` and writes through `writer` to `output`, in
// input order: for every record that is not blank, either the row of its
// solved equation (a solver failure is part of the row) or the row of an
// input error "line N: why". Blank lines (nothing but spaces and tabs) give
// no row. The output goes out in large blocks, and whenever the input has to
// be read further (with several jobs: when a read came back short, as a pipe
// fed line by line gives), so such a pipe gets its answers without waiting
// for more input. With several jobs, a fixed number of blocks of records is
// in flight at a time, so memory does not grow with the input. Returns the
// number of records rejected as input errors. Throws IoError from either
// side, and for input that RecordReader refuses; rows written before stay
// written.
std::size_t RunBatch(ByteSource& input, ByteSink& output, const RowWriter& writer,
                     const RunSettings& settings = {});

}  // namespace cubic::batch
