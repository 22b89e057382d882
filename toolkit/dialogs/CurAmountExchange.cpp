/*
 * Reads the edit's modified flag before the exchange touches the control, because that flag
 * selects how the amount is re-rated.
 */
#include "toolkit/dialogs/CurAmountExchange.h"

void DDX_CurAmount(DataExchange* dx, CBcdEdit& edit, CurAmount& amount, const CurRate& viewRate,
                   const BcdTextConverter* routine)
{
    const bool edited = edit.GetSafeHwnd() && edit.GetModify();
    std::uint8_t* value = amount.SetRate(viewRate, !edited);
    DDX_BcdText(routine, value, dx, edit, kBcdPrice);
}
