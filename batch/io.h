// Where the batch tool's bytes come from and go to: plain file descriptors,
// read and written in large blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cubic::batch {

// A file that cannot be opened, read or written. The message names the file,
// e.g. "cannot open 'in.jsonl': No such file or directory".
struct IoError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads at most `size` bytes into `buffer` and returns how many it read;
  // 0 only at the end. May return fewer than are left (a pipe returns what
  // has arrived). Throws IoError.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // The input's size when known beforehand (a regular file), else 0.
  virtual std::uint64_t KnownSize() const { return 0; }
  // True when the next Read may wait for a byte to arrive (a pipe or a
  // terminal, not at its end), so that what is done can go out first.
  virtual bool WouldWait() const { return false; }
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;  // all of them, or throws IoError
  // Ends the output; throws IoError for a write error that shows only now.
  virtual void Close() {}
};

// `path` (UTF-8) opened for reading, or standard input for "-". Throws
// IoError for a file that does not exist, cannot be read or is a directory,
// and for a regular file that is also standard output (by its identity),
// which would be read while it grows, without end.
std::unique_ptr<ByteSource> OpenInput(const std::string& path);

// Standard output, through TerminalSink on a terminal. Throws IoError when it
// is closed; Close closes it.
std::unique_ptr<ByteSink> StandardOutput();

// `terminal` written as `cat -v` shows control characters: each C0 control
// character and DEL caret-escaped (ESC as "^[", DEL as "^?"), but for LF, TAB
// and a CR right before an LF, so that no byte of the input can control the
// terminal and rows still end their lines.
std::unique_ptr<ByteSink> TerminalSink(std::unique_ptr<ByteSink> terminal);

// `text` caret-escaped as TerminalSink writes it, LF and CR included: a
// message on standard error, which may quote the input, on one line.
std::string CaretEscaped(std::string_view text);

}  // namespace cubic::batch
