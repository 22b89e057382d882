#pragma once
// One row of the firm minder: one firm's bid and ask on one instrument (and settlement pair) merged
// into one row, or, for a grouped instrument, one order per row under a header row of the
// instrument. Rows are ordered by instrument, then settlement pair (code units); a header row has
// an empty pair and so comes first.
#include "link/Bcd.h"
#include "link/Moment.h"
#include "link/RowCursor.h"
#include "tables/FERecordItem.h"

#include <QString>

#include <cstdint>

class CurRate;

inline constexpr const char* kOwnQuoteColumns =
    "firm_name,type,issue_name,settl_pair,price,change,moment,order_type,catalyst,act_price,all_non,type_wks,"
    "visible,mm,wks";

// [OwnQuotes] ColorTime: seconds a side of the firm minder counts as recent (300).
extern int g_nOwnQuoteColorTime;

class COwnQuoteItem : public CFERecordItem {
public:
    COwnQuoteItem();
    // A header row of the instrument (no sides, no pair).
    explicit COwnQuoteItem(const QString& issueName);
    // A row message; a side other than 'A' or 'B' fills neither side.
    explicit COwnQuoteItem(RowCursor& row);

    friend bool operator<(const COwnQuoteItem& a, const COwnQuoteItem& b)
    {
        if (const int c = QString::compare(a.issue_name, b.issue_name, Qt::CaseSensitive); c != 0)
            return c < 0;
        return QString::compare(a.settl_pair, b.settl_pair, Qt::CaseSensitive) < 0;
    }
    bool SameRow(const COwnQuoteItem& other) const
    {
        return issue_name == other.issue_name && settl_pair == other.settl_pair;
    }
    QString NameText() const { return issue_name; }
    bool IsHeader() const { return is_detail == 0 && settl_pair.isEmpty(); }

    // 0 the spread is wider than 10 % of the bid; 1 the bid is more than 10 % below the best bid;
    // 2 the ask is more than 10 % above the best ask.
    bool IsMarked(int kind) const override;
    bool IsSpreadOutbound() const;
    bool IsBidInBounds() const;
    bool IsAskInBounds() const;
    void ExportRecord(CDataDriver& container, int mode) const override;
    void GetColumnText(QString& text, int column, const CurRate* rate) const;
    // Column 1 bid, 2 ask: the stop price of a waiting stop order of that side, else the side's price.
    QString GetPriceText(int column, const CurRate* rate) const;

    // Takes the side of the row message (id, price, change, moment, recent flag).
    void TakeSide(const COwnQuoteItem& from);
    // Clears one side: no id, zero price.
    void ClearSide(char side);
    // Recomputes the recent flags; true when one changed.
    bool RefreshRecent();

    std::int32_t no_settl_pair = 0;
    std::int32_t is_detail = 0;
    char type = ' ';
    std::uint32_t bid_id = 0;
    std::uint32_t ask_id = 0;
    QString firm_name;
    QString issue_name;
    QString settl_pair;
    std::uint8_t bid_price[8] = {};
    std::uint8_t ask_price[8] = {};
    Moment bid_moment{};
    Moment ask_moment{};
    char bid_change = ' ';
    char ask_change = ' ';
    std::int32_t ask_recent = 0;
    std::int32_t bid_recent = 0;
    std::int32_t order_type = 0;
    std::int32_t catalyst = 0;
    std::uint8_t act_price[8] = {};
    std::uint8_t all_non = 0;
    std::int32_t type_wks = 0;
    std::int32_t visible = 0;
    std::uint8_t mm = 0;
    QString wks;
};
