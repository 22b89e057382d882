// FormatText of a typical order trace line beside snprintf of the same line (price as a double,
// quantity as an integer, the moment field by field: what snprintf can print of it).
#include "link/Bcd.h"
#include "link/FormatText.h"
#include "link/Moment.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

void BM_FormatText_TraceLine(benchmark::State& state) {
  std::uint8_t price[8];
  std::uint8_t qty[8];
  BcdFromTextA(price, kBcdPrice, "101.25");
  BcdFromTextA(qty, kBcdQuantity, "300");
  const Moment at{2024, 3, 5, 10, 15, 30, 45};
  char out[256];
  int id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatText(out, sizeof out,
                                        "TRACE: Send order. Issue=%s Firm=%s Id=%d Side=%c Price=%b Qty=%b At=%.7t",
                                        "NWND", "FIRM01", ++id, 'B', price, kBcdPrice, qty, kBcdQuantity, &at));
  }
}

void BM_Snprintf_TraceLine(benchmark::State& state) {
  const double price = 101.25;
  const long long qty = 300;
  const Moment at{2024, 3, 5, 10, 15, 30, 45};
  char out[256];
  int id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(
        out, sizeof out,
        "TRACE: Send order. Issue=%s Firm=%s Id=%d Side=%c Price=%.5f Qty=%lld At=%04u/%02u/%02u %02u:%02u:%02u.%02u",
        "NWND", "FIRM01", ++id, 'B', price, qty, at.year, at.month, at.day, at.hour, at.minute, at.second,
        at.hundredths));
  }
}

}  // namespace

BENCHMARK(BM_FormatText_TraceLine);
BENCHMARK(BM_Snprintf_TraceLine);
