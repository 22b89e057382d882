// The sandbox's chart server answering a month of hourly bars with every value asked for, over the
// market data set's history and its day of trades, as a chart window's first request does; beside it
// the anchor: reading the same series (the instrument's Trade rows found by a scan of the table, its
// history copied and sorted by time), the least any answer does. The aim: a reply within 5 ms.
#include "Anchors.h"

#include "sandbox/ChartServer.h"
#include "sandbox/ChartTradeHistory.h"
#include "sandbox/CellValues.h"
#include "sandbox/SandboxDataSet.h"
#include "sandbox/tests/ChartRequestBody.h"

#include "link/OleDate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct ChartMarket {
  SandboxDataSet data;
  ChartTradeHistory history;
  std::string instrument;  // the one with the longest history
  std::string body;

  ChartMarket() {
    std::string error;
    if (!data.LoadFolder(VANTOR_TESTDATA_DIR "/market", &error)) {
      std::fprintf(stderr, "market data set: %s\n", error.c_str());
      std::exit(1);
    }
    const Moment day = ChartTradeHistory::DataSetDay(*data.Table("Trade"), Moment{2026, 12, 14, 0, 0, 0, 0});
    for (const std::string& line : history.Load(VANTOR_TESTDATA_DIR "/market", day))
      std::fprintf(stderr, "%s\n", line.c_str());
    history.ObserveLoaded(data);
    std::size_t most = 0;
    for (const auto& [id, row] : data.Table("Trade")->Rows()) {
      const std::string name = CellText(data.Table("Trade")->Cell(row, "issue_name"));
      const std::vector<ChartTrade>* trades = history.TradesOf(name);
      if (trades != nullptr && trades->size() > most) {
        most = trades->size();
        instrument = name;
      }
    }
    Moment from = day;
    AddToMoment(from, kMomentMonths, -1);
    const double first = MomentToOleDate(from);
    const double second = MomentToOleDate(Moment{day.year, day.month, day.day, 23, 59, 59, 0});
    body = ChartRequestBody({instrument, 0x1FFFE, 2, 4, first, second, 1});
  }
};

const ChartMarket& Market() {
  static const ChartMarket market;
  return market;
}

void BM_ChartServerMonthOfHours(benchmark::State& state) {
  const ChartMarket& m = Market();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const SandboxReply reply = ChartServer::Answer(m.data.Table("Trade"), m.body, &m.history);
    bytes = reply.body.size();
    benchmark::DoNotOptimize(reply.body.data());
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes);
}

void BM_ReadChartSeries(benchmark::State& state) {
  const ChartMarket& m = Market();
  const SandboxTable& trades = *m.data.Table("Trade");
  for (auto _ : state) {
    std::vector<ChartTrade> series = *m.history.TradesOf(m.instrument);
    for (const auto& [id, row] : trades.Rows())
      if (CellText(trades.Cell(row, "issue_name")) == m.instrument) series.push_back(ChartTrade{});
    std::sort(series.begin(), series.end(), [](const ChartTrade& a, const ChartTrade& b) { return a.when < b.when; });
    benchmark::DoNotOptimize(series.data());
  }
}

}  // namespace

BENCHMARK(BM_ChartServerMonthOfHours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadChartSeries)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  return RunBesideAnchors(argc, argv, {{"BM_ChartServerMonthOfHours", "BM_ReadChartSeries"}});
}
