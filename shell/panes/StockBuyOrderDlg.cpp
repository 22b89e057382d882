/*
 * Fixes the order page to side 0 and looks up its menu text on the first call, reusing it
 * afterwards.
 */
#include "shell/panes/StockBuyOrderDlg.h"

#include "toolkit/localisation/Localization.h"

namespace {

constexpr UINT kBuyOrderText = 121;

}  // namespace

CStockBuyOrderDlg::CStockBuyOrderDlg(bool showGateOrders) : CStockOrderDlg(0, showGateOrders) {}

QString CStockBuyOrderDlg::GetNewWindowText()
{
    static const QString text = MakeLocalizedString(kBuyOrderText);
    return text;
}
