/*
 * Keeps a chart's settings, time range and record history, requests that history and passes the
 * replies on to be drawn. An instrument or size change leads to Refresh, which sets up the axes
 * and calls Request; the refresh timer calls Request itself. Replies arrive in OnHistory, go
 * through MergeHistory into m_history and are drawn by Redraw. m_bHistoryPresent decides at
 * request time whether a reply replaces or extends the history, so it has to be set before
 * Request. The tick chart gets live trades through m_ticks, whose lock is held wherever the
 * instrument, trading hours or own handle are written.
 */
#include "news/charts/ChartWindow.h"

#include "link/Link.h"
#include "link/OleDate.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DayOffDataObject.h"
#include "tables/ExchangeClock.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/ReferenceLists.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ShellServices.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/localisation/Localization.h"

#include <QPicture>
#include <QtGlobal>

#include <algorithm>
#include <climits>

// The position in the table is the ChartColor value that also indexes m_colors, so the order of
// the rows has to follow that enumeration. The numbers are COLORREF values with red in the lowest
// byte: 255 is red, 0xFF00 green and 0xFFFF yellow.
const std::array<ChartColorEntry, kChartColorCount> kChartColors = {{
    {"graphChartColor", 255, "Chart"},
    {"graphBackgroundColor", 0xFFFFFF, "Background"},
    {"graphGridColor", 0, "Grid"},
    {"graphAxisColor", 0, "Axis"},
    {"graphVolumePriceHigherColor", 0xFF00, "VolumePriceHigher"},
    {"graphVolumePriceLowerColor", 255, "VolumePriceLower"},
    {"graphBollingerHighColor", 0, "BollingerHigh"},
    {"graphBollingerMediumColor", 0, "BollingerMedium"},
    {"graphBollingerLowColor", 0, "BollingerLow"},
    {"graphMAColor", 0, "MA"},
    {"graphRSI9Color", 0, "RSI9"},
    {"graphRSI14Color", 0, "RSI14"},
    {"graphRSI25Color", 0, "RSI25"},
    {"graphMACDFColor", 0, "MACDFast"},
    {"graphMACDSColor", 0, "MACDSignal"},
    {"graphTickHighColor", 255, "TickHighColor"},
    {"graphTickMediumColor", 0xFFFF, "TickMediumColor"},
    {"graphTickLowColor", 0xFF00, "TickLowColor"},
}};

namespace {

constexpr UINT kChartControlId = 5561;
// OLE dates count in days, so a second is this fraction of 1.
constexpr double kOleSecond = 1.0 / 86400.0;
// Refresh periods of the time charts' intervals 0..3; a daily chart is not refreshed.
constexpr UINT kRefreshMilliseconds[] = {30000, 150000, 450000, 1800000};

// A negative number stands for the defaults, which have their own section; charts with a number
// have one section each.
QString ChartSection(int n)
{
    return n < 0 ? QStringLiteral("CQuotesWndDefault") : QStringLiteral("CQuotesWnd%1").arg(n);
}

// An integer setting; absent, not a number or outside [low, high]: nothing (the caller keeps its
// value), and a value that is there but unusable is logged.
bool ReadChartSetting(const QString& section, const char* key, qlonglong low, qlonglong high, qlonglong& value)
{
    const QString text = ReadProfileString(section, QString::fromLatin1(key)).trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    const qlonglong read = text.toLongLong(&ok);
    // ok comes first: toLongLong gives 0 for text or an overflowing number, and 0 may well lie
    // inside the permitted range.
    if (!ok || read < low || read > high) {
        qWarning("Chart setting [%s] %s = \"%s\" is not a value from %lld to %lld; not used", qPrintable(section), key,
                 qPrintable(text), low, high);
        return false;
    }
    value = read;
    return true;
}

// The target keeps its present value when the setting is absent or unusable. Both limits are
// inclusive.
void ReadRanged(const QString& section, const char* key, int high, int& target)
{
    qlonglong value = target;
    if (ReadChartSetting(section, key, 0, high, value))
        target = static_cast<int>(value);
}

// Unlike ReadRanged, an absent or unusable flag becomes 0 rather than keeping its former value. A
// nonzero number such as 5 or -1 counts as 1.
std::uint8_t ReadFlag(const QString& section, const char* key)
{
    qlonglong value = 0;
    ReadChartSetting(section, key, INT_MIN, INT_MAX, value);
    return value != 0 ? 1 : 0;
}

// Cuts the hundredths rather than rounding: 10:00:00.99 becomes 10:00:00.
double OleDateToTheSecond(Moment moment)
{
    moment.hundredths = 0;
    return MomentToOleDate(moment);
}

Moment MomentToTheSecond(double date)
{
    Moment m = OleDateToMoment(date);
    m.hundredths = 0;
    return m;
}

// Months back, the day clamped to the month.
void StepBackMonths(Moment& m, int months)
{
    // January less 2 gives month -1, which the loop turns into 11 of the year before. The day is
    // clamped last because its limit depends on the new month and year: 31 March 2023 less one
    // month is 28 February.
    int month = m.month - months;
    int year = m.year;
    while (month < 1) {
        month += 12;
        --year;
    }
    m.year = static_cast<std::uint16_t>(year);
    m.month = static_cast<std::uint8_t>(month);
    m.day = static_cast<std::uint8_t>(std::min<int>(m.day, MomentMonthLength(year, month)));
}

}  // namespace

