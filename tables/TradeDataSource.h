#pragma once
// The table objects over the full trade row: the plain trade table, the Trades window's filtered
// list and a chart's live ticks.
#include "platform/ui/post/Hwnd.h"
#include "platform/ui/post/WinTypes.h"
#include "tables/DataFilter.h"
#include "tables/TradeItem.h"
#include "tables/TradeSortOrder.h"

#include <atomic>

// The chart window's live tick: the lParam is a heap copy of the CTradeItem, owned by the
// window layer (freed after the handler, or when the chart is gone).
inline constexpr UINT WM_CHART_TICK = 1145;

// Every trade of table "Trade", in the trade sort order.
class CTradeDataSource : public TPlacedDataSource<CTradeItem> {
public:
    explicit CTradeDataSource(bool waitable = false, StreamRegistry& registry = TheStreamRegistry());

    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override;
    // The current row's text of a list column with the list's display rate (may be null).
    void GetDisplayText(int column, QString& text, const CurRate* rate) const override;
    int GetColorFolder() const override { return 43; }
    void LoadColors() override;
    // "New" for statuses 1, 14, 32, "Deleted" for 3, 4, 5, 11, else "Text"; the row's status, or
    // the current row's when the index is out of range.
    COLORREF GetRowTextColor(int row) const override;
    QString GetTableName() const override { return QStringLiteral("Trade"); }
};

// The Trades window's list: the trades that its filter accepts (the window owns the filter).
class CTradesDataObject : public CTradeDataSource, public ItfFilteredDS {
public:
    explicit CTradesDataObject(bool waitable = false, StreamRegistry& registry = TheStreamRegistry());

    // A row the filter rejects is dropped; an update the filter rejects leaves the old row.
    void InsertItem(const CTradeItem& item) override;
    void UpdateItem(const CTradeItem& item) override;
    // Reopens the stream, so that the rows are rebuilt under the current filter.
    void Refilter() override;

    ItfDataFilter* m_pFilter = nullptr;

private:
    bool Rejects(const CTradeItem& item) const;
};

// What the ticks object needs of its chart window.
class ITradeChart {
public:
    virtual QString GetChartInstrument() const = 0;
    virtual Hwnd GetChartWindow() const = 0;
    // A working day and a time of day within the chart's trading hours.
    virtual bool AcceptsTradeMoment(const Moment& moment) const = 0;

protected:
    ~ITradeChart() = default;
};

// A chart's live trades: keeps no rows; each qualifying trade of the chart's instrument is posted
// to the chart window.
class CTradesTicksDataObject : public CTradeDataSource {
public:
    explicit CTradesTicksDataObject(bool waitable = false, StreamRegistry& registry = TheStreamRegistry());

    // Set by the chart before it opens the stream.
    void SetChart(ITradeChart* chart) { m_pChart = chart; }

    // Insert: a non-repo trade of status 2 or 12, or 18 with type 'A'. Update: status 2 only.
    void InsertItem(const CTradeItem& item) override;
    void UpdateItem(const CTradeItem& item) override;
    // Both bounds are the chart's instrument, in the exchange's code page.
    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override;

protected:
    // Hands the trade to the chart window (when attached and accepting its affirm moment).
    virtual void PostTick(const CTradeItem& item);

private:
    void Tick(const CTradeItem& item);

    std::atomic<ITradeChart*> m_pChart{nullptr};
};

// Re-sorts a trade table by the trade sort order and tells its listeners that everything changed.
void ResortTrades(CTradeDataSource& table);

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CTradeItem);
extern template class TPlacedDataSource<CTradeItem>;
