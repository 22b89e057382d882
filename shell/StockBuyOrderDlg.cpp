/*
 * Fixes the order page to the buy side: side 0 goes to the base class, and the new-window command
 * and text are those of buying.
 */
#include "shell/StockBuyOrderDlg.h"

#include "toolkit/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

namespace {

constexpr UINT kBuyOrderText = 121;

}  // namespace

CStockBuyOrderDlg::CStockBuyOrderDlg(bool showGateOrders) : CStockOrderDlg(0, showGateOrders) {}

UINT CStockBuyOrderDlg::GetNewWindowCommand()
{
    return ID_WINDOW_LO_STOCK_BUY_ORDER;
}

QString CStockBuyOrderDlg::GetNewWindowText()
{
    static const QString text = MakeLocalizedString(kBuyOrderText);
    return text;
}
