// The chart control, offscreen: bounds, value labels, the volume axis's format, data to pixel and
// the nearest point, per-point colours, one repaint per batch, mouse events, the drawing of lines,
// bars, candles and the histogram, and the picture.
#include "platform/ui/chart/Chart2D.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPicture>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Written as a y value to stand for a missing point. The tests expect it to be left out of bounds,
// picks and drawing.
constexpr double kMissing = 666.6;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// One mouse event as the sink received it. The defaulted comparison lets whole vectors be compared
// with EXPECT_EQ.
struct MouseRecord {
    char kind;
    int button, shift, x, y;
    friend bool operator==(const MouseRecord&, const MouseRecord&) = default;
};

// Puts all four kinds of event into one list, so a test can check their order across kinds as well
// as their arguments. A double click brings no arguments and is stored with zeros.
class RecordingChartEvents : public IChart2DEvents {
public:
    void OnControlMouseMove(int button, int shift, int x, int y) override { events.push_back({'M', button, shift, x, y}); }
    void OnControlMouseDown(int button, int shift, int x, int y) override { events.push_back({'D', button, shift, x, y}); }
    void OnControlMouseUp(int button, int shift, int x, int y) override { events.push_back({'U', button, shift, x, y}); }
    void OnControlDblClick() override { events.push_back({'C', 0, 0, 0, 0}); }
    std::vector<MouseRecord> events;
};

// Gives each test a new window of 640 by 400 with a chart filling it. Line and Frame set up data
// and axes, Shot takes the picture, and Pixel with Inked or Near looks up colours at data
// positions.
class Chart2DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running on a chart that was never created.
        ASSERT_TRUE(parent.Create(QStringLiteral("TestWindow"), QStringLiteral("chart"), WS_OVERLAPPEDWINDOW,
                                  RECT{0, 0, 640, 400}, nullptr));
        ASSERT_TRUE(chart.CreateControl(RECT{0, 0, 640, 400}, &parent));
        // Tests that need the second y axis show it again themselves.
        chart.SetAxisShown(ChartAxis::Y2, false);
    }
    // Group 1 as one line of the y values at x = 1, 2, ...
    void Line(const std::vector<double>& ys)
    {
        // Series and points count from 1, hence i + 1 below. Calling this again replaces the
        // points of group 1 and leaves group 2 as it is.
        chart.SetChartType(1, 1);
        chart.SetSeriesCount(1, 1);
        chart.SetPointCount(1, 1, static_cast<int>(ys.size()));
        for (int i = 0; i < static_cast<int>(ys.size()); ++i) {
            chart.SetX(1, 1, i + 1, i + 1);
            chart.SetY(1, 1, i + 1, ys[static_cast<std::size_t>(i)]);
        }
    }
    // Fixed axis bounds, so that no point lies on the plot's edge.
    void Frame(double x0, double x1, double y0, double y1)
    {
        chart.SetAxisBound(ChartAxis::X, ChartBound::Min, x0);
        chart.SetAxisBound(ChartAxis::X, ChartBound::Max, x1);
        chart.SetAxisBound(ChartAxis::Y, ChartBound::Min, y0);
        chart.SetAxisBound(ChartAxis::Y, ChartBound::Max, y1);
    }
    QImage Shot()
    {
        // Repainted at once, because tests take a picture straight after changing the chart,
        // without running the event loop.
        chart.RepaintNow();
        return chart.GetWidget()->grab().toImage();
    }
    QPoint Pixel(int group, double x, double y)
    {
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. The zeros keep the result defined if the call fails.
        int px = 0, py = 0;
        EXPECT_TRUE(chart.DataCoordToPixel(group, x, y, px, py));
        return {px, py};
    }
    // The colour within a pixel of the point (aliased lines fall on either side of a half pixel).
    static bool Inked(const QImage& shot, QPoint at, COLORREF color)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (shot.valid(at.x() + dx, at.y() + dy) && Near(shot.pixelColor(at.x() + dx, at.y() + dy), color))
                    return true;
        return false;
    }
    // Each channel may differ by less than 40, which allows for blended edges. The green of 160
    // thus matches from 121 to 199, while the test colours stay far apart from each other and from
    // white.
    static bool Near(QColor a, COLORREF b)
    {
        return std::abs(a.red() - GetRValue(b)) < 40 && std::abs(a.green() - GetGValue(b)) < 40 &&
               std::abs(a.blue() - GetBValue(b)) < 40;
    }

    // Declared before the chart, so it is destroyed after it and the chart never outlives its
    // parent window.
    RecordingWindow parent;
    CChart2D chart;
};

