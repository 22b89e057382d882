/*
 * Builds the short trade rows and guards what enters their table. Inserts and updates both go
 * through IsLastSaleTrade first, so the day's count tests only name and day on the rows it walks,
 * not whether they are last sales.
 */
#include "tables/TradeMVItem.h"

#include "tables/ExchangeClock.h"
#include "tables/ReferenceLists.h"
#include "tables/RegistrySection.h"
#include "tables/TradeSortOrder.h"
#include "tables/TradeStatus.h"

CTradesMVDataObject* g_pTradesMVDataObject = nullptr;

CTradeMVItem::CTradeMVItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    // The reads must follow the column order of kTradeMVColumns, where affirm_moment comes before
    // trade_moment.
    issue_name = RegistryText(row);
    status = row.GetNextUint8();
    lstg = RegistryText(row);
    row.GetNextTime(affirm_moment);
    row.GetNextTime(trade_moment);
    // Through signed char the byte 0xC0 becomes 0xFFC0, while 'B' stays 0x42.
    type = static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(row.GetNextChar())));
    type_ext = static_cast<char>(row.GetNextChar());
}

bool operator<(const CTradeMVItem& a, const CTradeMVItem& b)
{
    return TradeLocaleCompare(a.issue_name, b.issue_name) < 0;
}

CTradesMVDataObject::CTradesMVDataObject(bool waitable, StreamRegistry& registry)
    : TDynamicDataSource<CTradeMVItem>("Trade", kTradeMVColumns, "id", registry)
{
    m_bWaitable = waitable ? 1 : 0;
}

void CTradesMVDataObject::InsertItem(const CTradeMVItem& item)
{
    if (IsLastSaleTrade(item))
        TDynamicDataSource<CTradeMVItem>::InsertItem(item);
}

void CTradesMVDataObject::UpdateItem(const CTradeMVItem& item)
{
    if (IsLastSaleTrade(item))
        TDynamicDataSource<CTradeMVItem>::UpdateItem(item);
    else
        DeleteItem(item);
}

int CountTodayTrades(const QString& issueName)
{
    CTradesMVDataObject* table = g_pTradesMVDataObject;
    if (!table)
        return 0;
    // Read once, so one count judges all rows against the same day.
    const Moment now = ExchangeClockNow();
    int count = 0;
    for (const CTradeMVItem& row : table->Rows())
        if (row.issue_name == issueName && GetMomentDifference(row.affirm_moment, now, kMomentDays) == 0)
            ++count;
    return count;
}
