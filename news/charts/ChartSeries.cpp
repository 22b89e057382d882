// The chart window's series: the drawing list with its empty trading slots, prices as bars, candles
// or a line, the volume histogram, the indicators and the tick chart with its live trades.
#include "news/charts/ChartWindow.h"

#include "link/Bcd.h"
#include "link/MomentText.h"
#include "link/OleDate.h"
#include "link/XHandle.h"
#include "tables/CurRate.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/TradeItem.h"
#include "toolkit/localisation/Localization.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using V = ChartRecord::Value;

// The comparison is exact, so the marker has to be passed on unchanged: test a value for it before
// scaling or converting it, as the drawing methods below do.
bool IsMissing(double v) { return v == MissingValue; }

// The unit of the interval and its step in that unit.
struct IntervalStep {
    int unit;
    int step;
};
// Interval 2, for example, gives steps of 15 minutes. Interval 4 has no case of its own: it and
// any number outside 0 to 3 give steps of one day.
IntervalStep StepOf(int interval)
{
    switch (interval) {
    case 0: return {kMomentMinutes, 1};
    case 1: return {kMomentMinutes, 5};
    case 2: return {kMomentMinutes, 15};
    case 3: return {kMomentHours, 1};
    default: return {kMomentDays, 1};
    }
}

double BcdValue(const std::uint8_t* value, BcdFormat format)
{
    double d = 0;
    BcdToDouble(d, value, format);
    return d;
}

// A trade's price re-valued at the current rate of the instrument's price currency: price ÷ the
// trade's price rate × that rate, in packed decimals; the bare price when a rate is missing.
double TickPrice(const CTradeItem& trade, const CIssuesWideItem& issue)
{
    // A price of 100 traded at rate 2, with the currency now at 3, gives 100 / 2 = 50 and then 50
    // * 3 = 150.
    CurRate currency(issue.price_currency);
    std::uint8_t rate[8]{};
    std::uint8_t quotient[8]{};
    std::uint8_t converted[8]{};
    // The order of the tests matters: the zero test keeps the division from a zero divisor, Lookup
    // fills the rate before it is checked and packed, and the product needs the finished quotient.
    // The first failure skips the rest, so converted is read only when the whole chain has
    // succeeded.
    if (IsBcdZero(trade.price_rate, kBcdRate) || !currency.Lookup() || !currency.IsValid() ||
        BcdFromDouble(rate, kBcdRate, currency.rate) != kResultOk ||
        DivideBcd(quotient, kBcdPrice, trade.price, kBcdPrice, trade.price_rate, kBcdRate) != kResultOk ||
        MultiplyBcd(converted, kBcdPrice, quotient, kBcdPrice, rate, kBcdRate) != kResultOk)
        return BcdValue(trade.price, kBcdPrice);
    return BcdValue(converted, kBcdPrice);
}

}  // namespace

// --- price conversion

void CChartWindow::RefreshConversion() const
{
    // Replaces the cached instrument as a whole. An empty name, an absent table or a failed lookup
    // leaves m_bConversionKnown false, and prices are then drawn unconverted.
    m_pConversionIssue = std::make_unique<CIssuesWideItem>(m_strIssue);
    m_bConversionKnown = !m_strIssue.isEmpty() && g_pIssuesWideDataObject && LookupIssue(*m_pConversionIssue);
}

// The instrument is looked up again only when its name differs from the cached one, not for each
// point. Redraw and RedrawTicks call RefreshConversion first, so that one drawing works from
// freshly read instrument data.
double CChartWindow::ConvertChartPrice(double price) const
{
    if (!m_pConversionIssue || m_pConversionIssue->name != m_strIssue)
        RefreshConversion();
    return ConvertWith(m_bConversionKnown ? m_pConversionIssue.get() : nullptr, price);
}

