// The batch run on several threads: the calling thread reads the input and
// cuts it into blocks of records, `settings.jobs` threads answer the blocks,
// and the rows go out block by block in input order, as on one thread.
#pragma once

#include <cstddef>
#include <optional>

#include "tools/batch_run.h"

namespace cubic::batch {

// RunBatch on settings.jobs threads. Returns nothing, having read nothing,
// when not a single thread could be started (the caller then runs on its own
// thread).
std::optional<std::size_t> RunOnThreads(ByteSource& input, ByteSink& output,
                                        const RowWriter& writer, const RunSettings& settings);

}  // namespace cubic::batch
