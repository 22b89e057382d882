// Packed decimal operations on prices (16.5) and money amounts (signed 26.2), each beside the same
// operation on the same values in GCC's std::decimal (decimal64 for prices, decimal128 for money). At
// the end a summary prints each packed operation's time per call and its ratio to std::decimal's in
// this run (the median over repetitions when there are several).
#include "link/Bcd.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <decimal/decimal>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using std::decimal::decimal128;
using std::decimal::decimal64;

// A multiple of the eight texts in each list below, so a partner index that wraps past the end
// stays in step with the cycle of texts: slot 61 pairs with slot 0, just as slot 5 pairs with slot
// 8.
constexpr int kCount = 64;

// Each list has eight entries, a length repeated as a literal 8 where the lists are read. Prices
// have at most five decimals and amounts at most two, so each text fits its packed format exactly.
const char* const kPriceTexts[] = {"101.25", "0.00375", "12345.67891", "7.5", "99.99", "1500", "0.1", "250.125"};
const char* const kMoneyTexts[] = {"-1234567.89", "100.5", "98765432.10", "-0.01", "2500000", "-77.7", "12.34",
                                   "400000.01"};

// values[i] and texts[i] hold the same number, so the text benchmarks of both sides can parse the
// very strings the packed values were made from.
struct Packed {
  BcdFormat format;
  std::vector<std::array<std::uint8_t, 16>> values;
  std::vector<std::string> texts;
};

// Cycles through the n texts until kCount slots are filled. Each 16-byte buffer is zeroed first,
// so bytes the conversion does not write are still defined when the array is copied.
Packed MakePacked(BcdFormat format, const char* const* texts, int n) {
  Packed p{format, {}, {}};
  for (int i = 0; i < kCount; ++i) {
    std::array<std::uint8_t, 16> b{};
    BcdFromTextA(b.data(), format, texts[i % n]);
    p.values.push_back(b);
    p.texts.emplace_back(texts[i % n]);
  }
  return p;
}

// Decimal from text with the standard library: digits by from_chars, then scaled.
template <class Dec, class Make>
Dec DecimalFromText(const std::string& text, Make make) {
  // The digits are gathered as one integer without the point: "101.25" gives digits 10125 and
  // decimals 2, and make receives (10125, -2). A long long is needed because "98765432.10" gives
  // 9876543210, past 32 bits.
  long long digits = 0;
  int decimals = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  bool neg = false;
  if (p != end && *p == '-') {
    neg = true;
    ++p;
  }
  for (; p != end; ++p) {
    if (*p == '.') {
      // Counts the characters after the point. A text without one, such as "1500", keeps decimals
      // at 0 and so exponent 0.
      decimals = static_cast<int>(end - p - 1);
      continue;
    }
    // Nothing checks the character: the input may hold only a leading minus, digits and one point,
    // as the lists above do.
    digits = digits * 10 + (*p - '0');
  }
  return make(neg ? -digits : digits, -decimals);
}

// Slot i takes the same text as slot i of MakePacked, so both sides of a pair work on equal
// operands in the same order.
std::vector<decimal64> PriceDecimals() {
  std::vector<decimal64> v;
  for (int i = 0; i < kCount; ++i)
    v.push_back(DecimalFromText<decimal64>(kPriceTexts[i % 8], [](long long c, int e) { return std::decimal::make_decimal64(c, e); }));
  return v;
}

std::vector<decimal128> MoneyDecimals() {
  std::vector<decimal128> v;
  for (int i = 0; i < kCount; ++i)
    v.push_back(DecimalFromText<decimal128>(kMoneyTexts[i % 8], [](long long c, int e) { return std::decimal::make_decimal128(c, e); }));
  return v;
}

// Decimal to text with the standard library: the scaled integer by to_chars, then the point.
template <class Dec>
char* DecimalToText(char* out, Dec value, Dec scale, int decimals) {
  // scale must be 10 to the power of decimals. 101.25 with scale 100000 becomes 10125000, and the
  // conversion to an integer loses nothing as long as the value has no more decimals than that.
  long long scaled = std::decimal::decimal_to_long_long(value * scale);
  // The sign goes out first and the magnitude is made positive, so the zero padding below counts
  // digits only.
  if (scaled < 0) {
    *out++ = '-';
    scaled = -scaled;
  }
  char digits[32];
  char* end = std::to_chars(digits, digits + sizeof digits, scaled).ptr;
  // Pads with leading zeros until at least one digit stands before the point. For -0.01 with two
  // decimals the magnitude is "1", which grows to "01" and then "001", and the text comes out as
  // "-0.01".
  while (end - digits <= decimals) {
    std::memmove(digits + 1, digits, static_cast<std::size_t>(end - digits));
    digits[0] = '0';
    ++end;
  }
  const char* point = end - decimals;
  out = std::copy(static_cast<const char*>(digits), point, out);
  *out++ = '.';
  out = std::copy(point, static_cast<const char*>(end), out);
  *out = '\0';
  // Points at the terminating null, not at the start of the text.
  return out;
}

