#pragma once
// The chart pane of a quote window: the price history of the window's instrument as a time chart
// (bars, candles or a line over a frame and an interval, with a volume histogram and indicators) or
// the latest trades as a tick chart. History comes from the chart server, live trades from the
// instrument's trade stream; both arrive as posted messages. The settings live per quote window in
// "CQuotesWnd<n>", the defaults of all charts in "CQuotesWndDefault".
//
// The chart never reaches its quote window but through the toolkit base, its handle and the one
// call-back it is given (IChartHost). It draws through IChart2D: the control it makes, or a fake
// handed to it (tests).
//
// Around the series: the time-axis labels, the tooltip with the values of the point under the mouse
// (a child window of the chart, shown 200 ms after the mouse rests on a point), the colours and their
// exchange with the dialogs, the chart font (ChartAxes.cpp); the properties and colour dialogs
// (ChartDialogs.h).
#include "news/charts/ChartHistory.h"

#include "platform/ui/chart/Chart2D.h"
#include "tables/TradeDataSource.h"
#include "tables/WholeTable.h"
#include "toolkit/FECurWnd.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CGraphIntervalDlg;
class CIssuesWideItem;
class QPicture;

// A chart's colours by their names (the names of the colour table below).
struct ChartColorSet {
    std::map<QString, COLORREF> colors;
};
inline constexpr UINT WM_CHART_SETCOLORS = 1150;
inline constexpr UINT WM_CHART_SETPROPERTIES = 1151;

// The chart's colours, in the order of their settings keys.
enum ChartColor : int {
    kChartColorChart,
    kChartColorBackground,
    kChartColorGrid,
    kChartColorAxis,
    kChartColorVolumeHigher,
    kChartColorVolumeLower,
    kChartColorBollingerHigh,
    kChartColorBollingerMedium,
    kChartColorBollingerLow,
    kChartColorMA,
    kChartColorRSI9,
    kChartColorRSI14,
    kChartColorRSI25,
    kChartColorMACDFast,
    kChartColorMACDSignal,
    kChartColorTickHigh,
    kChartColorTickMedium,
    kChartColorTickLow,
    kChartColorCount
};
struct ChartColorEntry {
    const char* key;
    COLORREF defaultColor;
    const char* name;
};
extern const std::array<ChartColorEntry, kChartColorCount> kChartColors;

// What the chart asks of the window that hosts it.
class IChartHost {
public:
    // A new picture of the chart was recorded (transparency mode): the host repaints itself, its
    // detail bar and its lists over it.
    virtual void RepaintAll() = 0;

protected:
    ~IChartHost() = default;
};

// A record of the drawing list that is a point of the price series: the first, and each with data
// and a close. The n-th of them is the series' point n.
bool IsPlottedChartRecord(const ChartRecord& record, std::size_t index);

// The chart font's size in points for a display of that many pixels per inch, rounded as MulDiv
// rounds (lfHeight -16 at 96 is 12 points).
int ChartFontPoints(const LOGFONT& font, int pixelsPerInchY);

class CChartWindow : public CFECurWnd, public ITradeChart, public IChart2DEvents {
public:
    static constexpr UINT kWindowId = 5506;
    static constexpr UINT_PTR kRefreshTimer = 1;
    static constexpr UINT_PTR kRetryTimer = 5;
    // Redraws a tick chart at most once a frame, however fast trades come.
    static constexpr UINT_PTR kTickRedrawTimer = 6;
    // The tooltip: shown after the mouse rested on a point, hidden again after a while.
    static constexpr UINT_PTR kToolTipShowTimer = 7;
    static constexpr UINT_PTR kToolTipHideTimer = 8;
    static constexpr UINT kRetryMilliseconds = 2000;
    static constexpr UINT kTickRedrawMilliseconds = 16;
    static constexpr UINT kToolTipShowMilliseconds = 200;
    static constexpr UINT kToolTipHideMilliseconds = 32767;
    // The longest tooltip text, in characters.
    static constexpr int kToolTipTextMax = 159;
    // The width in pixels of a text in a font (the axis labels' spacing; tests give fixed widths).
    using TextMeasure = std::function<int(const LOGFONT& font, const QString& text)>;

    // The history request (tests record it instead); requestId takes the id of the request sent.
    using HistoryRequester =
        std::function<int(const QString& instrument, Hwnd window, const ChartRequestSettings& settings, double start,
                          double end, std::uint16_t& requestId)>;
    // The most requests a chart waits for at once; an older one is given up.
    static constexpr std::size_t kMaxPendingRequests = 64;

