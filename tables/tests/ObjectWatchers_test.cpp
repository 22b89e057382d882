// The order dialogs' one-record watchers over the sandbox: an order-book row of either side, a legal
// limit and an asset, each telling its window of the record's changes and of nothing else.
#include "tables/ObjectWatchers.h"

#include "tables/WholeTable.h"
#include "tables/tests/QuoteTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace quote_test;

// Checks that a watcher opened on one record id reports to one window. A test gives a watcher an
// id and a window handle, waits for the first report, changes or deletes records at the exchange
// and waits for the window's counts to follow. The window keeps pairs of the watcher's address and
// a code: 0 when the record appears, 1 when it changes, 2 when it is deleted. Where a test expects
// silence, a second watcher on the same record shows that the change was delivered.
class ObjectWatchersTest : public QuoteSandboxTest {
protected:
    void Change(const char* table, std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        EXPECT_TRUE(Exchange().ChangeRow(table, id, cells, &error)) << error;
    }
    // Needs a window that has had no code 0 yet, since it waits for exactly one. A window shared
    // by two watchers would stand at two and the wait would fail.
    template <class Watcher>
    void Watch(Watcher& watcher, std::uint32_t id, const WatchWindow& window)
    {
        watcher.SetObjectId(static_cast<int>(id), window.hwnd);
        ASSERT_TRUE(WaitUntil([&] { return watcher.IsSynchronized() && window.Count(0) == 1; }));
    }
};

TEST_F(ObjectWatchersTest, AWatchedQuoteOfEitherSideChangedAndDeletedTellsItsWindow)
{
    // A row of the other side, so that the two watchers follow different records of the same
    // table.
    const std::uint32_t ask = InsertQuote({{"type", "A"}, {"price", "102.00000"}});
    WatchWindow bidWindow;
    WatchWindow askWindow;
    WholeTable<CObjectSnoopy<CQuoteBidItem>> bid(registry);
    WholeTable<CObjectSnoopy<CQuoteAskItem>> askWatch(registry);
    Watch(bid, 1, bidWindow);
    Watch(askWatch, ask, askWindow);
    CQuoteBidItem quote;
    ASSERT_TRUE(bid.GetObject(quote));
    EXPECT_EQ(quote.id, 1);
    EXPECT_EQ(quote.IsAsk(), 0);
    EXPECT_EQ(bid.GetTableName(), QStringLiteral("Quote"));
    EXPECT_EQ(bid.GetColorFolder(), 42);

    ChangeQuote(1, {{"qty", "700"}});
    ChangeQuote(ask, {{"qty", "800"}});
    ASSERT_TRUE(WaitUntil([&] { return bidWindow.Count(1) == 1 && askWindow.Count(1) == 1; }));
    // Fetched again after the change before the cell is read. A watcher has a single row, so index
    // 0 is the record itself.
    ASSERT_TRUE(bid.GetObject(quote));
    QString qty;
    bid.SelectItem(0);
    bid.GetCellText(3, qty);
    EXPECT_EQ(qty, QStringLiteral("700"));
    // The first value of the pair is the watcher's address, by which a window with several
    // watchers can tell who is speaking.
    EXPECT_EQ(bidWindow.changes.back().first, reinterpret_cast<WPARAM>(&bid));

    DeleteQuote(ask);
    ASSERT_TRUE(WaitUntil([&] { return askWindow.Count(2) == 1; }));
    EXPECT_EQ(askWindow.changes.back().first, reinterpret_cast<WPARAM>(&askWatch));
    EXPECT_EQ(bidWindow.Count(2), 0) << "another record's change reaches no other watcher";
}

