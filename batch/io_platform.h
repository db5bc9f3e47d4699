// What opening the tool's files takes where the systems differ: one
// definition each in io_unix.cpp and io_windows.cpp.
#pragma once

#include <string>

namespace cubic::batch {

// `path` (UTF-8) opened for reading its bytes as they are, or -1 with errno
// set.
int OpenForReading(const std::string& path);

// `fd`, set to pass its bytes unchanged.
int InBinaryMode(int fd);

// True when `fd` is the disk file standard output writes to, told by the
// file's identity.
bool IsStandardOutput(int fd);

// Throws IoError when standard output is closed, where the system tells so
// before a file opened for input takes its number.
void CheckStandardOutputOpen();

}  // namespace cubic::batch
