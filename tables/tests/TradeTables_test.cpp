// The trade tables over the sandbox exchange: the Trades list in its order and under its filter,
// the chart's ticks and the last-sale table with its count of the day.
#include "tables/TradeDataSource.h"
#include "tables/TradeMVItem.h"

#include "tables/ReferenceLists.h"
#include "tables/RegistryLists.h"
#include "tables/WholeTable.h"

#include "tables/tests/TableTestSupport.h"
#include "tables/tests/TradeTestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using registry_test::RegistrySandboxTest;

// Takes no lock, so tests call it after they have waited for the changes they expect.
std::vector<int> TradeIds(const CFEDataObject& t)
{
    std::vector<int> ids;
    for (int i = 0; i < t.GetCount(); ++i)
        ids.push_back(t.GetItemId(i));
    return ids;
}

// Changes go to the exchange and come back to the tables through their streams. A test therefore
// has to wait for a notification before it looks at a table.
class TradeTablesTest : public RegistrySandboxTest {
protected:
    // Returns the id the exchange gave the row, or 0 when the insert failed. A failure is reported
    // but does not stop the test.
    std::uint32_t InsertTrade(const CellTexts& cells)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("Trade", cells, &id, &error)) << error;
        return id;
    }
    void ChangeTrade(std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        EXPECT_TRUE(Exchange().ChangeRow("Trade", id, cells, &error)) << error;
    }

    // A member and not a local, so it spans the whole test, including SetUp and TearDown of
    // derived fixtures.
    trade_test::SortOrderScope sortOrders;
};

TEST_F(TradeTablesTest, ListsTradesNewestFirstAndResortsOnAHeaderClick)
{
    WholeTable<CTradeDataSource> trades(true, registry);
    trades.Open(1);
    ASSERT_TRUE(trades.WaitSynchronized(20000));
    EXPECT_EQ(TradeIds(trades), (std::vector<int>{5, 3, 1, 4, 6, 2}));
    EXPECT_EQ(trades.GetTableName(), QStringLiteral("Trade"));
    EXPECT_EQ(trades.GetColorFolder(), 43);

    table_test::RecordingListener listener(trades);
    listener.checkOnReset = false;  // a re-sort changes the order the mirror saw
    listener.Attach();
    TradeSortOrder.OnHeaderClick(0, 0);
    ResortTrades(trades);
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset"}));
    EXPECT_EQ(TradeIds(trades), (std::vector<int>{3, 4, 6, 2, 1, 5})) << "by name, ties oldest first";

    const std::uint32_t id = InsertTrade({{"issue_name", "BOND26"}, {"status", "1"}, {"type", "B"},
                                          {"trade_moment", "2026/12/14 11:00:00.00"}});
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    // The new trade is placed by the name order of the last re-sort: BOND26 goes to the third
    // place although it is the newest trade.
    EXPECT_EQ(TradeIds(trades), (std::vector<int>{3, 4, static_cast<int>(id), 6, 2, 1, 5}));
    EXPECT_TRUE(listener.Faults().empty());

    // The two text calls take no row; they read the current one, which this makes trade 3.
    ASSERT_TRUE(trades.SelectItem(0));
    QString text;
    trades.GetDisplayText(7, text);
    EXPECT_EQ(text, QStringLiteral("COM"));
    trades.GetCellText(1, text);
    EXPECT_EQ(text, QStringLiteral("B"));
}

TEST_F(TradeTablesTest, RowColourFollowsTheStatusGroup)
{
    struct Services : TableServices {
        // The result carries the colour number that was asked for, so 0x100 + 17 proves that
        // colour 17 was requested. Another folder gives 1 and fails the checks.
        COLORREF GetAppColor(int folder, int colour) override { return folder == 43 ? 0x100 + colour : 1; }
        // Runs even when an ASSERT leaves the test early. The global pointer is cleared before
        // this object dies, and the colours are loaded again so later tests do not keep the
        // made-up ones. Being declared before the table, it is also destroyed after it.
        ~Services() override
        {
            SetTableServices(nullptr);
            LoadTradeColors();
        }
    } services;
    SetTableServices(&services);
    WholeTable<CTradeDataSource> trades(true, registry);
    trades.Open(1);
    ASSERT_TRUE(trades.WaitSynchronized(20000));
    table_test::RecordingListener listener(trades);
    listener.Attach();
    const int fresh = trades.FindIndexById(5);  // status 1
    const int done = trades.FindIndexById(1);   // status 2
    // The expected colours are 17 for status 1 of the new group, 5 for the ordinary status 2, and
    // 19 once the trade has status 11 of the deleted group.
    EXPECT_EQ(trades.GetRowTextColor(fresh), 0x100u + 17);
    EXPECT_EQ(trades.GetRowTextColor(done), 0x100u + 5);
    ChangeTrade(1, {{"status", "11"}});
    ASSERT_TRUE(listener.WaitCount("chg", 1));
    EXPECT_EQ(trades.GetRowTextColor(trades.FindIndexById(1)), 0x100u + 19);
}

