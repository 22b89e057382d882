#include "platform/ui/chart/Chart2D.h"

#include "platform/ui/GdiObjects.h"
#include "platform/ui/chart/ChartNumberFormat.h"

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QPointer>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr double kChartDefaultMissing = 666.6;
constexpr int kChartGroups = 2;
constexpr int kChartAxes = 3;
constexpr int kChartBounds = 5;

// Default series colours, cycled.
constexpr COLORREF kChartPalette[] = {RGB(0, 0, 192),   RGB(192, 0, 0),   RGB(0, 128, 0), RGB(192, 128, 0),
                                      RGB(128, 0, 128), RGB(0, 128, 128), RGB(96, 96, 96), RGB(255, 0, 255)};

struct ChartSeriesStyle {
    COLORREF lineColor = 0;
    int lineWidth = 1;
    int linePattern = 2;
    int fillPattern = 1;
    int symbolShape = 1;
    int symbolSize = 5;
};

struct ChartSeriesData {
    std::vector<double> x;  // NaN: not written (the first series' x of the point is used)
    std::vector<double> y;
};

struct ChartGroupModel {
    int type = 1;
    int layout = 1;
    double missing = kChartDefaultMissing;
    bool batched = false;
    std::vector<ChartSeriesData> series;
    std::map<int, ChartSeriesStyle> styles;  // by series index from 0
    std::map<std::pair<int, int>, COLORREF> pointColors;

    bool IsMissing(double v) const { return !std::isfinite(v) || std::fabs(v - missing) < 1e-9; }
    ChartSeriesStyle Style(int s) const
    {
        const auto it = styles.find(s);
        if (it != styles.end())
            return it->second;
        ChartSeriesStyle style;
        style.lineColor = kChartPalette[static_cast<std::size_t>(s) % std::size(kChartPalette)];
        return style;
    }
    double X(int s, int p) const
    {
        const std::vector<double>& xs = series[static_cast<std::size_t>(s)].x;
        if (static_cast<std::size_t>(p) < xs.size() && !std::isnan(xs[static_cast<std::size_t>(p)]))
            return xs[static_cast<std::size_t>(p)];
        if (s != 0 && !series.empty() && static_cast<std::size_t>(p) < series[0].x.size() &&
            !std::isnan(series[0].x[static_cast<std::size_t>(p)]))
            return series[0].x[static_cast<std::size_t>(p)];
        return p + 1.0;
    }
    double Y(int s, int p) const { return series[static_cast<std::size_t>(s)].y[static_cast<std::size_t>(p)]; }
    int Points(int s) const { return static_cast<int>(series[static_cast<std::size_t>(s)].y.size()); }
};

struct ChartBoundModel {
    double value = 0;
    bool automatic = true;
};

struct ChartAxisModel {
    bool shown = true;
    int annotation = 0;
    int placement = 0;
    std::optional<LOGFONT> font;
    QString title;
    std::array<ChartBoundModel, kChartBounds> bounds{};
    std::vector<std::pair<double, QString>> labels;
    int gridPattern = 1;
    COLORREF gridColor = RGB(192, 192, 192);
    int gridWidth = 1;
    ChartNumberFormat format;
    COLORREF lineColor = RGB(0, 0, 0);
};

Qt::PenStyle ChartPenStyle(int pattern)
{
    switch (pattern) {
    case 1: return Qt::NoPen;
    case 3: return Qt::DashLine;
    case 4: return Qt::DotLine;
    case 5: return Qt::DashLine;
    case 6: return Qt::DashDotDotLine;
    case 7: return Qt::DashDotLine;
    default: return Qt::SolidLine;
    }
}

// A round step for a range split into about five parts: 1, 2 or 5 times a power of ten.
double ChartNiceStep(double span)
{
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    const double raw = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * power;
}

int ChartMouseButtons(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) | (buttons & Qt::MiddleButton ? 4 : 0);
}

int ChartShift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

QString ChartHeaderHtml(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

} // namespace

// --- the widget and its drawn items

class Chart2DView;
class Chart2DGroupItem;
class Chart2DLabelItem;

struct CChart2D::Impl {
    explicit Impl(CChart2D& owner) : owner(owner)
    {
        repaintTimer.setSingleShot(true);
        repaintTimer.setInterval(0);
        QObject::connect(&repaintTimer, &QTimer::timeout, [this] {
            if (!Batching())
                Repaint();
            else
                pending = true;
        });
    }

    CChart2D& owner;
    QPointer<Chart2DView> view;
    QChart* chart = nullptr;
    std::array<QValueAxis*, kChartAxes> axes{};
    std::array<QLineSeries*, kChartGroups> anchors{};
    std::array<Chart2DGroupItem*, kChartGroups> items{};
    Chart2DLabelItem* labels = nullptr;

    std::array<ChartGroupModel, kChartGroups> groups{};
    std::array<ChartAxisModel, kChartAxes> axisModels{};
    QString headerText;
    std::optional<LOGFONT> headerFont;
    COLORREF headerColor = RGB(0, 0, 0);
    COLORREF interior = RGB(255, 255, 255);
    COLORREF areaBackground = RGB(255, 255, 255);
    QRect location;  // empty: the whole control
    bool allowUserChanges = true;
    bool batched = false;
    IChart2DEvents* sink = nullptr;
    int repaints = 0;
    // The data's range on each axis (low, high, whether any value lies on it), and the room the
    // bars need at the ends of X, worked out once after each change.
    struct Range {
        double low = 0;
        double high = 0;
        bool any = false;
    };
    mutable std::array<std::optional<Range>, kChartAxes> ranges{};
    mutable std::optional<double> xRoom;
    QTimer repaintTimer;  // one repaint, later, for every change made meanwhile
    bool pending = false;
    Qt::Alignment yAlign = Qt::AlignLeft;
    Qt::Alignment xAlign = Qt::AlignBottom;

