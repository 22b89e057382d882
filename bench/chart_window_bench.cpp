// The quote window's chart under a busy market, offscreen.
//
// Ticks: a tick chart in a shown quote window while another thread feeds 10,000 trades a second
// through the chart's trade table object, as its stream would (under the registry lock). Measured:
// the trades absorbed a second, the longest stall of the user-interface thread (aim: none over 16 ms)
// and the longest time from a trade to its point on screen (aim: within 100 ms). Anchor, in the same
// run: a stock QLineSeries of the same 40 points, appended and redrawn per trade.
//
// Time chart: a full redraw of 100, 500 and 2,000 daily candles with the volume histogram and the four
// indicators (series filled, then drawn into an image), beside the chart control's bare drawing of the
// same candles and histogram (x_bare).
#include "bench/OffscreenApp.h"
#include "news/charts/ChartWindow.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "quotes/QuotesWnd.h"
#include "quotes/resources/QuoteOrderSymbols.h"

#include "link/AddressWatch.h"
#include "link/Bcd.h"
#include "link/DSDataSource.h"
#include "platform/ui/WinApp.h"
#include "tables/ExchangeClock.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/RegistryLists.h"
#include "tables/TradeItem.h"
#include "tables/WholeTable.h"

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTradesPerSecond = 10000;
constexpr int kFeedMilliseconds = 2000;
// 10,000 a second for 2,000 ms makes 20,000 trades, the size of the stamp list and the number both
// tick loops wait for.
constexpr int kTrades = kTradesPerSecond * kFeedMilliseconds / 1000;
// The line series allows 16 pixels a point: 640 / 16 = 40.
constexpr int kChartWidth = 640;  // 40 ticks
constexpr int kChartHeight = 400;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A fixed Monday noon. ChartTables installs it as the exchange clock, and trades and daily records
// are dated from it, so each run draws the same data.
Moment BenchNow() { return Moment{2026, 12, 14, 12, 0, 0, 0}; }

// The instrument TICK on listing A (trading all day), in tables of the benchmark's own.
struct ChartTables {
    ChartTables()
    {
        // The profile path lies in the temporary folder, so this program's settings have a file of
        // their own.
        app = std::make_unique<WinApp>(QStringLiteral("Bench"));
        app->m_pszProfileName = dir.filePath(QStringLiteral("USER.ini"));
        RegisterQuoteOrderResources();
        RegisterNewsChartIpoResources();
        {
            // The lock covers the start of the stream and the row; the inner scope releases it
            // before OnSynchronized is called. The listings below are filled in the same order.
            TableLock lock(issues.Lock());
            issues.OnStreamBegin();
            CIssuesWideItem item;
            item.id = 1;
            item.name = QStringLiteral("TICK");
            item.lstg = QStringLiteral("A");
            item.price_currency = QStringLiteral("USD");
            item.deleted = ' ';
            BcdFromTextA(item.bid_inside_price, kBcdPrice, "100");
            BcdFromTextA(item.ask_inside_price, kBcdPrice, "101");
            issues.InsertItem(item);
        }
        issues.OnSynchronized();
        {
            TableLock lock(listings.Lock());
            listings.OnStreamBegin();
            CControlPropertyItem rule(QStringLiteral("list-A"), QStringLiteral("t_rules"));
            rule.id = 1;
            // The rule for the listing that the TICK row names in lstg; its span runs from 00:00
            // to 23:59, so the noon clock falls inside it.
            rule.item_value = QStringLiteral("0000;2359");
            listings.InsertItem(rule);
        }
        listings.OnSynchronized();
        // The globals point straight at members of this object, so it has to outlive whatever
        // reads them.
        g_pIssuesWideDataObject = &issues;
        g_pFullListingDataObjectDS = &listings;
        SetExchangeClock(&BenchNow);
    }

    QTemporaryDir dir;
    std::unique_ptr<WinApp> app;
    // Members are built in this order: the registry takes the address of the watch, and both
    // tables take the registry, so neither may move above what it uses.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CIssuesWideDataObject> issues{false, registry};
    WholeTable<CFullListingDataObjectDS> listings{registry};
};

ChartTables& Tables()
{
    // Made on first use and never deleted, so the global table pointers stay valid until the
    // program ends. Both callers create the offscreen application first.
    static ChartTables* tables = new ChartTables;
    return *tables;
}

