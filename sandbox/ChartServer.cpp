/*
 * Answer chains three steps: ReadRequest decodes the fixed block, ComputeRows builds the rows, and
 * ReplyBody writes the values the flags ask for. ComputeRows joins the trades of earlier days with
 * those ChartTradesOf picks from the Trade table, sorts them by time and derives the rows together
 * with a series of one value a row. The indicators run over that whole series before the rows not
 * asked for are cut away, since a row's averages depend on the rows before it. Nothing is kept
 * between calls.
 */
#include "sandbox/ChartServer.h"

#include "sandbox/CellValues.h"
#include "sandbox/WireBody.h"

#include "link/Bcd.h"
#include "link/OleDate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kChartBlockSize = 40;
// The reply carries its row count in two bytes, so 65535 is the largest count it can state.
constexpr std::size_t kChartMaxRows = 65535;

// Appends the instrument's trades that a chart shows (not repo; confirmed, or 18 with type 'A'), with
// the best bid and ask each met when the history recorded them.
void ChartTradesOf(const SandboxTable& trades, const std::string& instrument, const ChartTradeHistory* history,
                   std::vector<ChartTrade>& found) {
  for (const auto& [id, row] : trades.Rows()) {
    if (CellText(trades.Cell(row, "issue_name")) != instrument) continue;
    const std::string type = trades.Cell(row, "type");
    const std::string typeExt = trades.Cell(row, "type_ext");
    const std::uint32_t status = CellNumber(trades.Cell(row, "status"));
    if (typeExt == "R") continue;
    if (!(status == 2 || status == 12 || (status == 18 && type == "A"))) continue;
    const std::string when = trades.Cell(row, "affirm_moment");
    ChartTrade trade;
    if (when.size() != sizeof trade.moment) continue;
    std::memcpy(&trade.moment, when.data(), sizeof trade.moment);
    // A trade without a usable moment has no place on the time axis, so it is left out before the
    // conversion below.
    if (IsMomentNull(trade.moment) || ValidateMoment(trade.moment) != kResultOk) continue;
    trade.when = MomentToOleDate(trade.moment);
    trade.id = id;
    trade.price = CellDecimal(trades, row, "price");
    trade.qty = CellDecimal(trades, row, "qty");
    if (history != nullptr) history->QuotesOf(id, trade.bid, trade.ask);
    found.push_back(trade);
  }
}

// The start of the interval the moment lies in (code 1..5: 1, 5, 15, 60 minutes, a day).
Moment ChartIntervalStart(Moment m, std::uint16_t interval) {
  // Indexed by the interval code itself. Entry 0 is a filler that would divide by zero below, so
  // callers must pass 1 to 5, as ComputeRows checks.
  static constexpr int kMinutes[] = {0, 1, 5, 15, 60};
  m.second = 0;
  m.hundredths = 0;
  if (interval == 5) {
    m.hour = 0;
    m.minute = 0;
    return m;
  }
  // Whole-number division drops the part of the interval already passed: 10:37 is minute 637, and
  // code 3 gives 637 / 15 * 15 = 630, hence 10:30.
  const int minuteOfDay = m.hour * 60 + m.minute;
  const int start = minuteOfDay / kMinutes[interval] * kMinutes[interval];
  m.hour = static_cast<std::uint8_t>(start / 60);
  m.minute = static_cast<std::uint8_t>(start % 60);
  return m;
}

ChartServerRow ChartRowAt(const Moment& m) {
  ChartServerRow row;
  std::memcpy(row.moment.data(), &m, sizeof m);
  return row;
}

// Mean of the n values ending at i, or 0 while there are fewer. The first test also keeps the
// unsigned start index i + 1 - n from wrapping around.
double ChartSma(const std::vector<double>& c, std::size_t i, std::size_t n) {
  if (i + 1 < n) return 0;
  double sum = 0;
  for (std::size_t k = i + 1 - n; k <= i; ++k) sum += c[k];
  return sum / static_cast<double>(n);
}

std::vector<double> ChartEma(const std::vector<double>& values, std::size_t n) {
  std::vector<double> ema(values.size());
  // With n = 9 alpha is 2 / 10 = 0.2: a new value weighs a fifth, the average so far four fifths.
  // The first value is the starting average, so there is a result from the first row on.
  const double alpha = 2.0 / (static_cast<double>(n) + 1.0);
  for (std::size_t i = 0; i < values.size(); ++i)
    ema[i] = i == 0 ? values[0] : alpha * values[i] + (1 - alpha) * ema[i - 1];
  return ema;
}

