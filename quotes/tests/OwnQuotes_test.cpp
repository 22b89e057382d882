// The Firm Minder over the sandbox: its tabs without settings, the firm a dropped record names (a trade's
// reporting firm, a quote's or firm's firm, none refused), a drag over a tab switching to it before the
// drop lands, each tab's own view currency, the row order, and live quotes of the dropped firm merged
// per instrument and settlement pair with a changed bid coloured until the colour time has passed.
#include "quotes/MarketMinder.h"
#include "quotes/OwnQuotes.h"

#include "quotes/tests/MinderTestSupport.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "tables/MarketView.h"
#include "tables/OwnQuoteItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using minder_test::DragAndDrop;
using minder_test::Records;
using minder_test::TabCentre;
using quote_test::At;
using quote_test::TestClock;
using quote_test::WaitUntil;

class OwnQuotesTest : public minder_test::MinderTest {
protected:
    void TearDown() override
    {
        minder.reset();
        g_nOwnQuoteColorTime = 300;
        MinderTest::TearDown();
    }

    void Open()
    {
        minder = std::make_unique<COwnQuotes>(registry);
        ASSERT_TRUE(minder->Create(QString(), QString(), WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER | TCS_BOTTOM,
                                   RECT{0, 0, 500, 280}, &host, 100));
    }
    QString Caption(int i) const { return MinderTest::Caption(*minder, i); }
    COwnQuotesWnd& FirmWnd() { return minder->GetFirmMinderWnd(); }
    COwnQuoteDataObject& Data() { return FirmWnd().GetDataObject(); }
    // The rows as "issue pair" in the order shown.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (const COwnQuoteItem& r : Data().Rows())
            rows.push_back((r.issue_name + u' ' + r.settl_pair).toStdString());
        return rows;
    }
    int RowOf(const char* issue, const char* pair)
    {
        int i = 0;
        for (const COwnQuoteItem& r : Data().Rows()) {
            if (r.issue_name == QLatin1String(issue) && r.settl_pair == QLatin1String(pair))
                return i;
            ++i;
        }
        return -1;
    }
    bool Synchronized() { return WaitUntil([&] { return Data().IsSynchronized(); }); }

    std::unique_ptr<COwnQuotes> minder;
};

TEST_F(OwnQuotesTest, WithoutSettingsThreeEmptyTabsShowNoFirmWithStopOrders)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(minder->GetItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Caption(i), QString());
    EXPECT_EQ(minder->GetCurSel(), 0);
    EXPECT_EQ(minder->GetCurrentTab(), 0);
    EXPECT_EQ(Data().Firm(), QStringLiteral("-"));
    ASSERT_TRUE(Synchronized());
    EXPECT_EQ(Data().GetCount(), 0);
    EXPECT_TRUE(FirmWnd().GetViewStop());
    EXPECT_TRUE(Data().m_bViewStop);
    EXPECT_TRUE(FirmWnd().GetList().GetViewStop());
    EXPECT_EQ(minder->GetHelpContext(), COwnQuotes::kHelpContext);
    EXPECT_EQ(FirmWnd().GetHelpContext(), COwnQuotes::kHelpContext);
    EXPECT_EQ(minder->GetNewWindowCommand(), 5304u);
}

TEST_F(OwnQuotesTest, ADroppedRecordNamesTheFirmByItsKindAndOneWithoutAFirmChangesNothing)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        CDataDriver records;
        const char* firm;  // null: refused
    } cases[] = {
        {Records("Trade", "class_CReportItem", {"firm_name", "init_repowndata_name"}, {{"ALFA", "BETA"}}), "BETA"},
        {Records("Quote", "class_CQuoteItem", {"issue_name", "firm_name"}, {{"NWND", "GAMMA"}}), "GAMMA"},
        {Records("Firm", "", {"firm_name"}, {{"ALFA"}}), "ALFA"},
        {Records("Quote", "class_COwnQuoteItem", {"issue_name", "firm_name"}, {{"NWND", ""}}), nullptr},
        {Records("Trade", "class_CReportItem", {"firm_name"}, {{"GAMMA"}}), nullptr},
        {Records("Limits", "", {"limit"}, {{"5"}}), nullptr},
    };
    QString shown = QStringLiteral("-");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records.TableName().toStdString() + " " + (c.firm ? c.firm : "refused"));
        CDataDriver records = c.records;
        const int taken = FirmWnd().OnDataDropped(&records, 5, 5);
        if (c.firm)
            shown = QString::fromLatin1(c.firm);
        EXPECT_EQ(taken != 0, c.firm != nullptr);
        EXPECT_EQ(Data().Firm(), shown);
        EXPECT_EQ(Caption(0), shown == u"-" ? QString() : shown);
    }
    EXPECT_EQ(Read("OwnQuotes", "Company0"), "ALFA");

    // The list takes a drop as the window does.
    CDataDriver quote = Records("Quote", "Alert", {"firm_name"}, {{"BETA"}});
    EXPECT_NE(FirmWnd().GetList().OnDataDropped(&quote, 5, 5), 0);
    EXPECT_EQ(Caption(0), QStringLiteral("BETA"));
    EXPECT_EQ(Read("OwnQuotes", "Company0"), "BETA");
}