// Built on the first call and then shared. The benchmarks call this before their timed loop, so
// the conversion from text is not measured.
const Packed& Prices() {
  static const Packed p = MakePacked(kBcdPrice, kPriceTexts, 8);
  return p;
}
const Packed& Money() {
  static const Packed p = MakePacked(kBcdMoney, kMoneyTexts, 8);
  return p;
}

// Used as a template argument, so the operation is chosen at compile time and no branch on it runs
// inside the timed loop.
enum Op { kAdd, kSubtract, kMultiply, kDivide };

// Both operands and the result share format f. Division is the fall-through case, so an operation
// added to Op needs its own line here and in RunDecimal, or it would silently be timed as a
// division.
template <Op op>
ResultCode Run(void* d, BcdFormat f, const void* a, const void* b) {
  if constexpr (op == kAdd) return AddBcd(d, f, a, f, b, f);
  if constexpr (op == kSubtract) return SubtractBcd(d, f, a, f, b, f);
  if constexpr (op == kMultiply) return MultiplyBcd(d, f, a, f, b, f);
  return DivideBcd(d, f, a, f, b, f);
}

// The result stays in the operands' type and is not brought back to a fixed number of decimals,
// whereas the packed side writes its result in format f.
template <Op op, class Dec>
Dec RunDecimal(Dec a, Dec b) {
  if constexpr (op == kAdd) return a + b;
  if constexpr (op == kSubtract) return a - b;
  if constexpr (op == kMultiply) return a * b;
  return a / b;
}

// The money products stay in range: the second operand is a small factor.
template <Op op>
void BM_Bcd(benchmark::State& state, const Packed& p) {
  std::array<std::uint8_t, 16> out{};
  int i = 0;
  for (auto _ : state) {
    const auto& a = p.values[static_cast<std::size_t>(i)];
    // The partner is three slots ahead, giving eight distinct pairs, the first being 101.25 with
    // 7.5. No text is zero, so no division has a zero divisor. The largest money product is
    // 400000.01 times 98765432.10, about 3.95e13.
    const auto& b = p.values[static_cast<std::size_t>((i + 3) % kCount)];
    // The result code and the output buffer are both marked as used; otherwise the compiler could
    // drop work whose result nobody reads.
    benchmark::DoNotOptimize(Run<op>(out.data(), p.format, a.data(), b.data()));
    benchmark::DoNotOptimize(out);
    // The index step is timed too, but the std::decimal loops make the same step, so both sides of
    // a ratio carry it.
    i = (i + 1) % kCount;
  }
}

template <Op op, class Dec>
void BM_Decimal(benchmark::State& state, const std::vector<Dec>& v) {
  int i = 0;
  for (auto _ : state) {
    Dec r = RunDecimal<op>(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>((i + 3) % kCount)]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kCount;
  }
}

