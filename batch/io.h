// Where the batch tool's bytes come from and go to: plain file descriptors,
// read and written in large blocks, and inputs in other encodings decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cubic::batch {

// Bytes asked of a source at a time.
inline constexpr std::size_t kReadBytes = 64 * 1024;

// e.g. "cannot open 'in.jsonl': No such file or directory".
struct IoError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads at most `size` bytes, 0 only at the end, fewer when fewer have
  // arrived. Throws IoError.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  virtual std::uint64_t KnownSize() const { return 0; }  // 0: not known beforehand
  // True when the next Read may wait for a byte to arrive.
  virtual bool WouldWait() const { return false; }
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;  // all of them, or throws IoError
  virtual void Close() {}  // throws IoError for a write error that shows only now
};

// `path` (UTF-8) opened for reading, or standard input for "-". Throws
// IoError for a file that cannot be read, and for the file standard output
// writes to, which would be read while it grows, without end.
std::unique_ptr<ByteSource> OpenInput(const std::string& path);

// Standard output, through TerminalSink on a terminal; IoError when closed.
std::unique_ptr<ByteSink> StandardOutput();

// `terminal` written as `cat -v` shows control characters, so that no byte
// of the input controls the terminal: C0 controls and DEL caret-escaped
// (ESC as "^["), but for LF, TAB and a CR right before an LF.
std::unique_ptr<ByteSink> TerminalSink(std::unique_ptr<ByteSink> terminal);

// `text` caret-escaped, LF and CR included: a message on one line.
std::string CaretEscaped(std::string_view text);

// What --encoding names: the encoding of an input without a byte-order mark.
enum class Encoding { kUtf8, kWindows1251 };

// The bytes of `inner` as UTF-8, by what their first three show: a UTF-16
// byte-order mark (as Excel saves "Unicode text") or the UTF-8 one wins over
// `encoding`, and is not passed on; without one, kUtf8 passes the bytes
// unchanged and kWindows1251 decodes them. What has no character becomes
// U+FFFD, costing only its field. Read throws IoError when the first two
// bytes are an ASCII character and a NUL, in either order: UTF-16 without
// its mark would give a baffling row a line. KnownSize is `inner`'s, in its
// own bytes.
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