TEST_F(Chart2DTest, BoundsAreAutomaticUntilWrittenAndReadBackExactly)
{
    // The third point is missing but still has its x, so the x data runs from 1 to 4.
    Line({10, 12.5, kMissing, 11});
    EXPECT_TRUE(chart.IsAxisBoundAutomatic(ChartAxis::Y, ChartBound::DataMax));
    EXPECT_DOUBLE_EQ(chart.GetAxisBound(ChartAxis::Y, ChartBound::DataMin), 10);
    EXPECT_DOUBLE_EQ(chart.GetAxisBound(ChartAxis::Y, ChartBound::DataMax), 12.5);  // 666.6 is no value
    EXPECT_DOUBLE_EQ(chart.GetAxisBound(ChartAxis::X, ChartBound::DataMin), 1);
    EXPECT_DOUBLE_EQ(chart.GetAxisBound(ChartAxis::X, ChartBound::DataMax), 4);
    // A round range over the data.
    const double step = chart.GetAxisBound(ChartAxis::Y, ChartBound::GridSpacing);
    const double low = chart.GetAxisBound(ChartAxis::Y, ChartBound::Min);
    const double high = chart.GetAxisBound(ChartAxis::Y, ChartBound::Max);
    EXPECT_LE(low, 10);
    EXPECT_GE(high, 12.5);
    // std::remainder measures to the nearest multiple, so a bound a hair below one gives almost 0,
    // where fmod would give almost a whole step.
    EXPECT_NEAR(std::remainder(low, step), 0, 1e-9);
    EXPECT_NEAR(std::remainder(high, step), 0, 1e-9);

    // Widened as the chart code does, and tripled.
    chart.SetAxisBound(ChartAxis::Y, ChartBound::DataMax, 20.123456789);
    EXPECT_FALSE(chart.IsAxisBoundAutomatic(ChartAxis::Y, ChartBound::DataMax));
    // Exact equality on purpose: a written bound must come back with no rounding at all.
    EXPECT_EQ(chart.GetAxisBound(ChartAxis::Y, ChartBound::DataMax), 20.123456789);
    EXPECT_GE(chart.GetAxisBound(ChartAxis::Y, ChartBound::Max), 20.123456789);
    // This axis is hidden by SetUp, yet its bounds must still be stored and read back.
    chart.SetAxisBound(ChartAxis::Y2, ChartBound::Max, 3 * chart.GetAxisBound(ChartAxis::Y, ChartBound::Max));
    EXPECT_EQ(chart.GetAxisBound(ChartAxis::Y2, ChartBound::Max), 3 * chart.GetAxisBound(ChartAxis::Y, ChartBound::Max));
    chart.SetAxisBound(ChartAxis::Y, ChartBound::Min, 3.3);
    EXPECT_EQ(chart.GetAxisBound(ChartAxis::Y, ChartBound::Min), 3.3);

    // Back to automatic, the written 20.123456789 must give way to the largest value in the data.
    chart.SetAxisBoundAutomatic(ChartAxis::Y, ChartBound::DataMax, true);
    EXPECT_DOUBLE_EQ(chart.GetAxisBound(ChartAxis::Y, ChartBound::DataMax), 12.5);
    // Turned fixed without a value: it stays where it stood.
    chart.SetAxisBoundAutomatic(ChartAxis::X, ChartBound::Max, false);
    // Twelve points now instead of four. An automatic maximum would have moved to 12, as DataMax
    // does; the fixed one stays at 4.
    Line({10, 12.5, kMissing, 11, 11, 11, 11, 11, 11, 11, 11, 11});
    EXPECT_DOUBLE_EQ(chart.GetAxisBound(ChartAxis::X, ChartBound::Max), 4);
    EXPECT_DOUBLE_EQ(chart.GetAxisBound(ChartAxis::X, ChartBound::DataMax), 12);
}

TEST_F(Chart2DTest, ValueLabelsKeepBlanksAndRepeats)
{
    Line({10, 11, 12, 13});
    chart.SetAxisAnnotation(ChartAxis::X, 2);
    chart.AddValueLabel(ChartAxis::X, 1, QStringLiteral("14 Dec 10:00"));
    // A label of one space must be kept as it is, neither dropped nor trimmed to nothing.
    chart.AddValueLabel(ChartAxis::X, 2, QStringLiteral(" "));
    chart.AddValueLabel(ChartAxis::X, 3, QStringLiteral("14 Dec 10:00"));
    // The repeated text is expected twice, and the labels in the order they were added.
    const std::vector<std::pair<double, QString>> expected = {
        {1, QStringLiteral("14 Dec 10:00")}, {2, QStringLiteral(" ")}, {3, QStringLiteral("14 Dec 10:00")}};
    EXPECT_EQ(chart.ValueLabels(ChartAxis::X), expected);
    // Drawn below the plot: the labels' ink lies under the first and third points.
    const QImage shot = Shot();
    const QPoint first = Pixel(1, 1, 10);
    int ink = 0;
    // Looks at a strip 21 pixels wide around the first point, from its height down to the bottom
    // of the picture, and counts the dark pixels.
    for (int y = first.y(); y < shot.height(); ++y)
        for (int x = first.x() - 10; x <= first.x() + 10; ++x)
            ink += shot.valid(x, y) && qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(ink, 0);
    chart.RemoveValueLabels(ChartAxis::X);
    EXPECT_TRUE(chart.ValueLabels(ChartAxis::X).empty());
}