// Trade k: 12:00 and k hundredths of a second, its number + 1 as its quantity.
CTradeItem MakeTrade(int k)
{
    CTradeItem t;
    // Ids start at 1; the line series benchmark gets k back as id - 1.
    t.id = k + 1;
    t.issue_name = QStringLiteral("TICK");
    t.status = 2;
    t.type = 'B';
    t.type_ext = ' ';
    Moment m = BenchNow();
    // Trade time runs faster than the feed: the last trade, k = 19,999, is stamped 12:03:19.99
    // though it is sent about two seconds after the first.
    AddToMoment(m, kMomentHundredths, k);
    t.affirm_moment = m;
    // Steps of 0.05 from 100.00 to 101.00, then over again: k = 20 gives 101.00 and k = 21 gives
    // 100.00. The prices thus stay between the bid and ask set in ChartTables.
    BcdFromDouble(t.price, kBcdPrice, 100 + (k % 21) * 0.05);
    // A number that rises with each trade, which lets the tick benchmark tell from the newest
    // point how many trades have arrived.
    BcdFromDouble(t.qty, kBcdQuantity, k + 1);
    BcdFromTextA(t.price_rate, kBcdRate, "1");
    return t;
}

// Another thread's feed: 10 trades each millisecond, each stamped when it is handed over.
template <class Hand>
std::thread StartFeed(std::vector<Clock::time_point>& sent, std::atomic<bool>& done, Hand hand)
{
    // The thread keeps references to sent and done, so the caller must join it before they go;
    // hand is copied, but whatever it refers to must live as long.
    return std::thread([&sent, &done, hand] {
        const auto start = Clock::now();
        for (int k = 0; k < kTrades; ++k) {
            // Due times are counted from the start, not from the previous trade, so a late wake-up
            // does not slow the whole feed: trade 25 is due at 2,500 microseconds. The product
            // needs 64 bits, since 19,999 x 1,000,000 does not fit in an int.
            const auto due = start + std::chrono::microseconds(k * 1000000LL / kTradesPerSecond);
            std::this_thread::sleep_until(due);
            const CTradeItem trade = MakeTrade(k);
            // Stamped before it is handed over, so whoever has received trade k finds its stamp in
            // place. The list has its full size beforehand and is never resized while the thread
            // runs.
            sent[static_cast<std::size_t>(k)] = Clock::now();
            hand(trade);
        }
        // Says only that the last trade was handed over, not that it was drawn; the waiting loops
        // therefore check their drawn count as well.
        done = true;
    });
}

// The rate is trades drawn over time elapsed, so the feed caps it at about 10,000; a chart that
// keeps up scores near that, not higher.
struct TickFigures {
    double tradesPerSecond = 0;
    double worstStallMs = 0;
    double worstTradeToScreenMs = 0;
};
// Filled by the line series benchmark under the key "ticks" and read by the tick chart's for its
// ratios.
std::map<std::string, TickFigures> g_anchor;

void Report(benchmark::State& state, const TickFigures& f)
{
    state.counters["trades_per_s"] = f.tradesPerSecond;
    state.counters["worst_ui_stall_ms"] = f.worstStallMs;
    state.counters["worst_trade_to_screen_ms"] = f.worstTradeToScreenMs;
}

