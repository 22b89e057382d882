#pragma once
// Bond delivery data ("Bond"): one row per instrument and delivery date with its nkd_1 value. The
// global table answers the dialogs' lookups by instrument and date; each bonds window keeps its own
// copy, ordered by the column the user clicked and narrowed to one instrument by its filter.
//
// Instrument names come from the instruments table as copies read under its lock; the bond tables
// never move that table's current item.
#include "link/Moment.h"
#include "link/RowCursor.h"
#include "tables/DataFilter.h"
#include "tables/DynamicDataSource.h"
#include "tables/OrderSnapshot.h"

#include <QString>

#include <cstdint>
#include <functional>

inline constexpr BcdFormat kBondNkdFormat = kBcdPrice;  // 16.5, 8 bytes

class CAdminBondItem : public CFERecordItem {
public:
    CAdminBondItem();
    explicit CAdminBondItem(RowCursor& row);
    // The lookup key of the dialogs.
    CAdminBondItem(std::uint32_t issue, const Moment& deliveryDate);

    // By instrument id (unsigned), then delivery moment down to the hundredths.
    friend bool operator<(const CAdminBondItem& a, const CAdminBondItem& b)
    {
        if (a.issueID != b.issueID)
            return a.issueID < b.issueID;
        return CompareMoments(a.delivery_date, b.delivery_date) < 0;
    }
    // 0 the instrument id, 1 the delivery date, 2 nkd_1 grouped by threes; others empty.
    QString GetCellText(int column) const;
    // As GetCellText, but column 0 is the instrument's name (its id when the instrument is unknown).
    QString GetDisplayText(int column) const;
    void ExportRecord(CDataDriver& container, int mode) const override;

    std::uint32_t issueID = 0;
    Moment delivery_date{};
    std::uint8_t nkd_1[8];
};

// The bonds list's sort: the clicked column (0..2 order, any other none) and direction (> 0 as
// described by the filtered record's order, otherwise reversed). Written by the bonds list's header.
struct BondOrder {
    std::int32_t column = -1;
    std::int32_t direction = -1;
};
extern BondOrder BondSortOrder;
// The header's click: the column, and for click kind 0 direction 1, kind 1 direction -1 (other
// kinds leave it). The window then re-sorts its table object (CAdminBondFilteredDataObject::Resort).
void SetBondSortOrder(int column, int clickKind);

class CAdminBondFilteredItem : public CAdminBondItem {
public:
    using CAdminBondItem::CAdminBondItem;
    CAdminBondFilteredItem() = default;
    CAdminBondFilteredItem(const CAdminBondItem& item) : CAdminBondItem(item) {}

    friend bool operator<(const CAdminBondFilteredItem& a, const CAdminBondFilteredItem& b)
    {
        return a.Precedes(b, a.order);
    }
    // Column 0: the greater name first, then the earlier date; 1: the earlier date; 2: the greater
    // nkd_1; each reversed by a direction of 0 or below; any other column: no record first.
    bool Precedes(const CAdminBondFilteredItem& other, const BondOrder& by) const;
    // Called by the holding table as it places or re-sorts the record: by column 0 the instrument's
    // name is read once here, so that no comparison looks it up.
    void PrepareOrder();

    // The order the holding table places the record by (not a column).
    BondOrder order;

private:
    const QString& NameForOrder(QString& looked) const;

    bool m_bNamed = false;
    QString m_strOrderName;
};

// Narrows a bonds list to one instrument, by its name without case.
class CAdminBondFilter : public ItfDataFilter {
public:
    // record: a CAdminBondItem.
    bool Accept(const void* record) override;
    void Reset() override { m_strInstrument.clear(); }
    // Runs the bond filter dialog on the instrument text; true (the text taken) on OK.
    bool EditDialog() override;
    QString GetDescription() override { return m_strInstrument; }

    // The dialog, installed by the window layer: edits the text in place, true on OK. None: false.
    static void SetEditDialog(std::function<bool(QString&)> dialog);

    QString m_strInstrument;
};

inline constexpr const char* kBondTable = "Bond";
// Sent exactly so, with the blanks.
inline constexpr const char* kBondColumns = "issueID, delivery_date, nkd_1";

// What every bond table shows: the record's texts in the one bond text colour.
template <class Item>
class TBondTable : public TDynamicDataSource<Item> {
public:
    explicit TBondTable(StreamRegistry& registry) : TDynamicDataSource<Item>(kBondTable, kBondColumns, "id", registry)
    {
        LoadColors();
    }

    void GetCellText(int column, QString& text) const override { text = this->m_current.GetCellText(column); }
    void GetDisplayText(int column, QString& text) const override { text = this->m_current.GetDisplayText(column); }
    int GetColorFolder() const override { return 'B'; }
    void LoadColors() override;
    COLORREF GetRowTextColor(int) const override;
    QString GetTableName() const override { return QString::fromLatin1(kBondTable); }
};

// The whole table, for the dialogs' lookups.
class CAdminBondDataObject : public TBondTable<CAdminBondItem> {
public:
    explicit CAdminBondDataObject(StreamRegistry& registry = TheStreamRegistry()) : TBondTable(registry) {}
    virtual void Refresh() { Reopen(); }
};

// A bonds window's rows: opens itself; admits only what its filter accepts. The filter's use flag
// and text are taken when the stream is (re)opened, so a change takes effect on the next Refilter,
// and the stream never reads what the window is editing. The order is taken likewise, from
// BondSortOrder, when the object is made and when it re-sorts.
class CAdminBondFilteredDataObject
    : public TOrderSnapshot<CAdminBondFilteredItem, BondOrder, TBondTable<CAdminBondFilteredItem>>,
      public ItfFilteredDS {
    using Base = TOrderSnapshot<CAdminBondFilteredItem, BondOrder, TBondTable<CAdminBondFilteredItem>>;

public:
    explicit CAdminBondFilteredDataObject(StreamRegistry& registry = TheStreamRegistry());

    void Open(int mode) override;
    void OnRowInsert(RowCursor& row) override;
    void OnRowUpdate(RowCursor& row) override;
    void Refilter() override { Reopen(); }
    // Takes BondSortOrder under the lock, re-sorts the rows and tells the listeners to read them again.
    void Resort() { ResortBy(BondSortOrder); }

    // Not owned; the window sets it, then calls Refilter.
    CAdminBondFilter* m_pFilter = nullptr;

private:
    bool Admits(const CAdminBondItem& item);

    // The filter as it was when the stream was opened.
    bool m_bFilterHeld = false;
    CAdminBondFilter m_filterHeld;
};

extern CAdminBondDataObject* g_pAdminBondDataObject;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CAdminBondItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CAdminBondFilteredItem);
extern template class TBondTable<CAdminBondItem>;
extern template class TBondTable<CAdminBondFilteredItem>;
extern template class TOrderSnapshot<CAdminBondFilteredItem, BondOrder, TBondTable<CAdminBondFilteredItem>>;
