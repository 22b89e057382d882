// The chart server over the data set's history and the day's trades: a frame of days gets its days of
// bars at every interval, a refresh gets the same values as the full chart for the same rows, ticks
// carry the bid and ask their trade met, and the history file's faults are named, never fatal.
#include "sandbox/ChartServer.h"
#include "sandbox/ChartTradeHistory.h"
#include "sandbox/SandboxDataSet.h"
#include "sandbox/tests/ChartRequestBody.h"
#include "sandbox/tests/SandboxTestSupport.h"

#include "link/Bcd.h"
#include "link/OleDate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

constexpr std::uint32_t kAllValues = 0x1FFFE;
constexpr std::uint32_t kPrices = 0x7E;

Moment At(const char* text) {
  Moment m{};
  EXPECT_EQ(MomentFromText(m, text), kResultOk) << text;
  return m;
}

double Ole(const char* text) { return MomentToOleDate(At(text)); }

std::string MomentText(const Moment& m) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", m.year, m.month, m.day, m.hour, m.minute, m.second);
  return text;
}

std::string RequestBody(const std::string& instrument, std::uint32_t flags, std::uint16_t type, std::uint16_t interval,
                        double first, double second, std::uint16_t id = 7) {
  return ChartRequestBody({instrument, flags, type, interval, first, second, id});
}

// One reply row: its bytes, moment and the values the flags asked for (0 for none), by bit.
struct Row {
  std::string bytes;
  Moment moment{};
  std::map<std::uint32_t, double> values;
  double Value(std::uint32_t bit) const { return values.count(bit) ? values.at(bit) : 0; }
};

std::vector<Row> DecodeRows(const std::string& body, std::uint32_t flags) {
  std::vector<Row> rows;
  if (body.size() < 4) {
    ADD_FAILURE() << "short reply";
    return rows;
  }
  std::uint16_t count = 0;
  std::memcpy(&count, body.data() + 2, 2);
  std::size_t at = 4;
  static constexpr std::uint32_t kOrder[] = {0x10000, 0x8000, 0x4000, 0x2000, 0x1000, 0x800, 0x400,
                                             0x200,   0x100,  0x80,   0x40,   0x20,   0x10,  0x8};
  for (std::uint16_t i = 0; i < count; ++i) {
    Row row;
    const std::size_t begin = at;
    at += 4;
    for (std::uint32_t bit : kOrder) {
      if (!(flags & bit)) continue;
      double value = 0;
      EXPECT_EQ(BcdToDouble(value, body.data() + at, MakeBcdFormat(16, 5, false)), kResultOk);
      row.values[bit] = value;
      at += 8;
    }
    if (flags & 0x4) {
      double qty = 0;
      EXPECT_EQ(BcdToDouble(qty, body.data() + at, MakeBcdFormat(16, 0, false)), kResultOk);
      row.values[0x4] = qty;
      at += 8;
    }
    if (flags & 0x2) {
      std::memcpy(&row.moment, body.data() + at, 8);
      at += 8;
    }
    row.bytes = body.substr(begin, at - begin);
    rows.push_back(row);
  }
  EXPECT_EQ(at, body.size());
  return rows;
}

