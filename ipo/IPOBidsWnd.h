#pragma once
// The IPO dialog's list of the firm's bids in the chosen instrument: a drag header band over the list
// grid, both with flags 5, over the dialog's own-bid table (its bid holder's, which it does not own).
// The columns are kept under the dialog's settings key ("CIPODlg"), which the band finds up its parents.
#include "tables/IPOBids.h"
#include "toolkit/lists/EasyDragHeaderWnd.h"
#include "toolkit/lists/ExternHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "platform/ui/post/WinTypes.h"

using CIPOBidsWnd = TExternHeaderWnd<CIPODataObject, CIPOSizeInfo, CEasyDragHeaderWnd, CFEListWnd>;

inline constexpr int kIPOBidsWndFlags = 5;

// The captions from the string: 6220 "Customer,Type,Price,..." or, for a yield auction, 571
// "Customer,Type,Yield,..."; the band is repainted when it is on screen.
void LoadIPOBidCaptions(CIPOBidsWnd& list, UINT stringId);
