#pragma once
// Settlement pairs as the Assets page and its filter dialog read them: the pair's nine texts and its
// settlement type, the order the pair list sorts them by, and the table object that never shows a pair
// marked "NON".
//
// The pair list's sort is process-wide (one header writes it on the user-interface thread). A table keeps
// the order it last sorted by and takes the header's only while it sorts, under the registry lock: a row
// placed between a header click and the re-sort goes by the order the rows are in, never by a half-applied
// one.
#include "link/RowCursor.h"
#include "tables/DynamicDataSource.h"
#include "tables/SettlPair.h"

#include <QString>

// The texts of one settlement pair, by value.
struct CSPBuffer {
    QString firm_name;
    QString settl_pair;     // the customer code, shown as "Customer"
    QString depo_accounts;  // "NON": a pair nobody may see
    QString curr_code;
    QString depo_code;
    QString depo_num;
    QString bank_code;
    QString bank_num;
    QString bank_accounts;
    char settl_type = 0;    // 'L': its depo accounts are credit accounts
};

// The pair list's sort: the column (-1 firm, 0 customer, 1 depo account, other bank account) and the
// direction (1 or more ascending, negative descending, 0 no order: every row ties).
struct SPSortOrder {
    int column = 0;
    int direction = 1;
};
bool operator==(const SPSortOrder& a, const SPSortOrder& b);

// The header's order now, and a header click: the column becomes the clicked one, mode 0 ascending, 1
// descending, any other mode keeps the direction.
SPSortOrder GetSPSortOrder();
void SetSPSortOrder(SPSortOrder order);
void ApplySPHeaderSort(int column, int mode);

// The order the comparisons of this thread use while a table places its rows; outside a placement, the
// header's order. Nested placements restore the outer one.
class SPPlacement {
public:
    explicit SPPlacement(SPSortOrder order);
    ~SPPlacement();
    SPPlacement(const SPPlacement&) = delete;
    SPPlacement& operator=(const SPPlacement&) = delete;

    static SPSortOrder Current();

private:
    SPSortOrder m_order;
    const SPSortOrder* m_pOuter;
};

// The first unequal field of the column's list decides, texts by character codes: negative, 0, positive.
int CompareSPBuffers(const CSPBuffer& a, const CSPBuffer& b, int column);
// Whether a comes before b in the order.
bool SPBefore(const CSPBuffer& a, const CSPBuffer& b, SPSortOrder order);

class CSPItem : public CFERecordItem {
public:
    static constexpr const char* kTable = "SettlPair";
    static constexpr const char* kColumns =
        "firm_name, settl_pair, depo_accounts, curr_code, depo_code, depo_num, bank_code, bank_num, bank_accounts, "
        "settl_type";
    static constexpr const char* kKey = "id";

    CSPItem() = default;
    explicit CSPItem(RowCursor& row);
    CSPItem(int rowId, CSPBuffer buffer);

    // By the order of the placement in force.
    friend bool operator<(const CSPItem& a, const CSPItem& b) { return SPBefore(a.m_buf, b.m_buf, SPPlacement::Current()); }
    QString NameText() const { return m_buf.settl_pair; }
    const QString& DepoAccounts() const { return m_buf.depo_accounts; }
    // -1 firm, 0 customer, 1 depo account, 2 bank account; any other column empty.
    QString DisplayText(int column) const;

    // A pair carries no record: copying or dragging one puts nothing anywhere.
    bool CopyToClipboard(int) const override { return false; }
    bool DragRecord(int) const override { return false; }
    void ExportRecord(CDataDriver&, int) const override {}
    void ExportColumns(CDataDriver&, int) const override {}
    void ExportRow(CDataDriver&, int, int) const override {}

    CSPBuffer m_buf;
};

// The customer list of the filter dialog: a short pair record with its own copy of the depo accounts.
class CSAFilterSPItem : public CTinySettlPairItem {
public:
    static constexpr const char* kTable = "SettlPair";
    static constexpr const char* kColumns = "settl_pair,curr_code,depo_accounts";
    static constexpr const char* kKey = "depo_accounts,curr_code";

    CSAFilterSPItem() = default;
    explicit CSAFilterSPItem(RowCursor& row) : CTinySettlPairItem(row), m_depoAccounts(depo_accounts) {}

    const QString& DepoAccounts() const { return m_depoAccounts; }
    // 0 the pair, 2 its depo accounts; any other column empty.
    QString DisplayText(int column) const;

    QString m_depoAccounts;
};