// An exchange over a copy of the small data set, with a history file of the test's own.
class ChartServerTest : public ::testing::Test {
 protected:
  void LoadWithHistory(const std::string& history) {
    const QDir source(VANTOR_TESTDATA_DIR "/sandbox");
    for (const QString& name : source.entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(source.filePath(name), dir_.filePath(name))) << name.toStdString();
    if (!history.empty()) std::ofstream(dir_.filePath(ChartTradeHistory::kFileName).toStdString()) << history;
    Load(dir_.path().toStdString());
  }
  // The exchange runs on `today` (by default the data sets' day), which the history leads up to.
  void Load(const std::string& folder, std::string today = "2026/12/14 12:00:00") {
    exchange_.SetLog(log_.Sink());
    exchange_.SetActivityWallClock([today] {
      MomentBytes moment{};
      MomentBytesFromText(today, moment);
      return moment;
    });
    std::string error;
    ASSERT_TRUE(exchange_.LoadDataSet(folder, &error)) << error;
    LogInDemoClients(exchange_);
  }
  std::vector<Row> Ask(const std::string& instrument, std::uint32_t flags, std::uint16_t type, std::uint16_t interval,
                       double first, double second) {
    SandboxMessage message;
    message.to = "<.chart";
    message.from = "ALFA@trader1.GUI3";
    message.type = kMsgChartHistory;
    message.body = RequestBody(instrument, flags, type, interval, first, second);
    SandboxReply reply;
    EXPECT_TRUE(exchange_.Handle(message, true, reply));
    EXPECT_FALSE(reply.error) << reply.errorText;
    return DecodeRows(reply.body, flags);
  }
  void Trade(const std::string& instrument, const std::string& moment, const std::string& price, int status = 2) {
    std::string error;
    ASSERT_TRUE(exchange_.InsertRow("Trade",
                                    {{"type", "B"}, {"status", std::to_string(status)}, {"issue_name", instrument},
                                     {"price", price}, {"qty", "10"}, {"trade_moment", moment},
                                     {"affirm_moment", status == 1 ? std::string() : moment}},
                                    nullptr, &error))
        << error;
  }

  QTemporaryDir dir_;
  RecordingOutbox outbox_;
  SandboxExchange exchange_{outbox_};
  LogRecorder log_;
};

// A trade every minute from 10:00:30 to 10:59:30 on each of `days` trading days before the data set's
// day (Monday 2026/12/14), prices wandering so that every indicator moves.
std::string MinuteHistory(const std::string& instrument, int days) {
  std::ostringstream text;
  text << "# test history\nissue_name\tday\ttime\tprice\tqty\tbid\task\n";
  for (int day = days; day >= 1; --day) {
    for (int minute = 0; minute < 60; ++minute) {
      const double price = 100 + (minute % 7) * 0.3 - (minute % 11) * 0.2 + day * 0.5;
      char line[128];
      std::snprintf(line, sizeof line, "%s\t%d\t10:%02d:30\t%.2f\t%d\t%.2f\t%.2f\n", instrument.c_str(), day, minute,
                    price, 10 + minute, price - 0.01, price + 0.02);
      text << line;
    }
  }
  return text.str();
}

// The day's trades of the same shape, in the Trade table.
void MinuteTrades(const std::function<void(const std::string&, const std::string&)>& trade) {
  for (int minute = 0; minute < 60; ++minute) {
    char moment[32];
    char price[16];
    std::snprintf(moment, sizeof moment, "2026/12/14 10:%02d:30", minute);
    std::snprintf(price, sizeof price, "%.2f", 100 + (minute % 5) * 0.4);
    trade(moment, price);
  }
}

struct IntervalCase {
  std::uint16_t interval;
  int barsPerDay;
  int minutes;  // between bars of a day
};
constexpr IntervalCase kIntervals[] = {{1, 60, 1}, {2, 12, 5}, {3, 4, 15}, {4, 1, 60}, {5, 1, 1440}};

TEST_F(ChartServerTest, AWeeksFrameGetsAWeekOfBarsAtEveryInterval) {
  LoadWithHistory(MinuteHistory("WEEK", 10));
  MinuteTrades([&](const std::string& moment, const std::string& price) { Trade("WEEK", moment, price); });
  // A week back from 11:00 of the data set's day: Monday 2026/12/07 11:00, after that day's trades.
  const double start = Ole("2026/12/07 11:00:00");
  const double end = Ole("2026/12/14 11:00:00");
  const std::vector<std::string> days = {"2026/12/08", "2026/12/09", "2026/12/10", "2026/12/11", "2026/12/14"};
  for (const IntervalCase& c : kIntervals) {
    SCOPED_TRACE(testing::Message() << "interval " << c.interval);
    const std::vector<Row> rows = Ask("WEEK", kAllValues, 2, c.interval, start, end);
    ASSERT_EQ(rows.size(), days.size() * static_cast<std::size_t>(c.barsPerDay));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::size_t day = i / static_cast<std::size_t>(c.barsPerDay);
      const int slot = static_cast<int>(i % static_cast<std::size_t>(c.barsPerDay));
      const std::string want = c.interval == 5 ? days[day] + " 00:00:00"
                                               : days[day] + " 10:" + (slot * c.minutes < 10 ? "0" : "") +
                                                     std::to_string(slot * c.minutes) + ":00";
      EXPECT_EQ(MomentText(rows[i].moment), want) << i;
      EXPECT_GT(rows[i].Value(0x10), 0) << i;
    }
  }
}

