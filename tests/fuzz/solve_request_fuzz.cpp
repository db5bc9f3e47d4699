// The solve request on four arbitrary coefficient texts. Input: one byte for
// the separator ("," for ",", "." for anything else), then A, B and C each
// ended by "\n", and D, the rest (with fewer "\n" the later texts are
// empty). The request must end (libFuzzer's -timeout bounds it), write only
// the fields of its path, in their order, each with a well-formed text, and
// fail, if at all, with one of the four failure kinds and its exact message;
// the same request again must give the same.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solver/decimal_separator.h"
#include "solver/equation_fields.h"
#include "solver/extended.h"
#include "solver/failures.h"
#include "solver/field_names.h"
#include "solver/read_field.h"
#include "solver/solve_equation.h"
#include "solver/solve_lower_degree.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/number_grammar.h"

namespace cubic::fuzz {
namespace {

using Texts = std::array<std::string, kFieldCount>;

// The fields, with a log of every write.
class RecordingFields final : public EquationFields {
 public:
  // The texts are copied, so a request's writes leave the caller's start alone and the same start
  // can be solved again.
  explicit RecordingFields(const Texts& texts) : texts_(texts) {}
  std::string_view Text(Field field) const override { return texts_[Index(field)]; }
  // Writing one field twice logs it twice, so IsPrefix also catches a repeated write.
  void SetText(Field field, std::string_view text) override {
    texts_[Index(field)] = text;
    written_.push_back(field);
  }
  const Texts& All() const { return texts_; }
  const std::vector<Field>& Written() const { return written_; }

