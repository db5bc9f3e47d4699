#include "batch/text_check.h"

namespace cubic::batch {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the well-formed sequence that starts at text[at] (a byte of 0x80
// or more), or 0 when it is not well formed. The bounds on the second byte
// rule out overlong forms, surrogates and values above U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
  }
  return length;
}

}  // namespace

std::optional<TextFault> FindTextFault(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    // ASCII but NUL, nearly all there is, in one comparison a byte.
    while (at < text.size() && static_cast<unsigned char>(text[at] - 1) < 0x7F) ++at;
    if (at == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == 0) return TextFault{TextFault::Kind::kNulByte, at};
    const std::size_t length = SequenceLength(text, at);
    if (length == 0) return TextFault{TextFault::Kind::kInvalidUtf8, at};
    at += length;
  }
  return std::nullopt;
}

std::string DescribeTextFault(const TextFault& fault) {
  const std::string column = std::to_string(fault.offset + 1);
  return fault.kind == TextFault::Kind::kNulByte ? "NUL byte at column " + column
                                                 : "invalid UTF-8 at column " + column;
}

}  // namespace cubic::batch