CChartWindow::CChartWindow(IChartHost* host, IChart2D* control, StreamRegistry& registry)
    : CFECurWnd(FE_VIEWRATE), m_pControl(control), m_pHost(host),
      m_requester([](const QString& instrument, Hwnd window, const ChartRequestSettings& settings, double start,
                     double end, std::uint16_t& id) {
          return RequestChartHistory(instrument, window, settings, start, end, &id);
      }),
      m_ticks(false, registry)
{
    m_colors[kChartColorVolumeHigher] = kChartColors[kChartColorVolumeHigher].defaultColor;
    m_colors[kChartColorVolumeLower] = kChartColors[kChartColorVolumeLower].defaultColor;
    // m_ticks holds a pointer back to this window from here on; the destructor takes it away
    // again.
    m_ticks.SetChart(this);
    MapMessage(WM_CHART_HISTORY, &CChartWindow::OnHistory);
    MapMessage(WM_CHART_TICK, &CChartWindow::OnTick);
    MapMessage(WM_FE_SETVIEWRATE, [this](WPARAM w, LPARAM) { return OnSetViewRate(ViewRateText(w)); });
    MapMessage(WM_FE_INITVIEWRATE, [this](WPARAM, LPARAM) { return OnInitViewRate(); });
    MapMessage(WM_CHART_SETCOLORS, &CChartWindow::OnSetColors);
    MapMessage(WM_CHART_SETPROPERTIES, &CChartWindow::OnSetProperties);
}

// The tick stream is closed and detached before the window goes. The window is destroyed here,
// while this class's members still exist, because OnDestroy uses them.
CChartWindow::~CChartWindow()
{
    CloseTicks();
    m_ticks.SetChart(nullptr);
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CChartWindow::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    if (!CFECurWnd::Create(QStringLiteral("CChartWindow"), QString(), style & ~WS_VISIBLE, rect, parent, id))
        return FALSE;
    // A window without its chart control is of no use, so a failure here takes the window down
    // again and the caller gets FALSE.
    if (!m_chart.CreateControl(RECT{0, 100, 100, 200}, this, kChartControlId)) {
        DestroyWindow();
        return FALSE;
    }
    {
        // GetChartWindow returns this field without locking, so its writers, here and in
        // OnDestroy, take the lock of m_ticks.
        TableLock lock(m_ticks.Lock());
        m_hSelf = GetSafeHwnd();
    }
    m_bTransparency = GetShellServices().TransparencyMode();
    IChart2D& c = Control();
    c.SetAllowUserChanges(false);
    c.SetAxisShown(ChartAxis::Y2, false);
    c.SetEventSink(this);
    ApplyColors();
    SetStyle(graphStyle);
    SetPeriod(graphPeriod);
    SetInterval(graphInterval);
    CreateToolTip();
    m_bCreated = true;
    m_bHistoryPresent = false;
    // Nothing is requested during creation. The first run of this timer calls SetIssue with the
    // loaded instrument, which starts the first request and stops the timer once the instrument is
    // found.
    StartTimer(kRetryTimer, kRetryMilliseconds, m_nRetryTimer);
    return TRUE;
}

// --- settings