// Failures end in two ways. Without an instrument, or when the price can't be packed or
// ConvertIssuePrice declines, the price comes back as it was; an XHandle exception gives the
// missing marker instead. The marker itself passes through untouched, so callers may convert first
// and test afterwards.
double CChartWindow::ConvertWith(const CIssuesWideItem* issue, double price) const
{
    if (!issue || IsMissing(price))
        return price;
    std::uint8_t in[8]{};
    std::uint8_t out[8]{};
    if (BcdFromDouble(in, kBcdPrice, price) != kResultOk)
        return price;
    try {
        if (!ConvertIssuePrice(*issue, &m_rate, out, in))
            return price;
    } catch (const XHandle&) {
        // No point rather than one at 0, which would pull the price axis down to zero.
        return MissingValue;
    }
    return BcdValue(out, kBcdPrice);
}

// --- the drawing list

bool CChartWindow::IsTradingSlot(const Moment& moment) const
{
    // Interval 4 is the daily chart: its slots are whole days, so the calendar decides and the
    // hour of the slot plays no part. Shorter intervals are checked against the four trading hour
    // values.
    if (graphInterval == 4)
        return !IsChartDayOff(moment);
    return !IsOutsideTradingHours(moment, m_hours[0], m_hours[1], m_hours[2], m_hours[3]);
}

// Adds the slots strictly between a and b; both ends are left to the caller. With 5-minute steps
// from 10:00 to 10:20, k is 4 and the loop adds 10:05, 10:10 and 10:15. Neighbouring records give
// k = 1 and add nothing.
void CChartWindow::FillGapRange(const Moment& a, const Moment& b)
{
    const IntervalStep step = StepOf(graphInterval);
    const int k = GetMomentDifference(b, a, step.unit) / step.step;
    Moment at = a;
    for (int i = 1; i < k; ++i) {
        // The time moves on before the slot is tested, so a night or a day off is stepped over
        // without ending the loop.
        AddToMoment(at, step.unit, step.step);
        if (!IsTradingSlot(at))
            continue;
        ChartRecord empty;
        empty.moment = at;
        // A record without data takes up a place on the X axis but gives no price, volume or
        // indicator value.
        empty.data = false;
        m_drawing.push_back(empty);
    }
}

// Rebuilds m_drawing from m_history, which stays as it was received. Slots are added before the
// first record, between neighbours and after the last one up to m_end. An empty history gives an
// empty list rather than a row of empty slots.
void CChartWindow::FillGaps()
{
    m_drawing.clear();
    if (m_history.empty())
        return;
    Moment start = OleDateToMoment(m_start);
    Moment end = OleDateToMoment(m_end);
    // The slots are counted on from these moments and inherit their smaller fields, so hundredths
    // left over from the date conversion are cleared first.
    start.hundredths = 0;
    end.hundredths = 0;
    FillGapRange(start, m_history.front().moment);
    for (std::size_t i = 0; i < m_history.size(); ++i) {
        m_drawing.push_back(m_history[i]);
        FillGapRange(m_history[i].moment, i + 1 < m_history.size() ? m_history[i + 1].moment : end);
    }
}

// --- price, volume and indicators