TEST_F(ChartServerTest, ARefreshGetsTheSameValuesAsTheFullChartForTheSameRows) {
  LoadWithHistory(MinuteHistory("WEEK", 10));
  MinuteTrades([&](const std::string& moment, const std::string& price) { Trade("WEEK", moment, price); });
  const double start = Ole("2026/12/07 11:00:00");
  const double end = Ole("2026/12/14 11:00:00");
  // Refreshes from the last end on: on a bar's edge and inside a bar.
  for (const char* from : {"2026/12/14 10:30:00", "2026/12/14 10:37:10"}) {
    for (const IntervalCase& c : kIntervals) {
      SCOPED_TRACE(testing::Message() << "interval " << c.interval << " from " << from);
      const std::vector<Row> full = Ask("WEEK", kAllValues, 2, c.interval, start, end);
      const std::vector<Row> refresh = Ask("WEEK", kAllValues, 2, c.interval, Ole(from), end);
      ASSERT_FALSE(refresh.empty());
      ASSERT_LE(refresh.size(), full.size());
      const std::size_t offset = full.size() - refresh.size();
      for (std::size_t i = 0; i < refresh.size(); ++i) {
        EXPECT_EQ(MomentText(refresh[i].moment), MomentText(full[offset + i].moment)) << i;
        EXPECT_EQ(refresh[i].bytes, full[offset + i].bytes) << "row " << MomentText(refresh[i].moment);
      }
      // Every row whose interval has a trade at or after the refresh's start, and no other.
      ASSERT_GT(offset, 0u);
      EXPECT_LE(CompareMoments(full[offset - 1].moment, At(from)), 0);
    }
  }
  // The last ticks carry the same values however many are asked for.
  const std::vector<Row> many = Ask("WEEK", kAllValues, 1, 0, end, 100);
  const std::vector<Row> few = Ask("WEEK", kAllValues, 1, 0, end, 10);
  ASSERT_EQ(many.size(), 100u);
  ASSERT_EQ(few.size(), 10u);
  for (std::size_t i = 0; i < few.size(); ++i) EXPECT_EQ(few[i].bytes, many[90 + i].bytes) << i;
  EXPECT_GT(few.back().Value(0x80), 0);      // ma1
  EXPECT_GT(few.back().Value(0x2000), 0);    // rsi14
}

