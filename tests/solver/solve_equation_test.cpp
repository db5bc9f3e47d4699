/*
 * Runs whole requests through SolveEquation, which chooses its path by the stored value of A:
 * Cardano's formula followed by the approximate method for a cubic, or a simpler equation when A
 * is zero. CoefficientReadFailure and SolveReadCoefficients do the same work in two steps, reading
 * first and solving afterwards, and must yield the same failures and texts. Since results are
 * written as the work proceeds, comparing fields with kUntouched shows which stages were
 * completed.
 */
#include <gtest/gtest.h>

#include "equation_case.h"
#include "separator_scope.h"
#include "solver/field_names.h"
#include "solver/solve_equation.h"

namespace cubic {
namespace {

// Which fields each path writes, and that the request clears none.
struct PathCase {
  const char* name;
  Coefficients4 k;
  std::array<bool, 9> written;  // p .. approximate x3, as kResultFields
};

TEST(SolveEquation, EachPathWritesItsFields) {
  SeparatorScope scope(',');
  constexpr bool W = true, _ = false;
  // With A = 0, two real roots go to x1 and x2, but the complex pair of 2x^2 + 2x + 1 goes to x2
  // and x3 and leaves x1 alone. An equation without x, such as 1 = 0, still writes x1. "1E-400"
  // becomes 0 when stored as a double, so that row is the linear x + 1 = 0.
  const PathCase cases[] = {
      {"A != 0", {"1", "0", "0", "-1"}, {W, W, W, W, W, W, W, W, W}},
      {"A = 0 as 0", {"0", "1", "-3", "2"}, {_, _, _, W, W, _, _, _, _}},
      {"A = 0 as -0", {"-0", "0", "0", "1"}, {_, _, _, W, _, _, _, _, _}},
      {"A = 0 as 0,000", {"0,000", "2", "2", "1"}, {_, _, _, _, W, W, _, _, _}},
      {"A = 0 as a tiny text", {"1E-400", "0", "1", "1"}, {_, _, _, W, _, _, _, _, _}},
  };
  for (const PathCase& c : cases) {
    FieldTexts fields = FieldsFor(c.k);
    ASSERT_EQ(RunCatching([&] { SolveEquation(fields); }), "") << c.name;
    const auto results = Results(fields);
    for (std::size_t i = 0; i < results.size(); ++i) {
      EXPECT_EQ(results[i] != kUntouched, c.written[i])
          << c.name << ": " << NamesOf(kResultFields[i]).column;
    }
  }
}

TEST(SolveEquation, RepeatingARequestWritesTheSameTexts) {
  SeparatorScope scope(',');
  FieldTexts fields = FieldsFor({"3", "-2,5", "7", "1E-3"});
  SolveEquation(fields);
  const auto first = Results(fields);
  // This run finds the results of the first in place of kUntouched; they must not influence the
  // new texts.
  SolveEquation(fields);
  EXPECT_EQ(Results(fields), first);
}

TEST(SolveEquation, FailuresKeepWhatWasWritten) {
  SeparatorScope scope(',');
  // A failure on reading a coefficient comes before any write, and
  // CoefficientReadFailure tells it without throwing.
  struct FailureCase {
    const char* name;
    Coefficients4 k;
    const char* failure;
    int fields_written;
    bool on_reading;
  };
  // Coefficients are read in order and the first failure is the one told, hence 'x' for C and not
  // the overflow of D. For 1E200 and 1E240, b/a = 1E40 and p is about -3.3E79, so Cardano's six
  // results still fit a double; for 1E-200 and 1, p would be about -3.3E399.
  const FailureCase cases[] = {
      {"empty A",
       {"", "1", "1", "1"},
       "EConvertError: '' is not a valid floating point value",
       0,
       true},
      {"A beyond the double range",
       {"1e400", "1", "1", "1"},
       "EOverflow: Floating point overflow",
       0,
       true},
      {"empty B",
       {"1", "", "0", "0"},
       "EConvertError: '' is not a valid floating point value",
       0,
       true},
      {"B alone as minus",
       {"1", "-", "0", "0"},
       "EConvertError: '-' is not a valid floating point value",
       0,
       true},
      {"A = 0, C no number before D beyond the range",
       {"0", "1", "x", "1E400"},
       "EConvertError: 'x' is not a valid floating point value",
       0,
       true},
      {"A = 0, D beyond the double range",
       {"0", "1", "1", "-2E308"},
       "EOverflow: Floating point overflow",
       0,
       true},
      {"Cardano done, bisection overflows",
       {"1E200", "1E240", "0", "1"},
       "EOverflow: Floating point overflow",
       6,
       false},
      {"p overflows before anything is written",
       {"1E-200", "1", "0", "0"},
       "EOverflow: Floating point overflow",
       0,
       false},
  };
  for (const FailureCase& c : cases) {
    FieldTexts fields = FieldsFor(c.k);
    const auto told = CoefficientReadFailure(fields);
    // Built in the form RunCatching returns, so one expected text serves both checks; a null
    // result means the coefficients could be read.
    EXPECT_EQ(told ? std::string(told->ClassName()) + ": " + std::string(told->Message()) : "",
              c.on_reading ? c.failure : "")
        << c.name;
    EXPECT_EQ(RunCatching([&] { SolveEquation(fields); }), c.failure) << c.name;
    int written = 0;
    for (const std::string& text : Results(fields)) written += text != kUntouched;
    EXPECT_EQ(written, c.fields_written) << c.name;
  }
  // After a failure a valid request gives exactly the texts of a fresh run.
  FieldTexts fresh = FieldsFor({"1", "0", "-7", "6"});
  SolveEquation(fresh);
  FieldTexts failing = FieldsFor({"1E-200", "1", "0", "0"});
  // Makes sure the request really failed. The next one uses new fields, so only state outside them
  // could carry over.
  ASSERT_NE(RunCatching([&] { SolveEquation(failing); }), "");
  FieldTexts after_failure = FieldsFor({"1", "0", "-7", "6"});
  SolveEquation(after_failure);
  EXPECT_EQ(Results(after_failure), Results(fresh));
}

TEST(SolveEquation, SolvingReadCoefficientsGivesTheSameTexts) {
  SeparatorScope scope(',');
  // Every path, and failures after the reading, on the coefficients that
  // CoefficientReadFailure read.
  const Coefficients4 cases[] = {
      {"1", "0", "-7", "6"},        {"3", "-2,5", "7", "1E-3"}, {"1", "0", "0", "1"},
      {"0", "1", "-3", "2"},        {"-0", "0", "0", "1"},      {"1E-400", "0", "1", "1"},
      {"1E200", "1E240", "0", "1"}, {"1E-200", "1", "0", "0"},
  };
  for (const Coefficients4& k : cases) {
    FieldTexts requested = FieldsFor(k);
    const std::string failure = RunCatching([&] { SolveEquation(requested); });
    FieldTexts read = FieldsFor(k);
    Coefficients coefficients{};
    ASSERT_EQ(CoefficientReadFailure(read, &coefficients), nullptr) << k.a << " " << k.b;
    // Equal also when both are empty, that is, when neither way failed; for the last two cases the
    // same overflow has to appear after the reading succeeded.
    EXPECT_EQ(RunCatching([&] { SolveReadCoefficients(coefficients, read); }), failure)
        << k.a << " " << k.b;
    EXPECT_EQ(Results(read), Results(requested)) << k.a << " " << k.b;
  }
}

TEST(SolveEquation, CommaCountsAsZero) {
  SeparatorScope scope(',');
  // The lone separator reads as 0, so A and B vanish and x - 2 = 0 remains.
  FieldTexts fields = FieldsFor({",", "0", "1", "-2"});
  SolveEquation(fields);
  EXPECT_EQ(fields.View(Field::kCardanoX1), "2");
}

}  // namespace
}  // namespace cubic
