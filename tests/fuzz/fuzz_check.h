// What the fuzz targets share: a check that stops the run with a readable
// message (libFuzzer then keeps the input as a crash), and the entry point
// every target defines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Runs once before the first input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace cubic::fuzz {

// The bytes of `text` with everything but printable ASCII as \xNN, so that
// a message shows exactly what was read.
std::string Escaped(std::string_view text);

// Prints what went wrong and aborts.
[[noreturn]] void Fail(std::string_view what, std::string_view detail);

inline void Check(bool ok, std::string_view what, std::string_view detail = {}) {
  if (!ok) Fail(what, detail);
}

}  // namespace cubic::fuzz
