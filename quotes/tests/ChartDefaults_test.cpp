// The chart settings one quote window makes the defaults of all charts: written as the defaults and
// reloaded by every other chart of the Quote Retrieval page.
#include "news/charts/ChartDialogs.h"
#include "news/resources/ChartSymbols.h"
#include "quotes/QuoteContainer.h"

#include "quotes/tests/QuotePaneSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/tests/support/FakeShellServices.h"

#include "platform/os/Profile.h"
#include "platform/ui/ModalHook.h"
#include "toolkit/ProfileWriter.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace chart_defaults_test {

using namespace quote_window_test;

class ChartDefaultsTest : public QuotePaneTest {
protected:
    void SetUp() override
    {
        QuotePaneTest::SetUp();
        g_chartsAvailable = 1;
        ASSERT_TRUE(host.Create(QStringLiteral("Page"), QStringLiteral("Page"), WS_OVERLAPPEDWINDOW,
                                RECT{0, 0, 1800, 1200}, nullptr));
        host.ShowWindow(SW_SHOW);
        ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("Quotes"), QStringLiteral("X"), QStringLiteral("3")));
        ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("Quotes"), QStringLiteral("Y"), QStringLiteral("1")));
        // Window 0's chart has a style of its own (a line).
        ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("CQuotesWnd0"), QStringLiteral("graphStyle"),
                                                          QStringLiteral("2")));
        quotes = std::make_unique<CQuoteContainer>(registry);
        ASSERT_TRUE(quotes->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 1700, 1100}, &host, 101));
        quotes->ApplyGrid();
        ASSERT_EQ(quotes->Columns() * quotes->Rows(), 3);
    }
    void TearDown() override
    {
        quotes.reset();
        QuotePaneTest::TearDown();
    }
    CChartWindow& Chart(int n) { return quotes->QuoteWindow(n).m_chart; }
    // "Chart Properties..." of window n's list, cancelled: the window's chart is there, unchanged.
    bool AskChartProperties(int n)
    {
        ScopedModalHook cancel([](ModalRequest&) -> ModalAnswer { return IDCANCEL; });
        return user_input::RightClickRow(quotes->QuoteWindow(n).m_bid.GetListWindow(), 0, 1144) &&
               WaitUntil([&] { return static_cast<bool>(Chart(n).GetSafeHwnd()); });
    }

    FakeShellServices shell;
    std::unique_ptr<CQuoteContainer> quotes;
};

TEST_F(ChartDefaultsTest, SettingsForAllChartsAreWrittenAsTheDefaultsAndEveryOtherChartReloadsThem)
{
    EXPECT_FALSE(Chart(0).GetSafeHwnd()) << "a chart of the page is made when it is first needed";
    // Window 2's chart, asked for its properties, has its own colour, which the defaults replace.
    ASSERT_TRUE(AskChartProperties(2));
    ASSERT_EQ(Chart(2).graphStyle, 0);
    ASSERT_EQ(Chart(2).graphPeriod, 3);
    Chart(2).SetColor(kChartColorGrid, 0x0000FF);
    ScopedModalHook hook([](ModalRequest& request) -> ModalAnswer {
        auto* dialog = dynamic_cast<CGraphIntervalDlg*>(Window::FromWidget(request.widget));
        if (request.kind != ModalKind::Dialog || !dialog)
            return IDCANCEL;
        for (const UINT id : {IDC_GRAPH_CANDLE, IDC_GRAPH_ALL_CHARTS, UINT{IDOK}})
            qobject_cast<QAbstractButton*>(dialog->GetDlgItem(id)->GetWidget())->click();
        return std::nullopt;
    });
    // "Chart Properties..." of quote window 1's menu.
    const std::optional<user_input::ShownMenu> menu =
        user_input::RightClickRow(quotes->QuoteWindow(1).m_bid.GetListWindow(), 0, 1144);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->Enabled(1144)) << menu->Text();

    EXPECT_EQ(ReadProfileString(QStringLiteral("CQuotesWndDefault"), QStringLiteral("graphStyle")), QStringLiteral("1"));
    EXPECT_EQ(ReadProfileString(QStringLiteral("CQuotesWndDefault"), QStringLiteral("graphPeriod")), QStringLiteral("3"));
    EXPECT_EQ(Chart(1).graphStyle, 1);
    ASSERT_TRUE(WaitUntil([&] { return Chart(2).graphStyle == 1; }))
        << "the other charts reload the defaults";
    EXPECT_EQ(Chart(2).GetColor(kChartColorGrid), kChartColors[kChartColorGrid].defaultColor);
    EXPECT_EQ(Chart(2).ControlWindow().GetGridColor(ChartAxis::X), kChartColors[kChartColorGrid].defaultColor)
        << "and show them";

    // Window 0's chart, needed for the first time now, starts from the defaults, not from its own
    // older settings.
    ASSERT_TRUE(AskChartProperties(0));
    EXPECT_EQ(Chart(0).graphStyle, 1);
    EXPECT_EQ(Chart(0).graphPeriod, 3);
}

TEST_F(ChartDefaultsTest, AChartMadeLaterTakesItsWindowsOwnSettings)
{
    ASSERT_TRUE(AskChartProperties(0));
    EXPECT_EQ(Chart(0).graphStyle, 2);
    EXPECT_EQ(Chart(1).graphStyle, 0) << "window 1 has no style of its own";
    ASSERT_TRUE(AskChartProperties(1));
    EXPECT_EQ(Chart(1).graphStyle, 0);
}

}  // namespace chart_defaults_test