TEST_F(Chart2DTest, TheVolumeAxisWritesItsNumbersByItsFormat)
{
    chart.SetAxisShown(ChartAxis::Y2, true);
    // Group 2 holds a single line from 0 to 2500, which gives axis steps of 500.
    chart.SetSeriesCount(2, 1);
    chart.SetPointCount(2, 1, 2);
    chart.SetX(2, 1, 1, 1);
    chart.SetY(2, 1, 1, 0);
    chart.SetX(2, 1, 2, 2);
    chart.SetY(2, 1, 2, 2500);
    // The doubled backslash is C++ escaping: the format itself holds one, which makes the letter
    // after it a literal.
    chart.SetAxisNumberFormat(ChartAxis::Y2, QStringLiteral("[>=1000][multiplier 0.001]0.0\\M;[>0]0.0\\T;#"));
    // 0 fails both conditions and falls to "#", which writes nothing. 500 takes the second
    // section, and 1000 meets the first: 1000 * 0.001 gives "1.0M".
    EXPECT_EQ(chart.AxisLabelTexts(ChartAxis::Y2),
              QStringList({"", "500.0T", "1.0M", "1.5M", "2.0M", "2.5M"}));
    // The second bracket is never closed, so the text is refused. The labels must then be plain
    // numbers and not keep the earlier format.
    chart.SetAxisNumberFormat(ChartAxis::Y2, QStringLiteral("[>=1000][multiplier 0.001"));  // malformed
    EXPECT_EQ(chart.AxisLabelTexts(ChartAxis::Y2), QStringList({"0", "500", "1000", "1500", "2000", "2500"}));
    // Only the drawing itself is exercised here; the picture is not looked at.
    Shot();
}

TEST_F(Chart2DTest, FindsTheNearestPointByPixelDistance)
{
    Line({10, 14, kMissing, 12});
    const QPoint second = Pixel(1, 2, 14);
    const QPoint fourth = Pixel(1, 4, 12);
    EXPECT_LT(second.x(), fourth.x());
    EXPECT_LT(second.y(), fourth.y());  // higher values are drawn higher
    int series = 0, point = 0, distance = 0;
    // 3 across and 1 down is about 3.16 pixels in a straight line, expected as 3.
    ASSERT_EQ(chart.PickNearestPoint(1, second.x() + 3, second.y() + 1, series, point, distance), 1);
    EXPECT_EQ(series, 1);
    EXPECT_EQ(point, 2);
    EXPECT_EQ(distance, 3);
    EXPECT_LT(distance, 5);  // taken
    // The point is still found at 6 pixels. The pick reports the distance and leaves it to the
    // caller whether that is near enough.
    ASSERT_EQ(chart.PickNearestPoint(1, second.x(), second.y() + 6, series, point, distance), 1);
    EXPECT_EQ(distance, 6);  // not taken
    // The missing point is never the nearest.
    const QPoint third = Pixel(1, 3, 13);
    // Asks right where the missing point would lie between its neighbours. One of those must be
    // found instead, so the call still returns 1.
    ASSERT_EQ(chart.PickNearestPoint(1, third.x(), third.y(), series, point, distance), 1);
    EXPECT_NE(point, 3);
    // With no series left there is nothing to find, and the result is 0.
    chart.SetSeriesCount(1, 0);
    EXPECT_EQ(chart.PickNearestPoint(1, 10, 10, series, point, distance), 0);
}

