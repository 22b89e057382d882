#include "shell/StockSellOrderDlg.h"

#include "toolkit/Localization.h"

namespace {

constexpr UINT kSellOrderText = 142;

}  // namespace

CStockSellOrderDlg::CStockSellOrderDlg(bool showGateOrders) : CStockOrderDlg(1, showGateOrders) {}

QString CStockSellOrderDlg::GetNewWindowText()
{
    static const QString text = MakeLocalizedString(kSellOrderText);
    return text;
}
