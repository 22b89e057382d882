/*
 * Builds the list over the given table and answers both view-rate messages with 1, doing nothing
 * else.
 */
#include "orders/MyQuotesWnd.h"

#include "platform/ui/post/PrivateMessages.h"

CMyQuotesWnd::CMyQuotesWnd(CMyQuoteDataObject* table) : Base(kFlags, table)
{
    const auto answered = [](WPARAM, LPARAM) -> LRESULT { return 1; };
    MapMessage(WM_FE_SETVIEWRATE, answered);
    MapMessage(WM_FE_SETVIEWRATEIFSET, answered);
}