TEST_F(Chart2DTest, EachPointTakesItsOwnSymbolColour)
{
    Line({10, 12, 11});
    Frame(0, 4, 8, 14);
    // A filled symbol of size 9 covers its centre, so the tests below can read the exact pixel of
    // the point and need not search around it.
    chart.SetSeriesSymbolShape(1, 1, 2);
    chart.SetSeriesSymbolSize(1, 1, 9);
    chart.SetSeriesFillPattern(1, 1, 2);
    chart.SetSeriesLineColor(1, 1, kBlue);
    EXPECT_EQ(chart.GetSeriesLineColor(1, 1), kBlue);
    // Only the second point is overridden; the first must keep the colour of its series.
    chart.SetPointSymbolColor(1, 1, 2, kRed);
    QImage shot = Shot();
    EXPECT_TRUE(Near(shot.pixelColor(Pixel(1, 2, 12)), kRed));
    EXPECT_TRUE(Near(shot.pixelColor(Pixel(1, 1, 10)), kBlue));
    chart.ResetPointStyles(1);
    // A picture is a copy, so a new one is needed to see the reset.
    shot = Shot();
    EXPECT_TRUE(Near(shot.pixelColor(Pixel(1, 2, 12)), kBlue));
}

TEST_F(Chart2DTest, LinesBreakAtMissingValuesAndBarsSkipThem)
{
    // The gap at x = 3 has a drawn segment on each side, 1 to 2 and 4 to 5.
    Line({10, 12, kMissing, 12, 10});
    chart.SetSeriesLineColor(1, 1, kBlue);
    chart.SetSeriesLineWidth(1, 1, 3);
    QImage shot = Shot();
    // The middle between two points in pixels. A straight segment joining them passes through it.
    auto mid = [&](double x0, double y0, double x1, double y1) {
        const QPoint a = Pixel(1, x0, y0), b = Pixel(1, x1, y1);
        return QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    };
    EXPECT_TRUE(Inked(shot, mid(1, 10, 2, 12), kBlue));
    // The middle of 2 and 4 is x = 3 at height 12, just where a line bridging the gap would run.
    EXPECT_FALSE(Inked(shot, mid(2, 12, 4, 12), kBlue));  // no line over the gap
    EXPECT_TRUE(Inked(shot, mid(4, 12, 5, 10), kBlue));

    // High-low bars: high, low, open, close; the second bar has no low and is not drawn.
    for (int type : {7, 8}) {
        SCOPED_TRACE(type);
        chart.SetChartType(1, type);
        chart.SetSeriesCount(1, 4);
        // One row per series and one column per bar: the first bar has high 20, low 10, open 12
        // and close 18.
        const double values[4][3] = {{20, 21, 22}, {10, kMissing, 12}, {12, 13, 14}, {18, 19, 20}};
        for (int s = 1; s <= 4; ++s) {
            chart.SetPointCount(1, s, 3);
            for (int p = 1; p <= 3; ++p) {
                chart.SetX(1, s, p, p);
                chart.SetY(1, s, p, values[s - 1][p - 1]);
            }
        }
        // Only the first series gets the colour, and the whole bar is expected to be drawn in it.
        chart.SetSeriesLineColor(1, 1, kGreen);
        chart.SetSeriesSymbolSize(1, 1, 5);
        // Leaves room around the values, which run from 10 to 22.
        Frame(0, 4, 8, 24);
        shot = Shot();
        EXPECT_TRUE(Inked(shot, Pixel(1, 1, 19), kGreen));   // the first bar's stem (above a candle's body)
        // 15 lies between the second bar's open of 13 and close of 19, so a bar or candle drawn
        // there would show.
        EXPECT_FALSE(Inked(shot, Pixel(1, 2, 15), kGreen));  // skipped
        // The third bar closes at 20 and reaches up to 22, so 21 lies on its stem. One missing bar
        // must not stop those after it.
        EXPECT_TRUE(Inked(shot, Pixel(1, 3, 21), kGreen));
        if (type == 7) {
            const QPoint open = Pixel(1, 1, 12);
            const QPoint close = Pixel(1, 1, 18);
            // Inked looks one pixel around, so this accepts ink 2 to 4 pixels from the stem.
            EXPECT_TRUE(Inked(shot, open - QPoint(3, 0), kGreen));   // open tick to the left
            EXPECT_TRUE(Inked(shot, close + QPoint(3, 0), kGreen));  // close tick to the right
            // Looks 3 to 5 pixels to the right at the height of the open, where only a tick on the
            // wrong side would leave ink.
            EXPECT_FALSE(Inked(shot, open + QPoint(4, 0), kGreen));
        }
    }
}

