// The other traders' activity on the larger data set: repeatable from its seed, keeping every table
// consistent, never touching the user's orders, and paced by a thread that stops with the exchange.
#include "sandbox/ActivityPacer.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <thread>
#include <tuple>

namespace {

const std::string kMarket = VANTOR_TESTDATA_DIR "/market";

MomentBytes FixedMoment() {
  // Installed as the activity's wall clock by Load, so that moments written by the activity do not
  // depend on when the test runs.
  MomentBytes moment{};
  MomentBytesFromText("2026/12/14 11:00:00.00", moment);
  return moment;
}

// A number of a cell as the exchange writes it ("267.82000" -> 26782000 in units of 10^-5).
long long Units(const std::string& text) {
  const std::size_t point = text.find('.');
  std::string digits = text.substr(0, point);
  std::string decimals = point == std::string::npos ? "" : text.substr(point + 1);
  decimals.resize(5, '0');
  return std::atoll((digits + decimals).c_str());
}

// The fixture prepares exchanges on the large data set; each test creates its own, because several
// compare exchanges or need a fresh one for each setting. What makes a run repeatable is set in
// Load: the same data, the seed and a fixed wall clock.
class MarketActivityTest : public ::testing::Test {
 protected:
  void Load(SandboxExchange& exchange, std::uint64_t seed) {
    std::string error;
    ASSERT_TRUE(exchange.LoadDataSet(kMarket, &error)) << error;
    // The settings are fetched only after the data set is loaded, since that is where the rate and
    // the list of firms come from. Just the seed is replaced.
    ActivitySettings settings = exchange.Activity();
    settings.seed = seed;
    exchange.SetActivity(settings);
    exchange.SetActivityWallClock(&FixedMoment);
  }
  std::string Cell(const SandboxExchange& exchange, const std::string& table, std::uint32_t id,
                   const std::string& column) {
    return exchange.CellText(table, id, column).value_or("<none>");
  }

  RecordingOutbox outbox_;
};

TEST_F(MarketActivityTest, TheDataSetNamesTheFirmsPlayedAndLeavesTheDemoUsersFirmOut) {
  SandboxExchange exchange(outbox_);
  Load(exchange, 59);
  const ActivitySettings settings = exchange.Activity();
  EXPECT_EQ(settings.seed, 59u);
  EXPECT_GT(settings.rate, 0);
  // ALFA is the firm the demo user trades for. With it absent from this list, the activity does
  // not act in the user's name, which the consistency test relies on when it looks for ALFA in the
  // events.
  EXPECT_EQ(settings.firms, (std::vector<std::string>{"BETA", "GAMMA", "KAPPA", "SIGMA", "OMEGA"}));
  EXPECT_FALSE(settings.tradeOtherOrders);
}

// Two exchanges with seed 59 must agree event for event, and a third with seed 60 must differ, so
// that the equality is not simply the result of a seed that has no effect.
TEST_F(MarketActivityTest, AFixedSeedPlaysTheSameSequenceOfEvents) {
  SandboxExchange first(outbox_);
  SandboxExchange second(outbox_);
  SandboxExchange other(outbox_);
  Load(first, 59);
  Load(second, 59);
  Load(other, 60);
  const std::vector<ActivityEvent> played = first.PlayActivity(200);
  const std::vector<ActivityEvent> again = second.PlayActivity(200);
  const std::vector<ActivityEvent> elsewhere = other.PlayActivity(200);
  ASSERT_EQ(played.size(), 200u);
  ASSERT_EQ(again.size(), 200u);
  std::vector<std::string> a, b, c;
  // Events are compared by their descriptions, which carry the kind, instrument, side, price,
  // quantity, firm and quote number, so a mismatch prints in readable form.
  for (const ActivityEvent& event : played) a.push_back(event.Describe());
  for (const ActivityEvent& event : again) b.push_back(event.Describe());
  for (const ActivityEvent& event : elsewhere) c.push_back(event.Describe());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);

