/*
 * Stands in for a chart control in tests: nothing is drawn, and setters either append a text entry
 * to `log`, store their argument in a public map or array, or do both. Getters answer from that
 * stored state, so code that writes a value and reads it back sees its own value. Calls that write
 * points one by one leave no log entry and are read from the maps instead. A test prepares the
 * answers for pixel mapping, picking and automatic bounds by filling public fields, then raises
 * mouse events itself through the registered sink.
 */
#pragma once
// The chart control as the chart window's tests see it: every operation is logged in order as
// "Name arg arg ...", and the control's state is kept so that the test reads what was drawn. An
// automatic bound reads as the value the test set in `automaticValue` (what the control would have
// worked out from the data), or, with `boundsFromData`, as the control works it out: the data
// bounds of "Y" and "Y2" the smallest and largest value of their group's points without the
// missing ones, the axis bounds equal to them. A written bound reads back as written.
#include "platform/ui/chart/Chart2D.h"

#include <QString>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Groups, series and points are keyed by the numbers the caller passes, and the trimming below
// treats series and points as counted from 1. Axis and bound enums are cast to array indices
// without a check, so their values must stay within 0 to 2 and 0 to 4.
class RecordingChart2D : public IChart2D {
public:
    using Point = std::tuple<int, int, int>;  // group, series, point
    using Series = std::pair<int, int>;       // group, series

    // The `automatic` flags are value-initialised to false, which would make unwritten bounds read
    // as 0 from `written`; setting them to true makes a fresh chart answer from `automaticValue`.
    // The five numbers sit in the numeric order of ChartBound, so reordering that enum changes
    // which bound gets which default.
    RecordingChart2D()
    {
        for (auto& axis : automatic)
            axis.fill(true);
        for (auto& axis : automaticValue)
            axis = {0.0, 100.0, 0.0, 100.0, 10.0};
    }

