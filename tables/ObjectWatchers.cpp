/*
 * Supplies colours and cell texts for the one-record watchers, passing quotes on to the quote code
 * and keeping the legal-limit colour here.
 */
#include "tables/ObjectWatchers.h"

#include "tables/QuoteDataSource.h"
#include "tables/TableServices.h"

#include <atomic>

namespace {

// Shared by all legal-limit watchers and 0 until LoadColors runs; atomic so that loading and
// reading may happen on different threads.
std::atomic<COLORREF> g_legalLimitWatchText{0};

}  // namespace

void QuoteWatchStream::LoadColors() { quote_colors::Load(); }

COLORREF QuoteWatchStream::RowTextColor(const CQuoteItem& quote) { return quote_colors::RowText(quote); }

void QuoteWatchStream::CellText(const CQuoteItem& quote, int column, QString& text)
{
    quote.GetExportText(text, column, nullptr);
}

void QuoteWatchStream::DisplayText(const CQuoteItem& quote, int column, QString& text)
{
    quote.GetColumnText(text, column, nullptr);
}

void ObjectSnoopyStream<CLegalLimitItem>::LoadColors()
{
    g_legalLimitWatchText = GetTableServices().GetAppColor(kColorFolder, 5);
}

COLORREF ObjectSnoopyStream<CLegalLimitItem>::RowTextColor(const CLegalLimitItem&)
{
    return g_legalLimitWatchText.load();
}