TEST_F(ChartServerTest, TicksCarryTheBidAndAskTheirTradeMet) {
  LoadWithHistory(MinuteHistory("NWND", 2));
  // The history's ticks: the bid and ask of the file.
  const std::vector<Row> earlier = Ask("NWND", kPrices, 1, 0, Ole("2026/12/11 10:02:00"), 2);
  ASSERT_EQ(earlier.size(), 2u);
  for (const Row& tick : earlier) {
    SCOPED_TRACE(MomentText(tick.moment));
    EXPECT_NEAR(tick.Value(0x10), tick.Value(0x8) - 0.01, 1e-9);  // close: the bid
    EXPECT_NEAR(tick.Value(0x20), tick.Value(0x8) + 0.02, 1e-9);  // high: the ask
  }
  EXPECT_EQ(MomentText(earlier.back().moment), "2026/12/11 10:01:30");

  // The day's trades: the instrument's inside prices as they stood when each was done.
  std::string error;
  const auto quotes = [&](const char* bid, const char* ask) {
    ASSERT_TRUE(exchange_.ChangeRow("Issue", 1, {{"bid_inside_price", bid}, {"ask_inside_price", ask}}, &error))
        << error;
  };
  quotes("101.40", "101.60");
  Trade("NWND", "2026/12/14 11:00:00", "101.50");
  quotes("101.45", "101.55");
  Trade("NWND", "2026/12/14 11:01:00", "101.55");
  {
    // The trade and the book it moved travel in one batch: the trade met the book before it.
    SandboxExchange::Batch batch(exchange_);
    Trade("NWND", "2026/12/14 11:02:00", "101.55");
    quotes("101.50", "101.70");
  }
  // A report is done when it is confirmed, with the book of that moment.
  std::uint32_t report = 0;
  ASSERT_TRUE(exchange_.InsertRow("Trade",
                                  {{"type", "B"}, {"status", "1"}, {"issue_name", "NWND"}, {"price", "101.60"},
                                   {"qty", "5"}, {"trade_moment", "2026/12/14 11:03:00"}},
                                  &report, &error))
      << error;
  quotes("101.58", "101.65");
  ASSERT_TRUE(exchange_.ChangeRow("Trade", report, {{"status", "2"}, {"affirm_moment", "2026/12/14 11:04:00"}}, &error))
      << error;
  quotes("90.00", "110.00");

  const struct {
    const char* moment;
    double price, bid, ask;
  } want[] = {{"2026/12/14 11:00:00", 101.50, 101.40, 101.60},
              {"2026/12/14 11:01:00", 101.55, 101.45, 101.55},
              {"2026/12/14 11:02:00", 101.55, 101.45, 101.55},
              {"2026/12/14 11:04:00", 101.60, 101.58, 101.65}};
  const std::vector<Row> ticks = Ask("NWND", kPrices, 1, 0, Ole("2026/12/14 12:00:00"), std::size(want));
  ASSERT_EQ(ticks.size(), std::size(want));
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    SCOPED_TRACE(want[i].moment);
    EXPECT_EQ(MomentText(ticks[i].moment), want[i].moment);
    EXPECT_NEAR(ticks[i].Value(0x8), want[i].price, 1e-9);
    EXPECT_NEAR(ticks[i].Value(0x10), want[i].bid, 1e-9);
    EXPECT_NEAR(ticks[i].Value(0x20), want[i].ask, 1e-9);
  }
}

TEST(ChartTradeQuotes, ATradeMeetsTheBookAsItWasBeforeTheChangesPublishedWithIt) {
  SandboxDataSet data;
  SandboxTable& issues = *data.Table("Issue");
  SandboxTable& trades = *data.Table("Trade");
  std::string error;
  SandboxRow before;
  ASSERT_TRUE(issues.MakeRow(1, {{"name", "NWND"}, {"bid_inside_price", "101.40"}, {"ask_inside_price", "101.60"}},
                             before, &error))
      << error;
  issues.Put(before);
  // One published batch: the trade took the ask and the book moved up; the table holds the new book.
  SandboxRow after = before;
  ASSERT_TRUE(issues.ApplyTexts(after, {{"bid_inside_price", "101.60"}, {"ask_inside_price", "101.80"}}, &error));
  SandboxRow trade;
  ASSERT_TRUE(trades.MakeRow(9, {{"issue_name", "NWND"}, {"status", "2"}, {"price", "101.60"},
                                 {"affirm_moment", "2026/12/14 11:00:00"}},
                             trade, &error))
      << error;
  std::vector<RowChange> batch = {trades.Put(trade), issues.Put(after)};
  ChartTradeHistory history;
  history.Observe(batch, data);
  double bid = 0, ask = 0;
  ASSERT_TRUE(history.QuotesOf(9, bid, ask));
  EXPECT_DOUBLE_EQ(bid, 101.40);
  EXPECT_DOUBLE_EQ(ask, 101.60);
  // A change that leaves the affirm moment as it was records nothing new; a deleted trade is forgotten.
  SandboxRow changed = trade;
  ASSERT_TRUE(trades.ApplyTexts(changed, {{"qty", "7"}}, &error));
  history.Observe({trades.Put(changed)}, data);
  ASSERT_TRUE(history.QuotesOf(9, bid, ask));
  EXPECT_DOUBLE_EQ(bid, 101.40);
  RowChange gone;
  ASSERT_TRUE(trades.Erase(9, gone));
  history.Observe({gone}, data);
  EXPECT_FALSE(history.QuotesOf(9, bid, ask));
}