// Anchor: a stock line series, one point appended (the oldest of 40 dropped) and redrawn per trade.
void BM_StockLineSeriesRedrawnPerTrade(benchmark::State& state)
{
    OffscreenApp();
    for (auto _ : state) {
        auto* chart = new QChart;
        chart->legend()->hide();
        auto* series = new QLineSeries;
        chart->addSeries(series);
        chart->createDefaultAxes();
        QChartView view(chart);
        view.resize(kChartWidth, kChartHeight);
        view.show();
        // Lets the window's first showing happen before the feed starts, so that it does not count
        // as a stall.
        QApplication::processEvents();

        std::vector<Clock::time_point> sent(kTrades);
        std::atomic<bool> done{false};
        int drawn = 0;
        Clock::duration worstLatency{};
        QPointer<QChartView> target(&view);
        std::thread feed = StartFeed(sent, done, [&](const CTradeItem& trade) {
            const int k = static_cast<int>(trade.id) - 1;
            double price = 0;
            BcdToDouble(price, trade.price, kBcdPrice);
            // Widgets may be touched only on the user-interface thread, so the feed queues the
            // work to the application object. The trade's number and price are copied because the
            // feed has moved on by the time it runs.
            QMetaObject::invokeMethod(
                qApp,
                [&, k, price] {
                    series->append(k, price);
                    // Drops the oldest point once there are more than 640 / 16 = 40.
                    if (series->count() > kChartWidth / 16)
                        series->remove(0);
                    // The axis follows the newest points: at k = 100 it runs from 60 to 101, and
                    // at k = 10 from 0 to 11.
                    chart->axes(Qt::Horizontal).first()->setRange(std::max(0, k - 40), k + 1);
                    // Unlike update(), repaint() draws before it returns, so the latency taken
                    // next includes the drawing.
                    if (target)
                        target->repaint();
                    worstLatency = std::max(worstLatency, Clock::now() - sent[static_cast<std::size_t>(k)]);
                    // A plain int is enough, as this runs on the same thread as the loop that
                    // reads it.
                    drawn = k + 1;
                },
                Qt::QueuedConnection);
        });
        const auto start = Clock::now();
        Clock::duration worstStall{};
        while (!done || drawn < kTrades) {
            const auto t = Clock::now();
            // One call works through the events that are waiting, so a backlog of queued redraws
            // shows up as one long stall.
            QApplication::processEvents();
            worstStall = std::max(worstStall, Clock::now() - t);
            // Gives up after two minutes if the redraws cannot catch up; the rate then counts only
            // the trades drawn so far. The limit is checked between passes, not during one.
            if (Clock::now() - start > std::chrono::seconds(120))
                break;
        }
        feed.join();
        // The floor of 1e-9 seconds keeps the division away from zero.
        const TickFigures f{drawn / std::max(1e-9, std::chrono::duration<double>(Clock::now() - start).count()),
                            Ms(worstStall), Ms(worstLatency)};
        g_anchor["ticks"] = f;
        Report(state, f);
    }
}

// The tick chart of a quote window, fed through its trade table object.
void BM_TickChartFed10000TradesASecond(benchmark::State& state)
{
    OffscreenApp();
    ChartTables& tables = Tables();
    for (auto _ : state) {
        Window host;
        host.Create(QStringLiteral("Quotes"), QStringLiteral("Quotes"), WS_OVERLAPPEDWINDOW,
                    RECT{0, 0, kChartWidth, kChartHeight + 120}, nullptr);
        CQuotesWnd wnd(tables.registry);
        wnd.Create(RECT{0, 0, kChartWidth, kChartHeight + 100}, &host, 100);
        host.ShowWindow(SW_SHOW);
        CChartWindow& chart = wnd.m_chart;
        chart.graphType = 0;
        chart.graphShowVolume = 1;  // the trade's number rides in its volume
        wnd.SelectIssue(QStringLiteral("TICK"));
        wnd.SendMessage(WM_COMMAND, 1148);
        chart.MergeHistory({});  // a tick chart's first redraw opens its stream
        QApplication::processEvents();

        std::vector<Clock::time_point> sent(kTrades);
        std::atomic<bool> done{false};
        // Taken after MergeHistory has opened the stream; the feed thread inserts into this object
        // directly.
        CTradesTicksDataObject& ticks = chart.TickStream();
        std::thread feed = StartFeed(sent, done, [&ticks](const CTradeItem& trade) {
            // Held for one trade at a time, so the user-interface thread can take its turn between
            // inserts.
            TableLock lock(ticks.Lock());
            ticks.InsertItem(trade);
        });
        const auto start = Clock::now();
        Clock::duration worstStall{};
        Clock::duration worstLatency{};
        int drawn = 0;
        // The baseline for spotting a new repaint; those made while the window was set up do not
        // count.
        int repaints = chart.ControlWindow().RepaintCount();
        while (!done || drawn < kTrades) {
            const auto t = Clock::now();
            QApplication::processEvents();
            const auto after = Clock::now();
            worstStall = std::max(worstStall, after - t);
            // A pass counts only if the control has repainted since the last look, so a trade that
            // is merely stored is not taken as shown. The empty check protects back().
            if (chart.ControlWindow().RepaintCount() != repaints && !chart.History().empty()) {
                repaints = chart.ControlWindow().RepaintCount();
                // The volume is the trade's number, so it equals the count of trades up to that
                // point. With drawn at 50 and newest at 60, trades 51 to 60 are new, and the one
                // that waited longest is number 51, stamped in sent[50].
                const int newest = static_cast<int>(chart.History().back().values[ChartRecord::volume]);
                // The oldest trade that was not on screen before waited longest.
                if (newest > drawn)
                    worstLatency = std::max(worstLatency, after - sent[static_cast<std::size_t>(drawn)]);
                // Several trades may share a redraw and all are counted, so the rate measures
                // trades absorbed; tick_redraws is reported apart from it.
                drawn = std::max(drawn, newest);
            }
            if (after - start > std::chrono::seconds(30))
                break;
        }
        feed.join();
        state.counters["chart_made"] = chart.GetSafeHwnd() ? 1 : 0;
        state.counters["ticks_kept"] = static_cast<double>(chart.History().size());
        state.counters["tick_redraws"] = chart.TickRedraws();
        state.counters["repaints"] = chart.ControlWindow().RepaintCount();
        const TickFigures f{drawn / std::max(1e-9, std::chrono::duration<double>(Clock::now() - start).count()),
                            Ms(worstStall), Ms(worstLatency)};
        Report(state, f);
        if (g_anchor.count("ticks")) {
            const TickFigures& a = g_anchor["ticks"];
            // Above 1 is better here; for the two ratios below, which divide times, under 1 is
            // better.
            state.counters["x_trades_vs_line_series"] = f.tradesPerSecond / std::max(1e-9, a.tradesPerSecond);
            state.counters["x_stall_vs_line_series"] = f.worstStallMs / std::max(1e-9, a.worstStallMs);
            state.counters["x_to_screen_vs_line_series"] = f.worstTradeToScreenMs / std::max(1e-9, a.worstTradeToScreenMs);
        }
        wnd.DestroyWindow();
    }
}

