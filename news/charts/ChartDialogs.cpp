/*
 * Lets the user edit the chart's settings and colours in two dialogs and carries the result back
 * into the chart. The chart fills the settings dialog from its own state and applies it after OK;
 * Apply sends a pointer to the open dialog and takes the same route through OnApplyProperties. The
 * colour dialog works on a copy of the colour set and can also send it straight to the chart.
 * While a dialog is open, handlers first read the controls into the members, then enable whatever
 * fits the new choice.
 */
#include "news/charts/ChartDialogs.h"

#include "news/resources/ChartSymbols.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/post/PrivateMessages.h"
#include "toolkit/colours/KVZColorPropPage.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

namespace {

// The interval texts by graphInterval: "1 minute", "5 minutes", "15 minutes", "1 hour", "1 day".
constexpr UINT kIntervalStrings[] = {268, 6199, 6200, 6201, 260};
constexpr UINT kFirstFrameString = 260;  // "1 day" .. "2 months": 260 .. 266
constexpr int kFrames = 7;
// The same text names the first frame and interval 4, which is what lets EnableIndicators
// recognize a daily chart by the selected text.
constexpr UINT kDayString = 260;

}  // namespace

// --- CGraphIntervalDlg

CGraphIntervalDlg::CGraphIntervalDlg(CChartWindow* chart, Window* parent)
    : CLocalizedDialog(IDD_GRAPH_INTERVAL, parent), m_pChart(chart)
{
    MapControl(BN_CLICKED, IDC_GRAPH_TIME, &CGraphIntervalDlg::OnChartType);
    MapControl(BN_CLICKED, IDC_GRAPH_TICK, &CGraphIntervalDlg::OnChartType);
    MapControl(BN_CLICKED, IDC_GRAPH_TRADE, &CGraphIntervalDlg::OnSource);
    MapControl(BN_CLICKED, IDC_GRAPH_BIDASK, &CGraphIntervalDlg::OnSource);
    MapControl(BN_CLICKED, IDC_GRAPH_HISTOGRAM, &CGraphIntervalDlg::OnHistogram);
    MapControl(CBN_SELCHANGE, IDC_GRAPH_FRAME, &CGraphIntervalDlg::OnFrameChange);
    MapControl(CBN_SELCHANGE, IDC_GRAPH_INTERVAL, &CGraphIntervalDlg::OnIntervalChange);
    MapControl(BN_CLICKED, IDC_GRAPH_COLOR_SETTINGS, &CGraphIntervalDlg::OnColorSettings);
    MapControl(BN_CLICKED, IDC_GRAPH_FONT, &CGraphIntervalDlg::OnFont);
    MapControl(BN_CLICKED, IDC_CHART_APPLY, &CGraphIntervalDlg::OnApply);
}

// The order is that of the combo box, and its first entry is the fallback when the frame changes:
// frame 0 offers 1 hour, 15 minutes and 5 minutes. Interval 0 is offered by no frame. An index
// outside 0 to 6, such as -1 for no selection, gives an empty list.
std::vector<int> CGraphIntervalDlg::IntervalsOfFrame(int frame)
{
    switch (frame) {
    case 0: return {3, 2, 1};
    case 1:
    case 2:
    case 3: return {3, 2};
    case 4: return {4, 3};
    case 5:
    case 6: return {4};
    default: return {};
    }
}

int CGraphIntervalDlg::IntervalOfText(const QString& text)
{
    // Rows of the interval combo differ by frame, so the row number says nothing by itself and the
    // text is compared instead. The test for empty text keeps no selection from matching a string
    // that came back empty.
    for (int i = 0; i < static_cast<int>(std::size(kIntervalStrings)); ++i)
        if (!text.isEmpty() && text == MakeLocalizedString(kIntervalStrings[i]))
            return i;
    return -1;
}

