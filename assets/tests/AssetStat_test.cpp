// The asset list's data: which assets of the chosen pair show, an instrument's summary row over its issues,
// the own trades of the day summed per asset, the cell texts, the day change, credit accounts, the order
// and the exported record.
#include "assets/AssetStat_DO.h"
#include "assets/tests/AssetStatTestSupport.h"

#include "tables/DataDriver.h"
#include "tables/RecordTransfer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace {

using asset_test::AssetStatTest;
using asset_test::TradeRow;

// The six statistics cells, 9 to 14, of a row without own trades; zero totals show as empty texts,
// not as "0".
const QStringList kNoStats{"", "", "", "", "", ""};

// The summary row is an asset whose code is blank. It is in the table from the start, and the view
// shows or hides it as the number of the instrument's issues changes.
TEST_F(AssetStatTest, AnInstrumentShowsItsSummaryRowOnlyWhileItHasTwoIssues)
{
    const std::uint32_t summary = Asset("KORV", "            ", 'I', "300");
    const std::uint32_t first = Asset("KORV", "KV0000000011", 'I', "100");
    // An instrument with a blank-code row and no issue at all: it must stay out of the view
    // throughout.
    const std::uint32_t lone = Asset("PLMA", "            ", 'I', "50");
    CAssetStat_DO& view = View();

    EXPECT_EQ(Ids(view), (std::vector<int>{static_cast<int>(first)})) << "one issue: no summary, no lone blank row";
    EXPECT_EQ(RowTexts(view, first).mid(0, 3), (QStringList{"KORV", "", "KV0000000011"}));

    const std::uint32_t second = Asset("KORV", "KV0000000029", 'I', "200");
    // Three rows: both issues and the summary, which appears only now although it was loaded
    // before them.
    ASSERT_TRUE(WaitUntil([&] { return view.GetCount() == 3; }));
    EXPECT_EQ(RowTexts(view, summary).mid(0, 3), (QStringList{"KORV", "", ""})) << "the name, RF Code empty";
    EXPECT_EQ(RowTexts(view, first)[0], QString()) << "an issue row loses its name";
    EXPECT_EQ(RowTexts(view, second)[2], QStringLiteral("KV0000000029"));
    EXPECT_EQ(view.FindIndexById(static_cast<int>(lone)), -1);

    Delete("Asset", first);
    // Deleting one of two issues removes two rows, from three to one, because the summary leaves
    // with it. The issue that remains takes its name back.
    ASSERT_TRUE(WaitUntil([&] { return view.GetCount() == 1; }));
    EXPECT_EQ(Ids(view), (std::vector<int>{static_cast<int>(second)}));
    EXPECT_EQ(RowTexts(view, second)[0], QStringLiteral("KORV"));

    // An issue that moves to another account leaves as a deleted one would.
    const std::uint32_t third = Asset("KORV", "KV0000000037", 'I', "10");
    ASSERT_TRUE(WaitUntil([&] { return view.GetCount() == 3; }));
    // The pair's depository account is D-7701, so a row under D-9999 no longer belongs to the
    // view.
    Change("Asset", third, {{"acct_num", "D-9999"}});
    ASSERT_TRUE(WaitUntil([&] { return view.GetCount() == 1; }));
    EXPECT_EQ(RowTexts(view, second)[0], QStringLiteral("KORV"));
}

