#pragma once
// The chart control of a quote window's chart: IChart2D names the operations the chart code uses
// (one typed method for each property and method it reads, writes or calls), so that the chart
// code can be tested against a recording fake; CChart2D is the control, drawn with Qt Charts.
//
// Conventions of the operations: chart groups are 1 (price or ticks, axes X and Y) and 2 (volume
// bars and indicators, axes X and Y2); series and points count from 1. A value equal to the group's
// missing-value marker (666.6 unless set) is no value: lines break there, bars and candles skip it.
// Colours are COLORREF values (0x00BBGGRR).
//
// The codes the chart code passes, as drawn here:
// - chart type: 1 line, 7 high-low bars with open (left) and close (right) ticks as long as the
//   symbol size, 8 candles (hollow when the close is not below the open);
// - placement of an axis: where the other axis crosses it: 0 automatic, 1 zero, 2 minimum,
//   3 maximum (X 3 puts the Y axis on the right and Y2 on the left; Y 3 puts X on top);
// - annotation: 2 shows the axis's value labels instead of its numbers, anything else the numbers;
// - line patterns (grid lines and series): 1 none, 2 solid, 3 long dash, 4 dotted, 5 short dash,
//   6 long-short-long dash, 7 dash-dot;
// - symbol shapes: 1 none, 2 dot, 3 box, 4 triangle, 5 diamond, 6 star, 7 vertical line,
//   8 horizontal line, 9 cross, 10 circle, 11 square; fill patterns: 1 none, anything else solid;
// - mouse events: button bits 1 left, 2 right, 4 middle (a move reports the buttons held); shift
//   bits 1 Shift, 2 Ctrl, 4 Alt; x and y in the control's pixels.
//
// Bounds of an axis: the data bounds (lower, upper) and the axis bounds (lower, upper) and the grid
// spacing, each automatic until a value is written to it. Automatic data bounds are the smallest and
// largest value of the axis's data without the missing values; automatic axis bounds a round range
// over the data bounds, except on X under bars, candles or histogram bars, where they leave half the
// narrowest step free beyond the first and last so that those are drawn whole; the automatic grid
// spacing a round step of that range. A written value reads back exactly. An axis that no value lies
// on shows no numbers and no grid lines, whatever its bounds: an empty chart has empty axes.
// Value labels are centred under their x, moved in at the chart's edges so that they stay whole.
//
// Repaints: every change repaints once, later; changes made while the control is batched, or while
// a group's data is batched, repaint once when the batch ends.
//
// Not supported: the control's other properties, user editing of the chart (the "allow user
// changes" setting is kept, nothing is editable), zooming and scrolling, legends.
#include "platform/ui/Font.h"
#include "platform/ui/GdiTypes.h"
#include "platform/ui/Window.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QPicture;

enum class ChartAxis { X = 0, Y = 1, Y2 = 2 };
enum class ChartBound { DataMin = 0, DataMax = 1, Min = 2, Max = 3, GridSpacing = 4 };

// The control's four events.
class IChart2DEvents {
public:
    virtual void OnControlMouseMove(int button, int shift, int x, int y) = 0;
    virtual void OnControlMouseDown(int button, int shift, int x, int y) = 0;
    virtual void OnControlMouseUp(int button, int shift, int x, int y) = 0;
    virtual void OnControlDblClick() = 0;

protected:
    ~IChart2DEvents() = default;
};

class IChart2D {
public:
    virtual ~IChart2D() = default;

    // --- the control
    virtual void SetIsBatched(bool batched) = 0;
    virtual void SetAllowUserChanges(bool allow) = 0;
    // Draws the whole chart, laid out at width x height, into the picture.
    virtual bool DrawToPicture(QPicture& picture, int width, int height) = 0;
    virtual void SetEventSink(IChart2DEvents* sink) = 0;

    // --- header, backgrounds, chart area
    virtual void SetHeaderFont(const LOGFONT& font) = 0;
    // Lines separated by '\n'.
    virtual void SetHeaderText(const QString& text) = 0;
    virtual void SetHeaderColor(COLORREF color) = 0;
    virtual void SetInteriorBackground(COLORREF color) = 0;
    virtual void SetChartAreaBackground(COLORREF color) = 0;
    virtual COLORREF GetChartAreaBackground() const = 0;
    virtual void SetChartAreaLocation(int left, int top, int width, int height) = 0;