// Wilder's relative strength index; 0 until n changes are known.
std::vector<double> ChartRsi(const std::vector<double>& c, std::size_t n) {
  std::vector<double> rsi(c.size(), 0.0);
  double gain = 0, loss = 0;
  for (std::size_t i = 1; i < c.size(); ++i) {
    const double change = c[i] - c[i - 1];
    const double up = change > 0 ? change : 0;
    const double down = change < 0 ? -change : 0;
    // Each of the first n changes adds its n-th part, so at i == n gain and loss are plain means.
    // After that the old mean counts n - 1 times and the new change once.
    if (i <= n) {
      gain += up / static_cast<double>(n);
      loss += down / static_cast<double>(n);
    } else {
      gain = (gain * static_cast<double>(n - 1) + up) / static_cast<double>(n);
      loss = (loss * static_cast<double>(n - 1) + down) / static_cast<double>(n);
    }
    // Without losses the ratio would divide by zero, so the index is 100, for a flat series too. A
    // gain of 0.3 against a loss of 0.1 gives 100 - 100 / (1 + 3) = 75.
    if (i >= n) rsi[i] = loss == 0 ? 100.0 : 100.0 - 100.0 / (1.0 + gain / loss);
  }
  return rsi;
}

// The indicators of every row over the series c (one value a row).
void ChartIndicators(std::vector<ChartServerRow>& rows, const std::vector<double>& c) {
  const std::vector<double> ema12 = ChartEma(c, 12);
  const std::vector<double> ema26 = ChartEma(c, 26);
  std::vector<double> macd(c.size());
  for (std::size_t i = 0; i < c.size(); ++i) macd[i] = ema12[i] - ema26[i];
  const std::vector<double> signal = ChartEma(macd, 9);
  const std::vector<double> rsi9 = ChartRsi(c, 9), rsi14 = ChartRsi(c, 14), rsi25 = ChartRsi(c, 25);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ChartServerRow& r = rows[i];
    r.ma1 = ChartSma(c, i, 5);
    r.ma2 = ChartSma(c, i, 20);
    r.macdFast = macd[i];
    r.macdSignal = signal[i];
    r.rsi9 = rsi9[i];
    r.rsi14 = rsi14[i];
    r.rsi25 = rsi25[i];
    r.bbMiddle = ChartSma(c, i, 20);
    // The bands need a full window of 20 values; earlier rows keep 0. The squares are divided by
    // 20, not 19.
    if (i + 1 >= 20) {
      double sq = 0;
      for (std::size_t k = i + 1 - 20; k <= i; ++k) sq += (c[k] - r.bbMiddle) * (c[k] - r.bbMiddle);
      const double sigma = std::sqrt(sq / 20.0);
      r.bbHigh = r.bbMiddle + 2 * sigma;
      r.bbLow = r.bbMiddle - 2 * sigma;
    }
  }
}