    ChartGroupModel* Group(int g) { return g >= 1 && g <= kChartGroups ? &groups[static_cast<std::size_t>(g - 1)] : nullptr; }
    const ChartGroupModel* Group(int g) const
    {
        return g >= 1 && g <= kChartGroups ? &groups[static_cast<std::size_t>(g - 1)] : nullptr;
    }
    ChartSeriesData* Series(int g, int s)
    {
        ChartGroupModel* group = Group(g);
        return group && s >= 1 && s <= static_cast<int>(group->series.size()) ? &group->series[static_cast<std::size_t>(s - 1)]
                                                                               : nullptr;
    }
    ChartAxisModel& Axis(ChartAxis a) { return axisModels[static_cast<std::size_t>(a)]; }
    const ChartAxisModel& Axis(ChartAxis a) const { return axisModels[static_cast<std::size_t>(a)]; }

    bool Batching() const { return batched || groups[0].batched || groups[1].batched; }
    // A setting written: kept, and the chart repainted once later.
    template <class T, class V>
    void Edit(T& field, V value)
    {
        field = value;
        Changed();
    }
    void Changed();
    void Schedule();
    void Repaint();
    void Apply();
    void Build(QWidget* parent);
    // Lays the chart out now, until its plot area stands still (the axes' sizes follow their labels).
    void Settle();
    void Place(const QSize& size);

    // Bounds, automatic ones computed from the data.
    void DataRange(ChartAxis a, double& low, double& high) const;
    // Whether any value of the data lies on the axis.
    bool HasData(ChartAxis a) const;
    // Half the narrowest step between two bars (high-low bars, candles, histogram bars); 0 without
    // bars. Automatic bounds of X leave this much room so that the first and last bars are whole.
    double XRoom() const;
    double Bound(ChartAxis a, ChartBound b) const;
    QFont FontOf(ChartAxis a) const;
    // Data to the chart's coordinates, through the group's axes.
    QTransform Mapping(int g) const;
    std::vector<double> TickValues(ChartAxis a) const;
    // The labels drawn here rather than by Qt Charts: value labels, or numbers by a format.
    std::vector<std::pair<double, QString>> OwnLabels(ChartAxis a) const;
};

