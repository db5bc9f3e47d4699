/*
 * Encodes the grid of key characters in kIconRows as PNG, ICO and SVG, building each file in
 * memory as a string. IconColour turns a key into a colour with the alpha in the top byte and red,
 * green and blue below it. Small helpers append numbers in the byte order a format wants and
 * compute the checksums that PNG needs. Nothing is kept between calls, so the same pixels give the
 * same bytes, which lets a test compare them with the stored files.
 */
#include "icon_files.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "resources/cubic_icon.h"

namespace cubic::icon {
namespace {

// Lowest byte first, as ICO and deflate want it; bytes may be at most 4. The value 40 in four
// bytes becomes 28 00 00 00.
void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutBig(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The CRC that PNG prescribes, taken bit by bit from the low end. 0 - (crc & 1) is all ones when
// the low bit is set and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char byte : bytes) {
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// The checksum that ends a zlib stream. Reducing at every step keeps both sums below 65521, so
// they fit in 16 bits each: the single byte "a" (97) gives low = 98 and high = 98, or 0x00620062.
std::uint32_t Adler32(std::string_view bytes) {
  std::uint32_t low = 1, high = 0;
  for (const char byte : bytes) {
    low = (low + static_cast<unsigned char>(byte)) % 65521;
    high = (high + low) % 65521;
  }
  return (high << 16) | low;
}

// The length counts the data alone, while the CRC covers the type and the data.
void PutChunk(std::string& png, std::string_view type, std::string_view data) {
  PutBig(png, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type) + std::string(data);
  png += typed;
  PutBig(png, Crc32(typed));
}

constexpr std::string_view kKeys = " gknry";  // the transparent blank first

// A key's place in kKeys is its palette index. Png writes the palette in the same order, so the
// two stay in step.
int PngIndex(char key) {
  const std::size_t index = kKeys.find(key);
  if (index == std::string_view::npos) throw std::invalid_argument("unknown icon colour");
  return static_cast<int>(index);
}

// The standard 16 colours of Windows, 0xRRGGBB.
constexpr std::array<std::uint32_t, 16> kStandardColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

bool Transparent(char key) { return IconColour(key) >> 24 == 0; }

int StandardIndex(char key) {
  // Index 0 is black, which leaves the background unchanged where Windows combines the hidden
  // pixel with the screen.
  if (Transparent(key)) return 0;  // hidden by the mask
  const std::uint32_t rgb = IconColour(key) & 0xFFFFFF;
  for (std::size_t i = 0; i < kStandardColours.size(); ++i) {
    if (kStandardColours[i] == rgb) return static_cast<int>(i);
  }
  throw std::invalid_argument("an icon colour outside the 16 standard ones");
}

}  // namespace

std::string Png() {
  std::string header;
  PutBig(header, kIconSize);
  PutBig(header, kIconSize);
  header += std::string("\x04\x03\x00\x00\x00", 5);  // 4 bits, palette, no interlace

  std::string palette, alpha;
  for (const char key : kKeys) {
    const std::uint32_t argb = IconColour(key);
    for (int shift = 16; shift >= 0; shift -= 8)
      palette += static_cast<char>((argb >> shift) & 0xFF);
    alpha += static_cast<char>(argb >> 24);
  }

  std::string pixels;
  for (const std::string_view row : kIconRows) {
    pixels += '\0';  // no filter
    // Two pixels share a byte, the left one in the high half, so kIconSize must be even. The keys
    // "gk" have indexes 1 and 2 and give 0x12.
    for (int x = 0; x < kIconSize; x += 2) {
      pixels += static_cast<char>(PngIndex(row[x]) << 4 | PngIndex(row[x + 1]));
    }
  }
  // A zlib stream of one stored deflate block.
  std::string compressed("\x78\x01\x01", 3);
  // A stored block gives its length and then the complement, 16 bits each, so it holds at most
  // 65535 bytes. Here 32 rows of 17 bytes make 544, written 20 02 DF FD.
  PutLittle(compressed, static_cast<std::uint32_t>(pixels.size()), 2);
  PutLittle(compressed, static_cast<std::uint32_t>(~pixels.size() & 0xFFFF), 2);
  compressed += pixels;
  // Taken over the pixels before they are wrapped, and written high byte first, unlike the two
  // lengths.
  PutBig(compressed, Adler32(pixels));

  std::string png("\x89PNG\r\n\x1a\n", 8);
  // PNG fixes this order: IHDR first, PLTE before tRNS, both before IDAT, and IEND last.
  PutChunk(png, "IHDR", header);
  PutChunk(png, "PLTE", palette);
  PutChunk(png, "tRNS", alpha);
  PutChunk(png, "IDAT", compressed);
  PutChunk(png, "IEND", "");
  return png;
}

std::string Ico() {
  constexpr std::uint32_t kColourBytes = kIconSize * kIconSize / 2;
  constexpr std::uint32_t kMaskBytes = kIconSize * kIconSize / 8;  // rows of 4 bytes
  // Header 40, palette 64, colours 512 and mask 128 make 744 bytes. The rows take 16 and 4 bytes,
  // already the multiples of 4 that a Windows bitmap requires, so no padding is added.
  constexpr std::uint32_t kImageBytes = 40 + 16 * 4 + kColourBytes + kMaskBytes;
  std::string ico;
  PutLittle(ico, 0, 2);  // reserved
  PutLittle(ico, 1, 2);  // an icon
  PutLittle(ico, 1, 2);  // one image
  ico += static_cast<char>(kIconSize);
  ico += static_cast<char>(kIconSize);
  ico += static_cast<char>(16);  // colours
  ico += '\0';
  PutLittle(ico, 1, 2);  // planes
  PutLittle(ico, 4, 2);  // bits a pixel
  PutLittle(ico, kImageBytes, 4);
  PutLittle(ico, 6 + 16, 4);  // where the image starts

  PutLittle(ico, 40, 4);             // BITMAPINFOHEADER
  PutLittle(ico, kIconSize, 4);      // width
  PutLittle(ico, 2 * kIconSize, 4);  // height of colours and mask together
  PutLittle(ico, 1, 2);
  PutLittle(ico, 4, 2);
  PutLittle(ico, 0, 4);  // uncompressed
  PutLittle(ico, kColourBytes + kMaskBytes, 4);
  PutLittle(ico, 0, 4);
  PutLittle(ico, 0, 4);
  PutLittle(ico, 16, 4);
  PutLittle(ico, 0, 4);
  for (const std::uint32_t rgb : kStandardColours) PutLittle(ico, rgb, 4);  // B, G, R, 0

  // Rows bottom up: first the colours, then the mask (1 = transparent).
  for (int y = kIconSize - 1; y >= 0; --y) {
    for (int x = 0; x < kIconSize; x += 2) {
      ico += static_cast<char>(StandardIndex(kIconRows[y][x]) << 4 |
                               StandardIndex(kIconRows[y][x + 1]));
    }
  }
  for (int y = kIconSize - 1; y >= 0; --y) {
    std::uint32_t mask = 0;
    for (int x = 0; x < kIconSize; ++x) {
      // The leftmost pixel takes the top bit, and PutBig writes the top byte first. A row
      // transparent only at x = 0 becomes 80 00 00 00.
      if (Transparent(kIconRows[y][x])) mask |= 1u << (31 - x);
    }
    PutBig(ico, mask);
  }
  return ico;
}

std::string Svg() {
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- The calculator's icon, pixel for pixel as the window draws it\n"
      "     (resources/cubic_icon.h); tests/icon/ keeps this copy in step. -->\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
      "viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\">\n";
  // One path for each colour. The blank is skipped, so transparent pixels stay undrawn; a new key
  // must be added to kKeys to appear.
  for (const char key : kKeys.substr(1)) {
    const std::uint32_t rgb = IconColour(key) & 0xFFFFFF;
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(rgb));
    svg += std::string("  <path fill=\"") + colour + "\" d=\"";
    bool first = true;
    for (int y = 0; y < kIconSize; ++y) {
      // The loop header does not advance x: the body moves it by one pixel or past a whole run.
      for (int x = 0; x < kIconSize;) {
        if (kIconRows[y][x] != key) {
          ++x;
          continue;
        }
        int end = x;
        while (end < kIconSize && kIconRows[y][end] == key) ++end;
        // A run becomes one rectangle of height 1: columns 3 to 6 of row 5 give "M3,5h4v1h-4z".
        svg += (first ? "M" : " M") + std::to_string(x) + ',' + std::to_string(y) + 'h' +
               std::to_string(end - x) + "v1h-" + std::to_string(end - x) + 'z';
        first = false;
        x = end;
      }
    }
    svg += "\"/>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace cubic::icon