TEST_F(Chart2DTest, BarsCandlesAndHistogramBarsAreWholeAtTheEndsOfTheTimeAxis)
{
    constexpr int n = 12;
    struct Case {
        const char* name;
        int type;  // of group 1; 1 with a histogram in group 2
    };
    const Case cases[] = {{"a line over a histogram", 1}, {"high-low bars", 7}, {"candles", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one chart, so each round sets the type and the series counts of both
        // groups anew.
        chart.SetChartType(1, c.type);
        const int series = c.type == 1 ? 1 : 4;
        chart.SetSeriesCount(1, series);
        // The histogram has one series per bar. The other cases set the count to 0 to remove what
        // the first one left.
        chart.SetSeriesCount(2, c.type == 1 ? n : 0);
        for (int s = 1; s <= series; ++s)
            chart.SetPointCount(1, s, n);
        for (int i = 1; i <= n; ++i) {
            // The close of 11 lies below the open of 13.
            const double v[4] = {14, 10, 13, 11};  // high, low, open, close: a filled candle
            for (int s = 1; s <= series; ++s) {
                chart.SetX(1, s, i, i);
                chart.SetY(1, s, i, series == 1 ? 12 : v[s - 1]);
            }
            if (c.type == 1) {
                // Each bar is a line of two points at the same x, from 0 up to 100.
                chart.SetPointCount(2, i, 2);
                chart.SetX(2, i, 1, i);
                chart.SetY(2, i, 1, 0);
                chart.SetX(2, i, 2, i);
                chart.SetY(2, i, 2, 100);
                chart.SetSeriesLineWidth(2, i, 4);
            }
        }
        // Half a step is added at both ends: data from 1 to 12 gives an axis from 0.5 to 12.5, so
        // the outer bars have room for their full width.
        EXPECT_DOUBLE_EQ(chart.GetAxisBound(ChartAxis::X, ChartBound::Min), 0.5);
        EXPECT_DOUBLE_EQ(chart.GetAxisBound(ChartAxis::X, ChartBound::Max), n + 0.5);
    }
    // The candles' bodies reach as far to either side of their x at the ends as in the middle.
    chart.SetSeriesLineColor(1, 1, kGreen);
    // The chart still holds the last case, the candles.
    const QImage shot = Shot();
    // 12 is midway between open and close, so the row lies inside the body.
    const QPoint body = Pixel(1, n, 12);
    EXPECT_TRUE(Inked(shot, body - QPoint(4, 0), kGreen));
    EXPECT_TRUE(Inked(shot, body + QPoint(4, 0), kGreen));
    const QPoint first = Pixel(1, 1, 12);
    // For the first candle the side facing the edge of the plot is checked, as that is where a
    // body would be cut.
    EXPECT_TRUE(Inked(shot, first - QPoint(4, 0), kGreen));
}

TEST_F(Chart2DTest, AnAxisWithoutDataShowsNoNumbers)
{
    // An empty chart as the chart window leaves it: the price axis lowered for a histogram, the
    // volume axis's top tripled from nothing.
    chart.SetAxisShown(ChartAxis::Y2, true);
    chart.SetAxisNumberFormat(ChartAxis::Y2, QStringLiteral("[>=1000000][multiplier 0.000001]0.0\\M;[>=1000][multiplier 0.001]0.0\\T;#"));
    // Series without a single point: having series must not count as having data.
    chart.SetSeriesCount(1, 4);
    chart.SetSeriesCount(2, 10);
    // Three times a largest volume of 0 is still 0, so the axis gets a written bound with no
    // height.
    chart.SetAxisBound(ChartAxis::Y2, ChartBound::DataMax, 0);
    const double low = chart.GetAxisBound(ChartAxis::Y, ChartBound::Min);
    const double high = chart.GetAxisBound(ChartAxis::Y, ChartBound::Max);
    // Lowers the bottom by half the range: 0 to 1 would become -0.5 to 1.
    chart.SetAxisBound(ChartAxis::Y, ChartBound::Min, low - (high - low) * 0.5);
    EXPECT_TRUE(chart.AxisLabelTexts(ChartAxis::Y).isEmpty());
    EXPECT_TRUE(chart.AxisLabelTexts(ChartAxis::Y2).isEmpty());
    const QImage empty = Shot();
    // No ink but the axis lines: nothing written beside them.
    const QPoint corner = Pixel(1, chart.GetAxisBound(ChartAxis::X, ChartBound::Min), chart.GetAxisBound(ChartAxis::Y, ChartBound::Min));
    int ink = 0;
    // Stops 8 pixels before the plot, so that the axis line itself is not counted.
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < corner.x() - 8; ++x)
            ink += qGray(empty.pixel(x, y)) < 128;
    EXPECT_EQ(ink, 0) << "no numbers left of the plot";

    // The same chart, bounds still written, must show numbers as soon as group 1 has values.
    Line({10, 11, 12});
    EXPECT_FALSE(chart.AxisLabelTexts(ChartAxis::Y).isEmpty()) << "numbers come with the data";
}

