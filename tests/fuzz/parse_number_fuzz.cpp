// ParseNumber on arbitrary bytes, under both separators: the text is read as
// the grammar says, its value is the nearest double, a rejection quotes the
// whole text, and every stored value's text reads back to the same text.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <typeinfo>

#include "solver/decimal_separator.h"
#include "solver/extended.h"
#include "solver/failures.h"
#include "solver/format_number.h"
#include "solver/parse_number.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/number_grammar.h"

namespace cubic::fuzz {
namespace {

// 2^1024 - 2^970: from here on a value rounds to infinity when stored.
constexpr Extended kStoreOverflow = 0x1.fffffffffffff8p1023L;

std::string Hex(Extended value) {
  char text[64];
  std::snprintf(text, sizeof text, "%La", value);
  return text;
}

// Parses `text` and says whether it was accepted; any other outcome than a
// value or the conversion error with the whole text fails the run.
bool Parse(std::string_view text, Extended& value) {
  try {
    value = ParseNumber(text);
    return true;
  } catch (const EConvertError& error) {
    Check(error.Message() == "'" + std::string(text) + "' is not a valid floating point value",
          "conversion error without the whole text", error.Message());
    return false;
  } catch (const std::exception& error) {
    Fail(std::string("ParseNumber threw ") + typeid(error).name(), error.what());
  }
}

bool StoreOverflows(Extended value, double& stored) {
  try {
    stored = Store(value);
    return false;
  } catch (const EOverflow&) {
    return true;
  }
}

// A text FormatNumber wrote is well formed, reads back, and reads back to
// a value whose text is the same.
void CheckShownText(double value) {
  const std::string text(FormatNumber(value));
  const char separator = LocaleDecimalSeparator();
  Check(IsShownNumber(text, separator), "FormatNumber wrote a malformed text", text);
  Extended again = 0;
  Check(Parse(text, again), "FormatNumber's text is rejected", text);
  double stored = 0;
  if (StoreOverflows(again, stored)) {
    // Only the largest doubles: their 15-digit text lies above the double range.
    Check(std::fabs(value) > 1.7976931348623e308, "a shown text overflows when stored", text);
    return;
  }
  Check(FormatNumber(stored) == text, "the text of a read-back value differs",
        text + " -> " + std::string(FormatNumber(stored)));
  // 15 significant digits: within half a unit of the 15th digit (a little
  // more, as the digits come from 18 rounded ones), and half an ulp more
  // for the read-back double.
  const Extended error = std::fabs(Extended{stored} - value);
  Check(error <= 5.2e-15L * std::fabs(Extended{value}), "the shown text is too far off",
        text + " for " + Hex(value));
}

void CheckUnder(char separator, std::string_view text) {
  SetLocaleDecimalSeparator(std::string(1, separator));
  const auto grammatical = ReadGrammar(text, separator);
  ClearFloatingPointFlags();  // what the checks below left
  Extended value = 0;
  const bool accepted = Parse(text, value);
  CheckFloatingPoint();  // a parse, accepted or not, leaves no flag raised

  if (!grammatical) {
    Check(!accepted, "accepted a text outside the grammar", text);
    return;
  }
  // The integer of all mantissa digits must fit the extended range (below
  // 1.19e4932); at the border the digit-by-digit sum may round either way.
  if (grammatical->significant_digits > 4933) {
    Check(!accepted, "accepted a mantissa beyond the extended range", text);
    return;
  }
  if (grammatical->significant_digits == 4933) return;

  errno = 0;
  const Extended nearest_extended = std::strtold(grammatical->c_text.c_str(), nullptr);
  if (std::isinf(nearest_extended)) {
    Check(!accepted, "accepted a value beyond the extended range", text);
    return;
  }
  Check(accepted, "rejected a number", text);

  const double nearest = std::strtod(grammatical->c_text.c_str(), nullptr);
  double stored = 0;
  const bool overflows = StoreOverflows(value, stored);
  if (std::isinf(nearest)) {
    Check(overflows, "a value beyond the double range stores without overflow", text);
    Check(std::fabs(value) >= kStoreOverflow && value == nearest_extended,
          "a value beyond the double range is not the nearest extended value",
          std::string(text) + " -> " + Hex(value));
    return;
  }
  Check(!overflows, "a value inside the double range overflows when stored", text);
  Check(stored == nearest && std::signbit(stored) == std::signbit(nearest),
        "the value is not the double nearest to the text",
        std::string(text) + " -> " + Hex(stored) + ", nearest " + Hex(nearest));
  CheckShownText(stored);
}

}  // namespace
}  // namespace cubic::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cubic::InitFloatingPoint();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cubic::fuzz::CheckUnder(',', text);
  cubic::fuzz::CheckUnder('.', text);
  return 0;
}