void CChartWindow::LoadSettings(int n)
{
    const QString section = ChartSection(n);
    // The default section holds no instrument, so loading the defaults leaves the present one in
    // place.
    if (n >= 0) {
        const QString issue = ReadProfileString(section, QStringLiteral("Issue"));
        TableLock lock(m_ticks.Lock());
        m_strIssue = issue;
    }
    ReadRanged(section, "graphInterval", 4, graphInterval);
    ReadRanged(section, "graphType", 2, graphType);
    ReadRanged(section, "graphStyle", 2, graphStyle);
    ReadRanged(section, "graphPeriod", 6, graphPeriod);
    graphShowVolume = ReadFlag(section, "graphShowVolume");
    graphVolumeColor = ReadFlag(section, "graphVolumeColor");
    graphBollinger = ReadFlag(section, "graphBollinger");
    graphMA = ReadFlag(section, "graphMA");
    graphMACD = ReadFlag(section, "graphMACD");
    graphRSI = ReadFlag(section, "graphRSI");
    for (int i = 0; i < kChartColorCount; ++i) {
        // The default goes in first and stays if the stored colour is absent or outside 0 to
        // 0xFFFFFF.
        qlonglong value = kChartColors[i].defaultColor;
        ReadChartSetting(section, kChartColors[i].key, 0, 0xFFFFFF, value);
        m_colors[i] = static_cast<COLORREF>(value);
    }
    // The fields are already set; passing them through their setters makes the timer, the time
    // range and the control follow. The history counts as absent afterwards, so the next reply
    // replaces it.
    SetInterval(graphInterval);
    SetPeriod(graphPeriod);
    SetStyle(graphStyle);
    m_bHistoryPresent = false;
}

// Writes the same keys that LoadSettings reads, into the section chosen by n. Colours go out as
// decimal text, the form ReadChartSetting parses.
void CChartWindow::SaveSettings(int n)
{
    const QString section = ChartSection(n);
    CProfileWriter& writer = GetProfileWriter();
    if (n >= 0)
        writer.WriteProfileString(section, QStringLiteral("Issue"), m_strIssue);
    const std::pair<const char*, int> values[] = {
        {"graphInterval", graphInterval},     {"graphType", graphType},   {"graphStyle", graphStyle},
        {"graphPeriod", graphPeriod},         {"graphShowVolume", graphShowVolume},
        {"graphVolumeColor", graphVolumeColor}, {"graphBollinger", graphBollinger}, {"graphMA", graphMA},
        {"graphMACD", graphMACD},             {"graphRSI", graphRSI},
    };
    for (const auto& [key, value] : values)
        writer.WriteProfileInt(section, QString::fromLatin1(key), value);
    for (int i = 0; i < kChartColorCount; ++i)
        writer.WriteProfileString(section, QString::fromLatin1(kChartColors[i].key), QString::number(m_colors[i]));
}

// --- layout, instrument, frame and interval

void CChartWindow::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (m_chart.GetSafeHwnd()) {
        m_chart.MoveWindow(0, 0, cx, cy);
        Control().SetChartAreaLocation(0, 5, cx, cy);
    }
    // Time charts keep their records at a new size. While the user is still dragging the frame
    // nothing is requested, which spares a request for each step of the drag.
    if (!m_bCreated || graphType != 0 || GetShellServices().InSizeMove())
        return;
    // The tick count follows the width: the ticks are asked for again.
    CloseTicks();
    m_history.clear();
    m_drawing.clear();
    ClearSeries();
    // Has to come before Refresh, so that the reply replaces the history. The tick stream is
    // opened again by Redraw when that reply has been drawn.
    m_bHistoryPresent = false;
    Refresh();
}