TEST_F(Chart2DTest, ATimeLabelAtTheEdgeOfTheChartIsWrittenWhole)
{
    // The price axis on the right: the plot starts at the chart's left edge.
    chart.SetAxisPlacement(ChartAxis::X, 3);
    Line({10, 11, 12, 13});
    // The x axis starts at 1, so the label for 1 is centred on the plot's left edge and half of it
    // reaches beyond.
    Frame(1, 4, 9, 14);
    chart.SetAxisAnnotation(ChartAxis::X, 2);
    // Taken before the label is added, so that the two pictures differ in nothing else.
    const QImage bare = Shot();
    const QString text = QStringLiteral("08 Dec");
    chart.AddValueLabel(ChartAxis::X, 1, text);
    const QImage labelled = Shot();
    // The label's ink: what changed.
    int left = labelled.width(), right = -1;
    // Finds the outermost changed columns. With no change, left stays at the width and right at
    // -1, and the assertion below fails.
    for (int y = 0; y < labelled.height(); ++y)
        for (int x = 0; x < labelled.width(); ++x)
            if (labelled.pixel(x, y) != bare.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left) << "the label is drawn";
    const QFontMetrics metrics(LogFontToQFont(chart.GetAxisFont(ChartAxis::X), 96));
    // The 4 pixels allow for the empty space at the sides of the letters. A label cut at the edge
    // would lose far more.
    EXPECT_GE(right - left + 4, metrics.horizontalAdvance(text)) << "not cut at the chart's edge";
}

TEST_F(Chart2DTest, RepaintsOncePerBatch)
{
    Line({10, 11});
    // The first paint must be over before counting. The short wait after it lets repaints still
    // queued run too.
    ASSERT_TRUE(WaitUntil([&] { return chart.RepaintCount() > 0; }));
    QTest::qWait(20);
    const int before = chart.RepaintCount();
    chart.SetIsBatched(true);
    // Changes text, data and a bound fifty times, any of which could ask for a repaint on its own.
    for (int i = 0; i < 50; ++i) {
        chart.SetHeaderText(QStringLiteral("NWND\nrow %1").arg(i));
        Line({10.0 + i, 11, 12});
        chart.SetAxisBound(ChartAxis::Y, ChartBound::Max, 100 + i);
    }
    // Runs the event loop, so a repaint that slipped through the batch would be counted.
    QTest::qWait(30);
    EXPECT_EQ(chart.RepaintCount(), before);
    chart.SetIsBatched(false);
    ASSERT_TRUE(WaitUntil([&] { return chart.RepaintCount() > before; }));
    // Waits on after the first repaint, so that a second one would be noticed.
    QTest::qWait(30);
    EXPECT_EQ(chart.RepaintCount(), before + 1);

    // A data batch, inside a suspended repaint, is one repaint too.
    chart.SetIsBatched(true);
    // The inner batches end while the outer one is still open, so ending them must not repaint
    // yet.
    chart.SetDataBatched(1, true);
    Line({1, 2, 3, 4, 5});
    chart.SetDataBatched(1, false);
    chart.SetDataBatched(2, true);
    chart.SetSeriesCount(2, 3);
    chart.SetDataBatched(2, false);
    QTest::qWait(30);
    EXPECT_EQ(chart.RepaintCount(), before + 1);
    chart.SetIsBatched(false);
    ASSERT_TRUE(WaitUntil([&] { return chart.RepaintCount() > before + 1; }));
    QTest::qWait(30);
    EXPECT_EQ(chart.RepaintCount(), before + 2);
}

