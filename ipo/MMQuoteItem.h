#pragma once
// One market-making quote of the market-making page: the order part read from a "Quote" row, and the
// slot the page keeps for it (the price in the page's view currency, the code shown, the last reply).
#include "link/RowCursor.h"
#include "tables/CurAmount.h"
#include "tables/FERecordItem.h"

#include <QString>

#include <cstdint>

// The order part of a market-making quote.
class CMMQuoteData {
public:
    CMMQuoteData();
    // Every text but settl_text emptied, every decimal and integer (mm too) zero; type and settl_text stay.
    void Clear();

    QString issue_name;
    QString paycond;     // one character
    QString settl_text;  // delivery days, or the first letter of dcc when there are none
    QString i_code;
    char type = 0;  // 'B' bid, 'A' ask
    QString memo;
    std::int32_t all_non = 0;
    std::int32_t order_type = 0;
    std::int32_t catalyst = 0;
    std::uint8_t act_price[8] = {};   // 16.5
    std::uint8_t max_asset[13] = {};  // signed 26.2
    std::uint8_t mm = 0;              // 1 to 3 on its side; 0 for any other order
    std::uint32_t ext_id = 0;
    QString dcc;
    std::int32_t delivery_days = 0;
    std::uint8_t price[8] = {};  // 16.5
    std::uint8_t qty[8] = {};    // 16.0
    QString settl_pair;
};

inline constexpr const char* kMMQuoteColumns =
    "issue_name,price,qty,paycond,delivery_days,dcc,settl_pair,type,memo,all_non,order_type,catalyst,act_price,"
    "max_asset,mm,ext_id,i_code";

class CMMQuoteItem : public CFERecordItem, public CMMQuoteData {
public:
    CMMQuoteItem() = default;
    // Reads the columns of kMMQuoteColumns in order; a quote that exists on the exchange ('U').
    explicit CMMQuoteItem(RowCursor& row);

    // The order part cleared (type stays), the amount zero in its own currency, an entry not on the
    // exchange. The id, issue_code and status_text stay.
    void Clear();
    // The amount := the price, unconverted, in the currency of the code (its rate looked up).
    void SetAmountFromPrice(const QString& viewCurrency);
    QString GetStatusText() const { return status_text; }
    QString NameText() const { return settl_pair; }

    // The three slots of one side by amount: bids the greatest first; asks the smallest first, zero
    // amounts last and equal to each other. Decided by the left record's side: records of both sides
    // are never sorted together.
    friend bool operator<(const CMMQuoteItem& a, const CMMQuoteItem& b);

    CurAmount amount;
    QString issue_code;
    QString status_text;
    char error_mark = 0;  // 0 after a success; else the reply's status byte or 'S'
    char action = 'N';    // 'N' not on the exchange, 'U' a quote there
    bool modified = false;
};
