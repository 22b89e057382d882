#pragma once
// The rows of "Deactivate Orders" (the firm's orders of "Quote") and "Restore Orders" (its deactivated
// orders of "SaveOrder"): each read once per opening, ticked for sending, showing the outcome of its own
// transaction. The table object admits only orders the firm placed (quote_order 1) on known instruments
// and, while its filter is on, the rows the filter passes.
//
// Both lists share one sort, program-wide: a column (or none, -1) and a direction. The rows compare
// by values, never by their texts, so the order is a strict weak one in every column and direction.
#include "tables/DataFilter.h"
#include "tables/FERecordItem.h"
#include "tables/OrderSnapshot.h"
#include "tables/TableServices.h"

#include "link/Bcd.h"
#include "link/Moment.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class RowCursor;
class CurRate;
class CIssuesWideItem;
class Window;

// The columns both lists know; each list shows some of them in its own order.
enum class SaveRestField { Sel, Moment, Instr, Issue, Act, Customer, Depo, Price, Quantity, RsrvQty, Wks, Message };

// The shared sort: column -1 is the default order (instrument, side, price, id).
struct SaveRestOrder {
    int column = 1;
    int direction = 1;  // 0 ascending, 1 descending
    bool restore = false;
};

class CSaveRestBaseItem : public CFERecordItem {
public:
    // A work row: nothing ticked, nothing to send.
    CSaveRestBaseItem();
    // A row of the stream (columns as kSaveRestColumns names them): ticked, not yet sent.
    explicit CSaveRestBaseItem(RowCursor& row);

    int IsAsk() const { return type == 'A' ? 1 : 0; }
    QString NameText() const { return issue_name; }

    // The price in US dollars as the list compares it; false without a rate for it.
    bool PriceInUsd(double& value) const;
    // The texts of the list's cells (the view currency for the price; null: the instrument's own).
    QString FieldText(SaveRestField field, const CurRate* rate) const;

    std::uint32_t selected = 0;
    std::uint32_t second_id = 0;  // "issueID" (Quote) or "quoteID" (SaveOrder)
    Moment moment{};
    char type = ' ';
    std::uint32_t issueID = 0;
    QString issue_name;
    QString i_code;
    std::uint32_t firmID = 0;
    QString firm_name;
    std::uint8_t price[8] = {};
    std::uint8_t qty[8] = {};
    std::uint8_t res_qty[8] = {};
    char paycond = ' ';
    QString dcc;
    std::int32_t delivery_days = 0;
    QString memo;
    std::uint32_t ext_id = 0;
    QString settl_pair;
    std::int32_t quote_order = 0;
    std::int32_t order_type = 0;
    std::uint8_t all_non = 0;
    QString wks;
    // What the saved-order editor chose: the duration (1 "Day", 65000 "GTC", 0 "IOC") and its evening
    // flag travel with the restore only once the row was edited.
    std::int32_t duration = 1;
    std::uint8_t evening = 0;
    std::int32_t edited = 0;
    std::uint32_t processed = 1;
    QString system_message;
    std::int32_t named = 0;

    // The sort the row is placed by (set by its table) and what it compares by, read once as it is placed.
    SaveRestOrder order;
    void PrepareOrder();
    double sortPrice = 0.0;
    bool sortPriceKnown = false;
    // The row's place when the list was sorted by "Sel", which keeps the order as it stood.
    std::uint32_t rank = 0;
};

// Orders of the list: the default order, or the column's values then the ids.
bool SaveRestLess(const CSaveRestBaseItem& l, const CSaveRestBaseItem& r);
// The field a list column shows (N = 1 Deactivate, 0 Restore); false beyond the last column.
bool SaveRestColumnField(bool restore, int column, SaveRestField& field);

template <int N>
class CSaveRestItem : public CSaveRestBaseItem {
public:
    static constexpr bool kRestore = N == 0;
    using CSaveRestBaseItem::CSaveRestBaseItem;

    friend bool operator<(const CSaveRestItem& l, const CSaveRestItem& r) { return SaveRestLess(l, r); }
    QString GetColumnText(int column, const CurRate* rate) const
    {
        SaveRestField field;
        if (column == -1 && !kRestore)
            return FieldText(SaveRestField::Moment, rate);
        return SaveRestColumnField(kRestore, column, field) ? FieldText(field, rate) : QString();
    }
};

using CSavedItem = CSaveRestItem<1>;
using CRestoredItem = CSaveRestItem<0>;

// The sort both lists share while the program runs.
SaveRestOrder SharedSaveRestOrder(bool restore);
void SetSharedSaveRestOrder(int column, int direction);

// The colours of folder 71 the lists use: processed rows and the others.
namespace save_rest_colors {
inline constexpr int kFolder = 71;
inline constexpr int kText = 5;
inline constexpr int kProcessed = 18;
inline constexpr int kOther = 36;
void Load();
COLORREF Text();
COLORREF Processed();
}  // namespace save_rest_colors

// Accepting a row: the filter (while on), quote_order 1, a known instrument.
bool AcceptSaveRestRow(const CSaveRestBaseItem& row, ItfDataFilter* filter);

// The two streams' columns, the firm's key bounds and the check box of the "Sel" cell.
const char* SaveRestColumns(bool restore);
const char* SaveRestKeyColumns(bool restore);
const char* SaveRestKeyBound(char* buffer, const QString& firm, bool restore, bool upper);
class Dc;
void DrawSaveRestCheck(Dc& dc, const QRect& cell, bool selected);