void CChartWindow::SetIssue(const QString& name)
{
    // The retry timer calls this with an unchanged name, and a stream that is still right then
    // stays open.
    if (name != m_strIssue)
        CloseTicks();  // its stream carries the former instrument's trades
    {
        TableLock lock(m_ticks.Lock());
        m_strIssue = name;
    }
    if (auto* parent = dynamic_cast<CFECurWnd*>(GetParent()))
        parent->SetMenuFlags((parent->GetMenuFlags() & ~kViewRateNoCurrencies) | IsIssuePricedInPercent(name));
    ClearSeries();
    CIssuesWideItem issue(name);
    std::array<std::uint8_t, 4> hours{};
    // Both the instrument and the rule of its listing are needed, since the rule supplies the
    // trading hours. Until both are there, the retry timer comes back with the same name;
    // StartTimer leaves a running timer alone, so repeated failures don't pile up timers.
    const bool found = !name.isEmpty() && g_pIssuesWideDataObject && LookupIssue(issue) &&
                       GetListingRule(issue.lstg, hours[0], hours[1], hours[2], hours[3]);
    if (!found) {
        StartTimer(kRetryTimer, kRetryMilliseconds, m_nRetryTimer);
        return;
    }
    SetTradingHours(hours);
    StopTimer(kRetryTimer, m_nRetryTimer);
    // Marked absent before Refresh so that the request replaces the former instrument's records.
    // SetPeriod moves the range up to the present, which matters when the instrument was found
    // only after some retries.
    m_bHistoryPresent = false;
    SetPeriod(graphPeriod);
    IChart2D& c = Control();
    c.SetIsBatched(true);
    Refresh();
    c.SetIsBatched(false);
}

void CChartWindow::SetTradingHours(const std::array<std::uint8_t, 4>& hours)
{
    TableLock lock(m_ticks.Lock());
    m_hours = hours;
}

void CChartWindow::SetInterval(int interval)
{
    graphInterval = interval;
    // Stopped first because StartTimer ignores a timer already held, and the old period would live
    // on. Tick charts get none, as their trades arrive live.
    StopTimer(kRefreshTimer, m_nRefreshTimer);
    if (graphType != 0 && interval >= 0 && interval < 4)
        StartTimer(kRefreshTimer, kRefreshMilliseconds[interval], m_nRefreshTimer);
}

// Sets the range to request: from the period's start up to now on the exchange's clock. The start
// is rounded down to the interval because FillGaps counts its slots from there: 10:37:20 with
// 15-minute bars becomes 10:30:00 before the period is taken off. Intervals 0 and 4 aren't
// rounded.
void CChartWindow::SetPeriod(int period)
{
    graphPeriod = period;
    Moment now = ExchangeClockNow();
    now.hundredths = 0;
    m_end = MomentToOleDate(now);
    Moment start = now;
    switch (graphInterval) {
    case 1:
        start.minute = static_cast<std::uint8_t>(start.minute - start.minute % 5);
        start.second = 0;
        break;
    case 2:
        start.minute = static_cast<std::uint8_t>(start.minute - start.minute % 15);
        start.second = 0;
        break;
    case 3:
        start.minute = 0;
        start.second = 0;
        break;
    default:
        break;
    }
    StepBackPeriod(start);
    m_start = MomentToOleDate(start);
    // The first refresh asks for what follows this range.
    m_lastEnd = m_end;
}

// Periods 0 to 2 go back one to three trading days, 3 and 4 one and two calendar weeks, 5 and 6
// one and two months. Other values leave the moment as it is.
void CChartWindow::StepBackPeriod(Moment& moment) const
{
    switch (graphPeriod) {
    case 0:
    case 1:
    case 2:
        StepBackTradingDays(moment, graphPeriod + 1);
        break;
    case 3:
        AddToMoment(moment, kMomentDays, -7);
        break;
    case 4:
        AddToMoment(moment, kMomentDays, -14);
        break;
    case 5:
        StepBackMonths(moment, 1);
        break;
    case 6:
        StepBackMonths(moment, 2);
        break;
    default:
        break;
    }
}

// Goes back a day before testing, so each round moves at least one day. From a Monday after a
// weekend without trading, one trading day leads to Friday.
void CChartWindow::StepBackTradingDays(Moment& moment, int days) const
{
    for (int n = 0; n < days; ++n) {
        // A calendar without trading days gives up rather than loop.
        int guard = 0;
        do
            AddToMoment(moment, kMomentDays, -1);
        while (IsChartDayOff(moment) && ++guard < kMaxWorkingDaySearch);
    }
}

// --- requests and replies

ChartRequestSettings CChartWindow::RequestSettings() const
{
    ChartRequestSettings settings;
    settings.graphType = graphType;
    settings.graphInterval = graphInterval;
    settings.bollinger = graphBollinger != 0;
    settings.movingAverages = graphMA != 0;
    settings.macd = graphMACD != 0;
    settings.rsi = graphRSI != 0;
    // The width is sent along because the number of ticks depends on it; without a window it is 0.
    settings.clientWidth = GetSafeHwnd() ? GetClientRect().right : 0;
    return settings;
}

