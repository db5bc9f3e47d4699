// Inputs in UTF-16 with a byte-order mark and in Windows-1251, read as
// UTF-8 whatever the reads' sizes, and UTF-16 without a mark refused.
#include "batch/io.h"

#include <iconv.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/batch/case_name.h"
#include "tests/batch/run_tool.h"
#include "tests/batch/string_streams.h"

namespace cubic::batch {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// `text` as UTF-16 bytes, little- or big-endian, without a mark.
std::string Utf16(std::u16string_view text, bool little_endian) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += little_endian ? low : high;
    bytes += little_endian ? high : low;
  }
  return bytes;
}

std::string Le(std::u16string_view text) { return "\xFF\xFE" + Utf16(text, true); }
std::string Be(std::u16string_view text) { return "\xFE\xFF" + Utf16(text, false); }

// Everything `source` gives, asking for `size` bytes a read.
std::string ReadAll(ByteSource& source, std::size_t size) {
  std::string block(size, '\0'), all;
  while (const std::size_t got = source.Read(block.data(), size)) all.append(block, 0, got);
  return all;
}

// `bytes` decoded, handed in `chunk` bytes at most a read and taken out
// `size` bytes at most a read.
std::string Decoded(const std::string& bytes, Encoding encoding, std::size_t chunk = 65536,
                    std::size_t size = 65536) {
  StringSource inner(bytes, chunk);
  DecodingSource source(inner, encoding);
  return ReadAll(source, size);
}

// `bytes` converted by the C library's iconv, an independent decoder.
std::string ByIconv(const std::string& bytes, const char* from) {
  const iconv_t converter = iconv_open("UTF-8", from);
  std::string in = bytes, out(bytes.size() * 4 + 4, '\0');
  char* in_at = in.data();
  char* out_at = out.data();
  std::size_t in_left = in.size(), out_left = out.size();
  EXPECT_NE(iconv(converter, &in_at, &in_left, &out_at, &out_left), static_cast<std::size_t>(-1));
  iconv_close(converter);
  return out.substr(0, out.size() - out_left);
}

struct DecodingCase {
  const char* name;
  Encoding encoding;
  std::string bytes;
  std::string text;  // UTF-8
};

void PrintTo(const DecodingCase& c, std::ostream* out) { *out << c.name; }

constexpr auto kUtf8 = Encoding::kUtf8;
constexpr auto kWindows1251 = Encoding::kWindows1251;

