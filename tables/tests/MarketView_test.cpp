// Market view and market minder rows over the sandbox: instruments pasted in, volumes that follow
// the instrument's quotes, quote tables shared by row copies and closed by the last one, and the
// market minder's saved lists.
#include "tables/ExchangeClock.h"
#include "tables/MarketMinder.h"
#include "tables/MarketView.h"

#include "platform/os/Profile.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/WholeTable.h"
#include "tables/tests/ProfileTestSupport.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace {

bool WaitForView(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

std::string Qty(const std::uint8_t* value)
{
    char text[40];
    BcdToTextA(text, value, kBcdQuantity);
    return text;
}

CDataDriver Pasted(std::initializer_list<const char*> names)
{
    CDataDriver c;
    c.SetTableName(QStringLiteral("Issue"));
    c.AddColumn("issue_name", kColTextA, 0, 0);
    c.AddRows(static_cast<int>(names.size()));
    int row = 0;
    for (const char* name : names)
        c.SetString(row++, 0, QString::fromLatin1(name));
    return c;
}

class Instruments : public CIssuesWideDataObject {
public:
    explicit Instruments(StreamRegistry& registry) : CIssuesWideDataObject(false, registry)
    {
        m_bWaitable = 1;
        Open(1);
    }
};

template <class Base>
class Market : public Base {
public:
    explicit Market(StreamRegistry& registry) : Base(registry)
    {
        this->m_bWaitable = 1;
        this->Open(1);
    }
    std::vector<QString> Names() const
    {
        std::vector<QString> names;
        for (const auto& r : this->Rows())
            names.push_back(r.name);
        return names;
    }
    // Refreshes until the row's volumes read as expected.
    bool WaitVolumes(int row, const std::string& bid, const std::string& ask)
    {
        return WaitForView([&] {
            this->RefreshMarketRows(ExchangeClockNow());
            const auto rows = this->Rows();
            return row < static_cast<int>(rows.size()) && Qty(rows[static_cast<std::size_t>(row)].bid_volume) == bid &&
                   Qty(rows[static_cast<std::size_t>(row)].ask_volume) == ask;
        });
    }
};

class MarketSandboxTest : public registry_test::RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        std::string error;
        ASSERT_TRUE(Exchange().InsertRow("Issue",
                                         {{"name", "AUCX"}, {"type", "256"}, {"properties", "AUC_A"}, {"lstg", "A"}},
                                         nullptr, &error))
            << error;
        instruments = std::make_unique<WholeTable<Instruments>>(registry);
        ASSERT_TRUE(instruments->WaitSynchronized(20000));
        g_pIssuesWideDataObject = instruments.get();
        g_nMarketSortDirection = 1;
    }
    void TearDown() override
    {
        g_pIssuesWideDataObject = nullptr;
        instruments.reset();
        RegistrySandboxTest::TearDown();
    }
    std::uint32_t InsertQuote(const char* type, const char* issue, const char* price, const char* qty)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("Quote",
                                         {{"type", type}, {"issue_name", issue}, {"firm_name", "ALFA"},
                                          {"price", price}, {"qty", qty}, {"visible", "1"}},
                                         &id, &error))
            << error;
        return id;
    }

    std::unique_ptr<Instruments> instruments;
};

TEST_F(MarketSandboxTest, MarketViewRowsFollowTheirInstrumentsQuotesLive)
{
    WholeTable<Market<CMVDataObject>> view(registry);
    ASSERT_TRUE(view.WaitSynchronized(20000));
    table_test::RecordingListener listener(view);
    listener.checkOnReset = false;
    listener.Attach();
    EXPECT_EQ(view.OnPaste(*std::make_unique<CDataDriver>(Pasted({"NWND", "NOPE", "AUCX", "ACME"})), 0, 0), 1);
    EXPECT_EQ(view.Names(), (std::vector<QString>{"ACME", "NWND"})) << "unknown and auction instruments skipped";
    EXPECT_GE(listener.Count("reset"), 1);

    // NWND: bids 500 + 300 + 1000, asks 300 + 700; ACME: bids 1000 + 400, ask 800.
    ASSERT_TRUE(view.WaitVolumes(1, "1800", "1000"));
    ASSERT_TRUE(view.WaitVolumes(0, "1400", "800"));
    const std::uint32_t bid = InsertQuote("B", "NWND", "100.00000", "250");
    InsertQuote("B", "ACME", "54.00000", "5");
    InsertQuote("A", "GULD28", "213.00000", "9");
    ASSERT_TRUE(view.WaitVolumes(1, "2050", "1000"));
    ASSERT_TRUE(Exchange().DeleteRow("Quote", 3, nullptr));
    ASSERT_TRUE(view.WaitVolumes(1, "1050", "1000"));
    ASSERT_TRUE(Exchange().ChangeRow("Quote", bid, {{"qty", "50"}}, nullptr));
    ASSERT_TRUE(Exchange().ChangeRow("Quote", 4, {{"qty", "100"}}, nullptr));
    ASSERT_TRUE(view.WaitVolumes(1, "850", "800"));
    ASSERT_TRUE(view.WaitVolumes(0, "1405", "800"));

    // The instrument's own best prices arrive on the Issue stream.
    listener.ClearEvents();
    ASSERT_TRUE(Exchange().ChangeRow("Issue", 1, {{"bid_inside_price", "101.30000"}}, nullptr));
    ASSERT_TRUE(listener.WaitCount("chg:1", 1));
    EXPECT_EQ(listener.Count("chg:0"), 0);
    const auto rows = view.Rows();
    char text[40];
    BcdToTextA(text, rows[1].bid_inside_price, kBcdPrice);
    EXPECT_STREQ(text, "101.30000");
    EXPECT_TRUE(listener.Faults().empty());
}

