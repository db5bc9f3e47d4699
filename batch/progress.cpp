#include "batch/progress.h"

#include <unistd.h>

#include <cmath>
#include <utility>

namespace cubic::batch {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(250);
// The clock is read only every so many rows: a redraw is due only a few
// times a second, and thousands of rows are answered in between.
constexpr std::size_t kRowsPerClockRead = 256;

}  // namespace

Progress::Progress(std::uint64_t total_bytes, int fd, std::function<Clock::time_point()> now)
    : total_bytes_(total_bytes),
      fd_(fd),
      now_(std::move(now)),
      start_(now_()),
      next_drawing_(start_ + kRedrawEvery) {}

std::string Progress::Text(std::size_t lines, std::size_t rows, std::uint64_t bytes,
                           std::uint64_t total_bytes, double seconds) {
  std::string text = "cubic-batch: " + std::to_string(lines) + " lines";
  const double done =
      total_bytes > 0 ? std::min(1.0, static_cast<double>(bytes) / static_cast<double>(total_bytes))
                      : 0;
  if (done > 0) text += ", " + std::to_string(static_cast<int>(done * 100)) + " %";
  if (done > 0 && seconds > 0) {
    const double left = seconds * (1 - done) / done;
    text += ", " + std::to_string(static_cast<long long>(std::ceil(left))) + " s left";
  }
  if (seconds > 0) {
    const auto rate = static_cast<long long>(static_cast<double>(rows) / seconds);
    text += ", " + std::to_string(rate) + " equations/s";
  }
  return text;
}

void Progress::Update(std::size_t lines, std::size_t rows, std::uint64_t bytes) {
  if (rows - rows_at_clock_read_ < kRowsPerClockRead) return;
  rows_at_clock_read_ = rows;
  const Clock::time_point now = now_();
  if (now < next_drawing_) return;
  next_drawing_ = now + kRedrawEvery;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  Show(Text(lines, rows, bytes, total_bytes_, seconds));
}

void Progress::Show(const std::string& text) {
  if (text.empty() && shown_ == 0) return;
  // Blanks over what is left of the old text.
  const std::size_t blanks = shown_ > text.size() ? shown_ - text.size() : 0;
  const std::string drawing = "\r" + text + std::string(blanks, ' ') + '\r';
  shown_ = text.size();
  for (std::string_view left = drawing; !left.empty();) {
    const auto put = write(fd_, left.data(), static_cast<unsigned>(left.size()));
    if (put <= 0) return;  // a display that cannot be written is no reason to stop
    left.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace cubic::batch