TEST_F(ChartServerTest, AMalformedHistoryLineIsNamedAndTheRestIsServed) {
  const struct {
    const char* line;
    const char* reason;
  } bad[] = {
      {"NWND\t0\t10:05:00\t101.00\t10\t100.90\t101.10", "the day \"0\""},
      {"NWND\tx\t10:05:00\t101.00\t10\t100.90\t101.10", "the day \"x\""},
      {"NWND\t1\t25:05:00\t101.00\t10\t100.90\t101.10", "the time \"25:05:00\""},
      {"NWND\t1\t10:5:00\t101.00\t10\t100.90\t101.10", "the time \"10:5:00\""},
      {"NWND\t1\t10:05:00\tabc\t10\t100.90\t101.10", "the price \"abc\""},
      {"NWND\t1\t10:05:00\t0\t10\t100.90\t101.10", "the price is 0"},
      {"NWND\t1\t10:05:00\t101.00\t10\t-1\t101.10", "the bid \"-1\""},
      {"NWND\t1\t10:05:00\t101.00\t10\t100.90\t100000000000", "the ask \"100000000000\" is too large"},
      {"NWND\t1\t10:05:00\t101.00", "the qty \"\""},
      {"\t1\t10:05:00\t101.00\t10\t100.90\t101.10", "no instrument"},
  };
  std::string text = "# test history\nissue_name\tday\ttime\tprice\tqty\tbid\task\n";
  text += "NWND\t2\t11:00:00\t100.50\t10\t100.40\t100.60\n";
  for (const auto& b : bad) text += std::string(b.line) + "\n";
  text += "NWND\t1\t11:00:00\t100.70\t10\t100.60\t100.80\n";
  LoadWithHistory(text);
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    SCOPED_TRACE(bad[i].line);
    std::string place(ChartTradeHistory::kFileName);
    place.append(":").append(std::to_string(i + 4)).append(": ");
    EXPECT_EQ(log_.Matching({place, bad[i].reason}).size(), 1u);
  }
  const std::vector<Row> days = Ask("NWND", kPrices, 2, 5, Ole("2026/12/01 00:00:00"), Ole("2026/12/14 23:00:00"));
  ASSERT_EQ(days.size(), 3u);  // the two good lines and the day's trades
  EXPECT_EQ(MomentText(days[0].moment), "2026/12/10 00:00:00");
  EXPECT_NEAR(days[0].Value(0x10), 100.50, 1e-9);
  EXPECT_EQ(MomentText(days[1].moment), "2026/12/11 00:00:00");
  EXPECT_NEAR(days[1].Value(0x10), 100.70, 1e-9);

  // A header without a column reads no line, and says which column.
  ChartTradeHistory history;
  const std::vector<std::string> errors =
      history.LoadText("issue_name\tday\ttime\tprice\tbid\task\nNWND\t1\t11:00:00\t1\t1\t1\n", "h.txt",
                       At("2026/12/14"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "h.txt:1: the header has no column qty");
  EXPECT_EQ(history.TradesOf("NWND"), nullptr);
}

