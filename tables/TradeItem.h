#pragma once
// A row of the exchange's "Trade" table as the Trades list, the chart ticks and the aggregated-orders
// detail read it, with the list's texts, order, colours and export.
#include "link/RowCursor.h"
#include "tables/CurRate.h"
#include "tables/TableServices.h"
#include "tables/TradeRowItem.h"

#include <QString>

#include <cstdint>

// The columns of the trade row, in the order the row constructor reads them.
inline constexpr const char* kTradeColumns =
    "issue_name,price,qty,trade_moment,affirm_moment,payment_currency,price_currency,status,type,type_ext,rate,"
    "price_rate,trade_ref,delivery_date,repo_action,lot_volume,init_action";

class CTradeItem : public CTradeRowItem {
public:
    CTradeItem();
    explicit CTradeItem(RowCursor& row);

    // By the trade sort order of the placement (see TradeSortOrder.h), ties by trade moment.
    friend bool operator<(const CTradeItem& a, const CTradeItem& b);

    // The text of a Trades list column 0..10 with the display rate (may be null).
    void GetColumnText(int column, const CurRate* rate, QString& text) const;

    void ExportRecord(CDataDriver& container, int mode) const override;

    // A repo's first leg: repo_action '1', '2', '5' or '6'.
    bool IsRepoFirstLeg() const;
    // The type text of column 1: "R1"/"R2" for a repo, else the type letter.
    QString TypeText() const;

    char init_action = 0;
};

// The Trades list's three colours, held once for every trade table.
struct TradeColors {
    COLORREF text = 0;
    COLORREF fresh = 0xFF0000;   // "New"
    COLORREF deleted = 0x7F7F7F;  // "Deleted"
};
// Reads colours 5, 17 and 19 of folder 43.
void LoadTradeColors();
TradeColors GetTradeColors();
// The colour of a trade row of that status.
COLORREF TradeRowTextColor(std::int32_t status);
