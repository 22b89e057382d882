/*
 * Keeps an exception thrown during painting from leaving the list's paint call, and settles which
 * row a command works on.
 */
#include "trades/TradeListPage.h"

#include "platform/comm/Larnix.h"

#include <exception>

BOOL CTradePageListWnd::PaintWindow()
{
    try {
        return CFEListWnd::PaintWindow();
    } catch (const std::exception& error) {
        LarnixPrint("Trades list not painted: %s\n", error.what());
    } catch (...) {
        LarnixPrint("Trades list not painted\n");
    }
    return FALSE;
}

int CTradePageListWnd::CommandRow()
{
    if (!GetDataObject() || CountShownRows() == 0)
        return -1;
    const std::set<int> selected = GetSelection();
    // The set is ordered, so begin() is the lowest row: with 3 and 7 selected and the focus on 7,
    // the focus moves to 3.
    if (selected.size() > 1 && *selected.begin() != GetFocusRow())
        SetFocusRow(*selected.begin(), FALSE);
    return GetFocusRow();
}
