/*
 * Checks FindTextFault against a table of byte strings: well-formed UTF-8 must give no fault, and
 * otherwise the first fault must come back with its kind and byte offset. The cases sit at the
 * edges of the encoding, such as overlong forms, surrogates, the highest code point and sequences
 * cut short.
 */
#include "batch/text_check.h"
#include "tests/batch/case_name.h"

#include <gtest/gtest.h>

namespace cubic::batch {
namespace {

using Kind = TextFault::Kind;

struct TextCase {
  const char* name;
  std::string text;
  // Empty for a text without fault. The offset counts bytes from 0 and names where the broken
  // sequence begins, not the byte that breaks it: "1\xE2\x82" is at fault at 1.
  std::optional<TextFault> fault;
};

// Lets a failing test print the case's name instead of its raw bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

// Keeps NUL bytes, at which construction from a bare pointer would stop; the size leaves out the
// literal's own terminator.
std::string Bytes(const char* text, std::size_t size) { return std::string(text, size); }

const TextCase kTextCases[] = {
    {"Ascii", R"({"A": "1,5"})", std::nullopt},
    {"Empty", "", std::nullopt},
    {"TwoByteCyrillic", "\xD0\x9F\xD1\x80\xD0\xB8", std::nullopt},
    {"ThreeByteEuro", "\xE2\x82\xAC", std::nullopt},
    {"FourByteEmoji", "\xF0\x9F\x98\x80", std::nullopt},
    {"HighestCodePoint", "\xF4\x8F\xBF\xBF", std::nullopt},
    {"DeleteCharacter", "\x7F", std::nullopt},
    {"NulInTheMiddle", Bytes("ab\0c", 4), TextFault{Kind::kNulByte, 2}},
    {"NulAfterBadByte", Bytes("\xFF\0", 2), TextFault{Kind::kInvalidUtf8, 0}},
    {"LoneContinuationByte", "a\x80", TextFault{Kind::kInvalidUtf8, 1}},
    {"ByteFF", "ab\xFF", TextFault{Kind::kInvalidUtf8, 2}},
    {"LatinOneText", "caf\xE9!", TextFault{Kind::kInvalidUtf8, 3}},
    {"OverlongSlashInTwoBytes", "\xC0\xAF", TextFault{Kind::kInvalidUtf8, 0}},
    {"OverlongInThreeBytes", "\xE0\x80\xAF", TextFault{Kind::kInvalidUtf8, 0}},
    {"OverlongInFourBytes", "\xF0\x80\x80\xAF", TextFault{Kind::kInvalidUtf8, 0}},
    {"Surrogate", "x\xED\xA0\x80", TextFault{Kind::kInvalidUtf8, 1}},
    {"AboveHighestCodePoint", "\xF4\x90\x80\x80", TextFault{Kind::kInvalidUtf8, 0}},
    {"LeadByteF5", "\xF5\x80\x80\x80", TextFault{Kind::kInvalidUtf8, 0}},
    {"TruncatedAtTheEnd", "1\xE2\x82", TextFault{Kind::kInvalidUtf8, 1}},
    {"TruncatedBeforeAscii",
     "\xE2\x82"
     "A",
     TextFault{Kind::kInvalidUtf8, 0}},
    {"GoodThenBad", "\xD0\x9F\xD0", TextFault{Kind::kInvalidUtf8, 2}},
};

class TextCheckTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextCheckTest, FindsTheFirstFault) {
  const TextCase& c = GetParam();
  const auto fault = FindTextFault(c.text);
  // Has to stop the test on a mismatch, since the lines below dereference both optionals after
  // testing just one.
  ASSERT_EQ(fault.has_value(), c.fault.has_value());
  if (!fault) return;
  EXPECT_EQ(fault->kind, c.fault->kind);
  EXPECT_EQ(fault->offset, c.fault->offset);
}

INSTANTIATE_TEST_SUITE_P(Bytes, TextCheckTest, ::testing::ValuesIn(kTextCases), CaseName());

}  // namespace
}  // namespace cubic::batch