// The interval is not exchanged here, since its row depends on the frame; TakeSelectedInterval
// reads it by text. Each radio entry names the first button of its group, and the member holds the
// index within it.
void CGraphIntervalDlg::DoDataExchange(DataExchange* dx)
{
    DDX_Control(dx, IDC_GRAPH_FRAME, m_frame);
    DDX_Control(dx, IDC_GRAPH_INTERVAL, m_interval);
    DDX_Radio(dx, IDC_GRAPH_TIME, m_nChartType);
    DDX_Radio(dx, IDC_GRAPH_TRADE, m_nSource);
    DDX_CBIndex(dx, IDC_GRAPH_FRAME, m_nFrame);
    DDX_Radio(dx, IDC_GRAPH_BAR, m_nStyle);
    DDX_Check(dx, IDC_GRAPH_HISTOGRAM, m_bHistogram);
    DDX_Check(dx, IDC_GRAPH_COLORED, m_bColored);
    DDX_Check(dx, IDC_GRAPH_MA, m_bMA);
    DDX_Check(dx, IDC_GRAPH_MACD, m_bMACD);
    DDX_Check(dx, IDC_GRAPH_BOLLINGER, m_bBollinger);
    DDX_Check(dx, IDC_GRAPH_RSI, m_bRSI);
    DDX_Check(dx, IDC_GRAPH_GRID_LINES, m_bGridLines);
    DDX_Radio(dx, IDC_GRAPH_LEFT_Y, m_nSide);
    DDX_Check(dx, IDC_GRAPH_ALL_CHARTS, m_bAllCharts);
}

BOOL CGraphIntervalDlg::OnInitDialog()
{
    LocalizeDialog(IDD_GRAPH_INTERVAL, this);
    CLocalizedDialog::OnInitDialog();
    m_frame.ResetContent();
    for (int i = 0; i < kFrames; ++i)
        m_frame.AddString(MakeLocalizedString(kFirstFrameString + static_cast<UINT>(i)));
    // The base call above exchanged the data while the frame combo was still unfilled, so the
    // frame is selected again. OnFrameChange then fills the intervals, and only after that can the
    // stored interval be found among them.
    m_frame.SetCurSel(m_nFrame);
    OnFrameChange();
    EnableForChartType();
    EnableVolumeOptions();
    if (m_nInterval >= 0 && m_nInterval < static_cast<int>(std::size(kIntervalStrings)))
        m_interval.SelectString(-1, MakeLocalizedString(kIntervalStrings[m_nInterval]));
    if (m_nChartType == 0) {
        if (m_nSource == 1) {
            // Bid and ask carry no volume.
            Enable(IDC_GRAPH_HISTOGRAM, false);
            m_bHistogram = 0;
            m_bColored = 0;
            UpdateData(FALSE);
        }
        // Runs again although OnFrameChange has called it: the stored interval was selected since,
        // and EnableForChartType enabled all indicators of a time chart, which this narrows down.
        EnableIndicators();
        EnableVolumeOptions();
    }
    return TRUE;
}

