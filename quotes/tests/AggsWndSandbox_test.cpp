// The counter order from an aggregated-orders pane end to end over the sandbox, in both modes: the
// third ask from the indicator row opens the quick order on the buy side for the quantity of the three
// asks nearest the middle (a stop order waiting is not counted); its Send reaches the exchange and the
// new bid comes back into the ladder as the user's quote (quote mode) or as a level the order made
// (aggregate mode).
#include "quotes/AggsWnd.h"
#include "quotes/CounterOrder.h"

#include "orders/QuickOrderDlg.h"
#include "orders/resources/QuickOrderSymbols.h"
#include "orders/tests/QuickOrderTestSupport.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "quotes/tests/QuickOrderSend.h"

#include "toolkit/tests/support/FakeShellServices.h"

#include "platform/ui/ModalHook.h"
#include "sandbox/SandboxExchange.h"
#include "tables/IssuesShortDataObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace aggs_wnd_sandbox_test {

using quote_test::WaitUntil;

struct AggsSandboxCase {
    bool quote;
    const char* sum;
};

class AggsWndSandboxTest : public quick_order_test::QuickOrderSandboxTest,
                           public ::testing::WithParamInterface<AggsSandboxCase> {
protected:
    void SetUp() override
    {
        QuickOrderSandboxTest::SetUp();
        RegisterQuoteOrderResources();
        names = std::make_unique<WholeTable<CNonIPOIssuesDataObject>>(registry);
        aggIssues = std::make_unique<WholeTable<CAggIssuesDataObject>>(registry);
        for (CFEDataObject* list : {static_cast<CFEDataObject*>(names.get()), static_cast<CFEDataObject*>(aggIssues.get())})
            if (list->State() == kDsClosed)
                list->Reopen();
        ASSERT_TRUE(WaitUntil([&] { return names->IsSynchronized() && aggIssues->IsSynchronized(); }));
        g_pNonIPOIssuesDataObject = names.get();
        g_pAggIssuesDataObject = aggIssues.get();
        SetQuickOrderOpener([this](const QuickOrderRequest& r) {
            requests.push_back(*r.order);
            return RunQuickOrder(r.order->record, r.order->qty, r.parent, r.handOver, registry);
        });
        ASSERT_TRUE(host.Create(QStringLiteral("Aggregated Orders"), QStringLiteral("Aggregated Orders"),
                                WS_OVERLAPPEDWINDOW, RECT{40, 40, 460, 500}, nullptr));
        pane = std::make_unique<CAggsWnd>(registry);
        ASSERT_TRUE(pane->Create(RECT{0, 0, 400, 420}, &host, 100));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        pane.reset();
        SetQuickOrderOpener(nullptr);
        g_pNonIPOIssuesDataObject = nullptr;
        g_pAggIssuesDataObject = nullptr;
        aggIssues.reset();
        names.reset();
        QuickOrderSandboxTest::TearDown();
    }

    CAggDataObject& Data() { return *pane->GetAggDataObject(); }
    // The data row of an ask or bid at the price (of the firm, when one is given), -1 when absent.
    int RowAt(char type, const char* price, const char* firm = nullptr, const char* qty = nullptr)
    {
        TableLock lock(Data().Lock());
        const std::vector<CAggItem> rows = Data().Rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            char shown[40] = {};
            char amount[40] = {};
            BcdToTextA(shown, rows[i].price, kBcdPrice);
            BcdToTextA(amount, rows[i].qty, kBcdQuantity);
            if (rows[i].type == type && std::string(shown) == price && (!firm || rows[i].firm_name == QLatin1String(firm)) &&
                (!qty || std::string(amount) == qty))
                return static_cast<int>(i);
        }
        return -1;
    }

    FakeShellServices shell;
    std::unique_ptr<WholeTable<CNonIPOIssuesDataObject>> names;
    std::unique_ptr<WholeTable<CAggIssuesDataObject>> aggIssues;
    std::unique_ptr<CAggsWnd> pane;
    std::vector<CounterOrder> requests;
};

