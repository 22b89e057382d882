#pragma once
// The full instrument record over "Issue": names and codes, prices, sizes, change marks, regime
// bits, price-rule fields and the display precision. It is what the global instruments table
// holds, what the instruments list and the detail dialogs show, and what other subsystems look an
// instrument up into.
#include "link/Bcd.h"
#include "link/Moment.h"
#include "link/RowCursor.h"
#include "tables/FERecordItem.h"

#include <QString>

#include <cstdint>

class CurRate;

// The columns the wide tables open, exactly as the data server expects them (the blanks before
// market_price2 and market_price3 are part of the request).
inline constexpr const char* kIssueWideColumns =
    "name,full_name,ISIN,currency,delivery_days,trade_price,ask_inside_price,bid_inside_price,trade_size,"
    "trade_moment,previous_close,day_size,trade_changed,ask_changed,bid_changed,trade_change,ask_change,"
    "bid_change,nominal,properties,deleted,total_amt,registration_number,type,price_currency,depo_accounts,"
    "issue_type,lstg,listlogdate,cutoffdate,end_ipo,trade_change_delta,min_trade_price,max_trade_price,prec,"
    "frac,open_price,average_price,market_price,settl_currency,risk,trade_on_off,range,range_rule,range_ccp,"
    "range_ccp_rule,aisle,aisle_rule,aisle1,aisle1_rule,aisle2,aisle2_rule,aisle_ccp,aisle_ccp_rule,lot,"
    "lot_DBQ,official_open,official_close,official_current,index_price,market_price1, market_price2, "
    "market_price3,members_date,lot_volume";

inline constexpr BcdFormat kBcdRange = 0x30000;

class CIssuesWideItem : public CFERecordItem {
public:
    CIssuesWideItem();
    // With the lookup flag, the record is filled from the global instruments table (LookupIssue).
    explicit CIssuesWideItem(const QString& issueName, bool lookup = false);
    explicit CIssuesWideItem(RowCursor& row);

    // Every field to its empty value; the name stays when keepName is 1.
    void Clear(int keepName);

    friend bool operator<(const CIssuesWideItem& a, const CIssuesWideItem& b);
    QString NameText() const { return name; }
    bool IsLive() const { return deleted == ' '; }

    void ExportRecord(CDataDriver& container, int mode) const override;
    void ExportColumns(CDataDriver& container, int mode) const override;
    void ExportRow(CDataDriver& container, int mode, int row) const override;

    // Cell text of the detail dialogs; the rate is the dialog's display currency (may be null).
    void GetColumnText(int column, QString& text, const CurRate* displayRate) const;
    // Cell text of the instruments list.
    void GetListColumnText(int column, QString& text) const;
    // The texts a filter searches, joined by single blanks.
    QString GetSearchText() const;

    bool IsAuctionIssue() const;
    bool HasFlags800And10000000() const { return (type & 0x800) && (type & 0x10000000); }
    bool IsKind1Or4() const { return issue_type == 1 || issue_type == 4; }

    QString name;
    QString full_name;
    QString ISIN;
    QString currency;
    QString price_currency;
    QString settl_currency;
    std::int32_t delivery_days = 0;
    std::uint8_t open_price[8] = {};
    std::uint8_t average_price[8] = {};
    std::uint8_t market_price[8] = {};
    std::uint8_t trade_price[8] = {};
    std::uint8_t ask_inside_price[8] = {};
    std::uint8_t bid_inside_price[8] = {};
    std::uint8_t trade_size[8] = {};
    std::uint8_t previous_close[8] = {};
    std::uint8_t day_size[8] = {};
    std::uint8_t total_amt[8] = {};
    Moment trade_changed{};
    Moment bid_changed{};
    Moment ask_changed{};
    Moment trade_moment{};
    Moment end_ipo{};
    char trade_change = ' ';
    char bid_change = ' ';
    char ask_change = ' ';
    QString properties;
    std::uint8_t nominal[8] = {};
    char deleted = 0;
    QString registration_number;
    std::uint32_t type = 0;
    QString depo_accounts;
    std::uint32_t issue_type = 0;
    QString lstg;
    Moment listlogdate{};
    Moment cutoffdate{};
    Moment members_date{};
    std::uint8_t trade_change_delta[8] = {};
    std::uint8_t min_trade_price[8] = {};
    std::uint8_t max_trade_price[8] = {};
    std::uint8_t risk[8] = {};
    std::uint8_t range[2] = {};
    std::uint32_t range_rule = 0;
    std::uint8_t range_ccp[2] = {};
    std::uint32_t range_ccp_rule = 0;
    std::uint8_t aisle[2] = {};
    std::uint32_t aisle_rule = 0;
    std::uint8_t aisle1[2] = {};
    std::uint32_t aisle1_rule = 0;
    std::uint8_t aisle2[2] = {};
    std::uint32_t aisle2_rule = 0;
    std::uint8_t aisle_ccp[2] = {};
    std::uint32_t aisle_ccp_rule = 0;
    std::uint8_t lot[8] = {};
    std::uint8_t lot_DBQ[8] = {};
    std::uint8_t lot_volume[8] = {};
    std::uint8_t official_open[8] = {};
    std::uint8_t official_close[8] = {};
    std::uint8_t official_current[8] = {};
    std::uint8_t index_price[8] = {};
    std::uint8_t market_price1[8] = {};
    std::uint8_t market_price2[8] = {};
    std::uint8_t market_price3[8] = {};
    char trade_on_off = 0;
    std::int32_t prec = 0;
    std::int32_t frac = 0;

private:
    void ClearNumbers();
};

// Type bits 0x4 and 0x200 together.
bool IssueHasFlags4And200(const CIssuesWideItem& item);
