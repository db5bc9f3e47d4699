// The window's icon, 32 x 32 pixels: one character a pixel, its colours in
// IconColour. Kept as plain pixels, the picture needs no image reader.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace cubic {

inline constexpr int kIconSize = 32;

// One row of text a row of pixels, so the picture stays visible.
// clang-format off
inline constexpr std::array<std::string_view, kIconSize> kIconRows = {
    "                                ",
    "  kkkkkkkkkkkkkkkkkkkkkkkkkkkk  ",
    " kkyyyyyyyyyyyyyyyyyyyyyyyyyykk ",
    " kyyyyyyyyyyyyyyyyyyyyyyyyyryyk ",
    " kyyyyyyyyyyyyygyyyyyyyyyyyryyk ",
    " kyyyyyyyyyyyygggyyyyyyyyyrryyk ",
    " kyyyyyyyyyyyyygyyyyyyyyyyrryyk ",
    " kyyyyyyyyyyyyygyyyyyyyyyyryyyk ",
    " kyyyyyyyyyyyyygyyyyyyyyyyryyyk ",
    " kyyyyyyyyyyyyygyyyyyyyyyyryyyk ",
    " kyyyyyyyyyyyyygyyyyyyyyyyryyyk ",
    " kyyyyyyyrrryyygyyyyyyyyyrryyyk ",
    " kyyyyyyrrrrryygyyyyyyyyyrryyyk ",
    " kyyyyyrrryrrrygyyyyyyyyyryyyyk ",
    " kyyyyyrryyyrrrgyyyyyyyyrryyyyk ",
    " kyyyynryyyyyrrnyyyyyyyynrgyyyk ",
    " kyygnnnggggggnnnggggggnnnggyyk ",
    " kyyyynyyyyyyyynryyyyyyrnygyyyk ",
    " kyyyrryyyyyyyyrrryyyyyrryyyyyk ",
    " kyyyrryyyyyyyygrrryyyrryyyyyyk ",
    " kyyyryyyyyyyyygyrrryrrryyyyyyk ",
    " kyyrryyyyyyyyygyyrrrrryyyyyyyk ",
    " kyyrryyyyyyyyygyyyrrryyyyyyyyk ",
    " kyyryyyyyyyyyygyyyyyyyyyyyyyyk ",
    " kyyryyyyyyyyyygyyyyyyyyyyyyyyk ",
    " kyyryyyyyyyyyygyyyyyyyyyyyyyyk ",
    " kyyryyyyyyyyyygyyyyyyyyyyyyyyk ",
    " kyrryyyyyyyyyygyyyyyyyyyyyyyyk ",
    " kyrryyyyyyyyyyyyyyyyyyyyyyyyyk ",
    " kkyyyyyyyyyyyyyyyyyyyyyyyyyykk ",
    "  kkkkkkkkkkkkkkkkkkkkkkkkkkkk  ",
    "                                ",
};
// clang-format on

// The ARGB colour of a character of kIconRows; a blank is transparent.
constexpr std::uint32_t IconColour(char key) {
  switch (key) {
    case 'g':
      return 0xFF808080;  // grey
    case 'k':
      return 0xFF000000;  // black
    case 'n':
      return 0xFF000080;  // navy
    case 'r':
      return 0xFFFF0000;  // red
    case 'y':
      return 0xFFFFFF00;  // yellow
    default:
      return 0x00000000;
  }
}

}  // namespace cubic