// What follows the prefix, here "Add_Price", must be spelled the same in the packed and the
// std::decimal function: the summary pairs the two sides by that remainder.
void BM_Bcd_Add_Price(benchmark::State& s) { BM_Bcd<kAdd>(s, Prices()); }
// The static vector is filled once, before the timed loop, although the library may call the
// function several times while it settles the number of iterations.
void BM_Decimal64_Add_Price(benchmark::State& s) { static const auto v = PriceDecimals(); BM_Decimal<kAdd>(s, v); }
void BM_Bcd_Add_Money(benchmark::State& s) { BM_Bcd<kAdd>(s, Money()); }
void BM_Decimal128_Add_Money(benchmark::State& s) { static const auto v = MoneyDecimals(); BM_Decimal<kAdd>(s, v); }
void BM_Bcd_Subtract_Price(benchmark::State& s) { BM_Bcd<kSubtract>(s, Prices()); }
void BM_Decimal64_Subtract_Price(benchmark::State& s) { static const auto v = PriceDecimals(); BM_Decimal<kSubtract>(s, v); }
void BM_Bcd_Subtract_Money(benchmark::State& s) { BM_Bcd<kSubtract>(s, Money()); }
void BM_Decimal128_Subtract_Money(benchmark::State& s) { static const auto v = MoneyDecimals(); BM_Decimal<kSubtract>(s, v); }
void BM_Bcd_Multiply_Price(benchmark::State& s) { BM_Bcd<kMultiply>(s, Prices()); }
void BM_Decimal64_Multiply_Price(benchmark::State& s) { static const auto v = PriceDecimals(); BM_Decimal<kMultiply>(s, v); }
void BM_Bcd_Multiply_Money(benchmark::State& s) { BM_Bcd<kMultiply>(s, Money()); }
void BM_Decimal128_Multiply_Money(benchmark::State& s) { static const auto v = MoneyDecimals(); BM_Decimal<kMultiply>(s, v); }
void BM_Bcd_Divide_Price(benchmark::State& s) { BM_Bcd<kDivide>(s, Prices()); }
void BM_Decimal64_Divide_Price(benchmark::State& s) { static const auto v = PriceDecimals(); BM_Decimal<kDivide>(s, v); }
void BM_Bcd_Divide_Money(benchmark::State& s) { BM_Bcd<kDivide>(s, Money()); }
void BM_Decimal128_Divide_Money(benchmark::State& s) { static const auto v = MoneyDecimals(); BM_Decimal<kDivide>(s, v); }

// Conversion: prices into money and money into prices.
void BM_Bcd_Convert_Price(benchmark::State& state) {
  const Packed& p = Prices();
  std::array<std::uint8_t, 16> out{};
  int i = 0;
  for (auto _ : state) {
    // Money keeps two decimals, so a price such as 12345.67891 has to be rescaled and cannot keep
    // all its digits.
    benchmark::DoNotOptimize(ConvertBcd(out.data(), kBcdMoney, p.values[static_cast<std::size_t>(i)].data(), kBcdPrice));
    benchmark::DoNotOptimize(out);
    i = (i + 1) % kCount;
  }
}
void BM_Decimal64_Convert_Price(benchmark::State& state) {
  static const auto v = PriceDecimals();
  int i = 0;
  for (auto _ : state) {
    // Widening to decimal128 is exact, so this side does no rounding.
    decimal128 r(v[static_cast<std::size_t>(i)]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kCount;
  }
}
void BM_Bcd_Convert_Money(benchmark::State& state) {
  const Packed& p = Money();
  std::array<std::uint8_t, 16> out{};
  int i = 0;
  for (auto _ : state) {
    // The target is the signed price format because three of the eight amounts are negative.
    benchmark::DoNotOptimize(ConvertBcd(out.data(), kBcdSignedPrice, p.values[static_cast<std::size_t>(i)].data(), kBcdMoney));
    benchmark::DoNotOptimize(out);
    i = (i + 1) % kCount;
  }
}
void BM_Decimal128_Convert_Money(benchmark::State& state) {
  static const auto v = MoneyDecimals();
  int i = 0;
  for (auto _ : state) {
    // Narrowing to decimal64 can round in general, but its 16 digits hold these amounts, the
    // longest of which has ten.
    decimal64 r(v[static_cast<std::size_t>(i)]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kCount;
  }
}

// Comparison across formats for money (the common case in limit checks), within one for prices.
void BM_Bcd_Compare_Price(benchmark::State& state) {
  const Packed& p = Prices();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CompareBcd(p.values[static_cast<std::size_t>(i)].data(), kBcdPrice,
                                        p.values[static_cast<std::size_t>((i + 3) % kCount)].data(), kBcdPrice));
    i = (i + 1) % kCount;
  }
}
void BM_Decimal64_Compare_Price(benchmark::State& state) {
  static const auto v = PriceDecimals();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(v[static_cast<std::size_t>(i)] < v[static_cast<std::size_t>((i + 3) % kCount)]);
    i = (i + 1) % kCount;
  }
}
void BM_Bcd_Compare_Money(benchmark::State& state) {
  const Packed& m = Money();
  const Packed& p = Prices();
  int i = 0;
  for (auto _ : state) {
    // Here both operands use the same slot, since they come from different lists: the first pair
    // is -1234567.89 against 101.25.
    benchmark::DoNotOptimize(CompareBcd(m.values[static_cast<std::size_t>(i)].data(), kBcdMoney,
                                        p.values[static_cast<std::size_t>(i)].data(), kBcdPrice));
    i = (i + 1) % kCount;
  }
}
void BM_Decimal128_Compare_Money(benchmark::State& state) {
  static const auto m = MoneyDecimals();
  static const auto p = PriceDecimals();
  int i = 0;
  for (auto _ : state) {
    // The price is widened inside the timed loop, as the packed comparison also has to reconcile
    // two formats on each call.
    benchmark::DoNotOptimize(m[static_cast<std::size_t>(i)] < decimal128(p[static_cast<std::size_t>(i)]));
    i = (i + 1) % kCount;
  }
}

