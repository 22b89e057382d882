// Decoding the largest chart history reply (65,535 rows, every value asked for: 124 bytes a row) as
// the completion does on a library thread, beside a plain copy of the same bytes in the same run
// (x_copy). The aim: the rows decoded within 50 ms.
#include "news/charts/ChartHistory.h"

#include "link/Bcd.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

// The highest value a std::uint16_t can hold, so the reply is as long as a 16-bit row count
// allows.
constexpr std::uint16_t kChartRows = 65535;
// Bits 1 to 16 set, bit 0 clear. The same flags size the rows here and tell ParseChartRows what to
// read, so the two must agree.
constexpr ChartSeriesFlags kChartAll = 0x1FFFE;

std::vector<std::uint8_t> ChartReplyRows()
{
    const std::size_t rowSize = ChartRowSize(kChartAll);
    std::vector<std::uint8_t> bytes(rowSize * kChartRows);
    for (std::size_t r = 0; r < kChartRows; ++r) {
        std::uint8_t* p = bytes.data() + r * rowSize + 4;
        for (int v = 0; v < 14; ++v, p += 8)
            BcdFromDouble(p, MakeBcdFormat(16, 5, false), 100.0 + (r % 997) * 0.01 + v);
        BcdFromDouble(p, MakeBcdFormat(16, 0, false), 100.0 + static_cast<double>(r % 5000));
        p += 8;
        // A second passes per row and the hour stays within 10 to 17, starting over after 28,800
        // rows: row 3,661 is stamped 11:01:01.
        const Moment m{2026, 12, 14, static_cast<std::uint8_t>(10 + r / 3600 % 8), static_cast<std::uint8_t>(r / 60 % 60),
                       static_cast<std::uint8_t>(r % 60), 0};
        std::memcpy(p, &m, sizeof m);
    }
    return bytes;
}

const std::vector<std::uint8_t>& ChartBytes()
{
    // Built on the first call. Both benchmarks call this before starting their clock, so the
    // encoding stays out of the figures.
    static const std::vector<std::uint8_t> bytes = ChartReplyRows();
    return bytes;
}

// Stays 0 until the copy has run; the parse reads it for its ratio.
double g_chartCopyMs = 0;

double ChartMs(std::chrono::steady_clock::duration d, std::int64_t iterations)
{
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(iterations);
}

void BM_CopyChartReplyBytes(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = ChartBytes();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Made and freed in each pass, as the parsed rows are, so both figures include their
        // allocation.
        std::vector<std::uint8_t> copy(bytes);
        benchmark::DoNotOptimize(copy.data());
    }
    g_chartCopyMs = ChartMs(std::chrono::steady_clock::now() - start, state.iterations());
    state.counters["ms_per_reply"] = g_chartCopyMs;
}

void BM_ParseChartRows65535(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = ChartBytes();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::vector<ChartRecord> rows = ParseChartRows(bytes.data(), bytes.size(), kChartRows, kChartAll);
        benchmark::DoNotOptimize(rows.data());
    }
    const double ms = ChartMs(std::chrono::steady_clock::now() - start, state.iterations());
    state.counters["ms_per_reply"] = ms;
    // Without a copy figure, as when a filter leaves that benchmark out, the ratio is omitted
    // rather than divided by zero.
    if (g_chartCopyMs > 0)
        state.counters["x_copy"] = ms / g_chartCopyMs;
}

} // namespace

// Registered first because the parse divides by the figure this one leaves behind.
BENCHMARK(BM_CopyChartReplyBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseChartRows65535)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