TEST_F(MarketSandboxTest, ARemovedRowReleasesItsQuoteStreamsOnceNoCopyHoldsThem)
{
    WholeTable<Market<CMVDataObject>> view(registry);
    ASSERT_TRUE(view.WaitSynchronized(20000));
    const std::size_t before = registry.SourceCount();
    view.OnPaste(*std::make_unique<CDataDriver>(Pasted({"NWND", "GULD28"})), 0, 0);
    ASSERT_EQ(view.GetCount(), 2);
    EXPECT_EQ(registry.SourceCount(), before + 4);
    ASSERT_TRUE(view.SelectItem(0));

    auto copy = std::make_unique<CMVItem>(view.Rows()[1]);
    EXPECT_EQ(copy->BidSource()->RefCount(), 2);
    view.DeleteRow(1);
    view.DeleteRow(0);
    EXPECT_EQ(view.GetCount(), 0);
    EXPECT_EQ(registry.SourceCount(), before + 2) << "the copy keeps NWND's two streams";
    EXPECT_EQ(copy->BidSource()->RefCount(), 1);
    copy.reset();
    EXPECT_EQ(registry.SourceCount(), before);
    ASSERT_TRUE(WaitForView([&] { return Exchange().StreamCount() == 2; })) << "the two instrument streams";
}

TEST_F(MarketSandboxTest, ChangingARowsInstrumentReplacesBothQuoteTables)
{
    CIssuesWideItem nwnd(QStringLiteral("NWND"), true);
    CIssuesWideItem acme(QStringLiteral("ACME"), true);
    CMVItem row(registry);
    row.SetIssue(nwnd);
    CMVBidSource* bid = row.BidSource();
    CMVAskSource* ask = row.AskSource();
    row.SetIssue(nwnd);
    EXPECT_EQ(row.BidSource(), bid) << "the same instrument keeps its tables";
    {
        const CMVItem copy = row;
        row.SetIssue(acme);
        EXPECT_NE(row.BidSource(), bid);
        EXPECT_EQ(row.BidSource()->GetIssueName(), QStringLiteral("ACME"));
        EXPECT_EQ(row.AskSource()->GetIssueName(), QStringLiteral("ACME"));
        EXPECT_EQ(copy.BidSource(), bid);
        EXPECT_EQ(copy.AskSource(), ask);
        EXPECT_EQ(bid->RefCount(), 1);
        EXPECT_EQ(bid->GetIssueName(), QStringLiteral("NWND"));
        char from[1024];
        EXPECT_EQ(std::string(bid->GetKeyFrom(from)), std::string("NWND\x01" "B\x01" "0\x01") + "0.00000");
        EXPECT_EQ(std::string(ask->GetKeyTo(from)).rfind("NWND\x01" "A\x01" "255\x01" "99999999999", 0), 0u) << from;
        EXPECT_EQ(bid->QueryInterface(), kResultNotImplemented);
    }
    EXPECT_EQ(row.BidSource()->RefCount(), 1);
    CMVItem other(registry);
    other = row;
    EXPECT_EQ(row.BidSource()->RefCount(), 2);
    other = other;
    EXPECT_EQ(row.BidSource()->RefCount(), 2);
}

TEST(MarketRows, CompareEqualUnlessAShownValueDiffers)
{
    auto make = [] {
        CIssuesWideItem r(QStringLiteral("NWND"));
        BcdFromTextA(r.trade_price, kBcdPrice, "101.5");
        r.trade_change = 'U';
        r.prec = 0;
        return r;
    };
    struct Case {
        std::function<void(CIssuesWideItem&)> change;
        bool equal;
        const char* why;
    };
    const Case cases[] = {
        {[](CIssuesWideItem&) {}, true, "the same row"},
        {[](CIssuesWideItem& r) { r.prec = 1; }, true, "precisions below 2 both read as the market's"},
        {[](CIssuesWideItem& r) { r.prec = GetPricePrecision(); }, true, "the market's precision itself"},
        {[](CIssuesWideItem& r) { r.prec = GetPricePrecision() + 1; }, false, "another precision"},
        {[](CIssuesWideItem& r) { BcdFromTextA(r.trade_price, kBcdPrice, "101.50001"); }, false, "trade price"},
        {[](CIssuesWideItem& r) { BcdFromTextA(r.market_price, kBcdPrice, "1"); }, false, "market price"},
        {[](CIssuesWideItem& r) { r.bid_change = 'D'; }, false, "bid change mark"},
        {[](CIssuesWideItem& r) { r.ask_changed.year = 2026; }, false, "ask moment"},
        {[](CIssuesWideItem& r) { r.name = QStringLiteral("nwnd"); }, false, "name, exactly"},
        {[](CIssuesWideItem& r) { BcdFromTextA(r.day_size, kBcdQuantity, "5"); }, true, "a value not shown"},
    };
    for (const Case& c : cases) {
        const CIssuesWideItem a = make();
        CIssuesWideItem b = make();
        c.change(b);
        EXPECT_EQ(EqualMarketRows(a, b), c.equal) << c.why;
    }
}

