#pragma once
// A row of the exchange's "Trade" table as the Trades list, the chart ticks and the aggregated-orders
// detail read it, with the list's texts, order, colours and export.
#include "link/Bcd.h"
#include "link/Moment.h"
#include "link/RowCursor.h"
#include "tables/CurRate.h"
#include "tables/FERecordItem.h"
#include "tables/TableServices.h"

#include <QString>

#include <cstdint>

// The columns of the trade row, in the order the row constructor reads them.
inline constexpr const char* kTradeColumns =
    "issue_name,price,qty,trade_moment,affirm_moment,payment_currency,price_currency,status,type,type_ext,rate,"
    "price_rate,trade_ref,delivery_date,repo_action,lot_volume,init_action";

class CTradeItem : public CFERecordItem {
public:
    CTradeItem();
    explicit CTradeItem(RowCursor& row);

    // By the trade sort order of the placement (see TradeSortOrder.h), ties by trade moment.
    friend bool operator<(const CTradeItem& a, const CTradeItem& b);

    // The text of a Trades list column 0..10 with the display rate (may be null).
    void GetColumnText(int column, const CurRate* rate, QString& text) const;
    // The price in the display currency; false (and zero) when it cannot be had.
    bool GetConvertedPrice(const CurRate* rate, void* out) const;

    bool IsMarked(int) const override { return false; }
    void ExportRecord(CDataDriver& container, int mode) const override;
    void ExportColumns(CDataDriver&, int) const override {}
    void ExportRow(CDataDriver&, int, int) const override {}

    QString NameText() const { return issue_name; }
    bool IsRepo() const { return type_ext == 'R'; }
    // A repo's first leg: repo_action '1', '2', '5' or '6'.
    bool IsRepoFirstLeg() const;
    // The type text of column 1: "R1"/"R2" for a repo, else the type letter.
    QString TypeText() const;

    QString issue_name;
    char type = 0;
    std::uint8_t price[8] = {};
    std::uint8_t qty[8] = {};
    Moment trade_moment{};
    Moment affirm_moment{};
    QString payment_currency;
    QString price_currency;
    std::int32_t status = 0;
    char type_ext = 0;
    std::uint8_t rate[8] = {};
    std::uint8_t price_rate[8] = {};
    std::uint32_t trade_ref = 0;
    Moment delivery_date{};
    char repo_action = 0;
    std::uint8_t lot_volume[8] = {};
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
