// The bytes of a text: the first that cannot be part of any equation text,
// and those that JSON escapes, found a word of eight bytes at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace cubic::batch {

struct TextFault {
  enum class Kind { kNulByte, kInvalidUtf8 };
  Kind kind;
  std::size_t offset;  // 0-based, in bytes
};

// The first NUL byte or byte not part of well-formed UTF-8 (RFC 3629: no
// overlong forms, surrogates, values above U+10FFFF or truncated sequences).
std::optional<TextFault> FindTextFault(std::string_view text);

// Appends the UTF-8 bytes of `code`: the first tells how many follow it.
inline void AppendUtf8(std::string& out, char32_t code) {
  constexpr unsigned char kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
  const int more = (code >= 0x80) + (code >= 0x800) + (code >= 0x10000);
  out += static_cast<char>(kLead[more] | code >> 6 * more);
  for (int shift = 6 * (more - 1); shift >= 0; shift -= 6) {
    out += static_cast<char>(0x80 | (code >> shift & 0x3F));
  }
}

// "NUL byte at column N" or "invalid UTF-8 at column N", columns from 1.
std::string DescribeTextFault(const TextFault& fault);

inline constexpr std::uint64_t kOnes = 0x0101010101010101;
inline constexpr std::uint64_t kHighBits = kOnes * 0x80;

// The eight bytes from `from` on as one word.
inline std::uint64_t Load(const char* from) {
  std::uint64_t word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

// Whether the eight bytes at `at` are ASCII but NUL: a byte beyond ASCII
// has its high bit set, and so has a NUL less one.
inline bool IsPlainAsciiWord(const char* at) {
  const std::uint64_t word = Load(at);
  return ((word | (word - kOnes)) & kHighBits) == 0;
}

// True for ASCII without NUL, as nearly every line is, a word at a time,
// the last word overlapping the one before it.
inline bool IsPlainAscii(std::string_view text) {
  if (text.size() < 8) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c - 1) < 0x7F; });
  }
  std::size_t at = 0;
  while (at + 8 < text.size() && IsPlainAsciiWord(text.data() + at)) at += 8;
  return at + 8 >= text.size() && IsPlainAsciiWord(text.data() + text.size() - 8);
}

// Whether JSON escapes `c` in a string: '"', '\\' and the control characters.
inline bool NeedsJsonEscape(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
}

// The high bit set in each byte of `word` that NeedsJsonEscape, and maybe in
// bytes above it (a borrow runs upwards only) or beyond ASCII; none when
// `word` holds only ASCII that needs no escape.
inline std::uint64_t JsonEscapeBits(std::uint64_t word) {
  return (word - kOnes * 0x20) | ((word ^ kOnes * '"') - kOnes) | ((word ^ kOnes * '\\') - kOnes);
}

}  // namespace cubic::batch