// Puts in trades that differ from a counted one in a single respect, such as status, day, pair or
// firm, and checks that only the two matching ones reach the totals.
TEST_F(AssetStatTest, OwnTradesOfTheDayInThePairAreCountedOncePerOwnSide)
{
    const std::uint32_t usd = Asset("USD", "", 'M', "1000");
    const std::uint32_t korv = Asset("KORV", "KV0000000011");
    CAssetStat_DO& view = View();
    EXPECT_EQ(Stats(view, korv), kNoStats) << "no own trades: six empty cells";

    TradeRow bought;
    Trade(bought);
    TradeRow self;  // ALFA on both sides, the same pair: bought and sold
    self.qty = "4";
    self.volume = "500.00";
    self.confName = "ALFA";
    self.confPair = "ALF77";
    Trade(self);
    TradeRow pending = bought;
    pending.status = "2";
    Trade(pending);
    TradeRow yesterday = bought;
    yesterday.moment = "2026/12/14 10:00:00.00";
    Trade(yesterday);
    // ALFA's own trade, but in its other pair: it must add nothing to the rows of ALF77.
    TradeRow otherPair = bought;
    otherPair.initPair = "ALF01";
    Trade(otherPair);
    // The other side stays BETA, so with GAMMA as initiator ALFA is on neither side.
    TradeRow others = bought;
    others.initName = "GAMMA";
    others.initPair = "GAM01";
    const std::uint32_t last = Trade(others);
    ASSERT_TRUE(WaitUntil([&] { return view.OwnTrades().FindIndexById(static_cast<int>(last)) < 0 &&
                                       view.OwnTradeKeyCount() == 5; }));
    ASSERT_TRUE(WaitUntil([&] { return Stats(view, korv)[1] == QStringLiteral("14"); }));
    // Buy Av, Buy Qty, Buy Am, Sell Av, Sell Qty, Sell Am.
    EXPECT_EQ(Stats(view, korv), (QStringList{"107.14", "14", "1500.00", "125.00", "4", "500.00"}));
    EXPECT_EQ(Stats(view, usd), (QStringList{"", "", "1500.00", "", "", "500.00"})) << "money: amounts only";
}

TEST_F(AssetStatTest, ATradeThatLeavesTheFirmsTodayOrMovesPairIsCountedWhereItNowIs)
{
    const std::uint32_t korv = Asset("KORV", "KV0000000011");
    CAssetStat_DO& view = View();
    // The default row is ALFA buying 10 in ALF77 from BETA, so each change below alters one fact
    // of a counted trade.
    const std::uint32_t id = Trade(TradeRow{});
    ASSERT_TRUE(WaitUntil([&] { return Stats(view, korv)[1] == QStringLiteral("10"); }));

    Change("Trade", id, {{"status", "19"}});  // cancelled at the exchange
    ASSERT_TRUE(WaitUntil([&] { return Stats(view, korv) == kNoStats; }));
    // The trade's key must go as well as its totals; a key left behind would still stand for a
    // trade that no longer counts.
    EXPECT_EQ(view.OwnTradeKeyCount(), 0u);
    EXPECT_LT(view.OwnTrades().FindIndexById(static_cast<int>(id)), 0);

    // The same row id comes back, so the view must take in again a trade it had dropped.
    Change("Trade", id, {{"status", "18"}});
    ASSERT_TRUE(WaitUntil([&] { return Stats(view, korv)[1] == QStringLiteral("10"); }));
    Change("Trade", id, {{"init_pair", "ALF01"}});  // moved to another of ALFA's pairs
    ASSERT_TRUE(WaitUntil([&] { return Stats(view, korv) == kNoStats; }));
    // The trade is still ALFA's and keeps its key; only the chosen pair no longer matches it.
    EXPECT_EQ(view.OwnTradeKeyCount(), 1u);
    // Only the settlement pair differs from the first filter. The accounts are the same, so the
    // asset row stays in view and its totals alone show the change of pair.
    view.SetSPFilter(CGridFilterBySP(CSPItem(1, [] {
        CSPBuffer b = asset_test::Pair77();
        b.settl_pair = QStringLiteral("ALF01");
        return b;
    }())));
    EXPECT_EQ(Stats(view, korv)[1], QStringLiteral("10")) << "counted under the new pair";

    // With GAMMA as initiator and BETA opposite, no side is ALFA's, and the key has to go.
    Change("Trade", id, {{"init_name", "GAMMA"}});  // the firm no longer a side
    ASSERT_TRUE(WaitUntil([&] { return view.OwnTradeKeyCount() == 0; }));
    EXPECT_EQ(Stats(view, korv), kNoStats);
}