void CChartWindow::DrawPriceSeries(const std::vector<ChartRecord>& list)
{
    IChart2D& c = Control();
    c.SetAxisAnnotation(ChartAxis::X, 2);
    c.RemoveValueLabels(ChartAxis::X);
    // An earlier drawing may have fixed these bounds, for the indicators below or in DrawVolume,
    // so they go back to automatic before new data is set.
    for (ChartBound b : {ChartBound::DataMin, ChartBound::DataMax, ChartBound::Min, ChartBound::Max})
        c.SetAxisBoundAutomatic(ChartAxis::Y, b, true);
    c.SetAxisTitle(ChartAxis::Y, m_strPriceTitle);
    c.SetAxisBoundAutomatic(ChartAxis::X, ChartBound::Max, true);
    // The tick chart fixed the lower bound at its first tick; the control's own leaves the first
    // bar whole.
    c.SetAxisBoundAutomatic(ChartAxis::X, ChartBound::Min, true);

    // A line needs one series, of closes; the other styles use four, filled further down in the
    // order high, low, open, close.
    const bool line = graphStyle == 2;
    const int series = line ? 1 : 4;
    c.SetDataBatched(1, true);
    c.SetSeriesCount(1, series);
    const auto plotted = &IsPlottedChartRecord;
    int count = 0;
    // Counted in advance because the series get their size before their points. The filling loop
    // uses the same test, so n ends at exactly this count.
    for (std::size_t i = 0; i < list.size(); ++i)
        count += plotted(list[i], i) ? 1 : 0;
    for (int s = 1; s <= series; ++s)
        c.SetPointCount(1, s, count);
    c.SetMissingValue(1, MissingValue);
    // Point numbers run without gaps while x keeps the slot number. If slots 1, 2 and 5 are
    // plotted, they become points 1, 2 and 3 at x = 1, 2 and 5, which keeps them in line with the
    // volume bars and indicators.
    int n = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ChartRecord& r = list[i];
        if (!plotted(r, i))
            continue;
        ++n;
        // The first record is always taken: without data or a close it holds its slot empty.
        const bool values = r.data && !IsMissing(r.values[V::close]);
        const auto y = [&](V v) { return values ? ConvertChartPrice(r.values[v]) : MissingValue; };
        const double x = static_cast<double>(i + 1);
        if (line) {
            c.SetX(1, 1, n, x);
            c.SetY(1, 1, n, y(V::close));
            continue;
        }
        const V order[] = {V::high, V::low, V::open, V::close};
        for (int s = 1; s <= 4; ++s) {
            c.SetX(1, s, n, x);
            c.SetY(1, s, n, y(order[s - 1]));
        }
    }
    // Leaves one free slot to the right of a line: 40 records end the axis at 41.
    if (line)
        c.SetAxisBound(ChartAxis::X, ChartBound::Max, static_cast<double>(list.size() + 1));
    c.SetDataBatched(1, false);

    if (!graphMA && !graphBollinger)
        return;
    // The axis is widened, not narrowed, to hold the indicator lines. Prices from 98 to 104 with a
    // band from 97 to 106 give 97 to 106.
    double upper = c.GetAxisBound(ChartAxis::Y, ChartBound::DataMax);
    double lower = c.GetAxisBound(ChartAxis::Y, ChartBound::DataMin);
    bool any = false;
    double high = 0;
    double low = 0;
    // Only the lines drawn count: the values of an indicator not asked for are 0, not prices.
    std::vector<V> drawn;
    if (graphMA)
        drawn.insert(drawn.end(), {V::ma1, V::ma2});
    if (graphBollinger)
        drawn.insert(drawn.end(), {V::bbHigh, V::bbLow, V::bbMiddle});
    for (const ChartRecord& r : list) {
        // Empty slots are passed over, and the first usable value sets both high and low, so their
        // starting 0 can't pull the range down.
        if (!r.data)
            continue;
        for (V v : drawn) {
            if (IsMissing(r.values[v]))
                continue;
            const double p = ConvertChartPrice(r.values[v]);
            if (IsMissing(p))
                continue;
            high = any ? std::max(high, p) : p;
            low = any ? std::min(low, p) : p;
            any = true;
        }
    }
    if (any) {
        upper = std::max(upper, high);
        lower = std::min(lower, low);
        c.SetAxisBound(ChartAxis::Y, ChartBound::DataMax, upper);
        c.SetAxisBound(ChartAxis::Y, ChartBound::DataMin, lower);
    }
    // With volume shown, Y2 belongs to the bars and DrawVolume draws the indicators at the bars'
    // scale.
    if (graphShowVolume)
        return;
    c.SetDataLayout(2, 2);
    c.SetSeriesCount(2, 10);
    // Y2 takes over the bounds of Y, so a price stands at the same height on both axes and the
    // indicators can be drawn with scale 1 and offset 0.
    for (ChartBound b : {ChartBound::DataMin, ChartBound::DataMax, ChartBound::Min, ChartBound::Max})
        c.SetAxisBound(ChartAxis::Y2, b, c.GetAxisBound(ChartAxis::Y, b));
    DrawIndicators(list, 1, 0);
}

