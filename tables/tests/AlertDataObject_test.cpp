// The alert engine's table objects over the sandbox: which rows they keep, when they hand rows to
// the rule checks and with which event codes, and records read without a column's type.
#include "tables/AlertDataObject.h"

#include "tables/WholeTable.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Checks how a column type text becomes a format code, and that a text outside the accepted form
// gives 0.
TEST(AlertFormats, ReadDecimalColumnTypesAndRefuseTheRest)
{
    struct Case {
        const char* type;
        std::int32_t format;
    };
    // The digit count sits from bit 16 up, 0x8000 marks signed and the low bits hold the decimals:
    // "s26.2" is 0x1A0000 + 0x8000 + 2 = 0x1A8002. The edges are covered too: 63 digits pass while
    // 64 and 0 do not, and "d4.5" fails for having more decimals than digits.
    const Case cases[] = {
        {"d16.5", 0x100005},  {"%d16.5", 0x100005}, {"%d16.0", 0x100000}, {"s16.5", 0x108005},
        {"%s26.2", 0x1A8002}, {"d63.0", 0x3F0000},  {"", 0},              {"cc7", 0},
        {"oo255", 0},         {"%d16", 0},          {"d64.0", 0},         {"d0.0", 0},
        {"d4.5", 0},          {"d16.5x", 0},        {"%", 0},             {"d-1.0", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlertFormatFromType(c.type), c.format) << c.type;
}

// Prints a record's raw value with the format code stored beside it, so the tests can compare
// prices as text.
std::string Price(const std::uint8_t* value, std::int32_t format)
{
    char text[80];
    BcdToTextA(text, value, static_cast<BcdFormat>(format));
    return text;
}

// Stands in for the alert engine: records every hand-over, with what the table held at that moment.
class RecordingEngine : public IAlertRuleSink {
public:
    // One hand-over in a form the three kinds of check share. Fields a kind does not use stay 0 or
    // empty.
    struct Call {
        std::string what;
        int code = 0;
        int id = 0;
        int previousId = 0;
        std::string price;
        std::string previousPrice;
        std::string stored;  // the price the price table holds for that instrument when checked
    };

    void CheckPriceRules(const CAlertIssueItem& issue) override
    {
        Call c{"price", 0, issue.id, 0, Price(issue.trade.price, issue.trade.priceFormat), {}, {}};
        // The look-up happens inside the callback, because the test wants to know what the table
        // holds at the moment of the check, not afterwards.
        if (prices) {
            CAlertIssueItem key(issue.name);
            if (prices->Find(key))
                c.stored = Price(key.trade.price, key.trade.priceFormat);
        }
        Add(std::move(c));
    }
    void CheckQuoteRules(int code, const CAlertQuoteItem& quote, const CAlertQuoteItem& previous) override
    {
        // A previous record with id 0 means there was no state before, and its price is left empty
        // instead of being printed.
        Add({"quote", code, quote.id, previous.id, Price(quote.price.price, quote.price.priceFormat),
             previous.id ? Price(previous.price.price, previous.price.priceFormat) : std::string(), {}});
    }
    void CheckNewsRules(const CAlertNewsItem& news) override
    {
        // The subject goes into the kind and the urgent flag into the code, so a news call needs
        // no fields of its own.
        Add({"news:" + news.subject.toStdString(), news.urgent, news.id, 0, {}, {}, {}});
    }

    // Returns a copy made under the lock, since rows are handed over on the messaging library's
    // thread while the test reads.
    std::vector<Call> Calls()
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Waits up to 20 seconds for at least n calls. It returns as soon as they are there, so a test
    // that wants an exact number must compare the size itself.
    bool WaitCalls(std::size_t n)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return calls_.size() >= n; });
    }
    // The first call of the kind `what`; empty when none comes.
    std::optional<Call> WaitCall(const std::string& what)
    {
        std::unique_lock lock(mutex_);
        std::optional<Call> found;
        // The predicate also runs before the first wait, so a call recorded earlier is found at
        // once. It stores the match as a side effect, and after a timeout the result stays empty.
        changed_.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const Call& c : calls_)
                if (c.what == what)
                    return (found = c), true;
            return false;
        });
        return found;
    }

    // Borrowed from the test, which sets it before opening the table; when null, the stored price
    // is left empty.
    CAlertPriceDataObject* prices = nullptr;

private:
    void Add(Call c)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(c));
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
};

