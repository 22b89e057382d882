// The aggregated ladder against the sandbox exchange, in both modes: as "Aggregate" and "Quote" rows
// come, change and go, the rows, the ask count, the best prices, the bands and the indicator row stay
// what a fresh open of the same stream gives; also when the data server drops every stream and they
// come back by themselves.
#include "quotes/AggDataObject.h"

#include "quotes/tests/QuoteWindowSupport.h"

#include "link/tests/streams/StreamTestSupport.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quote_window_test;

// What a pane shows and keeps, to compare two table objects.
struct LadderPicture {
    std::vector<std::string> rows;  // id, type, shown price, quantity
    int askCount = 0;
    double bestAsk = 0;
    double bestBid = 0;
    std::array<std::int64_t, 6> asks{};
    std::array<std::int64_t, 6> bids{};
    bool operator==(const LadderPicture&) const = default;
};

std::string LadderText(const LadderPicture& p)
{
    std::string text = "asks " + std::to_string(p.askCount) + " best " + std::to_string(p.bestAsk) + "/" +
                       std::to_string(p.bestBid) + " bands";
    for (std::size_t i = 0; i < 6; ++i)
        text += " " + std::to_string(p.asks[i]) + "/" + std::to_string(p.bids[i]);
    for (const std::string& row : p.rows)
        text += "\n  " + row;
    return text;
}

LadderPicture Picture(const CAggDataObject& agg)
{
    LadderPicture p;
    TableLock lock(agg.Lock());
    for (const CAggItem& row : agg.Rows()) {
        char price[40] = {};
        char qty[40] = {};
        BcdToTextA(price, row.GetDisplayPrice(), kBcdPrice);
        BcdToTextA(qty, row.qty, kBcdQuantity);
        p.rows.push_back(std::to_string(row.id) + " " + std::string(1, row.type) + " " + price + " " + qty);
    }
    p.askCount = agg.AskCount();
    p.bestAsk = agg.BestAsk();
    p.bestBid = agg.BestBid();
    p.asks = agg.AskBands();
    p.bids = agg.BidBands();
    return p;
}

bool WaitFor(const std::function<bool()>& done, int ms = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class AggLadderSandboxTest : public QuoteWindowTest {
protected:
    void SetUp() override
    {
        QuoteWindowTest::SetUp();
        FillAggIssues(aggIssues);
        g_pAggIssuesDataObject = &aggIssues;
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
    }
    void TearDown() override
    {
        agg.reset();
        sandbox.Stop();
        g_pAggIssuesDataObject = nullptr;
        QuoteWindowTest::TearDown();
    }

    std::unique_ptr<WholeTable<CAggDataObject>> Open(bool quote)
    {
        auto table = std::make_unique<WholeTable<CAggDataObject>>(registry);
        table->SetViewAsQuote(quote);
        table->SetInstrument(QStringLiteral("NWND"));
        EXPECT_TRUE(WaitFor([&] { return table->IsSynchronized(); })) << "the ladder did not load";
        return table;
    }
    // The pane's ladder equals a fresh open of the same stream, and a recomputation of its own rows.
    void ExpectAsFresh(bool quote, const std::string& step, int ms = 10000)
    {
        LadderPicture fresh;
        {
            const auto other = Open(quote);
            fresh = Picture(*other);
        }
        const bool same = WaitFor([&] { return Picture(*agg) == fresh; }, ms);
        EXPECT_TRUE(same) << step << "\nheld:  " << LadderText(Picture(*agg)) << "\nfresh: " << LadderText(fresh);
        // The indicator row sits between the asks and the bids.
        const LadderPicture held = Picture(*agg);
        ASSERT_LT(static_cast<std::size_t>(held.askCount), held.rows.size() + 1) << step;
        EXPECT_EQ(held.rows[static_cast<std::size_t>(held.askCount)].substr(0, 3), "-3 ") << step;
    }
    std::uint32_t PutQuote(const std::string& side, const std::string& price, const std::string& qty,
                           const std::string& catalyst = "1")
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().InsertRow("Quote",
                                                 {{"type", side},
                                                  {"issueID", "1"},
                                                  {"issue_name", "NWND"},
                                                  {"firm_name", "BETA"},
                                                  {"price", price},
                                                  {"qty", qty},
                                                  {"catalyst", catalyst},
                                                  {"lstg", "A"}},
                                                 &id, &error))
            << error;
        return id;
    }
    void Change(const char* table, std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().ChangeRow(table, id, cells, &error)) << error;
    }
    void Remove(const char* table, std::uint32_t id)
    {
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().DeleteRow(table, id, &error)) << error;
    }

    // The steps both modes take: quotes in, changed, moved, out; a level put in and taken out by hand;
    // every stream dropped and back.
    void WalkTheBook(bool quote)
    {
        agg = Open(quote);
        ExpectAsFresh(quote, "loaded");
        const std::uint32_t ask = PutQuote("A", "101.80", "40");
        ExpectAsFresh(quote, "an ask inside the book");
        const std::uint32_t bid = PutQuote("B", "101.30", "25");
        ExpectAsFresh(quote, "a new best bid");
        const std::uint32_t stop = PutQuote("A", "100.10", "70", "0");
        ExpectAsFresh(quote, "a stop order waiting");
        Change("Quote", ask, {{"qty", "90"}});
        ExpectAsFresh(quote, "a quantity changed");
        Change("Quote", ask, {{"price", "101.50"}});
        ExpectAsFresh(quote, "a new best ask");
        Change("Quote", bid, {{"price", "100.90"}});
        ExpectAsFresh(quote, "the best bid moved away");
        std::uint32_t level = 0;
        std::string error;
        ASSERT_TRUE(sandbox.Exchange().InsertRow("Aggregate",
                                                 {{"type", "A"},
                                                  {"issueID", "1"},
                                                  {"issue_name", "NWND"},
                                                  {"lstg", "A"},
                                                  {"price", "105"},
                                                  {"qty", "11"}},
                                                 &level, &error))
            << error;
        ExpectAsFresh(quote, "a level put in by hand");
        Remove("Aggregate", level);
        ExpectAsFresh(quote, "a level taken out by hand");

        // The data server gone and back: the link reopens the stream by itself (a begin without
        // Reopen), and the ladder starts over from the rows the server holds then.
        ASSERT_TRUE(sandbox.DropDataServer());
        ASSERT_TRUE(WaitFor([&] { return agg->State() != kDsOpened; })) << "the stream was not lost";
        PutQuote("B", "99.00", "5");
        Change("Quote", ask, {{"qty", "95"}});
        ASSERT_TRUE(sandbox.RestoreDataServer());
        ExpectAsFresh(quote, "the data server back", 30000);

        Remove("Quote", ask);
        Remove("Quote", stop);
        ExpectAsFresh(quote, "the best ask gone");
        Remove("Quote", bid);
        ExpectAsFresh(quote, "a bid gone");
    }

    WholeTable<CAggIssuesDataObject> aggIssues{registry};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    std::unique_ptr<WholeTable<CAggDataObject>> agg;
};

TEST_F(AggLadderSandboxTest, AggregateModeFollowsTheLevelsAsTheQuotesMoveThem) { WalkTheBook(false); }

TEST_F(AggLadderSandboxTest, QuoteModeFollowsTheActiveQuotes) { WalkTheBook(true); }

}  // namespace
