// The quote window's chart against the sandbox: history asked of its chart server and drawn, live
// trades on a tick chart, an instrument retried until its listing has trading hours, and any
// instrument of the instrument table charted whether or not the Market View lists it.
#include "quotes/QuotesWnd.h"

#include "orders/tests/OrderSandboxTest.h"
#include "news/charts/tests/ChartTestSupport.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "link/Link.h"
#include "link/MomentText.h"
#include "link/OleDate.h"
#include "tables/RegistryLists.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>

namespace quote_chart_sandbox_test {

using quote_test::WaitUntil;

constexpr UINT kChartCommand = 1148;
constexpr UINT kListsCommand = 1147;

// Puts a quote window into a host window, with its chart fed by the sandbox exchange. A test
// inserts trades with Trade(), opens the chart from the menu with ShowChart(), and waits, since
// history, live trades and listings arrive some time after they are asked for. ShowLists() is the
// way back to the order lists.
class QuoteChartSandboxTest : public order_page_test::OrderSandboxTest {
protected:
    void SetUp() override
    {
        OrderSandboxTest::SetUp();
        RegisterQuoteOrderResources();
        // Must be set before wnd is created further down: the chart window is made along with the
        // quote window, and only when charts are available.
        g_chartsAvailable = 1;
        g_bLinkConnected = 1;
        // Chart requests are kept outside the fixture, so they are cleared at both ends and none
        // is left over from one test to the next.
        ClearChartRequests();
        listings = std::make_unique<WholeTable<CFullListingDataObjectDS>>(registry);
        listings->Open(1);
        // The global is set once the table is complete, so a chart that looks up trading hours
        // does not find a half-loaded list.
        ASSERT_TRUE(WaitUntil([&] { return listings->IsSynchronized(); }));
        g_pFullListingDataObjectDS = listings.get();
        // Noon on the last day of the invented trades. The trades that serve as history lie before
        // it, and the live one of the tick test five seconds after it.
        quote_test::TestClock() = Moment{2026, 12, 14, 12, 0, 0, 0};
        ASSERT_TRUE(host.Create(QStringLiteral("Quotes"), QStringLiteral("Quotes"), WS_OVERLAPPEDWINDOW,
                                RECT{40, 40, 680, 480}, nullptr));
        ASSERT_TRUE(wnd.Create(RECT{0, 0, 640, 440}, &host, 100));
        host.ShowWindow(SW_SHOW);
        ASSERT_TRUE(wnd.m_chart.GetSafeHwnd()) << "charts are available";
    }
    void TearDown() override
    {
        // Windows go before the table they read, and the global pointer is cleared before the
        // table is freed, so nothing is left pointing at it.
        wnd.DestroyWindow();
        host.DestroyWindow();
        g_pFullListingDataObjectDS = nullptr;
        listings.reset();
        g_bLinkConnected = 0;
        ClearChartRequests();
        OrderSandboxTest::TearDown();
    }