TEST_F(ChartServerTest, HistoryDaysCountTradingDaysBackFromTheDataSetsDay) {
  const struct {
    const char* dataSetDay;
    int back;
    const char* date;
  } cases[] = {
      {"2026/12/14", 1, "2026/12/11"},  // Monday: the Friday before
      {"2026/12/14", 5, "2026/12/07"},
      {"2026/12/14", 6, "2026/12/04"},
      {"2026/12/17", 3, "2026/12/14"},  // Thursday
      {"2026/12/17", 4, "2026/12/11"},
      {"2027/01/04", 2, "2026/12/31"},  // across the year
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dataSetDay << " back " << c.back);
    ChartTradeHistory history;
    const std::string text = "issue_name\tday\ttime\tprice\tqty\tbid\task\nX\t" + std::to_string(c.back) +
                             "\t12:34:56\t1.5\t1\t1.4\t1.6\n";
    EXPECT_TRUE(history.LoadText(text, "h.txt", At(c.dataSetDay)).empty());
    ASSERT_NE(history.TradesOf("X"), nullptr);
    EXPECT_EQ(MomentText(history.TradesOf("X")->front().moment), std::string(c.date) + " 12:34:56");
  }
  // The data set's day is that of its latest trade; a data set without trades counts from today.
  SandboxTable trades(*FindTableShape("Trade"));
  EXPECT_EQ(MomentText(ChartTradeHistory::DataSetDay(trades, At("2027/03/03 09:10:11"))), "2027/03/03 00:00:00");
  std::string error;
  SandboxRow row;
  for (const char* moment : {"2026/12/14 10:00:00", "2026/12/15 09:00:00", ""}) {
    ASSERT_TRUE(trades.MakeRow(trades.NextId(), {{"affirm_moment", moment}}, row, &error)) << error;
    trades.Put(row);
  }
  EXPECT_EQ(MomentText(ChartTradeHistory::DataSetDay(trades, At("2027/03/03"))), "2026/12/15 00:00:00");
}

TEST_F(ChartServerTest, TheSmallDataSetWithoutHistoryStillAnswers) {
  Load(VANTOR_TESTDATA_DIR "/sandbox");
  EXPECT_TRUE(log_.Matching({"chart history"}).empty());
  const std::vector<Row> hours = Ask("NWND", kPrices, 2, 4, Ole("2026/12/14 00:00:00"), Ole("2026/12/14 23:00:00"));
  ASSERT_EQ(hours.size(), 2u);  // 09:55, and 10:10 (the 10:15 report is not confirmed)
  EXPECT_EQ(MomentText(hours[0].moment), "2026/12/14 09:00:00");
  EXPECT_EQ(MomentText(hours[1].moment), "2026/12/14 10:00:00");
  // The loaded trades carry the inside prices the data set gives the instrument.
  const std::vector<Row> ticks = Ask("NWND", kPrices, 1, 0, Ole("2026/12/14 23:00:00"), 5);
  ASSERT_EQ(ticks.size(), 2u);
  for (const Row& tick : ticks) {
    EXPECT_NEAR(tick.Value(0x10), 101.25, 1e-9);
    EXPECT_NEAR(tick.Value(0x20), 101.75, 1e-9);
  }
}

TEST_F(ChartServerTest, TheMarketsChartsHoldWeeksOfHistoryLeadingIntoTheDay) {
  Load(VANTOR_TESTDATA_DIR "/market");
  EXPECT_TRUE(log_.Matching({"chart history"}).empty());
  const std::vector<std::uint32_t> traded = exchange_.RowIds("Trade");
  ASSERT_FALSE(traded.empty());
  std::set<std::string> instruments;
  for (std::uint32_t id : traded) {
    const std::string name = exchange_.CellText("Trade", id, "issue_name").value_or("");
    const std::string status = exchange_.CellText("Trade", id, "status").value_or("");
    if (status == "2" || status == "12") instruments.insert(name);
  }
  ASSERT_GT(instruments.size(), 100u);
  const double end = Ole("2026/12/14 23:00:00");
  for (const std::string& instrument : instruments) {
    SCOPED_TRACE(instrument);
    // A week of days from 23:00 a week back: the four trading days after it, one bar each, then the day.
    const std::vector<Row> days = Ask(instrument, kPrices, 2, 5, Ole("2026/12/07 23:00:00"), end);
    ASSERT_EQ(days.size(), 5u);
    const char* want[] = {"2026/12/08", "2026/12/09", "2026/12/10", "2026/12/11", "2026/12/14"};
    for (std::size_t i = 0; i < days.size(); ++i)
      EXPECT_EQ(MomentText(days[i].moment), std::string(want[i]) + " 00:00:00");
    // The day opens where the history closed.
    EXPECT_NEAR(days[4].Value(0x8), days[3].Value(0x10), days[3].Value(0x10) * 0.01);
    // A month of it, and the history's ticks inside their spread.
    EXPECT_EQ(Ask(instrument, kPrices, 2, 5, Ole("2026/11/14 00:00:00"), end).size(), 21u);
    for (const Row& tick : Ask(instrument, kPrices, 1, 0, Ole("2026/12/11 23:00:00"), 20)) {
      EXPECT_LE(tick.Value(0x10), tick.Value(0x8));
      EXPECT_GE(tick.Value(0x20), tick.Value(0x8));
    }
  }
}