class AlertSandboxTest : public registry_test::RegistrySandboxTest {
protected:
    // The sandbox comes up first, then the scheme. Clearing the lookup gives each test the same
    // start, whatever an earlier one installed.
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        ASSERT_TRUE(g_SchemeWrapper.Load(false));
        SetAlertColumnTypeLookup(nullptr);
    }
    void TearDown() override
    {
        // Cleared before the scheme is unloaded, because the lookups installed by the tests call
        // g_SchemeWrapper.
        SetAlertColumnTypeLookup(nullptr);
        g_SchemeWrapper.Unload();
        RegistrySandboxTest::TearDown();
    }
    // Adds a row to the sandbox exchange and returns its id. A refused insert fails the test
    // without stopping it, and the id then stays at the initial 0 unless InsertRow set it.
    std::uint32_t Insert(const char* table, const CellTexts& cells)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow(table, cells, &id, &error)) << error;
        return id;
    }
    template <class Table>
    static std::vector<QString> Names(const Table& table)
    {
        std::vector<QString> names;
        for (const auto& r : table.Rows())
            names.push_back(r.NameText());
        return names;
    }

    // A fixture member, so it outlives the tables that the test bodies create with a pointer to
    // it.
    RecordingEngine engine;
};

TEST_F(AlertSandboxTest, PriceTableChecksChangedInstrumentsAfterStoringThemAndSkipsTheFirstLoad)
{
    WholeTable<CAlertPriceDataObject> prices(&engine, registry);
    // Set before Open, so the engine can look into the table from the first row on.
    engine.prices = &prices;
    prices.Open(1);
    ASSERT_TRUE(prices.WaitSynchronized(20000));
    EXPECT_TRUE(engine.Calls().empty()) << "the first load fires nothing";
    CAlertIssueItem nwnd(QStringLiteral("NWND"));
    ASSERT_TRUE(prices.Find(nwnd));
    EXPECT_EQ(Price(nwnd.trade.price, nwnd.trade.priceFormat), "101.50000");
    EXPECT_EQ(Price(nwnd.bid.size, nwnd.bid.sizeFormat), "500") ;
    EXPECT_EQ(nwnd.bid.priceCurrency, QStringLiteral("USD"));
    EXPECT_EQ(nwnd.full_name, QStringLiteral("Northwind Traders Inc."));

    ASSERT_TRUE(Exchange().ChangeRow("Issue", 1, {{"trade_price", "102.00000"}}, nullptr));
    ASSERT_TRUE(engine.WaitCalls(1));
    // The next three changes must cause no call: a new row already marked deleted, one without a
    // name, and an update that marks row 2 deleted. FRESH follows as a marker: when it turns up as
    // the second call, the three before it were passed over.
    Insert("Issue", {{"name", "GONE"}, {"deleted", "*"}, {"trade_price", "1.00000"}});
    Insert("Issue", {{"name", ""}, {"trade_price", "2.00000"}});
    ASSERT_TRUE(Exchange().ChangeRow("Issue", 2, {{"deleted", "*"}}, nullptr));
    const std::uint32_t fresh = Insert("Issue", {{"name", "FRESH"}, {"trade_price", "3.00000"}});
    ASSERT_TRUE(engine.WaitCalls(2));
    const std::vector<RecordingEngine::Call> calls = engine.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].id, 1);
    EXPECT_EQ(calls[0].price, "102.00000");
    EXPECT_EQ(calls[0].stored, "102.00000") << "the engine sees the table already updated";
    EXPECT_EQ(calls[1].id, static_cast<int>(fresh));
    CAlertIssueItem gone(QStringLiteral("GONE"));
    EXPECT_FALSE(prices.Find(gone));
    CAlertIssueItem acme(QStringLiteral("ACME"));
    ASSERT_TRUE(prices.Find(acme)) << "an update that marks an instrument deleted is ignored";
    EXPECT_NE(acme.deleted, '*');
    engine.prices = nullptr;
}