// Sends a request and notes its id, by which OnHistory recognises the reply. The note also holds
// whether the reply extends the history, fixed now because m_bHistoryPresent may change before the
// reply arrives.
void CChartWindow::Request(double first, double second)
{
    if (!m_requester)
        return;
    std::uint16_t id = 0;
    m_requester(m_strIssue, GetSafeHwnd(), RequestSettings(), first, second, id);
    // A request that replaces the history makes every earlier one's reply out of date.
    if (!m_bHistoryPresent)
        m_pending.clear();
    // Ids have 16 bits and can come round again. An old entry with the same id is removed, or the
    // search in OnHistory would find it first.
    std::erase_if(m_pending, [id](const PendingRequest& p) { return p.id == id; });
    m_pending.push_back({id, m_bHistoryPresent});
    // The oldest entry goes when the list is full, and a late reply to it is then ignored.
    if (m_pending.size() > kMaxPendingRequests)
        m_pending.erase(m_pending.begin());
}

void CChartWindow::Refresh()
{
    IChart2D& c = Control();
    c.SetAxisShown(ChartAxis::X, m_bAxesShown != 0);
    c.SetAxisShown(ChartAxis::Y, m_bAxesShown != 0);
    c.SetAxisPlacement(ChartAxis::X, m_bPriceAxisRight && !graphShowVolume ? 3 : 0);
    for (ChartAxis axis : {ChartAxis::X, ChartAxis::Y}) {
        if (m_bGridLines) {
            c.SetAxisBoundAutomatic(axis, ChartBound::GridSpacing, true);
            c.SetGridPattern(axis, 4);
            c.SetGridWidth(axis, 1);
        } else {
            c.SetGridPattern(axis, 1);
        }
    }
    if (graphType == 0) {
        c.SetChartType(1, 1);
        c.SetAxisAnnotation(ChartAxis::X, 2);
    }
    // DrawVolume turns this axis on, so it is turned off here once volume is no longer wanted.
    if (!graphShowVolume)
        c.SetAxisShown(ChartAxis::Y2, false);
    // A hidden window gets its axes set but asks for nothing.
    if (GetSafeHwnd() && IsWindowVisible())
        Request(m_start, m_end);
}

void CChartWindow::OnTimer(UINT_PTR id)
{
    CFECurWnd::OnTimer(id);
    if (id == kRetryTimer) {
        SetIssue(m_strIssue);
        return;
    }
    if (id == kTickRedrawTimer) {
        // The timer serves one frame. Stopping it clears the held id, without which the next trade
        // couldn't start it again.
        StopTimer(kTickRedrawTimer, m_nTickTimer);
        RedrawTicks();
        return;
    }
    if (id == kToolTipShowTimer) {
        StopTimer(kToolTipShowTimer, m_nToolTipShowTimer);
        ShowToolTip();
        return;
    }
    if (id == kToolTipHideTimer) {
        HideToolTip();
        return;
    }
    if (graphType == 0)
        return;
    const double now = OleDateToTheSecond(ExchangeClockNow());
    // Set before Request so that the new rows are added to the history instead of replacing it.
    m_bHistoryPresent = true;
    if (IsWindowVisible())
        Request(m_lastEnd, now);
    // The next range begins one second after this one: a refresh at 10:00:30 leaves 10:00:31 as
    // its start.
    m_lastEnd = now + kOleSecond;
}