  // The first events of seed 59 on testdata/market, as the run folder's market starts.
  const std::vector<std::string> expected = {
      "quote BVUNO39 A 101.04000 5 OMEGA #4931",    "change XIGOJ A 253.06000 580 GAMMA #2020",
      "quote WOPAJ A 172.09000 100 OMEGA #4932",    "change VURUJ B 353.19000 290 BETA #3446",
      "cancel HEHEJ A 160.63000 140 GAMMA #2927",   "quote JUSUX B 387.34000 550 SIGMA #4933",
      "quote DANAVG A 104.34000 490 KAPPA #4934",   "quote FEMIX A 182.44000 180 SIGMA #4935",
      "quote YOHEZ B 88.44000 160 KAPPA #4936",     "quote FELOV B 278.41000 370 OMEGA #4937",
      "change GONOZ B 283.08000 230 GAMMA #311",
  };
  // The size is asserted first because the loop indexes a by the expected list. In that list the
  // new quotes take the numbers 4931 to 4937 one after another, while changes and cancels name
  // quotes that rested before, such as #2020. A change in the data set or in the order in which
  // random numbers are drawn shows up here.
  ASSERT_GE(a.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(a[i], expected[i]) << "event " << i;
}

// A news item names the instrument's company by the first word of its full name, in the subject and
// the body the workstations read.
TEST_F(MarketActivityTest, NewsNamesTheCompanyByItsFullName) {
  SandboxExchange exchange(outbox_);
  Load(exchange, 59);
  std::map<std::string, std::string> companies;
  for (std::uint32_t id : exchange.RowIds("Issue")) {
    const std::string full = Cell(exchange, "Issue", id, "full_name");
    // The company is everything before the first space. A full name without a space is taken
    // whole, because find then returns npos.
    companies[Cell(exchange, "Issue", id, "name")] = full.substr(0, full.find(' '));
  }
  std::size_t checked = 0;
  for (int i = 0; i < 400; ++i) {
    // Events are played one at a time, with the row numbers noted before each, so the row that
    // appeared can be tied to the event that caused it.
    const std::vector<std::uint32_t> before = exchange.RowIds("News");
    const std::vector<ActivityEvent> played = exchange.PlayActivity(1);
    if (played.empty() || played[0].kind != ActivityEvent::kNews)
      continue;
    std::vector<std::uint32_t> added;
    for (std::uint32_t id : exchange.RowIds("News"))
      if (std::find(before.begin(), before.end(), id) == before.end())
        added.push_back(id);
    ASSERT_EQ(added.size(), 1u);
    const std::string subject = Cell(exchange, "News", added[0], "subject");
    const std::string company = companies[played[0].issue];
    ASSERT_FALSE(company.empty()) << played[0].issue;
    // One character more than the company's length is compared, so the name has to end at a space;
    // a subject that merely begins with the same letters does not pass.
    EXPECT_EQ(subject.substr(0, company.size() + 1), company + " ") << subject;
    EXPECT_EQ(Cell(exchange, "News", added[0], "body"), subject + ".");
    ++checked;
  }
  EXPECT_GT(checked, 0u) << "no news in 400 events";
}

// A played news item names its company in words read whole from the instrument's wide full name, and
// its instrument by the code traders write: in the subject and the body as a word of its own, which
// is where the news window marks it and a news rule on the instrument finds it, and in the keywords
// on a line of its own, ended by a line feed as the window reads them, with nothing else.
TEST_F(MarketActivityTest, PlayedNewsNameTheCompanyAndTheInstrumentWhereTheWindowAndTheRulesLook) {
  SandboxExchange exchange(outbox_);
  Load(exchange, 59);
  std::map<std::string, std::string> fullNames;
  for (std::uint32_t id : exchange.RowIds("Issue"))
    fullNames[Cell(exchange, "Issue", id, "name")] = Cell(exchange, "Issue", id, "full_name");
  const char* const phrases[] = {"raises its outlook", "signs a supply contract", "appoints a new chief executive",
                                 "reports quarterly results", "opens a new plant", "plans a share buyback"};
  std::size_t checked = 0;
  for (int i = 0; i < 400; ++i) {
    // The new row is expected to get the number after the last one, which is shorter than
    // comparing the table before and after. It needs a News table that already has rows, because
    // back() on an empty list is undefined.
    const std::uint32_t next = exchange.RowIds("News").back() + 1;
    const std::vector<ActivityEvent> played = exchange.PlayActivity(1);
    if (played.empty() || played[0].kind != ActivityEvent::kNews) continue;
    const std::string code = played[0].issue;
    SCOPED_TRACE(code);
    const std::string& full = fullNames[code];
    ASSERT_FALSE(full.empty());
    const std::string subject = Cell(exchange, "News", next, "subject");
    // The expected beginning is the first word of the full name, the code in brackets and a space.
    // Taking the code from the event and not from the text ties the wording to the instrument the
    // event says it is about.
    const std::string named = full.substr(0, full.find(' ')) + " (" + code + ") ";
    // rfind with position 0 can match only at the very start, which makes it a test for a prefix.
    // It is an ASSERT because the next check cuts the subject at the length of that prefix.
    ASSERT_EQ(subject.rfind(named, 0), 0u) << subject;
    // What follows the prefix has to equal one phrase in full, so nothing may stand before or
    // after it.
    EXPECT_NE(std::find(std::begin(phrases), std::end(phrases), subject.substr(named.size())), std::end(phrases))
        << subject;
    EXPECT_EQ(Cell(exchange, "News", next, "body"), subject + ".");
    EXPECT_EQ(Cell(exchange, "News", next, "keywords"), code + "\n");
    ++checked;
  }
  EXPECT_GT(checked, 5u) << "too few news in 400 events";
}

// After a thousand events the test rebuilds each derived figure from its source rows: day sizes
// from Trade, price levels from Quote, and best prices from those levels. It then compares them
// with what the exchange keeps in Issue and Aggregate, so an update missed on any path leaves a
// difference.
TEST_F(MarketActivityTest, AThousandEventsKeepEveryTableConsistent) {
  SandboxExchange exchange(outbox_);
  Load(exchange, 59);
  // The demo user's own orders, as they rest before the activity.
  std::map<std::uint32_t, std::string> own;
  for (std::uint32_t id : exchange.FindRows("Quote", "firm_name", "ALFA"))
    own[id] = Cell(exchange, "Quote", id, "price") + " " + Cell(exchange, "Quote", id, "qty");
  // Without any orders of ALFA in the data the comparison at the end would pass with nothing
  // compared.
  ASSERT_FALSE(own.empty());
  const std::size_t tradesBefore = exchange.RowCount("Trade");

  const std::vector<ActivityEvent> events = exchange.PlayActivity(1000);
  ASSERT_EQ(events.size(), 1000u);
  std::set<ActivityEvent::Kind> kinds;
  for (const ActivityEvent& event : events) kinds.insert(event.kind);
  // All five kinds have to occur, otherwise the checks below would say nothing about the code path
  // of the absent kind.
  EXPECT_EQ(kinds, (std::set<ActivityEvent::Kind>{ActivityEvent::kQuote, ActivityEvent::kChange, ActivityEvent::kCancel,
                                                  ActivityEvent::kTrade, ActivityEvent::kNews}));
  std::size_t cancels = 0;
  for (const ActivityEvent& event : events) {
    if (event.kind != ActivityEvent::kCancel) continue;
    ++cancels;
    // CellText returns an empty optional once the row is gone, so even asking for the quote's own
    // id must find nothing.
    EXPECT_FALSE(exchange.CellText("Quote", event.quoteId, "id")) << "a cancelled quote left the book: " << event.Describe();
  }
  EXPECT_GT(cancels, 0u);
  EXPECT_GT(exchange.RowCount("Trade"), tradesBefore);

  std::set<std::string> firms;
  for (std::uint32_t id : exchange.RowIds("Firm")) firms.insert(Cell(exchange, "Firm", id, "name"));
  std::map<std::string, std::uint32_t> issues;
  for (std::uint32_t id : exchange.RowIds("Issue")) issues[Cell(exchange, "Issue", id, "name")] = id;
  // The map holds one entry for each code. Two instruments sharing a code would leave it smaller
  // than the table, and the lookups by name below would be ambiguous.
  EXPECT_EQ(issues.size(), exchange.RowCount("Issue")) << "an instrument's code is its key";

  // Each trade's instrument, firms and price exist; the day's size is the sum of the confirmed trades.
  std::map<std::string, long long> daySize;
  for (std::uint32_t id : exchange.RowIds("Trade")) {
    const std::string issue = Cell(exchange, "Trade", id, "issue_name");
    ASSERT_EQ(issues.count(issue), 1u) << "trade " << id;
    EXPECT_EQ(Cell(exchange, "Trade", id, "issueID"), std::to_string(issues[issue])) << "trade " << id;
    EXPECT_EQ(firms.count(Cell(exchange, "Trade", id, "init_name")), 1u) << "trade " << id;
    EXPECT_EQ(firms.count(Cell(exchange, "Trade", id, "conf_name")), 1u) << "trade " << id;
    EXPECT_GT(Units(Cell(exchange, "Trade", id, "price")), 0) << "trade " << id;
    const std::string status = Cell(exchange, "Trade", id, "status");
    // Only trades in status 2 or 12 add to the day's size. The others still had to pass the checks
    // on instrument, firms and price above.
    if (status == "2" || status == "12") daySize[issue] += std::atoll(Cell(exchange, "Trade", id, "qty").c_str());
  }

  // The books: each level's total is its Aggregate row, the best prices and sizes are the instrument's.
  std::map<std::tuple<std::string, std::string, long long>, long long> levels;
  for (std::uint32_t id : exchange.RowIds("Quote")) {
    const std::string issue = Cell(exchange, "Quote", id, "issue_name");
    ASSERT_EQ(issues.count(issue), 1u) << "quote " << id;
    EXPECT_EQ(firms.count(Cell(exchange, "Quote", id, "firm_name")), 1u) << "quote " << id;
    // Quotes of the same instrument, side and price are added into one level. The price goes into
    // the key as a whole number, so "98.5" and "98.50000" fall on the same level.
    levels[{issue, Cell(exchange, "Quote", id, "type"), Units(Cell(exchange, "Quote", id, "price"))}] +=
        std::atoll(Cell(exchange, "Quote", id, "qty").c_str());
  }
  std::map<std::tuple<std::string, std::string, long long>, long long> aggregated;
  for (std::uint32_t id : exchange.RowIds("Aggregate"))
    aggregated[{Cell(exchange, "Aggregate", id, "issue_name"), Cell(exchange, "Aggregate", id, "type"),
                Units(Cell(exchange, "Aggregate", id, "price"))}] += std::atoll(Cell(exchange, "Aggregate", id, "qty").c_str());
  // Comparing the complete maps catches errors both ways: a level without its Aggregate row, and a
  // row left standing after the last quote at its price has gone.
  EXPECT_EQ(aggregated, levels);

  for (const auto& [issue, id] : issues) {
    // Zero stands for an empty side. That works because Units gives 0 only where there is no
    // positive price.
    long long bid = 0, bidSize = 0, ask = 0, askSize = 0;
    for (const auto& [key, qty] : levels) {
      const auto& [name, side, price] = key;
      if (name != issue) continue;
      if (side == "B" && price > bid) std::tie(bid, bidSize) = std::make_tuple(price, qty);
      // The lowest ask wins, but the start value 0 lies below every price, so the first ask has to
      // be let in explicitly. The bid side needs no such case, since any price is above 0.
      if (side == "A" && (ask == 0 || price < ask)) std::tie(ask, askSize) = std::make_tuple(price, qty);
    }
    if (bid == 0 && ask == 0) continue;  // no book: IPO, repo and auction instruments
    // For a book with one side only, the other side's figures are still 0 here, so the instrument
    // must show no price and no size there either.
    EXPECT_EQ(Units(Cell(exchange, "Issue", id, "bid_inside_price")), bid) << issue;
    EXPECT_EQ(std::atoll(Cell(exchange, "Issue", id, "bid_inside_size").c_str()), bidSize) << issue;
    EXPECT_EQ(Units(Cell(exchange, "Issue", id, "ask_inside_price")), ask) << issue;
    EXPECT_EQ(std::atoll(Cell(exchange, "Issue", id, "ask_inside_size").c_str()), askSize) << issue;
    if (bid > 0 && ask > 0) {
      EXPECT_LT(bid, ask) << issue << ": the activity crossed the book";
    }
    // An instrument without confirmed trades gets 0 from the map's operator[], so its day_size has
    // to read 0 too.
    EXPECT_EQ(std::atoll(Cell(exchange, "Issue", id, "day_size").c_str()), daySize[issue]) << issue;
  }

  // Nothing traded against, changed or cancelled the user's own orders.
  for (const auto& [id, was] : own)
    EXPECT_EQ(Cell(exchange, "Quote", id, "price") + " " + Cell(exchange, "Quote", id, "qty"), was) << "quote " << id;
  // Comparing the resting orders shows that they did not change; this shows that ALFA took part in
  // no event at all, neither as the acting firm nor as the other side.
  for (const ActivityEvent& event : events) {
    EXPECT_NE(event.firm, "ALFA") << event.Describe();
    EXPECT_NE(event.contra, "ALFA") << event.Describe();
  }
}

TEST_F(MarketActivityTest, TradesTakeTheUsersOrdersOnlyWhenTheDataSetSaysSo) {
  // Both runs use seed 7 and a new exchange, so the setting is the one difference between them and
  // the first run's trades cannot affect the second.
  for (const bool allowed : {false, true}) {
    SandboxExchange exchange(outbox_);
    Load(exchange, 7);
    ActivitySettings settings = exchange.Activity();
    settings.tradeOtherOrders = allowed;
    exchange.SetActivity(settings);
    // The user bids a cent above every best bid that leaves room for it: the best of each book.
    std::set<std::uint32_t> own;
    for (std::uint32_t issue : exchange.RowIds("Issue")) {
      const long long bid = Units(Cell(exchange, "Issue", issue, "bid_inside_price"));
      const long long ask = Units(Cell(exchange, "Issue", issue, "ask_inside_price"));
      // Prices are in units of 0.00001, so 2000 is two cents. With at least that much between the
      // sides, a bid one cent higher still stays below the ask and does not cross the book. Books
      // without a bid are passed over.
      if (bid == 0 || ask - bid < 2000) continue;
      const long long better = bid + 1000;  // one cent more, written with five decimals
      // Adding 100000 to the remainder and dropping the first digit keeps the leading zeros. For
      // 10001000 the whole part is 100 and the remainder 1000; 101000 without its first digit is
      // "01000", which gives "100.01000". Without this step the price would read 100.1000.
      const std::string price =
          std::to_string(better / 100000) + "." + std::to_string(better % 100000 + 100000).substr(1);
      std::uint32_t id = 0;
      std::string error;
      ASSERT_TRUE(exchange.InsertRow("Quote",
                                     {{"type", "B"}, {"issue_name", Cell(exchange, "Issue", issue, "name")},
                                      {"firm_name", "ALFA"}, {"wks", "trader1"}, {"qty", "1000"}, {"price", price},
                                      {"catalyst", "1"}},
                                     &id, &error))
          << error;
      own.insert(id);
    }
    // More than fifty best bids offer the activity plenty to trade against, so taking none in the
    // first run is a result and not a lack of chances.
    ASSERT_GT(own.size(), 50u);
    std::size_t taken = 0;
    for (const ActivityEvent& event : exchange.PlayActivity(1500)) {
      // For a trade, quoteId names the resting quote that was taken, so the set of the user's own
      // quotes is enough to pick out the trades that matter here.
      if (event.kind != ActivityEvent::kTrade || own.count(event.quoteId) == 0) continue;
      ++taken;
      EXPECT_EQ(event.contra, "ALFA");
    }
    if (allowed) {
      EXPECT_GT(taken, 0u) << "the data set lets the activity's trades take the user's orders";
    } else {
      EXPECT_EQ(taken, 0u) << "nothing trades against the user's own orders";
    }
  }
}

TEST_F(MarketActivityTest, TheActivityReachesTheStreamsAsOneBatchAnEvent) {
  SandboxExchange exchange(outbox_);
  Load(exchange, 59);
  LogInDemoClients(exchange);
  SandboxReply reply;
  SandboxMessage open{".ds", "ALFA@trader1.GUI3", 0, kMsgDsOpen, 12,
                      OpenBody(5, 1, "Issue", "name,trade_price,bid_inside_price,ask_inside_price", "name")};
  ASSERT_TRUE(exchange.Handle(open, true, reply));
  // The stream is opened and AfterReply run before the outbox is emptied, so that whatever belongs
  // to the opening is not counted as activity.
  exchange.AfterReply();
  outbox_.Take();
  const std::vector<ActivityEvent> events = exchange.PlayActivity(50);
  std::size_t trades = 0;
  for (const ActivityEvent& event : events) trades += event.kind == ActivityEvent::kTrade ? 1 : 0;
  ASSERT_GT(trades, 0u);
  std::size_t rows = 0;
  // Messages are counted by receiver without being decoded. There may be more than there are
  // trades, because a quote that moves a best price also changes a column of this stream; hence
  // the comparison with "at least".
  for (const SandboxMessage& message : outbox_.Take()) rows += message.to == "ALFA@trader1.GUI3" ? 1 : 0;
  EXPECT_GE(rows, trades) << "every trade's new last price reaches the open Issue stream";
}

TEST(ActivitySettings, TheSettingsFileOverridesTheDataSetKeyByKey) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString();
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // anything reads it.
  std::ofstream(folder + "/Sandbox.ini") << "[SANDBOX]\nActivity=4\nSeed=59\nFirms=BETA, GAMMA\n";
  struct Case {
    const char* settings;
    double rate;
    std::uint64_t seed;
    std::size_t firms;
  };
  // A key present in the settings file wins even if its value is unusable: "lots" and -5 both give
  // a rate of 0 and do not fall back to the data set's 4. Keys that are absent keep the data set's
  // values, and Firms replaces the list as a whole, so one firm is left and not three.
  const Case cases[] = {
      {"", 4, 59, 2},
      {"[SANDBOX]\nActivity=0\n", 0, 59, 2},
      {"[SANDBOX]\nActivity=12.5\nSeed=3\n", 12.5, 3, 2},
      {"[SANDBOX]\nActivity=lots\n", 0, 59, 2},
      {"[SANDBOX]\nActivity=-5\n", 0, 59, 2},
      {"[SANDBOX]\nFirms=KAPPA\n", 4, 59, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a file of its own by counting n up, so no case can see the settings of
    // another.
    const std::string ini = folder + "/VAZUZO" + std::to_string(n++) + ".ini";
    std::ofstream(ini) << c.settings;
    const ActivitySettings settings = ActivitySettings::Read(folder, ini);
    EXPECT_EQ(settings.rate, c.rate) << c.settings;
    EXPECT_EQ(settings.seed, c.seed) << c.settings;
    EXPECT_EQ(settings.firms.size(), c.firms) << c.settings;
  }
  EXPECT_EQ(ActivitySettings::Read(folder + "/none", "").rate, 0) << "without a file the activity is off";
}

TEST(ActivityPacer, PlaysTheEventsDueAtItsRate) {
  std::size_t asked = 0;
  // The pacer calls this with the number of events due and takes the result as the number played.
  // Returning count in full plays an exchange that always has something to do.
  ActivityPacer pacer([&](std::size_t count) { return asked += count, count; }, {});
  pacer.SetRate(4);
  // Advance is given the time, so the test can use invented moments and needs no sleeping.
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  EXPECT_EQ(pacer.Advance(t0), 0u);
  // At 4 events a second, 200 ms amount to 0.8 of an event, which plays nothing but is not lost:
  // the remaining 800 ms add 3.2, and the next call plays 4. The half second after that brings 2
  // more, 6 in all.
  EXPECT_EQ(pacer.Advance(t0 + std::chrono::milliseconds(200)), 0u);
  EXPECT_EQ(pacer.Advance(t0 + std::chrono::seconds(1)), 4u);
  EXPECT_EQ(pacer.Advance(t0 + std::chrono::milliseconds(1500)), 2u);
  EXPECT_EQ(pacer.Played(), 6u);
  EXPECT_EQ(pacer.Dropped(), 0u);
}

TEST(ActivityPacer, ARateItCannotKeepIsLoggedOnceAndNeverQueued) {
  LogRecorder log;
  ActivityPacer pacer([](std::size_t count) { return count; }, log.Sink());
  pacer.SetRate(10);
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  pacer.Advance(t0);
  // A minute at 10 events a second makes 600 due. One second's worth, 10, is played and the other
  // 590 are dropped, so a stall is never followed by a burst.
  EXPECT_EQ(pacer.Advance(t0 + std::chrono::seconds(60)), 10u) << "at most a second's worth at once";
  EXPECT_EQ(pacer.Dropped(), 590u);
  EXPECT_EQ(pacer.Advance(t0 + std::chrono::seconds(120)), 10u);
  EXPECT_EQ(pacer.Advance(t0 + std::chrono::milliseconds(120500)), 5u) << "a rate it keeps plays whole again";
  // The rate was missed twice, at 60 s and at 120 s, yet one line is logged.
  EXPECT_EQ(log.Matching({"activity", "more than the exchange can apply"}).size(), 1u);
}

// On Linux each thread of the process has an entry in this folder. Names starting with a dot are
// the folder itself and its parent and are not counted. If the folder cannot be opened the count
// is 0.
std::size_t ThreadCount() {
  std::size_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.' ? 1 : 0;
    closedir(tasks);
  }
  return count;
}

