#pragma once
// What the chart server draws from besides the Trade table: the data set's history of earlier days
// ("ChartHistory.txt": trades with the best bid and ask they met) and the best bid and ask each of
// today's trades met, recorded as the trade is done.
#include "sandbox/SandboxTable.h"

#include "link/Moment.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SandboxDataSet;

// One trade a chart shows. A bid or ask of 0 is not known.
// A decimal column of a row as a number; 0 when the table has no such column or the cell is no decimal.
double CellDecimal(const SandboxTable& table, const SandboxRow& row, std::string_view column);

struct ChartTrade {
  double when = 0;  // OLE date
  Moment moment{};
  std::uint32_t id = 0;  // the Trade row's; 0 for history
  double price = 0;
  double qty = 0;
  double bid = 0;
  double ask = 0;
};

class ChartTradeHistory {
 public:
  static constexpr const char* kFileName = "ChartHistory.txt";

  // The history file's rows: a header line naming the columns issue_name, day, time, price, qty, bid
  // and ask (tab-separated, any order), then one trade a line; '#' lines and blank lines are skipped.
  // `day` counts trading days (Monday to Friday) back from `day`, 1 being the last one before it;
  // `time` is hh:mm:ss. A history day that falls on `leaveOut` (the day the data set's own trades were
  // done, whose chart they draw; a null moment leaves out none) is skipped. A malformed line is left out
  // and named in the errors ("<file>:<line>: <reason>"); the other lines are kept. Replaces what was
  // loaded before.
  std::vector<std::string> LoadText(std::string_view text, const std::string& fileName, const Moment& day,
                                    const Moment& leaveOut = {});
  // The folder's history file; a folder without one has no history (and no error).
  std::vector<std::string> Load(const std::string& folder, const Moment& day, const Moment& leaveOut = {});

  // The day the data set's trades were done (the latest affirm moment of its Trade rows), which the
  // history counts back from; the day of `now` when it has none.
  static Moment DataSetDay(const SandboxTable& trades, const Moment& now);

  // The instrument's history trades, in time order (null: none).
  const std::vector<ChartTrade>* TradesOf(std::string_view instrument) const;

  // Records the best bid and ask (the Issue row's inside prices) each Trade row met when it was
  // done: Observe takes one published batch of changes, whose Issue rows are read as they were
  // before the batch (a trade and the book it changed travel together); ObserveLoaded takes every
  // Trade row of a data set just loaded, with its Issue rows as they stand.
  void Observe(const std::vector<RowChange>& changes, const SandboxDataSet& data);
  void ObserveLoaded(const SandboxDataSet& data);
  // False when the trade's prices were never recorded.
  bool QuotesOf(std::uint32_t tradeId, double& bid, double& ask) const;

 private:
  void Record(std::uint32_t tradeId, const std::string& instrument, const SandboxDataSet& data,
              const std::vector<RowChange>* batch);

  std::map<std::string, std::vector<ChartTrade>, std::less<>> history_;  // by instrument
  std::map<std::uint32_t, std::pair<double, double>> quotes_;           // by Trade row id: bid, ask
};
