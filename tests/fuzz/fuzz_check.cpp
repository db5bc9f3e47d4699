/*
 * Turns a failed check into one stderr message in printable ASCII, then aborts.
 */
#include "tests/fuzz/fuzz_check.h"

#include <cstdio>
#include <cstdlib>

namespace cubic::fuzz {

std::string Escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so a literal \x41 in the text shows as \x5Cx41 and cannot pass
    // for an escaped byte.
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

void Fail(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "\nCHECK FAILED: %.*s\n  %s\n", static_cast<int>(what.size()), what.data(),
               Escaped(detail.substr(0, 2000)).c_str());
  std::abort();
}

}  // namespace cubic::fuzz
