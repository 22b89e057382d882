// Redrawing 100, 500 and 2,000 candles over their volume histogram (one series per bar, as the chart
// window fills it) through the chart control into a 1000 x 600 image, beside the same data drawn by
// Qt Charts as one series per bar (a candlestick series and a line series per volume bar) in the
// same run (x_series). The aim: 2,000 candles with the histogram within one frame (16 ms) on the
// user-interface thread.
#include "platform/ui/chart/Chart2D.h"

#include <QtCharts/QCandlestickSeries>
#include <QtCharts/QCandlestickSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>

namespace {

constexpr int kChartWidth = 1000;
constexpr int kChartHeight = 600;

void ChartApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
}

struct ChartBar {
    double high, low, open, close, volume;
};

ChartBar ChartBarAt(int i)
{
    const double close = 100 + 4 * std::sin(i * 0.05) + 0.002 * i;
    const double open = 100 + 4 * std::sin((i - 1) * 0.05) + 0.002 * (i - 1);
    return {std::max(open, close) + 0.3, std::min(open, close) - 0.3, open, close, 200.0 + 60 * ((i * 7) % 11)};
}

std::map<int, double> g_chartSeriesMs;

double ChartMs(std::chrono::steady_clock::duration d, std::int64_t n)
{
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(n);
}

// The same data drawn by Qt Charts, one series per volume bar.
void BM_QtChartsSeriesPerBar(benchmark::State& state)
{
    ChartApplication();
    const int n = static_cast<int>(state.range(0));
    QChart* chart = new QChart;
    chart->legend()->hide();
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    auto* y2 = new QValueAxis;
    x->setRange(0, n + 1);
    y->setRange(90, 110);
    y2->setRange(0, 3000);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignRight);
    chart->addAxis(y2, Qt::AlignLeft);
    auto* candles = new QCandlestickSeries;
    for (int i = 0; i < n; ++i) {
        const ChartBar b = ChartBarAt(i);
        candles->append(new QCandlestickSet(b.open, b.high, b.low, b.close, i + 1));
    }
    chart->addSeries(candles);
    candles->attachAxis(x);
    candles->attachAxis(y);
    for (int i = 0; i < n; ++i) {
        auto* bar = new QLineSeries;
        bar->append(i + 1, 0);
        bar->append(i + 1, ChartBarAt(i).volume);
        chart->addSeries(bar);
        bar->attachAxis(x);
        bar->attachAxis(y2);
    }
    QChartView view(chart);
    view.resize(kChartWidth, kChartHeight);
    QImage image(kChartWidth, kChartHeight, QImage::Format_RGB32);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QPainter painter(&image);
        view.render(&painter);
    }
    const double ms = ChartMs(std::chrono::steady_clock::now() - start, state.iterations());
    g_chartSeriesMs[n] = ms;
    state.counters["ms_per_redraw"] = ms;
}

// Through the chart control: group 1 candles, group 2 one two-point series per volume bar.
void BM_ChartControlCandlesWithHistogram(benchmark::State& state)
{
    ChartApplication();
    const int n = static_cast<int>(state.range(0));
    Window parent;
    parent.Create(QStringLiteral("BenchWindow"), QStringLiteral("chart"), WS_OVERLAPPEDWINDOW,
                  RECT{0, 0, kChartWidth, kChartHeight}, nullptr);
    CChart2D chart;
    chart.CreateControl(RECT{0, 0, kChartWidth, kChartHeight}, &parent);
    chart.SetIsBatched(true);
    chart.SetChartType(1, 8);
    chart.SetSeriesCount(1, 4);
    chart.SetSeriesCount(2, n);
    for (int s = 1; s <= 4; ++s)
        chart.SetPointCount(1, s, n);
    for (int i = 0; i < n; ++i) {
        const ChartBar b = ChartBarAt(i);
        const double v[4] = {b.high, b.low, b.open, b.close};
        for (int s = 1; s <= 4; ++s) {
            chart.SetX(1, s, i + 1, i + 1);
            chart.SetY(1, s, i + 1, v[s - 1]);
        }
        chart.SetPointCount(2, i + 1, 2);
        chart.SetX(2, i + 1, 1, i + 1);
        chart.SetY(2, i + 1, 1, 0);
        chart.SetX(2, i + 1, 2, i + 1);
        chart.SetY(2, i + 1, 2, b.volume);
        chart.SetSeriesLineWidth(2, i + 1, 4);
    }
    chart.SetIsBatched(false);
    QImage image(kChartWidth, kChartHeight, QImage::Format_RGB32);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        chart.RepaintNow();
        QPainter painter(&image);
        chart.GetWidget()->render(&painter);
    }
    const double ms = ChartMs(std::chrono::steady_clock::now() - start, state.iterations());
    state.counters["ms_per_redraw"] = ms;
    if (g_chartSeriesMs.count(n))
        state.counters["x_series"] = ms / g_chartSeriesMs[n];
}

} // namespace

BENCHMARK(BM_QtChartsSeriesPerBar)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartControlCandlesWithHistogram)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