    // The operations logged since the last Clear, and whether one of them starts with the text.
    void ClearLog() { log.clear(); }
    // Matches by prefix, so "SetAxisBound" also counts "SetAxisBoundAutomatic" entries; a trailing
    // space, as in "SetAxisBound ", keeps them out. An empty prefix counts the whole log.
    int Count(const std::string& prefix) const
    {
        int n = 0;
        // With start position 0, rfind can match only at the very beginning of the entry, which
        // makes it a starts-with test.
        for (const std::string& entry : log)
            n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // The position of the first entry from `from` on that equals the text; -1 when none.
    int Find(const std::string& entry, int from = 0) const
    {
        // `from` must not be negative, since it is cast to an unsigned index. To check that one
        // operation follows another, pass the position found for the first plus one.
        for (int i = from; i < static_cast<int>(log.size()); ++i)
            if (log[static_cast<std::size_t>(i)] == entry)
                return i;
        return -1;
    }
    // Returns -1e300 for a point that was never set or has been trimmed away, which keeps it apart
    // from a point holding the group's missing value. Using find rather than operator[] keeps the
    // lookup from adding a point.
    double Y(int group, int series, int point) const
    {
        const auto it = ys.find({group, series, point});
        return it == ys.end() ? -1e300 : it->second;
    }
    double X(int group, int series, int point) const
    {
        const auto it = xs.find({group, series, point});
        return it == xs.end() ? -1e300 : it->second;
    }
    double Bound(ChartAxis axis, ChartBound bound) const { return GetAxisBound(axis, bound); }

    void SetIsBatched(bool b) override { Log("SetIsBatched", b); batched = b; }
    void SetAllowUserChanges(bool b) override { Log("SetAllowUserChanges", b); }
    // The picture is left untouched and success is always reported; only the requested size can be
    // checked, through the log.
    bool DrawToPicture(QPicture&, int w, int h) override
    {
        Log("DrawToPicture", w, h);
        return true;
    }
    // The pointer is kept without ownership, so the sink must outlive the mouse calls or be
    // replaced with null first. With no sink, MouseMove and MouseDown do nothing.
    void SetEventSink(IChart2DEvents* s) override { sink = s; }
    // The control's mouse events, as the control raises them for the mouse over its pixels.
    void MouseMove(int x, int y)
    {
        if (sink)
            sink->OnControlMouseMove(0, 0, x, y);
    }
    void MouseDown(int button, int x, int y)
    {
        if (sink)
            sink->OnControlMouseDown(button, 0, x, y);
    }
    void SetHeaderFont(const LOGFONT& f) override
    {
        // Only the name is logged, as Text has no overload for a font or a QString; the value
        // itself is read from the field.
        Log("SetHeaderFont");
        headerFont = f;
    }
    void SetHeaderText(const QString& text) override
    {
        Log("SetHeaderText");
        headerText = text;
    }
    void SetHeaderColor(COLORREF c) override { Log("SetHeaderColor", c); }
    void SetInteriorBackground(COLORREF c) override { Log("SetInteriorBackground", c); }
    void SetChartAreaBackground(COLORREF c) override
    {
        Log("SetChartAreaBackground", c);
        areaBackground = c;
    }
    COLORREF GetChartAreaBackground() const override { return areaBackground; }
    void SetChartAreaLocation(int l, int t, int w, int h) override { Log("SetChartAreaLocation", l, t, w, h); }
    void SetChartType(int g, int type) override
    {
        Log("SetChartType", g, type);
        chartType[g] = type;
    }
    // x pixels: pixelsPerX for each step of x from 0; y pixels: 0. No mapping before one is set.
    bool DataCoordToPixel(int, double x, double, int& px, int& py) override
    {
        // The cast drops the fraction: with pixelsPerX 10, x 2.5 gives pixel 25, and 2.57 also
        // gives 25. Both outputs are written even when the result is false.
        px = static_cast<int>(x * pixelsPerX);
        py = 0;
        return pixelsPerX > 0;
    }
    // The point the test put under the pixel, else none.
    int PickNearestPoint(int g, int px, int py, int& series, int& point, int& distance) override
    {
        // The pixel must match a key exactly; there is no search around it. With nearest[{40, 12}]
        // = {7, 3}, a pick at (40, 12) in group 1 gives series 1, point 7, distance 3. On a return
        // of 0 the three outputs keep whatever the caller had in them.
        const auto it = nearest.find({px, py});
        if (g != 1 || it == nearest.end())
            return 0;
        series = 1;
        point = it->second.first;
        distance = it->second.second;
        return 1;
    }
    void ResetSeriesStyles(int g) override { Log("ResetSeriesStyles", g); }
    void SetSeriesLineColor(int g, int s, COLORREF c) override
    {
        Log("SetSeriesLineColor", g, s, c);
        lineColors[{g, s}] = c;
    }
    COLORREF GetSeriesLineColor(int g, int s) const override
    {
        const auto it = lineColors.find({g, s});
        // A series without a colour reads as 0, the same as one explicitly set to black.
        return it == lineColors.end() ? 0 : it->second;
    }
    void SetSeriesLineWidth(int g, int s, int w) override { Log("SetSeriesLineWidth", g, s, w); }
    void SetSeriesFillPattern(int g, int s, int p) override { Log("SetSeriesFillPattern", g, s, p); }
    void SetSeriesSymbolShape(int g, int s, int shape) override { Log("SetSeriesSymbolShape", g, s, shape); }
    void SetSeriesSymbolSize(int g, int s, int size) override { Log("SetSeriesSymbolSize", g, s, size); }
    // Not logged; the colour stays in `pointColors` until ResetPointStyles is called for the
    // group, whatever happens to the point counts.
    void SetPointSymbolColor(int g, int s, int p, COLORREF c) override { pointColors[{g, s, p}] = c; }
    void ResetPointStyles(int g) override
    {
        Log("ResetPointStyles", g);
        std::erase_if(pointColors, [g](const auto& e) { return std::get<0>(e.first) == g; });
    }
    void SetDataLayout(int g, int layout) override { Log("SetDataLayout", g, layout); }
    void SetSeriesCount(int g, int count) override
    {
        Log("SetSeriesCount", g, count);
        // A count of 2 keeps series 1 and 2 and erases the points and point count of series 3 and
        // up. Raising the count again does not bring them back.
        seriesCount[g] = count;
        // The series beyond the count are gone with their points.
        const auto beyond = [&](const auto& e) { return std::get<0>(e.first) == g && std::get<1>(e.first) > count; };
        std::erase_if(xs, beyond);
        std::erase_if(ys, beyond);
        std::erase_if(pointCounts, [&](const auto& e) { return e.first.first == g && e.first.second > count; });
    }
    int GetSeriesCount(int g) const override
    {
        const auto it = seriesCount.find(g);
        return it == seriesCount.end() ? 0 : it->second;
    }
    void SetMissingValue(int g, double v) override
    {
        Log("SetMissingValue", g, v);
        // DrawnRange looks this up when a bound is read, so a change also applies to points stored
        // earlier.
        missingValue[g] = v;
    }
    void SetDataBatched(int g, bool b) override { Log("SetDataBatched", g, b); }
    void SetPointCount(int g, int s, int count) override
    {
        // Shrinking erases the coordinates beyond the count, while growing adds none: new points
        // read as -1e300 until SetX and SetY are called. The call is not logged.
        pointCounts[{g, s}] = count;
        std::erase_if(xs, [&](const auto& e) { return Drops(e.first, g, s, count); });
        std::erase_if(ys, [&](const auto& e) { return Drops(e.first, g, s, count); });
    }
    int GetPointCount(int g, int s) const override
    {
        const auto it = pointCounts.find({g, s});
        return it == pointCounts.end() ? 0 : it->second;
    }
    // Storing a point neither checks nor raises the point count.
    void SetX(int g, int s, int p, double x) override { xs[{g, s, p}] = x; }
    void SetY(int g, int s, int p, double y) override { ys[{g, s, p}] = y; }
    void SetAxisShown(ChartAxis a, bool shown) override
    {
        Log("SetAxisShown", static_cast<int>(a), shown);
        axisShown[static_cast<int>(a)] = shown;
    }
    void SetAxisAnnotation(ChartAxis a, int annotation) override { Log("SetAxisAnnotation", static_cast<int>(a), annotation); }
    void SetAxisPlacement(ChartAxis a, int placement) override
    {
        Log("SetAxisPlacement", static_cast<int>(a), placement);
        axisPlacement[static_cast<int>(a)] = placement;
    }
    void SetAxisFont(ChartAxis a, const LOGFONT& f) override
    {
        Log("SetAxisFont", static_cast<int>(a));
        // One font is shared by all axes, so the last one set is what GetAxisFont returns for
        // whichever axis is asked.
        axisFont = f;
    }
    LOGFONT GetAxisFont(ChartAxis) const override { return axisFont; }
    void SetAxisTitle(ChartAxis a, const QString& title) override
    {
        Log("SetAxisTitle", static_cast<int>(a));
        axisTitle[static_cast<int>(a)] = title;
    }
    void SetAxisBound(ChartAxis a, ChartBound b, double v) override
    {
        Log("SetAxisBound", static_cast<int>(a), static_cast<int>(b), v);
        // Writing a bound also switches it off automatic; otherwise GetAxisBound would go on
        // ignoring the written value.
        automatic[static_cast<int>(a)][static_cast<int>(b)] = false;
        written[static_cast<int>(a)][static_cast<int>(b)] = v;
    }
    void SetAxisBoundAutomatic(ChartAxis a, ChartBound b, bool on) override
    {
        Log("SetAxisBoundAutomatic", static_cast<int>(a), static_cast<int>(b), on);
        // The written value is kept, so switching automatic off again brings back the last one
        // written, or 0 if there was none.
        automatic[static_cast<int>(a)][static_cast<int>(b)] = on;
    }
    double GetAxisBound(ChartAxis a, ChartBound b) const override
    {
        const int ai = static_cast<int>(a);
        const int bi = static_cast<int>(b);
        if (!automatic[ai][bi])
            return written[ai][bi];
        // The X axis and the grid spacing are never worked out from points, even with
        // `boundsFromData`.
        if (!boundsFromData || a == ChartAxis::X || b == ChartBound::GridSpacing)
            return automaticValue[ai][bi];
        // Going back through GetAxisBound, rather than straight to the points, lets a written data
        // bound carry over: with DataMin written as 5, an automatic Min reads 5 too.
        if (b == ChartBound::Min)
            return GetAxisBound(a, ChartBound::DataMin);
        if (b == ChartBound::Max)
            return GetAxisBound(a, ChartBound::DataMax);
        const auto [low, high] = DrawnRange(a == ChartAxis::Y ? 1 : 2);
        return b == ChartBound::DataMin ? low : high;
    }
    // The smallest and largest y of the group's points that have a value; 0 and 0 when none.
    std::pair<double, double> DrawnRange(int group) const
    {
        bool any = false;
        double low = 0;
        double high = 0;
        // The first valued point sets both ends, because starting from 0 would stretch the range
        // to include 0. For y values 5, -2 and the missing value, the result is -2 and 5. The
        // missing value is matched by exact equality, with 666.6 used for a group that has none
        // set.
        for (const auto& [point, y] : ys) {
            const auto missing = missingValue.find(group);
            if (std::get<0>(point) != group || y == (missing == missingValue.end() ? 666.6 : missing->second))
                continue;
            low = any ? std::min(low, y) : y;
            high = any ? std::max(high, y) : y;
            any = true;
        }
        return {low, high};
    }
    bool IsAxisBoundAutomatic(ChartAxis a, ChartBound b) const override
    {
        return automatic[static_cast<int>(a)][static_cast<int>(b)];
    }
    void AddValueLabel(ChartAxis a, double v, const QString& text) override
    {
        Log("AddValueLabel", static_cast<int>(a), v);
        valueLabels.emplace_back(v, text);
    }
    void RemoveValueLabels(ChartAxis a) override
    {
        Log("RemoveValueLabels", static_cast<int>(a));
        // Labels of all axes share one list without their axis, so removing them for one axis
        // empties it for all; the axis is visible only in the log.
        valueLabels.clear();
    }
    void SetGridPattern(ChartAxis a, int p) override { Log("SetGridPattern", static_cast<int>(a), p); }
    void SetGridColor(ChartAxis a, COLORREF c) override
    {
        Log("SetGridColor", static_cast<int>(a), c);
        gridColor[static_cast<int>(a)] = c;
    }
    COLORREF GetGridColor(ChartAxis a) const override { return gridColor[static_cast<int>(a)]; }
    void SetGridWidth(ChartAxis a, int w) override { Log("SetGridWidth", static_cast<int>(a), w); }
    void SetAxisNumberFormat(ChartAxis a, const QString& f) override
    {
        Log("SetAxisNumberFormat", static_cast<int>(a));
        numberFormat[static_cast<int>(a)] = f;
    }
    void SetAxisLineColor(ChartAxis a, COLORREF c) override
    {
        Log("SetAxisLineColor", static_cast<int>(a), c);
        axisLineColor[static_cast<int>(a)] = c;
    }
    COLORREF GetAxisLineColor(ChartAxis a) const override { return axisLineColor[static_cast<int>(a)]; }

    std::vector<std::string> log;
    bool batched = false;
    QString headerText;
    std::map<int, int> chartType;
    std::map<int, int> seriesCount;
    std::map<Series, int> pointCounts;
    std::map<Point, double> xs;
    std::map<Point, double> ys;
    std::map<Series, COLORREF> lineColors;
    std::map<Point, COLORREF> pointColors;
    std::array<std::array<bool, 5>, 3> automatic{};
    std::array<std::array<double, 5>, 3> automaticValue{};
    std::array<std::array<double, 5>, 3> written{};
    std::array<bool, 3> axisShown{};
    std::array<int, 3> axisPlacement{};
    std::array<QString, 3> axisTitle;
    std::array<QString, 3> numberFormat;
    std::vector<std::pair<double, QString>> valueLabels;
    LOGFONT axisFont{};
    LOGFONT headerFont{};
    COLORREF areaBackground = 0;
    std::array<COLORREF, 3> gridColor{};
    std::array<COLORREF, 3> axisLineColor{};
    int pixelsPerX = 0;
    bool boundsFromData = false;
    IChart2DEvents* sink = nullptr;
    std::map<int, double> missingValue;
    // Pixel (x, y) -> point number and distance.
    std::map<std::pair<int, int>, std::pair<int, int>> nearest;

private:
    // True for points of exactly this series numbered above the count: with count 3, point 3 stays
    // and point 4 goes.
    static bool Drops(const Point& p, int g, int s, int count)
    {
        return std::get<0>(p) == g && std::get<1>(p) == s && std::get<2>(p) > count;
    }
    // Joins the name and arguments with single spaces, left to right: Log("SetAxisBound", 1, 0,
    // 2.5) stores "SetAxisBound 1 0 2.5". An argument type needs a matching Text overload, and a
    // change in this format breaks tests that compare whole entries with Find.
    template <class... Args>
    void Log(const char* name, Args... args)
    {
        std::string entry = name;
        ((entry += ' ' + Text(args)), ...);
        log.push_back(std::move(entry));
    }
    static std::string Text(bool v) { return v ? "1" : "0"; }
    static std::string Text(int v) { return std::to_string(v); }
    static std::string Text(COLORREF v) { return std::to_string(v); }
    static std::string Text(double v)
    {
        char buffer[32];
        // %g keeps six significant digits and drops trailing zeros: 100.0 becomes "100" and
        // 1234567.0 becomes "1.23457e+06". Values that differ only beyond that look equal in the
        // log, so read exact ones from the stored state.
        std::snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }
};