// Rows marked deleted or without a name are inserted before the tables open, so this covers the
// filtering of the first load.
TEST_F(AlertSandboxTest, IssueAndFirmTablesKeepNamedLiveRowsAndShowTheirTexts)
{
    Insert("Issue", {{"name", "OLD"}, {"deleted", "*"}});
    Insert("Issue", {{"name", ""}, {"full_name", "nameless"}});
    WholeTable<CAlertIssueDataObject> issues(registry);
    issues.Open(1);
    WholeTable<CAlertDataObject<CAlertFirmItem>> firms(registry);
    firms.Open(1);
    ASSERT_TRUE(issues.WaitSynchronized(20000));
    ASSERT_TRUE(firms.WaitSynchronized(20000));
    EXPECT_EQ(Names(issues), (std::vector<QString>{"ACME", "BOND26", "GULD28", "IPO27", "NWND", "ORCA27", "PIER26",
                                                   "REPO1", "TIDY27"}));
    // The texts are asked for by column alone, so a row has to be selected first.
    ASSERT_TRUE(issues.SelectItem(issues.FindByName(QStringLiteral("NWND"), 0)));
    const char* texts[] = {"NWND", "Northwind Traders Inc.", "A", ""};
    for (int column = 0; column < 4; ++column) {
        QString text;
        issues.GetDisplayText(column, text);
        EXPECT_EQ(text, QString::fromLatin1(texts[column])) << column;
        // The same string goes in again, still holding the display text for the columns that have
        // one, so an empty result shows that GetCellText clears it.
        issues.GetCellText(column, text);
        EXPECT_TRUE(text.isEmpty());
    }
    // The prefix is in lower case and still finds GULD28, which is at index 2 after ACME and
    // BOND26.
    EXPECT_EQ(issues.FindByPrefix(QStringLiteral("gu"), 0), 2);

    ASSERT_GE(firms.GetCount(), 2);
    ASSERT_TRUE(firms.SelectItem(firms.FindByName(QStringLiteral("BETA"), 0)));
    QString full;
    firms.GetDisplayText(1, full);
    EXPECT_EQ(full, QStringLiteral("Beta Capital Markets"));
}

TEST_F(AlertSandboxTest, QuoteTableHandsOverNewChangedAndRemovedQuotesWithTheStateBefore)
{
    WholeTable<CAlertQuoteDataObject> quotes(&engine, registry);
    quotes.Open(1);
    ASSERT_TRUE(quotes.WaitSynchronized(20000));
    EXPECT_TRUE(engine.Calls().empty());
    // Taken from the exchange instead of being written as a number, so the test does not depend on
    // the size of the data set.
    const int loaded = static_cast<int>(Exchange().RowCount("Quote"));
    ASSERT_GE(loaded, 2);
    EXPECT_EQ(quotes.GetCount(), loaded) << "every quote of the first load is kept";
    CAlertQuoteItem neverChanged;
    EXPECT_TRUE(quotes.CopyItemById(2, neverChanged)) << "a loaded quote is kept before its first change";

    const std::uint32_t added = Insert("Quote", {{"type", "A"}, {"issue_name", "ACME"}, {"firm_name", "ALFA"},
                                                 {"price", "55.00000"}, {"qty", "10"}, {"visible", "1"}});
    ASSERT_TRUE(engine.WaitCalls(1));
    EXPECT_EQ(quotes.GetCount(), loaded + 1) << "a new quote is checked and kept";
    // Row 2 is changed twice: the first call has to carry the loaded state as previous, the second
    // the state after the first change. Waiting after each step fixes the order for the comparison
    // by index below.
    ASSERT_TRUE(Exchange().ChangeRow("Quote", 2, {{"price", "101.10000"}}, nullptr));
    ASSERT_TRUE(engine.WaitCalls(2));
    ASSERT_TRUE(Exchange().ChangeRow("Quote", 2, {{"price", "101.20000"}}, nullptr));
    ASSERT_TRUE(engine.WaitCalls(3));
    ASSERT_EQ(quotes.GetCount(), loaded + 1);
    ASSERT_TRUE(Exchange().DeleteRow("Quote", 2, nullptr));
    ASSERT_TRUE(engine.WaitCalls(4));

    struct Expected {
        int code;
        int id;
        int previousId;
        const char* price;
        const char* previousPrice;
    };
    // A new quote comes with code 1 and no previous state, a change with 54 and the state before,
    // and a removal with 8, the last known price and no previous state. A null previousPrice asks
    // only that some price was given.
    const Expected expected[] = {
        {1, static_cast<int>(added), 0, "55.00000", ""},
        {54, 2, 2, "101.10000", nullptr},  // the loaded row, whatever its price
        {54, 2, 2, "101.20000", "101.10000"},
        {8, 2, 0, "101.20000", ""},
    };
    const std::vector<RecordingEngine::Call> calls = engine.Calls();
    ASSERT_EQ(calls.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].code, expected[i].code) << i;
        EXPECT_EQ(calls[i].id, expected[i].id) << i;
        EXPECT_EQ(calls[i].previousId, expected[i].previousId) << i;
        EXPECT_EQ(calls[i].price, expected[i].price) << i;
        if (expected[i].previousPrice)
            EXPECT_EQ(calls[i].previousPrice, expected[i].previousPrice) << i;
        else
            EXPECT_NE(calls[i].previousPrice, "") << i;
    }
    EXPECT_EQ(quotes.GetCount(), loaded) << "a deleted quote leaves the table";
    EXPECT_EQ(quotes.FindIndexById(2), -1);
}

