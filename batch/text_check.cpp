#include "batch/text_check.h"

namespace cubic::batch {
namespace {

// Length of the well-formed sequence that starts at text[at] (a byte of 0x80
// or more), or 0 when it is not well formed.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned lead = byte(0);
  if (lead < 0xC2 || lead > 0xF4) return 0;
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (text.size() - at < length) return 0;
  // The bounds on the second byte rule out overlong forms, surrogates and
  // values above U+10FFFF.
  const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

std::optional<TextFault> FindTextFault(std::string_view text) {
  if (IsPlainAscii(text)) return std::nullopt;
  std::size_t at = 0;
  while (at < text.size()) {
    while (text.size() - at >= 8 && IsPlainAsciiWord(text.data() + at)) at += 8;
    while (at < text.size() && static_cast<unsigned char>(text[at] - 1) < 0x7F) ++at;
    if (at == text.size()) break;
    if (text[at] == '\0') return TextFault{TextFault::Kind::kNulByte, at};
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) return TextFault{TextFault::Kind::kInvalidUtf8, at};
    at += length;
  }
  return std::nullopt;
}

std::string DescribeTextFault(const TextFault& fault) {
  const bool nul = fault.kind == TextFault::Kind::kNulByte;
  return (nul ? "NUL byte at column " : "invalid UTF-8 at column ") +
         std::to_string(fault.offset + 1);
}

}  // namespace cubic::batch