TEST_F(Chart2DTest, ReportsMouseButtonsShiftAndPosition)
{
    RecordingChartEvents sink;
    chart.SetEventSink(&sink);
    // A scroll area gets its mouse events through its viewport, so they are sent there and the
    // positions count from its corner.
    QWidget* surface = static_cast<QAbstractScrollArea*>(chart.GetWidget())->viewport();
    QTest::mousePress(surface, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 40));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::ShiftModifier, QPoint(31, 41));
    QTest::mousePress(surface, Qt::RightButton, Qt::ControlModifier, QPoint(50, 60));
    QTest::mouseRelease(surface, Qt::RightButton, Qt::NoModifier, QPoint(50, 60));
    QTest::mousePress(surface, Qt::MiddleButton, Qt::ShiftModifier | Qt::AltModifier, QPoint(70, 80));
    QTest::mouseRelease(surface, Qt::MiddleButton, Qt::NoModifier, QPoint(70, 80));
    // Built by hand, because QTest::mouseMove takes neither held buttons nor modifiers. A move has
    // no button of its own, only the set held down.
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 100), surface->mapToGlobal(QPointF(90, 100)), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier);
    QApplication::sendEvent(surface, &move);
    QTest::mouseDClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Buttons add up from left 1, right 2 and middle 4, and keys from Shift 1, Ctrl 2 and Alt 4.
    // Shift with Alt is thus 5, and a move with left and right held reports 3.
    const std::vector<MouseRecord> expected = {{'D', 1, 1, 30, 40}, {'U', 1, 1, 31, 41}, {'D', 2, 2, 50, 60},
                                               {'U', 2, 0, 50, 60}, {'D', 4, 5, 70, 80}, {'U', 4, 0, 70, 80},
                                               {'M', 3, 1, 90, 100}};
    // Moves with no button held are the pointer passing by.
    std::vector<MouseRecord> seen;
    for (const MouseRecord& e : sink.events)
        if (e.kind != 'M' || e.button != 0)
            seen.push_back(e);
    // Seven events from the steps above and at least one from the double click. This must hold
    // before the ranges below are formed.
    ASSERT_GE(seen.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<MouseRecord>(seen.begin(), seen.begin() + 7), expected);
    // QTest sends presses and releases around a double click too, so it is searched for and not
    // expected at a fixed place.
    EXPECT_TRUE(std::any_of(seen.begin() + 7, seen.end(), [](const MouseRecord& e) { return e.kind == 'C'; }));
}

TEST_F(Chart2DTest, DrawsIntoAPictureAtTheGivenSize)
{
    Line({10, 12, 11});
    chart.SetSeriesLineColor(1, 1, kRed);
    chart.SetSeriesLineWidth(1, 1, 3);
    QPicture picture;
    ASSERT_TRUE(chart.DrawToPicture(picture, 320, 200));
    QImage image(320, 200, QImage::Format_RGB32);
    // A new QImage has undefined contents, so it is filled before anything is drawn or counted.
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        picture.play(&painter);
    }
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += Near(image.pixelColor(x, y), kRed);
    EXPECT_GT(red, 50);
    EXPECT_LE(picture.boundingRect().right(), 320);
    // The control keeps its own size.
    EXPECT_EQ(chart.GetWidget()->width(), 640);
    // A width of 0 is refused.
    EXPECT_FALSE(chart.DrawToPicture(picture, 0, 200));
}

TEST_F(Chart2DTest, KeepsColoursAndFontsAsWritten)
{
    chart.SetGridColor(ChartAxis::Y, RGB(1, 2, 3));
    EXPECT_EQ(chart.GetGridColor(ChartAxis::Y), RGB(1, 2, 3));
    chart.SetAxisLineColor(ChartAxis::X, RGB(4, 5, 6));
    EXPECT_EQ(chart.GetAxisLineColor(ChartAxis::X), RGB(4, 5, 6));
    chart.SetChartAreaBackground(RGB(7, 8, 9));
    EXPECT_EQ(chart.GetChartAreaBackground(), RGB(7, 8, 9));
    LOGFONT font{};
    // A negative height gives the size of the characters and not of the whole line, as usual for a
    // LOGFONT. The sign must survive too.
    font.lfHeight = -13;
    font.lfWeight = 700;
    SetFaceName(font, QStringLiteral("Sans"));
    chart.SetAxisFont(ChartAxis::Y, font);
    EXPECT_EQ(chart.GetAxisFont(ChartAxis::Y), font);
    // Writing the font of one axis leaves the other with a usable height of its own.
    EXPECT_NE(chart.GetAxisFont(ChartAxis::X).lfHeight, 0);
}

TEST(Chart2D, CannotBeMadeWithoutItsWindow)
{
    CChart2D chart;
    // Made without the fixture, whose SetUp would already have created the control.
    EXPECT_FALSE(chart.CreateControl(RECT{0, 100, 100, 200}, nullptr));
    RecordingWindow never;
    // A window object exists here, but Create was never called on it, which must be refused just
    // like a null parent.
    EXPECT_FALSE(chart.CreateControl(RECT{0, 100, 100, 200}, &never));
}