// Daily record i of n: a wandering price with its indicators and volume, on weekdays up to the Friday
// before the benchmark's clock.
ChartRecord DailyRecord(int i, int n)
{
    ChartRecord r;
    Moment m = BenchNow();
    m.hour = 0;
    // (n + 4) / 5 rounds up to whole weeks, counted back from the clock's Monday; each group of
    // five records then fills Monday to Friday. For n = 100, record 0 falls 140 days back, a
    // Monday, and record 99 at -140 + 133 + 4 = -3, the Friday before.
    AddToMoment(m, kMomentDays, -7 * ((n + 4) / 5) + (i / 5) * 7 + i % 5);
    r.moment = m;
    const double close = 100 + 4 * std::sin(i * 0.05) + 0.002 * i;
    // The same formula one step back, so each candle opens where the one before it closed.
    const double open = 100 + 4 * std::sin((i - 1) * 0.05) + 0.002 * (i - 1);
    r.values[ChartRecord::close] = close;
    r.values[ChartRecord::open] = open;
    r.values[ChartRecord::high] = std::max(open, close) + 0.3;
    r.values[ChartRecord::low] = std::min(open, close) - 0.3;
    // Runs through eleven heights from 200 to 800 before repeating: 200, 620, 380 for the first
    // three records.
    r.values[ChartRecord::volume] = 200.0 + 60 * ((i * 7) % 11);
    // The indicator values are made up, not computed from the prices: they only have to give lines
    // of a plausible shape, with the RSI curves inside 20 to 80.
    r.values[ChartRecord::ma1] = close - 0.4;
    r.values[ChartRecord::ma2] = close + 0.4;
    r.values[ChartRecord::bbHigh] = close + 2;
    r.values[ChartRecord::bbMiddle] = close;
    r.values[ChartRecord::bbLow] = close - 2;
    r.values[ChartRecord::rsi9] = 50 + 30 * std::sin(i * 0.1);
    r.values[ChartRecord::rsi14] = 50 + 25 * std::sin(i * 0.07);
    r.values[ChartRecord::rsi25] = 50 + 20 * std::sin(i * 0.04);
    r.values[ChartRecord::macdFast] = std::sin(i * 0.03);
    r.values[ChartRecord::macdSignal] = std::sin(i * 0.03 - 0.2);
    return r;
}

// Time per redraw by number of candles, left by the bare drawing for the chart window's x_bare.
std::map<int, double> g_bareMs;

