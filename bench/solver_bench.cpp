// Speed of the number texts and of whole solve requests. Each number-text
// benchmark runs beside the standard library's nearest equivalent on the
// same inputs.
#include <charconv>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "solver/decimal_separator.h"
#include "solver/equation_fields.h"
#include "solver/extended.h"
#include "solver/format_number.h"
#include "solver/parse_number.h"
#include "solver/solve_equation.h"

namespace {

// What a calculator meets: short coefficients, results of divisions and
// roots with 15 to 17 digits, a few huge and tiny magnitudes.
std::vector<double> RealisticValues() {
  // The fixed seed gives every call in one build the same values, so benchmarks that call this
  // separately still work on equal inputs.
  std::mt19937_64 random(1);
  std::vector<double> values;
  // 4096 is a power of two, which lets the benchmarks wrap their index with "& 4095": after 4095
  // comes 0 again.
  for (int i = 0; i < 4096; ++i) {
    switch (i % 4) {
      case 0:
        // The cast to int comes before the subtraction, which would wrap around in unsigned
        // arithmetic: a remainder of 0 gives -1000, 2000 gives 1000.
        values.push_back(static_cast<double>(static_cast<int>(random() % 2001) - 1000));
        break;
      case 1:
        values.push_back(static_cast<double>(random() % 100000) / 1000);
        break;
      case 2:
        // Adding 1 keeps the divisor within 1 to 997, never zero.
        values.push_back(static_cast<double>(random() % 1000000 + 1) /
                         static_cast<double>(random() % 997 + 1));
        break;
      default:
        // The power of two runs from -100 to 99.
        values.push_back(std::ldexp(static_cast<double>(random() % 1000003),
                                    static_cast<int>(random() % 200) - 100));
        break;
    }
  }
  return values;
}

std::vector<std::string> RealisticTexts() {
  // The texts need "." whatever was set before, since std::from_chars accepts no other decimal
  // separator.
  cubic::SetLocaleDecimalSeparator(".");
  std::vector<std::string> texts;
  for (double value : RealisticValues()) texts.emplace_back(cubic::FormatNumber(value));
  return texts;
}

void BM_FormatNumber(benchmark::State& state) {
  cubic::SetLocaleDecimalSeparator(".");
  const auto values = RealisticValues();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cubic::FormatNumber(values[i++ & 4095]));
  }
}
BENCHMARK(BM_FormatNumber);

void BM_StdToChars15Digits(benchmark::State& state) {
  const auto values = RealisticValues();
  std::size_t i = 0;
  char buffer[32];
  for (auto _ : state) {
    // Fifteen significant digits with sign, point and an exponent such as "e-100" take at most 22
    // characters, so the buffer of 32 is never too small.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & 4095],
                                std::chars_format::general, 15);
    benchmark::DoNotOptimize(result.ptr);
    // DoNotOptimize keeps only the end pointer alive; the clobber makes the compiler treat the
    // characters in the buffer as read too.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StdToChars15Digits);

void BM_ParseNumber(benchmark::State& state) {
  const auto texts = RealisticTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cubic::ParseNumber(texts[i++ & 4095]));
  }
}
BENCHMARK(BM_ParseNumber);

void BM_StdFromChars(benchmark::State& state) {
  const auto texts = RealisticTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& text = texts[i++ & 4095];
    double value;
    std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_StdFromChars);

// A whole solve request: four texts in, nine texts out.
void SolveRequest(benchmark::State& state, const char* a, const char* b, const char* c,
                  const char* d) {
  cubic::SetLocaleDecimalSeparator(".");
  cubic::FieldTexts fields;
  // The coefficients are set once, outside the timed loop, so an iteration measures the solving
  // and not the storing of its inputs.
  fields.SetText(cubic::Field::kA, a);
  fields.SetText(cubic::Field::kB, b);
  fields.SetText(cubic::Field::kC, c);
  fields.SetText(cubic::Field::kD, d);
  for (auto _ : state) {
    cubic::SolveEquation(fields);
    benchmark::DoNotOptimize(fields.View(cubic::Field::kApproxX3).data());
  }
}
BENCHMARK_CAPTURE(SolveRequest, three_real_roots, "1", "-2.5", "-7.3", "4.1");
BENCHMARK_CAPTURE(SolveRequest, complex_pair, "2", "0.5", "3", "-7.25");
// This is (x - 1)^3, a triple root at 1.
BENCHMARK_CAPTURE(SolveRequest, multiple_root, "1", "-3", "3", "-1");
// A leading 0 leaves 1.5x^2 + 2x + 3, whose discriminant 4 - 18 = -14 is negative, so this case
// has no real root.
BENCHMARK_CAPTURE(SolveRequest, lower_degree, "0", "1.5", "2", "3");

}  // namespace

int main(int argc, char** argv) {
  cubic::InitFloatingPoint();
  // Takes the library's own flags out of argc and argv, so it must precede the run they configure.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