void BM_Bcd_ToText_Price(benchmark::State& state) {
  const Packed& p = Prices();
  char out[64];
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdToTextA(out, p.values[static_cast<std::size_t>(i)].data(), kBcdPrice));
    i = (i + 1) % kCount;
  }
}
void BM_Decimal64_ToText_Price(benchmark::State& state) {
  static const auto v = PriceDecimals();
  // Ten to the fifth, matching the 5 passed to DecimalToText; the two must change together.
  const decimal64 scale = std::decimal::make_decimal64(100000LL, 0);
  char out[64];
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecimalToText(out, v[static_cast<std::size_t>(i)], scale, 5));
    i = (i + 1) % kCount;
  }
}
void BM_Bcd_ToText_Money(benchmark::State& state) {
  const Packed& p = Money();
  char out[64];
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdToTextA(out, p.values[static_cast<std::size_t>(i)].data(), kBcdMoney));
    i = (i + 1) % kCount;
  }
}
void BM_Decimal128_ToText_Money(benchmark::State& state) {
  static const auto v = MoneyDecimals();
  // Two decimals, so 100.5 is scaled to 10050 and written as "100.50".
  const decimal128 scale = std::decimal::make_decimal128(100LL, 0);
  char out[64];
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecimalToText(out, v[static_cast<std::size_t>(i)], scale, 2));
    i = (i + 1) % kCount;
  }
}

void BM_Bcd_FromText_Price(benchmark::State& state) {
  const Packed& p = Prices();
  std::array<std::uint8_t, 16> out{};
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdFromTextA(out.data(), kBcdPrice, p.texts[static_cast<std::size_t>(i)].c_str()));
    benchmark::DoNotOptimize(out);
    i = (i + 1) % kCount;
  }
}
void BM_Decimal64_FromText_Price(benchmark::State& state) {
  const Packed& p = Prices();
  int i = 0;
  for (auto _ : state) {
    // Parses the strings kept beside the packed values, so both sides read identical text.
    decimal64 r = DecimalFromText<decimal64>(p.texts[static_cast<std::size_t>(i)],
                                             [](long long c, int e) { return std::decimal::make_decimal64(c, e); });
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kCount;
  }
}
void BM_Bcd_FromText_Money(benchmark::State& state) {
  const Packed& p = Money();
  std::array<std::uint8_t, 16> out{};
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcdFromTextA(out.data(), kBcdMoney, p.texts[static_cast<std::size_t>(i)].c_str()));
    benchmark::DoNotOptimize(out);
    i = (i + 1) % kCount;
  }
}
void BM_Decimal128_FromText_Money(benchmark::State& state) {
  const Packed& p = Money();
  int i = 0;
  for (auto _ : state) {
    decimal128 r = DecimalFromText<decimal128>(p.texts[static_cast<std::size_t>(i)],
                                               [](long long c, int e) { return std::decimal::make_decimal128(c, e); });
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kCount;
  }
}

