#pragma once
// The chart's two settings dialogs, each run modally for one chart window: "Chart Properties"
// (CGraphIntervalDlg) sets the chart type, source, frame, interval, style, volume histogram,
// indicators, grid and price-axis side, and can make them the defaults of all charts; its "Color
// Settings..." opens "Chart Color Settings" (CChartColorDlg) on the chart's 18 colours. Both apply
// to the chart without closing: Apply sends the chart WM_CHART_SETPROPERTIES or WM_CHART_SETCOLORS.
#include "news/charts/ChartWindow.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Static.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include <QString>

class CGraphIntervalDlg : public CLocalizedDialog {
public:
    explicit CGraphIntervalDlg(CChartWindow* chart, Window* parent = nullptr);

    // The intervals a frame offers (values of graphInterval), in the list's order.
    static std::vector<int> IntervalsOfFrame(int frame);
    // The interval of a list text; -1 for none.
    static int IntervalOfText(const QString& text);

    // The values, -1 (radios, combos) or 0 (check boxes) until the chart fills them.
    int m_nChartType = -1;  // 0 time, 1 tick
    int m_nSource = -1;     // 0 trades, 1 bid and ask
    int m_nFrame = -1;
    int m_nInterval = -1;
    int m_nStyle = -1;  // 0 bar, 1 candle, 2 line
    int m_bHistogram = 0;
    int m_bColored = 0;
    int m_bMA = 0;
    int m_bMACD = 0;
    int m_bBollinger = 0;
    int m_bRSI = 0;
    int m_bGridLines = 0;
    int m_nSide = -1;  // 0 left, 1 right
    int m_bAllCharts = 0;
    int m_bAxesShown = 0;  // no control: carried from the chart and back
    ChartColorSet m_colors;
    // The colour dialog closed with changes its Apply had not handed to the chart.
    bool m_bColorsChanged = false;

    // The enabling rules of the controls.
    void EnableForChartType();
    void EnableIndicators();
    void EnableVolumeOptions();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnChartType();
    void OnSource();
    void OnHistogram();
    void OnFrameChange();
    void OnIntervalChange();
    void OnColorSettings();
    void OnFont();
    void OnApply();
    // The interval of the selected text, when one is selected.
    void TakeSelectedInterval();
    QString SelectedIntervalText() const;
    void Enable(int id, bool enable);

    CChartWindow* m_pChart;
    ComboBox m_frame;
    ComboBox m_interval;
};

class CChartColorDlg : public CLocalizedDialog {
public:
    explicit CChartColorDlg(CChartWindow* chart, Window* parent = nullptr);

    ChartColorSet m_colors;
    QString m_strCurrent = QStringLiteral("Axis");
    // Colours chosen since the last Apply (or since the dialog opened).
    bool m_bChangedSinceApply = false;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    // The swatch: the current item's colour over its whole client area.
    class CSwatch : public Static {
    public:
        explicit CSwatch(CChartColorDlg& dialog) : m_dialog(dialog) {}

    protected:
        void OnPaint() override;

    private:
        CChartColorDlg& m_dialog;
    };

    COLORREF CurrentColor() const;
    void OnSelChange();
    void OnColor();
    void OnApply();

    CChartWindow* m_pChart;
    ListBox m_list;
    CSwatch m_swatch{*this};
};
