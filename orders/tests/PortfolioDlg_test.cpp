// The order dialogs' portfolio pop-ups over the sandbox, offscreen: the guarantee of a central
// counterparty's instrument, the money and holding of other instruments, the currency label, the
// refresh on a watched record's change, and closing when another window becomes active.
#include "orders/PortfolioDlg.h"

#include "orders/resources/PortfolioSymbols.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/ui/SysColors.h"
#include "tables/Asset.h"
#include "tables/LegalLimit.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

// A namespace of its own: the folder's tests share unity batches.
namespace portfolio_test {

using namespace quote_test;
using quote_test::WaitUntil;

// Twelve blanks, as long as codes such as XS0000000040, for the asset rows that carry no code in
// i_code.
const std::string kPortfolioBlanks(12, ' ');

// Fixture for the pop-up tests. It fills four tables from the sandbox, points the global table
// pointers at them and opens each pop-up over one parent window. The tests insert rows, wait for
// the tables to hold them, open a pop-up and read its text fields directly.
class PortfolioTest : public QuoteSandboxTest {
protected:
    void SetUp() override
    {
        QuoteSandboxTest::SetUp();
        RegisterPortfolioResources();
        // The pay condition named by the dollar's first letter, as the exchange lists them.
        Insert("Registry", {{"section", "bl_pay_condition"}, {"item_name", "U"}, {"item_value", "USD"}, {"area", " "}});
        limits = std::make_unique<WholeTable<CLegalLimitDataObject>>(registry);
        limits->Reopen();
        pairs = std::make_unique<WholeTable<CAdminSettlPairDataObject>>(registry);
        conditions = std::make_unique<WholeTable<CPayConditionDataObject>>(registry);
        conditions->Reopen();
        assets = std::make_unique<WholeTable<CAssetMyFirmDataObject>>(registry);
        assets->Reopen();
        // A pop-up reads these tables as it opens, so all four must be filled first. On a time-out
        // the assertion leaves SetUp with the globals still unset and the test body does not run,
        // though TearDown does.
        ASSERT_TRUE(WaitUntil([&] {
            return limits->IsSynchronized() && pairs->IsSynchronized() && conditions->IsSynchronized() &&
                   assets->IsSynchronized();
        }));
        // The globals are plain pointers; the fixture's unique_ptr members own the tables, so
        // TearDown has to clear the globals before it frees them.
        g_pLegalLimitDataObject = limits.get();
        g_pSettlPairDataObject = pairs.get();
        g_pPayConditionDataObject = conditions.get();
        g_pAssetMyFirmDataObject = assets.get();
        ASSERT_TRUE(parent.Create(QStringLiteral("OrderDialog"), QStringLiteral("Buy Order"), WS_POPUP,
                                  RECT{0, 0, 400, 300}, nullptr));
    }
    void TearDown() override
    {
        // Handles are kept instead of dialog pointers because a test may have closed its pop-up
        // already. Only a handle that still leads to a window is destroyed, and the pop-ups go
        // before their parent.
        for (const Hwnd h : opened)
            if (Window* w = Window::FromHandle(h))
                w->DestroyWindow();
        parent.DestroyWindow();
        // Cleared before the tables are freed, so that no global points at a destroyed table.
        g_pLegalLimitDataObject = nullptr;
        g_pSettlPairDataObject = nullptr;
        g_pPayConditionDataObject = nullptr;
        g_pAssetMyFirmDataObject = nullptr;
        assets.reset();
        conditions.reset();
        pairs.reset();
        limits.reset();
        QuoteSandboxTest::TearDown();
    }
    // Adds a row to a sandbox table and returns its id. A refused insert fails the test but does
    // not stop it. The row reaches a client table later, so callers that need it there have to
    // wait.
    std::uint32_t Insert(const char* table, const CellTexts& cells)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow(table, cells, &id, &error)) << error;
        return id;
    }
    void Change(const char* table, std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        EXPECT_TRUE(Exchange().ChangeRow(table, id, cells, &error)) << error;
    }
    // Adds a holding or money row for firm ALFA and account set A. A pop-up finds it only if code
    // and acct_num match the accounts of the customer's settlement pair.
    std::uint32_t InsertAsset(const char* code, const char* account, const char* name, const std::string& iCode,
                              const char* type, const char* free, const char* blocked = "0.00",
                              const char* initial = "0.00")
    {
        const std::uint32_t id = Insert("Asset", {{"code", code},
                                                  {"acct_num", account},
                                                  {"name", name},
                                                  {"i_code", iCode},
                                                  {"firm_name", "ALFA"},
                                                  {"active_type", type},
                                                  {"initial", initial},
                                                  {"free", free},
                                                  {"blocked", blocked},
                                                  {"accounts", "A"}});
        // Without this wait a pop-up opened next could miss the row and show zeros.
        EXPECT_TRUE(WaitUntil([&] { return assets->FindIndexById(static_cast<int>(id)) >= 0; }));
        return id;
    }
    // Adds a settlement pair for a customer. Every pair made here has the same accounts, DEPO
    // D-0001 and BANK B-0001, so asset rows for it must use exactly those. An empty currency is
    // allowed and makes a customer without one.
    void InsertPair(const char* pair, const char* currency, const char* settlType, const char* accounts = "A")
    {
        const std::uint32_t id = Insert("SettlPair", {{"firm_name", "ALFA"},
                                                      {"settl_pair", pair},
                                                      {"depo_code", "DEPO"},
                                                      {"depo_num", "D-0001"},
                                                      {"bank_code", "BANK"},
                                                      {"bank_num", "B-0001"},
                                                      {"curr_code", currency},
                                                      {"depo_accounts", accounts},
                                                      {"bank_accounts", accounts},
                                                      {"settl_type", settlType}});
        EXPECT_TRUE(WaitUntil([&] { return pairs->FindIndexById(static_cast<int>(id)) >= 0; }));
    }
    // Adds an instrument and waits until a lookup by name finds it. The assertion inside leaves
    // only this helper; a test that calls it runs on after a time-out, marked as failed.
    void InsertInstrument(const char* name, const char* accounts = "A")
    {
        InsertIssue({{"name", name}, {"deleted", " "}, {"type", "18"}, {"depo_accounts", accounts}, {"prec", "2"}});
        ASSERT_TRUE(WaitUntil([&] {
            CIssuesWideItem i(QString::fromLatin1(name));
            return LookupIssue(i);
        }));
    }
    // Opens the order dialogs' pop-up for one customer and instrument. The pair list is optional,
    // and without it the currency label gets no brush. The window's handle goes into opened, so
    // TearDown can close whatever the test leaves up.
    CStockOrderPortfolioDlg* OpenStock(const char* customer, const char* instrument, const QString& assetCode,
                                       CSettlPairDataObjectByCurr* pairList = nullptr)
    {
        auto* dlg = new CStockOrderPortfolioDlg(POINT{200, 250}, QString::fromLatin1(customer), &model, pairList,
                                                QString::fromLatin1(instrument), assetCode, registry);
        EXPECT_TRUE(dlg->Create(IDD_STOCK_PORTFOLIO, &parent));
        dlg->ShowWindow(SW_SHOWNORMAL);
        opened.push_back(dlg->GetSafeHwnd());
        return dlg;
    }
    // Opens the quote pop-up, which takes two customers, one for the bid and one for the ask, and
    // needs neither an asset code nor a pair list.
    CQUPortfolioDlg* OpenQuote(const char* bid, const char* ask, const char* instrument)
    {
        auto* dlg = new CQUPortfolioDlg(POINT{200, 250}, QString::fromLatin1(bid), QString::fromLatin1(ask),
                                        QString::fromLatin1(instrument), registry);
        EXPECT_TRUE(dlg->Create(IDD_QU_PORTFOLIO, &parent));
        dlg->ShowWindow(SW_SHOWNORMAL);
        opened.push_back(dlg->GetSafeHwnd());
        return dlg;
    }
    // The holding side in the order available, blocked, total, initial; the expected lists in the
    // tests follow it.
    static QStringList Right(const CStockOrderPortfolioDlg& d)
    {
        return {d.m_strAssetAvailable, d.m_strAssetBlocked, d.m_strAssetTotal, d.m_strAssetInitial};
    }
    // The money or guarantee side, in the same order as Right.
    static QStringList Left(const CStockOrderPortfolioDlg& d)
    {
        return {d.m_strMoneyAvailable, d.m_strMoneyBlocked, d.m_strMoneyTotal, d.m_strMoneyInitial};
    }

    std::unique_ptr<CLegalLimitDataObject> limits;
    std::unique_ptr<CAdminSettlPairDataObject> pairs;
    std::unique_ptr<CPayConditionDataObject> conditions;
    std::unique_ptr<CAssetMyFirmDataObject> assets;
    // The stock pop-ups receive this object's address, so it has to outlive them; TearDown closes
    // them while the fixture still exists.
    CQuoteSingle<CMyQuoteDataObject> model{kQuoteSingleBuy, 0, registry};
    Window parent;
    std::vector<Hwnd> opened;
};

