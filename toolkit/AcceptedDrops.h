#pragma once

#include <functional>

class CDataDriver;
class RecordDataObject;

// Which record sets a receiver takes when they are dropped on it or pasted into it: entries of {tag, table
// name, class tag}, ended by an entry whose tag is 0. Every entry of the program has tag 1. The names are
// compared exactly with the record set's; an empty class tag matches only a record set without one.
struct AcceptedDrop {
    int tag;
    const char* tableName;
    const char* classTag;
};

// The receiving side of a drop or paste, shared by the toolkit's windows, dialogs and tab pages. data null:
// the clipboard (through the installed record transfer). A block that does not load, a clipboard without
// one, two rows or more where multiRows is false and a null table all refuse.
bool AcceptsRecordSet(const AcceptedDrop* table, bool multiRows, const RecordDataObject* data);
// Loads the block and hands the record set to the receiver; 0 when there is no block or it does not load.
int TakeRecordSet(const RecordDataObject* data, const std::function<int(CDataDriver*)>& receiver);

// The tables of the program's receivers.

// Nothing (the bases).
inline constexpr AcceptedDrop kNoDrops[] = {{0, nullptr, nullptr}};

// Instruments, trades and quotes: the aggregated-orders window, the market-minder and market-view lists,
// the instruments window, the order-book window, the order, quote-update and quote-detail dialogs, the
// trades and orders pages (the news filter panel takes the same without quote rows: kNewsFilterDrops).
inline constexpr AcceptedDrop kIssueTradeQuoteDrops[] = {
    {1, "Issue", ""},
    {1, "Issue", "ONLY_ISSUE"},
    {1, "Issue", "class_CQuoteDetailDlg"},
    {1, "Issue", "class_CMVItem"},
    {1, "Issue", "class_CMMItem"},
    {1, "Issue", "Alert"},
    {1, "Trade", "class_CReportItem"},
    {1, "Trade", "class_CTradeItem"},
    {1, "Quote", "class_CQuoteItem"},
    {1, "Quote", "class_COwnQuoteItem"},
    {1, "Quote", "Alert"},
    {0, nullptr, nullptr},
};

// The news filter panel: instruments and trades, whose instrument becomes the filter; never quote rows.
inline constexpr AcceptedDrop kNewsFilterDrops[] = {
    {1, "Issue", ""},
    {1, "Issue", "ONLY_ISSUE"},
    {1, "Issue", "class_CQuoteDetailDlg"},
    {1, "Issue", "class_CMVItem"},
    {1, "Issue", "class_CMMItem"},
    {1, "Issue", "Alert"},
    {1, "Trade", "class_CReportItem"},
    {1, "Trade", "class_CTradeItem"},
    {0, nullptr, nullptr},
};

// The aggregate detail dialog: instruments, trades and quotes without the alerts.
inline constexpr AcceptedDrop kAggregateDetailDrops[] = {
    {1, "Issue", ""},
    {1, "Issue", "ONLY_ISSUE"},
    {1, "Issue", "class_CQuoteDetailDlg"},
    {1, "Issue", "class_CMVItem"},
    {1, "Issue", "class_CMMItem"},
    {1, "Trade", "class_CReportItem"},
    {1, "Trade", "class_CTradeItem"},
    {1, "Quote", "class_CQuoteItem"},
    {1, "Quote", "class_COwnQuoteItem"},
    {0, nullptr, nullptr},
};

inline constexpr AcceptedDrop kTradeReportDrops[] = {
    {1, "Issue", ""},
    {1, "Issue", "ONLY_ISSUE"},
    {1, "Issue", "class_CQuoteDetailDlg"},
    {1, "Issue", "Alert"},
    {1, "Firm", ""},
    {1, "Limits", ""},
    {1, "Issue", "class_CMVItem"},
    {1, "Issue", "class_CMMItem"},
    {1, "Trade", "class_CReportItem"},
    {1, "Quote", "class_CQuoteItem"},
    {1, "Quote", "class_COwnQuoteItem"},
    {1, "Quote", "Alert"},
    {0, nullptr, nullptr},
};