    // A confirmed trade of the instrument in the exchange.
    void Trade(const char* issue, const char* moment, const char* price, const char* qty)
    {
        // The same moment serves as trade and confirmation time. A refused insert ends only this
        // helper, but the failure is recorded with the exchange's own error text.
        std::string error;
        ASSERT_TRUE(Exchange().InsertRow("Trade",
                                         {{"type", "B"}, {"type_ext", " "}, {"status", "2"}, {"issue_name", issue},
                                          {"price", price}, {"qty", qty}, {"price_rate", "1"},
                                          {"affirm_moment", moment}, {"trade_moment", moment}},
                                         nullptr, &error))
            << error;
    }
    // The rows the chart server gives for the chart's own request.
    std::vector<ChartRecord> ServerRows(CChartWindow& chart)
    {
        // Asks the server a second time, into a window that only records. Type, interval, width,
        // start and end are copied from the chart, so the answer can be compared record by record
        // with what the chart kept.
        RecordingChartWindow window;
        ChartRequestSettings settings;
        settings.graphType = chart.graphType;
        settings.graphInterval = chart.graphInterval;
        settings.clientWidth = chart.GetClientRect().right;
        RequestChartHistory(chart.Issue(), window.hwnd, settings, chart.Start(), chart.End());
        EXPECT_TRUE(window.WaitForRows());
        // The last delivery counts. No delivery, or one without rows, gives an empty list, which
        // the caller sees as a difference in size.
        return window.deliveries.empty() || !window.deliveries.back().rows ? std::vector<ChartRecord>{}
                                                                           : *window.deliveries.back().rows;
    }
    // A week of invented trades of ACME through the exchange's control interface, from a seeded walk: every
    // 10 to 30 minutes of each trading day from 7 to 11 December and the morning of the 14th.
    void InventWeekOfTrades()
    {
        // The fixed seed repeats the same sequence on each run. The distributions may still turn
        // it into other numbers with another standard library, so tests compare with what the
        // chart holds and not with written prices.
        std::mt19937 random(20261207);
        std::uniform_int_distribution<int> gap(10, 30);
        std::normal_distribution<double> step(0.0, 0.18);
        std::uniform_int_distribution<int> lots(1, 40);
        double price = 54.0;
        for (int day : {7, 8, 9, 10, 11, 14}) {
            // Minutes are counted from midnight: trading starts at 601, which is 10:01, and ends
            // by 1120, which is 18:40. The 14th stops by 710, or 11:50, so no trade lies after the
            // test clock's noon.
            const int last = day == 14 ? 11 * 60 + 50 : 18 * 60 + 40;
            for (int minute = 10 * 60 + 1; minute <= last; minute += gap(random)) {
                // The walk moves by small random steps and is held at 40 or above, so the price
                // cannot drift towards zero.
                price = std::max(40.0, price + step(random));
                char moment[32];
                char text[32];
                char qty[16];
                // The seconds come from the minute and stay between 0 and 52, always a valid time:
                // minute 601 gives 601 % 53 = 18, so 10:01:18.
                std::snprintf(moment, sizeof moment, "2026/12/%02d %02d:%02d:%02d.00", day, minute / 60, minute % 60,
                              minute % 53);
                std::snprintf(text, sizeof text, "%.5f", price);
                std::snprintf(qty, sizeof qty, "%d", 10 * lots(random));
                Trade("ACME", moment, text, qty);
            }
        }
    }
    // The instrument chosen, then "Chart" picked from the bid list's menu.
    void ShowChart(const char* issue)
    {
        // The menu is that of the bid list, so the lists must be showing when this is called. With
        // the chart already up, ShowLists() comes first.
        wnd.SelectIssue(QString::fromLatin1(issue));
        const std::optional<user_input::ShownMenu> menu =
            user_input::RightClickRow(wnd.m_bid.GetListWindow(), 0, kChartCommand);
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->Enabled(kChartCommand)) << menu->Text();
        ASSERT_TRUE(WaitUntil([&] { return wnd.m_chart.IsWindowVisible(); }));
    }
    // "Quotes" picked from the bar's menu (the chart's own menu is the toolkit's).
    void ShowLists()
    {
        QWidget* bar = wnd.m_bar.GetClientWidget();
        const std::optional<user_input::ShownMenu> menu =
            user_input::RightClick(bar, QPoint(bar->width() - 3, bar->height() / 2), kListsCommand);
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->Enabled(kListsCommand)) << menu->Text();
        ASSERT_TRUE(WaitUntil([&] { return wnd.m_bid.IsWindowVisible(); }));
    }

    FakeShellServices shell;
    std::unique_ptr<WholeTable<CFullListingDataObjectDS>> listings;
    Window host;
    // The last member, so its object is destroyed before the host and the listings; TearDown has
    // by then already closed the window itself.
    CQuotesWnd wnd{registry};
};

TEST_F(QuoteChartSandboxTest, TheChartDrawsTheHistoryTheChartServerComputedForAnInstrumentOutsideTheMarketView)
{
    for (const auto& [at, price] : {std::pair{"2026/12/14 10:21:00.00", "54.30000"}, {"2026/12/14 10:47:00.00", "54.90000"},
                                    {"2026/12/14 11:05:00.00", "54.10000"}, {"2026/12/14 11:40:00.00", "55.20000"}})
        Trade("ACME", at, price, "120");
    CChartWindow& chart = wnd.m_chart;
    chart.graphInterval = 2;
    chart.SetInterval(2);
    chart.graphPeriod = 0;
    ShowChart("ACME");  // no Market View table exists in this test
    ASSERT_TRUE(chart.IsWindowVisible());
    ASSERT_TRUE(WaitUntil([&] { return !chart.History().empty(); }));
    const std::vector<ChartRecord> rows = ServerRows(chart);
    // The sizes are asserted, not just expected, because the loop below indexes both lists with
    // one counter.
    ASSERT_EQ(chart.History().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(CompareMoments(chart.History()[i].moment, rows[i].moment), 0) << i;
        EXPECT_EQ(chart.History()[i].values[ChartRecord::close], rows[i].values[ChartRecord::close]) << i;
    }
    // Every record with a close is a point of the price series, in its slot of the drawing list.
    int plotted = 0;
    // Slot 0 is counted whatever it holds. A later slot counts only when it has data and its close
    // is not MissingValue, so slots without a trade add no point.
    for (std::size_t i = 0; i < chart.DrawingList().size(); ++i)
        plotted += i == 0 || (chart.DrawingList()[i].data &&
                              chart.DrawingList()[i].values[ChartRecord::close] != MissingValue);
    EXPECT_EQ(chart.ControlWindow().GetPointCount(1, 1), plotted);
    // Guards the comparison above, which a chart showing nothing but its first slot could also
    // satisfy.
    EXPECT_GT(plotted, 1);
}

