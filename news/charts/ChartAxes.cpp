// What the trader reads around the series: the time-axis labels, the tooltip with the values of the
// point under the mouse, the colours and the chart font.
#include "news/charts/ChartWindow.h"

#include "link/MomentText.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/SysColors.h"
#include "toolkit/localisation/Localization.h"

#include <QLabel>

namespace {

using V = ChartRecord::Value;

// The pixel distance the labels' rules measure: "99 Dec" is the widest date label.
const QString kDateSample = QStringLiteral("99 Dec");
// A point counts as hit at a distance of 4 pixels and as missed at 5, since the test in
// HitTestPoint excludes the limit itself.
constexpr int kHitPixels = 5;

// Packs the date so that plain integer comparison follows the calendar: 7 March 2024 becomes
// 20240307, which is below 20240401.
int DayOf(const Moment& m) { return m.year * 10000 + m.month * 100 + m.day; }

int MeasureWithDc(const LOGFONT& lf, const QString& text)
{
    // The font is declared before the device context, so it is destroyed after it and never while
    // still selected. A font that cannot be made measures 0, which makes the spacing tests treat
    // the text as taking no room.
    Font font;
    if (!font.CreateFontIndirect(lf))
        return 0;
    Dc dc;
    dc.SelectObject(font);
    return dc.GetTextExtent(text).cx;
}

// The tooltip's caption of a value: the caption string and its separator.
QString Caption(UINT id, const char* separator) { return MakeLocalizedString(id) + QLatin1String(separator); }

QString ValueLine(const QString& caption, double value, int decimals)
{
    return QStringLiteral("\r\n") + caption + QLatin1Char(' ') + QString::asprintf("%.*f", decimals, value);
}

}  // namespace

int ChartFontPoints(const LOGFONT& font, int pixelsPerInchY)
{
    // A height of -16 at 96 pixels per inch gives 12 points: -(-16 * 72 / 96). A resolution of 0
    // or less gives 0 instead of a division by it.
    return pixelsPerInchY > 0 ? -MulDiv(font.lfHeight, 72, pixelsPerInchY) : 0;
}

bool IsPlottedChartRecord(const ChartRecord& record, std::size_t index)
{
    // The first record counts even without data; later ones need data and a close. OnToolTipText
    // relies on this rule to turn a point number back into a record.
    return index == 0 || (record.data && record.values[V::close] != MissingValue);
}

// --- time axis