 private:
  // The enum's value is the array index. CheckRequest goes the other way, casting 0 to 3 to Field,
  // so A, B, C and D must stay the first four in that order.
  static std::size_t Index(Field field) { return static_cast<std::size_t>(field); }
  Texts texts_;
  std::vector<Field> written_;
};

// Two failures are equal only when both kind and message match, which is how CheckRequest compares
// a failed read with a failed request.
struct Failure {
  std::string kind;  // from the exception's dynamic type
  std::string message;
  bool operator==(const Failure&) const = default;
};

// What one request did. The defaulted comparison covers the texts, the order of writes and the
// failure, so a single == shows whether two runs agree.
struct Outcome {
  Texts texts;
  std::vector<Field> written;
  std::optional<Failure> failure;
  bool operator==(const Outcome&) const = default;
};

// Tries the four kinds in turn, and the last cast that succeeds sets the name. An exception of
// some other class keeps "another kind", which then has to match its ClassName() in the check
// below.
Failure Describe(const Exception& error) {
  std::string kind = "another kind";
  if (dynamic_cast<const EConvertError*>(&error)) kind = "EConvertError";
  if (dynamic_cast<const EInvalidOp*>(&error)) kind = "EInvalidOp";
  if (dynamic_cast<const EZeroDivide*>(&error)) kind = "EZeroDivide";
  if (dynamic_cast<const EOverflow*>(&error)) kind = "EOverflow";
  Check(error.ClassName() == kind, "a failure names another class than its own",
        kind + " as " + std::string(error.ClassName()));
  return {kind, std::string(error.Message())};
}

// Turns a throw into a value: nullopt when the action finishes, else the described failure. The
// last handler returns nothing, so this relies on Fail not returning.
template <typename Action>
std::optional<Failure> Catching(Action&& action) {
  try {
    action();
    return std::nullopt;
  } catch (const Exception& error) {
    return Describe(error);
  } catch (const std::exception& error) {
    Fail("not one of the failure kinds", error.what());
  }
}

// Runs any request on fresh fields. The texts and the log are taken after Catching, so a request
// that throws halfway still shows what it had written by then.
template <typename Request>
Outcome Solve(const Texts& start, Request request) {
  RecordingFields fields(start);
  Outcome outcome;
  outcome.failure = Catching([&] { request(fields); });
  outcome.texts = fields.All();
  outcome.written = fields.Written();
  return outcome;
}

Outcome Solve(const Texts& start) {
  return Solve(start, [](EquationFields& fields) { SolveEquation(fields); });
}

// Kind and message of the failures that arithmetic may raise. EConvertError is absent because
// CheckRequest returns at a coefficient that does not read, before it consults this table; met
// later, it counts as unknown.
constexpr std::string_view kFixedMessages[][2] = {
    {"EInvalidOp", "Invalid floating point operation"},
    {"EZeroDivide", "Floating point division by zero"},
    {"EOverflow", "Floating point overflow"},
};

bool IsArithmeticFailure(const Failure& failure) {
  return std::any_of(std::begin(kFixedMessages), std::end(kFixedMessages), [&](const auto& known) {
    return failure.kind == known[0] && failure.message == known[1];
  });
}

// With whole set, the lengths must match too. For example, {kP, kQ} fits the cubic path if the
// request failed there, but not if it completed. The size test comes first because std::equal
// reads as many elements of path as written has.
bool IsPrefix(const std::vector<Field>& written, const std::vector<Field>& path, bool whole) {
  if (written.size() > path.size() || (whole && written.size() != path.size())) return false;
  return std::equal(written.begin(), written.end(), path.begin());
}

// Brackets keep empty texts and stray spaces visible in a report. The first four texts are the
// coefficients.
std::string Show(const Texts& texts, const std::vector<Field>& written) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += "[" + texts[i] + "] ";
  out += "wrote";
  for (const Field field : written) out += " " + std::string(NamesOf(field).column);
  return out;
}

// The texts of a written conjugate pair agree but for the connector.
void CheckPair(const Texts& texts, Field plus, Field minus, ResultKind plus_kind,
               ResultKind minus_kind, char separator) {
  std::string plus_parts, minus_parts;
  const ResultKind first = ClassifyResult(texts[std::size_t(plus)], separator, &plus_parts);
  const ResultKind second = ClassifyResult(texts[std::size_t(minus)], separator, &minus_parts);
  const std::string shown = texts[std::size_t(plus)] + " / " + texts[std::size_t(minus)];
  // The result fields start out empty, so an empty plus text means that it was not written. The
  // minus text must then be empty as well.
  if (texts[std::size_t(plus)].empty()) {
    Check(texts[std::size_t(minus)].empty(), "half a conjugate pair", shown);
    return;
  }
  // An empty minus text is accepted: the request may have failed between the two writes, or the
  // path {kCardanoX1, kCardanoX2} may have ended before it.
  if (first == ResultKind::kNumber) {
    Check(second == ResultKind::kNumber || texts[std::size_t(minus)].empty(),
          "a real root beside a complex one", shown);
    return;
  }
  Check(first == plus_kind && (texts[std::size_t(minus)].empty() ||
                               (second == minus_kind && plus_parts == minus_parts)),
        "a malformed conjugate pair", shown);
}

void CheckTexts(const Texts& texts, const std::vector<Field>& written, bool lower_degree,
                char separator) {
  for (const Field field : written) {
    const std::string& text = texts[std::size_t(field)];
    const ResultKind kind = ClassifyResult(text, separator);
    Check(kind != ResultKind::kNone, "a malformed result text",
          std::string(NamesOf(field).column) + ": " + text);
    // Only these fields may hold a complex root. The approximations count only for a cubic, since
    // no lower-degree path writes them.
    const bool pair_field =
        field == Field::kCardanoX2 || field == Field::kCardanoX3 ||
        (!lower_degree && (field == Field::kApproxX2 || field == Field::kApproxX3));
    // With A = 0 the first root's field may hold a verdict such as kNoSolution instead of a
    // number, so it only has to be well formed.
    if (!pair_field && !(lower_degree && field == Field::kCardanoX1)) {
      Check(kind == ResultKind::kNumber, "a number field holds something else",
            std::string(NamesOf(field).column) + ": " + text);
    }
  }
  if (lower_degree) {
    CheckPair(texts, Field::kCardanoX2, Field::kCardanoX3, ResultKind::kQuadraticPlus,
              ResultKind::kQuadraticMinus, separator);
  } else {
    CheckPair(texts, Field::kCardanoX2, Field::kCardanoX3, ResultKind::kCubicPlus,
              ResultKind::kCubicMinus, separator);
    CheckPair(texts, Field::kApproxX2, Field::kApproxX3, ResultKind::kCubicPlus,
              ResultKind::kCubicMinus, separator);
  }
}

// Solves once, then holds that outcome against a second run, the separate reading of the
// coefficients, a solve that starts from the values read, and finally the path those values call
// for.
void CheckRequest(const Texts& start, char separator) {
  const Outcome outcome = Solve(start);
  const std::string shown = Show(outcome.texts, outcome.written);
  Check(Solve(start) == outcome, "the same request gave another outcome", shown);
  Check(CurrentControlWord() == kControlWord, "the request changed the control word", shown);

  // Each routine reads the coefficients it needs, in the order A, B, C, D,
  // before it writes anything: a text that is no number or beyond the
  // double range fails the request with nothing written, and
  // CoefficientReadFailure tells that failure without throwing.
  FieldTexts coefficients;
  std::array<double, 4> value{};
  for (int i = 0; i < 4; ++i) coefficients.SetText(static_cast<Field>(i), start[i]);
  Coefficients read{};
  const auto told = CoefficientReadFailure(coefficients, &read);
  for (int i = 0; i < 4; ++i) {
    // Going from A to D finds the first text that fails. If both B and D are malformed, B's
    // failure is the one the request must report.
    const auto failure =
        Catching([&] { value[i] = ReadStored(coefficients, static_cast<Field>(i)); });
    if (!failure) continue;
    Check(outcome.failure == failure && outcome.written.empty(),
          "a coefficient's failure is not the request's", shown + " / " + failure->message);
    Check(told && Describe(*told) == failure, "a coefficient's failure told otherwise",
          shown + " / " + failure->message);
    // The checks below need all four values, so they make sense only once every coefficient has
    // read.
    return;
  }
  Check(!told, "a failure told for coefficients that read", shown);
  // This run skips the reading, so equal outcomes show that the solving depends on the four values
  // alone.
  Check(Solve(start, [&read](EquationFields& fields) { SolveReadCoefficients(read, fields); }) ==
            outcome,
        "solving the coefficients read gave another outcome", shown);
  if (outcome.failure) {
    Check(IsArithmeticFailure(*outcome.failure), "an unknown failure",
          shown + " / " + outcome.failure->kind + ": " + outcome.failure->message);
  }

  using enum Field;
  const bool complete = !outcome.failure;
  // This also holds for -0, which compares equal to 0.
  const bool lower_degree = value[0] == 0;
  bool path_ok = false;
  if (!lower_degree) {
    path_ok = IsPrefix(outcome.written,
                       {kP, kQ, kDiscriminant, kCardanoX1, kCardanoX2, kCardanoX3, kApproxX1,
                        kApproxX2, kApproxX3},
                       complete);
  } else if (value[1] == 0) {
    path_ok = IsPrefix(outcome.written, {kCardanoX1}, complete);
    // With A, B and C all zero only D = 0 is left to decide: the texts 0, 0, 0, 5 must give
    // kNoSolution, and 0, 0, 0, 0 must give kEveryNumberSolves.
    if (complete && path_ok && value[2] == 0) {
      const auto verdict = value[3] == 0 ? kEveryNumberSolves : kNoSolution;
      Check(outcome.texts[std::size_t(kCardanoX1)] == verdict, "the wrong verdict", shown);
    }
  } else {
    // A quadratic may use either pair of fields. A request that failed before writing anything
    // matches both.
    path_ok = IsPrefix(outcome.written, {kCardanoX1, kCardanoX2}, complete) ||
              IsPrefix(outcome.written, {kCardanoX2, kCardanoX3}, complete);
  }
  Check(path_ok, "fields written off the path", shown);
  CheckTexts(outcome.texts, outcome.written, lower_degree, separator);
}

}  // namespace
}  // namespace cubic::fuzz

// Runs once before the first input; CheckRequest then expects the control word to equal
// kControlWord after each request.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cubic::InitFloatingPoint();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // front() needs at least one byte.
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const char separator = input.front() == ',' ? ',' : '.';
  // The first byte is dropped whatever it was, so a digit there selects "." and is not part of A.
  input.remove_prefix(1);
  // A, B and C each end at a "\n"; the rest is the next one's.
  cubic::fuzz::Texts texts;
  std::size_t i = 0;
  // The break leaves i at the text still open, and the rest goes there. For example, ",1\n2" gives
  // A = "1" and B = "2", with C and D empty. After three newlines i is 3, so D takes the rest,
  // further newlines included.
  for (; i < 3; ++i) {
    const std::size_t end = input.find('\n');
    if (end == std::string_view::npos) break;
    texts[i] = input.substr(0, end);
    input.remove_prefix(end + 1);
  }
  texts[i] = input;
  // The setting outlasts this call, so it is made anew for each input, before any text is read.
  cubic::SetLocaleDecimalSeparator(std::string(1, separator));
  cubic::fuzz::CheckRequest(texts, separator);
  return 0;
}
