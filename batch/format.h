// The two formats cubic-batch reads and writes.
#pragma once

namespace cubic::batch {

// JSON Lines (one object a line) or CSV (";" between fields, a header row).
enum class Format { kJsonLines, kCsv };

}  // namespace cubic::batch
