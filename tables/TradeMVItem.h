#pragma once
// The short trade row that decides last sales, and the one global table of the trades that count
// as a last sale, by which the market view counts an instrument's trades of the day.
#include "link/Moment.h"
#include "link/RowCursor.h"
#include "tables/DynamicDataSource.h"
#include "tables/FERecordItem.h"

#include <QString>

#include <cstdint>

inline constexpr const char* kTradeMVColumns = "issue_name,status,lstg,affirm_moment,trade_moment,type,type_ext";

class CTradeMVItem : public CFERecordItem {
public:
    CTradeMVItem() = default;
    explicit CTradeMVItem(RowCursor& row);

    // By name, locale-aware and case-sensitive.
    friend bool operator<(const CTradeMVItem& a, const CTradeMVItem& b);
    QString NameText() const { return issue_name; }

    QString issue_name;
    std::uint8_t status = 0;
    QString lstg;
    Moment affirm_moment{};
    Moment trade_moment{};
    char16_t type = 0;  // the byte, sign-extended
    char type_ext = 0;
};

// Holds only the trades that IsLastSaleTrade accepts; a row whose update no longer passes leaves.
class CTradesMVDataObject : public TDynamicDataSource<CTradeMVItem> {
public:
    explicit CTradesMVDataObject(bool waitable = false, StreamRegistry& registry = TheStreamRegistry());

    void InsertItem(const CTradeMVItem& item) override;
    void UpdateItem(const CTradeMVItem& item) override;
    int GetColorFolder() const override { return 44; }
    QString GetTableName() const override { return QStringLiteral("Trade"); }
};

extern CTradesMVDataObject* g_pTradesMVDataObject;

// The last-sale trades of the instrument (exact name) affirmed on the exchange clock's day.
int CountTodayTrades(const QString& issueName);

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CTradeMVItem);