TEST_P(AggsWndSandboxTest, TheQuickOrderOnTheThirdAskSendsTheBuyForTheThreeAsksWhichTakesThem)
{
    const AggsSandboxCase c = GetParam();
    // Stop orders shown too in quote mode: they wait above the asks and are not counted.
    Data().SetViewAsQuote(c.quote);
    Data().SetViewStop(true);
    pane->OnSetIssue(QStringLiteral("NWND"));
    ASSERT_TRUE(WaitUntil([&] { return Data().IsSynchronized(); }));
    InsertQuote({{"type", "A"}, {"firmID", "2"}, {"firm_name", "BETA"}, {"settl_pair", "BET01"}, {"price", "103.00000"}, {"qty", "10"}});
    InsertQuote({{"type", "A"}, {"firmID", "2"}, {"firm_name", "BETA"}, {"settl_pair", "BET01"}, {"price", "102.50000"}, {"qty", "20"}});
    InsertQuote({{"type", "A"}, {"firmID", "3"}, {"firm_name", "GAMMA"}, {"settl_pair", "GAM01"}, {"price", "102.00000"}, {"qty", "30"}});
    CAggHeaderListWnd& list = pane->List();
    ASSERT_TRUE(WaitUntil([&] {
        return RowAt('A', "103.00000") >= 0 && RowAt('A', "102.00000", nullptr, "30") >= 0 &&
               list.LeadingRows() == AggLeadingRows(list.GetPageRows(), Data().AskCount());
    })) << "the three asks in the ladder, laid out";

    const std::vector<std::uint32_t> tradesBefore = Exchange().RowIds("Trade");
    // "Quick Order..." of the third ask's menu, counted from the indicator row, which is data row "ask count".
    const int third = Data().AskCount() - 3;
    int opened = 0;
    ScopedModalHook hook(quote_window_test::PressQuickOrderSend(opened));
    const std::optional<user_input::ShownMenu> menu =
        user_input::RightClickRow(list, list.LeadingRows() + third, ID_QUICKORDER);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->Enabled(ID_QUICKORDER)) << menu->Text();
    ASSERT_EQ(opened, 1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].record.type, 'B') << "the buy side";
    char sum[40] = {};
    BcdToTextA(sum, requests[0].qty, kBcdQuantity);
    EXPECT_STREQ(sum, c.sum);
    char price[40] = {};
    BcdToTextA(price, requests[0].record.price, kBcdPrice);

    // The buy takes the three asks at their own prices, best first, and nothing of it rests.
    std::map<std::string, std::string> traded;
    for (const std::uint32_t id : Exchange().RowIds("Trade"))
        if (std::find(tradesBefore.begin(), tradesBefore.end(), id) == tradesBefore.end())
            traded[Exchange().CellText("Trade", id, "price").value_or("")] =
                Exchange().CellText("Trade", id, "qty").value_or("");
    EXPECT_EQ(traded, (std::map<std::string, std::string>{{"101.75000", "300"}, {"102.00000", "30"}, {"102.50000", "20"}}));
    for (const std::uint32_t id : Exchange().FindRows("Quote", "issue_name", "NWND"))
        EXPECT_FALSE(Exchange().CellText("Quote", id, "price") == std::optional<std::string>(price) &&
                     Exchange().CellText("Quote", id, "type") == std::optional<std::string>("B"))
            << "no bid rests at " << price;
    EXPECT_TRUE(WaitUntil([&] {
        return RowAt('A', "101.75000") < 0 && RowAt('A', "102.50000") < 0 && RowAt('A', "102.00000", nullptr, "30") < 0 &&
               RowAt('A', "103.00000") >= 0;
    })) << "the asks taken leave the ladder, the one above stays";
}

// 102.50 (20), 102.00 (30) and the data set's active ask at 101.75 (300), as a quote or as its level;
// the data set's stop ask (GAMMA at 101.90) waits above every ask in quote mode and is in no level.
INSTANTIATE_TEST_SUITE_P(BothModes, AggsWndSandboxTest,
                         ::testing::Values(AggsSandboxCase{true, "350"}, AggsSandboxCase{false, "350"}));

}  // namespace aggs_wnd_sandbox_test