// A painted view keeps its totals and follows each trade; after any run of changes it must show what a
// view opened afresh over the same trades computes.
TEST_F(AssetStatTest, APaintedViewFollowingTradesShowsWhatAFreshViewComputes)
{
    const std::uint32_t usd = Asset("USD", "", 'M', "1000");
    const std::uint32_t korv1 = Asset("KORV", "KV0000000011");
    const std::uint32_t korv2 = Asset("KORV", "KV0000000029");
    const std::uint32_t plma = Asset("PLMA", "PL0000000019");
    // The reference is to the view object, not to its place in the fixture's list, so it stays
    // valid while fresh views are added and removed below.
    CAssetStat_DO& painted = View();
    const auto texts = [&](CAssetStat_DO& view) {
        std::vector<QStringList> stats;
        for (std::uint32_t id : {usd, korv1, korv2, plma})
            stats.push_back(Stats(view, id));
        return stats;
    };
    // Reading the cells before any trade exists makes this view compute its totals now. Without it
    // the first comparison could compute them from scratch, and following the trades would go
    // untested.
    texts(painted);

    TradeRow second;
    second.iCode = "KV0000000029";
    second.qty = "3";
    second.volume = "330.00";
    TradeRow plmaSold;
    plmaSold.issue = "PLMA";
    plmaSold.iCode = "PL0000000019";
    plmaSold.initAction = "S";
    const std::uint32_t a = Trade(TradeRow{});
    const std::uint32_t b = Trade(second);
    const std::uint32_t c = Trade(plmaSold);
    struct Step {
        std::uint32_t id;
        CellTexts cells;
    };
    // The steps build on one another, since a change touches only the cells it names. After the
    // first, trade a is 7 for 770.00; when the fourth moves it to yesterday, those are the figures
    // that must be taken off. The fifth brings b back with 3 for 330.00 on the buy and on the sell
    // side.
    const std::vector<Step> steps{
        {a, {{"qty", "7"}, {"volume", "770.00"}}},                 // an amended trade
        {b, {{"status", "19"}}},                                   // cancelled
        {c, {{"init_action", "P"}}},                               // sold turned bought
        {a, {{"trade_moment", "2026/12/14 10:00:00.00"}}},         // moved to yesterday
        {b, {{"status", "18"}, {"conf_name", "ALFA"}, {"conf_pair", "ALF77"}}},  // back, now a self-trade
        {c, {{"init_pair", "ALF01"}}},                             // moved to another pair
    };
    for (const Step& step : steps) {
        Change("Trade", step.id, step.cells);
        CAssetStat_DO& fresh = View();
        // The painted view hears of the change through the stream, maybe after the fresh one has loaded.
        EXPECT_TRUE(WaitUntil([&] { return texts(painted) == texts(fresh); }))
            << "after changing trade " << step.id << " " << step.cells.begin()->first;
        // Drops the fresh view only after the comparison, which holds a reference to it. The next
        // step then opens another that has followed no changes.
        views_.pop_back();
    }
}

TEST_F(AssetStatTest, CellsGroupAmountsAndShowQuantityWithoutAmount)
{
    const std::uint32_t usd = Asset("USD", "", 'M', "1234567.5", "0.25");
    const std::uint32_t korv = Asset("KORV", "KV0000000011", 'I', "1234567", "0");
    CAssetStat_DO& view = View();
    TradeRow free;
    // A quantity with no amount: the quantity must still show, while the amount and the average
    // stay empty.
    free.volume = "0";
    Trade(free);
    ASSERT_TRUE(WaitUntil([&] { return Stats(view, korv)[1] == QStringLiteral("10"); }));
    EXPECT_EQ(Stats(view, korv), (QStringList{"", "10", "", "", "", ""})) << "Buy Qty without an amount";

    const QStringList money = RowTexts(view, usd);
    // The total is free plus blocked: 1 234 567.50 and 0.25 give 1 234 567.75. Money shows two
    // decimals, and the securities below show none.
    EXPECT_EQ(money.mid(3, 6), (QStringList{"1 234 567.50", "0.25", "1 234 567.75", "1 234 567.50", "BANK", "B-7701"}));
    const QStringList security = RowTexts(view, korv);
    EXPECT_EQ(security.mid(3, 4), (QStringList{"1 234 567", "", "1 234 567", "1 234 567"})) << "blocked zero: empty";
}

