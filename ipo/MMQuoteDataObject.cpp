/*
 * Passes the stream's insert, update and delete callbacks through one filter that posts accepted
 * quotes to ownerWnd, and builds both key bounds from quoteIssue, which must be set before the
 * table is opened.
 */
#include "ipo/MMQuoteDataObject.h"

#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/OwnOrders.h"
#include "tables/QuoteItem.h"

#include <memory>

VANTOR_DYNAMIC_TABLE(CMMQuoteItem);

CMMQuoteDataObject::CMMQuoteDataObject(StreamRegistry& registry)
    : Base(kQuoteTable, kMMQuoteColumns, "issue_name, firm_name", registry)
{
}

bool CMMQuoteDataObject::Forward(const CMMQuoteItem& item, int what) const
{
    if (item.mm == 0 || !ownerWnd || !IsWindow(ownerWnd))
        return false;
    // The post is handled after this call returns, so it carries its own copy.
    return PostOwned(ownerWnd, WM_FE_WATCHCHANGED, static_cast<WPARAM>(what), std::make_unique<CMMQuoteItem>(item));
}

const char* CMMQuoteDataObject::GetKeyFrom(char* buffer) { return OwnOrderKeyBound(buffer, quoteIssue, true); }

int CMMQuoteDataObject::GetColorFolder() const { return own_order_colors::kFolder; }

QString CMMQuoteDataObject::GetTableName() const { return QString::fromLatin1(kQuoteTable); }