LRESULT CChartWindow::OnHistory(WPARAM wParam, LPARAM lParam)
{
    // Only a request still waited for is answered here: the reply of one made before the trader
    // changed the chart is dropped (its rows are freed by the layer).
    const std::uint16_t id = ChartHistoryRequestId(wParam);
    const auto pending =
        std::find_if(m_pending.begin(), m_pending.end(), [id](const PendingRequest& p) { return p.id == id; });
    if (pending == m_pending.end())
        return 0;
    if (lParam) {
        // Copied first because erasing the entry invalidates the iterator.
        const bool extend = pending->extend;
        m_pending.erase(pending);
        // The payload is the layer's, freed after this handler: its rows are taken over.
        MergeHistory(std::move(*reinterpret_cast<std::vector<ChartRecord>*>(lParam)), extend);
        return 1;
    }
    // Without rows the message carries a status. The entry stays pending in this case, so rows
    // that follow under the same id are still accepted.
    const int status = ChartHistoryStatus(wParam);
    QString text;
    switch (status) {
    case kHistoryNoMessage:
        break;
    case kHistoryUnavailable:
        LoadLocalizedString(5767, text);
        break;
    case kHistoryNoData:
        LoadLocalizedString(5769, text);
        break;
    case kHistoryDenied:
        LoadLocalizedString(5768, text);
        break;
    default:
        text = QStringLiteral("Unknown error");
        break;
    }
    // A refresh that finds nothing new is normal, so it puts no message over a chart that already
    // has its history. Without a connection the header is left as it is too.
    if (g_bLinkConnected.load() && !(status == kHistoryNoData && m_bHistoryPresent))
        Control().SetHeaderText(GetCaption() + QLatin1Char('\n') + text);
    return 0;
}

void CChartWindow::MergeHistory(std::vector<ChartRecord> records) { MergeHistory(std::move(records), m_bHistoryPresent); }

void CChartWindow::MergeHistory(std::vector<ChartRecord> records, bool extend)
{
    if (extend) {
        // The range slides along: the start is set one period before the last refresh, and older
        // rows are dropped, so the chart keeps its length.
        Moment from = MomentToTheSecond(m_lastEnd);
        StepBackPeriod(from);
        m_start = MomentToOleDate(from);
        std::erase_if(m_history, [&](const ChartRecord& r) { return CompareMoments(r.moment, from) < 0; });
        // The server labels a row with the start of its interval: the row of the interval that was
        // running at the last request comes again, whole, and takes the kept one's place.
        const auto first = std::find_if(records.begin(), records.end(),
                                        [](const ChartRecord& r) { return !IsMomentNull(r.moment); });
        // If 10:00 and an unfinished 10:05 are held and 10:05 and 10:10 arrive, the held 10:05 is
        // removed before the new rows are appended, and the bar isn't drawn twice. Rows without a
        // moment can't serve as this limit.
        if (first != records.end())
            std::erase_if(m_history,
                          [&](const ChartRecord& r) { return CompareMoments(r.moment, first->moment) >= 0; });
        m_history.insert(m_history.end(), std::make_move_iterator(records.begin()),
                         std::make_move_iterator(records.end()));
    } else {
        m_history = std::move(records);
    }
    Redraw();
}

// Draws from the records at hand without requesting. The gaps are filled first, since prices,
// volume and labels share the slot numbers of m_drawing, and the volume comes after the prices
// because it starts from their axis bounds.
void CChartWindow::Redraw()
{
    IChart2D& c = Control();
    c.SetIsBatched(true);
    RefreshConversion();
    if (graphType == 0) {
        DrawTicks(m_history);
        if (graphShowVolume)
            DrawVolume(m_history);
        // The live stream starts only once the requested ticks are drawn, and its trades are added
        // behind them.
        if (!m_bTicksOpen)
            OpenTicks();
    } else {
        CloseTicks();
        FillGaps();
        DrawPriceSeries(m_drawing);
        if (graphShowVolume)
            DrawVolume(m_drawing);
        LabelTimeAxis(m_drawing);
    }
    c.SetIsBatched(false);
    if (!m_bTransparency || !GetSafeHwnd())
        return;
    // In transparent mode the chart is also kept as a picture, and the host is told to repaint
    // with the new one.
    m_picture = RenderToMetafile();
    if (m_pHost)
        m_pHost->RepaintAll();
}

std::unique_ptr<QPicture> CChartWindow::RenderToMetafile()
{
    const RECT client = GetClientRect();
    auto picture = std::make_unique<QPicture>();
    Control().DrawToPicture(*picture, client.right, client.bottom);
    return picture;
}

