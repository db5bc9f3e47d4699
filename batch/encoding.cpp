/*
 * Turns a byte source into UTF-8 block by block. Read hands out decoded text and calls Fill when
 * none is left; the first Fill gathers enough bytes for Decide to choose the mode, which then
 * stays for the whole input. Units and surrogate pairs cut by a block's end are carried over in
 * members, so block borders do not show in the result. Input that passes unchanged is buffered
 * only for that first block.
 */
#include "batch/encoding.h"

#include <algorithm>

namespace cubic::batch {
namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr char32_t kReplacement = 0xFFFD;

// Windows-1251 from 0x80 to 0xBF, 16 a line; 0x98 is undefined. From 0xC0
// on, the letters А to я are U+0410 to U+044F in order.
constexpr char16_t kWindows1251[] =
    u"ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"
    u"ђ‘’“”•–—\uFFFD™љ›њќћџ"
    u"\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї"
    u"°±Ііґµ¶·ё№є»јЅѕї";

bool IsAsciiText(char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; }

}  // namespace

std::size_t DecodingSource::Read(char* buffer, std::size_t size) {
  if (taken_ == decoded_.size()) {
    if (ended_) return 0;
    if (mode_ == Mode::kPass) {
      decoded_ = std::string();  // the first block's room back
      taken_ = 0;
      return inner_.Read(buffer, size);
    }
    Fill();
  }
  const std::size_t count = std::min(size, decoded_.size() - taken_);
  decoded_.copy(buffer, count, taken_);
  taken_ += count;
  return count;
}

// Reads until some text is decoded or the input ends.
void DecodingSource::Fill() {
  decoded_.clear();
  taken_ = 0;
  // A block may decode to nothing, for example a lone UTF-16 mark or half a unit. Returning then
  // would make Read give 0, which means the end.
  while (decoded_.empty() && !ended_) {
    std::size_t got = 0;
    if (mode_ == Mode::kUndecided) {
      const std::size_t kept = start_.size();
      start_.resize(kept + kBlockBytes);
      got = inner_.Read(start_.data() + kept, kBlockBytes);
      start_.resize(kept + got);
      if (got > 0 && start_.size() < 3) continue;
      Decode(Decide());
      // Released only now, because the view that Decide returns points into start_.
      start_ = std::string();
    } else {
      raw_.resize(kBlockBytes);
      got = inner_.Read(raw_.data(), raw_.size());
      Decode({raw_.data(), got});
    }
    if (got == 0) {
      ended_ = true;
      // One replacement stands for the whole broken tail, even if both a high surrogate and an odd
      // byte are left.
      if (odd_byte_ >= 0 || high_ != 0) Append(kReplacement);
    }
  }
}

// Sets the mode from the first bytes and returns them without a UTF-16 mark.
std::string_view DecodingSource::Decide() {
  const std::string_view start = start_;
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
    mode_ = start[0] == '\xFF' ? Mode::kUtf16Le : Mode::kUtf16Be;
    return start.substr(2);
  }
  // Tested after the marks, and whatever `encoding_` is. An ASCII character puts its zero byte
  // second in little-endian order, so `A` then NUL suggests UTF-16LE.
  if (start.size() >= 2 && ((IsAsciiText(start[0]) && start[1] == '\0') ||
                            (start[0] == '\0' && IsAsciiText(start[1])))) {
    throw IoError(std::string("the input is UTF-16 without a byte-order mark; convert it first, ") +
                  "e.g. with iconv -f UTF-16" + (start[1] == '\0' ? "LE" : "BE") + " -t UTF-8");
  }
  const bool pass = encoding_ == Encoding::kUtf8 || start.starts_with("\xEF\xBB\xBF");
  mode_ = pass ? Mode::kPass : Mode::kWindows1251;
  return start;
}

void DecodingSource::Decode(std::string_view bytes) {
  if (mode_ == Mode::kPass) {
    decoded_ = bytes;
    return;
  }
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (mode_ == Mode::kWindows1251) {
      Append(byte < 0x80 ? byte : byte < 0xC0 ? kWindows1251[byte - 0x80] : byte - 0xC0 + 0x410);
    } else if (odd_byte_ < 0) {
      odd_byte_ = byte;
    } else {
      DecodeUnit(static_cast<char16_t>(mode_ == Mode::kUtf16Le ? odd_byte_ | byte << 8
                                                               : odd_byte_ << 8 | byte));
      odd_byte_ = -1;
    }
  }
}

void DecodingSource::DecodeUnit(char16_t unit) {
  const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
  if (high_ != 0) {
    // D83D then DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. If no low surrogate follows, the
    // waiting one becomes U+FFFD and `unit` is still handled below, as it may be a character or a
    // new high surrogate.
    Append(low ? 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00) : kReplacement);
    high_ = 0;
    if (low) return;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high_ = unit;
  } else {
    Append(low ? kReplacement : unit);
  }
}

// A lead byte that tells how many follow, then 6 bits a byte.
void DecodingSource::Append(char32_t code_point) {
  constexpr unsigned char kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
  // The number of bytes after the lead. U+0416 has one: 0xC0 | 0x10 gives D0, then 0x80 | 0x16
  // gives 96. For ASCII it is 0, and the loop does not run.
  const int more = (code_point >= 0x80) + (code_point >= 0x800) + (code_point >= 0x10000);
  decoded_ += static_cast<char>(kLead[more] | code_point >> 6 * more);
  for (int shift = 6 * (more - 1); shift >= 0; shift -= 6) {
    decoded_ += static_cast<char>(0x80 | (code_point >> shift & 0x3F));
  }
}

}  // namespace cubic::batch
