/*
 * Splits CSV records into fields and makes a column layout from the header and an equation from
 * each later record. Both sides share one splitter, SplitFields, which also finds the quoting
 * faults. Header reading runs it with one candidate delimiter after another until a layout comes
 * out without a fault. That layout then tells ReadCsvEquation by field index which texts are
 * coefficients and which are copied through. Faults travel as text in `why`, where empty means
 * none.
 */
#include "batch/csv_record.h"

#include <algorithm>
#include <optional>

#include "batch/options.h"
#include "batch/record_reader.h"
#include "batch/text_check.h"
#include "batch/writers.h"
#include "solver/field_names.h"

namespace cubic::batch {
namespace {

std::string Column(std::size_t offset) { return std::to_string(offset + 1); }

// Unquotes the field that opens at `at` into `out`; returns where its
// closing quote ends, or the record's size.
std::size_t Unquote(std::string_view record, std::size_t at, std::string& out, std::string& why) {
  // `at` must stand on the opening quote, whose offset the message for an unclosed field needs. In
  // `"a""b";c` the quote at 2 is followed by another, so one quote is kept and the search goes on
  // at 4; the quote at 5 is followed by `;`, so 6 is returned.
  const std::size_t open = at++;
  out.clear();
  for (;;) {
    const std::size_t quote = record.find('"', at);
    if (quote == std::string_view::npos) {
      if (why.empty()) why = "quoted field from column " + Column(open) + " not closed";
      out.append(record.substr(at));
      return record.size();
    }
    out.append(record.substr(at, quote - at));
    at = quote + 1;
    if (at == record.size() || record[at] != '"') return at;
    out += '"';
    ++at;
  }
}

// Hands each field of `record` to `take(index, text, start, end)`, its text
// unquoted and valid until the next field; a malformed field is read to the
// next delimiter all the same. Sets `why` to the first fault or empties it.
template <typename Take>
std::size_t SplitFields(std::string_view record, char delimiter, std::string& why, Take take) {
  std::string unquoted;
  std::size_t count = 0;
  why.clear();
  for (std::size_t start = 0;;) {
    const bool quoted = start < record.size() && record[start] == '"';
    const std::size_t after = quoted ? Unquote(record, start, unquoted, why) : start;
    // The search starts behind the closing quote, so delimiters inside quotes do not split. When
    // no delimiter follows, find gives npos, which min turns into the record's size.
    const std::size_t end = std::min(record.find(delimiter, after), record.size());
    std::string_view text = record.substr(start, end - start);
    if (quoted) {
      // In `"a"x;b` the quotes end at offset 3 but the field at 4: column 4 is reported, and the
      // text handed on lacks the x.
      if (end != after && why.empty())
        why = "text after a closing quote at column " + Column(after);
      text = unquoted;
    } else if (const std::size_t quote = text.find('"');
               quote != std::string_view::npos && why.empty()) {
      why = "quote inside an unquoted field at column " + Column(start + quote);
    }
    take(count++, text, start, end);
    // A delimiter as the last byte leads to one more round with an empty field: `a;` counts 2
    // fields, and an empty record counts 1.
    if (end == record.size()) return count;
    start = end + 1;
  }
}

std::string_view Trimmed(std::string_view name) {
  const std::size_t first = name.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

bool SameName(std::string_view name, std::string_view column) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return std::ranges::equal(name, column, {}, lower, lower);
}

// Returns how many of A, B, C and D `record` names with `delimiter`, with
// `why` set when it is no header.
std::size_t ReadHeaderWith(std::string_view record, char delimiter, CsvLayout& layout,
                           std::string& why) {
  std::array<bool, 4> seen{};
  std::string twice;
  layout = CsvLayout();
  layout.delimiter = delimiter;
  layout.field_count = SplitFields(record, delimiter, why,
                                   [&](std::size_t index, std::string_view name, auto, auto) {
                                     const std::string_view trimmed = Trimmed(name);
                                     for (std::size_t k = 0; k < seen.size(); ++k) {
                                       if (!SameName(trimmed, kCoefficientColumns[k])) continue;
                                       if (seen[k] && twice.empty()) twice = kCoefficientColumns[k];
                                       seen[k] = true;
                                       layout.columns[k] = index;
                                       return;
                                     }
                                     // A column named like one of the row's own is neither kept
                                     // nor echoed, but it still counts in field_count.
                                     if (IsRowColumn(trimmed, SameName)) return;
                                     // Indexes are appended in rising order; ReadCsvEquation
                                     // relies on that to match them with a single cursor.
                                     layout.others.push_back(index);
                                     layout.other_names.emplace_back(name);
                                   });
  // A doubled name is told before a quoting fault, and that before a missing column, which the
  // fault itself may have caused.
  if (!twice.empty()) {
    why = "the CSV header names \"" + twice + "\" twice";
  } else if (!why.empty()) {
    why = "malformed CSV header: " + why;
  } else if (const auto missing = std::find(seen.begin(), seen.end(), false);
             missing != seen.end()) {
    why = "the CSV header has no column \"" +
          std::string(kCoefficientColumns[static_cast<std::size_t>(missing - seen.begin())]) + "\"";
  }
  // Counted even when `why` is set, since ReadCsvHeader ranks the failed delimiters by it.
  return static_cast<std::size_t>(std::count(seen.begin(), seen.end(), true));
}

// The message of a header that names no coefficient: its fields, split at
// the delimiter that splits it the most.
std::string NoCoefficientNamed(std::string_view delimiters, std::string_view record) {
  constexpr std::size_t kFieldsShown = 8;
  constexpr std::size_t kBytesShown = 24;
  // The first of equals wins, so a record without any delimiter is shown as split at the first
  // candidate. `delimiters` must not be empty.
  const char most = *std::max_element(delimiters.begin(), delimiters.end(), [&](char a, char b) {
    return std::count(record.begin(), record.end(), a) <
           std::count(record.begin(), record.end(), b);
  });
  std::string fields;
  std::string ignored;
  SplitFields(record, most, ignored, [&](std::size_t index, std::string_view text, auto, auto) {
    if (index > kFieldsShown) return;
    if (index > 0) fields += ", ";
    if (index == kFieldsShown) return void(fields += "...");
    // Cut before a whole character.
    std::size_t shown = std::min(text.size(), kBytesShown);
    while (shown < text.size() && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
    fields += '"' + std::string(text.substr(0, shown)) + (shown < text.size() ? "...\"" : "\"");
  });
  return "the CSV header names none of the columns A, B, C and D" +
         std::string(delimiters.size() > 1 ? " when split at \";\", \",\" or a tab" : "") +
         "; split at " + (most == '\t' ? std::string("a tab") : '"' + std::string(1, most) + '"') +
         " it holds " + fields;
}

}  // namespace

char DelimiterLine(std::string_view record) {
  if (record.size() != 5 || !SameName(record.substr(0, 4), "sep=")) return 0;
  return kCsvDelimiters.find(record[4]) != std::string_view::npos ? record[4] : 0;
}

bool ReadCsvHeader(std::string_view record, std::string_view delimiters, CsvLayout& layout,
                   std::string& why) {
  std::size_t most = 0;
  layout.delimiter = delimiters.front();
  for (const char delimiter : delimiters) {
    CsvLayout read;
    std::string read_why;
    const std::size_t named = ReadHeaderWith(record, delimiter, read, read_why);
    if (read_why.empty()) {
      layout = std::move(read);
      why.clear();
      return true;
    }
    // A tie stays with the earlier delimiter. `A,B,C;D` names only D when split at ";" but A and B
    // when split at ",", so the message kept is the one about the missing column C.
    if (named > most) {
      most = named;
      layout.delimiter = delimiter;
      why = std::move(read_why);
    }
  }
  if (most == 0) why = NoCoefficientNamed(delimiters, record);
  return false;
}

CsvRead ReadCsvEquation(std::string_view record, const CsvLayout& layout, CsvEquation& equation,
                        std::string& why) {
  bool blank = true;
  std::optional<TextFault> fault;
  std::size_t other = 0;
  // The caller may reuse `equation`, so after a short record it can still hold texts of an earlier
  // one. Its contents count only with kEquation, which requires the full number of fields.
  equation.others.resize(layout.others.size());
  const std::size_t count = SplitFields(
      record, layout.delimiter, why,
      [&](std::size_t index, std::string_view text, std::size_t start, std::size_t end) {
        blank = blank && IsBlank(text);
        if (other < layout.others.size() && layout.others[other] == index) {
          equation.others[other++] = text;
          return;
        }
        for (std::size_t k = 0; k < layout.columns.size(); ++k) {
          if (layout.columns[k] != index) continue;
          equation.texts[k] = WithoutFormulaGuard(text);
          // Only the coefficients must be text; other columns are copied.
          if (const auto found = FindTextFault(record.substr(start, end - start));
              found && !fault) {
            fault = TextFault{found->kind, start + found->offset};
          }
        }
      });
  // Blankness is decided before any fault: a record of delimiters alone is skipped, even when its
  // field count differs from the header's.
  if (blank) return CsvRead::kBlank;
  // A text fault replaces a quoting fault. The field count is compared only when there is neither,
  // because an unclosed quote swallows the delimiters behind it and would make the count
  // misleading.
  if (fault) why = DescribeTextFault(*fault);
  if (why.empty() && count != layout.field_count) {
    why = std::to_string(count) + (count == 1 ? " field" : " fields") + " where the header has " +
          std::to_string(layout.field_count);
  }
  return why.empty() ? CsvRead::kEquation : CsvRead::kFault;
}

}  // namespace cubic::batch