TEST_F(AssetStatTest, ANewExchangeDayRecomputesEveryRowOfEveryOpenView)
{
    const std::uint32_t korv = Asset("KORV", "KV0000000011");
    CAssetStat_DO& first = View();
    CAssetStat_DO& second = View();
    Trade(TradeRow{});
    for (CAssetStat_DO* view : {&first, &second})
        ASSERT_TRUE(WaitUntil([&] { return Stats(*view, korv)[1] == QStringLiteral("10"); }));

    // Names the current day first, so that the later message for the 16th is a change of day and
    // not the first day the views hear of.
    TellServerTime(2026, 12, 15);  // the day each view remembers
    // Moving the clock past midnight must not change the cells; the recomputation waits for the
    // exchange's time message.
    clock.Set("2026/12/16 00:00:01");
    EXPECT_EQ(Stats(first, korv)[1], QStringLiteral("10")) << "nothing recomputed before the day changes";
    TellServerTime(2026, 12, 16);
    for (CAssetStat_DO* view : {&first, &second})
        EXPECT_EQ(Stats(*view, korv), kNoStats) << "yesterday's trade no longer counts";

    TellServerTime(2026, 12, 16);
    // Back on the 15th the trade would count again if anything were recomputed. The cells staying
    // empty shows that a repeated message for the 16th starts no recomputation.
    clock.Set("2026/12/15 12:00:00");
    EXPECT_EQ(Stats(first, korv), kNoStats) << "the same day changes nothing";
}

TEST_F(AssetStatTest, ACreditPairShowsItsDepositoryMoneyAsCreditAfterTheOtherMoney)
{
    const std::uint32_t bank = Asset("USD", "", 'M', "10");
    // Inserted directly because the Asset helper puts money under the bank account. This row is
    // money under the depository account, with the pair's depository accounts K7, and that is what
    // makes it credit.
    const std::uint32_t credit = Insert("Asset", {{"code", "DEPO"},     {"acct_num", "D-7701"}, {"name", "USD"},
                                                  {"firm_name", "ALFA"}, {"active_type", "M"},   {"free", "5"},
                                                  {"accounts", "K7"}});
    const std::uint32_t korv = Asset("KORV", "KV0000000011");
    CAssetStat_DO& view = View(true, 'L');

    EXPECT_EQ(Ids(view), (std::vector<int>{static_cast<int>(bank), static_cast<int>(credit)}))
        << "no securities under a credit pair";
    EXPECT_EQ(RowTexts(view, credit)[0], QStringLiteral("USD-CL"));
    EXPECT_EQ(RowTexts(view, bank)[0], QStringLiteral("USD"));
    // The sort order is shared by the views and not held by this one alone, so the view is told to
    // sort again after it is set.
    SetAssetSortOrder(AssetSortOrder{3, -1});
    view.Resort();
    EXPECT_EQ(Ids(view), (std::vector<int>{static_cast<int>(bank), static_cast<int>(credit)}))
        << "credit money after the other money whatever the column";
    EXPECT_EQ(view.FindIndexById(static_cast<int>(korv)), -1);
}

// Returns the name that GetColumnName hands back through its argument, so that it can stand inside
// an expression.
QString ColumnName(const CDataDriver& record, int column)
{
    QString name;
    record.GetColumnName(column, name);
    return name;
}

