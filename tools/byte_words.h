// Tests on eight bytes at a time, for scanning texts whose bytes are nearly
// all ordinary: a word with none of the bytes sought is passed in one step.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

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

// Marks, in the high bit of each byte of the result, bytes of `word` below
// `limit` (at most 0x80). A borrow can mark a byte above a marked one that is
// not below the limit itself, never one below: the lowest mark is exact.
constexpr std::uint64_t MarkBytesBelow(std::uint64_t word, unsigned char limit) {
  using namespace word_detail;
  return (word - kOnes * limit) & ~word & kHighs;
}

// Marks bytes of `word` equal to `byte`, the lowest mark exact as above.
constexpr std::uint64_t MarkByte(std::uint64_t word, unsigned char byte) {
  return MarkBytesBelow(word ^ (word_detail::kOnes * byte), 1);
}

// The place in memory order (x86-64 is little-endian) of the first marked
// byte; `marks` must not be 0.
constexpr std::size_t FirstMarked(std::uint64_t marks) {
  return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// True when some byte of `word` equals `byte`.
constexpr bool HasByte(std::uint64_t word, unsigned char byte) { return MarkByte(word, byte) != 0; }

// True when some byte of `word` is 0x80 or above.
constexpr bool HasHighByte(std::uint64_t word) { return (word & word_detail::kHighs) != 0; }

}  // namespace cubic::batch