// The four styles of the chart window, each over its volume histogram.
TEST(Chart2DScreenshot, LineBarCandleAndHistogram)
{
    // Declared before the charts, so that it is destroyed after them.
    RecordingWindow parent;
    ASSERT_TRUE(parent.Create(QStringLiteral("TestWindow"), QStringLiteral("Charts"), WS_OVERLAPPEDWINDOW,
                              RECT{0, 0, 1000, 640}, nullptr));
    CChart2D charts[4];
    const char* names[] = {"Line", "Bars", "Candles", "Ticks"};
    const int types[] = {1, 7, 8, 1};
    constexpr int n = 40;
    for (int c = 0; c < 4; ++c) {
        CChart2D& chart = charts[c];
        // Two columns and two rows of 500 by 320: the last chart, c = 3, fills 500, 320 to 1000,
        // 640.
        ASSERT_TRUE(chart.CreateControl(RECT{(c % 2) * 500, (c / 2) * 320, (c % 2) * 500 + 500, (c / 2) * 320 + 320}, &parent));
        chart.SetIsBatched(true);
        chart.SetHeaderText(QStringLiteral("CHRT %1\n14 Dec 2026").arg(QString::fromLatin1(names[c])));
        chart.SetInteriorBackground(RGB(240, 240, 240));
        chart.SetChartAreaBackground(RGB(255, 255, 255));
        chart.SetAxisPlacement(ChartAxis::X, 3);
        chart.SetGridPattern(ChartAxis::Y, 4);
        chart.SetChartType(1, types[c]);
        const int series = types[c] == 1 ? 1 : 4;
        chart.SetSeriesCount(1, series);
        for (int s = 1; s <= series; ++s)
            chart.SetPointCount(1, s, n);
        chart.SetSeriesLineColor(1, 1, RGB(0, 0, 160));
        // The fourth chart is a line with a filled symbol at each point, coloured point by point
        // further down.
        if (c == 3) {
            chart.SetSeriesSymbolShape(1, 1, 2);
            chart.SetSeriesSymbolSize(1, 1, 5);
            chart.SetSeriesFillPattern(1, 1, 2);
        }
        chart.SetAxisAnnotation(ChartAxis::X, 2);
        chart.SetSeriesCount(2, n);
        chart.SetAxisNumberFormat(ChartAxis::Y2, QStringLiteral("[>=1000][multiplier 0.001]0.0\\M;[>0]0.0\\T;#"));
        chart.SetAxisTitle(ChartAxis::Y2, QStringLiteral("Volume"));
        for (int i = 0; i < n; ++i) {
            // A slow wave around 100 with a slight rise. The open uses the same formula for i - 1,
            // so each bar opens where the one before closed.
            const double close = 100 + 4 * std::sin(i * 0.3) + 0.05 * i;
            const double open = 100 + 4 * std::sin((i - 1) * 0.3) + 0.05 * (i - 1);
            // High and low lie 0.8 outside the larger and smaller of open and close, so every bar
            // has a stem at both ends.
            const double v[4] = {std::max(open, close) + 0.8, std::min(open, close) - 0.8, open, close};
            for (int s = 1; s <= series; ++s) {
                chart.SetX(1, s, i + 1, i + 1);
                chart.SetY(1, s, i + 1, series == 1 ? close : v[s - 1]);
            }
            if (c == 3)
                chart.SetPointSymbolColor(1, 1, i + 1, close >= open ? RGB(0, 150, 0) : RGB(200, 0, 0));
            chart.SetPointCount(2, i + 1, 2);
            chart.SetX(2, i + 1, 1, i + 1);
            chart.SetY(2, i + 1, 1, 0);
            chart.SetX(2, i + 1, 2, i + 1);
            // Varies the volume without random numbers, so the picture is the same on each run:
            // values go from 200 to 800 in steps of 60.
            chart.SetY(2, i + 1, 2, 200 + 60 * ((i * 7) % 11));
            chart.SetSeriesLineWidth(2, i + 1, 4);
            chart.SetSeriesLineColor(2, i + 1, close >= open ? RGB(150, 200, 150) : RGB(220, 160, 160));
            // A label for every tenth bar, at five minutes a bar: i = 10 gives 10:50 and i = 20
            // gives 11:40. The minutes are padded to two digits.
            if (i % 10 == 0)
                chart.AddValueLabel(ChartAxis::X, i + 1, QStringLiteral("14 Dec %1:%2").arg(10 + i / 12).arg((i * 5) % 60, 2, 10, QLatin1Char('0')));
        }
        // Done after the loop, when the largest volume is known: 3 * 800 = 2400 keeps the
        // histogram in the lowest third of the plot.
        chart.SetAxisBound(ChartAxis::Y2, ChartBound::Max, 3 * chart.GetAxisBound(ChartAxis::Y2, ChartBound::DataMax));
        chart.SetIsBatched(false);
        chart.RepaintNow();
    }
    parent.GetWidget()->resize(1000, 640);
    QTest::qWait(20);
    // Grabbing the parent draws its child widgets too, so all four charts end up in one picture.
    const QImage shot = parent.GetWidget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString dir = QStringLiteral(VANTOR_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    // The test checks that the picture is made and saved; how it looks is for a person to judge.
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/chart-control.png")));
}

}  // namespace