// Accepts the trades of one instrument.
class IssueFilter : public ItfDataFilter {
public:
    // The record arrives untyped, so this filter may only be given to tables whose rows are
    // CTradeItem.
    bool Accept(const void* record) override
    {
        return static_cast<const CTradeItem*>(record)->issue_name == QStringLiteral("NWND");
    }
    void Reset() override {}
    bool EditDialog() override { return false; }
    QString GetDescription() override { return {}; }
};

TEST_F(TradeTablesTest, FilterDropsRejectedRowsAndKeepsARowWhoseUpdateItRejects)
{
    IssueFilter filter;
    filter.m_nUseFilter = 1;
    WholeTable<CTradesDataObject> trades(true, registry);
    // The filter is attached before Open() so that the first load already goes through it.
    trades.m_pFilter = &filter;
    trades.Open(1);
    ASSERT_TRUE(trades.WaitSynchronized(20000));
    EXPECT_EQ(TradeIds(trades), (std::vector<int>{5, 1, 2}));

    table_test::RecordingListener listener(trades);
    listener.Attach();
    // Neither this update nor the ACME insert produces an event to wait for. The accepted NWND
    // insert after them serves as the marker: once it is seen, the two before it have been
    // handled.
    ChangeTrade(1, {{"issue_name", "ACME"}, {"status", "5"}});
    InsertTrade({{"issue_name", "ACME"}, {"trade_moment", "2026/12/14 12:00:00.00"}});
    const std::uint32_t kept = InsertTrade({{"issue_name", "NWND"}, {"trade_moment", "2026/12/14 12:01:00.00"}});
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    EXPECT_EQ(TradeIds(trades), (std::vector<int>{static_cast<int>(kept), 5, 1, 2}));
    ASSERT_TRUE(trades.SelectItem(trades.FindIndexById(1)));
    EXPECT_EQ(trades.Current().issue_name, QStringLiteral("NWND")) << "the rejected update left the old row";
    EXPECT_EQ(trades.Current().status, 2);

    filter.m_nUseFilter = 0;
    // Rows turned away earlier were not kept, so the table has to load again, hence the second
    // wait. The six trades of the sandbox and the two inserted here make eight.
    trades.Refilter();
    ASSERT_TRUE(trades.WaitSynchronized(20000));
    EXPECT_EQ(trades.GetCount(), 8) << "without the filter every trade is back";
}

// A chart that records what it is given.
class TestChart : public ITradeChart {
public:
    QString GetChartInstrument() const override { return QStringLiteral("NWND"); }
    Hwnd GetChartWindow() const override { return {}; }
    // Stands for the chart's trading hours: 09:55 is refused and 10:10 accepted.
    bool AcceptsTradeMoment(const Moment& m) const override { return m.hour >= 10; }
};

