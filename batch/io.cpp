/*
 * Moves bytes between file descriptors and the batch code, and turns failed system calls into
 * IoError. On the way in, DecodingSource lets the first bytes of an inner source settle the
 * encoding, then either passes blocks straight through or hands out UTF-8 from decoded_. On the
 * way out, text for a terminal first goes through a sink that makes control characters visible.
 * FileSink has no destructor that closes its descriptor, so Close must be called.
 */
#include "batch/io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/system.h"
#include "batch/text_check.h"

namespace cubic::batch {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1251 from 0x80 to 0xBF, 16 a line; 0x98 is undefined. From 0xC0
// on, the letters А to я are U+0410 to U+044F in order.
constexpr char16_t kWindows1251[] =
    u"ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"
    u"ђ‘’“”•–—\uFFFD™љ›њќћџ"
    u"\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї"
    u"°±Ііґµ¶·ё№є»јЅѕї";

bool IsAsciiText(char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; }

// Appends `c`, a C0 control character but TAB or DEL caret-escaped: the
// letter 64 places on ("^[" for ESC, "^?" for DEL).
void AppendShown(std::string& out, char c) {
  // The cast keeps bytes from 0x80 up, negative where char is signed, out of the control range, so
  // UTF-8 text passes unchanged.
  if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) {
    out += '^';
    // Flipping this bit works both ways: ESC 0x1B becomes 0x5B "[", DEL 0x7F becomes 0x3F "?".
    c ^= 0x40;
  }
  out += c;
}

class FileSource final : public ByteSource {
 public:
  FileSource(int fd, std::string name, bool owned)
      : fd_(fd), name_(std::move(name)), owned_(owned) {
    // After a failed fstat, mode 0 is neither a regular file nor a directory, so KnownSize gives
    // 0.
    if (fstat(fd_, &status_) != 0) status_.st_mode = 0;
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override {
    if (owned_) close(fd_);
  }

  std::size_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = read(fd_, buffer, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw IoError("cannot read " + name_ + ": " + std::strerror(errno));
    }
  }

  std::uint64_t KnownSize() const override {
    return S_ISREG(status_.st_mode) ? static_cast<std::uint64_t>(status_.st_size) : 0;
  }
  bool IsDirectory() const { return S_ISDIR(status_.st_mode); }
  bool WouldWait() const override { return ReadWouldWait(fd_); }

 private:
  int fd_;
  std::string name_;
  bool owned_;
  struct stat status_ {};
};

class FileSink final : public ByteSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}

  void Write(std::string_view bytes) override {
    // write may take only part of the bytes, so the rest is offered again; after EINTR `bytes` is
    // unchanged and the same call is repeated.
    while (!bytes.empty()) {
      const ssize_t put = write(fd_, bytes.data(), bytes.size());
      if (put < 0 && errno != EINTR) Fail();
      if (put > 0) bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }

  void Close() override {
    // close can report a write error that was deferred until now, so its result counts too.
    if (close(fd_) != 0) Fail();
  }

 private:
  [[noreturn]] static void Fail() {
    throw IoError("cannot write the output: " + std::string(std::strerror(errno)));
  }

  int fd_;
};

class CaretEscapingSink final : public ByteSink {
 public:
  explicit CaretEscapingSink(std::unique_ptr<ByteSink> terminal) : terminal_(std::move(terminal)) {}

  // A CR is held until the next byte tells whether an LF follows it.
  void Write(std::string_view bytes) override {
    std::string shown;
    for (const char c : bytes) {
      // "a\r\nb" goes out unchanged, "a\rb" as "a^Mb" and "\r\r\n" as "^M\r\n". The flag outlives
      // the call, so a CR that ends one Write is settled by the next.
      if (held_cr_) shown += c == '\n' ? "\r" : "^M";
      held_cr_ = c == '\r';
      if (c == '\n') shown += c;
      if (c != '\n' && c != '\r') AppendShown(shown, c);
    }
    terminal_->Write(shown);
  }

  void Close() override {
    if (held_cr_) terminal_->Write("^M");
    held_cr_ = false;
    terminal_->Close();
  }

 private:
  std::unique_ptr<ByteSink> terminal_;
  bool held_cr_ = false;
};

}  // namespace