// What a data-bound combo showing a pair table may hear of it, on the stream's thread under the registry
// lock: it only records or posts the change.
class ItfSPComboHandler {
public:
    virtual ~ItfSPComboHandler() = default;
    virtual void OnRowInserted(const CFERecordItem& record) = 0;
    virtual void OnRowChanged(const CFERecordItem& record) = 0;
    // Told while the row is still in the table.
    virtual void OnRowDeleted(const CFERecordItem& record) = 0;
    virtual void OnSynchronized() = 0;
    virtual void OnReplBegin(int value) = 0;
    virtual void OnReplEnd(int value) = 0;
};

// A settlement-pair table that never shows a pair its Admit refuses ("NON" here; more in derived tables).
// A row refused is ignored whole: not inserted, not updated (the shown row keeps its old values), not
// deleted. Rows are sorted with a stable sort. Opened by its owner.
template <class Item>
class CSP_DO_NotNON : public TDynamicDataSource<Item> {
    using Base = TDynamicDataSource<Item>;

public:
    explicit CSP_DO_NotNON(StreamRegistry& registry = TheStreamRegistry())
        : Base(Item::kTable, Item::kColumns, Item::kKey, registry)
    {
    }

    // Under the registry lock.
    virtual bool Admit(const Item& item) { return item.DepoAccounts() != QLatin1String("NON"); }

    void SetComboHandler(ItfSPComboHandler* handler)
    {
        TableLock lock(this->Lock());
        m_pHandler = handler;
    }

    void InsertItem(const Item& item) override
    {
        TableLock lock(this->Lock());
        if (!Admit(item))
            return;
        SPPlacement placement(m_order);
        Base::InsertItem(item);
        if (m_pHandler)
            m_pHandler->OnRowInserted(item);
    }
    void UpdateItem(const Item& item) override
    {
        TableLock lock(this->Lock());
        if (!Admit(item))
            return;
        SPPlacement placement(m_order);
        Base::UpdateItem(item);
        if (m_pHandler)
            m_pHandler->OnRowChanged(item);
    }
    void DeleteItem(const Item& item) override
    {
        TableLock lock(this->Lock());
        if (!Admit(item))
            return;
        if (m_pHandler)
            m_pHandler->OnRowDeleted(item);
        Base::DeleteItem(item);
    }
    bool Find(Item& item) const override
    {
        TableLock lock(this->Lock());
        SPPlacement placement(m_order);
        return Base::Find(item);
    }

    void OnSynchronized() override
    {
        TableLock lock(this->Lock());
        TakeOrderForLoad();
        SPPlacement placement(m_order);
        Base::OnSynchronized();
        if (m_pHandler)
            m_pHandler->OnSynchronized();
    }
    void OnReplBegin() override
    {
        Base::OnReplBegin();
        TableLock lock(this->Lock());
        if (m_pHandler)
            m_pHandler->OnReplBegin(1);
    }
    void OnReplEnd() override
    {
        TableLock lock(this->Lock());
        TakeOrderForLoad();
        SPPlacement placement(m_order);
        Base::OnReplEnd();
        if (m_pHandler) {
            m_pHandler->OnReplEnd(1);
            m_pHandler->OnReplEnd(1);
        }
    }

    // The header's order taken and the rows sorted anew by it (stable); listeners hear of a reset once the
    // table is synchronized. Under the registry lock.
    void Resort()
    {
        TableLock lock(this->Lock());
        m_order = GetSPSortOrder();
        SPPlacement placement(m_order);
        this->m_rows.StableSort(Base::RowLess);
        this->m_bInOrder = true;
        if (this->IsSynchronized())
            this->NotifyReset();
    }
    // The order the rows are in.
    SPSortOrder Order() const
    {
        TableLock lock(this->Lock());
        return m_order;
    }

    void GetCellText(int column, QString& text) const override { text = this->m_current.DisplayText(column); }
    void GetDisplayText(int column, QString& text) const override { text = this->m_current.DisplayText(column); }

    // Pairs carry no record.
    bool CopyRowsToClipboard(RowSet, int) override { return false; }
    bool CopyRowToClipboard(int, int) override { return false; }
    bool DragRows(RowSet, int) override { return false; }
    bool DragRow(int, int) override { return false; }

protected:
    void SortLoadedRows() override { this->m_rows.StableSort(Base::RowLess); }

private:
    // A load sorts by the header's order of its time; a synchronized table keeps its own.
    void TakeOrderForLoad()
    {
        if (!this->IsSynchronized())
            m_order = GetSPSortOrder();
    }

    SPSortOrder m_order = GetSPSortOrder();
    ItfSPComboHandler* m_pHandler = nullptr;
};

// Compiled once, in SPItem.cpp.
VANTOR_EXTERN_DYNAMIC_TABLE(CSPItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CSAFilterSPItem);
extern template class CSP_DO_NotNON<CSPItem>;
extern template class CSP_DO_NotNON<CSAFilterSPItem>;