class RecordingTicks : public CTradesTicksDataObject {
public:
    using CTradesTicksDataObject::CTradesTicksDataObject;
    std::vector<int> Ticks() const
    {
        std::lock_guard lock(mutex_);
        return ticks_;
    }

protected:
    void PostTick(const CTradeItem& item) override
    {
        // Ticks are posted while the test thread polls Ticks(), so both sides take the lock.
        std::lock_guard lock(mutex_);
        ticks_.push_back(item.id);
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> ticks_;
};

TEST_F(TradeTablesTest, ChartTicksTakeTheInstrumentsTradesThatQualifyOnInsertOrUpdate)
{
    TestChart chart;
    WholeTable<RecordingTicks> ticks(true, registry);
    // The chart supplies the instrument and the hours, so it must be set before Open() starts
    // loading trades.
    ticks.SetChart(&chart);
    ticks.Open(1);
    ASSERT_TRUE(ticks.WaitSynchronized(20000));
    // NWND rows: 1 (status 2, 10:10) ticks; 2 (status 2, 09:55) is outside the hours; 5 (status 1) is not a trade.
    EXPECT_EQ(ticks.Ticks(), (std::vector<int>{1}));
    EXPECT_EQ(ticks.GetCount(), 0) << "no rows kept";

    const char* at = "2026/12/14 11:00:00.00";
    const std::uint32_t cob = InsertTrade({{"issue_name", "NWND"}, {"status", "18"}, {"type", "A"}, {"affirm_moment", at}});
    const std::uint32_t one = InsertTrade({{"issue_name", "NWND"}, {"status", "12"}, {"type", "B"}, {"affirm_moment", at}});
    // Three trades that must not tick: status 18 with type B instead of A, a repo trade (type_ext
    // R), and another instrument.
    InsertTrade({{"issue_name", "NWND"}, {"status", "18"}, {"type", "B"}, {"affirm_moment", at}});
    InsertTrade({{"issue_name", "NWND"}, {"status", "2"}, {"type_ext", "R"}, {"affirm_moment", at}});
    InsertTrade({{"issue_name", "ACME"}, {"status", "2"}, {"affirm_moment", at}});
    ChangeTrade(cob, {{"qty", "5"}});  // status 18 again: not on update
    ChangeTrade(one, {{"qty", "5"}});  // status 12 again: not on update
    // Trade 5 moves from status 1 to 2, and an update to status 2 does tick, unlike the updates to
    // 12 and 18 above.
    ChangeTrade(5, {{"status", "2"}, {"affirm_moment", at}});
    const std::uint32_t last = InsertTrade({{"issue_name", "NWND"}, {"status", "2"}, {"affirm_moment", at}});
    std::vector<int> expected{1, static_cast<int>(cob), static_cast<int>(one), 5, static_cast<int>(last)};
    // The table keeps no rows, so the ticks themselves are polled, for about ten seconds at most.
    // The last insert is a good tick, so a wrong one sent before it would already be in the list
    // and break the comparison.
    for (int i = 0; i < 2000 && ticks.Ticks().size() < expected.size(); ++i)
        QThread::msleep(5);
    EXPECT_EQ(ticks.Ticks(), expected);

    char buffer[1024];
    // Both ends of the key range are the chart's instrument, which limits the stream to that one
    // name.
    EXPECT_STREQ(ticks.GetKeyFrom(buffer), "NWND");
    EXPECT_STREQ(ticks.GetKeyTo(buffer), "NWND");
}

class LastSaleTest : public TradeTablesTest {
protected:
    // Which trades count as last sales depends on the trading windows of the listings, so these
    // are loaded and published through the global pointer before a test opens its last-sale table.
    void SetUp() override
    {
        TradeTablesTest::SetUp();
        listings = std::make_unique<WholeTable<CFullListingDataObjectDS>>(registry);
        listings->Open(1);
        ASSERT_TRUE(listings->WaitSynchronized(20000));
        g_pFullListingDataObjectDS = listings.get();
    }
    // The global pointers are cleared before the listings are destroyed. One of them may point to
    // a table that was local to the test body, so it is reset here even if an ASSERT ended the
    // test early.
    void TearDown() override
    {
        g_pTradesMVDataObject = nullptr;
        g_pFullListingDataObjectDS = nullptr;
        listings.reset();
        TradeTablesTest::TearDown();
    }