// The console output as usual, and every run's CPU time per call kept by operation ("Add_Price") and
// by side (packed or std::decimal) for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Called by the library as results come in, so the times pile up in times_ until PrintSummary
  // reads them.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With the aggregates only reported, the medians stand in for the repetitions.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // Keeps single repetitions and the median aggregate. Mean, deviation and other aggregates
      // are passed over, as are runs that ended in an error.
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
      // The bare function name, without suffixes such as a repetition count, so repeated runs land
      // under one operation.
      const std::string name = run.run_name.function_name;
      for (const auto& [prefix, packed] : {std::pair<std::string_view, bool>{"BM_Bcd_", true},
                                           {"BM_Decimal64_", false}, {"BM_Decimal128_", false}}) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // "BM_Decimal128_Add_Money" is filed under "Add_Money" on the decimal side. Both decimal
        // widths share that side because each operation uses just one of them. Times are brought
        // to nanoseconds, as a run may report in another unit.
        Side& side = packed ? times_[name.substr(prefix.size())].packed : times_[name.substr(prefix.size())].decimal;
        (median ? side.medians : side.runs).push_back(run.GetAdjustedCPUTime() * Nanoseconds(run.time_unit));
      }
    }
  }

  // Has to follow the benchmark run, since it prints only what ReportRuns has collected. Rows come
  // out in alphabetical order, the order of the map.
  void PrintSummary() const {
    std::printf("\nns per call, packed decimal beside std::decimal in this run, ratio (packed / std::decimal)\n");
    std::printf("%-18s %12s %14s %8s\n", "operation", "packed", "std::decimal", "ratio");
    for (const auto& [operation, t] : times_) {
      // A filter on the command line can leave an operation with one side only. There is no ratio
      // then, and Median must not be given an empty list.
      if (t.packed.Empty() || t.decimal.Empty()) continue;
      const double packed = t.packed.Time();
      const double decimal = t.decimal.Time();
      // Below 1 the packed operation is the faster one: 5 ns beside 10 ns prints 0.50.
      std::printf("%-18s %12.2f %14.2f %8.2f\n", operation.c_str(), packed, decimal, packed / decimal);
    }
  }

 private:
  struct Side {
    std::vector<double> runs;
    std::vector<double> medians;
    bool Empty() const { return runs.empty() && medians.empty(); }
    // Single repetitions win when there are any; the library's medians serve only when the
    // repetitions themselves were not reported.
    double Time() const { return Median(runs.empty() ? medians : runs); }
  };
  struct Times {
    Side packed;
    Side decimal;
  };

  static double Nanoseconds(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond: return 1e9;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kMicrosecond: return 1e3;
      case benchmark::kNanosecond: return 1.0;
    }
    return 1.0;
  }

  // Takes a copy because sorting reorders it. The list must not be empty: with n at 0 the index n
  // / 2 - 1 would wrap. For 4, 1, 3, 2 the result is 2.5, the mean of the middle two.
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

  std::map<std::string, Times> times_;
};

}  // namespace

// Registration order is run order, so the two sides of each operation run next to each other,
// under conditions as alike as possible.
BENCHMARK(BM_Bcd_Add_Price);
BENCHMARK(BM_Decimal64_Add_Price);
BENCHMARK(BM_Bcd_Add_Money);
BENCHMARK(BM_Decimal128_Add_Money);
BENCHMARK(BM_Bcd_Subtract_Price);
BENCHMARK(BM_Decimal64_Subtract_Price);
BENCHMARK(BM_Bcd_Subtract_Money);
BENCHMARK(BM_Decimal128_Subtract_Money);
BENCHMARK(BM_Bcd_Multiply_Price);
BENCHMARK(BM_Decimal64_Multiply_Price);
BENCHMARK(BM_Bcd_Multiply_Money);
BENCHMARK(BM_Decimal128_Multiply_Money);
BENCHMARK(BM_Bcd_Divide_Price);
BENCHMARK(BM_Decimal64_Divide_Price);
BENCHMARK(BM_Bcd_Divide_Money);
BENCHMARK(BM_Decimal128_Divide_Money);
BENCHMARK(BM_Bcd_Convert_Price);
BENCHMARK(BM_Decimal64_Convert_Price);
BENCHMARK(BM_Bcd_Convert_Money);
BENCHMARK(BM_Decimal128_Convert_Money);
BENCHMARK(BM_Bcd_Compare_Price);
BENCHMARK(BM_Decimal64_Compare_Price);
BENCHMARK(BM_Bcd_Compare_Money);
BENCHMARK(BM_Decimal128_Compare_Money);
BENCHMARK(BM_Bcd_ToText_Price);
BENCHMARK(BM_Decimal64_ToText_Price);
BENCHMARK(BM_Bcd_ToText_Money);
BENCHMARK(BM_Decimal128_ToText_Money);
BENCHMARK(BM_Bcd_FromText_Price);
BENCHMARK(BM_Decimal64_FromText_Price);
BENCHMARK(BM_Bcd_FromText_Money);
BENCHMARK(BM_Decimal128_FromText_Money);

int main(int argc, char** argv) {
  // Takes the library's own flags out of argv, so whatever is left afterwards is reported as
  // unrecognized and ends the program with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