// Call this after the prices are drawn, because it reads the Y bounds and lowers them. Series 1 to
// 10 of the second group are kept for the indicators; the bars start at 11, one series per record,
// so that each can have its own colour.
void CChartWindow::DrawVolume(const std::vector<ChartRecord>& list)
{
    IChart2D& c = Control();
    c.SetChartType(2, 1);
    c.SetAxisBoundAutomatic(ChartAxis::Y2, ChartBound::DataMax, true);
    c.SetAxisBoundAutomatic(ChartAxis::Y2, ChartBound::Max, true);
    c.SetAxisShown(ChartAxis::Y2, true);
    c.SetAxisLineColor(ChartAxis::Y2, m_colors[kChartColorAxis]);
    double largest = 0;
    for (const ChartRecord& r : list)
        if (r.data && !IsMissing(r.values[V::volume]))
            largest = std::max(largest, r.values[V::volume]);
    // The number format and the division below both follow this flag and have to agree. A largest
    // volume of 1000 is still shown as it is; with 2500 the bar is drawn at 2.5.
    const bool thousands = largest > 1000;
    c.SetAxisTitle(ChartAxis::Y2, MakeLocalizedString(275));
    c.SetAxisNumberFormat(ChartAxis::Y2, MakeLocalizedString(thousands ? 273 : 274));
    c.ResetPointStyles(2);
    c.SetDataLayout(2, 2);
    c.SetSeriesCount(2, static_cast<int>(list.size()) + 10);
    c.SetDataBatched(2, true);
    c.SetMissingValue(2, MissingValue);
    // Tick records hold the bid in V::close, so colouring by a falling close and the indicators
    // are kept to the time charts.
    const bool timeChart = graphType != 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ChartRecord& r = list[i];
        const int s = static_cast<int>(i) + 11;
        const double x = static_cast<double>(i + 1);
        double volume = r.values[V::volume];
        if (!r.data || IsMissing(volume))
            volume = MissingValue;
        else if (thousands)
            volume /= 1000;
        // A bar is a thick line between two points at the same x, from 0 up to the volume. An
        // empty slot has both points missing; a record without a volume keeps just its base point.
        c.SetPointCount(2, s, 2);
        c.SetX(2, s, 1, x);
        c.SetY(2, s, 1, r.data ? 0.0 : MissingValue);
        c.SetX(2, s, 2, x);
        c.SetY(2, s, 2, volume);
        c.SetSeriesLineWidth(2, s, 4);
        c.SetSeriesSymbolShape(2, s, 1);
        // An unchanged close counts as not fallen and takes the higher colour, as does the first
        // bar, which has nothing before it.
        const bool fell = graphVolumeColor && timeChart && i > 0 &&
                          list[i - 1].values[V::close] > r.values[V::close];
        c.SetSeriesLineColor(2, s, m_colors[fell ? kChartColorVolumeLower : kChartColorVolumeHigher]);
    }
    // The bars take the lower third.
    c.SetAxisBoundAutomatic(ChartAxis::Y2, ChartBound::DataMax, true);
    // If the tallest bar is 900, the axis is made to reach 2700 and the bar fills a third of it.
    const double barTop = c.GetAxisBound(ChartAxis::Y2, ChartBound::DataMax);
    c.SetAxisBound(ChartAxis::Y2, ChartBound::DataMax, std::trunc(barTop * 3));
    // The prices take the upper part.
    c.SetAxisBoundAutomatic(ChartAxis::Y, ChartBound::Min, true);
    const double lower = c.GetAxisBound(ChartAxis::Y, ChartBound::Min);
    const double upper = c.GetAxisBound(ChartAxis::Y, ChartBound::Max);
    // Half the price range is added below the prices. An axis from 90 to 110 then starts at 80, so
    // the prices keep the upper 20 of 30 units and the bars have the rest.
    c.SetAxisBound(ChartAxis::Y, ChartBound::Min, lower - (upper - lower) * 0.5);
    c.SetAxisPlacement(ChartAxis::Y, 2);
    if (timeChart && (graphMA || graphBollinger || graphRSI || graphMACD)) {
        const double top = c.GetAxisBound(ChartAxis::Y, ChartBound::Max);
        const double bottom = c.GetAxisBound(ChartAxis::Y, ChartBound::Min);
        const double range = top - bottom;
        // Maps a price on Y to the same height on Y2. With Y from 80 to 110 and Y2 up to 2700 the
        // scale is 90, and a price of 95 lands at 90 * (95 - 80) = 1350, halfway up both. A range
        // of 0 gives scale 0 instead of a division by zero.
        const double scale = range > 0 ? c.GetAxisBound(ChartAxis::Y2, ChartBound::Max) / range : 0;
        DrawIndicators(list, scale, bottom);
    }
    c.SetDataBatched(2, false);
}