inline constexpr AcceptedDrop kReportsPageDrops[] = {
    {1, "Issue", ""},
    {1, "Issue", "ONLY_ISSUE"},
    {1, "Issue", "class_CQuoteDetailDlg"},
    {1, "Issue", "Alert"},
    {1, "Limits", ""},
    {1, "Firm", ""},
    {1, "Issue", "class_CMVItem"},
    {1, "Issue", "class_CMMItem"},
    {1, "Trade", "class_CReportItem"},
    {1, "Trade", "class_CTradeItem"},
    {1, "Quote", "class_CQuoteItem"},
    {1, "Quote", "class_COwnQuoteItem"},
    {1, "Quote", "Alert"},
    {0, nullptr, nullptr},
};

inline constexpr AcceptedDrop kNewsWindowDrops[] = {
    {1, "Issue", ""},
    {1, "Issue", "ONLY_ISSUE"},
    {1, "Issue", "class_CQuoteDetailDlg"},
    {1, "Issue", "class_CMVItem"},
    {1, "Issue", "class_CMMItem"},
    {1, "News", "Alert"},
    {0, nullptr, nullptr},
};

// The firm minder window and its list.
inline constexpr AcceptedDrop kFirmMinderDrops[] = {
    {1, "Firm", ""},
    {1, "Limits", ""},
    {1, "Trade", "class_CReportItem"},
    {1, "Quote", "class_CQuoteItem"},
    {1, "Quote", "class_COwnQuoteItem"},
    {1, "Quote", "Alert"},
    {0, nullptr, nullptr},
};

inline constexpr AcceptedDrop kParticipantsDrops[] = {
    {1, "Firm", ""},
    {1, "Trade", "class_CReportItem"},
    {1, "Quote", "class_COwnQuoteItem"},
    {1, "Quote", "Alert"},
    {0, nullptr, nullptr},
};

inline constexpr AcceptedDrop kChatDrops[] = {
    {1, "Chart", "class_CCallsItem"},
    {1, "Limits", ""},
    {1, "Firm", ""},
    {1, "Trade", "class_CReportItem"},
    {1, "Quote", "class_CQuoteItem"},
    {0, nullptr, nullptr},
};

inline constexpr AcceptedDrop kMarketMakingDrops[] = {
    {1, "Quote", "class_CQuoteItem"},
    {1, "Quote", "Alert"},
    {0, nullptr, nullptr},
};

inline constexpr AcceptedDrop kAssetWithdrawalDrops[] = {
    {1, "Asset", ""},
    {1, "SettlPair", ""},
    {1, "Asset", "AssetList"},
    {1, "Asset", "MoneyList"},
    {1, "Asset", "IssueList"},
    {1, "Trade", "class_CReportItem"},
    {1, "Trade", "class_CTradeItem"},
    {1, "Quote", "class_CQuoteItem"},
    {1, "Quote", "class_COwnQuoteItem"},
    {1, "Quote", "Alert"},
    {0, nullptr, nullptr},
};

inline constexpr AcceptedDrop kAssetsHistoryDrops[] = {
    {1, "AssetIO", "class_CAssetsHistoryItem"},
    {0, nullptr, nullptr},
};

inline constexpr AcceptedDrop kRepoOrderDrops[] = {
    {1, "RepoQuotes", ""},
    {1, "Issue", ""},
    {0, nullptr, nullptr},
};

inline constexpr AcceptedDrop kRepoReportDrops[] = {
    {1, "Issue", ""},
    {1, "Trade", "class_CReportItem"},
    {1, "Quote", "class_CQuoteItem"},
    {1, "Quote", "class_COwnQuoteItem"},
    {1, "Quote", "Alert"},
    {1, "RepoQuotes", ""},
    {0, nullptr, nullptr},
};