TEST_F(PortfolioTest, ACentralCounterpartyInstrumentShowsTheGuaranteeWithNothingBlocked)
{
    // NWND is cleared through the central counterparty (flag 0x800).
    CStockOrderPortfolioDlg* dlg = OpenStock("ALF01", "NWND", QString());
    EXPECT_EQ(dlg->GetWindowText(), QStringLiteral("Guarantee"));
    // Blocked is a plain 0 although total and available differ by 100000.00, so it is not worked
    // out from the other two.
    EXPECT_EQ(Left(*dlg), (QStringList{"900000.00", "0", "1000000.00", "450000.00"}));
    EXPECT_EQ(Right(*dlg), (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(dlg->m_strBankGroup, QStringLiteral("A"));
    // The watched record is LegalLimit row 1, the same row the next test changes.
    EXPECT_EQ(dlg->m_limitWatcher.GetObjectId(), 1);
}

TEST_F(PortfolioTest, TheQuotePopupShowsEachCustomersGuaranteeAndFollowsItsChanges)
{
    // NOPAIR stands on the ask side so that one pop-up shows both outcomes: figures for a customer
    // with a guarantee, and zeros for one without.
    CQUPortfolioDlg* dlg = OpenQuote("ALF01", "NOPAIR", "NWND");
    EXPECT_EQ(dlg->GetWindowText(), QStringLiteral("Guarantee"));
    EXPECT_EQ((QStringList{dlg->m_strBidAvailable, dlg->m_strBidTotal, dlg->m_strBidInitial}),
              (QStringList{"900000.00", "1000000.00", "450000.00"}));
    EXPECT_EQ((QStringList{dlg->m_strAskAvailable, dlg->m_strAskTotal, dlg->m_strAskInitial}),
              (QStringList{"0", "0", "0"}));
    // The watch must be running before the row is changed, or the test would not show that the
    // watch brought the change in.
    ASSERT_TRUE(WaitUntil([&] { return dlg->m_bidWatcher.IsSynchronized(); }));
    QImage shot;
    SaveScreenshot(dlg->GetWidget(), QStringLiteral("portfolio-guarantee.png"), &shot);
    EXPECT_TRUE(ShownTexts(dlg->GetWidget()).contains(QStringLiteral("Bid")));

    Change("LegalLimit", 1, {{"free", "800000.00"}});
    // Nothing here asks the pop-up to refresh, so the new figure can only come through the watched
    // record.
    ASSERT_TRUE(WaitUntil([&] { return dlg->m_strBidAvailable == QStringLiteral("800000.00"); }));

    // Another press opens another pop-up beside the first.
    CQUPortfolioDlg* second = OpenQuote("ALF01", "ALF01", "ACME");
    EXPECT_TRUE(IsWindow(dlg->GetSafeHwnd()));
    EXPECT_TRUE(IsWindow(second->GetSafeHwnd()));
    EXPECT_EQ(second->m_strAskAvailable, QStringLiteral("0")) << "not a central counterparty's instrument";
}

TEST_F(PortfolioTest, TheHoldingIsTheSmallerFreeOfTheInstrumentAndTheOrdersAssetCodeEitherWayRound)
{
    InsertInstrument("ACM2");
    // The money row sits on the bank account. Its total is free plus blocked, 1000.00 + 10.00 =
    // 1010.00, while the initial 1200.00 is shown as stored.
    InsertAsset("BANK", "B-0001", "USD", kPortfolioBlanks, "M", "1000.00", "10.00", "1200.00");
    // Each instrument has two rows on the depository account, one with a blank code and one with
    // the order's asset code. For ACME the coded row has the smaller free amount (40 against 100),
    // for ACM2 the blank one (40 against 100).
    InsertAsset("DEPO", "D-0001", "ACME", kPortfolioBlanks, "I", "100", "7", "150");
    InsertAsset("DEPO", "D-0001", "ACME", "XS0000000040", "I", "40", "3", "50");
    InsertAsset("DEPO", "D-0001", "ACM2", kPortfolioBlanks, "I", "40", "1", "60");
    InsertAsset("DEPO", "D-0001", "ACM2", "XS0000000100", "I", "100", "2", "120");

    CStockOrderPortfolioDlg* sell = OpenStock("ALF01", "ACME", QStringLiteral("XS0000000040"));
    EXPECT_EQ(sell->GetWindowText(), QStringLiteral("Money & Instr Assets"));
    // Available is the smaller of 100 and 40. Blocked 3 and initial 50 come from the coded row,
    // and the total is that row's 40 + 3 = 43.
    EXPECT_EQ(Right(*sell), (QStringList{"40", "3", "43", "50"}));
    EXPECT_EQ(sell->m_strInstrumentLabel, QStringLiteral("ACME"));
    EXPECT_EQ(sell->m_strDepoAccount, QStringLiteral("D-0001"));
    EXPECT_EQ(Left(*sell), (QStringList{"1000.00", "10.00", "1010.00", "1200.00"}));
    EXPECT_EQ(sell->m_strBankAccount, QStringLiteral("B-0001"));
    EXPECT_NE(sell->m_moneyWatcher.GetObjectId(), 0);
    SaveScreenshot(sell->GetWidget(), QStringLiteral("portfolio-money-and-assets.png"));

    CStockOrderPortfolioDlg* other = OpenStock("ALF01", "ACM2", QStringLiteral("XS0000000100"));
    // Only available takes the smaller amount, here 40 from the blank row. The rest stays with the
    // coded row: blocked 2, total 100 + 2 = 102, initial 120. The total is therefore not available
    // plus blocked.
    EXPECT_EQ(Right(*other), (QStringList{"40", "2", "102", "120"}));
}

TEST_F(PortfolioTest, ACreditCustomerLooksItsHoldingUpAsMoney)
{
    // Settlement type L makes the customer a credit one. The row below is therefore named by the
    // currency and has the money type M, yet it lies on the depository account.
    InsertPair("ALF0L", "USD", "L");
    InsertAsset("DEPO", "D-0001", "USD", kPortfolioBlanks, "M", "70", "5", "80");
    CStockOrderPortfolioDlg* buy = OpenStock("ALF0L", "ACME", QString());
    EXPECT_EQ(buy->m_strInstrumentLabel, QStringLiteral("USD-CL"));
    // The figures appear on the holding side, with 70 + 5 = 75 as the total.
    EXPECT_EQ(Right(*buy), (QStringList{"70", "5", "75", "80"}));
}

TEST_F(PortfolioTest, NoMoneyRecordMeansNoMoneyWatchAndAnUnknownCurrencyStopsTheRefresh)
{
    CStockOrderPortfolioDlg* dlg = OpenStock("ALF01", "ACME", QString());
    // An id of 0 means nothing is watched, which goes with the zeros shown when no record is
    // found.
    EXPECT_EQ(dlg->m_moneyWatcher.GetObjectId(), 0);
    EXPECT_EQ(dlg->m_assetWatcher.GetObjectId(), 0);
    EXPECT_EQ(Left(*dlg), (QStringList{"0", "0", "0", "0"}));

    // No pay condition has the Swiss franc: nothing is looked up under another currency's money.
    InsertPair("ALF0C", "CHF", "D");
    // This dollar row is on the very bank account the franc customer uses. The zeros below show
    // that it is not taken for francs.
    InsertAsset("BANK", "B-0001", "USD", kPortfolioBlanks, "M", "1000.00");
    CStockOrderPortfolioDlg* francs = OpenStock("ALF0C", "ACME", QString());
    EXPECT_EQ(Left(*francs), (QStringList{"0", "0", "0", "0"}));
    // The label stays empty too, as the refresh stops at the unknown currency.
    EXPECT_TRUE(francs->m_strInstrumentLabel.isEmpty());
}

TEST_F(PortfolioTest, TheCurrencyLabelTakesTheCurrencysColourAndButtonFaceWithoutOne)
{
    // A customer without a currency, on an account set of its own.
    InsertInstrument("BCME", "B");
    InsertPair("ALF0E", "", "D", "B");
    // Two lists, each watching one instrument. BCME and ALF0E share account set B, so the customer
    // without a currency turns up in the first list and ALF01 in the second.
    WholeTable<CSettlPairDataObjectByCurr> unpriced(registry);
    WholeTable<CSettlPairDataObjectByCurr> dollars(registry);
    unpriced.SetWatchedIssue(QStringLiteral("BCME"));
    dollars.SetWatchedIssue(QStringLiteral("ACME"));
    // Being synchronized is not enough; each list must also hold the customer its pop-up will look
    // up.
    ASSERT_TRUE(WaitUntil([&] {
        CTinySettlPairItem none(QStringLiteral("ALF0E"));
        CTinySettlPairItem usd(QStringLiteral("ALF01"));
        return unpriced.IsSynchronized() && dollars.IsSynchronized() && unpriced.Find(none) && dollars.Find(usd);
    }));
    CStockOrderPortfolioDlg* none = OpenStock("ALF0E", "BCME", QString(), &unpriced);
    EXPECT_TRUE(none->GetLabelBrush().IsValid());
    // An empty currency still gives a valid brush, in the button face colour. That differs from
    // the last case below, where no list was passed and the brush itself is invalid.
    EXPECT_EQ(none->GetLabelBrush().Color(), GetSysColor(COLOR_BTNFACE));
    CStockOrderPortfolioDlg* usd = OpenStock("ALF01", "ACME", QString(), &dollars);
    EXPECT_EQ(usd->m_strCurrency, QStringLiteral("USD"));
    // The expected colour is looked up by the currency's name, so the test holds no fixed colour
    // value.
    EXPECT_EQ(usd->GetLabelBrush().Color(), GetAppColor(10, FindColorIdByName(QStringLiteral("USD"))));
    CStockOrderPortfolioDlg* without = OpenStock("ALF01", "ACME", QString());
    EXPECT_FALSE(without->GetLabelBrush().IsValid()) << "no settlement-pair list, no brush";
}

TEST_F(PortfolioTest, AnotherWindowBecomingActiveOrEscapeClosesThePopup)
{
    CQUPortfolioDlg* dlg = OpenQuote("ALF01", "ALF01", "NWND");
    // Taken before the pop-up closes, so that the wait can ask about the window without going
    // through dlg.
    const Hwnd first = dlg->GetSafeHwnd();
    QEvent deactivate(QEvent::WindowDeactivate);
    // Sent straight to the widget, so the result does not depend on how the offscreen platform
    // moves activation between windows.
    QCoreApplication::sendEvent(dlg->GetWidget(), &deactivate);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(first); }));

    CStockOrderPortfolioDlg* stock = OpenStock("ALF01", "NWND", QString());
    const Hwnd second = stock->GetSafeHwnd();
    // Escape pressed in it is the dialog's cancel command.
    stock->GetWidget()->activateWindow();
    // Activation arrives later through the event loop, and keyboard focus is settled only after
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(stock->GetWidget()));
    QWidget* focus = QApplication::focusWidget();
    // The key goes to the focused child, as a real one would, or to the dialog itself when no
    // child has the focus.
    QTest::keyClick(focus ? focus : stock->GetWidget(), Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(second); }));
}

}  // namespace portfolio_test