TEST_F(AssetStatTest, OneRowCopiesAsAnAssetRecordWithThePairSeveralCopyNothing)
{
    const std::uint32_t usd = Asset("USD", "", 'M', "10");
    Asset("KORV", "KV0000000011", 'I', "7");
    CAssetStat_DO& view = View();
    RecordingTransfer transfer;
    // The row is found by its id, because its position depends on the sort order.
    const int row = view.FindIndexById(static_cast<int>(usd));

    ASSERT_TRUE(view.CopyRowsToClipboard(RowSet{row}, 0));
    ASSERT_TRUE(view.DragRow(row, 0));
    // The copy and the drag each hand over one block, and both blocks must carry the same record.
    ASSERT_EQ(transfer.blocks.size(), 2u);
    for (const DataBlock& block : transfer.blocks) {
        const CDataDriver record(block);
        EXPECT_EQ(record.TableName(), QStringLiteral("Asset"));
        // Columns 10 to 12 describe the pair: its name, its depository accounts and whether the
        // row is credit.
        ASSERT_EQ(record.GetColumnCount(), 13);
        EXPECT_EQ(ColumnName(record, 10), QStringLiteral("SettlePair"));
        EXPECT_EQ(ColumnName(record, 11), QStringLiteral("DepoAcc"));
        EXPECT_EQ(ColumnName(record, 12), QStringLiteral("Credit"));
        EXPECT_EQ(record.GetCellText(0, 3), QStringLiteral("USD"));
        EXPECT_EQ(record.GetCellText(0, 10), QStringLiteral("ALF77"));
        EXPECT_EQ(record.GetCellText(0, 11), QStringLiteral("K7"));
        // Starts at -1 so that a read which leaves the value untouched cannot pass for the
        // expected 0.
        std::int32_t credit = -1;
        record.GetInt(0, 12, credit);
        EXPECT_EQ(credit, 0);
    }

    EXPECT_FALSE(view.CopyRowsToClipboard(RowSet{0, 1}, 0));
    EXPECT_FALSE(view.DragRows(RowSet{0, 1}, 0));
    EXPECT_EQ(transfer.blocks.size(), 2u) << "several rows carry no record";
}

// Every adjacent pair of rows in the view's order.
void ExpectSorted(const CAssetStat_DO& view, const char* what)
{
    const std::vector<CAssetStatItem> rows = view.Rows();
    // Asks whether the later row belongs before the earlier one, so equal rows pass in either
    // order. An empty view or a single row has no pair to check and passes.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_FALSE(AssetBefore(rows[i], rows[i - 1], view.Order())) << what << ": row " << i;
}

TEST_F(AssetStatTest, SortsByEveryColumnBothWaysStatisticsByValue)
{
    Asset("USD", "", 'M', "10");
    Asset("EUR", "", 'M', "30");
    // Two securities with a zero total give the tie that the last part needs; the third has 5 and
    // must sort after them.
    const std::uint32_t a = Asset("KORV", "KV0000000011", 'I', "0");
    const std::uint32_t b = Asset("PLMA", "PL0000000019", 'I', "0");
    const std::uint32_t c = Asset("ZETO", "ZT0000000015", 'I', "5");
    CAssetStat_DO& view = View();
    TradeRow nine;
    nine.qty = "9";
    Trade(nine);
    TradeRow ten;
    ten.issue = "PLMA";
    ten.iCode = "PL0000000019";
    ten.qty = "10";
    Trade(ten);
    ASSERT_TRUE(WaitUntil([&] { return view.OwnTradeKeyCount() == 2; }));

    // Fifteen columns in two directions make thirty orders, and each must keep money above the
    // securities.
    for (int column = 0; column < 15; ++column) {
        for (int mode : {0, 1}) {
            ApplyAssetHeaderSort(column, mode);
            view.Resort();
            ExpectSorted(view, ("column " + std::to_string(column) + " mode " + std::to_string(mode)).c_str());
            const std::vector<int> ids = Ids(view);
            ASSERT_EQ(ids.size(), 5u);
            EXPECT_EQ(view.Rows()[0].active_type, 'M') << "money first, column " << column;
        }
    }
    ApplyAssetHeaderSort(10, 0);  // Buy Qty ascending: 9 before 10, by value
    view.Resort();
    // The security without trades comes first, then 9, then 10, so the last two of the five rows
    // are a and b. Compared as text, "10" would come before "9".
    EXPECT_EQ(Ids(view).back(), static_cast<int>(b));
    EXPECT_EQ(Ids(view)[3], static_cast<int>(a));
    ApplyAssetHeaderSort(5, 0);  // Total: the two zero rows tie and keep their order
    view.Resort();
    const std::vector<int> first = Ids(view);
    // Sorting again with nothing changed must not swap the two tied rows.
    view.Resort();
    EXPECT_EQ(Ids(view), first);
    EXPECT_EQ(first.back(), static_cast<int>(c));
}

