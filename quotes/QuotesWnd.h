#pragma once
// The order book of one instrument: the detail bar on top, the bids left and the asks right, each best
// price first. From a row the trader opens an order page (the row's default command) or, on another
// firm's quote of an order-driven instrument, the counter order. In chart mode the instrument's chart
// takes the lists' place; when a chart window cannot be made, charts are unavailable for the whole run
// and the lists are shown.
#include "quotes/QuoteDetailDlg.h"

#include "news/charts/ChartWindow.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/lists/FEHeaderBaseWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/QuoteDataSource.h"

#include <QString>

#include <atomic>
#include <cstdint>

class CQuoteContainer;
class CQuotesWnd;

// Whether chart windows can be made: 1 at start, cleared for good when one cannot be created.
extern int g_chartsAvailable;

// The quote window's timer that repaints quotes that stopped being recent.
inline constexpr UINT_PTR QUOTES_RECENT_TIMER = 109;
inline constexpr UINT kQuotesRecentMilliseconds = 10000;

class CQuotesHeaderDoCounterOrder {
public:
    virtual ~CQuotesHeaderDoCounterOrder() = default;
    virtual void DoCounterOrder() = 0;
    virtual QString GetIssue() const = 0;
    // The firm of the row; empty when there is no such row.
    virtual QString GetRowFirm(int row) const = 0;
};

// One side's list: the counter order on another firm's quote, the quote window's commands, and the
// rows of a firm repainted when the limit that firm grants the user's firm changes.
class CQuotesListWnd : public CFEListWnd {
public:
    explicit CQuotesListWnd(int flags);
    ~CQuotesListWnd() override;

    void SetCounterOrder(CQuotesHeaderDoCounterOrder* header) { m_pHeader = header; }
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id) override;
    void PrepareContextMenu(Menu& menu) override;
    LOGFONT* GetLogFont() override;
    void OnEnterKey() override;

    // Rows repainted for limit changes (for the tests).
    int LimitRepaintCount() const { return m_nLimitRepaints; }
    // Another firm's quote of an order-driven instrument, not an auction: the counter order's rows.
    bool TakesCounterOrder() const;
    CQuotesWnd* QuotesWnd() const;

protected:
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnDestroy() override;

private:
    LRESULT OnLimitRowChanged(WPARAM limitRow, LPARAM);
    bool CanCounterOrder() const;

    static void LimitReset(void* context);
    static void LimitRowsMoved(void* context, int lower, int higher);
    static void LimitRowInsertedOrDeleted(void* context, int index);
    static void LimitRowChanged(void* context, int index);
    static const ListenerRoutines kLimitListener;
    // On the Limit table's thread, its lock held: whether the row is a limit granted to the user's firm.
    static bool GrantsUsersFirm(int index);

    CQuotesHeaderDoCounterOrder* m_pHeader = nullptr;
    Hwnd m_hQuotesList;
    bool m_bLimitListening = false;
    int m_nLimitRepaints = 0;
};

// One side of the book: the list, its layout and its table object.
template <class Item>
class TQuoteHeaderWnd : public THeaderWnd<CQuotesListWnd, TQuoteDataSource<Item>, CQuoteSizeInfo, CFEHeaderBaseWnd>,
                        public CQuotesHeaderDoCounterOrder {
    using Base = THeaderWnd<CQuotesListWnd, TQuoteDataSource<Item>, CQuoteSizeInfo, CFEHeaderBaseWnd>;

public:
    explicit TQuoteHeaderWnd(StreamRegistry& registry);

    // The side shows the instrument (reopened), or nothing (closed) for an empty name.
    void SetIssue(const QString& issue);
    int GetPercentFlag() const { return m_nPercentFlag; }
    // The recent flags measured again; the list repainted when any changed.
    void RefreshRecent();

    void DoCounterOrder() override;
    QString GetIssue() const override;
    QString GetRowFirm(int row) const override;
    COLORREF GetKeyColor(const QString& code) override;
    LOGFONT* GetLogFont() override;
    // With charts and the main window's transparency on, the band draws its own captions.
    void PaintHeader() override;

private:
    int m_nPercentFlag = 128;
};

extern template class TQuoteHeaderWnd<CQuoteBidItem>;
extern template class TQuoteHeaderWnd<CQuoteAskItem>;

class CQuotesWnd : public CFECurWnd, public IQuoteDetailOwner, public IChartHost {
public:
    class CHeaderBid : public TQuoteHeaderWnd<CQuoteBidItem> {
    public:
        using TQuoteHeaderWnd::TQuoteHeaderWnd;
    };
    class CHeaderAsk : public TQuoteHeaderWnd<CQuoteAskItem> {
    public:
        using TQuoteHeaderWnd::TQuoteHeaderWnd;
    };

    explicit CQuotesWnd(StreamRegistry& registry = TheStreamRegistry());
    ~CQuotesWnd() override;

    // The bar, both lists and the timer, in the parent's client rectangle.
    BOOL Create(const RECT& rect, Window* parent, UINT id);

    // Settings of window n, section "CQuotesWnd<n>" and its neighbours.
    void LoadSettings(int n);
    void SaveSettings(int n);
    void Relayout();
    // The window, its bar and its lists repainted (also after the chart recorded a new picture).
    void RepaintAll() override;
    // The defaults of all charts reloaded into this window's chart, with its colours and font.
    void ApplyChartDefaults();
    // The instrument of the bar, a drop or the container: a known instrument outside auctions only.
    void SelectIssue(const QString& issue);

    // IQuoteDetailOwner
    bool ShowsYield() const override;
    void SetShowYield(bool yield) override;
    bool ShowsChart() const override { return m_bShowChart != 0; }
    void AddWindowMenuItems(Menu& menu) override;

    void GetMinSize(SIZE* size) override;
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    LOGFONT* GetLogFont() override;

    CQuoteDetailDlg m_bar;
    CHeaderBid m_bid;
    CHeaderAsk m_ask;
    CChartWindow m_chart;
    std::uint8_t m_bShowChart = 0;
    // Set by the container that owns the window: a failed quick order goes on to the order pages.
    bool m_bHandOverFailedOrders = false;
    // The page that shows the window, null while it stands alone: its font, its mode menu.
    CQuoteContainer* m_pContainer = nullptr;
    // Set by a page of many books: the chart is made when it is first needed (shown, its properties
    // asked), not with the window, as a hidden chart costs more to make than the rest of the window.
    bool m_bChartOnDemand = false;
    RECT m_rcBar{};
    RECT m_rcBid{};
    RECT m_rcAsk{};

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(Window* oldWindow) override;
    void OnTimer(UINT_PTR id) override;
    void OnContextMenu(Window* window, POINT point) override;

private:
    LRESULT OnSetIssueMessage(WPARAM, LPARAM issue);
    LRESULT OnSetViewStopMessage(WPARAM stop, LPARAM);
    void OnNextPane(bool backwards);
    void ShowLists();
    void ShowChart();
    // The chart window, made when first needed; false when charts are unavailable.
    bool MakeChart();

    // The window number whose chart settings the chart takes when it is made; -1: the defaults only.
    int m_nChartSettings = -1;
};