// Draws on Y2 in three ways: price-like lines through scale and offset, RSI as a percentage of the
// axis's lower third, and MACD relative to its largest value within that third. A line has one
// point per record, so missing values keep their place.
void CChartWindow::DrawIndicators(const std::vector<ChartRecord>& list, double scale, double offset)
{
    IChart2D& c = Control();
    c.SetDataBatched(2, true);
    c.SetAxisBound(ChartAxis::Y2, ChartBound::DataMax, c.GetAxisBound(ChartAxis::Y2, ChartBound::Max));
    struct Line {
        int series;
        V value;
        ChartColor color;
        bool on;
    };
    // The series numbers do more than name a line: the tests for 5 and 8 below choose the scaling
    // by them, so a new or moved row has to stay in the range of its kind.
    const Line lines[] = {
        {1, V::ma1, kChartColorMA, graphMA != 0},
        {2, V::ma2, kChartColorMA, graphMA != 0},
        {3, V::bbHigh, kChartColorBollingerHigh, graphBollinger != 0},
        {4, V::bbMiddle, kChartColorBollingerMedium, graphBollinger != 0},
        {5, V::bbLow, kChartColorBollingerLow, graphBollinger != 0},
        {6, V::rsi9, kChartColorRSI9, graphRSI != 0},
        {7, V::rsi14, kChartColorRSI14, graphRSI != 0},
        {8, V::rsi25, kChartColorRSI25, graphRSI != 0},
        {9, V::macdSignal, kChartColorMACDSignal, graphMACD != 0},
        {10, V::macdFast, kChartColorMACDFast, graphMACD != 0},
    };
    const int points = static_cast<int>(list.size());
    for (const Line& l : lines) {
        if (!l.on)
            continue;
        c.SetSeriesSymbolShape(2, l.series, 1);
        c.SetSeriesLineColor(2, l.series, m_colors[l.color]);
        c.SetPointCount(2, l.series, points);
    }
    c.SetMissingValue(2, MissingValue);
    double macdTop = 0;
    bool anyMacd = false;
    if (graphMACD) {
        // Both MACD lines share one largest value, so they keep their proportion to each other and
        // cross where their values cross.
        for (const ChartRecord& r : list) {
            if (!r.data)
                continue;
            for (V v : {V::macdFast, V::macdSignal}) {
                if (IsMissing(r.values[v]))
                    continue;
                macdTop = anyMacd ? std::max(macdTop, r.values[v]) : r.values[v];
                anyMacd = true;
            }
        }
    }
    // With Y2 up to 2700 a third is 900: an RSI of 60 is drawn at 540, and a MACD value of 2 with
    // a largest value of 4 at 450.
    const double third = c.GetAxisBound(ChartAxis::Y2, ChartBound::Max) / 3;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ChartRecord& r = list[i];
        const int point = static_cast<int>(i) + 1;
        const double x = static_cast<double>(i + 1);
        for (const Line& l : lines) {
            if (!l.on)
                continue;
            const double v = r.values[l.value];
            double y = MissingValue;
            if (r.data && !IsMissing(v)) {
                if (l.series <= 5) {
                    const double p = ConvertChartPrice(v);
                    y = IsMissing(p) ? MissingValue : scale * (p - offset);
                } else if (l.series <= 8) {
                    y = third * (v / 100);
                } else {
                    // A largest value of 0 would divide by zero: such values lie at 0.
                    y = macdTop != 0 ? third / macdTop * v : 0;
                }
            }
            c.SetX(2, l.series, point, x);
            c.SetY(2, l.series, point, y);
        }
    }
    c.SetDataBatched(2, false);
}