    // --- chart groups
    virtual void SetChartType(int group, int type) = 0;
    // The pixel of a data point; false when the group has no axes laid out yet.
    virtual bool DataCoordToPixel(int group, double x, double y, int& px, int& py) = 0;
    // The point of the group nearest to the pixel (by pixel distance): 1 with its series, point and
    // distance, 0 when the group has no point with a value.
    virtual int PickNearestPoint(int group, int px, int py, int& series, int& point, int& distance) = 0;

    // --- series styles
    virtual void ResetSeriesStyles(int group) = 0;
    virtual void SetSeriesLineColor(int group, int series, COLORREF color) = 0;
    virtual COLORREF GetSeriesLineColor(int group, int series) const = 0;
    virtual void SetSeriesLineWidth(int group, int series, int width) = 0;
    virtual void SetSeriesFillPattern(int group, int series, int pattern) = 0;
    virtual void SetSeriesSymbolShape(int group, int series, int shape) = 0;
    virtual void SetSeriesSymbolSize(int group, int series, int size) = 0;

    // --- point styles
    virtual void SetPointSymbolColor(int group, int series, int point, COLORREF color) = 0;
    virtual void ResetPointStyles(int group) = 0;

    // --- data
    virtual void SetDataLayout(int group, int layout) = 0;
    virtual void SetSeriesCount(int group, int count) = 0;
    virtual int GetSeriesCount(int group) const = 0;
    virtual void SetMissingValue(int group, double value) = 0;
    virtual void SetDataBatched(int group, bool batched) = 0;
    virtual void SetPointCount(int group, int series, int count) = 0;
    virtual int GetPointCount(int group, int series) const = 0;
    virtual void SetX(int group, int series, int point, double x) = 0;
    virtual void SetY(int group, int series, int point, double y) = 0;

    // --- axes
    virtual void SetAxisShown(ChartAxis axis, bool shown) = 0;
    virtual void SetAxisAnnotation(ChartAxis axis, int annotation) = 0;
    virtual void SetAxisPlacement(ChartAxis axis, int placement) = 0;
    virtual void SetAxisFont(ChartAxis axis, const LOGFONT& font) = 0;
    virtual LOGFONT GetAxisFont(ChartAxis axis) const = 0;
    virtual void SetAxisTitle(ChartAxis axis, const QString& title) = 0;
    // Writing a value makes the bound fixed.
    virtual void SetAxisBound(ChartAxis axis, ChartBound bound, double value) = 0;
    virtual void SetAxisBoundAutomatic(ChartAxis axis, ChartBound bound, bool automatic) = 0;
    virtual double GetAxisBound(ChartAxis axis, ChartBound bound) const = 0;
    virtual bool IsAxisBoundAutomatic(ChartAxis axis, ChartBound bound) const = 0;
    virtual void AddValueLabel(ChartAxis axis, double value, const QString& text) = 0;
    virtual void RemoveValueLabels(ChartAxis axis) = 0;
    virtual void SetGridPattern(ChartAxis axis, int pattern) = 0;
    virtual void SetGridColor(ChartAxis axis, COLORREF color) = 0;
    virtual COLORREF GetGridColor(ChartAxis axis) const = 0;
    virtual void SetGridWidth(ChartAxis axis, int width) = 0;
    // A format that does not parse gives plain numbers.
    virtual void SetAxisNumberFormat(ChartAxis axis, const QString& format) = 0;
    virtual void SetAxisLineColor(ChartAxis axis, COLORREF color) = 0;
    virtual COLORREF GetAxisLineColor(ChartAxis axis) const = 0;
};

class CChart2D : public Window, public IChart2D {
public:
    static constexpr UINT kControlId = 5561;

    CChart2D();
    ~CChart2D() override;

    // Makes the control as a child of the parent (its chart window); FALSE when it cannot be made.
    BOOL CreateControl(const RECT& rect, Window* parent, UINT id = kControlId, DWORD style = WS_CHILD | WS_VISIBLE);