// The chart control alone: the same candles and histogram written straight into it and drawn.
void BM_ChartControlBareCandles(benchmark::State& state)
{
    OffscreenApp();
    const int n = static_cast<int>(state.range(0));
    Window parent;
    parent.Create(QStringLiteral("BenchWindow"), QStringLiteral("chart"), WS_OVERLAPPEDWINDOW,
                  RECT{0, 0, 1000, 600}, nullptr);
    CChart2D chart;
    chart.CreateControl(RECT{0, 0, 1000, 600}, &parent);
    QImage image(1000, 600, QImage::Format_RGB32);
    const auto start = Clock::now();
    for (auto _ : state) {
        // Filling the control is timed together with drawing it, because the chart window's Redraw
        // fills its series in each pass too.
        chart.SetIsBatched(true);
        chart.SetChartType(1, 8);
        chart.SetSeriesCount(1, 4);
        chart.SetSeriesCount(2, n);
        for (int s = 1; s <= 4; ++s)
            chart.SetPointCount(1, s, n);
        for (int i = 0; i < n; ++i) {
            const ChartRecord r = DailyRecord(i, n);
            // The order of the four series in group 1: high, low, open, close. Series and points
            // count from 1, the array from 0, hence v[s - 1].
            const double v[4] = {r.values[ChartRecord::high], r.values[ChartRecord::low], r.values[ChartRecord::open],
                                 r.values[ChartRecord::close]};
            for (int s = 1; s <= 4; ++s) {
                chart.SetX(1, s, i + 1, i + 1);
                chart.SetY(1, s, i + 1, v[s - 1]);
            }
            // Each volume bar is a series of its own with two points at the same x, one at 0 and
            // one at the volume, which makes a vertical line.
            chart.SetPointCount(2, i + 1, 2);
            chart.SetX(2, i + 1, 1, i + 1);
            chart.SetY(2, i + 1, 1, 0);
            chart.SetX(2, i + 1, 2, i + 1);
            chart.SetY(2, i + 1, 2, r.values[ChartRecord::volume]);
        }
        chart.SetIsBatched(false);
        // The chart window's benchmark ends its pass with the same two steps, RepaintNow and a
        // render into an image of equal size, so the ratio compares like with like.
        chart.RepaintNow();
        QPainter painter(&image);
        chart.GetWidget()->render(&painter);
    }
    const double ms = Ms(Clock::now() - start) / static_cast<double>(state.iterations());
    g_bareMs[n] = ms;
    state.counters["ms_per_redraw"] = ms;
}

// The chart window's full redraw: drawing list, candles, histogram, the four indicators, drawn.
void BM_TimeChartRedrawWithVolumeAndIndicators(benchmark::State& state)
{
    OffscreenApp();
    ChartTables& tables = Tables();
    const int n = static_cast<int>(state.range(0));
    Window parent;
    parent.Create(QStringLiteral("BenchWindow"), QStringLiteral("chart"), WS_OVERLAPPEDWINDOW,
                  RECT{0, 0, 1000, 600}, nullptr);
    CChartWindow chart(nullptr, nullptr, tables.registry);
    // Answers 1 and sends no request, so the records passed to MergeHistory below are the chart's
    // only history.
    chart.SetHistoryRequester(
        [](const QString&, Hwnd, const ChartRequestSettings&, double, double, std::uint16_t&) { return 1; });
    chart.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 1000, 600}, &parent);
    chart.MoveWindow(0, 0, 1000, 600);
    chart.graphInterval = 4;
    chart.graphPeriod = 6;
    chart.graphShowVolume = chart.graphMA = chart.graphBollinger = chart.graphRSI = chart.graphMACD = 1;
    chart.SetStyle(1);
    std::vector<ChartRecord> history;
    // The records are made and merged before the clock starts; only the redraws are timed.
    for (int i = 0; i < n; ++i)
        history.push_back(DailyRecord(i, n));
    chart.MergeHistory(history);
    QImage image(1000, 600, QImage::Format_RGB32);
    const auto start = Clock::now();
    for (auto _ : state) {
        chart.Redraw();
        chart.ControlWindow().RepaintNow();
        QPainter painter(&image);
        chart.ControlWindow().GetWidget()->render(&painter);
    }
    const double ms = Ms(Clock::now() - start) / static_cast<double>(state.iterations());
    state.counters["ms_per_redraw"] = ms;
    // No ratio when the bare drawing has not run for this number of candles.
    if (g_bareMs.count(n))
        state.counters["x_bare"] = ms / g_bareMs[n];
    chart.DestroyWindow();
}

}  // namespace

// One iteration, since each plays the whole two-second feed and reports worst cases of that run.
// The line series comes first because the tick chart's ratios need its figures.
BENCHMARK(BM_StockLineSeriesRedrawnPerTrade)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickChartFed10000TradesASecond)->Iterations(1)->Unit(benchmark::kMillisecond);
// Must run before the chart window's redraw and with the same candle counts, or x_bare has nothing
// to divide by.
BENCHMARK(BM_ChartControlBareCandles)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeChartRedrawWithVolumeAndIndicators)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
