// A short text kept in place, so that a result is formed without allocating.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace cubic {

template <std::size_t Capacity>
class ShortText {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  ShortText() = default;

  std::string_view View() const { return {chars_.data(), size_}; }
  operator std::string_view() const { return View(); }
  explicit operator std::string() const { return std::string(View()); }

  // Appends as much of `text` as fits; every text the solver forms fits.
  void Append(std::string_view text) {
    const std::size_t count = text.size() < Capacity - size_ ? text.size() : Capacity - size_;
    text.copy(chars_.data() + size_, count);
    size_ += count;
  }

  // Room for writing in place: the characters from End() up to Limit() are
  // free; Resize marks where the written text ends.
  char* End() { return chars_.data() + size_; }
  char* Limit() { return chars_.data() + Capacity; }
  void Resize(const char* end) { size_ = static_cast<std::size_t>(end - chars_.data()); }

  friend bool operator==(const ShortText& text, std::string_view other) {
    return text.View() == other;
  }
  friend std::ostream& operator<<(std::ostream& out, const ShortText& text) {
    return out << text.View();
  }

 private:
  std::array<char, Capacity> chars_{};
  std::size_t size_ = 0;
};

}  // namespace cubic