// Makes the changes without waiting in between, then compares the table with the rows the exchange
// really holds.
TEST_F(AlertSandboxTest, QuoteTableHoldsTheLiveQuotesAfterABurstOfChanges)
{
    WholeTable<CAlertQuoteDataObject> quotes(&engine, registry);
    quotes.Open(1);
    ASSERT_TRUE(quotes.WaitSynchronized(20000));
    std::vector<std::uint32_t> added;
    std::size_t changes = 0;
    // The 30 inserts bring 10 changes (i = 1, 4, ... 28) and 6 deletions (i = 4, 9, ... 29), so 46
    // calls are expected. Rows 12 and 27 of the added ones are changed and then deleted one step
    // later; no row is changed after its deletion.
    for (int i = 0; i < 30; ++i) {
        added.push_back(Insert("Quote", {{"type", i % 2 ? "A" : "B"}, {"issue_name", "ACME"}, {"firm_name", "ALFA"},
                                         {"price", "50.00000"}, {"qty", "10"}, {"visible", "1"}}));
        ++changes;
        if (i % 3 == 1) {
            ASSERT_TRUE(Exchange().ChangeRow("Quote", added[static_cast<std::size_t>(i - 1)], {{"qty", "20"}}, nullptr));
            ++changes;
        }
        if (i % 5 == 4) {
            ASSERT_TRUE(Exchange().DeleteRow("Quote", added[static_cast<std::size_t>(i - 2)], nullptr));
            ++changes;
        }
    }
    ASSERT_TRUE(engine.WaitCalls(changes));

    std::vector<std::uint32_t> live = Exchange().RowIds("Quote");
    // Equal counts together with finding each live id mean that no deleted quote was left behind.
    ASSERT_EQ(quotes.GetCount(), static_cast<int>(live.size()));
    for (const std::uint32_t id : live)
        EXPECT_GE(quotes.FindIndexById(static_cast<int>(id)), 0) << id;
}

TEST_F(AlertSandboxTest, NewsTableChecksEachNewsOnceOnArrival)
{
    WholeTable<CAlertNewsDataObject> news(&engine, registry);
    news.Open(1);
    ASSERT_TRUE(news.WaitSynchronized(20000));
    const std::uint32_t id = Insert("News", {{"moment", "2026/12/14 12:00:00.00"}, {"source_id", "QVL"},
                                             {"priority", "1"}, {"subject", "Halt"}, {"body", "Trading halted"}});
    ASSERT_TRUE(engine.WaitCalls(1));
    // A change to a known news must not be checked again. The insert after it serves as the
    // marker: if the change had caused a call, "Resume" would not be the second one.
    ASSERT_TRUE(Exchange().ChangeRow("News", id, {{"subject", "Halt again"}}, nullptr));
    Insert("News", {{"moment", "2026/12/14 12:01:00.00"}, {"source_id", "QVL"}, {"subject", "Resume"}});
    ASSERT_TRUE(engine.WaitCalls(2));
    const std::vector<RecordingEngine::Call> calls = engine.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "news:Halt");
    EXPECT_EQ(calls[0].code, 1) << "urgent";
    EXPECT_EQ(calls[1].what, "news:Resume");
    // News are handed over and not kept, so the table stays empty.
    EXPECT_EQ(news.GetCount(), 0);
}