void CChartWindow::LabelTimeAxis(const std::vector<ChartRecord>& list)
{
    IChart2D& c = Control();
    const LOGFONT axisFont = c.GetAxisFont(ChartAxis::X);
    Font font;
    // Without a usable font no width can be measured, so the method leaves before it removes the
    // labels already on the axis.
    if (!font.CreateFontIndirect(axisFont))
        return;
    const auto width = [&](const QString& text) { return m_measure ? m_measure(axisFont, text) : MeasureWithDc(axisFont, text); };
    const auto pixel = [&](double x) {
        int px = 0;
        int py = 0;
        c.DataCoordToPixel(1, x, 1.0, px, py);
        return px;
    };
    // A moment the formatter refuses gives no label.
    const auto label = [&](std::size_t x, const QString& text) {
        if (!text.isEmpty())
            c.AddValueLabel(ChartAxis::X, static_cast<double>(x), text);
    };
    const auto date = [](const ChartRecord& r) { return FormatMomentCustom(r.moment, QStringLiteral("%d %b")); };
    // Only this thread writes the hours.
    const std::array<std::uint8_t, 4> hours = m_hours;
    // The last two entries come first: hours of 9, 0, 17, 30 give "17:30//09:00", set where one
    // day's records meet the next day's.
    const QString hoursText = QString::asprintf("%02u:%02u//%02u:%02u", unsigned{hours[2]}, unsigned{hours[3]},
                                                unsigned{hours[0]}, unsigned{hours[1]});
    const int dateWidth = width(kDateSample);

    c.SetAxisAnnotation(ChartAxis::X, 2);
    // The old labels go first, because the cases below only add; a second call would otherwise
    // pile new labels on the previous ones.
    c.RemoveValueLabels(ChartAxis::X);
    std::size_t first = 0;  // the running day's first record
    switch (graphPeriod) {
    case 0: {
        bool dated = false;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Moment& m = list[i].moment;
            // Records must be in time order, as only a later day ends the running one. Labels are
            // placed at i + 1 because the chart numbers its points from 1 while the list counts
            // from 0.
            if (DayOf(m) > DayOf(list[first].moment)) {
                label(i + 1, hoursText);
                first = i;
            } else if (m.minute == 0) {
                if (m.hour == 13 || m.hour == 16)
                    label(i + 1, FormatMomentCustom(m, QStringLiteral("%H:%M")));
                else if (m.hour != 18)
                    label(i + 1, QStringLiteral(" "));
            } else if (!dated) {
                const int seconds = m.hour * 3600 + m.minute * 60 + m.second;
                // The date goes once, to the first record strictly between 14:29 and 15:29 that is
                // not on a full hour: 14:30:00 is 52200 seconds, above 52140. A record at 15:00
                // never gets here, as the branch before takes it.
                if (seconds > 14 * 3600 + 29 * 60 && seconds < 15 * 3600 + 29 * 60) {
                    label(i + 1, date(list[i]));
                    dated = true;
                }
            }
        }
        break;
    }
    case 1:
    case 2:
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (DayOf(list[i].moment) <= DayOf(list[first].moment))
                continue;
            // The day's date in its middle; the record there is always of that day.
            const std::size_t middle = first + (i - first) / 2 + 1;
            label(middle, date(list[first]));
            // Labels are taken as centred on their points, so two neighbours need half of each
            // width between them: 80 and 40 pixels need more than 60. With less room the hours
            // give way to a blank. A day is labelled only when the next one begins, so the last
            // day in the list gets no date.
            const bool room = (width(hoursText) + dateWidth) / 2 < pixel(static_cast<double>(i + 1)) -
                                                                       pixel(static_cast<double>(middle));
            label(i + 1, room ? hoursText : QStringLiteral(" "));
            first = i;
        }
        break;
    case 3:
    case 4:
    case 5:
    case 6: {
        bool any = false;
        std::size_t last = 0;  // the last labelled record
        const bool weeks = graphPeriod <= 4;
        for (std::size_t i = 0; i < list.size(); ++i) {
            bool candidate = false;
            if (weeks) {
                // The running day moves on even if the spacing test below drops the label, so a
                // crowded day is passed over and not tried again at its next record.
                candidate = DayOf(list[i].moment) > DayOf(list[first].moment);
                if (candidate)
                    first = i;
            } else {
                candidate = GetWeekDay(list[i].moment) == 1;
            }
            if (!candidate)
                continue;
            // The gap is measured from the last label really drawn and must exceed the sample's
            // width: at 40 pixels wide, a gap of 40 is skipped and 41 is labelled. The first
            // candidate has no neighbour and passes.
            if (any && dateWidth >= pixel(static_cast<double>(i + 1)) - pixel(static_cast<double>(last + 1)))
                continue;
            const QString text = date(list[i]);
            if (text.isEmpty())
                continue;
            label(i + 1, text);
            last = i;
            any = true;
        }
        break;
    }
    default:
        break;
    }
}

// --- tooltip

bool CChartWindow::HitTestPoint(int x, int y, int& point)
{
    int series = 0;
    int distance = 0;
    point = -1;
    if (!Control().PickNearestPoint(1, x, y, series, point, distance) || distance >= kHitPixels) {
        // The pick may have written a point that is too far away, so it is reset and callers see
        // -1 on each miss.
        point = -1;
        return false;
    }
    return true;
}

QString CChartWindow::OnToolTipText(int x, int y)
{
    int n = 0;
    if (!HitTestPoint(x, y, n) || n < 1)
        return {};
    RefreshConversion();
    QString text;
    if (graphType != 0) {
        const ChartRecord* found = nullptr;
        // Unplotted records take no point number, so point n is the n-th plotted record and not
        // list entry n. If the second of three records has no close, point 2 belongs to the third.
        int plotted = 0;
        for (std::size_t i = 0; i < m_drawing.size() && !found; ++i)
            if (IsPlottedChartRecord(m_drawing[i], i) && ++plotted == n)
                found = &m_drawing[i];
        if (!found)
            return {};
        const ChartRecord& r = *found;
        text = FormatMomentCustom(r.moment, graphInterval == 4 ? QStringLiteral("%d %B") : QStringLiteral("%d %b %H:%M"));
        const auto price = [&](V v) { return ConvertChartPrice(r.values[v]); };
        if (graphStyle == 2) {
            text += ValueLine(Caption(6215, ": "), price(V::close), 4);
        } else {
            text += ValueLine(Caption(6214, ": "), price(V::open), 4);
            text += ValueLine(Caption(6215, ": "), price(V::close), 4);
            text += ValueLine(Caption(6212, ": "), price(V::high), 4);
            text += ValueLine(Caption(6213, ": "), price(V::low), 4);
        }
        if (graphShowVolume && graphType == 2)
            text += ValueLine(Caption(275, ":"), r.values[V::volume], 0);
    } else {
        // In the tick chart each history entry is one point, so n maps straight to entry n - 1.
        // The bound guards the access when the control reports a point beyond the history.
        if (n > static_cast<int>(m_history.size()))
            return {};
        const ChartRecord& r = m_history[static_cast<std::size_t>(n - 1)];
        text = FormatMomentCustom(r.moment, QStringLiteral("%d %b %H:%M"));
        text += ValueLine(Caption(174, ": "), ConvertChartPrice(r.values[V::open]), 4);
        if (graphShowVolume)
            text += ValueLine(Caption(275, ": "), r.values[V::volume], 0);
    }
    return text.left(kToolTipTextMax);
}