template <class Item>
class TSaveRestDO : public TOrderSnapshot<Item, SaveRestOrder>, public ItfFilteredDS {
    using Base = TOrderSnapshot<Item, SaveRestOrder>;

public:
    static constexpr bool kRestore = Item::kRestore;
    explicit TSaveRestDO(StreamRegistry& registry = TheStreamRegistry())
        : Base(SharedSaveRestOrder(Item::kRestore), Item::kRestore ? "SaveOrder" : "Quote",
               SaveRestColumns(Item::kRestore), SaveRestKeyColumns(Item::kRestore), registry)
    {
        save_rest_colors::Load();
    }

    // A snapshot with the firm's key range.
    void Refilter() override { this->OpenSnapshot(); }

    void InsertItem(const Item& item) override
    {
        if (AcceptSaveRestRow(item, m_pFilter))
            Base::InsertItem(item);
    }
    void UpdateItem(const Item& item) override
    {
        if (AcceptSaveRestRow(item, m_pFilter))
            Base::UpdateItem(item);
    }
    void DeleteItem(const Item& item) override
    {
        if (!m_pFilter || !m_pFilter->m_nUseFilter || m_pFilter->Accept(&item))
            Base::DeleteItem(item);
    }
    const char* GetKeyFrom(char* buffer) override { return SaveRestKeyBound(buffer, m_strIssue, Item::kRestore, false); }
    const char* GetKeyTo(char* buffer) override { return SaveRestKeyBound(buffer, m_strIssue, Item::kRestore, true); }

    // The first row is drawn bold.
    bool SelectItem(int index) override
    {
        const bool selected = Base::SelectItem(index);
        m_bTopSelected = selected && index == 0;
        return selected;
    }
    bool IsCurrentMarked(int) const override { return m_bTopSelected; }
    void GetCellText(int column, QString& text) const override { text = this->m_current.GetColumnText(column, nullptr); }
    void GetDisplayText(int column, QString& text) const override { GetDisplayText(column, text, nullptr); }
    void GetDisplayText(int column, QString& text, const CurRate* rate) const override
    {
        text = this->m_current.GetColumnText(column, rate);
    }
    bool DrawCell(int row, Dc* dc, const QRect& rect, int column) override
    {
        if (column != 0 || !dc)
            return false;
        TableLock lock(this->Lock());
        if (row < 0 || row >= static_cast<int>(this->m_rows.size()))
            return false;
        DrawSaveRestCheck(*dc, rect, this->Record(this->m_rows[static_cast<std::size_t>(row)]).selected != 0);
        return true;
    }
    // A click on the "Sel" cell ticks an unsent row or clears the tick; the click goes on to the list.
    bool OnRowAction(int row, int column) override
    {
        if (column != 0)
            return false;
        TableLock lock(this->Lock());
        if (!this->SelectItem(row))
            return false;
        Item copy = this->m_current;
        copy.selected = copy.selected == 0 && copy.processed == 0 ? 1 : 0;
        UpdateItem(copy);
        return false;
    }
    // A double click or the list's default key acts as "Edit...".
    int GetDefaultCommand() const override;
    int GetColorFolder() const override { return save_rest_colors::kFolder; }
    void LoadColors() override { save_rest_colors::Load(); }
    COLORREF GetRowTextColor(int) const override
    {
        return this->m_current.processed ? save_rest_colors::Processed() : save_rest_colors::Text();
    }
    QString GetTableName() const override { return QString::fromLatin1(Item::kRestore ? "SaveOrder" : "Quote"); }

    // The rows are sorted anew by the column (code 0 ascending, 1 descending, another keeps the
    // direction); the sort is the one both lists share.
    void SortBy(int column, int code)
    {
        TableLock lock(this->Lock());
        SetSharedSaveRestOrder(column, code);
        std::uint32_t place = 0;
        for (auto& row : this->m_rows)
            this->Record(row).rank = place++;
        this->ResortBy(SharedSaveRestOrder(Item::kRestore));
    }
    // The ticked rows, in list order.
    std::vector<Item> TickedRows() const
    {
        TableLock lock(this->Lock());
        std::vector<Item> rows;
        for (const auto& row : this->m_rows)
            if (this->Record(row).selected)
                rows.push_back(this->Record(row));
        return rows;
    }
    bool CopyRow(int index, Item& item) const
    {
        TableLock lock(this->Lock());
        if (index < 0 || index >= static_cast<int>(this->m_rows.size()))
            return false;
        item = this->Record(this->m_rows[static_cast<std::size_t>(index)]);
        return true;
    }
    // The row of the item's id takes its values, under the lock.
    void PutRow(const Item& item)
    {
        TableLock lock(this->Lock());
        Base::UpdateItem(item);
    }

    // The firm whose rows are read ("-" until the dialog sets the login's).
    QString m_strIssue = QStringLiteral("-");
    ItfDataFilter* m_pFilter = nullptr;
    Window* m_pDialog = nullptr;

private:
    bool m_bTopSelected = false;
};

extern template class TOrderSnapshot<CSavedItem, SaveRestOrder>;
extern template class TOrderSnapshot<CRestoredItem, SaveRestOrder>;
extern template class TSaveRestDO<CSavedItem>;
extern template class TSaveRestDO<CRestoredItem>;
VANTOR_EXTERN_DYNAMIC_TABLE(CSavedItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CRestoredItem);
