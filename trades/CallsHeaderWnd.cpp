/*
 * Binds the list to the global calls table as it stands at construction.
 */
#include "trades/CallsHeaderWnd.h"

CCallsHeaderWnd::CCallsHeaderWnd()
    : TExternHeaderWnd<CCallsDataObject, CCallsSizeInfo, CDragHeaderWnd, CFEListWnd>(kFlags, g_pCallsDataObject)
{
}