QString CChartWindow::GetCaption() const
{
    if (graphType == 0)
        return MakeLocalizedString(272);
    // The entries follow the numbers of graphPeriod and graphInterval, so a new period or interval
    // needs an entry here and a higher limit in the tests below.
    static constexpr UINT kFrames[] = {260, 261, 262, 263, 264, 265, 266};
    static constexpr UINT kIntervals[] = {268, 6199, 6200, 6201, 260};
    QString caption = MakeLocalizedString(258) + QLatin1Char(' ') + MakeLocalizedString(259) + QStringLiteral(" = ");
    if (graphPeriod >= 0 && graphPeriod < 7)
        caption += MakeLocalizedString(kFrames[graphPeriod]);
    caption += QStringLiteral(", ") + MakeLocalizedString(267) + QStringLiteral(" = ");
    if (graphInterval >= 0 && graphInterval < 5)
        caption += MakeLocalizedString(kIntervals[graphInterval]);
    caption += QStringLiteral(", ") + MakeLocalizedString(269) + QStringLiteral(" = ") +
               MakeLocalizedString(graphType == 1 ? 270 : 271);
    return caption;
}

// --- view currency

LRESULT CChartWindow::OnSetViewRate(const QString& currency)
{
    if (!SetViewRate(currency))
        return 0;
    m_strPriceTitle = m_rate.IsValid() ? QStringLiteral("Price, ") + m_rate.currency : QString();
    // Prices are converted while drawing and m_history keeps them unconverted, so a new currency
    // needs a redraw but no request.
    if (m_chart.GetSafeHwnd()) {
        ClearSeries();
        Redraw();
    }
    return 1;
}

LRESULT CChartWindow::OnInitViewRate()
{
    if (!m_chart.GetSafeHwnd())
        return 1;
    // A currency that has no rate falls back to the default, which redraws (OnSetViewRate).
    m_rate.Lookup();
    return TFECurBase::OnInitViewRate(0, 0);
}

// --- ticks, focus and destruction

QString CChartWindow::GetChartInstrument() const { return m_strIssue; }

Hwnd CChartWindow::GetChartWindow() const { return m_hSelf; }

// The hours tested are those that IsTradingSlot uses for intervals below a day, so live trades and
// empty slots follow the same limits.
bool CChartWindow::AcceptsTradeMoment(const Moment& moment) const
{
    return !IsOutsideTradingHours(moment, m_hours[0], m_hours[1], m_hours[2], m_hours[3]);
}

void CChartWindow::OpenTicks()
{
    m_ticks.Reopen();
    m_bTicksOpen = true;
}

// The flag makes repeated calls harmless: Redraw, OnSize, SetIssue, OnDestroy and the destructor
// call this without checking whether the stream is open.
void CChartWindow::CloseTicks()
{
    if (!m_bTicksOpen)
        return;
    m_ticks.Close();
    m_bTicksOpen = false;
}

void CChartWindow::OnSetFocus(Window* oldWindow)
{
    SetActiveToolkitWindow(this);
    CFECurWnd::OnSetFocus(oldWindow);
}

void CChartWindow::OnDestroy()
{
    CFECurWnd::OnDestroy();
    // Cleared early so that a size change during destruction doesn't request ticks again.
    m_bCreated = false;
    CloseTicks();
    StopTimer(kRetryTimer, m_nRetryTimer);
    StopTimer(kRefreshTimer, m_nRefreshTimer);
    StopTimer(kTickRedrawTimer, m_nTickTimer);
    StopTimer(kToolTipShowTimer, m_nToolTipShowTimer);
    StopTimer(kToolTipHideTimer, m_nToolTipHideTimer);
    // The control gets no further chance to call back into a window that is going away.
    Control().SetEventSink(nullptr);
    if (m_pToolTip && m_pToolTip->GetSafeHwnd())
        m_pToolTip->DestroyWindow();
    m_pToolTip.reset();
    m_nToolTipPoint = -1;
    TableLock lock(m_ticks.Lock());
    m_hSelf = Hwnd{};
}

// held is both the timer's id and the sign that it runs. A running timer isn't restarted, so in a
// burst of trades the first one sets the time of the redraw and the later ones don't put it off.
void CChartWindow::StartTimer(UINT_PTR id, UINT milliseconds, UINT_PTR& held)
{
    if (held || !GetSafeHwnd())
        return;
    held = SetTimer(id, milliseconds);
}

// held is cleared even when the window is gone and there is nothing to kill, so that a later
// StartTimer isn't blocked.
void CChartWindow::StopTimer(UINT_PTR id, UINT_PTR& held)
{
    if (!held)
        return;
    if (GetSafeHwnd())
        KillTimer(id);
    held = 0;
}