TEST_F(MarketSandboxTest, ExportsIdNameAndTheThreePrices)
{
    CMMItem row(registry);
    CIssuesWideItem nwnd(QStringLiteral("NWND"), true);
    row.SetIssue(nwnd);
    CDataDriver c;
    row.ExportRecord(c, 0);
    EXPECT_EQ(c.ClassTag(), QStringLiteral("class_CMVItem"));
    EXPECT_EQ(c.TableName(), QStringLiteral("Issue"));
    ASSERT_EQ(c.GetColumnCount(), 5);
    EXPECT_EQ(c.GetRowCount(), 1);
    EXPECT_EQ(c.GetCellText(0, 1), QStringLiteral("NWND"));
    EXPECT_EQ(c.GetColumnProperty(1, 2), static_cast<std::int32_t>(kBcdPrice));
    EXPECT_EQ(c.GetColumnProperty(2, 2), 16);
    EXPECT_EQ(c.GetColumnProperty(3, 2), 5);
    std::int32_t id = 0;
    c.GetInt(0, 0, id);
    EXPECT_EQ(id, 1);
    std::uint8_t price[8];
    ASSERT_EQ(c.GetBCD(0, c.FindColumn(QStringLiteral("trade_price")), price, kBcdPrice), 1);
    EXPECT_EQ(CompareBcd(price, kBcdPrice, nwnd.trade_price, kBcdPrice), 0);
}

class MarketMinderTest : public MarketSandboxTest {
protected:
    QTemporaryDir dir;
    std::string profile = dir.filePath("USER.ini").toStdString();
    ScopedProfileServices services{profile};
};

TEST_F(MarketMinderTest, KeepsOneRowPerInstrumentAndStopsAPasteAtAnUnknownOne)
{
    WholeTable<Market<CMMDataObject>> minder(registry);
    ASSERT_TRUE(minder.WaitSynchronized(20000));
    EXPECT_EQ(minder.OnPaste(*std::make_unique<CDataDriver>(Pasted({"NWND", "NWND"})), 0, 0), 1);
    EXPECT_EQ(minder.Names(), std::vector<QString>{"NWND"});
    EXPECT_EQ(minder.OnPaste(*std::make_unique<CDataDriver>(Pasted({"GULD28", "NOPE", "ACME"})), 0, 0), 0);
    EXPECT_EQ(minder.Names(), (std::vector<QString>{"NWND", "GULD28"})) << "rows added before stay";
    EXPECT_EQ(minder.OnPaste(*std::make_unique<CDataDriver>(Pasted({"AUCX"})), 0, 0), 0);
    EXPECT_FALSE(minder.AddItem(minder.Rows()[0]));
    ASSERT_TRUE(minder.WaitVolumes(0, "1800", "1000"));
}

TEST_F(MarketMinderTest, LoadsASavedListUpToItsFirstEmptyKeyAndSavesWithoutStaleKeys)
{
    std::ofstream(profile) << "[MM1]\nItem0=NWND\nItem1=NOPE\nItem2=ACME\nItem3=\nItem4=GULD28\n"
                           << "[MM2]\nItem0=AUCX\nItem1=BOND26\nItem2=ACME\n";
    WholeTable<Market<CMMDataObject>> minder(registry);
    ASSERT_TRUE(minder.WaitSynchronized(20000));
    minder.LoadList(1);
    EXPECT_EQ(minder.Names(), (std::vector<QString>{"NWND", "ACME"}));
    minder.LoadList(2);
    EXPECT_EQ(minder.Names(), (std::vector<QString>{"BOND26", "ACME"}));

    minder.DeleteRow(1);
    minder.SaveList(2);
    minder.LoadList(7);
    EXPECT_EQ(minder.GetCount(), 0);
    minder.LoadList(2);
    EXPECT_EQ(minder.Names(), std::vector<QString>{"BOND26"});
    EXPECT_EQ(GetPrivateProfileString("MM2", "Item0", "-", profile), "BOND26");
    EXPECT_EQ(GetPrivateProfileString("MM2", "Item1", "-", profile), "-") << "the old second entry is gone";
    EXPECT_EQ(GetPrivateProfileString("MM2", "Item2", "-", profile), "ACME") << "keys past the list stay";
}

}  // namespace