TEST_F(OwnQuotesTest, ADragOverATabSwitchesToItBeforeTheDropLandsThere)
{
    Settings("[OwnQuotes]\nCompany0=ALFA\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DragAndDrop(minder->GetWidget(), TabCentre(*minder, 2), Records("Firm", "", {"firm_name"}, {{"GAMMA"}})),
              DROPEFFECT_COPY);
    EXPECT_EQ(minder->GetCurSel(), 2);
    EXPECT_EQ(minder->GetCurrentTab(), 2);
    EXPECT_EQ(Caption(2), QStringLiteral("GAMMA"));
    EXPECT_EQ(Caption(0), QStringLiteral("ALFA"));
    EXPECT_EQ(Read("OwnQuotes", "Company2"), "GAMMA");
    EXPECT_EQ(Read("OwnQuotes", "Company0"), "ALFA");

    // A record without a firm is refused, and the tab it was dragged over keeps its firm.
    EXPECT_EQ(DragAndDrop(minder->GetWidget(), TabCentre(*minder, 0), Records("Firm", "", {"firm_name"}, {{""}})),
              DROPEFFECT_NONE);
    EXPECT_EQ(minder->GetCurSel(), 0);
    EXPECT_EQ(Data().Firm(), QStringLiteral("ALFA"));
    EXPECT_EQ(Caption(0), QStringLiteral("ALFA"));
}

TEST_F(OwnQuotesTest, EachTabKeepsItsOwnViewCurrency)
{
    Settings("[ViewRate]\nOwnQuotes0=EUR\nOwnQuotes1=USD\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(FirmWnd().GetViewRate().currency, QStringLiteral("EUR"));
    minder->SelectTab(1);
    EXPECT_EQ(FirmWnd().GetViewRate().currency, QStringLiteral("USD"));
    const QString chosen = QStringLiteral("CHF");
    FirmWnd().SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&chosen));
    minder->SelectTab(0);
    EXPECT_EQ(FirmWnd().GetViewRate().currency, QStringLiteral("EUR"));
    minder->SelectTab(1);
    EXPECT_EQ(FirmWnd().GetViewRate().currency, chosen);

    minder.reset();
    EXPECT_EQ(Read("ViewRate", "OwnQuotes0"), "EUR");
    EXPECT_EQ(Read("ViewRate", "OwnQuotes1"), "CHF");
    EXPECT_EQ(Read("OwnQuotes", "NumTabs"), "3");
    EXPECT_EQ(Read("COwnQuotesWnd", "fViewStop"), "1");
}

TEST_F(OwnQuotesTest, RowsGoByInstrumentThenBySettlementPairUpperCaseFirst)
{
    Settings("[OwnQuotes]\nCompany0=ALFA\n");
    InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}, {"settl_pair", "aa1"}});
    InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}, {"settl_pair", "ZZ1"}});
    Open();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Synchronized());
    // BOND26 is grouped: its orders stand under a header row.
    const std::vector<std::string> expected = {"ACME ALF01",   "ACME ZZ1",     "ACME aa1",  "BOND26 ",
                                               "BOND26 ALF01", "GULD28 ALF01", "NWND ALF01"};
    EXPECT_TRUE(WaitUntil([&] { return Rows() == expected; })) << testing::PrintToString(Rows());
}