TEST_F(ObjectWatchersTest, TheSameIdChangesNothingAndIdZeroClosesWithoutAWord)
{
    WatchWindow window;
    WholeTable<CObjectSnoopy<CQuoteBidItem>> bid(registry);
    Watch(bid, 1, window);
    WatchWindow other;
    // The id is unchanged, so the call has no effect at all: the new window handle is not taken
    // over either.
    bid.SetObjectId(1, other.hwnd);
    EXPECT_TRUE(bid.IsSynchronized()) << "not reopened";
    EXPECT_EQ(bid.GetContextWindow(), window.hwnd) << "the window is kept with the id";

    bid.SetObjectId(0, other.hwnd);
    EXPECT_EQ(bid.State(), kDsClosed);
    EXPECT_FALSE(bid.IsSynchronized());
    ChangeQuote(1, {{"qty", "650"}});
    // A later record's change proves the stream's events of that batch were delivered.
    WholeTable<CObjectSnoopy<CQuoteBidItem>> probe(registry);
    WatchWindow probeWindow;
    Watch(probe, 1, probeWindow);
    // A second change is needed because the first may have been made before the probe had loaded
    // the record, and the probe would then not report it as a change.
    ChangeQuote(1, {{"qty", "660"}});
    ASSERT_TRUE(WaitUntil([&] { return probeWindow.Count(1) == 1; }));
    EXPECT_EQ(window.changes.size(), 1u) << "only the first insert";
    EXPECT_TRUE(other.changes.empty());
}

TEST_F(ObjectWatchersTest, NothingReachesADestroyedWindow)
{
    // Held by pointer so that the window can be destroyed while its watcher stays open.
    auto window = std::make_unique<WatchWindow>();
    WholeTable<CObjectSnoopy<CQuoteBidItem>> bid(registry);
    Watch(bid, 1, *window);
    window.reset();
    // A window made now may take the same slot; the old handle must not reach it.
    WatchWindow later;
    WatchWindow probeWindow;
    WholeTable<CObjectSnoopy<CQuoteBidItem>> probe(registry);
    Watch(probe, 1, probeWindow);
    ChangeQuote(1, {{"qty", "610"}});
    // The probe has been told of the change, so the silence of the later window is not just a
    // matter of time.
    ASSERT_TRUE(WaitUntil([&] { return probeWindow.Count(1) == 1; }));
    EXPECT_TRUE(later.changes.empty());
}

TEST_F(ObjectWatchersTest, ALegalLimitAndAnAssetTellTheirWindowOfAChange)
{
    WatchWindow window;
    WholeTable<CObjectSnoopy<CLegalLimitItem>> limit(registry);
    WholeTable<CObjectSnoopy<CAssetItem>> asset(registry);
    Watch(limit, 1, window);
    // Set directly and not through Watch, because the window already has one code 0 from the
    // limit; the asset's makes it two.
    asset.SetObjectId(2, window.hwnd);
    ASSERT_TRUE(WaitUntil([&] { return asset.IsSynchronized() && window.Count(0) == 2; }));
    CLegalLimitItem record;
    ASSERT_TRUE(limit.GetObject(record));
    EXPECT_EQ(record.settl_pair, QStringLiteral("ALF01"));
    EXPECT_EQ(limit.GetColorFolder(), 74);
    CAssetItem holding;
    ASSERT_TRUE(asset.GetObject(holding));
    EXPECT_STREQ(holding.name, "NWND");

    Change("LegalLimit", 1, {{"free", "800000.00"}});
    Change("Asset", 2, {{"free", "4400.00"}});
    ASSERT_TRUE(WaitUntil([&] { return window.Count(1) == 2; }));
    ASSERT_TRUE(limit.GetObject(record));
    std::uint8_t expected[13] = {};
    BcdFromTextA(expected, kBcdMoney, "800000");
    // Compared as numbers, so "800000.00" sent to the exchange equals "800000" here.
    EXPECT_EQ(CompareBcd(record.free, kBcdMoney, expected, kBcdMoney), 0);
    bool sawLimit = false;
    bool sawAsset = false;
    // The two changes may arrive in either order, so the whole list is searched for each watcher.
    // The code 0 entries from opening are passed over.
    for (const auto& [watcher, what] : window.changes) {
        sawLimit = sawLimit || (what == 1 && watcher == reinterpret_cast<WPARAM>(&limit));
        sawAsset = sawAsset || (what == 1 && watcher == reinterpret_cast<WPARAM>(&asset));
    }
    EXPECT_TRUE(sawLimit);
    EXPECT_TRUE(sawAsset);
}

}  // namespace