// The suite that runs the exchange on a thread of its own beside the header's clicks (labelled threaded:
// it also runs under the thread checker).
class AssetStatStreamTest : public AssetStatTest {};

TEST_F(AssetStatStreamTest, AHeaderClickWhileTheExchangeChangesRowsLeavesTheViewSorted)
{
    for (int i = 0; i < 20; ++i)
        Asset("KORV", "KV00000001" + std::to_string(10 + i), 'I', std::to_string(i * 7 % 13));
    CAssetStat_DO& view = View();
    constexpr int kAdded = 40;
    // Written by the exchange thread and read by the click loop, hence atomic.
    std::atomic<bool> done{false};
    std::thread exchange([&] {
        for (int i = 0; i < kAdded; ++i) {
            // The KW prefix keeps these codes apart from the KV issues already loaded, so each
            // trade below belongs to exactly one new row.
            const std::string code = "KW" + std::to_string(1000000000 + i);
            std::uint32_t id = 0;
            std::string error;
            sandbox.Exchange().InsertRow("Asset", {{"code", "DEPO"}, {"acct_num", "D-7701"}, {"name", "KORV"},
                                                   {"i_code", code}, {"firm_name", "ALFA"}, {"active_type", "I"},
                                                   {"free", std::to_string(i % 5)}}, &id, &error);
            // An own trade of that issue: its row's statistics change under the clicks.
            TradeRow trade;
            trade.iCode = code;
            trade.qty = std::to_string(1 + i % 7);
            sandbox.Exchange().InsertRow("Trade", trade.Cells(), &id, &error);
        }
        done = true;
    });
    // Every column, the statistics among them, which a click computes first.
    for (int click = 0; !done || click < 30; ++click) {
        ApplyAssetHeaderSort(click % 15, click % 2);
        view.Resort();
        // Lets pending events run between clicks, so that the test's own loop does not hold them
        // back.
        QCoreApplication::processEvents();
    }
    // The join comes before the first ASSERT: a failed one returns at once, and destroying a
    // thread that is still joinable ends the program. The thread also uses this function's locals
    // by reference.
    exchange.join();
    // Twenty rows from the start plus forty added make sixty; no blank-code row exists, so no
    // summary joins them. Each added issue brings one own trade, hence forty keys.
    ASSERT_TRUE(WaitUntil([&] { return view.GetCount() == 60 && view.OwnTradeKeyCount() == kAdded; }));
    // One sort on the asset's own figures, the total, and one on the statistics, the bought
    // quantity, now that the data has settled.
    for (int column : {5, 10}) {
        ApplyAssetHeaderSort(column, 1);
        view.Resort();
        ExpectSorted(view, "after the clicks");
    }
    EXPECT_EQ(view.Order(), GetAssetSortOrder());
}

}  // namespace
