#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "tools/byte_words.h"

namespace cubic::batch {
namespace {

using Bytes = std::array<unsigned char, kWordBytes>;

// The word tests must agree with looking at the bytes one by one, also where
// a borrow from one byte could spill into the next.
void ExpectAgreement(const Bytes& bytes) {
  const std::uint64_t word = LoadWord(reinterpret_cast<const char*>(bytes.data()));
  const auto any = [&](auto test) { return std::any_of(bytes.begin(), bytes.end(), test); };
  for (const unsigned char limit : {1, 0x20, 0x21, 0x80}) {
    EXPECT_EQ(MarkBytesBelow(word, limit) != 0, any([&](unsigned char b) { return b < limit; }))
        << std::hex << word << " below " << int(limit);
  }
  for (const int sought : std::array<int, 7>{0, '"', '\\', ';', '\r', '\n', 0xFF}) {
    EXPECT_EQ(HasByte(word, sought), any([&](unsigned char b) { return b == sought; }))
        << std::hex << word << " holds " << int(sought);
  }
  EXPECT_EQ(HasHighByte(word), any([](unsigned char b) { return b >= 0x80; })) << std::hex << word;

  // The first of several kinds of bytes sought at once, as the line reader
  // looks for the end of a string.
  const auto special = [](unsigned char b) { return b == '"' || b == '\\' || b < 0x20; };
  const std::uint64_t marks =
      MarkByte(word, '"') | MarkByte(word, '\\') | MarkBytesBelow(word, 0x20);
  const auto first = std::find_if(bytes.begin(), bytes.end(), special);
  ASSERT_EQ(marks != 0, first != bytes.end()) << std::hex << word;
  if (marks != 0) {
    EXPECT_EQ(FirstMarked(marks), std::size_t(first - bytes.begin())) << std::hex << word;
  }
}

TEST(ByteWords, EveryByteAtEveryPlaceAmongAwkwardNeighbours) {
  for (const unsigned char neighbour :
       {0x00, 0x01, 0x1F, 0x20, 0x21, 0x22, 0x5C, 0x7F, 0x80, 0xFF}) {
    for (std::size_t place = 0; place < kWordBytes; ++place) {
      for (int value = 0; value < 256; ++value) {
        Bytes bytes;
        bytes.fill(neighbour);
        bytes[place] = static_cast<unsigned char>(value);
        ExpectAgreement(bytes);
      }
    }
  }
}

TEST(ByteWords, RandomWords) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 20000; ++i) {
    Bytes bytes;
    for (auto& b : bytes) b = static_cast<unsigned char>(random());
    ExpectAgreement(bytes);
  }
}

}  // namespace
}  // namespace cubic::batch
