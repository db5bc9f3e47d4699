/*
 * Checks the text that JsonLinesWriter and CsvWriter append to a string for solved rows, failed
 * rows and rejected lines. The field texts are set by hand, so no equation is solved here. A few
 * rows are spelled out in full; awkward, long and systematically varied texts are compared with
 * what nlohmann-json writes, and CSV quoting with a table of fields. The CSV tests call Begin
 * before any row, because the delimiter given there is the one the rows use.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "batch/writers.h"

namespace cubic::batch {
namespace {

// The texts of A = 1, B = 0, C = 0, D = -1 with "." as separator, one text
// per field, A to the approximate x3.
FieldTexts CubeRootsOfOne() {
  // The position in this list is the numeric value of the Field, so the order must follow the
  // enumeration. A list that is too short would still compile and leave the last texts empty.
  const std::array<std::string_view, kFieldCount> texts = {"1",
                                                           "0",
                                                           "0",
                                                           "-1",
                                                           "0",
                                                           "-1",
                                                           "0.25",
                                                           "1",
                                                           "-0.5 + i * 0.866025403784439",
                                                           "-0.5 - i * 0.866025403784439",
                                                           "1",
                                                           "-0.5 + i * 0.866025403784439",
                                                           "-0.5 - i * 0.866025403784439"};
  FieldTexts fields;
  for (std::size_t i = 0; i < texts.size(); ++i) fields.SetText(static_cast<Field>(i), texts[i]);
  return fields;
}

// Sets the four inputs alone. The fields from p onwards stay unset, which the writers put out as
// empty texts, as in a row whose solving failed.
FieldTexts Coefficients(std::string_view a, std::string_view b, std::string_view c,
                        std::string_view d) {
  FieldTexts fields;
  fields.SetText(Field::kA, a);
  fields.SetText(Field::kB, b);
  fields.SetText(Field::kC, c);
  fields.SetText(Field::kD, d);
  return fields;
}

// The message quotes the text of B, so it belongs with rows whose B is empty.
const Failure kEmptyB = {"EConvertError", "'' is not a valid floating point value"};

TEST(JsonLinesWriter, WritesEveryMemberInOrder) {
  JsonLinesWriter writer;
  std::string out;
  // Begin adds nothing in this format: the expected output starts directly with the first row.
  writer.Begin(out, ';', {});
  writer.Solved(out, {}, CubeRootsOfOne(), nullptr);
  writer.Solved(out, {}, Coefficients("1", "", "0", "0"), &kEmptyB);
  // A rejected line has no fields to show, so its row holds the "error" member alone, with the
  // class InputError supplied by the writer.
  writer.Rejected(out, "line 3: member \"A\" is a number, not a string");
  EXPECT_EQ(
      out,
      R"({"A":"1","B":"0","C":"0","D":"-1","p":"0","q":"-1","discriminant":"0.25",)"
      R"("x1":"1","x2":"-0.5 + i * 0.866025403784439","x3":"-0.5 - i * 0.866025403784439",)"
      R"("approx_x1":"1","approx_x2":"-0.5 + i * 0.866025403784439",)"
      R"("approx_x3":"-0.5 - i * 0.866025403784439","error":null})"
      "\n"
      R"({"A":"1","B":"","C":"0","D":"0","p":"","q":"","discriminant":"","x1":"","x2":"",)"
      R"("x3":"","approx_x1":"","approx_x2":"","approx_x3":"","error":{"class":"EConvertError",)"
      R"("message":"'' is not a valid floating point value"}})"
      "\n"
      R"({"error":{"class":"InputError","message":"line 3: member \"A\" is a number, not a string"}})"
      "\n");
}

// Texts that need escaping in JSON or quoting in CSV, as they can reach the
// output: echoed coefficients and the conversion message that quotes them.
const std::string_view kAwkwardTexts[] = {
    "plain",
    "say \"hi\"",
    "back\\slash",
    "new\nline",
    "cr\rlf",
    "tab\there",
    std::string_view("nul\0byte", 8),
    "\x01\x1F\x7F",
    "semi;colon",
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xF0\x9F\x98\x80",
    "",
};

// Two checks on each text: the bytes must equal nlohmann's compact dump, which settles the choice
// among valid escapes, and the parsed value must equal the text that went in.
TEST(JsonLinesWriter, LinesAreWhatNlohmannWritesAndReadBack) {
  JsonLinesWriter writer;
  for (const std::string_view text : kAwkwardTexts) {
    std::string out;
    const FieldTexts fields = Coefficients(text, "2", text, "4");
    // Puts the text inside a longer message too, so escaping is also tried away from the start of
    // a string.
    const Failure failure = {"EConvertError",
                             "'" + std::string(text) + "' is not a valid floating point value"};
    writer.Solved(out, {}, fields, &failure);
    writer.Rejected(out, text);
    ASSERT_EQ(out.back(), '\n');
    // With the final newline gone, the first one found is the break between the two rows. A
    // newline left unescaped inside a text would cut the first row short, and parsing it would
    // fail.
    out.pop_back();
    const std::size_t newline = out.find('\n');
    ASSERT_NE(newline, std::string::npos) << "a text broke the line: " << out;
    const auto row = nlohmann::ordered_json::parse(out.substr(0, newline));
    const auto rejected = nlohmann::ordered_json::parse(out.substr(newline + 1));
    // This comparison holds for member order as well, because ordered_json keeps the members as
    // they were read.
    EXPECT_EQ(row.dump(), out.substr(0, newline));
    EXPECT_EQ(rejected.dump(), out.substr(newline + 1));
    EXPECT_EQ(row["A"].get<std::string>(), text);
    EXPECT_EQ(row["C"].get<std::string>(), text);
    EXPECT_EQ(row["error"]["message"].get<std::string>(), failure.message);
    EXPECT_EQ(rejected["error"]["message"].get<std::string>(), text);
  }
}

// What nlohmann-json writes for the same row: the reference of the text.
std::string NlohmannRow(const FieldTexts& fields, const Failure* failure) {
  // The ordered variant keeps the order of insertion, which here is the order of the columns;
  // plain json would sort the names.
  nlohmann::ordered_json row;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    row[std::string(kFieldNames[i].column)] = fields.View(static_cast<Field>(i));
  }
  // Null for a row without failure; otherwise replaced below by an object with "class" and
  // "message", in that order.
  row[std::string(kErrorColumn)] = nullptr;
  if (failure != nullptr) {
    row[std::string(kErrorColumn)] = {{"class", failure->class_name},
                                      {"message", failure->message}};
  }
  return row.dump() + "\n";
}

// Texts are copied in words that overlap at their ends, and one that needs
// an escape is written again: every length up to a few words, with a byte
// to escape at each place in turn, or none.
TEST(JsonLinesWriter, EscapesAtEveryPlaceOfEveryLength) {
  JsonLinesWriter writer;
  for (std::size_t length = 0; length <= 33; ++length) {
    // The round where place equals length leaves the text without a special byte: length 2 gives
    // an escape at 0, one at 1, then none.
    for (std::size_t place = 0; place <= length; ++place) {
      for (const char special : {'"', '\\', '\x1F', '\n'}) {
        std::string text(length, '7');
        if (place < length) text[place] = special;
        // The same text stands alone in B, after a two-byte character in C and before an "x" in D.
        // This shifts the escape against the start and the end of the field, so one at the very
        // end of B is followed by another byte in D.
        const FieldTexts fields = Coefficients("1", text, "\xC3\xA9" + text, text + "x");
        const Failure failure = {"EConvertError", "'" + text + "'"};
        // Rows are appended, so what the string already holds must survive, even when a text is
        // written a second time.
        std::string out = "before";
        writer.Solved(out, {}, fields, &failure);
        ASSERT_EQ(out, "before" + NlohmannRow(fields, &failure))
            << "length " << length << ", place " << place;
      }
    }
  }
}

// A long text makes room for itself in one step, the more so escaped.
TEST(JsonLinesWriter, LongTextsWithEscapes) {
  std::string text;
  // Gives 60,000 bytes: 300 of the 30,000 steps add a quote and a tab, the others "1.". Each of
  // those 600 special bytes takes two in JSON, so the escaped text is 60,600 bytes long.
  for (int i = 0; i < 30'000; ++i) text += i % 100 == 0 ? "\"\t" : "1.";
  const FieldTexts fields = Coefficients(text, text, "", "");
  std::string out;
  JsonLinesWriter().Solved(out, {}, fields, nullptr);
  EXPECT_EQ(out, NlohmannRow(fields, nullptr));
}

// Lines end in CRLF, and each row has 14 columns, hence 13 delimiters outside quotes. A failure
// goes into the last column as class, colon and message; without one that column is empty and the
// row ends in a delimiter.
TEST(CsvWriter, WritesHeaderAndRows) {
  CsvWriter writer;
  std::string out;
  writer.Begin(out, ';', {});
  writer.Solved(out, {}, CubeRootsOfOne(), nullptr);
  writer.Solved(out, {}, Coefficients("1", "", "0", "0"), &kEmptyB);
  // This message holds the delimiter and so must be quoted whole; the next one holds quotes, which
  // are doubled as well.
  writer.Rejected(out, "line 3: invalid JSON at column 9: unexpected end of input; expected '}'");
  writer.Rejected(out, "line 4: member \"A\" is a number, not a string");
  EXPECT_EQ(out,
            "A;B;C;D;p;q;discriminant;x1;x2;x3;approx_x1;approx_x2;approx_x3;error\r\n"
            "1;0;0;-1;0;-1;0.25;1;-0.5 + i * 0.866025403784439;-0.5 - i * 0.866025403784439;1;"
            "-0.5 + i * 0.866025403784439;-0.5 - i * 0.866025403784439;\r\n"
            "1;;0;0;;;;;;;;;;EConvertError: '' is not a valid floating point value\r\n"
            ";;;;;;;;;;;;;\"InputError: line 3: invalid JSON at column 9: unexpected end of input; "
            "expected '}'\"\r\n"
            ";;;;;;;;;;;;;\"InputError: line 4: member \"\"A\"\" is a number, not a string\"\r\n");
}

// One text and the exact bytes it must become as a field of a file with this delimiter.
struct CsvFieldCase {
  char delimiter;
  std::string_view text;
  std::string_view field;
};

// A field is quoted when it holds the delimiter in use, a quote, CR or LF. Semicolon, comma and
// tab thus matter only in files they delimit. Quotes inside are doubled: a text of two quotes
// becomes six, four for the content and two around it.
const CsvFieldCase kCsvFields[] = {
    {';', "0,25", "0,25"},  // a comma separator needs no quotes with ";"
    {';', "", ""},
    {';', "semi;colon", "\"semi;colon\""},
    {';', "say \"hi\"", "\"say \"\"hi\"\"\""},
    {';', "\"\"", "\"\"\"\"\"\""},
    {';', "new\nline", "\"new\nline\""},
    {';', "cr\rlf", "\"cr\rlf\""},
    {';', "tab\there", "tab\there"},
    {';', "\xD0\x9F\xD1\x80\xD0\xB8", "\xD0\x9F\xD1\x80\xD0\xB8"},
    {',', "0,25", "\"0,25\""},
    {',', "-0,5 + i * 0,8", "\"-0,5 + i * 0,8\""},
    {',', "semi;colon", "semi;colon"},
    {',', "a\"b,c", "\"a\"\"b,c\""},
    {'\t', "tab\there", "\"tab\there\""},
    {'\t', "0,25;1", "0,25;1"},
};

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
  for (const auto& [delimiter, text, field] : kCsvFields) {
    CsvWriter writer;
    std::string header;
    // Begin is needed for its delimiter; its header goes into a string of its own so that the row
    // can be compared alone.
    writer.Begin(header, delimiter, {});
    std::string out;
    writer.Solved(out, {}, Coefficients(text, "", "", ""), nullptr);
    // The text is in column A, and the 12 other fields and the error are empty, so 13 delimiters
    // follow it.
    EXPECT_EQ(out, std::string(field) + std::string(13, delimiter) + "\r\n") << "text: " << text;
  }
}

// The rows of the other delimiters are those of ";" with the delimiter
// replaced, where no text holds one.
TEST(CsvWriter, WritesTheDelimiterItBegan) {
  for (const char delimiter : {',', '\t'}) {
    CsvWriter writer;
    std::string out;
    writer.Begin(out, delimiter, {});
    writer.Solved(out, {}, CubeRootsOfOne(), nullptr);
    writer.Rejected(out, "line 2: 4 fields where the header has 5");
    std::string expected =
        "A;B;C;D;p;q;discriminant;x1;x2;x3;approx_x1;approx_x2;approx_x3;error\r\n"
        "1;0;0;-1;0;-1;0.25;1;-0.5 + i * 0.866025403784439;-0.5 - i * 0.866025403784439;1;"
        "-0.5 + i * 0.866025403784439;-0.5 - i * 0.866025403784439;\r\n"
        ";;;;;;;;;;;;;InputError: line 2: 4 fields where the header has 5\r\n";
    // Replacing is valid because these texts hold no semicolon, comma or tab. They use a decimal
    // point; "0,25" would have to be quoted in the comma file and plain replacement would miss
    // that.
    std::replace(expected.begin(), expected.end(), ';', delimiter);
    EXPECT_EQ(out, expected);
  }
}

}  // namespace
}  // namespace cubic::batch