class Chart2DView : public QChartView {
public:
    Chart2DView(CChart2D::Impl& impl, QChart* chart, QWidget* parent) : QChartView(chart, parent), m_impl(&impl)
    {
        setFrameShape(QFrame::NoFrame);
        setRenderHint(QPainter::Antialiasing, false);
        setMouseTracking(true);
        viewport()->setMouseTracking(true);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QChartView::resizeEvent(event);
        if (m_impl)
            m_impl->Place(event->size());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (m_impl && m_impl->sink)
            m_impl->sink->OnControlMouseMove(ChartMouseButtons(e->buttons()), ChartShift(e->modifiers()),
                                          e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (m_impl && m_impl->sink)
            m_impl->sink->OnControlMouseDown(ChartMouseButtons(e->button()), ChartShift(e->modifiers()),
                                          e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (m_impl && m_impl->sink)
            m_impl->sink->OnControlMouseUp(ChartMouseButtons(e->button()), ChartShift(e->modifiers()),
                                        e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        if (m_impl && m_impl->sink)
            m_impl->sink->OnControlDblClick();
    }
    void wheelEvent(QWheelEvent*) override {}

public:
    // The control is gone; the widget may live on until its deferred deletion.
    void Detach() { m_impl = nullptr; }

private:
    CChart2D::Impl* m_impl;
};

// Draws every series of one chart group in one item: lines, high-low bars or candles. Hundreds of
// volume bars stay one item.
class Chart2DGroupItem : public QGraphicsItem {
public:
    Chart2DGroupItem(CChart2D::Impl& impl, int group, QGraphicsItem* parent)
        : QGraphicsItem(parent), m_impl(impl), m_group(group)
    {
        setZValue(5);
    }
    QRectF boundingRect() const override { return m_impl.chart ? m_impl.chart->plotArea() : QRectF(); }
    void Changed()
    {
        prepareGeometryChange();
        update();
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const ChartGroupModel& g = *m_impl.Group(m_group);
        painter->save();
        painter->setClipRect(boundingRect());
        const QTransform map = m_impl.Mapping(m_group);
        if (g.type == 7 || g.type == 8)
            PaintBars(*painter, g, map);
        else
            PaintLines(*painter, g, map);
        painter->restore();
    }

private:
    static void Symbol(QPainter& p, QPointF at, int shape, int size, const QColor& color, bool fill)
    {
        if (shape <= 1)
            return;
        const double r = std::max(1, size) / 2.0;
        p.setPen(QPen(color, 1));
        p.setBrush(fill || shape == 2 ? QBrush(color) : Qt::NoBrush);
        const QRectF box(at.x() - r, at.y() - r, 2 * r, 2 * r);
        switch (shape) {
        case 3:
        case 11: p.drawRect(box); break;
        case 4: p.drawPolygon(QPolygonF({QPointF(at.x(), at.y() - r), box.bottomRight(), box.bottomLeft()})); break;
        case 5:
            p.drawPolygon(QPolygonF({QPointF(at.x(), at.y() - r), QPointF(at.x() + r, at.y()), QPointF(at.x(), at.y() + r),
                                     QPointF(at.x() - r, at.y())}));
            break;
        case 6:
        case 9:
            p.drawLine(box.topLeft(), box.bottomRight());
            p.drawLine(box.topRight(), box.bottomLeft());
            if (shape == 6)
                p.drawLine(QPointF(at.x(), box.top()), QPointF(at.x(), box.bottom()));
            break;
        case 7: p.drawLine(QPointF(at.x(), box.top()), QPointF(at.x(), box.bottom())); break;
        case 8: p.drawLine(QPointF(box.left(), at.y()), QPointF(box.right(), at.y())); break;
        default: p.drawEllipse(box); break;
        }
    }

    void PaintLines(QPainter& p, const ChartGroupModel& g, const QTransform& map) const
    {
        for (int s = 0; s < static_cast<int>(g.series.size()); ++s) {
            const ChartSeriesStyle style = g.Style(s);
            const QColor color = ToQColor(style.lineColor);
            // A volume bar: one vertical solid segment, filled rather than stroked (a wide pen is slow).
            if (style.linePattern == 2 && style.lineWidth > 0 && g.Points(s) == 2 && g.X(s, 0) == g.X(s, 1) &&
                !g.IsMissing(g.Y(s, 0)) && !g.IsMissing(g.Y(s, 1))) {
                const QPointF a = map.map(QPointF(g.X(s, 0), g.Y(s, 0))), b = map.map(QPointF(g.X(s, 1), g.Y(s, 1)));
                p.fillRect(QRectF(a.x() - style.lineWidth / 2.0, std::min(a.y(), b.y()), style.lineWidth,
                                  std::max(1.0, std::fabs(b.y() - a.y()))),
                           color);
            } else if (style.linePattern != 1 && style.lineWidth > 0) {
                p.setPen(QPen(color, style.lineWidth, ChartPenStyle(style.linePattern), Qt::FlatCap));
                p.setBrush(Qt::NoBrush);
                QPolygonF run;
                auto flush = [&] {
                    if (run.size() > 1)
                        p.drawPolyline(run);
                    run.clear();
                };
                for (int i = 0; i < g.Points(s); ++i) {
                    if (g.IsMissing(g.Y(s, i))) {
                        flush();
                        continue;
                    }
                    run << map.map(QPointF(g.X(s, i), g.Y(s, i)));
                }
                flush();
            }
            if (style.symbolShape > 1) {
                for (int i = 0; i < g.Points(s); ++i) {
                    if (g.IsMissing(g.Y(s, i)))
                        continue;
                    const auto own = g.pointColors.find({s, i});
                    Symbol(p, map.map(QPointF(g.X(s, i), g.Y(s, i))), style.symbolShape, style.symbolSize,
                           own != g.pointColors.end() ? ToQColor(own->second) : color, style.fillPattern != 1);
                }
            }
        }
    }

    // Series 1 high, 2 low, 3 open, 4 close.
    void PaintBars(QPainter& p, const ChartGroupModel& g, const QTransform& map) const
    {
        if (g.series.size() < 4)
            return;
        const ChartSeriesStyle style = g.Style(0);
        const QColor color = ToQColor(style.lineColor);
        const int n = std::min({g.Points(0), g.Points(1), g.Points(2), g.Points(3)});
        // Candles as wide as the space between two points allows, at least the symbol size.
        double spacing = 0;
        if (n > 1)
            spacing = std::fabs(map.map(QPointF(g.X(0, 1), 0)).x() - map.map(QPointF(g.X(0, 0), 0)).x());
        const double half = g.type == 8 ? std::max(1.0, std::min(spacing * 0.35, std::max(2, style.symbolSize) * 1.5))
                                        : std::max(1, style.symbolSize);
        p.setPen(QPen(color, std::max(1, style.lineWidth), Qt::SolidLine, Qt::FlatCap));
        for (int i = 0; i < n; ++i) {
            const double hi = g.Y(0, i), lo = g.Y(1, i), open = g.Y(2, i), close = g.Y(3, i);
            if (g.IsMissing(hi) || g.IsMissing(lo) || g.IsMissing(open) || g.IsMissing(close))
                continue;
            const double x = g.X(0, i);
            const QPointF top = map.map(QPointF(x, hi)), bottom = map.map(QPointF(x, lo));
            const QPointF o = map.map(QPointF(x, open)), c = map.map(QPointF(x, close));
            if (g.type == 7) {
                p.drawLine(top, bottom);
                p.drawLine(QPointF(o.x() - half, o.y()), o);
                p.drawLine(c, QPointF(c.x() + half, c.y()));
                continue;
            }
            const double bodyTop = std::min(o.y(), c.y()), bodyBottom = std::max(o.y(), c.y());
            p.drawLine(top, QPointF(top.x(), bodyTop));
            p.drawLine(QPointF(bottom.x(), bodyBottom), bottom);
            p.setBrush(close < open ? QBrush(color) : QBrush(ToQColor(m_impl.areaBackground)));
            p.drawRect(QRectF(o.x() - half, bodyTop, 2 * half, std::max(1.0, bodyBottom - bodyTop)));
        }
    }

    CChart2D::Impl& m_impl;
    int m_group;
};

// The labels Qt Charts cannot draw: value labels at x (blanks and repeats included) and the numbers
// of an axis with a number format.
class Chart2DLabelItem : public QGraphicsItem {
public:
    Chart2DLabelItem(CChart2D::Impl& impl, QGraphicsItem* parent) : QGraphicsItem(parent), m_impl(impl) { setZValue(6); }
    QRectF boundingRect() const override { return m_impl.chart ? m_impl.chart->rect() : QRectF(); }
    void Changed()
    {
        prepareGeometryChange();
        update();
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        if (!m_impl.chart)
            return;
        const QRectF plot = m_impl.chart->plotArea();
        for (ChartAxis a : {ChartAxis::X, ChartAxis::Y, ChartAxis::Y2}) {
            const ChartAxisModel& axis = m_impl.Axis(a);
            if (!axis.shown)
                continue;
            const int g = a == ChartAxis::Y2 ? 2 : 1;
            const QTransform map = m_impl.Mapping(g);
            painter->setFont(m_impl.FontOf(a));
            painter->setPen(ToQColor(axis.lineColor));
            const QFontMetricsF metrics(painter->font());
            const std::vector<std::pair<double, QString>> texts = m_impl.OwnLabels(a);
            double wide = 0;
            for (const auto& [value, text] : texts) {
                if (a == ChartAxis::X) {
                    const double x = map.map(QPointF(value, 0)).x();
                    if (x < plot.left() - 0.5 || x > plot.right() + 0.5)
                        continue;
                    const double y = m_impl.xAlign == Qt::AlignTop ? plot.top() - 4 - metrics.descent()
                                                                   : plot.bottom() + 4 + metrics.ascent();
                    // Centred under its x, but whole: a label near an edge of the chart moves in.
                    const QRectF whole = boundingRect();
                    const double w = metrics.horizontalAdvance(text);
                    const double left = std::clamp(x - w / 2, whole.left() + 1, std::max(whole.left() + 1, whole.right() - 1 - w));
                    painter->drawText(QPointF(left, y), text);
                } else {
                    const double y = map.map(QPointF(0, value)).y();
                    if (y < plot.top() - 0.5 || y > plot.bottom() + 0.5)
                        continue;
                    const bool left = (a == ChartAxis::Y) == (m_impl.yAlign == Qt::AlignLeft);
                    const double w = metrics.horizontalAdvance(text);
                    wide = std::max(wide, w);
                    const double x = left ? plot.left() - 6 - w : plot.right() + 6;
                    painter->drawText(QPointF(x, y + metrics.ascent() / 2 - 1), text);
                }
            }
            // The title of a side axis whose numbers are drawn here goes outside them.
            if (a != ChartAxis::X && !texts.empty() && !axis.title.isEmpty()) {
                const bool left = (a == ChartAxis::Y) == (m_impl.yAlign == Qt::AlignLeft);
                const double w = metrics.horizontalAdvance(axis.title);
                painter->save();
                painter->translate(left ? plot.left() - 8 - wide - metrics.descent() : plot.right() + 8 + wide + metrics.descent(),
                                   plot.center().y());
                painter->rotate(left ? -90 : 90);
                painter->drawText(QPointF(-w / 2, 0), axis.title);
                painter->restore();
            }
        }
    }

private:
    CChart2D::Impl& m_impl;
};

// --- Impl

void CChart2D::Impl::Changed()
{
    ranges = {};
    xRoom.reset();
    if (Batching()) {
        pending = true;
        return;
    }
    Schedule();
}

void CChart2D::Impl::Schedule()
{
    pending = false;
    if (view && !repaintTimer.isActive())
        repaintTimer.start();
}

void CChart2D::Impl::Repaint()
{
    if (!view)
        return;
    Apply();
    ++repaints;
    view->viewport()->update();
}

void CChart2D::Impl::Build(QWidget* parent)
{
    chart = new QChart;
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    for (QValueAxis*& axis : axes) {
        axis = new QValueAxis;
        axis->setTickType(QValueAxis::TicksDynamic);
    }
    chart->addAxis(axes[0], xAlign);
    chart->addAxis(axes[1], yAlign);
    chart->addAxis(axes[2], Qt::AlignRight);
    for (int g = 0; g < kChartGroups; ++g) {
        anchors[static_cast<std::size_t>(g)] = new QLineSeries;
        chart->addSeries(anchors[static_cast<std::size_t>(g)]);
        anchors[static_cast<std::size_t>(g)]->attachAxis(axes[0]);
        anchors[static_cast<std::size_t>(g)]->attachAxis(axes[g == 0 ? 1 : 2]);
    }
    for (int g = 0; g < kChartGroups; ++g)
        items[static_cast<std::size_t>(g)] = new Chart2DGroupItem(*this, g + 1, chart);
    labels = new Chart2DLabelItem(*this, chart);
    view = new Chart2DView(*this, chart, parent);
    Apply();
}

void CChart2D::Impl::Settle()
{
    if (!chart || !chart->layout())
        return;
    for (int pass = 0; pass < 4; ++pass) {
        const QRectF before = chart->plotArea();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        chart->layout()->invalidate();
        chart->layout()->activate();
        if (chart->plotArea() == before)
            break;
    }
}

void CChart2D::Impl::Place(const QSize& size)
{
    if (!chart)
        return;
    QRectF area(QPointF(0, 0), QSizeF(size));
    if (!location.isEmpty())
        area = QRectF(location).intersected(area);
    if (view)
        view->setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
    chart->setGeometry(area);
}

QFont CChart2D::Impl::FontOf(ChartAxis a) const
{
    const ChartAxisModel& axis = Axis(a);
    if (axis.font)
        return LogFontToQFont(*axis.font, 96);
    return axes[static_cast<std::size_t>(a)] ? axes[static_cast<std::size_t>(a)]->labelsFont() : QFont();
}

void CChart2D::Impl::DataRange(ChartAxis a, double& low, double& high) const
{
    std::optional<Range>& cached = ranges[static_cast<std::size_t>(a)];
    if (!cached) {
        Range range;
        range.low = std::numeric_limits<double>::infinity();
        range.high = -range.low;
        for (int g = 1; g <= kChartGroups; ++g) {
            if ((a == ChartAxis::Y && g != 1) || (a == ChartAxis::Y2 && g != 2))
                continue;
            const ChartGroupModel& group = *Group(g);
            for (int s = 0; s < static_cast<int>(group.series.size()); ++s) {
                for (int i = 0; i < group.Points(s); ++i) {
                    if (group.IsMissing(group.Y(s, i)))
                        continue;
                    const double v = a == ChartAxis::X ? group.X(s, i) : group.Y(s, i);
                    range.low = std::min(range.low, v);
                    range.high = std::max(range.high, v);
                }
            }
        }
        range.any = range.low <= range.high;
        if (!range.any)
            range.low = range.high = 0;
        cached = range;
    }
    low = cached->low;
    high = cached->high;
}

bool CChart2D::Impl::HasData(ChartAxis a) const
{
    double low = 0, high = 0;
    DataRange(a, low, high);
    return ranges[static_cast<std::size_t>(a)]->any;
}

double CChart2D::Impl::XRoom() const
{
    if (xRoom)
        return *xRoom;
    std::vector<double> xs;
    for (int g = 1; g <= kChartGroups; ++g) {
        const ChartGroupModel& group = *Group(g);
        if ((group.type == 7 || group.type == 8) && group.series.size() >= 4) {
            for (int i = 0; i < group.Points(0); ++i)
                if (!group.IsMissing(group.Y(0, i)))
                    xs.push_back(group.X(0, i));
            continue;
        }
        // A histogram bar: a solid two-point series standing on one x.
        for (int s = 0; s < static_cast<int>(group.series.size()); ++s) {
            const ChartSeriesStyle style = group.Style(s);
            if (style.linePattern == 2 && style.lineWidth > 1 && group.Points(s) == 2 && group.X(s, 0) == group.X(s, 1) &&
                !group.IsMissing(group.Y(s, 1)))
                xs.push_back(group.X(s, 0));
        }
    }
    double room = 0;
    if (!xs.empty()) {
        std::sort(xs.begin(), xs.end());
        double step = 0;
        for (std::size_t i = 1; i < xs.size(); ++i)
            if (xs[i] > xs[i - 1] && (step == 0 || xs[i] - xs[i - 1] < step))
                step = xs[i] - xs[i - 1];
        room = (step > 0 ? step : 1) / 2;
    }
    xRoom = room;
    return room;
}

double CChart2D::Impl::Bound(ChartAxis a, ChartBound b) const
{
    const ChartAxisModel& axis = Axis(a);
    const ChartBoundModel& bound = axis.bounds[static_cast<std::size_t>(b)];
    if (!bound.automatic)
        return bound.value;
    switch (b) {
    case ChartBound::DataMin:
    case ChartBound::DataMax: {
        double low = 0, high = 0;
        DataRange(a, low, high);
        return b == ChartBound::DataMin ? low : high;
    }
    case ChartBound::Min:
    case ChartBound::Max: {
        double low = Bound(a, ChartBound::DataMin), high = Bound(a, ChartBound::DataMax);
        if (high < low)
            std::swap(low, high);
        // Bars keep half a step free at either end rather than a round range that may cut them.
        if (a == ChartAxis::X) {
            if (const double room = XRoom(); room > 0)
                return b == ChartBound::Min ? low - room : high + room;
        }
        double step = ChartNiceStep(high - low);
        if (high == low) {
            step = ChartNiceStep(low == 0 ? 5 : std::fabs(low) * 0.5);
            low -= step;
            high += step;
        }
        return b == ChartBound::Min ? std::floor(low / step) * step : std::ceil(high / step) * step;
    }
    case ChartBound::GridSpacing: return ChartNiceStep(std::fabs(Bound(a, ChartBound::Max) - Bound(a, ChartBound::Min)));
    }
    return 0;
}

std::vector<double> CChart2D::Impl::TickValues(ChartAxis a) const
{
    std::vector<double> ticks;
    // An axis without data shows no numbers: its range would be invented.
    if (!HasData(a))
        return ticks;
    const double low = std::min(Bound(a, ChartBound::Min), Bound(a, ChartBound::Max));
    const double high = std::max(Bound(a, ChartBound::Min), Bound(a, ChartBound::Max));
    const double step = Bound(a, ChartBound::GridSpacing);
    if (!(step > 0) || (high - low) / step > 200)
        return ticks;
    for (double v = std::ceil(low / step - 1e-9) * step; v <= high + step * 1e-9; v += step)
        ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    return ticks;
}

std::vector<std::pair<double, QString>> CChart2D::Impl::OwnLabels(ChartAxis a) const
{
    const ChartAxisModel& axis = Axis(a);
    if (axis.annotation == 2)
        return axis.labels;
    std::vector<std::pair<double, QString>> texts;
    if (!axis.format.IsPlain())
        for (double v : TickValues(a))
            texts.emplace_back(v, axis.format.Format(v));
    return texts;
}

QTransform CChart2D::Impl::Mapping(int g) const
{
    if (!chart)
        return {};
    const ChartAxis y = g == 2 ? ChartAxis::Y2 : ChartAxis::Y;
    const double x0 = Bound(ChartAxis::X, ChartBound::Min), x1 = Bound(ChartAxis::X, ChartBound::Max);
    const double y0 = Bound(y, ChartBound::Min), y1 = Bound(y, ChartBound::Max);
    QLineSeries* anchor = anchors[static_cast<std::size_t>(g - 1)];
    const QPointF p0 = chart->mapToPosition(QPointF(x0, y0), anchor);
    const QPointF p1 = chart->mapToPosition(QPointF(x1, y1), anchor);
    const double sx = x1 != x0 ? (p1.x() - p0.x()) / (x1 - x0) : 0;
    const double sy = y1 != y0 ? (p1.y() - p0.y()) / (y1 - y0) : 0;
    return QTransform(sx, 0, 0, sy, p0.x() - sx * x0, p0.y() - sy * y0);
}

void CChart2D::Impl::Apply()
{
    if (!chart)
        return;
    // A hidden control gets no resize event: the chart follows the widget's size here.
    if (view)
        Place(view->size());
    chart->setTitle(ChartHeaderHtml(headerText));
    if (headerFont)
        chart->setTitleFont(LogFontToQFont(*headerFont, 96));
    chart->setTitleBrush(ToQColor(headerColor));
    chart->setBackgroundBrush(ToQColor(interior));
    chart->setPlotAreaBackgroundBrush(ToQColor(areaBackground));
    chart->setPlotAreaBackgroundVisible(true);

    // X placement 3 puts the price axis on the right; Y placement 3 the time axis on top.
    const Qt::Alignment wantY = Axis(ChartAxis::X).placement == 3 ? Qt::AlignRight : Qt::AlignLeft;
    const Qt::Alignment wantX = Axis(ChartAxis::Y).placement == 3 ? Qt::AlignTop : Qt::AlignBottom;
    if (wantY != yAlign || wantX != xAlign) {
        yAlign = wantY;
        xAlign = wantX;
        for (QValueAxis* axis : axes)
            chart->removeAxis(axis);
        chart->addAxis(axes[0], xAlign);
        chart->addAxis(axes[1], yAlign);
        chart->addAxis(axes[2], yAlign == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft);
        for (int g = 0; g < kChartGroups; ++g) {
            anchors[static_cast<std::size_t>(g)]->attachAxis(axes[0]);
            anchors[static_cast<std::size_t>(g)]->attachAxis(axes[g == 0 ? 1 : 2]);
        }
    }

    double roomLeft = 4, roomTop = 4, roomRight = 4, roomBottom = 4;
    for (ChartAxis a : {ChartAxis::X, ChartAxis::Y, ChartAxis::Y2}) {
        const ChartAxisModel& model = Axis(a);
        QValueAxis* axis = axes[static_cast<std::size_t>(a)];
        const double low = Bound(a, ChartBound::Min), high = Bound(a, ChartBound::Max);
        // Fixed ticks while the range moves: an old step over a new range could mean thousands.
        axis->setTickType(QValueAxis::TicksFixed);
        axis->setRange(std::min(low, high), std::max(low, high) > std::min(low, high) ? std::max(low, high)
                                                                                        : std::min(low, high) + 1);
        const double step = Bound(a, ChartBound::GridSpacing);
        axis->setTickAnchor(std::ceil(std::min(low, high) / step) * step);
        axis->setTickInterval(step > 0 && (std::fabs(high - low) / step) <= 200 ? step : std::fabs(high - low) / 5 + 1e-12);
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setVisible(model.shown);
        const bool own = model.annotation == 2 || !model.format.IsPlain();
        const bool data = HasData(a);
        axis->setLabelsVisible(!own && data);
        const QFont font = FontOf(a);
        axis->setLabelsFont(font);
        axis->setTitleFont(font);
        axis->setTitleText(own && a != ChartAxis::X ? QString() : model.title);
        axis->setLinePenColor(ToQColor(model.lineColor));
        axis->setLabelsColor(ToQColor(model.lineColor));
        axis->setGridLineVisible(model.gridPattern != 1 && data);
        axis->setGridLinePen(QPen(ToQColor(model.gridColor), std::max(1, model.gridWidth), ChartPenStyle(model.gridPattern)));
        if (own && model.shown) {
            // Room for the labels drawn beside the plot.
            const QFontMetricsF metrics(font);
            if (a == ChartAxis::X) {
                (xAlign == Qt::AlignTop ? roomTop : roomBottom) += metrics.height() + 4;
            } else {
                double wide = 0;
                for (const auto& label : OwnLabels(a))
                    wide = std::max(wide, metrics.horizontalAdvance(label.second));
                if (!model.title.isEmpty())
                    wide += metrics.height() + 2;
                const bool left = (a == ChartAxis::Y) == (yAlign == Qt::AlignLeft);
                (left ? roomLeft : roomRight) += wide + 8;
            }
        }
    }
    chart->setMargins(QMargins(qRound(roomLeft), qRound(roomTop), qRound(roomRight), qRound(roomBottom)));
    Settle();
    for (Chart2DGroupItem* item : items)
        item->Changed();
    labels->Changed();
}

// --- CChart2D

CChart2D::CChart2D() : m(std::make_unique<Impl>(*this)) {}

CChart2D::~CChart2D()
{
    // The items and the view refer to the model: they go first.
    DestroyWindow();
}

BOOL CChart2D::CreateControl(const RECT& rect, Window* parent, UINT id, DWORD style)
{
    return Create(QStringLiteral("Chart2D"), QString(), style, rect, parent, id);
}

QWidget* CChart2D::CreateWidget(const QString&, DWORD, QWidget* parent)
{
    m->Build(parent);
    return m->view;
}

void CChart2D::OnDestroy()
{
    // The widget is deleted later: nothing of it may reach the model from now on.
    m->repaintTimer.stop();
    for (Chart2DGroupItem*& item : m->items) {
        delete item;
        item = nullptr;
    }
    delete m->labels;
    m->labels = nullptr;
    if (m->view)
        m->view->Detach();
    m->view = nullptr;
    m->chart = nullptr;
    m->axes = {};
    m->anchors = {};
    Window::OnDestroy();
}

int CChart2D::RepaintCount() const { return m->repaints; }

void CChart2D::RepaintNow()
{
    m->repaintTimer.stop();
    m->Repaint();
}

std::vector<std::pair<double, QString>> CChart2D::ValueLabels(ChartAxis axis) const { return m->Axis(axis).labels; }

QStringList CChart2D::AxisLabelTexts(ChartAxis axis) const
{
    QStringList texts;
    const ChartAxisModel& model = m->Axis(axis);
    for (double v : m->TickValues(axis))
        texts << (model.format.IsPlain() ? ChartNumberFormat::Plain(v) : model.format.Format(v));
    return texts;
}

void CChart2D::SetIsBatched(bool batched)
{
    m->batched = batched;
    if (!m->Batching() && m->pending)
        m->Schedule();
}

void CChart2D::SetAllowUserChanges(bool allow) { m->allowUserChanges = allow; }

bool CChart2D::DrawToPicture(QPicture& picture, int width, int height)
{
    if (!m->chart || width <= 0 || height <= 0)
        return false;
    m->Apply();
    const QRectF before = m->chart->geometry();
    m->chart->setGeometry(QRectF(0, 0, width, height));
    m->Settle();
    for (Chart2DGroupItem* item : m->items)
        item->Changed();
    m->labels->Changed();
    {
        QPainter painter(&picture);
        m->chart->scene()->render(&painter, QRectF(0, 0, width, height), QRectF(0, 0, width, height));
    }
    m->chart->setGeometry(before);
    m->Apply();
    return true;
}

void CChart2D::SetEventSink(IChart2DEvents* sink) { m->sink = sink; }

void CChart2D::SetHeaderFont(const LOGFONT& font) { m->Edit(m->headerFont, font); }

void CChart2D::SetHeaderText(const QString& text) { m->Edit(m->headerText, text); }

void CChart2D::SetHeaderColor(COLORREF color) { m->Edit(m->headerColor, color); }

void CChart2D::SetInteriorBackground(COLORREF color) { m->Edit(m->interior, color); }

void CChart2D::SetChartAreaBackground(COLORREF color) { m->Edit(m->areaBackground, color); }
COLORREF CChart2D::GetChartAreaBackground() const { return m->areaBackground; }

void CChart2D::SetChartAreaLocation(int left, int top, int width, int height)
{
    m->location = QRect(left, top, std::max(0, width), std::max(0, height));
    if (m->view)
        m->Place(m->view->size());
    m->Changed();
}

void CChart2D::SetChartType(int group, int type)
{
    if (ChartGroupModel* g = m->Group(group)) {
        g->type = type;
        m->Changed();
    }
}

bool CChart2D::DataCoordToPixel(int group, double x, double y, int& px, int& py)
{
    px = py = 0;
    if (!m->chart || !m->Group(group))
        return false;
    m->Apply();
    const QPointF at = m->Mapping(group).map(QPointF(x, y)) + m->chart->pos();
    px = static_cast<int>(std::lround(at.x()));
    py = static_cast<int>(std::lround(at.y()));
    return true;
}

int CChart2D::PickNearestPoint(int group, int px, int py, int& series, int& point, int& distance)
{
    series = point = 0;
    distance = INT_MAX;
    const ChartGroupModel* g = m->Group(group);
    if (!m->chart || !g)
        return 0;
    m->Apply();
    const QTransform map = m->Mapping(group) * QTransform::fromTranslate(m->chart->pos().x(), m->chart->pos().y());
    double best = std::numeric_limits<double>::infinity();
    for (int s = 0; s < static_cast<int>(g->series.size()); ++s) {
        for (int i = 0; i < g->Points(s); ++i) {
            if (g->IsMissing(g->Y(s, i)))
                continue;
            const QPointF at = map.map(QPointF(g->X(s, i), g->Y(s, i)));
            const double d = std::hypot(at.x() - px, at.y() - py);
            if (d < best) {
                best = d;
                series = s + 1;
                point = i + 1;
            }
        }
    }
    if (series == 0)
        return 0;
    distance = static_cast<int>(std::lround(std::min(best, double(INT_MAX / 2))));
    return 1;
}

void CChart2D::ResetSeriesStyles(int group)
{
    if (ChartGroupModel* g = m->Group(group)) {
        g->styles.clear();
        m->Changed();
    }
}

namespace {
template <class F>
void ChartEditStyle(CChart2D::Impl& impl, int group, int series, F edit)
{
    ChartGroupModel* g = impl.Group(group);
    if (!g || series < 1)
        return;
    auto it = g->styles.find(series - 1);
    if (it == g->styles.end())
        it = g->styles.emplace(series - 1, g->Style(series - 1)).first;
    edit(it->second);
    impl.Changed();
}
} // namespace

void CChart2D::SetSeriesLineColor(int group, int series, COLORREF color)
{
    ChartEditStyle(*m, group, series, [&](ChartSeriesStyle& s) { s.lineColor = color; });
}

COLORREF CChart2D::GetSeriesLineColor(int group, int series) const
{
    const ChartGroupModel* g = m->Group(group);
    return g && series >= 1 ? g->Style(series - 1).lineColor : CLR_INVALID;
}

void CChart2D::SetSeriesLineWidth(int group, int series, int width)
{
    ChartEditStyle(*m, group, series, [&](ChartSeriesStyle& s) { s.lineWidth = std::clamp(width, 0, 100); });
}

void CChart2D::SetSeriesFillPattern(int group, int series, int pattern)
{
    ChartEditStyle(*m, group, series, [&](ChartSeriesStyle& s) { s.fillPattern = pattern; });
}

void CChart2D::SetSeriesSymbolShape(int group, int series, int shape)
{
    ChartEditStyle(*m, group, series, [&](ChartSeriesStyle& s) { s.symbolShape = shape; });
}

void CChart2D::SetSeriesSymbolSize(int group, int series, int size)
{
    ChartEditStyle(*m, group, series, [&](ChartSeriesStyle& s) { s.symbolSize = std::clamp(size, 0, 100); });
}

void CChart2D::SetPointSymbolColor(int group, int series, int point, COLORREF color)
{
    ChartGroupModel* g = m->Group(group);
    if (!g || series < 1 || point < 1)
        return;
    g->pointColors[{series - 1, point - 1}] = color;
    m->Changed();
}

void CChart2D::ResetPointStyles(int group)
{
    if (ChartGroupModel* g = m->Group(group)) {
        g->pointColors.clear();
        m->Changed();
    }
}

void CChart2D::SetDataLayout(int group, int layout)
{
    if (ChartGroupModel* g = m->Group(group))
        g->layout = layout;
}

void CChart2D::SetSeriesCount(int group, int count)
{
    if (ChartGroupModel* g = m->Group(group)) {
        g->series.resize(static_cast<std::size_t>(std::clamp(count, 0, 1 << 20)));
        m->Changed();
    }
}

int CChart2D::GetSeriesCount(int group) const
{
    const ChartGroupModel* g = m->Group(group);
    return g ? static_cast<int>(g->series.size()) : 0;
}

void CChart2D::SetMissingValue(int group, double value)
{
    if (ChartGroupModel* g = m->Group(group)) {
        g->missing = value;
        m->Changed();
    }
}

void CChart2D::SetDataBatched(int group, bool batched)
{
    if (ChartGroupModel* g = m->Group(group)) {
        g->batched = batched;
        if (batched)
            m->pending = true;
        else if (!m->Batching() && m->pending)
            m->Schedule();
    }
}

void CChart2D::SetPointCount(int group, int series, int count)
{
    if (ChartSeriesData* s = m->Series(group, series)) {
        const auto n = static_cast<std::size_t>(std::clamp(count, 0, 1 << 24));
        s->x.resize(n, std::numeric_limits<double>::quiet_NaN());
        s->y.resize(n, m->Group(group)->missing);
        m->Changed();
    }
}

int CChart2D::GetPointCount(int group, int series) const
{
    const ChartGroupModel* g = m->Group(group);
    return g && series >= 1 && series <= static_cast<int>(g->series.size()) ? g->Points(series - 1) : 0;
}

void CChart2D::SetX(int group, int series, int point, double x)
{
    ChartSeriesData* s = m->Series(group, series);
    if (s && point >= 1 && point <= static_cast<int>(s->x.size())) {
        s->x[static_cast<std::size_t>(point - 1)] = x;
        m->Changed();
    }
}

void CChart2D::SetY(int group, int series, int point, double y)
{
    ChartSeriesData* s = m->Series(group, series);
    if (s && point >= 1 && point <= static_cast<int>(s->y.size())) {
        s->y[static_cast<std::size_t>(point - 1)] = y;
        m->Changed();
    }
}

void CChart2D::SetAxisShown(ChartAxis axis, bool shown) { m->Edit(m->Axis(axis).shown, shown); }

void CChart2D::SetAxisAnnotation(ChartAxis axis, int annotation) { m->Edit(m->Axis(axis).annotation, annotation); }

void CChart2D::SetAxisPlacement(ChartAxis axis, int placement) { m->Edit(m->Axis(axis).placement, placement); }

void CChart2D::SetAxisFont(ChartAxis axis, const LOGFONT& font) { m->Edit(m->Axis(axis).font, font); }

LOGFONT CChart2D::GetAxisFont(ChartAxis axis) const
{
    const ChartAxisModel& model = m->Axis(axis);
    return model.font ? *model.font : QFontToLogFont(m->FontOf(axis), 96);
}

void CChart2D::SetAxisTitle(ChartAxis axis, const QString& title) { m->Edit(m->Axis(axis).title, title); }

void CChart2D::SetAxisBound(ChartAxis axis, ChartBound bound, double value)
{
    ChartBoundModel& b = m->Axis(axis).bounds[static_cast<std::size_t>(bound)];
    b.value = value;
    b.automatic = false;
    m->Changed();
}

void CChart2D::SetAxisBoundAutomatic(ChartAxis axis, ChartBound bound, bool automatic)
{
    ChartBoundModel& b = m->Axis(axis).bounds[static_cast<std::size_t>(bound)];
    if (!automatic && b.automatic)
        b.value = m->Bound(axis, bound);  // fixed where it stands
    b.automatic = automatic;
    m->Changed();
}

double CChart2D::GetAxisBound(ChartAxis axis, ChartBound bound) const { return m->Bound(axis, bound); }

bool CChart2D::IsAxisBoundAutomatic(ChartAxis axis, ChartBound bound) const
{
    return m->Axis(axis).bounds[static_cast<std::size_t>(bound)].automatic;
}

void CChart2D::AddValueLabel(ChartAxis axis, double value, const QString& text)
{
    m->Axis(axis).labels.emplace_back(value, text);
    m->Changed();
}

void CChart2D::RemoveValueLabels(ChartAxis axis)
{
    m->Axis(axis).labels.clear();
    m->Changed();
}

void CChart2D::SetGridPattern(ChartAxis axis, int pattern) { m->Edit(m->Axis(axis).gridPattern, pattern); }

void CChart2D::SetGridColor(ChartAxis axis, COLORREF color) { m->Edit(m->Axis(axis).gridColor, color); }

COLORREF CChart2D::GetGridColor(ChartAxis axis) const { return m->Axis(axis).gridColor; }

void CChart2D::SetGridWidth(ChartAxis axis, int width)
{
    m->Axis(axis).gridWidth = std::clamp(width, 0, 100);
    m->Changed();
}

void CChart2D::SetAxisNumberFormat(ChartAxis axis, const QString& format)
{
    m->Axis(axis).format.Parse(format);
    m->Changed();
}

void CChart2D::SetAxisLineColor(ChartAxis axis, COLORREF color) { m->Edit(m->Axis(axis).lineColor, color); }

COLORREF CChart2D::GetAxisLineColor(ChartAxis axis) const { return m->Axis(axis).lineColor; }
