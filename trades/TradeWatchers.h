#pragma once
// The trade report page's one-record watchers of a bilateral limit: table "Limit" by id, with the
// limit columns, records ordered by the two firm names (without case, then exactly) and the limits'
// colour 5 of folder 'I'. Made as the other watchers are:
//   WholeTable<CObjectSnoopy<CLimitItem>> watcher(registry);
//   watcher.SetObjectId(id, pageHandle);
#include "tables/Limit.h"
#include "tables/ObjectSnoopy.h"

#include <QString>

// A watched limit: ordered by the two firm names compared without case first and exactly as the
// tie-break, so that a lookup by key finds the record whose names are both equal.
template <>
class CObjectItem<CLimitItem> : public CLimitItem {
public:
    CObjectItem() = default;
    CObjectItem(const CLimitItem& record) : CLimitItem(record) {}
    explicit CObjectItem(RowCursor& row) : CLimitItem(row) {}

    friend bool operator<(const CObjectItem& a, const CObjectItem& b) { return LimitFirmsLess(a, b); }
    static bool LimitFirmsLess(const CLimitItem& a, const CLimitItem& b);
};

template <>
struct ObjectSnoopyStream<CLimitItem> {
    static constexpr const char* kTable = kLimitTable;
    static constexpr const char* kColumns = kLimitColumns;
    static constexpr std::uint32_t kOpenValue = 0;
    static constexpr int kColorFolder = 'I';
    static void LoadColors();
    static COLORREF RowTextColor(const CLimitItem& limit);
    static void CellText(const CLimitItem& limit, int column, QString& text) { text = limit.GetCellText(column); }
    static void DisplayText(const CLimitItem& limit, int column, QString& text) { CellText(limit, column, text); }
};

using CLimitSnoopy = CObjectSnoopy<CLimitItem>;

// Compiled once, in TradeWatchers.cpp.
VANTOR_EXTERN_DYNAMIC_TABLE(CObjectItem<CLimitItem>);
extern template class CObjectSnoopy<CLimitItem>;