std::unique_ptr<ByteSource> OpenInput(const std::string& path) {
  const bool standard_input = path == "-";
  const std::string name = standard_input ? "standard input" : "'" + path + "'";
  const int fd = standard_input ? STDIN_FILENO : OpenForReading(path);
  if (fd < 0) throw IoError("cannot open " + name + ": " + std::strerror(errno));
  auto source = std::make_unique<FileSource>(fd, name, !standard_input);  // closes it on a throw
  // A directory may open without an error and fail only when read, so it is refused here.
  if (!standard_input && source->IsDirectory()) {
    throw IoError("cannot open " + name + ": " + std::strerror(EISDIR));
  }
  if (IsStandardOutput(fd)) {
    throw IoError(name + " is also the output; write the rows to another file");
  }
  if (standard_input) InBinaryMode(fd);
  return source;
}

std::unique_ptr<ByteSink> StandardOutput() {
  CheckStandardOutputOpen();
  auto file = std::make_unique<FileSink>(InBinaryMode(STDOUT_FILENO));
  if (isatty(STDOUT_FILENO)) return TerminalSink(std::move(file));
  return file;
}

std::unique_ptr<ByteSink> TerminalSink(std::unique_ptr<ByteSink> terminal) {
  return std::make_unique<CaretEscapingSink>(std::move(terminal));
}

std::string CaretEscaped(std::string_view text) {
  std::string shown;
  for (const char c : text) AppendShown(shown, c);
  return shown;
}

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
  // Fill leaves decoded_ empty only at the end of the input, so a 0 returned here means the end,
  // as it does for the inner source.
  const std::size_t count = decoded_.copy(buffer, size, taken_);
  taken_ += count;
  return count;
}

// Reads until some text is decoded or the input ends; the first three bytes
// gather in raw_ to decide the mode.
void DecodingSource::Fill() {
  decoded_.clear();
  taken_ = 0;
  // A first read that holds just a byte-order mark decodes to nothing; reading on keeps that from
  // looking like the end.
  while (decoded_.empty() && !ended_) {
    const std::size_t kept = mode_ == Mode::kUndecided ? raw_.size() : 0;
    raw_.resize(kept + kReadBytes);
    const std::size_t got = inner_.Read(raw_.data() + kept, kReadBytes);
    raw_.resize(kept + got);
    ended_ = got == 0;
    // A read may give fewer bytes than the longest mark needs. At the end of the input the mode is
    // decided with whatever came, even nothing.
    if (mode_ == Mode::kUndecided && !ended_ && raw_.size() < 3) continue;
    if (mode_ == Mode::kUndecided) Decide();
    Decode();
    // Half a unit and an unpaired high surrogate left together still give one U+FFFD.
    if (ended_ && (odd_byte_ >= 0 || high_ != 0)) AppendUtf8(decoded_, kReplacement);
  }
}

// A byte-order mark outweighs encoding_, which decides only when there is none. The mark is
// removed from raw_, so it never reaches the decoded text.
void DecodingSource::Decide() {
  const std::string_view start = raw_;
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
    mode_ = start[0] == '\xFF' ? Mode::kUtf16Le : Mode::kUtf16Be;
    raw_.erase(0, 2);
    return;
  }
  if (start.size() >= 2 && ((IsAsciiText(start[0]) && start[1] == '\0') ||
                            (start[0] == '\0' && IsAsciiText(start[1])))) {
    throw IoError(std::string("the input is UTF-16 without a byte-order mark; convert it first, ") +
                  "e.g. with iconv -f UTF-16" + (start[1] == '\0' ? "LE" : "BE") + " -t UTF-8");
  }
  const bool utf8_mark = start.starts_with("\xEF\xBB\xBF");
  if (utf8_mark) raw_.erase(0, 3);
  mode_ = encoding_ == Encoding::kUtf8 || utf8_mark ? Mode::kPass : Mode::kWindows1251;
}

void DecodingSource::Decode() {
  if (mode_ == Mode::kPass) {
    decoded_.swap(raw_);
    return;
  }
  for (const char c : raw_) {
    const auto byte = static_cast<unsigned char>(c);
    if (mode_ == Mode::kWindows1251) {
      AppendUtf8(decoded_, byte < 0x80   ? byte
                           : byte < 0xC0 ? kWindows1251[byte - 0x80]
                                         : byte - 0xC0 + 0x410);
    } else if (odd_byte_ < 0) {
      // A unit's two bytes may lie in different blocks, so the first waits here between calls; -1,
      // which no byte can equal, means none waits.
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
    // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    AppendUtf8(decoded_, low ? 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00) : kReplacement);
    high_ = 0;
    // A unit that does not complete the pair is still read for itself: D83D 0041 gives U+FFFD,
    // then "A".
    if (low) return;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high_ = unit;
  } else {
    AppendUtf8(decoded_, low ? kReplacement : unit);
  }
}

}  // namespace cubic::batch
