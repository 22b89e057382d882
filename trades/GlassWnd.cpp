/*
 * Builds the pending trades list and opens its table at construction.
 */
#include "trades/GlassWnd.h"

CGlassWnd::CGlassWnd(StreamRegistry& registry)
    : THeaderWnd<CFEListWnd, CGlassDataObject, CGlassSizeInfo, CDragHeaderWnd>(kFlags, false, registry)
{
    m_pData->Open(1);
}