    std::unique_ptr<CFullListingDataObjectDS> listings;
};

TEST_F(LastSaleTest, KeepsOnlyLastSalesAndDropsARowWhoseUpdateIsNoLongerOne)
{
    trade_test::ClockScope clock("2026/12/14 12:00");
    WholeTable<CTradesMVDataObject> mv(true, registry);
    mv.Open(1);
    ASSERT_TRUE(mv.WaitSynchronized(20000));
    // 1 and 3 in the window; 6 at its first minute; 2 before it; 4 before listing B's; 5 not a trade.
    std::vector<int> ids = TradeIds(mv);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(mv.GetColorFolder(), 44);
    QString text = QStringLiteral("x");
    mv.GetDisplayText(0, text);
    EXPECT_EQ(text, QString());

    table_test::RecordingListener listener(mv);
    listener.Attach();
    // Unlike the filtered list above, which keeps the old row when an update is rejected, this
    // table removes a row whose update no longer qualifies. Here the trade becomes cancelled.
    ChangeTrade(1, {{"status", "5"}});
    ASSERT_TRUE(listener.WaitCount("del", 1));
    EXPECT_EQ(mv.FindIndexById(1), -1);
    // At 10:30 the trade falls inside the window. The table did not hold it, so the exchange's
    // update shows up as an insert.
    ChangeTrade(2, {{"affirm_moment", "2026/12/14 10:30:00.00"}});
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    EXPECT_GE(mv.FindIndexById(2), 0) << "an update that makes a last sale brings the row in";
    EXPECT_TRUE(listener.Faults().empty());
}

TEST_F(LastSaleTest, CountsTheInstrumentsTradesOfTheExchangeDay)
{
    table_test::RecordingListener rules(*listings);
    rules.Attach();
    // Gives listing N a window of the whole day, so trades at 00:00 and at 23:59 both qualify. The
    // rule must have arrived before the trades do, hence the wait.
    InsertRegistryRow("list-N", "t_rules", "0000;2359");
    ASSERT_TRUE(rules.WaitCount("ins", 1));
    trade_test::ClockScope clock("2026/12/14 23:59:30");
    WholeTable<CTradesMVDataObject> mv(true, registry);
    // CountTodayTrades() is given only a name and finds the table through this pointer.
    g_pTradesMVDataObject = &mv;
    mv.Open(1);
    ASSERT_TRUE(mv.WaitSynchronized(20000));
    table_test::RecordingListener listener(mv);
    listener.Attach();
    auto trade = [&](const char* issue, const char* affirm) {
        return InsertTrade({{"issue_name", issue}, {"status", "2"}, {"type", "B"}, {"lstg", "N"},
                            {"affirm_moment", affirm}});
    };
    trade("NITE", "2026/12/14 23:59:00.00");
    trade("NITE", "2026/12/14 00:00:00.00");
    // A longer name that begins with NITE, to show that names are compared whole and not by
    // prefix.
    trade("NITEX", "2026/12/14 12:00:00.00");
    ASSERT_TRUE(listener.WaitCount("ins", 3));
    clock.Set("2026/12/15 00:00:30");
    trade("NITE", "2026/12/15 00:00:00.00");
    ASSERT_TRUE(listener.WaitCount("ins", 4));

    EXPECT_EQ(CountTodayTrades(QStringLiteral("NITE")), 1) << "the day of the clock: only the 00:00 trade";
    // Setting the clock back changes the count without any change to the rows, so the day is
    // worked out when the count is asked for.
    clock.Set("2026/12/14 18:00:00");
    EXPECT_EQ(CountTodayTrades(QStringLiteral("NITE")), 2) << "00:00 and 23:59 of the day count, 00:00 of the next day does not";
    EXPECT_EQ(CountTodayTrades(QStringLiteral("nite")), 0) << "exact names";
    EXPECT_EQ(CountTodayTrades(QStringLiteral("NITEX")), 1);
}

}  // namespace

