// The batch tool's main loop: input lines in, one output row per line out.
#pragma once

#include <cstddef>

#include "tools/byte_streams.h"
#include "tools/row_writer.h"

namespace cubic::batch {

// Reads JSON Lines from `input` and writes through `writer` to `output`, in
// input order: for every line that is not blank, either the row of its
// solved equation (a solver failure is part of the row) or the row of an
// input error "line N: why". Blank lines (nothing but spaces and tabs) give
// no row. The output goes out in large blocks, and whenever the input has to
// be read further, so a pipe fed line by line gets its answers without
// waiting for more input. Returns the number of lines rejected as input
// errors. Throws IoError from either side; rows written before stay written.
std::size_t RunBatch(ByteSource& input, ByteSink& output, RowWriter& writer);

}  // namespace cubic::batch
