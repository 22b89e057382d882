#pragma once
// What the trade report page shows beside the quantity and offers for it: the bilateral limit as a
// text, the quantity a limit leaves for a quote, the quantity suggestions and the labels of the two
// availability texts. Pure rules over values, so that every case can be tested without tables.
#include "tables/Limit.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>

// The strings of the availability labels.
inline constexpr int kTradeSecuritiesAvailText = 494;  // "Securities Avail:"
inline constexpr int kTradeMyLimitText = 495;          // "My limit:"
inline constexpr int kTradeMoneyAvailText = 496;       // "Money Avail:"
inline constexpr int kTradeContraLimitText = 497;      // "Counterparty's limit:"
inline constexpr int kTradeLimitAvailText = 603;       // "Limit Avail:"

// The first suggestion's command; the k-th smallest quantity is this plus k.
inline constexpr unsigned kTradeQuantityCommand = 30001;
// The most suggestions a menu holds: ten lots, the quote's and the limit's quantities.
inline constexpr unsigned kTradeQuantityCommandCount = 13;

// The string of label 1043 or 1044 for the instrument's flags; 0 for another control.
int TradeLimitLabelString(int labelId, std::uint32_t issueFlags);

// The limit as the page shows it: bonds (kinds 1 and 4) by their part, other kinds by the shares part
// while the direction is allowed (the side test is skipped for "PVD" under delivery versus payment);
// "U" for unlimited, else the amount formatted, the smaller of the total and the part when both apply.
QString TradeLimitText(const CLimitData& limit, std::uint32_t issueType, bool purchase, const QString& reg);
// An amount text (formatted) times the payment rate (16.6), formatted again; a text that does not
// begin with a digit ("U", empty) and an unset rate leave the text as it is.
QString ConvertLimitText(const QString& text, const QString& paymentRate);

// What the quantity a limit leaves is computed from, as decimal texts.
struct TradeLotFacts {
    std::uint32_t issueType = 0;
    bool purchase = false;
    QString reg;
    QString quoteQuantity;   // 16.0
    QString price;           // 16.5
    QString lot;             // 16.0, "lot_DBQ"
    QString nominal;         // 16.5
    QString usdRate;         // 16.6, the "bl_currency" rate of "USD"
    QString instrumentRate;  // 16.6
    QString priceRate;       // 16.6
    QString accrued;         // 16.5
};
// The quantity the limit allows: the quote's quantity when it fits, else the whole lots its money
// buys; 0 when it allows none or does not apply to the kind.
double TradeAvailableQuantity(const CLimitData& limit, const TradeLotFacts& facts);

// The suggestions, ordered by quantity, each with its label ("quote", "limit" or empty): up to ten
// lots (no more than the quote's quantity when there is one), the quote's quantity in QuoteAccept, and
// the limit's quantity (asked only then) when it is not zero and not above the largest. A zero lot
// gives none.
std::map<double, QString> TradeQuantitySuggestions(double lot, double quoteQuantity, bool quoteAccept,
                                                   const std::function<double()>& limitQuantity);

class CSettlPairItem;
class CTradeReportModel;
class TradeReportLookups;

// The two availability texts of the page and the records they show (id 0: the lookup found nothing,
// and the watcher keeps what it watched).
struct TradeAvailability {
    QString first;   // control 5173
    QString second;  // control 1041
    int firstAssetId = 0;
    int secondAssetId = 0;
    int myLimitId = 0;
    int contraLimitId = 0;
};
// The own firm's free securities of the pair's depository account: the smaller free of the instrument's
// row without an issue code and of the chosen issue code's row, without decimals; empty when either row
// is missing. assetId is set to the issue code's row when both were found.
QString OwnSecuritiesFree(const TradeReportLookups& lookups, const QString& firm, const CSettlPairItem& pair,
                          const QString& instrument, const QString& issueCode, int& assetId);
// The own firm's free money of an account in the currency with two decimals, empty when zero or missing;
// assetId is set to the row when it was found. The second form takes the pair's bank account.
QString OwnMoneyFree(const TradeReportLookups& lookups, const QString& firm, const char (&code)[8],
                     const char (&number)[24], const QString& currency, int& assetId);
QString OwnMoneyFree(const TradeReportLookups& lookups, const QString& firm, const CSettlPairItem& pair,
                     const QString& currency, int& assetId);
// The securities, money or limit each text shows for the page's instrument, direction, mode and
// contra: a securities sale shows the smaller free amount of the instrument and of its issue code; a
// purchase of a limit instrument the money of a credit pair; money beside a securities purchase or a
// limit-instrument sale; otherwise in QuoteAccept the limits of both firms, by the payment rate.
TradeAvailability ComputeTradeAvailability(const CTradeReportModel& model, const TradeReportLookups& lookups);
// The quantity the limit the contra grants the user's firm leaves for the page's quote; 0 when none.
double TradeLimitQuantity(const CTradeReportModel& model, const TradeReportLookups& lookups);