void CChartWindow::CreateToolTip()
{
    auto tip = std::make_unique<Window>();
    if (!tip->Create(QStringLiteral("STATIC"), QString(), WS_CHILD | SS_NOPREFIX, RECT{0, 0, 1, 1}, this, 0)) {
        qWarning("The chart's tooltip could not be made; the chart shows no tooltips");
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(tip->GetWidget())) {
        // A balloon: the system's tooltip colours, a rounded frame, never the mouse's target.
        const COLORREF back = GetSysColor(COLOR_INFOBK);
        const COLORREF fore = GetSysColor(COLOR_INFOTEXT);
        // COLORREF keeps red in the low byte while the style sheet wants red first, so the bytes
        // are swapped: 0x00E1FFFF becomes ffffe1. Padding to six digits keeps dark colours valid,
        // such as 000080.
        label->setStyleSheet(QStringLiteral("QLabel { background: #%1; color: #%2; border: 1px solid #%2; "
                                            "border-radius: 6px; padding: 3px 6px; }")
                                 .arg(GetRValue(back) << 16 | GetGValue(back) << 8 | GetBValue(back), 6, 16, QLatin1Char('0'))
                                 .arg(GetRValue(fore) << 16 | GetGValue(fore) << 8 | GetBValue(fore), 6, 16, QLatin1Char('0')));
        label->setWordWrap(false);
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_pToolTip = std::move(tip);
}

bool CChartWindow::ToolTipShown() const
{
    return m_pToolTip && m_pToolTip->GetSafeHwnd() && m_pToolTip->IsWindowVisible();
}

void CChartWindow::ShowToolTip()
{
    if (!m_pToolTip || !m_pToolTip->GetSafeHwnd())
        return;
    // The text is worked out when the tooltip appears, not when the mouse stopped, so it reflects
    // the data of that moment. An empty text means the point is gone and nothing is shown.
    QString text = OnToolTipText(m_toolTipAt.x, m_toolTipAt.y);
    if (text.isEmpty())
        return;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_pToolTip->SetWindowText(text);
    QWidget* widget = m_pToolTip->GetWidget();
    const QSize size = widget ? widget->sizeHint() : QSize(120, 60);
    // Below and right of the mouse, kept inside the chart.
    const RECT client = GetClientRect();
    // In a chart 400 wide, a tooltip of 120 for a mouse at 350 starts at 280 instead of 362. At
    // the bottom edge it flips above the mouse: for y 280, height 60 and a bottom of 300 it starts
    // at 212. The clamps to 0 come last, so a tooltip larger than the chart keeps its start
    // visible.
    int left = std::min(m_toolTipAt.x + 12, static_cast<int>(client.right) - size.width());
    int top = m_toolTipAt.y + 18;
    if (top + size.height() > client.bottom)
        top = m_toolTipAt.y - 8 - size.height();
    left = std::max(0, left);
    top = std::max(0, top);
    m_pToolTip->MoveWindow(left, top, size.width(), size.height());
    if (widget)
        widget->raise();
    m_pToolTip->ShowWindow(SW_SHOWNOACTIVATE);
    // A running hide timer is stopped before a new one starts, so each showing gets its full time.
    StopTimer(kToolTipHideTimer, m_nToolTipHideTimer);
    StartTimer(kToolTipHideTimer, kToolTipHideMilliseconds, m_nToolTipHideTimer);
}

void CChartWindow::HideToolTip()
{
    // The show timer is stopped as well, so a tooltip still waiting cannot appear after it was put
    // away.
    StopTimer(kToolTipShowTimer, m_nToolTipShowTimer);
    StopTimer(kToolTipHideTimer, m_nToolTipHideTimer);
    if (m_pToolTip && m_pToolTip->GetSafeHwnd() && m_pToolTip->IsWindowVisible())
        m_pToolTip->ShowWindow(SW_HIDE);
}

void CChartWindow::OnControlMouseMove(int, int, int x, int y)
{
    if (!m_pToolTip)
        return;
    m_toolTipAt = POINT{x, y};
    int point = -1;
    const bool hit = HitTestPoint(x, y, point);
    // While the mouse stays on one point the shown or waiting tooltip is left alone. A click does
    // not forget the point, so its tooltip stays away until the mouse has left it.
    if (hit && point == m_nToolTipPoint)
        return;
    HideToolTip();
    // Off every point the remembered one is forgotten, so that coming back to it shows it again.
    m_nToolTipPoint = hit ? point : -1;
    if (hit)
        StartTimer(kToolTipShowTimer, kToolTipShowMilliseconds, m_nToolTipShowTimer);
}

void CChartWindow::OnControlMouseDown(int, int, int, int)
{
    // A click puts the tooltip away, as a tooltip does.
    HideToolTip();
}

void CChartWindow::OnControlMouseUp(int, int, int, int) {}

// --- colours

void CChartWindow::ExchangeColors(ChartColorSet& set, bool read)
{
    if (read) {
        IChart2D& c = Control();
        for (int i = 0; i < kChartColorCount; ++i)
            set.colors[QString::fromLatin1(kChartColors[i].name)] = m_colors[i];
        // These four entries are read from the control after the loop, so what is really drawn
        // wins over the stored colours of the same names.
        set.colors[QStringLiteral("Chart")] = c.GetSeriesLineColor(1, 1);
        set.colors[QStringLiteral("Background")] = c.GetChartAreaBackground();
        set.colors[QStringLiteral("Grid")] = c.GetGridColor(ChartAxis::X);
        set.colors[QStringLiteral("Axis")] = c.GetAxisLineColor(ChartAxis::X);
        return;
    }
    for (int i = 0; i < kChartColorCount; ++i) {
        const auto it = set.colors.find(QString::fromLatin1(kChartColors[i].name));
        // Names absent from the set keep their present colour, so a partial set changes only what
        // it holds.
        if (it != set.colors.end())
            m_colors[i] = it->second;
    }
    ApplyColors();
}

void CChartWindow::ApplyColors()
{
    IChart2D& c = Control();
    c.SetSeriesLineColor(1, 1, m_colors[kChartColorChart]);
    c.SetChartAreaBackground(m_colors[kChartColorBackground]);
    c.SetInteriorBackground(m_colors[kChartColorBackground]);
    for (ChartAxis axis : {ChartAxis::X, ChartAxis::Y}) {
        c.SetGridColor(axis, m_colors[kChartColorGrid]);
        c.SetAxisLineColor(axis, m_colors[kChartColorAxis]);
    }
    c.SetHeaderColor(m_colors[kChartColorAxis]);
    if (graphShowVolume)
        c.SetAxisLineColor(ChartAxis::Y2, m_colors[kChartColorAxis]);
}

LRESULT CChartWindow::OnSetColors(WPARAM wParam, LPARAM)
{
    // Sent, never posted: the set is the sender's and lives until this returns.
    if (auto* set = reinterpret_cast<ChartColorSet*>(wParam))
        ExchangeColors(*set, false);
    return 0;
}

// --- font

void CChartWindow::ApplyChartFont(const LOGFONT& font)
{
    // The control takes the font in points; it lays out at 96 pixels per inch.
    const Dc display;
    const int points = ChartFontPoints(font, display.GetDeviceCaps(LOGPIXELSY));
    LOGFONT chartFont = font;
    // 12 points become a height of -16 whatever the display: at 120 pixels per inch -20 first
    // turns into 12 points. The width of 0 lets the font follow its height.
    chartFont.lfHeight = -MulDiv(points, 96, 72);
    chartFont.lfWidth = 0;
    IChart2D& c = Control();
    c.SetHeaderFont(chartFont);
    c.SetAxisFont(ChartAxis::X, chartFont);
    // The labels depend on text widths, so they are laid out again, and only after the axis has
    // the new font, which LabelTimeAxis reads back from the control.
    if (graphType != 0)
        LabelTimeAxis(m_drawing);
}
