// Inputs in other encodings, read as the UTF-8 the rest of the tool reads.
#pragma once

#include <cstdint>
#include <string>

#include "batch/io.h"

namespace cubic::batch {

// What --encoding names: the encoding of an input without a byte-order mark.
enum class Encoding { kUtf8, kWindows1251 };

// The bytes of `inner` as UTF-8, decoded by what their first bytes show:
// - A UTF-16 byte-order mark (FF FE little-endian, FE FF big-endian) wins
//   over `encoding`: the input is UTF-16 without its mark, as Excel saves
//   "Unicode text". So does the UTF-8 mark EF BB BF: the bytes pass with it.
// - Without a mark, kUtf8 passes the bytes unchanged (straight from `inner`
//   after the first read) and kWindows1251 decodes every byte.
// What has no character becomes U+FFFD, costing only the field it is in: an
// unpaired surrogate or an odd last byte in UTF-16, 0x98 in Windows-1251.
// Read throws IoError when the first two bytes are an ASCII character and a
// NUL, in either order: UTF-16 without a mark, which read as UTF-8 would give
// a baffling row for every line. The first Read waits for three bytes, or
// the end, to see the mark. KnownSize is `inner`'s, in its own bytes.
// WouldWait is false while decoded bytes are held, else `inner`'s (a UTF-16
// character split between two of the writer's writes may wait for its rest).
class DecodingSource final : public ByteSource {
 public:
  DecodingSource(ByteSource& inner, Encoding encoding) : inner_(inner), encoding_(encoding) {}

  std::size_t Read(char* buffer, std::size_t size) override;
  std::uint64_t KnownSize() const override { return inner_.KnownSize(); }
  bool WouldWait() const override { return taken_ == decoded_.size() && inner_.WouldWait(); }

 private:
  enum class Mode { kUndecided, kPass, kWindows1251, kUtf16Le, kUtf16Be };

  void Fill();
  void Decide();
  void Decode();
  void DecodeUnit(char16_t unit);

  ByteSource& inner_;
  Encoding encoding_;
  Mode mode_ = Mode::kUndecided;
  bool ended_ = false;
  std::string decoded_;  // UTF-8 not yet handed out from decoded_[taken_]
  std::size_t taken_ = 0;
  std::string raw_;    // bytes read from `inner`, not yet decoded
  int odd_byte_ = -1;  // UTF-16: the first byte of a unit, when read alone
  char16_t high_ = 0;  // UTF-16: a high surrogate waiting for its low one
};

}  // namespace cubic::batch
