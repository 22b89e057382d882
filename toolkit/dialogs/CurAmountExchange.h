#pragma once
// A price edit <-> an amount with its currency, shown in the dialog's view currency. While the trader
// has not edited the field the amount keeps its own currency and the field shows it re-expressed, so
// that switching the view currency back and forth never drifts the price; once edited, the amount is
// taken in the view currency.
#include "toolkit/dialogs/DecimalExchange.h"

#include "platform/ui/DataExchange.h"
#include "tables/CurAmount.h"

class CurRate;

// The decimal exchanged is CurAmount::SetRate (viewRate; show mode while the edit reports no
// modification, keep mode once it does), then DDX_BcdText with the routine in the price format.
void DDX_CurAmount(DataExchange* dx, CBcdEdit& edit, CurAmount& amount, const CurRate& viewRate,
                   const BcdTextConverter* routine);
