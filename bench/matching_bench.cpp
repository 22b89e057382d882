// Orders a second that the sandbox's matching takes into a book some twenty prices deep on each side
// (five orders a price), each order a limit order around the middle so that about half of them trade
// and the rest rest: every trade writes its Trade, Quote, Asset and Issue rows. Beside it, in the same
// run, the floor: a plain price-time book (a map of price levels, each a queue of orders) fed the same
// orders, keeping nothing but the book and a list of fills. x_plain is how many plain orders fit in the
// time of one matched order.
#include "sandbox/CellValues.h"
#include "sandbox/OrderMatching.h"
#include "sandbox/SandboxDataSet.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLevels = 20;
constexpr int kPerLevel = 5;
constexpr std::size_t kBatch = 2000;
constexpr __int128 kMid = 10000000;  // 100.00000
constexpr __int128 kTick = 1000;     // 0.01

struct Incoming {
  char side;
  __int128 price;
  __int128 qty;
};

// The same stream of orders for both books: a side, a price up to ten ticks either side of the middle,
// a quantity of 10 to 200.
std::vector<Incoming> Orders(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<Incoming> orders;
  for (std::size_t i = 0; i < count; ++i) {
    const char side = random() % 2 ? 'B' : 'A';
    const __int128 offset = static_cast<__int128>(random() % 21) - 10;
    orders.push_back({side, kMid + offset * kTick, static_cast<__int128>(10 + random() % 191)});
  }
  return orders;
}

std::string Units(__int128 units, int decimals) { return UnitsText(units, decimals); }

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double g_plainPerSecond = 0;

// The plain book: price levels of queued orders, best first.
struct PlainOrder {
  std::uint32_t id;
  __int128 qty;
};
struct PlainFill {
  std::uint32_t taker, maker;
  __int128 price, qty;
};
struct PlainBook {
  std::map<__int128, std::deque<PlainOrder>, std::greater<>> bids;
  std::map<__int128, std::deque<PlainOrder>> asks;
  std::vector<PlainFill> fills;
  std::uint32_t next = 1;

  template <typename Side>
  void Take(Side& other, const Incoming& order, __int128& left, std::uint32_t id, bool buy) {
    while (left > 0 && !other.empty()) {
      auto level = other.begin();
      if (buy ? level->first > order.price : level->first < order.price) break;
      auto& queue = level->second;
      PlainOrder& maker = queue.front();
      const __int128 qty = std::min(left, maker.qty);
      fills.push_back({id, maker.id, level->first, qty});
      left -= qty;
      if ((maker.qty -= qty) == 0) queue.pop_front();
      if (queue.empty()) other.erase(level);
    }
  }
  void Enter(const Incoming& order) {
    const std::uint32_t id = next++;
    __int128 left = order.qty;
    if (order.side == 'B') {
      Take(asks, order, left, id, true);
      if (left > 0) bids[order.price].push_back({id, left});
    } else {
      Take(bids, order, left, id, false);
      if (left > 0) asks[order.price].push_back({id, left});
    }
  }
};

void Seed(PlainBook& book) {
  for (int level = 1; level <= kLevels; ++level)
    for (int i = 0; i < kPerLevel; ++i) {
      book.Enter({'B', kMid - level * kTick, 100});
      book.Enter({'A', kMid + level * kTick, 100});
    }
}

void BM_PlainPriceTimeBook(benchmark::State& state) {
  PlainBook book;
  Seed(book);
  std::uint32_t seed = 1;
  double total = 0;
  std::size_t orders = 0;
  for (auto _ : state) {
    const std::vector<Incoming> batch = Orders(kBatch, seed++);
    const auto start = std::chrono::steady_clock::now();
    for (const Incoming& order : batch) book.Enter(order);
    total += Seconds(std::chrono::steady_clock::now() - start);
    orders += batch.size();
    benchmark::DoNotOptimize(book.fills.data());
  }
  g_plainPerSecond = total > 0 ? static_cast<double>(orders) / total : 0;
  state.counters["orders_per_s"] = g_plainPerSecond;
  state.counters["fills"] = static_cast<double>(book.fills.size());
}
BENCHMARK(BM_PlainPriceTimeBook)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

// An order of ALFA or BETA on NWND as the transaction server makes its Quote row.
SandboxRow QuoteRow(SandboxTable& quotes, std::uint32_t id, const Incoming& order) {
  const bool alfa = id % 2 == 0;
  SandboxRow row;
  if (!quotes.MakeRow(id,
                      {{"moment", "2026/12/14 10:00:00.00"}, {"type", std::string(1, order.side)}, {"issueID", "1"},
                       {"issue_name", "NWND"}, {"i_code", "US0000000017"}, {"firmID", alfa ? "1" : "2"},
                       {"firm_name", alfa ? "ALFA" : "BETA"}, {"wks", alfa ? "trader1" : "trader2"},
                       {"price", Units(order.price, 5)}, {"qty", Units(order.qty, 0)}, {"init_qty", Units(order.qty, 0)},
                       {"settl_pair", alfa ? "ALF01" : "BET01"}, {"order_type", "1"}, {"catalyst", "1"},
                       {"leave", "1"}, {"change", "N"}, {"lstg", "A"}},
                      row, nullptr))
    std::abort();
  return row;
}

void BM_SandboxMatching(benchmark::State& state) {
  SandboxDataSet data;
  std::string error;
  if (!data.LoadFolder(VANTOR_SOURCE_DIR "/testdata/sandbox", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  SandboxTable& quotes = *data.Table("Quote");
  OrderMatching matching(data);
  matching.Index();
  std::vector<RowChange> changes;
  for (int level = 1; level <= kLevels; ++level)
    for (int i = 0; i < kPerLevel; ++i)
      for (const Incoming& order : {Incoming{'B', kMid - level * kTick, 100}, Incoming{'A', kMid + level * kTick, 100}})
        matching.Enter(QuoteRow(quotes, quotes.NextId(), order), false, "2026/12/14 10:00:00.00", changes);
  std::uint32_t seed = 1;
  double total = 0;
  std::size_t orders = 0;
  std::size_t trades = 0;
  for (auto _ : state) {
    const std::vector<Incoming> batch = Orders(kBatch, seed++);
    std::vector<SandboxRow> rows;
    rows.reserve(batch.size());
    for (const Incoming& order : batch) rows.push_back(QuoteRow(quotes, quotes.NextId() + static_cast<std::uint32_t>(rows.size()), order));
    changes.clear();
    const auto start = std::chrono::steady_clock::now();
    for (SandboxRow& row : rows)
      trades += matching.Enter(std::move(row), false, "2026/12/14 10:00:00.00", changes).trades.size();
    total += Seconds(std::chrono::steady_clock::now() - start);
    orders += batch.size();
  }
  const double perSecond = total > 0 ? static_cast<double>(orders) / total : 0;
  state.counters["orders_per_s"] = perSecond;
  state.counters["trades"] = static_cast<double>(trades);
  state.counters["quote_rows"] = static_cast<double>(quotes.Rows().size());
  if (perSecond > 0 && g_plainPerSecond > 0) state.counters["x_plain"] = g_plainPerSecond / perSecond;
}
BENCHMARK(BM_SandboxMatching)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

}  // namespace
