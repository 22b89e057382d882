#pragma once
// The table objects over trade reports: the shared report table (column list, colours, texts), the
// Reports window's list, and the watcher of one report for the entry pages.
#include "platform/ui/post/Hwnd.h"
#include "tables/DataFilter.h"
#include "tables/ExchangeClock.h"
#include "tables/ObjectSnoopy.h"
#include "tables/ReportItem.h"
#include "tables/TradeSortOrder.h"

#include <atomic>

// Command ids the lists return as their default command.
inline constexpr int kCmdTradeReportPage = 5312;
inline constexpr int kCmdRepoReportPage = 5772;

// Every report of table "Trade" as Item (CReportItem or a record derived from it).
template <class Item>
class TReportDataSource : public TPlacedDataSource<Item> {
    using Base = TPlacedDataSource<Item>;

public:
    explicit TReportDataSource(StreamRegistry& registry = TheStreamRegistry(), const char* key = "issue_name")
        : Base("Trade", TradeColumnList(), key, registry)
    {
        CReportItem::LoadColors();
    }

    void GetCellText(int column, QString& text) const override { this->m_current.GetFieldText(column, nullptr, text); }
    void GetDisplayText(int column, QString& text) const override { GetDisplayText(column, text, nullptr); }
    // The current row's Reports list text with the list's display rate (may be null).
    void GetDisplayText(int column, QString& text, const CurRate* rate) const override
    {
        this->m_current.GetColumnText(column, rate, text);
    }
    int GetColorFolder() const override { return 49; }
    void LoadColors() override { CReportItem::LoadColors(); }
    // The report colour of the row (the current row's when the index is out of range).
    COLORREF GetRowTextColor(int row) const override
    {
        TableLock lock(this->Lock());
        return ReportRowTextColor(RowOrCurrent(this->m_rows, row, this->m_current), ExchangeClockNow());
    }
    QString GetTableName() const override { return QStringLiteral("Trade"); }

protected:
    // The report entry page for the current row: the repo page for a repo, else the trade page; 0
    // while no row is selected. The lists that open a page on a double click return it as their
    // default command; the plain report table has none.
    int ReportPageCommand() const
    {
        if (this->m_current.id == 0)
            return 0;
        return this->m_current.IsRepo() ? kCmdRepoReportPage : kCmdTradeReportPage;
    }
};

// The Reports window's list: the reports in which the user's firm is a party, under the window's
// filter (owned by the window).
class CReportsDataObject : public TReportDataSource<CReportItem>, public ItfFilteredDS {
public:
    explicit CReportsDataObject(bool waitable = false, StreamRegistry& registry = TheStreamRegistry());

    // A report with no instrument, one the filter rejects or one of other firms is dropped; a
    // dropped update leaves the old row.
    void InsertItem(const CReportItem& item) override;
    void UpdateItem(const CReportItem& item) override;
    void Refilter() override;
    int GetDefaultCommand() const override { return ReportPageCommand(); }

    ItfDataFilter* m_pFilter = nullptr;

private:
    bool Admits(const CReportItem& item) const;
};

// Re-sorts a report table by the report sort order and tells its listeners that everything
// changed, under the registry lock.
template <class Item>
void ResortReports(TPlacedDataSource<Item>& table)
{
    table.Resort();
}

// The watcher of one report by its id: its window hears of every change of that report as
// WM_FE_WATCHCHANGED (wParam the watcher, lParam 0 insert, 1 update, 2 delete).
class CReportSnoopy : public CObjectSnoopy<CReportItem> {
    using Base = CObjectSnoopy<CReportItem>;

public:
    explicit CReportSnoopy(StreamRegistry& registry = TheStreamRegistry());

    // The id as signed decimal text (leading blanks and a sign allowed, up to the first other
    // character; no digits: 0). The same id on an open stream does nothing; 0 stops watching;
    // another id is watched for the window.
    void SetObjectIdText(const QString& text, Hwnd window);
    Hwnd GetWindow() const { return m_window.load(); }

    void OnRowInsert(RowCursor& row) override;
    void OnRowUpdate(RowCursor& row) override;
    void OnRowDelete(RowCursor& row) override;

    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override;
    int GetColorFolder() const override { return 49; }
    void LoadColors() override { CReportItem::LoadColors(); }
    COLORREF GetRowTextColor(int row) const override;
    QString GetTableName() const override { return QStringLiteral("Trade"); }

    static int ParseIdText(const QString& text);

protected:
    // Posts WM_FE_WATCHCHANGED to the window.
    virtual void NotifyWatcher(int change);

private:
    std::atomic<Hwnd> m_window{};  // set on the user-interface thread, read by the stream's
};

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CReportItem);
extern template class TPlacedDataSource<CReportItem>;
extern template class TReportDataSource<CReportItem>;
VANTOR_EXTERN_DYNAMIC_TABLE(CObjectItem<CReportItem>);