namespace {

class LocalTrades : public trade_test::LocalTable<CTradeDataSource> {
public:
    explicit LocalTrades(StreamRegistry& registry) : LocalTable(false, registry) {}
};

TEST(TradeSortUnderChange, RowsPlacedWhileTheHeaderChangesTheOrderEndSortedByTheLastOne)
{
    trade_test::SortOrderScope restore;
    // The registry is given the address of this object, so it is declared first and destroyed
    // last.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<LocalTrades> trades(registry);
    trades.Synchronize();
    std::atomic<bool> done{false};
    std::atomic<int> placed{0};
    std::thread stream([&] {
        // With 37 names over 800 rows many rows tie on the name, so the order within a tie is
        // tested too.
        for (int id = 1; id <= 800; ++id) {
            CTradeItem t;
            t.id = id;
            t.issue_name = QStringLiteral("I%1").arg(id % 37);
            t.trade_moment = Moment{2026, 12, 14, static_cast<std::uint8_t>(id % 24), static_cast<std::uint8_t>(id % 60),
                                    static_cast<std::uint8_t>(id % 59), 0};
            trades.Insert(t);
            ++placed;
        }
        done = true;
    });
    // A change of order every few rows: the header and the stream still race, but the re-sorts
    // cannot hold the lock so often that the stream crawls.
    const int columns[] = {0, 2, 5, -1, 9};
    for (int i = 0, seen = 0; !done; ++i) {
        // The direction alternates while the column cycles through five values, so all ten pairs
        // come up before any repeats.
        TradeSortOrder.OnHeaderClick(columns[i % 5], i % 2);
        ResortTrades(trades);
        // Waits until four more rows have been placed. The test of done is needed at the end, when
        // fewer than four may be left and the loop would not finish.
        while (!done && placed < seen + 4)
            std::this_thread::yield();
        seen = placed;
    }
    stream.join();
    // The loop may have stopped at any order, so a known one is set, after the join, when no more
    // rows can arrive.
    TradeSortOrder.Set({0, 1});
    ResortTrades(trades);
    const std::vector<CTradeItem> rows = trades.Rows();
    ASSERT_EQ(rows.size(), 800u);
    const RowPlacement placement;
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
}

}  // namespace

namespace {

bool SortedBy(const std::vector<CTradeItem>& rows, SortOrder order)
{
    // The order is handed to the placement directly, so rows can be checked against an order other
    // than the current TradeSortOrder.
    const RowPlacement placement(SortOrders{order, {}});
    return std::is_sorted(rows.begin(), rows.end());
}

TEST(TradeSortUnderChange, RowsPlacedAfterAHeaderClickFollowTheTablesOrderUntilItsResort)
{
    trade_test::LocalRegistry local;
    WholeTable<LocalTrades> trades(local.registry);
    const SortOrder byName{0, 1};
    const SortOrder newestFirst{2, -1};
    TradeSortOrder.Set(byName);
    trades.Synchronize();
    auto trade = [](int id) {
        CTradeItem t;
        t.id = id;
        t.issue_name = QStringLiteral("I%1").arg(id % 7);
        // All 40 moments differ, so a key matches one row only. Ids 24 apart share the hour but
        // not the minute: id 1 is at 01:07 and id 25 at 01:55.
        t.trade_moment = Moment{2026, 12, 14, static_cast<std::uint8_t>(id % 24), static_cast<std::uint8_t>((id * 7) % 60), 0, 0};
        return t;
    };
    for (int id = 1; id <= 20; ++id)
        trades.Insert(trade(id));
    // The header changes the order; the window has not re-sorted yet.
    TradeSortOrder.OnHeaderClick(newestFirst.column, 1);
    for (int id = 21; id <= 40; ++id)
        trades.Insert(trade(id));
    ASSERT_EQ(trades.GetCount(), 40);
    // Rows 21 to 40 must go in by name although the header already says otherwise. Two orders
    // mixed in one table would break the binary search below.
    EXPECT_TRUE(SortedBy(trades.Rows(), byName)) << "the rows keep the order they were sorted by";
    EXPECT_EQ(trades.Orders().trade.column, byName.column);
    std::vector<int> missed;
    for (int id = 1; id <= 40; ++id) {
        CTradeItem key = trade(id);
        // The id is cleared so that a matching id afterwards can only have come from the row
        // Find() returned.
        key.id = 0;
        if (!trades.Find(key) || key.id != id)
            missed.push_back(id);
    }
    EXPECT_EQ(missed, std::vector<int>{}) << "a binary search finds every row";

    ResortTrades(trades);
    EXPECT_EQ(trades.Orders().trade.column, newestFirst.column);
    EXPECT_TRUE(SortedBy(trades.Rows(), newestFirst));
    // Shows that the two orders really differ for these rows; otherwise the check above would
    // prove nothing.
    EXPECT_FALSE(SortedBy(trades.Rows(), byName));
    trades.Insert(trade(41));
    EXPECT_TRUE(SortedBy(trades.Rows(), newestFirst)) << "after the re-sort rows go by the new order";
    CTradeItem key = trade(41);
    EXPECT_TRUE(trades.Find(key));
}

}  // namespace