void CGraphIntervalDlg::Enable(int id, bool enable)
{
    if (Window* control = GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

QString CGraphIntervalDlg::SelectedIntervalText() const
{
    // The combo has no window until the first data exchange binds it, and may have no selection;
    // both give an empty text.
    const int selected = m_interval.GetSafeHwnd() ? m_interval.GetCurSel() : -1;
    return selected >= 0 ? m_interval.GetLBText(selected) : QString();
}

void CGraphIntervalDlg::TakeSelectedInterval()
{
    const int interval = IntervalOfText(SelectedIntervalText());
    // An empty or unknown text leaves the former interval in place.
    if (interval >= 0)
        m_nInterval = interval;
}

void CGraphIntervalDlg::EnableForChartType()
{
    // The buttons are read directly, so the result does not depend on whether UpdateData has run.
    const bool time = !IsDlgButtonChecked(IDC_GRAPH_TICK);
    for (int id : {IDC_GRAPH_FRAME, IDC_GRAPH_INTERVAL, IDC_GRAPH_TRADE, IDC_GRAPH_BIDASK, IDC_GRAPH_BAR,
                   IDC_GRAPH_CANDLE, IDC_GRAPH_LINE, IDC_GRAPH_MA, IDC_GRAPH_MACD, IDC_GRAPH_RSI, IDC_GRAPH_BOLLINGER})
        Enable(id, time);
    // Ticks are trades, whatever the source says: their volume can always be shown.
    Enable(IDC_GRAPH_HISTOGRAM, !time || !IsDlgButtonChecked(IDC_GRAPH_BIDASK));
}

void CGraphIntervalDlg::EnableIndicators()
{
    // The indicators come with daily trade charts only; a tick chart has none.
    const bool daily = !IsDlgButtonChecked(IDC_GRAPH_TICK) && IsDlgButtonChecked(IDC_GRAPH_TRADE) &&
                       SelectedIntervalText().contains(MakeLocalizedString(kDayString));
    const bool histogram = IsDlgButtonChecked(IDC_GRAPH_HISTOGRAM) != 0;
    // A daily trade chart with the histogram off offers the moving average and Bollinger boxes but
    // greys RSI and MACD. Greyed boxes keep their check marks, so the choice returns when they are
    // enabled again.
    Enable(IDC_GRAPH_MA, daily);
    Enable(IDC_GRAPH_BOLLINGER, daily);
    Enable(IDC_GRAPH_RSI, daily && histogram);
    Enable(IDC_GRAPH_MACD, daily && histogram);
}

void CGraphIntervalDlg::EnableVolumeOptions()
{
    const bool histogram = IsDlgButtonChecked(IDC_GRAPH_HISTOGRAM) != 0;
    Enable(IDC_GRAPH_COLORED, histogram);
    // The price axis side can be chosen only without the histogram, so the two groups are always
    // enabled in opposition.
    Enable(IDC_GRAPH_LEFT_Y, !histogram);
    Enable(IDC_GRAPH_RIGHT_Y, !histogram);
}

void CGraphIntervalDlg::OnChartType()
{
    UpdateData(TRUE);
    EnableForChartType();
    // For ticks EnableForChartType has already greyed the indicators; for a time chart it enabled
    // them all and this call narrows them.
    if (m_nChartType == 0)
        EnableIndicators();
}

void CGraphIntervalDlg::OnSource()
{
    UpdateData(TRUE);
    if (m_nSource == 1) {
        Enable(IDC_GRAPH_HISTOGRAM, false);
        m_bHistogram = 0;
        m_bColored = 0;
        // The cleared boxes are written back before the calls below, because those read the check
        // marks from the controls and not from the members.
        UpdateData(FALSE);
    } else {
        Enable(IDC_GRAPH_HISTOGRAM, true);
    }
    EnableIndicators();
    EnableVolumeOptions();
}

void CGraphIntervalDlg::OnHistogram()
{
    UpdateData(TRUE);
    EnableIndicators();
    EnableVolumeOptions();
}

void CGraphIntervalDlg::OnFrameChange()
{
    const QString selected = SelectedIntervalText();
    m_interval.ResetContent();
    for (int interval : IntervalsOfFrame(m_frame.GetCurSel()))
        m_interval.AddString(MakeLocalizedString(kIntervalStrings[interval]));
    // A choice the new frame also offers survives: "1 hour" in frame 1 stays when moving to frame
    // 4, now in row 1. "5 minutes" is not offered there, so row 0, "1 day", is taken. The
    // indicators are set by hand because selecting a row from code sends no selection message.
    const int again = selected.isEmpty() ? -1 : m_interval.FindStringExact(-1, selected);
    m_interval.SetCurSel(again >= 0 ? again : 0);
    EnableIndicators();
}

void CGraphIntervalDlg::OnIntervalChange()
{
    UpdateData(TRUE);
    EnableIndicators();
}

void CGraphIntervalDlg::OnColorSettings()
{
    CChartColorDlg colors(m_pChart, this);
    colors.m_colors = m_colors;
    if (colors.DoModal() != IDOK)
        return;
    m_colors = colors.m_colors;
    // Colours already applied from the colour dialog have reached the chart, so only a later
    // change marks the set for OnApplyProperties.
    if (colors.m_bChangedSinceApply)
        m_bColorsChanged = true;
}

void CGraphIntervalDlg::OnFont()
{
    if (m_pChart && m_pChart->GetParent())
        m_pChart->GetParent()->SendMessage(WM_COMMAND, ID_FONT_WND);
}

void CGraphIntervalDlg::OnApply()
{
    UpdateData(TRUE);
    // The pointer to this dialog is read while SendMessage waits, so the members and the interval
    // must be brought up to date first.
    TakeSelectedInterval();
    if (m_pChart && m_pChart->GetSafeHwnd())
        m_pChart->SendMessage(WM_CHART_SETPROPERTIES, reinterpret_cast<WPARAM>(this));
}

void CGraphIntervalDlg::OnOK()
{
    // Read before the base call, which ends the dialog.
    TakeSelectedInterval();
    CLocalizedDialog::OnOK();
}

// --- CChartColorDlg

CChartColorDlg::CChartColorDlg(CChartWindow* chart, Window* parent)
    : CLocalizedDialog(IDD_CHART_COLOR, parent), m_pChart(chart)
{
    MapControl(LBN_SELCHANGE, IDC_CHART_COLOR_LIST, &CChartColorDlg::OnSelChange);
    MapControl(LBN_DBLCLK, IDC_CHART_COLOR_LIST, &CChartColorDlg::OnColor);
    MapControl(BN_CLICKED, IDC_CHART_COLOR_CHOOSE, &CChartColorDlg::OnColor);
    MapControl(BN_CLICKED, IDC_CHART_APPLY, &CChartColorDlg::OnApply);
}

void CChartColorDlg::DoDataExchange(DataExchange* dx)
{
    DDX_Control(dx, IDC_CHART_COLOR_LIST, m_list);
    DDX_Control(dx, IDC_CHART_COLOR_SWATCH, m_swatch);
}

BOOL CChartColorDlg::OnInitDialog()
{
    LocalizeDialog(IDD_CHART_COLOR, this);
    CLocalizedDialog::OnInitDialog();
    // The set's order: the names' bytes.
    m_list.ResetContent();
    for (const auto& [name, color] : m_colors.colors)
        m_list.AddString(name);
    if (m_list.GetCount() > 0) {
        m_list.SetCurSel(0);
        // The name is kept beside the selection because CurrentColor and OnColor look the colour
        // up by name, not by row.
        m_strCurrent = m_list.GetText(0);
    }
    m_bChangedSinceApply = false;
    if (Window* apply = GetDlgItem(IDC_CHART_APPLY))
        apply->EnableWindow(FALSE);
    return TRUE;
}

COLORREF CChartColorDlg::CurrentColor() const
{
    const auto it = m_colors.colors.find(m_strCurrent);
    // An unknown or empty name paints the swatch in the dialog's face colour, so it looks blank.
    return it == m_colors.colors.end() ? GetSysColor(COLOR_BTNFACE) : it->second;
}

void CChartColorDlg::OnSelChange()
{
    const int selected = m_list.GetCurSel();
    if (selected >= 0)
        m_strCurrent = m_list.GetText(selected);
    m_swatch.Invalidate();
}

void CChartColorDlg::OnColor()
{
    const auto it = m_colors.colors.find(m_strCurrent);
    if (it == m_colors.colors.end())
        return;
    ColorDialog dialog(it->second, CC_RGBINIT | CC_FULLOPEN, GetWidget());
    dialog.SetCustomColors(&CKVZColorPropPage::CustomColors());
    if (dialog.DoModal() != IDOK)
        return;
    // The iterator still points into the set, so the new colour replaces the old one under the
    // same name. The swatch is repainted because it asks CurrentColor only when painting.
    it->second = dialog.GetColor();
    m_bChangedSinceApply = true;
    if (Window* apply = GetDlgItem(IDC_CHART_APPLY))
        apply->EnableWindow(TRUE);
    m_swatch.Invalidate();
}

void CChartColorDlg::OnApply()
{
    // Sent: the chart has taken the colours when this returns.
    if (m_pChart && m_pChart->GetSafeHwnd())
        m_pChart->SendMessage(WM_CHART_SETCOLORS, reinterpret_cast<WPARAM>(&m_colors));
    m_bChangedSinceApply = false;
    if (Window* apply = GetDlgItem(IDC_CHART_APPLY))
        apply->EnableWindow(FALSE);
}

void CChartColorDlg::CSwatch::OnPaint()
{
    Static::OnPaint();
    PaintDc dc(GetClientWidget(), GetPaintRegion());
    dc.FillSolidRect(GetClientRect(), m_dialog.CurrentColor());
}

// --- the chart's side

void CChartWindow::ShowPropertiesDialog()
{
    CGraphIntervalDlg dialog(this, this);
    // Chart type and source fold one value into two: 0 is ticks, 1 is time with bid and ask, 2 is
    // time with trades. OnApplyProperties folds them back, and for ticks it ignores the source.
    dialog.m_nChartType = graphType == 0 ? 1 : 0;
    dialog.m_nSource = graphType == 1 ? 1 : 0;
    dialog.m_nFrame = graphPeriod;
    dialog.m_nInterval = graphInterval;
    dialog.m_nStyle = graphStyle;
    dialog.m_bMA = graphMA;
    dialog.m_bMACD = graphMACD;
    dialog.m_bBollinger = graphBollinger;
    dialog.m_bRSI = graphRSI;
    dialog.m_bAxesShown = m_bAxesShown;
    dialog.m_bGridLines = m_bGridLines;
    dialog.m_nSide = m_bPriceAxisRight;
    dialog.m_bHistogram = graphShowVolume;
    dialog.m_bColored = graphVolumeColor;
    ExchangeColors(dialog.m_colors, true);
    if (dialog.DoModal() == IDOK)
        OnApplyProperties(dialog);
}

void CChartWindow::OnApplyProperties(const CGraphIntervalDlg& dialog)
{
    graphType = dialog.m_nChartType == 1 ? 0 : dialog.m_nSource == 1 ? 1 : 2;
    // A value the dialog could not show stays the chart's.
    SetInterval(dialog.m_nInterval >= 0 && dialog.m_nInterval <= 4 ? dialog.m_nInterval : graphInterval);
    SetPeriod(dialog.m_nFrame >= 0 && dialog.m_nFrame <= 6 ? dialog.m_nFrame : graphPeriod);
    SetStyle(dialog.m_nStyle >= 0 && dialog.m_nStyle <= 2 ? dialog.m_nStyle : graphStyle);
    if ((dialog.m_bHistogram != 0) != (graphShowVolume != 0)) {
        graphShowVolume = dialog.m_bHistogram != 0 ? 1 : 0;
        // Only a real change of the histogram repeats the layout. Without a window the size is
        // taken as 0 by 0.
        const RECT client = GetSafeHwnd() ? GetClientRect() : RECT{};
        OnSize(SIZE_RESTORED, client.right, client.bottom);
    }
    graphVolumeColor = dialog.m_bColored != 0 ? 1 : 0;
    graphMA = dialog.m_bMA != 0 ? 1 : 0;
    graphMACD = dialog.m_bMACD != 0 ? 1 : 0;
    graphBollinger = dialog.m_bBollinger != 0 ? 1 : 0;
    graphRSI = dialog.m_bRSI != 0 ? 1 : 0;
    m_bAxesShown = dialog.m_bAxesShown != 0 ? 1 : 0;
    m_bGridLines = dialog.m_bGridLines != 0 ? 1 : 0;
    m_bPriceAxisRight = dialog.m_nSide != 0 ? 1 : 0;
    if (dialog.m_bColorsChanged) {
        // ExchangeColors takes a set it may write to, while the dialog is const here, so it works
        // on a copy.
        ChartColorSet colors = dialog.m_colors;
        ExchangeColors(colors, false);
    }
    // Cleared before the closing Refresh, so the history is not taken as present under the new
    // type, interval or period.
    m_bHistoryPresent = false;
    if (dialog.m_bAllCharts) {
        // Saved before the message is posted, since its receivers load what was saved. The
        // container is three parents up and each step may be missing; the message carries this
        // chart's own quote window.
        SaveSettings(-1);
        // The quote container reloads the defaults into every other quote window's chart.
        Window* quotes = GetParent();
        Window* above = quotes ? quotes->GetParent() : nullptr;
        if (Window* container = above ? above->GetParent() : nullptr)
            container->PostMessage(WM_FE_CHARTDEFAULTS, reinterpret_cast<WPARAM>(quotes));
    }
    Refresh();
}

LRESULT CChartWindow::OnSetProperties(WPARAM wParam, LPARAM)
{
    // Sent by the dialog's Apply, which waits for it.
    if (auto* dialog = reinterpret_cast<const CGraphIntervalDlg*>(wParam))
        OnApplyProperties(*dialog);
    return 0;
}
