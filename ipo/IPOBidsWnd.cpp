/*
 * Loads column captions into the bid list's layout and repaints it.
 */
#include "ipo/IPOBidsWnd.h"

void LoadIPOBidCaptions(CIPOBidsWnd& list, UINT stringId)
{
    if (CSizeInfoEx* layout = list.GetSizeInfo())
        layout->LoadCaptions(stringId);
    if (list.GetSafeHwnd())
        list.Invalidate();
}
