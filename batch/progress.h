// The one-line progress display on standard error, redrawn in place a few
// times a second and cleared at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace cubic::batch {

class Progress {
 public:
  using Clock = std::chrono::steady_clock;

  // `total_bytes` is the input's size, 0 when unknown.
  explicit Progress(std::uint64_t total_bytes, int fd = 2,
                    std::function<Clock::time_point()> now = Clock::now);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { Show({}); }  // clears the display

  // Rows up to input line `lines` written, `rows` in all, `bytes` read;
  // redraws when due. Cheap for every row.
  void Update(std::size_t lines, std::size_t rows, std::uint64_t bytes);

  // e.g. "cubic-batch: 1200000 lines, 40 %, 5 s left, 480000 equations/s";
  // without a known size, no percentage or time left.
  static std::string Text(std::size_t lines, std::size_t rows, std::uint64_t bytes,
                          std::uint64_t total_bytes, double seconds);

 private:
  void Show(const std::string& text);

  std::uint64_t total_bytes_;
  int fd_;
  std::function<Clock::time_point()> now_;
  Clock::time_point start_;
  Clock::time_point next_drawing_;
  std::size_t rows_at_clock_read_ = 0;
  std::size_t shown_ = 0;  // characters on the display now
};

}  // namespace cubic::batch
