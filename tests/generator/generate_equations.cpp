// Writes N generated equations as JSON Lines {"A": ..., "B": ..., "C": ...,
// "D": ...} for cubic-batch: the mix a comparison of outputs needs (integer,
// repeated and near-repeated roots, complex pairs, tiny and huge
// coefficients, A = 0, texts that are no number).
//
//   generate-equations COUNT [SEED] [SEPARATOR]
//
// The same count, seed and separator give the same file.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>

namespace {

// Every choice draws from the one engine, so adding, removing or reordering a draw changes all the
// equations after it for the same seed.
class Generator {
 public:
  Generator(std::uint64_t seed, char separator) : random_(seed), separator_(separator) {}

  // Appends one line to out. Of ten draws, three give a cubic from chosen roots, one a zero A, one
  // a zero A and B, and five give four independent coefficients.
  void WriteEquation(std::string& out) {
    std::string a, b, c, d;
    switch (Below(10)) {
      case 0:
      case 1:
      case 2:
        RootsCubic(a, b, c, d);
        break;
      case 3:
        a = "0";
        b = Coefficient();
        c = Coefficient();
        d = Coefficient();
        break;
      case 4:
        a = Pick({"0", "-0", "0" + Sep() + "000"});
        b = "0";
        c = Coefficient();
        d = Coefficient();
        break;
      default:
        a = Coefficient();
        b = Coefficient();
        c = Coefficient();
        d = Coefficient();
        break;
    }
    // Nothing is escaped here, so the texts must already be valid inside a JSON string. That is
    // why Coefficient spells its tab as a backslash and a t.
    out += "{\"A\":\"" + a + "\",\"B\":\"" + b + "\",\"C\":\"" + c + "\",\"D\":\"" + d + "\"}\n";
  }

 private:
  // n must not be 0. The remainder gives the same numbers under any standard library, unlike
  // std::uniform_int_distribution, whose algorithm is left to the implementation.
  std::uint64_t Below(std::uint64_t n) { return random_() % n; }
  // Both ends are included: Between(-20, 20) adds Below(41), which is 0 to 40, to -20.
  long Between(long low, long high) { return low + static_cast<long>(Below(high - low + 1)); }
  std::string Sep() const { return std::string(1, separator_); }
  std::string Pick(std::initializer_list<std::string> texts) {
    auto it = texts.begin();
    std::advance(it, Below(texts.size()));
    return *it;
  }
  std::string Digits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + Below(10));
    return digits;
  }
  std::string Sign() { return Below(2) ? "-" : ""; }

  std::string Coefficient() {
    switch (Below(12)) {
      case 0:
      case 1:
      case 2:
        return std::to_string(Between(-20, 20));
      case 3:
        return std::to_string(Between(-1000000, 1000000));
      case 4:
      case 5:
        return Sign() + std::to_string(Between(0, 999)) + Sep() +
               Digits(static_cast<int>(Between(1, 8)));
      case 6:
        return Sign() + Digits(1) + Sep() + Digits(static_cast<int>(Between(0, 16))) + "E" +
               std::to_string(Between(-300, 300));
      case 7:
        // The range passes both ends of a double: 1E-320 is subnormal, and 1E310 is above the
        // largest value, about 1.8E308.
        return Sign() + "1E" + std::to_string(Between(-320, 310));
      case 8:
        return Sign() + Digits(1) + Sep() + Digits(14) + "E" + std::to_string(Between(-20, 20));
      case 9:
        return Sign() + "0" + Sep() + Digits(static_cast<int>(Between(1, 20)));
      case 10:
        return Pick({"0", "-0", Sep(), "-" + Sep(), "1E308", "-1" + Sep() + "7976931348623E308",
                     "1E-320", "4" + Sep() + "9E-324", "1e400", "2E4932", "1E4999", " 12 ", "+5",
                     "1E"});
      default:
        return Pick({"", "-", "abc", separator_ == ',' ? "1.5" : "1,5",
                     "1" + Sep() + "5" + Sep() + "0", "1 000", "\\t1", "E5", "- 5"});
    }
  }

  // A cubic from known roots: integer, repeated, or near-repeated ones, or
  // a real root with a complex pair.
  void RootsCubic(std::string& a, std::string& b, std::string& c, std::string& d) {
    static constexpr long kLeading[] = {1, -1, 2, 3, -5, 10};
    const long k = kLeading[Below(6)];
    long r1 = Between(-9, 9), r2 = Between(-9, 9), r3 = Between(-9, 9);
    // The two copies are drawn independently, so about one time in six all three roots are forced
    // equal.
    if (Below(2)) r2 = r1;
    if (Below(3) == 0) r3 = r1;
    if (Below(4) == 0) {  // x^2 + p x + q with no real roots, times (x - r1)
      // q must exceed p * p / 4 for the roots to be complex. The division rounds down and at least
      // 1 is added: p = 5 gives 6 + 1 = 7, and 25 - 4 * 7 = -3 is negative.
      const long p = Between(-6, 6), q = p * p / 4 + Between(1, 9);
      a = std::to_string(k);
      b = std::to_string(k * (p - r1));
      c = std::to_string(k * (q - r1 * p));
      d = std::to_string(-k * r1 * q);
      return;
    }
    a = std::to_string(k);
    // The coefficients of k (x - r1)(x - r2)(x - r3), multiplied out in whole numbers, so the
    // roots are exact.
    b = std::to_string(-k * (r1 + r2 + r3));
    c = std::to_string(k * (r1 * r2 + r1 * r3 + r2 * r3));
    d = std::to_string(-k * r1 * r2 * r3);
    // Moves D by a few units in the seventh decimal: "-12" may become "-12,0000003". A double root
    // then splits into two close ones or a complex pair.
    if (Below(3) == 0) d += Sep() + "000000" + std::to_string(Between(1, 9));  // near-repeated
  }

  std::mt19937_64 random_;
  char separator_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: generate-equations COUNT [SEED] [SEPARATOR]\n";
    return 2;
  }
  // A count of zero or less writes nothing; text that is no number makes std::stol throw.
  const long count = std::stol(argv[1]);
  const std::uint64_t seed = argc > 2 ? std::stoull(argv[2]) : 1;
  const char separator = argc > 3 && argv[3][0] != '\0' ? argv[3][0] : ',';
  Generator generator(seed, separator);
  std::string buffer;
  for (long i = 0; i < count; ++i) {
    generator.WriteEquation(buffer);
    // Writing out at 64 KiB keeps the memory small for any count; the write after the loop sends
    // what is left.
    if (buffer.size() > (1 << 16)) {
      std::fwrite(buffer.data(), 1, buffer.size(), stdout);
      buffer.clear();
    }
  }
  std::fwrite(buffer.data(), 1, buffer.size(), stdout);
  return 0;
}
