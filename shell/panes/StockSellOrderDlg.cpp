/*
 * Fixes the order page to side 1 and looks up its menu text on the first call, reusing it
 * afterwards.
 */
#include "shell/panes/StockSellOrderDlg.h"

#include "toolkit/localisation/Localization.h"

namespace {

constexpr UINT kSellOrderText = 142;

}  // namespace

CStockSellOrderDlg::CStockSellOrderDlg(bool showGateOrders) : CStockOrderDlg(1, showGateOrders) {}

QString CStockSellOrderDlg::GetNewWindowText()
{
    static const QString text = MakeLocalizedString(kSellOrderText);
    return text;
}
