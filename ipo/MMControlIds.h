#pragma once
// The market-making page's controls by slot index (asks of rows 1 to 3, then bids) and back.
#include "ipo/MMSlots.h"
#include "ipo/resources/MarketMakingSymbols.h"

#include "platform/ui/WinDefs.h"

// The control of a slot in a bid range and an ask range of three each.
inline int MMSlotId(int index, int firstBid, int firstAsk)
{
    return CMMSlots::IsBid(index) ? firstBid + CMMSlots::RowOf(index) - 1 : firstAsk + CMMSlots::RowOf(index) - 1;
}
inline int MMCustomerId(int index) { return MMSlotId(index, IDC_CUSTOMER_BID1, IDC_CUSTOMER_ASK1); }
inline int MMPriceId(int index) { return MMSlotId(index, IDC_PRICE_BID1, IDC_PRICE_ASK1); }
inline int MMQuantityId(int index) { return MMSlotId(index, IDC_QUANTITY_BID1, IDC_QUANTITY_ASK1); }
inline int MMErrorId(int index) { return MMSlotId(index, IDC_ERRORBID1, IDC_ERRORASK1); }

// The slot of a control id in a bid range and an ask range of three each.
inline int MMSlotOfId(UINT id, int firstBid, int firstAsk)
{
    const int bid = static_cast<int>(id) - firstBid;
    if (bid >= 0 && bid < kMMRows)
        return CMMSlots::BidIndex(bid + 1);
    return CMMSlots::AskIndex(static_cast<int>(id) - firstAsk + 1);
}