TEST_F(QuoteChartSandboxTest, ATradeInsertedInTheExchangeBecomesANewPointOfTheTickChart)
{
    CChartWindow& chart = wnd.m_chart;
    chart.graphType = 0;
    chart.SetInterval(chart.graphInterval);
    ShowChart("NWND");
    // The trade is inserted only after the stream is open. It can then reach the chart only as a
    // live trade, and the count taken next is that of the history alone.
    ASSERT_TRUE(WaitUntil([&] { return chart.TicksOpen(); })) << "the history came and the stream opened";
    const std::size_t before = chart.History().size();
    Trade("NWND", "2026/12/14 12:00:05.00", "101.60000", "300");
    // The record and the drawn point are awaited together, since a new record alone would not
    // prove that the control was updated.
    ASSERT_TRUE(WaitUntil([&] {
        return chart.History().size() == before + 1 &&
               chart.ControlWindow().GetPointCount(1, 1) == static_cast<int>(before + 1);
    }));
    // A tick has a single price, and it is read from the open field.
    EXPECT_DOUBLE_EQ(chart.History().back().values[ChartRecord::open], 101.6);
    EXPECT_EQ(chart.History().back().moment.second, 5);
}

TEST_F(QuoteChartSandboxTest, AnInstrumentWithoutTradingHoursIsRetriedUntilItsListingRuleComes)
{
    std::string error;
    // Moves the instrument to listing G, which has no trading hours until the registry entry is
    // inserted further down.
    ASSERT_TRUE(Exchange().ChangeRow("Issue", 6, {{"lstg", "G"}}, &error)) << error;  // GULD28
    // The change is made in the exchange and reaches the instrument table later. Opening the chart
    // before that would still find the old listing with its hours.
    ASSERT_TRUE(WaitUntil([&] {
        CIssuesWideItem item(QStringLiteral("GULD28"));
        return LookupIssue(item) && item.lstg == QStringLiteral("G");
    }));
    CChartWindow& chart = wnd.m_chart;
    ShowChart("GULD28");
    EXPECT_NE(chart.RetryTimerId(), 0u);
    // A fixed wait, because the test is for something that must not happen. It leaves time for
    // retries to run and find nothing.
    QTest::qWait(2500);
    EXPECT_TRUE(chart.History().empty()) << "nothing asked while the hours are unknown";
    EXPECT_NE(chart.RetryTimerId(), 0u);
    // The rule reads as 10:00 to 18:00. Once it arrives the retry timer stops, its id becoming 0,
    // and the limit is tried from both sides: a trade at 17:59 is accepted and one at 18:01 is
    // not.
    InsertRegistry("list-G", "t_rules", "1000;1800");
    ASSERT_TRUE(WaitUntil([&] { return chart.RetryTimerId() == 0; }));
    EXPECT_TRUE(chart.AcceptsTradeMoment(Moment{2026, 12, 14, 17, 59, 0, 0}));
    EXPECT_FALSE(chart.AcceptsTradeMoment(Moment{2026, 12, 14, 18, 1, 0, 0}));
}

