#pragma once
// The pieces of form logic the Buy/Sell order page and the two-sided quote share for one instrument's
// order: the instrument flags both read, the quantity and duration exchange, the default duration, the
// "Reg:" list, price rounding, digit limits and steps, a bond's regime letter, the customers' pair
// watch, closing an own-order table and the fields of a message form. Each page keeps what it alone
// does (view currency, yields, sides, sending). User-interface thread.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>

class CBcdEdit;
class CDurationDropList;
class CIssuesWideItem;
class CMyQuoteDataObject;
class CQuoteData;
class CSettlPairDataObjectByCurr;
class DataExchange;
struct StockOrderForm;
template <class Table>
class CQuoteSingle;

// Instrument flags both forms read.
inline constexpr std::uint32_t kOrderIssueHvn = 0x4;
inline constexpr std::uint32_t kOrderIssueAuction = 0x100;
inline constexpr std::uint32_t kOrderIssueCcp = 0x800;
inline constexpr std::uint32_t kOrderIssueQdz = 0x20000;
inline constexpr std::uint32_t kOrderIssueKvz = 0x40000;
inline constexpr std::uint32_t kOrderIssueBook = 0x10000000;

// The instrument trades in the central counterparty's order book (flags 0x800 and 0x10000000).
bool IsOrderBookIssue(std::uint32_t flags);
// The portfolio button serves the instrument: an HVN one, or one of the order book, CCP or auction.
bool PortfolioAllowed(std::uint32_t flags);
// The instrument record of a name; false (item cleared) for no name or an unknown one.
bool LookupFormInstrument(const QString& name, CIssuesWideItem& issue);

// A quantity field (16.0): a zero quantity shows as an empty field, and a field that does not read as a
// quantity saves as zero.
void ExchangeOrderQuantity(DataExchange* dx, CBcdEdit& edit, std::uint8_t* value, const QString& issue);
// The duration list and the order's duration and evening flag. Saving takes the selected entry's; loading
// selects the order's entry, and where the list has none for it either clears the selection or keeps it.
enum class DurationMiss { ClearSelection, KeepSelection };
void ExchangeOrderDuration(DataExchange* dx, CDurationDropList& list, CQuoteData& order, DurationMiss miss);
// The duration list of the instrument with its default selected; the order takes the selected entry's
// duration, or keeps its own when the default selects nothing.
void SelectDefaultDuration(CDurationDropList& list, const QString& issue, CQuoteData& order);

// "Reg:" entries: a blank, the first letter of each clearing regime of the user's list that the flags
// allow, then "0" to "10". A regime with no name is left out, or listed as a blank with unnamedAsBlank.
QStringList RegimeListItems(std::uint32_t flags, bool unnamedAsBlank);

// The price (16.5, in place) as the instrument shows it, rounded to its decimals.
void RoundPriceToIssue(std::uint8_t* price, const CIssuesWideItem& issue);
// The instrument's integer and decimal digits on each price edit.
void SetIssueDigitLimits(const CIssuesWideItem& issue, std::initializer_list<CBcdEdit*> edits);
// Steps a price (16.5, in place; empty counts as 0) by count display units of the instrument, or of the
// default precision for an unknown one.
void StepIssuePrice(std::uint8_t* price, const CIssuesWideItem& issue, bool known, int count);

// The default pay condition's letter as a text.
QString DefaultPayConditionText();
// A bond's settlement regime by its flags: "M" for 0x20000, "R" for 0x40000, else unchanged.
void ApplyBondRegimeLetter(std::uint32_t flags, QString& deliveryText);
// The customers' pair list follows the instrument's settlement currency (none for the order book).
void WatchIssuePairs(CSettlPairDataObjectByCurr& pairs, const CIssuesWideItem& issue, const QString& name);
// The own-order table closed and both it and the form forget their instrument.
void CloseOwnOrders(CQuoteSingle<CMyQuoteDataObject>& model);

// The fields of an order form that come straight from the order: price, quantities, "Curr:", "Reg:",
// memo, order kind and market-maker byte.
void CopyOrderToForm(const CQuoteData& order, StockOrderForm& form);