// A value in the reply's unsigned formats: one below zero cannot be written and goes as 0 (no value).
void ChartPutValue(BodyWriter& out, double value, BcdFormat format) {
  // A value that is not above zero leaves these zero bytes as they are, so a negative macd goes
  // out as 0.
  std::uint8_t bytes[8]{};
  if (value > 0) BcdFromDouble(bytes, format, value);
  out.PutBlock(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace

bool ChartServer::ReadRequest(std::string_view body, ChartServerRequest& request) {
  BodyReader reader(body);
  std::uint32_t length = 0;
  std::string_view block;
  if (!reader.Get4(length) || length != kChartBlockSize || !reader.GetBlock(length, block)) return false;
  const char* b = block.data();
  // A name that fills all eight bytes has no terminator, hence the bounded length.
  request.instrument.assign(b, strnlen(b, 8));
  std::memcpy(&request.flags, b + 8, 4);
  std::memcpy(&request.type, b + 12, 2);
  std::memcpy(&request.interval, b + 14, 2);
  std::memcpy(&request.first, b + 16, 8);
  std::memcpy(&request.second, b + 24, 8);
  std::memcpy(&request.id, b + 32, 2);
  return true;
}

std::vector<ChartServerRow> ChartServer::ComputeRows(const SandboxTable* trades, const ChartServerRequest& request,
                                                     const ChartTradeHistory* history) {
  std::vector<ChartServerRow> rows;
  // The whole series: the history of earlier days, then the Trade rows.
  std::vector<ChartTrade> all;
  if (const std::vector<ChartTrade>* earlier = history ? history->TradesOf(request.instrument) : nullptr)
    all = *earlier;
  if (trades != nullptr) ChartTradesOf(*trades, request.instrument, history, all);
  // Stable, so trades of the same moment keep their order, the history's ahead of the table's.
  std::stable_sort(all.begin(), all.end(), [](const ChartTrade& a, const ChartTrade& b) { return a.when < b.when; });
  // Every value is computed over the series up to the request's end; only the rows asked for go back.
  std::size_t firstAsked = 0;
  std::vector<double> series;
  if (request.type == 1) {
    // The last trades up to the end moment, as many as asked: the price, and the bid and ask it met.
    const double asked = std::isfinite(request.second) ? std::clamp(request.second, 0.0, double(kChartMaxRows)) : 0;
    // For this type `first` is the end moment and `second` the number of trades. A trade at
    // exactly the end moment is included.
    const auto end = std::upper_bound(all.begin(), all.end(), request.first,
                                      [](double when, const ChartTrade& t) { return when < t.when; });
    for (auto it = all.begin(); it != end; ++it) {
      ChartServerRow row = ChartRowAt(it->moment);
      row.open = row.low = it->price;
      row.close = it->bid;
      row.high = it->ask;
      row.volume = it->qty;
      rows.push_back(row);
      series.push_back(it->price);
    }
    // With 100 rows and 30 asked, the first 70 are dropped further down; with 20 rows the min
    // keeps the unsigned subtraction from wrapping.
    firstAsked = rows.size() - std::min(rows.size(), static_cast<std::size_t>(asked));
  } else if (request.type == 2 && request.interval >= 1 && request.interval <= 5) {
    // One row per interval with trades; asked when one of its trades lies at or after the start.
    std::vector<double> lastTrade;
    for (const ChartTrade& t : all) {
      if (t.when > request.second) break;
      const Moment start = ChartIntervalStart(t.moment, request.interval);
      // In sorted order the trades of one interval are neighbours, so comparing with the last row
      // is enough to see a new interval begin.
      if (rows.empty() || std::memcmp(rows.back().moment.data(), &start, sizeof start) != 0) {
        ChartServerRow row = ChartRowAt(start);
        row.open = row.high = row.low = t.price;
        rows.push_back(row);
        lastTrade.push_back(t.when);
      }
      ChartServerRow& row = rows.back();
      row.close = t.price;
      row.high = std::max(row.high, t.price);
      row.low = std::min(row.low, t.price);
      row.volume += t.qty;
      lastTrade.back() = t.when;
    }
    for (const ChartServerRow& r : rows) series.push_back(r.close);
    // An interval counts by its last trade: with a start of 10:40, the 10:30 row of a 15-minute
    // chart goes back whole if it has a trade at 10:41.
    firstAsked = static_cast<std::size_t>(std::lower_bound(lastTrade.begin(), lastTrade.end(), request.first) -
                                          lastTrade.begin());
  }
  // Must run before any row is erased, while rows and series still match index for index. Other
  // request types arrive here with both empty.
  ChartIndicators(rows, series);
  rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(firstAsked));
  if (rows.size() > kChartMaxRows) rows.erase(rows.begin(), rows.end() - kChartMaxRows);
  return rows;
}

std::string ChartServer::ReplyBody(const ChartServerRequest& request, const std::vector<ChartServerRow>& rows) {
  constexpr BcdFormat kPrice = MakeBcdFormat(16, 5, false);
  constexpr BcdFormat kQuantity = MakeBcdFormat(16, 0, false);
  BodyWriter out;
  out.Put2(request.id);
  out.Put2(static_cast<std::uint32_t>(rows.size()));
  const std::uint32_t f = request.flags;
  for (const ChartServerRow& r : rows) {
    out.Put4(0);
    // Listed from the highest bit down, the order in which the values lie in a row. No tag marks
    // them, so a reader depends on this order: flags 0xC2 give ma1, low, then the moment.
    const std::pair<std::uint32_t, double> priced[] = {
        {0x10000, r.macdSignal}, {0x8000, r.macdFast}, {0x4000, r.rsi25}, {0x2000, r.rsi14}, {0x1000, r.rsi9},
        {0x800, r.bbMiddle},     {0x400, r.bbLow},     {0x200, r.bbHigh}, {0x100, r.ma2},    {0x80, r.ma1},
        {0x40, r.low},           {0x20, r.high},       {0x10, r.close},   {0x8, r.open},
    };
    for (const auto& [bit, value] : priced)
      if (f & bit) ChartPutValue(out, value, kPrice);
    if (f & 0x4) ChartPutValue(out, r.volume, kQuantity);
    if (f & 0x2) out.PutMoment(r.moment);
  }
  return out.Take();
}

SandboxReply ChartServer::Answer(const SandboxTable* trades, std::string_view body,
                                 const ChartTradeHistory* history) {
  SandboxReply reply;
  ChartServerRequest request;
  // A malformed body gets an error text; a well-formed request that matches no trades gets a
  // normal reply with a row count of 0.
  if (!ReadRequest(body, request)) {
    reply.error = true;
    reply.errorText = "Malformed chart request";
    return reply;
  }
  reply.body = ReplyBody(request, ComputeRows(trades, request, history));
  return reply;
}
