/*
 * Gives the order-book sides their shared row colours, the command for a double-clicked quote and
 * the key bounds that select one side of one instrument.
 */
#include "tables/QuoteDataSource.h"

#include "tables/QuoteIssue.h"

#include <atomic>

namespace quote_colors {
namespace {
// Each colour is 0 until Load runs; they are stored one by one, so a reader during Load can see
// old and new colours mixed.
std::atomic<COLORREF> g_quoteText{0};
std::atomic<COLORREF> g_new{0};
std::atomic<COLORREF> g_stop{0};
}  // namespace

void Load()
{
    TableServices& services = GetTableServices();
    g_quoteText = services.GetAppColor(kFolder, kText);
    g_new = services.GetAppColor(kFolder, kNew);
    g_stop = services.GetAppColor(kFolder, kStopOrder);
}
COLORREF Text() { return g_quoteText; }
COLORREF New() { return g_new; }
COLORREF StopOrder() { return g_stop; }
COLORREF RowText(const CQuoteItem& quote)
{
    // Tested first, so a waiting stop order keeps its colour even while recent.
    if (quote.catalyst == 0)
        return StopOrder();
    return quote.recent ? New() : Text();
}
}  // namespace quote_colors

int QuoteDefaultCommand(const CQuoteItem& quote)
{
    CIssuesWideItem issue(quote.issue_name);
    if (!LookupIssue(issue) || issue.IsAuctionIssue())
        return 0;
    if (!quote.IsOwnFirm())
        return kCmdTradeReport;
    if (issue.type & (0x4 | 0x200000))
        return quote.IsAsk() ? kCmdSellOrder : kCmdBuyOrder;
    return kCmdQuoteUpdate;
}

const char* QuoteKeyBound(char* buffer, const QString& issue, bool ask, bool viewStop, bool upper)
{
    const std::string name = Utf16ToCodePage(issue.toStdU16String());
    std::uint8_t price[8];
    if (upper)
        SetBcdMax(price, kBcdPrice);
    else
        SetBcdZero(price, kBcdPrice);
    // With stops shown the range is 0 to 255; without them both bounds are 1, which leaves out
    // catalyst 0.
    const unsigned catalyst = viewStop ? (upper ? 255u : 0u) : 1u;
    // The fields follow the order of the table's key columns, and the buffer must hold 1024
    // characters.
    FormatText(buffer, 1024, "%s\x01%c\x01%u\x01%b", name.c_str(), ask ? 'A' : 'B', catalyst, price, kBcdPrice);
    return buffer;
}
