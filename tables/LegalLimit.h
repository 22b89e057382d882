#pragma once
// Per firm and settlement pair: the free amount and the clearing centre's amounts ("LegalLimit").
// The rows follow the legal limits window's sort column and direction. Each record carries the
// order it is placed by, and the table changes that order only under its lock while it re-sorts,
// so rows the stream places meanwhile never see a half-changed order.
#include "link/RowCursor.h"
#include "tables/OrderSnapshot.h"

#include <QString>

#include <cstdint>

// The window's sort settings: column 0..4, direction +1 ascending, -1 descending. Written by the
// user-interface thread; the table reads them only in its constructor and in Resort.
extern int g_legalLimitSortColumn;
extern int g_legalLimitSortDirection;

struct LegalLimitOrder {
    int column = 0;
    int direction = 1;
};

class CLegalLimitItem : public CFERecordItem {
public:
    CLegalLimitItem();
    explicit CLegalLimitItem(RowCursor& row);

    // By the order the record carries: the sort column, then its tie-breaks; a direction of 0 or
    // below reverses the whole comparison. Another column makes all records equal.
    friend bool operator<(const CLegalLimitItem& a, const CLegalLimitItem& b) { return a.Precedes(b, a.order); }
    bool Precedes(const CLegalLimitItem& other, const LegalLimitOrder& by) const;
    QString NameText() const { return firm_name; }
    QString GetCellText(int column) const;

    QString firm_name;
    QString settl_pair;
    std::uint8_t free[13];
    std::uint8_t freeCC[13];
    std::uint8_t totalCC[13];
    // The order the holding table places the record by (not a column).
    LegalLimitOrder order;
};

inline constexpr const char* kLegalLimitTable = "LegalLimit";
inline constexpr const char* kLegalLimitColumns = "firm_name,settl_pair,free,freeCC,totalCC";

class CLegalLimitDataObject : public TOrderSnapshot<CLegalLimitItem, LegalLimitOrder> {
public:
    explicit CLegalLimitDataObject(StreamRegistry& registry = TheStreamRegistry());

    // Takes the window's current sort settings under the lock, re-sorts the rows and tells the
    // listeners to read them again.
    void Resort() { ResortBy({g_legalLimitSortColumn, g_legalLimitSortDirection}); }
    // The row of the firm and settlement pair, whatever the order the window sorts by; false when
    // there is none.
    bool FindByFirmAndPair(const QString& firm, const QString& settlPair, CLegalLimitItem& item) const;

    void GetCellText(int column, QString& text) const override { text = m_current.GetCellText(column); }
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    int GetColorFolder() const override { return 'J'; }
    void LoadColors() override;
    COLORREF GetRowTextColor(int) const override { return m_crText; }
    QString GetTableName() const override { return QString::fromLatin1(kLegalLimitTable); }

private:
    COLORREF m_crText = 0;
};

extern CLegalLimitDataObject* g_pLegalLimitDataObject;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CLegalLimitItem);
extern template class TOrderSnapshot<CLegalLimitItem, LegalLimitOrder>;