TEST_F(AlertSandboxTest, ANewsBodyOfAnUnexpectedTypeLeavesTheNewsEmpty)
{
    struct Case {
        const char* bodyType;
        bool read;
    };
    // Of these types only "oo4095" lets the news be read. The others still cause a call, but with
    // an empty subject, although only the type of the body was replaced.
    const Case cases[] = {{"oo4095", true}, {"", false}, {"xx9", false}, {"%d16.5", false}, {"tt", false}};
    WholeTable<CAlertNewsDataObject> news(&engine, registry);
    news.Open(1);
    ASSERT_TRUE(news.WaitSynchronized(20000));
    std::size_t calls = 0;
    for (const Case& c : cases) {
        const std::string bodyType = c.bodyType;
        // Only the body gets the replaced type; other columns are still answered by the loaded
        // scheme. The text is captured by value, so the lookup owns its copy.
        SetAlertColumnTypeLookup([bodyType](const char* table, const char* column) -> std::string {
            return std::string(column) == "body" ? bodyType : g_SchemeWrapper.ColumnFormat(table, column);
        });
        Insert("News", {{"moment", "2026/12/14 12:00:00.00"}, {"source_id", "QVL"}, {"subject", "Halt"},
                        {"body", "Trading halted"}});
        // Each case adds one news, so waiting for the next count makes the last call the one of
        // this case.
        ASSERT_TRUE(engine.WaitCalls(++calls));
        EXPECT_EQ(engine.Calls().back().what, c.read ? "news:Halt" : "news:") << c.bodyType;
    }
}

TEST_F(AlertSandboxTest, AnInstrumentSchemeWithoutTradeSizeLeavesEveryPriceStateEmpty)
{
    // An empty type stands for a column whose type is not known. Taking it from trade_size alone
    // must empty bid, ask and trade together, while the plain text columns checked below are still
    // read.
    SetAlertColumnTypeLookup([](const char* table, const char* column) -> std::string {
        if (std::string(column) == "trade_size")
            return {};
        return g_SchemeWrapper.ColumnFormat(table, column);
    });
    WholeTable<CAlertPriceDataObject> prices(&engine, registry);
    prices.Open(1);
    ASSERT_TRUE(prices.WaitSynchronized(20000));
    CAlertIssueItem nwnd(QStringLiteral("NWND"));
    ASSERT_TRUE(prices.Find(nwnd));
    EXPECT_EQ(nwnd.full_name, QStringLiteral("Northwind Traders Inc."));
    EXPECT_EQ(nwnd.lstg, QStringLiteral("A"));
    EXPECT_EQ(nwnd.price_currency, QStringLiteral("USD"));
    for (const CAlertPriceState* s : {&nwnd.bid, &nwnd.ask, &nwnd.trade}) {
        EXPECT_EQ(s->priceFormat, 0);
        EXPECT_EQ(s->sizeFormat, 0);
        EXPECT_TRUE(s->priceCurrency.isEmpty());
        EXPECT_EQ(std::count(std::begin(s->price), std::end(s->price), 0), 32);
        EXPECT_TRUE(IsMomentNull(s->changed));
    }
    EXPECT_EQ(nwnd.type, 0u);

    // The quotes' own columns are still typed: their prices are read.
    WholeTable<CAlertQuoteDataObject> quotes(&engine, registry);
    quotes.Open(1);
    ASSERT_TRUE(quotes.WaitSynchronized(20000));
    // The lookup is still installed here, so this shows that the missing instrument column does
    // not affect quotes.
    ASSERT_TRUE(Exchange().ChangeRow("Quote", 1, {{"price", "101.30000"}}, nullptr));
    // The instrument's best bid moves with it: its call may come first.
    const std::optional<RecordingEngine::Call> quoted = engine.WaitCall("quote");
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->price, "101.30000");
}

TEST_F(AlertSandboxTest, NewsAgenciesAreTheSortedRegistryRowsOfTheirSection)
{
    // The data set lists SYS and WIRE.
    InsertRegistryRow("bl_news", "ZETA", "Zeta wire");
    // Added after ZETA although it sorts first, so the order checked below cannot come from the
    // order of insertion. The row in bl_other must not appear at all.
    InsertRegistryRow("bl_news", "AGENCY", "Agency");
    InsertRegistryRow("bl_other", "NOPE", "");
    WholeTable<CCurrencyBaseDataObject<CAlertAgencyItem>> agencies(registry);
    // There is no Open call here; the table gets its stream without being asked by the test.
    ASSERT_TRUE(agencies.WaitSynchronized(20000));
    table_test::RecordingListener listener(agencies);
    // Attached after the first load, so the events it records come from the insert that follows.
    listener.Attach();
    InsertRegistryRow("bl_news", "QVL", "Exchange");
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    EXPECT_EQ(Names(agencies), (std::vector<QString>{"AGENCY", "QVL", "SYS", "WIRE", "ZETA"}));
    // QVL goes between AGENCY at 0 and SYS, so the insert is reported at index 1.
    EXPECT_EQ(listener.Events().front(), "ins:1");
}

}  // namespace
