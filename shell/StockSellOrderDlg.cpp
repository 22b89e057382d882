/*
 * Fixes the order page to the sell side: side 1 goes to the base class, and the new-window command
 * and text are those of selling.
 */
#include "shell/StockSellOrderDlg.h"

#include "toolkit/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

namespace {

constexpr UINT kSellOrderText = 142;

}  // namespace

CStockSellOrderDlg::CStockSellOrderDlg(bool showGateOrders) : CStockOrderDlg(1, showGateOrders) {}

UINT CStockSellOrderDlg::GetNewWindowCommand()
{
    return ID_WINDOW_LO_STOCK_SELL_ORDER;
}

QString CStockSellOrderDlg::GetNewWindowText()
{
    static const QString text = MakeLocalizedString(kSellOrderText);
    return text;
}
