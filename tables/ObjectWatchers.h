#pragma once
// The one-record watchers of the order dialogs: an own order of the order book on either side (the
// quote dialog's bound orders), a legal limit and an asset (the portfolio pop-ups, the IPO bid
// dialog). Each is a CObjectSnoopy<record> made with no arguments but the registry:
//   WholeTable<CObjectSnoopy<CQuoteBidItem>> watcher(registry);
//   watcher.SetObjectId(id, dialogHandle);
#include "tables/Asset.h"
#include "tables/LegalLimit.h"
#include "tables/ObjectSnoopy.h"
#include "tables/QuoteDataSource.h"
#include "tables/QuoteItem.h"

#include <QString>

// The order-book rows, by id: the quote columns; open value 1 for the bid side, 0 for the ask
// side; the order book's colours of folder 42.
struct QuoteWatchStream {
    static constexpr const char* kTable = kQuoteTable;
    static constexpr const char* kColumns = kQuoteColumns;
    static constexpr int kColorFolder = quote_colors::kFolder;
    static void LoadColors();
    static COLORREF RowTextColor(const CQuoteItem& quote);
    static void CellText(const CQuoteItem& quote, int column, QString& text);
    static void DisplayText(const CQuoteItem& quote, int column, QString& text);
};

template <>
struct ObjectSnoopyStream<CQuoteBidItem> : QuoteWatchStream {
    static constexpr std::uint32_t kOpenValue = 1;
};

template <>
struct ObjectSnoopyStream<CQuoteAskItem> : QuoteWatchStream {
    static constexpr std::uint32_t kOpenValue = 0;
};

// A legal limit by id, over the same stream as the whole legal-limit table; colour 5 of folder 74.
template <>
struct ObjectSnoopyStream<CLegalLimitItem> {
    static constexpr const char* kTable = kLegalLimitTable;
    static constexpr const char* kColumns = kLegalLimitColumns;
    static constexpr std::uint32_t kOpenValue = 0;
    static constexpr int kColorFolder = 74;
    static void LoadColors();
    static COLORREF RowTextColor(const CLegalLimitItem& limit);
    static void CellText(const CLegalLimitItem& limit, int column, QString& text) { text = limit.GetCellText(column); }
    static void DisplayText(const CLegalLimitItem& limit, int column, QString& text) { CellText(limit, column, text); }
};

// An asset (table "Asset") by id, with the asset lists' texts and colour.
template <>
struct ObjectSnoopyStream<CAssetItem> {
    static constexpr const char* kTable = "Asset";
    static constexpr const char* kColumns = kAssetColumns;
    static constexpr std::uint32_t kOpenValue = 0;
    static constexpr int kColorFolder = 'B';
    static void LoadColors() { LoadAssetTextColor(); }
    static COLORREF RowTextColor(const CAssetItem&) { return GetAssetTextColor(); }
    static void CellText(const CAssetItem& asset, int column, QString& text) { text = asset.GetFieldText(column); }
    static void DisplayText(const CAssetItem& asset, int column, QString& text) { text = asset.GetDisplayText(column); }
};

using CQuoteBidSnoopy = CObjectSnoopy<CQuoteBidItem>;
using CQuoteAskSnoopy = CObjectSnoopy<CQuoteAskItem>;
using CLegalLimitSnoopy = CObjectSnoopy<CLegalLimitItem>;
using CAssetSnoopy = CObjectSnoopy<CAssetItem>;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CObjectItem<CQuoteBidItem>);
VANTOR_EXTERN_DYNAMIC_TABLE(CObjectItem<CQuoteAskItem>);
VANTOR_EXTERN_DYNAMIC_TABLE(CObjectItem<CLegalLimitItem>);
VANTOR_EXTERN_DYNAMIC_TABLE(CObjectItem<CAssetItem>);
extern template class CObjectSnoopy<CQuoteBidItem>;
extern template class CObjectSnoopy<CQuoteAskItem>;
extern template class CObjectSnoopy<CLegalLimitItem>;
extern template class CObjectSnoopy<CAssetItem>;