// --- the tick chart

void CChartWindow::DrawTicks(const std::vector<ChartRecord>& history)
{
    IChart2D& c = Control();
    c.SetSeriesSymbolShape(1, 1, 2);
    c.SetSeriesSymbolSize(1, 1, 4);
    c.SetSeriesFillPattern(1, 1, 2);
    // The bounds fixed at the end of the last drawing, and the Y minimum lowered by DrawVolume,
    // are given back before the new ticks go in.
    for (ChartAxis axis : {ChartAxis::X, ChartAxis::Y})
        for (ChartBound b : {ChartBound::DataMin, ChartBound::DataMax, ChartBound::Min, ChartBound::Max})
            c.SetAxisBoundAutomatic(axis, b, true);
    c.SetAxisAnnotation(ChartAxis::X, 2);
    c.RemoveValueLabels(ChartAxis::X);
    c.SetAxisTitle(ChartAxis::Y, m_strPriceTitle);
    c.ResetPointStyles(1);
    c.SetDataBatched(1, true);
    c.SetSeriesCount(1, 1);
    c.SetPointCount(1, 1, static_cast<int>(history.size()));
    // The loop stays within both the count the control reports and the records at hand.
    const int n = std::min(c.GetPointCount(1, 1), static_cast<int>(history.size()));
    for (int i = 1; i <= n; ++i) {
        const ChartRecord& r = history[static_cast<std::size_t>(i - 1)];
        // Tick records use the price fields in their own way, as OnTick fills them: open is the
        // trade price, high the ask and close the bid.
        const double price = ConvertChartPrice(r.values[V::open]);
        const double ask = ConvertChartPrice(r.values[V::high]);
        const double bid = ConvertChartPrice(r.values[V::close]);
        c.SetX(1, 1, i, i);
        c.SetY(1, 1, i, price);
        // A side without a quote (0 or missing) does not colour the tick.
        const auto quoted = [](double v) { return v > 0 && !IsMissing(v); };
        ChartColor color = kChartColorTickMedium;
        // With bid 10 and ask 11, a trade at 11 is high, one at 10 low and one at 10.5 medium. The
        // ask is tested first, so it wins where both conditions hold.
        if (quoted(ask) && price >= ask)
            color = kChartColorTickHigh;
        else if (quoted(bid) && price <= bid)
            color = kChartColorTickLow;
        c.SetPointSymbolColor(1, 1, i, m_colors[color]);
        // The label is added one tick late: at i = 11 it goes to x = 10 with the time of
        // history[9], the tenth tick. Ten ticks alone therefore show no label yet.
        if (i - 1 > 0 && (i - 1) % 10 == 0)
            c.AddValueLabel(ChartAxis::X, i - 1,
                            FormatMomentCustom(history[static_cast<std::size_t>(i - 2)].moment,
                                               QStringLiteral("%d %b %H:%M")));
    }
    c.SetAxisBound(ChartAxis::X, ChartBound::Max, c.GetAxisBound(ChartAxis::X, ChartBound::DataMax));
    c.SetAxisBound(ChartAxis::X, ChartBound::Min, 1);
    c.SetAxisBound(ChartAxis::X, ChartBound::GridSpacing, 10);
    c.SetGridPattern(ChartAxis::X, 4);
    c.SetGridWidth(ChartAxis::X, 1);
    c.SetDataBatched(1, false);
}