TEST_F(QuoteChartSandboxTest, ScreenshotsOfCandlesBarsAndTicksFromTheSandboxsTrades)
{
    InventWeekOfTrades();
    host.MoveWindow(40, 40, 900, 600);
    wnd.MoveWindow(0, 0, 880, 560);
    CChartWindow& chart = wnd.m_chart;
    // The colours a trader would pick for the indicators (their defaults are all black).
    chart.SetColor(kChartColorMA, 0x0080FF);
    chart.SetColor(kChartColorBollingerHigh, 0xC08000);
    chart.SetColor(kChartColorBollingerMedium, 0x808080);
    chart.SetColor(kChartColorBollingerLow, 0xC08000);
    chart.SetColor(kChartColorRSI9, 0xFF00FF);
    chart.SetColor(kChartColorRSI14, 0x8000C0);
    chart.SetColor(kChartColorRSI25, 0x400080);
    chart.SetColor(kChartColorMACDFast, 0x0000C0);
    chart.SetColor(kChartColorMACDSignal, 0x00A0A0);
    chart.SetColor(kChartColorChart, 0x800000);
    struct Shot {
        int type, style;
        bool indicators;
        const char* file;
    };
    // Type 2 is drawn as candles with style 1 and as bars with style 0; type 0 is the tick chart.
    // Only the candles carry the indicators.
    const Shot shots[] = {{2, 1, true, "chart-candles.png"}, {2, 0, false, "chart-bars.png"}, {0, 2, false, "chart-ticks.png"}};
    for (const Shot& shot : shots) {
        chart.graphType = shot.type;
        chart.graphInterval = 3;
        chart.graphShowVolume = 1;
        chart.graphVolumeColor = 1;
        chart.graphMA = chart.graphBollinger = chart.graphRSI = chart.graphMACD = shot.indicators ? 1 : 0;
        chart.SetStyle(shot.style);
        chart.SetInterval(3);
        chart.SetPeriod(3);
        chart.ApplyColors();
        // From the second shot on, the chart is still up from the one before, and ShowChart()
        // needs the bid list to click on.
        if (chart.IsWindowVisible())
            ShowLists();
        // Empties the history, so the wait for more than 20 records below cannot be met by those
        // of the previous shot.
        chart.MergeHistory({});
        ASSERT_TRUE(chart.History().empty());
        ShowChart("ACME");
        ASSERT_TRUE(WaitUntil([&] { return chart.History().size() > 20; })) << shot.file;
        // The records are in, but the painting follows; this gives it time before the picture is
        // taken.
        QTest::qWait(300);
        SaveScreenshot(chart.GetWidget(), QString::fromLatin1(shot.file));
    }
}

}  // namespace quote_chart_sandbox_test

namespace quote_chart_sandbox_test {

TEST_F(QuoteChartSandboxTest, TheTooltipShowsTheValuesOfTheCandleUnderTheMouse)
{
    InventWeekOfTrades();
    host.MoveWindow(40, 40, 900, 600);
    wnd.MoveWindow(0, 0, 880, 560);
    CChartWindow& chart = wnd.m_chart;
    chart.SetColor(kChartColorChart, 0x800000);
    chart.graphType = 2;
    chart.graphShowVolume = 1;
    chart.SetStyle(1);
    chart.SetInterval(3);
    chart.SetPeriod(3);
    chart.ApplyColors();
    ShowChart("ACME");
    ASSERT_TRUE(WaitUntil([&] { return chart.History().size() > 20; }));
    QTest::qWait(300);

    // A candle two thirds along the week, under the mouse at its close.
    const std::vector<ChartRecord>& list = chart.DrawingList();
    std::size_t at = list.size() * 2 / 3;
    // The slot two thirds along may be empty: with 30 slots the search starts at 20 and moves on
    // to the first one that has data and is plotted. The check after it stops the test if none is
    // left, before the list is read past its end.
    while (at < list.size() && !(list[at].data && IsPlottedChartRecord(list[at], at)))
        ++at;
    ASSERT_LT(at, list.size());
    const ChartRecord& candle = list[at];
    int x = 0;
    int y = 0;
    // The control counts slots from 1 and the list from 0, so slot 20 is asked for as 21. The
    // close goes through the same price conversion as the tooltip's text; unconverted, it could
    // put the mouse beside the candle.
    ASSERT_TRUE(chart.ControlWindow().DataCoordToPixel(1, static_cast<double>(at + 1),
                                                       chart.ConvertChartPrice(candle.values[ChartRecord::close]), x, y));
    // The mouse over the control, as the trader moves it.
    QTest::mouseMove(chart.ControlWindow().GetWidget(), QPoint(x, y));
    // The tooltip comes up some time after the mouse has moved, so its text is read only once it
    // is shown.
    ASSERT_TRUE(WaitUntil([&] { return chart.ToolTipShown(); }));
    const QString text = chart.ToolTip()->GetWindowText();
    // The first line is the candle's moment, and the newline is part of the check so that nothing
    // may follow on that line. The expected close is computed from the candle found above, which
    // keeps the test independent of the invented prices.
    EXPECT_TRUE(text.startsWith(FormatMomentCustom(candle.moment, QStringLiteral("%d %b %H:%M")) + QLatin1Char('\n')))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nClose:  ") +
                              QString::asprintf("%.4f", chart.ConvertChartPrice(candle.values[ChartRecord::close]))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nVolume: "))) << text.toStdString();
    SaveScreenshot(chart.GetWidget(), QStringLiteral("chart-tooltip.png"));
}

}  // namespace quote_chart_sandbox_test