TEST(ActivityPacer, TheActivityStopsWhenTheExchangeClosesAndLeavesNoThread) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string ini = dir.filePath("VAZUZO.ini").toStdString();
  std::ofstream(ini) << "[SANDBOX]\nActivity=500\n";
  {
    // The threads that outlive a peer whatever it does (the bus's, a sanitizer's) start here first.
    SandboxPeer quiet;
    std::string error;
    ASSERT_TRUE(quiet.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
    EXPECT_FALSE(quiet.Activity().Running()) << "the small data set asks for no activity";
    std::thread([] {}).join();
  }
  // The baseline is taken after the quiet peer has been destroyed, so threads that merely stay
  // around from first use are part of it and are not blamed on the activity.
  const std::size_t before = ThreadCount();
  {
    SandboxPeer peer;
    // The settings file has to be named before Start for its rate of 500 to take the place of the
    // data set's.
    peer.SetSettingsFile(ini);
    std::string error;
    ASSERT_TRUE(peer.Start(kMarket, &error)) << error;
    EXPECT_TRUE(peer.Activity().Running());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waiting for a count with a generous deadline keeps the test quick on a fast machine and
    // still passes on a slow one; the 30 s are used up only on failure.
    while (peer.Activity().Played() < 20 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(peer.Activity().Played(), 20u);
    peer.Stop();
    EXPECT_FALSE(peer.Activity().Running());
    const std::uint64_t played = peer.Activity().Played();
    const std::size_t trades = peer.Exchange().RowCount("Trade");
    EXPECT_EQ(peer.Activity().Played(), played);
    EXPECT_EQ(peer.Exchange().RowCount("Trade"), trades);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The system may list an ended thread for a moment longer, so the count is polled until it has
  // fallen back.
  while (ThreadCount() > before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Fewer threads than before are fine, because one counted in the baseline may have ended in the
  // meantime.
  EXPECT_LE(ThreadCount(), before);
}

}  // namespace