LRESULT CChartWindow::OnTick(WPARAM, LPARAM lParam)
{
    // The trade copy is the layer's: freed after this handler.
    const auto* trade = reinterpret_cast<const CTradeItem*>(lParam);
    if (!trade)
        return 0;
    const double at = MomentToOleDate(trade->affirm_moment);
    // Older trades are dropped, with half a second of tolerance so that rounding in the date value
    // doesn't reject a trade made at the same moment as m_end.
    if (at < m_end - 0.5 / 86400.0)
        return 0;
    CIssuesWideItem issue(m_strIssue);
    if (m_strIssue.isEmpty() || !g_pIssuesWideDataObject || !LookupIssue(issue))
        return 0;
    ChartRecord record;
    record.moment = trade->affirm_moment;
    record.values[V::open] = TickPrice(*trade, issue);
    // The quotes are those in the instrument table when the trade arrives; DrawTicks compares the
    // trade price with them for the colour.
    record.values[V::close] = BcdValue(issue.bid_inside_price, kBcdPrice);
    record.values[V::high] = BcdValue(issue.ask_inside_price, kBcdPrice);
    if (graphShowVolume)
        record.values[V::volume] = BcdValue(trade->qty, kBcdQuantity);
    m_history.push_back(record);
    m_end = at;
    const long width = GetSafeHwnd() ? static_cast<long>(GetClientRect().right) : 0;
    // One tick is kept per 16 pixels: a width of 800 keeps 50, and the next trade pushes out the
    // oldest. Without a width the limit is 0 and the history is emptied.
    const std::size_t limit = width > 0 ? static_cast<std::size_t>(width / 16) : 0;
    if (m_history.size() > limit)
        m_history.erase(m_history.begin(), m_history.end() - static_cast<std::ptrdiff_t>(limit));
    // Drawn at the next frame with every trade that came meanwhile.
    StartTimer(kTickRedrawTimer, kTickRedrawMilliseconds, m_nTickTimer);
    return 0;
}

void CChartWindow::RedrawTicks()
{
    // The redraw timer can still fire after a change to a time chart, whose records mustn't be
    // drawn as ticks.
    if (graphType != 0)
        return;
    ++m_nTickRedraws;
    IChart2D& c = Control();
    c.SetIsBatched(true);
    RefreshConversion();
    DrawTicks(m_history);
    if (graphShowVolume)
        DrawVolume(m_history);
    c.SetIsBatched(false);
}

// Removes the points from the control but leaves m_history alone, so the chart stays blank until
// the next drawing, which sets the series counts it needs.
void CChartWindow::ClearSeries()
{
    IChart2D& c = Control();
    c.SetSeriesCount(1, 4);
    for (int s = 1; s <= 4; ++s)
        c.SetPointCount(1, s, 0);
    c.SetSeriesCount(2, 1);
    c.SetPointCount(2, 1, 0);
}

// The old styles are reset before the new type and symbols are set, or the reset would wipe these
// too. The points are cleared because a line and the other styles use different series; the caller
// has to draw again. An unknown style leaves the chart type as it was.
void CChartWindow::SetStyle(int style)
{
    graphStyle = style;
    IChart2D& c = Control();
    c.SetIsBatched(true);
    c.ResetSeriesStyles(1);
    c.ResetPointStyles(1);
    switch (style) {
    case 0:
        c.SetChartType(1, 7);
        c.SetSeriesSymbolSize(1, 1, 5);
        break;
    case 1:
        c.SetChartType(1, 8);
        break;
    case 2:
        c.SetChartType(1, 1);
        c.SetSeriesSymbolShape(1, 1, 1);
        break;
    default:
        break;
    }
    c.SetSeriesLineColor(1, 1, m_colors[kChartColorChart]);
    ClearSeries();
    c.SetIsBatched(false);
}