// Run on a later day, the history leads up to that day; the data set's own day keeps its own trades.
class ChartHistoryDayTest : public ChartServerTest,
                            public ::testing::WithParamInterface<std::tuple<const char*, const char*, const char*>> {};

TEST_P(ChartHistoryDayTest, TheHistoryLeadsUpToTheDayTheExchangeRuns) {
  const auto [today, weekFrom, days] = GetParam();
  Load(VANTOR_TESTDATA_DIR "/market", today);
  std::string shown;
  for (const Row& day : Ask("GOMIQ", kPrices, 2, 5, Ole(weekFrom), Ole(today)))
    shown += (shown.empty() ? "" : " ") + MomentText(day.moment).substr(0, 10);
  EXPECT_EQ(shown, days);
}

INSTANTIATE_TEST_SUITE_P(
    Days, ChartHistoryDayTest,
    ::testing::Values(
        // Thursday: the trades' Monday between history days.
        std::make_tuple("2026/12/17 09:00:00", "2026/12/10 23:00:00", "2026/12/11 2026/12/14 2026/12/15 2026/12/16"),
        // Months later: history days only.
        std::make_tuple("2027/06/02 09:00:00", "2027/05/26 23:00:00", "2027/05/27 2027/05/28 2027/05/31 2027/06/01")));

TEST_F(ChartServerTest, TheActivitysTradesCarryTheBestPriceTheyTook) {
  Load(VANTOR_TESTDATA_DIR "/market");
  // Every event a second apart, so that each trade is the last tick at its own moment.
  exchange_.SetActivityWallClock([second = 0]() mutable {
    MomentBytes m{};
    char text[32];
    ++second;
    std::snprintf(text, sizeof text, "2026/12/14 12:%02d:%02d", second / 60 % 60, second % 60);
    EXPECT_TRUE(MomentBytesFromText(text, m));
    return m;
  });
  int trades = 0;
  for (int i = 0; i < 2000 && trades < 8; ++i) {
    for (const ActivityEvent& event : exchange_.PlayActivity(1)) {
      if (event.kind != ActivityEvent::kTrade) continue;
      ++trades;
      SCOPED_TRACE(event.Describe());
      const std::vector<Row> last = Ask(event.issue, kPrices, 1, 0, Ole("2026/12/14 13:00:00"), 1);
      ASSERT_EQ(last.size(), 1u);
      const double price = last[0].Value(0x8), bid = last[0].Value(0x10), ask = last[0].Value(0x20);
      EXPECT_NEAR(price, std::stod(event.price), 1e-9);
      EXPECT_GT(bid, 0);
      EXPECT_LE(bid, price);
      EXPECT_GE(ask, price);
      // A taken ask was the best ask, a taken bid the best bid.
      EXPECT_NEAR(event.side == 'A' ? ask : bid, price, 1e-9);
    }
  }
  EXPECT_EQ(trades, 8);
}

}  // namespace
