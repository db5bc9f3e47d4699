// The first byte of a line that cannot be part of any equation text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cubic::batch {

struct TextFault {
  enum class Kind { kNulByte, kInvalidUtf8 };
  Kind kind;
  std::size_t offset;  // 0-based, in bytes
};

// Finds the first NUL byte or the first byte that is not part of well-formed
// UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF,
// no truncated sequence); nothing for clean text. "a\0b" gives kNulByte at 1,
// "a\xFF", "\xC0\xAF", "\xED\xA0\x80" and "\xE2\x82" kInvalidUtf8 at the
// first byte of the bad sequence.
std::optional<TextFault> FindTextFault(std::string_view text);

// "NUL byte at column N" or "invalid UTF-8 at column N", columns from 1.
std::string DescribeTextFault(const TextFault& fault);

}  // namespace cubic::batch