const DecodingCase kDecodingCases[] = {
    {"Utf16LeAscii", kUtf8, Le(u"A;B;C;D"), "A;B;C;D"},
    {"Utf16BeAscii", kUtf8, Be(u"A;B;C;D"), "A;B;C;D"},
    {"Utf16LeCyrillic", kUtf8, Le(u"Привет"), "Привет"},
    {"Utf16BeCyrillic", kUtf8, Be(u"Привет"), "Привет"},
    // U+1F600, written as the surrogates D83D DE00; U+FFFF just below them.
    {"Utf16LeSurrogatePair", kUtf8, Le(u"1\U0001F600\uFFFF"), "1\U0001F600\uFFFF"},
    {"Utf16BeSurrogatePair", kUtf8, Be(u"\U0001F600"), "\U0001F600"},
    {"Utf16LeTabsAndCrlf", kUtf8, Le(u"A\tB\r\n1\t2\r\n"), "A\tB\r\n1\t2\r\n"},
    {"Utf16ByHand", kUtf8, std::string("\xFF\xFE\x1F\x04\x3D\xD8\x00\xDE", 8), "П\U0001F600"},
    {"Utf16MarkOnly", kUtf8, Le(u""), ""},
    {"Utf16MarkWinsOverWindows1251", kWindows1251, Le(u"Ёж"), "Ёж"},
    // What has no character costs only itself.
    {"Utf16LoneHighSurrogate", kUtf8, Le(u"1") + "\x3D\xD8" + Utf16(u"2", true),
     "1" + kReplacement + "2"},
    {"Utf16LoneLowSurrogate", kUtf8, Be(u"1") + std::string("\xDE\x00", 2), "1" + kReplacement},
    {"Utf16TwoHighSurrogates", kUtf8, Le(u"") + "\x3D\xD8" + Utf16(u"\U0001F600", true),
     kReplacement + "\U0001F600"},
    {"Utf16HighSurrogateLast", kUtf8, Le(u"1") + "\x3D\xD8", "1" + kReplacement},
    {"Utf16OddLastByte", kUtf8, Le(u"1") + "2", "1" + kReplacement},
    {"Windows1251Cyrillic", kWindows1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
    {"Windows1251Row", kWindows1251, "1;-6;\xB8\xEB\xEA\xE0 \xB9\x85\r\n", "1;-6;ёлка №…\r\n"},
    {"Windows1251UndefinedByte", kWindows1251, "1\x98", "1" + kReplacement},
    {"Utf8MarkWinsOverWindows1251", kWindows1251, "\xEF\xBB\xBFПривет", "Привет"},
    {"Utf8PassesUnchangedButItsMark", kUtf8, "\xEF\xBB\xBF{\"A\": \"Ё\xC3\x28\xFF\"}\r\n",
     "{\"A\": \"Ё\xC3\x28\xFF\"}\r\n"},
    {"Utf8MarkAlone", kUtf8, "\xEF\xBB\xBF", ""},
    {"Utf8MarkCutShort", kUtf8, "\xEF\xBB", "\xEF\xBB"},
    {"NulAfterTheStartPasses", kUtf8, std::string("AB\0\0", 4), std::string("AB\0\0", 4)},
    {"OneByte", kUtf8, "1", "1"},
    {"OneByteOfWindows1251", kWindows1251, "\xFF", "я"},
    {"Empty", kWindows1251, "", ""},
};

class DecodingTest : public ::testing::TestWithParam<DecodingCase> {};

// Every split of the input between reads, down to a byte a read, and every
// size asked for, down to a byte, give the same text.
TEST_P(DecodingTest, GivesUtf8WhateverTheReads) {
  const DecodingCase& c = GetParam();
  for (const std::size_t chunk : {1, 2, 3, 65536}) {
    for (const std::size_t size : {1, 5, 65536}) {
      EXPECT_EQ(Decoded(c.bytes, c.encoding, chunk, size), c.text)
          << "chunk " << chunk << ", size " << size;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Encodings, DecodingTest, ::testing::ValuesIn(kDecodingCases), CaseName());

TEST(Decoding, Windows1251AgreesWithIconvOnEveryDefinedByte) {
  std::string bytes;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != 0x98) bytes += static_cast<char>(byte);
  }
  EXPECT_EQ(Decoded(bytes, kWindows1251), ByIconv(bytes, "WINDOWS-1251"));
}

// Over several blocks, so that units and surrogate pairs fall across them.
TEST(Decoding, Utf16AgreesWithIconvOverBlocks) {
  std::u16string text;
  while (text.size() < 100'000) text += u"1;-6;Ёж 中\U0001F600\r\n";
  for (const bool little_endian : {true, false}) {
    const std::string bytes = Utf16(text, little_endian);
    const std::string marked = (little_endian ? "\xFF\xFE" : "\xFE\xFF") + bytes;
    EXPECT_EQ(Decoded(marked, kUtf8, 65535),
              ByIconv(bytes, little_endian ? "UTF-16LE" : "UTF-16BE"));
  }
}

// UTF-16 without its mark, as "{" or "A" begins it, is refused before any
// byte is given, under either encoding.
TEST(Decoding, RefusesUtf16WithoutAMark) {
  const struct {
    std::string bytes;
    const char* order;
  } inputs[] = {
      {Utf16(u"A;B", true), "LE"}, {Utf16(u"{}", false), "BE"}, {std::string("\0\n", 2), "BE"}};
  for (const auto& input : inputs) {
    for (const Encoding encoding : {kUtf8, kWindows1251}) {
      for (const std::size_t chunk : {1, 65536}) {
        try {
          Decoded(input.bytes, encoding, chunk);
          ADD_FAILURE() << input.order << " not refused";
        } catch (const IoError& error) {
          EXPECT_EQ(std::string(error.what()),
                    std::string("the input is UTF-16 without a byte-order mark; convert it first, "
                                "e.g. with iconv -f UTF-16") +
                        input.order + " -t UTF-8");
        }
      }
    }
  }
}

// A source whose size is known and whose next read may wait.
class WaitingSource final : public ByteSource {
 public:
  explicit WaitingSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(char* buffer, std::size_t size) override { return bytes_.Read(buffer, size); }
  std::uint64_t KnownSize() const override { return 1234; }
  bool WouldWait() const override { return true; }

 private:
  StringSource bytes_;
};

TEST(Decoding, WaitsOnlyWhenNothingDecodedIsHeld) {
  for (const auto& [encoding, bytes] :
       {std::pair{kUtf8, std::string("AB")}, std::pair{kUtf8, Le(u"AB")},
        std::pair{kWindows1251, std::string("AB")}}) {
    WaitingSource inner(bytes);
    DecodingSource source(inner, encoding);
    EXPECT_EQ(source.KnownSize(), 1234u);
    char byte = 0;
    ASSERT_EQ(source.Read(&byte, 1), 1u);
    EXPECT_FALSE(source.WouldWait()) << "\"B\" is held: " << bytes;
    ASSERT_EQ(source.Read(&byte, 1), 1u);
    EXPECT_TRUE(source.WouldWait()) << bytes;
  }
}

// Excel's "Unicode text" and its Russian CSV, solved through the program.
TEST(Decoding, SolvesExcelsUnicodeTextAndWindows1251Csv) {
  const struct {
    std::vector<std::string> arguments;
    std::string input;
  } files[] = {
      {{"--input-format", "csv"}, Le(u"A\tB\tC\tD\tnote\r\n1\t-6\t11\t-6\tпервый\r\n")},
      {{"--input-format=csv", "--encoding", "windows-1251"},
       "A;B;C;D;\xEF\xF0\xE8\xEC\xE5\xF7\xE0\xED\xE8\xE5\r\n1;-6;11;-6;"
       "\xCF\xF0\xE8\xE2\xE5\xF2\r\n"},
      {{"--input-format", "csv", "--encoding=CP1251"}, Le(u"A;B;C;D\r\n1;-6;11;-6\r\n")},
      // Excel's "CSV UTF-8": the mark, then a quote that opens the first
      // field, which holds a line end.
      {{"--input-format", "csv"}, "\xEF\xBB\xBF\"first\r\nnote\",A,B,C,D\r\nx,1,-6,11,-6\r\n"},
  };
  for (const auto& file : files) {
    const testing::ToolRun run = testing::RunCubicBatch(file.arguments, file.input);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> rows = testing::SplitLines(run.out);
    ASSERT_EQ(rows.size(), 1u) << run.out;
    const auto row = nlohmann::json::parse(rows[0]);
    EXPECT_EQ(row["A"], "1");
    EXPECT_EQ(row["D"], "-6");
    EXPECT_EQ(row["x1"], "3");
    EXPECT_EQ(row["x2"], "1");
    EXPECT_EQ(row["x3"], "2");
    EXPECT_TRUE(row["error"].is_null()) << rows[0];
  }
}

}  // namespace
}  // namespace cubic::batch
