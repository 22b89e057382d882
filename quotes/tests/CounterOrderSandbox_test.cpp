// The counter order end to end over the sandbox: a double click on another firm's ask of an
// order-driven instrument opens the quick order, its Send reaches the exchange, and the new bid comes
// back live in the window's bid list as the user's own quote.
#include "quotes/CounterOrder.h"
#include "quotes/QuotesWnd.h"

#include "orders/QuickOrderDlg.h"
#include "orders/resources/QuickOrderSymbols.h"
#include "orders/tests/QuickOrderTestSupport.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "quotes/tests/QuickOrderSend.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApp.h"
#include "sandbox/SandboxExchange.h"
#include "sandbox/SandboxPeer.h"
#include "tables/Firm.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace counter_order_sandbox_test {

using namespace quote_test;
using quote_test::WaitUntil;

class CounterOrderSandboxTest : public quick_order_test::QuickOrderSandboxTest {
protected:
    void SetUp() override
    {
        QuickOrderSandboxTest::SetUp();
        RegisterQuoteOrderResources();
        SetQuickOrderOpener([this](const QuickOrderRequest& r) {
            return RunQuickOrder(r.order->record, r.order->qty, r.parent, r.handOver, registry);
        });
        ASSERT_TRUE(host.Create(QStringLiteral("Quote Retrieval"), QStringLiteral("Quote Retrieval"),
                                WS_OVERLAPPEDWINDOW, RECT{40, 40, 560, 300}, nullptr));
        ASSERT_TRUE(wnd.Create(RECT{0, 0, 500, 240}, &host, 100));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        wnd.DestroyWindow();
        SetQuickOrderOpener(nullptr);
        QuickOrderSandboxTest::TearDown();
    }

    // The list's row of the quote id, -1 while it is not there.
    template <class Side>
    static int RowOf(Side& side, std::uint32_t id)
    {
        return side.GetDataObject()->FindIndexById(static_cast<int>(id));
    }

    FakeShellServices shell;
    CQuotesWnd wnd{registry};

    // BETA's ask of 40 NWND at 90, shown in the window's ask list; 0 when it does not come.
    std::uint32_t ShowBetasAsk()
    {
        wnd.SelectIssue(QStringLiteral("NWND"));
        const std::uint32_t ask = InsertQuote({{"type", "A"},
                                               {"firmID", "2"},
                                               {"firm_name", "BETA"},
                                               {"settl_pair", "BET01"},
                                               {"price", "90.00000"},
                                               {"qty", "40"}});
        return WaitUntil([&] { return RowOf(wnd.m_ask, ask) >= 0; }) ? ask : 0;
    }
};

TEST_F(CounterOrderSandboxTest, ADoubleClickOnAnotherFirmsAskSendsTheQuickOrderWhichTakesTheAsk)
{
    const std::uint32_t ask = ShowBetasAsk();
    ASSERT_NE(ask, 0u);
    const std::vector<std::uint32_t> tradesBefore = Exchange().RowIds("Trade");

    int opened = 0;
    ScopedModalHook hook(quote_window_test::PressQuickOrderSend(opened));
    CQuotesListWnd& asks = wnd.m_ask.GetListWindow();
    asks.SetFocusRow(RowOf(wnd.m_ask, ask), FALSE);
    asks.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_EQ(opened, 1);

    const std::vector<SandboxMessage> sent = Exchange().ReceivedAt("ROOT.BackServ");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, kMsgTypeOrder);
    // The buy of the ask's 40 at its price trades with it whole: one trade, ALFA buying from BETA, and
    // nothing left to rest on either side.
    std::vector<std::uint32_t> made;
    for (const std::uint32_t id : Exchange().RowIds("Trade"))
        if (std::find(tradesBefore.begin(), tradesBefore.end(), id) == tradesBefore.end())
            made.push_back(id);
    ASSERT_EQ(made.size(), 1u) << "the order traded with the ask";
    const std::map<std::string, std::string> trade = {{"issue_name", "NWND"}, {"price", "90.00000"},
                                                      {"qty", "40"},          {"init_name", "ALFA"},
                                                      {"conf_name", "BETA"},  {"conf_quoteID", std::to_string(ask)}};
    for (const auto& [column, value] : trade)
        EXPECT_EQ(Exchange().CellText("Trade", made[0], column), std::optional<std::string>(value)) << column;
    for (const std::uint32_t id : Exchange().FindRows("Quote", "issue_name", "NWND"))
        EXPECT_FALSE(Exchange().CellText("Quote", id, "price") == std::optional<std::string>("90.00000") &&
                     Exchange().CellText("Quote", id, "type") == std::optional<std::string>("B"))
            << "no bid rests at the ask's price";

    EXPECT_TRUE(WaitUntil([&] { return RowOf(wnd.m_ask, ask) < 0; })) << "the ask taken leaves the ask list";
}

// The book's first load shows in the lists (the quote tables announce it), so the ask is there to be
// double-clicked.
TEST_F(CounterOrderSandboxTest, TheAskDoubleClickedInTheListOpensTheQuickOrderAndItsSendReachesTheExchange)
{
    const std::uint32_t ask = ShowBetasAsk();
    ASSERT_NE(ask, 0u);
    CQuotesListWnd& asks = wnd.m_ask.GetListWindow();
    ASSERT_TRUE(WaitUntil([&] { return asks.GetRowCount() == wnd.m_ask.GetDataObject()->GetCount(); }))
        << "the list shows the book: " << asks.GetRowCount() << " of " << wnd.m_ask.GetDataObject()->GetCount();
    int opened = 0;
    ScopedModalHook hook(quote_window_test::PressQuickOrderSend(opened));
    user_input::DoubleClickRow(asks, RowOf(wnd.m_ask, ask));
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(Exchange().ReceivedAt("ROOT.BackServ").size(), 1u);
}

}  // namespace counter_order_sandbox_test
