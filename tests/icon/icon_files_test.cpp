// The icon's files hold the picture the window draws: each is what
// write-icon-files makes from resources/cubic_icon.h, byte for byte.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "icon_files.h"

namespace cubic::icon {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(IconFiles, MatchThePixelsTheWindowDraws) {
  const struct {
    const char* path;
    std::string expected;
  } files[] = {
      {"/icons/hicolor/32x32/apps/cubic.png", Png()},
      {"/icons/hicolor/scalable/apps/cubic.svg", Svg()},
      {"/cubic.ico", Ico()},
  };
  for (const auto& file : files) {
    EXPECT_TRUE(Read(CUBIC_RESOURCES + std::string(file.path)) == file.expected)
        << "resources" << file.path << " differs from resources/cubic_icon.h; rewrite it with\n"
        << "  build/default/tests/icon/write-icon-files resources";
  }
}

// What the resource compiler and Explorer look for: one 32 x 32 image in 16
// colours, 4 bits a pixel, with its mask after the colours.
TEST(IconFiles, IcoIsThirtyTwoPixelsInSixteenColoursWithMask) {
  const std::string ico = Ico();
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(ico[at]); };
  EXPECT_EQ(byte(4), 1);                                        // one image
  EXPECT_EQ(byte(6), 32);                                       // width
  EXPECT_EQ(byte(7), 32);                                       // height
  EXPECT_EQ(byte(8), 16);                                       // colours
  EXPECT_EQ(byte(12), 4);                                       // bits a pixel
  EXPECT_EQ(byte(22 + 8), 64);                                  // colours and mask, 32 rows each
  EXPECT_EQ(ico.size(), 22u + 40 + 16 * 4 + 32 * 16 + 32 * 4);  // header, palette, pixels, mask
}

}  // namespace
}  // namespace cubic::icon