    // control: the control to draw through instead of the one the window makes (tests).
    explicit CChartWindow(IChartHost* host = nullptr, IChart2D* control = nullptr,
                          StreamRegistry& registry = TheStreamRegistry());
    ~CChartWindow() override;

    // A hidden child of the quote window with its control; false when either cannot be made.
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id = kWindowId);

    void LoadSettings(int n);
    void SaveSettings(int n);
    void ApplyColors();
    void ApplyChartFont(const LOGFONT& font);
    void SetIssue(const QString& name);
    void SetInterval(int interval);
    void SetPeriod(int period);
    void SetStyle(int style);
    void Refresh();
    void Redraw();
    QString GetCaption() const;
    // WM_FE_SETVIEWRATE: 0 when the currency is the one shown.
    LRESULT OnSetViewRate(const QString& currency);
    LRESULT OnInitViewRate();
    // The reply's records into the kept history: extending it when history is present, else
    // replacing it. A kept record at or after the reply's first moment gives way to the reply's
    // (the server's row of an interval that was still running when it was last asked).
    void MergeHistory(std::vector<ChartRecord> records);

    // The series (Redraw calls them).
    void FillGaps();
    void DrawPriceSeries(const std::vector<ChartRecord>& list);
    void DrawVolume(const std::vector<ChartRecord>& list);
    void DrawIndicators(const std::vector<ChartRecord>& list, double scale, double offset);
    void DrawTicks(const std::vector<ChartRecord>& history);
    void ClearSeries();
    // The price in the view currency: unchanged when the instrument is unknown or no conversion
    // applies; MissingValue when the conversion fails.
    double ConvertChartPrice(double price) const;
    // Moves the moment back by the frame.
    void StepBackPeriod(Moment& moment) const;
    // The labels of the time axis for the frame, spaced so that they do not overlap.
    void LabelTimeAxis(const std::vector<ChartRecord>& list);
    void SetTextMeasure(TextMeasure measure) { m_measure = std::move(measure); }
    // The point of the price or tick series (its number from 1) within 5 pixels of the control's
    // pixel.
    bool HitTestPoint(int x, int y, int& point);
    // The values of the point at the control's pixel, cut to kToolTipTextMax; empty when no point
    // is there.
    QString OnToolTipText(int x, int y);
    // read: the set takes the chart's colours; else the chart takes the set's (a name the set lacks
    // keeps its colour) and shows them.
    void ExchangeColors(ChartColorSet& set, bool read);
    // The "Chart Properties" dialog for this chart; its OK applies the settings.
    void ShowPropertiesDialog();
    // The dialog's settings onto the chart (its OK and Apply); the defaults of all charts when it
    // says so.
    void OnApplyProperties(const CGraphIntervalDlg& dialog);
    // The control's mouse events: the tooltip follows the point under the mouse.
    void OnControlMouseMove(int button, int shift, int x, int y) override;
    void OnControlMouseDown(int button, int shift, int x, int y) override;
    void OnControlMouseUp(int button, int shift, int x, int y) override;
    void OnControlDblClick() override {}
    // The tooltip window, null when the chart has none; shown while it shows values.
    Window* ToolTip() const { return m_pToolTip.get(); }
    bool ToolTipShown() const;
    int ToolTipPoint() const { return m_nToolTipPoint; }

    // ITradeChart: the stream's thread, under the registry lock.
    QString GetChartInstrument() const override;
    Hwnd GetChartWindow() const override;
    bool AcceptsTradeMoment(const Moment& moment) const override;

    void SetHistoryRequester(HistoryRequester requester) { m_requester = std::move(requester); }
    IChart2D& Control() { return m_pControl ? *m_pControl : m_chart; }
    CChart2D& ControlWindow() { return m_chart; }
    const std::vector<ChartRecord>& History() const { return m_history; }
    const std::vector<ChartRecord>& DrawingList() const { return m_drawing; }
    const QString& Issue() const { return m_strIssue; }
    double Start() const { return m_start; }
    double End() const { return m_end; }
    double LastEnd() const { return m_lastEnd; }
    bool HistoryPresent() const { return m_bHistoryPresent; }
    bool TicksOpen() const { return m_bTicksOpen; }
    UINT_PTR RefreshTimerId() const { return m_nRefreshTimer; }
    UINT_PTR RetryTimerId() const { return m_nRetryTimer; }
    COLORREF GetColor(ChartColor c) const { return m_colors[c]; }
    void SetColor(ChartColor c, COLORREF color) { m_colors[c] = color; }
    const QString& PriceTitle() const { return m_strPriceTitle; }
    // The picture recorded in transparency mode; null without one.
    const QPicture* Picture() const { return m_picture.get(); }
    // The chart drawn at the client size, what the quote window paints under its transparent lists.
    std::unique_ptr<QPicture> RenderToMetafile();
    int TickRedraws() const { return m_nTickRedraws; }
    // The live trades' table object (benchmarks feed it as the stream would).
    CTradesTicksDataObject& TickStream() { return m_ticks; }

    int graphInterval = 3;
    int graphType = 2;
    int graphStyle = 0;
    int graphPeriod = 3;
    std::uint8_t graphMA = 0;
    std::uint8_t graphMACD = 0;
    std::uint8_t graphBollinger = 0;
    std::uint8_t graphRSI = 0;
    std::uint8_t graphShowVolume = 0;
    std::uint8_t graphVolumeColor = 0;
    std::uint8_t m_bAxesShown = 1;
    std::uint8_t m_bGridLines = 1;
    std::uint8_t m_bPriceAxisRight = 1;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(Window* oldWindow) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void CreateToolTip();
    void ShowToolTip();
    void HideToolTip();
    LRESULT OnSetColors(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetProperties(WPARAM wParam, LPARAM lParam);
    LRESULT OnHistory(WPARAM wParam, LPARAM lParam);
    LRESULT OnTick(WPARAM wParam, LPARAM lParam);
    void FillGapRange(const Moment& a, const Moment& b);
    bool IsTradingSlot(const Moment& moment) const;
    void StepBackTradingDays(Moment& moment, int days) const;
    // The converted price from a looked-up instrument (the conversion's one place).
    double ConvertWith(const CIssuesWideItem* issue, double price) const;
    void RefreshConversion() const;
    void OpenTicks();
    void CloseTicks();
    void RedrawTicks();
    void SetTradingHours(const std::array<std::uint8_t, 4>& hours);
    void MergeHistory(std::vector<ChartRecord> records, bool extend);
    void StartTimer(UINT_PTR id, UINT milliseconds, UINT_PTR& held);
    void StopTimer(UINT_PTR id, UINT_PTR& held);
    ChartRequestSettings RequestSettings() const;
    void Request(double first, double second);

    CChart2D m_chart;
    IChart2D* m_pControl = nullptr;
    IChartHost* m_pHost = nullptr;
    HistoryRequester m_requester;
    // The requests whose replies the chart still takes: the last one that replaces the history and
    // the refreshes after it, each with whether its reply extends the history.
    struct PendingRequest {
        std::uint16_t id;
        bool extend;
    };
    std::vector<PendingRequest> m_pending;
    bool m_bHistoryPresent = false;
    QString m_strIssue;  // written under the registry lock
    double m_start = 0;
    double m_end = 0;
    double m_lastEnd = 0;
    UINT_PTR m_nRefreshTimer = 0;
    UINT_PTR m_nRetryTimer = 0;
    UINT_PTR m_nTickTimer = 0;
    bool m_bCreated = false;
    std::vector<ChartRecord> m_drawing;
    std::vector<ChartRecord> m_history;
    std::array<COLORREF, kChartColorCount> m_colors{};
    std::array<std::uint8_t, 4> m_hours{};  // start hour, start minute, end hour, end minute; under the registry lock
    Hwnd m_hSelf;                           // under the registry lock
    WholeTable<CTradesTicksDataObject> m_ticks;
    bool m_bTicksOpen = false;
    QString m_strPriceTitle;
    bool m_bTransparency = false;
    std::unique_ptr<QPicture> m_picture;
    int m_nTickRedraws = 0;
    // The instrument a redraw converts with, looked up once per redraw.
    mutable std::unique_ptr<CIssuesWideItem> m_pConversionIssue;
    mutable bool m_bConversionKnown = false;
    TextMeasure m_measure;
    std::unique_ptr<Window> m_pToolTip;
    int m_nToolTipPoint = -1;
    POINT m_toolTipAt{-1, -1};  // the mouse in the control's pixels
    UINT_PTR m_nToolTipShowTimer = 0;
    UINT_PTR m_nToolTipHideTimer = 0;
};
