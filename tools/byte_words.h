// Tests on eight bytes at a time, for scanning texts whose bytes are nearly
// all ordinary: a word with none of the bytes sought is passed in one step.
#pragma once

#include <cstdint>
#include <cstring>

namespace cubic::batch {

inline constexpr std::size_t kWordBytes = sizeof(std::uint64_t);

// The eight bytes at `bytes`, in memory order.
inline std::uint64_t LoadWord(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, kWordBytes);
  return word;
}

namespace word_detail {
inline constexpr std::uint64_t kOnes = 0x0101010101010101;
inline constexpr std::uint64_t kHighs = 0x8080808080808080;
}  // namespace word_detail

// True when some byte of `word` is below `limit`, which is at most 0x80.
constexpr bool HasByteBelow(std::uint64_t word, unsigned char limit) {
  using namespace word_detail;
  return ((word - kOnes * limit) & ~word & kHighs) != 0;
}

// True when some byte of `word` equals `byte`.
constexpr bool HasByte(std::uint64_t word, unsigned char byte) {
  return HasByteBelow(word ^ (word_detail::kOnes * byte), 1);
}

// True when some byte of `word` is 0x80 or above.
constexpr bool HasHighByte(std::uint64_t word) { return (word & word_detail::kHighs) != 0; }

}  // namespace cubic::batch