    // How many times the control has repainted its chart (tests and diagnostics).
    int RepaintCount() const;
    // A repaint waiting to happen now (tests: the repaint runs on the next pass of the event loop).
    void RepaintNow();
    // Value labels of the axis as drawn: value and text, in the order added.
    std::vector<std::pair<double, QString>> ValueLabels(ChartAxis axis) const;
    // The texts of the axis's number labels as drawn (with its number format).
    QStringList AxisLabelTexts(ChartAxis axis) const;

    // IChart2D
    void SetIsBatched(bool batched) override;
    void SetAllowUserChanges(bool allow) override;
    bool DrawToPicture(QPicture& picture, int width, int height) override;
    void SetEventSink(IChart2DEvents* sink) override;
    void SetHeaderFont(const LOGFONT& font) override;
    void SetHeaderText(const QString& text) override;
    void SetHeaderColor(COLORREF color) override;
    void SetInteriorBackground(COLORREF color) override;
    void SetChartAreaBackground(COLORREF color) override;
    COLORREF GetChartAreaBackground() const override;
    void SetChartAreaLocation(int left, int top, int width, int height) override;
    void SetChartType(int group, int type) override;
    bool DataCoordToPixel(int group, double x, double y, int& px, int& py) override;
    int PickNearestPoint(int group, int px, int py, int& series, int& point, int& distance) override;
    void ResetSeriesStyles(int group) override;
    void SetSeriesLineColor(int group, int series, COLORREF color) override;
    COLORREF GetSeriesLineColor(int group, int series) const override;
    void SetSeriesLineWidth(int group, int series, int width) override;
    void SetSeriesFillPattern(int group, int series, int pattern) override;
    void SetSeriesSymbolShape(int group, int series, int shape) override;
    void SetSeriesSymbolSize(int group, int series, int size) override;
    void SetPointSymbolColor(int group, int series, int point, COLORREF color) override;
    void ResetPointStyles(int group) override;
    void SetDataLayout(int group, int layout) override;
    void SetSeriesCount(int group, int count) override;
    int GetSeriesCount(int group) const override;
    void SetMissingValue(int group, double value) override;
    void SetDataBatched(int group, bool batched) override;
    void SetPointCount(int group, int series, int count) override;
    int GetPointCount(int group, int series) const override;
    void SetX(int group, int series, int point, double x) override;
    void SetY(int group, int series, int point, double y) override;
    void SetAxisShown(ChartAxis axis, bool shown) override;
    void SetAxisAnnotation(ChartAxis axis, int annotation) override;
    void SetAxisPlacement(ChartAxis axis, int placement) override;
    void SetAxisFont(ChartAxis axis, const LOGFONT& font) override;
    LOGFONT GetAxisFont(ChartAxis axis) const override;
    void SetAxisTitle(ChartAxis axis, const QString& title) override;
    void SetAxisBound(ChartAxis axis, ChartBound bound, double value) override;
    void SetAxisBoundAutomatic(ChartAxis axis, ChartBound bound, bool automatic) override;
    double GetAxisBound(ChartAxis axis, ChartBound bound) const override;
    bool IsAxisBoundAutomatic(ChartAxis axis, ChartBound bound) const override;
    void AddValueLabel(ChartAxis axis, double value, const QString& text) override;
    void RemoveValueLabels(ChartAxis axis) override;
    void SetGridPattern(ChartAxis axis, int pattern) override;
    void SetGridColor(ChartAxis axis, COLORREF color) override;
    COLORREF GetGridColor(ChartAxis axis) const override;
    void SetGridWidth(ChartAxis axis, int width) override;
    void SetAxisNumberFormat(ChartAxis axis, const QString& format) override;
    void SetAxisLineColor(ChartAxis axis, COLORREF color) override;
    COLORREF GetAxisLineColor(ChartAxis axis) const override;

    struct Impl;

protected:
    QWidget* CreateWidget(const QString& className, DWORD style, QWidget* parent) override;
    void OnDestroy() override;

private:
    std::unique_ptr<Impl> m;
};
