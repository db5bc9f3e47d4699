/*
 * Tests ReadPlainEquationLine, which either reads a line into four coefficient texts or declines
 * it. Accepted lines are parsed a second time with nlohmann::json and the texts compared, so the
 * table needs no expected values. For declined lines the test checks that the caller's texts are
 * untouched, which lets a caller turn to another parser with nothing to undo.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "batch/plain_line.h"

namespace cubic::batch {
namespace {

// Holds no expected result: the table that a row stands in decides whether its line is to be taken
// or left.
struct PlainCase {
  const char* name;
  std::string line;
};

void PrintTo(const PlainCase& c, std::ostream* out) { *out << c.name; }

// Lines the quick reader takes. What it reads must be what a JSON parser of
// its own reads from the same line.
const PlainCase kTaken[] = {
    {"AllFour", R"({"A":"1","B":"-2,5","C":"","D":"3E-5"})"},
    {"AnyOrderAndSpacing", " \t{ \"D\" : \"4\" ,\"C\":\"3\",\r\"B\" :\"2\", \"A\":\"1\" } \t"},
    {"MissingMembers", R"({"B":"7"})"},
    {"EmptyObject", "{}"},
    {"EmptyObjectWithSpaces", "{ }"},
    {"OtherStringMembers", R"({"note":"roots: 1, 2 and 3","A":"1","a":"x","AA":"y"})"},
    {"NonAsciiText", "{\"A\":\"\xD0\x9F\xD1\x80\xD0\xB8\",\"\xC3\xA9\":\"1\"}"},
    {"DelIsNoControlCharacter", "{\"A\":\"1\x7F\"}"},
    {"SpacesInsideTexts", R"({"A":" 1 ","B":"   "})"},
    {"EveryEscape", R"({"A":"\"\\\/\b\f\n\r\t","B":"\u0031\u00e9\u20AC\u0000"})"},
    {"SurrogatePair", R"({"A":"x\ud83d\ude00y","note":"\uD83D\uDE00"})"},
    {"EscapedQuoteInAValue", R"({"A":"1\"","B":"2"})"},
};

class TakenTest : public ::testing::TestWithParam<PlainCase> {};

TEST_P(TakenTest, ReadsWhatAJsonParserReads) {
  const std::string& line = GetParam().line;
  // Filled with old texts to show that a member missing from the line is cleared. After {"B":"7"}
  // the texts for A, C and D must be empty, not "old A" and so on.
  CoefficientTexts texts = {"old A", "old B", "old C", "old D"};
  ASSERT_TRUE(ReadPlainEquationLine(line, texts));
  // Throws on invalid JSON, which fails the test, so a line that is wrong cannot pass as one
  // rightly taken.
  const auto object = nlohmann::json::parse(line);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Index 0 stands for "A" and index 3 for "D", the order in which CoefficientTexts is filled
    // above.
    const std::string name(1, static_cast<char>('A' + i));
    EXPECT_EQ(texts[i], object.value(name, std::string())) << name;
  }
}

// GoogleTest needs names that are unique within the suite and made of letters, digits or
// underscores, which binds the names in the table.
INSTANTIATE_TEST_SUITE_P(Lines, TakenTest, ::testing::ValuesIn(kTaken),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines left to the full parser: some are right but need more than the quick
// reader knows, the rest are wrong and need the parser's reason.
const PlainCase kLeft[] = {
    {"EscapeInAName", R"({"\u0041":"1"})"},
    {"LoneHighSurrogate", R"({"A":"\ud800"})"},
    {"LoneLowSurrogate", R"({"A":"\udc00x"})"},
    {"HighSurrogateThenOther", R"({"A":"\ud800\u0041"})"},
    {"UnknownEscape", R"({"A":"\x41"})"},
    {"ShortUnicodeEscape", R"({"A":"\u12"})"},
    {"BadHexDigit", R"({"A":"\u12G4"})"},
    {"BackslashAtTheEnd", R"({"A":"1\)"},
    {"BadEscapeInAnIgnoredMember", R"({"note":"\q","A":"1"})"},
    {"NumberMember", R"({"A":"1","x":2})"},
    {"NumberForA", R"({"A":1})"},
    {"NullMember", R"({"A":"1","x":null})"},
    {"NestedMember", R"({"A":"1","x":{"A":"2"}})"},
    {"ArrayMember", R"({"A":"1","x":[]})"},
    {"DuplicateCoefficient", R"({"A":"1","A":"2"})"},
    {"ByteOrderMark", "\xEF\xBB\xBF{\"A\":\"1\"}"},
    {"TabInAValue", "{\"A\":\"\t1\"}"},
    {"TrailingText", R"({"A":"1"} x)"},
    {"TwoObjects", "{}{}"},
    {"TrailingComma", R"({"A":"1",})"},
    {"LeadingComma", R"({,"A":"1"})"},
    {"MissingColon", R"({"A" "1"})"},
    {"MissingComma", R"({"A":"1" "B":"2"})"},
    {"Unterminated", R"({"A":"1")"},
    {"UnterminatedString", R"({"A":"1)"},
    {"SingleQuotes", "{'A':'1'}"},
    {"Array", R"(["1"])"},
    {"String", R"("1")"},
    {"Empty", ""},
    {"FormFeedIsNoJsonSpace", "{\f}"},
};

class LeftTest : public ::testing::TestWithParam<PlainCase> {};

// Many rows go wrong only after a good member: in {"A":"1","x":2} the text of A has been passed
// before the number is met. The old texts must survive that as well, so nothing may be stored
// before the whole line is accepted.
TEST_P(LeftTest, DeclinesAndLeavesTheTexts) {
  const CoefficientTexts before = {"old A", "old B", "old C", "old D"};
  CoefficientTexts texts = before;
  EXPECT_FALSE(ReadPlainEquationLine(GetParam().line, texts));
  EXPECT_EQ(texts, before);
}

INSTANTIATE_TEST_SUITE_P(Lines, LeftTest, ::testing::ValuesIn(kLeft),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cubic::batch