TEST_F(OwnQuotesTest, TheDroppedFirmsQuotesArriveMergedAndAChangedBidIsColouredWhileFresh)
{
    Settings("[OwnQuotes]\nColorTime=60\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    CDataDriver firm = Records("Firm", "", {"firm_name"}, {{"BETA"}});
    ASSERT_NE(FirmWnd().OnDataDropped(&firm, 0, 0), 0);
    EXPECT_EQ(Caption(0), QStringLiteral("BETA"));
    EXPECT_EQ(Read("OwnQuotes", "Company0"), "BETA");
    // BETA bids and asks NWND in one pair: one row with both sides.
    const std::vector<std::string> merged = {"ACME BET01", "BOND26 ", "BOND26 BET01", "NWND BET01"};
    ASSERT_TRUE(WaitUntil([&] { return Data().IsSynchronized() && Rows() == merged; }))
        << testing::PrintToString(Rows());
    const int nwnd = RowOf("NWND", "BET01");
    ASSERT_GE(nwnd, 0);
    const COwnQuoteItem row = Data().Rows()[static_cast<std::size_t>(nwnd)];
    EXPECT_NE(row.bid_id, 0u);
    EXPECT_NE(row.ask_id, 0u);
    constexpr COLORREF kText = 45005, kUp = 45013;
    EXPECT_EQ(Data().GetCellTextColor(nwnd, 1), kText) << "changed long ago";

    ChangeQuote(2, {{"price", "101.10000"}, {"change", "U"}, {"moment", "2026/12/14 10:09:50.00"}});
    EXPECT_TRUE(WaitUntil([&] { return Data().GetCellTextColor(RowOf("NWND", "BET01"), 1) == kUp; }));
    EXPECT_EQ(Data().GetCellTextColor(RowOf("NWND", "BET01"), 2), kText) << "the ask did not change";

    TestClock() = At(10, 10, 40);
    minder->SendMessage(WM_TIMER, COwnQuotes::kFreshTimer);
    EXPECT_EQ(Data().GetCellTextColor(RowOf("NWND", "BET01"), 1), kUp) << "within the minute";
    TestClock() = At(10, 10, 51);
    minder->SendMessage(WM_TIMER, COwnQuotes::kFreshTimer);
    EXPECT_EQ(Data().GetCellTextColor(RowOf("NWND", "BET01"), 1), kText);
}

// The left pane's two rows as the trader sees them: the Market Minder over the Firm Minder.
TEST_F(OwnQuotesTest, TheMarketMinderOverTheFirmMinder)
{
    Settings("[MMinder]\nNumTabs=3\n[MM0]\nName=Watch\nItem0=NWND\nItem1=ACME\nItem2=BOND26\nItem3=GULD28\n"
             "[MM1]\nName=Bonds\n[OwnQuotes]\nCompany0=ALFA\nCompany1=BETA\n");
    // The program's own colours while the two minders live; the numbered ones again afterwards.
    CAppColorTable colors;
    CToolkitTableServices plain;
    struct RealColours {
        RealColours(CAppColorTable& table, TableServices& real, TableServices& numbered) : numbered(numbered)
        {
            g_pAppColorTable = &table;
            SetTableServices(&real);
        }
        ~RealColours()
        {
            SetTableServices(&numbered);
            g_pAppColorTable = nullptr;
            MarketSortState = {0, 1};
        }
        TableServices& numbered;
    } realColours(colors, plain, services);
    CMarketMinder market(registry);
    ASSERT_TRUE(market.Create(QString(), QString(), WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER, RECT{0, 0, 520, 150},
                              &host, 100));
    Open();
    ASSERT_FALSE(HasFatalFailure());
    minder->MoveWindow(0, 150, 520, 150);
    EXPECT_TRUE(WaitUntil([&] { return Data().IsSynchronized() && Data().GetCount() == 5; }));
    market.SendMessage(WM_TIMER, CMarketMinder::kRefreshTimer);
    EXPECT_EQ(market.GetShownTab()->GetDataObject().GetCount(), 4);
    Settle();
    SaveScreenshot(host.GetWidget(), QStringLiteral("market-minder-over-firm-minder.png"));
    minder.reset();
}

}  // namespace
