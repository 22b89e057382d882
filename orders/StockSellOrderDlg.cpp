/*
 * Gives the shared stock order dialog its sell side: the constructor hands the base the sell quote
 * kind and template, and the overrides supply the window menu entry, the sell indicator and the
 * asset code. The rest of the dialog's behaviour stays with the base class.
 */
#include "orders/StockSellOrderDlg.h"

#include "orders/resources/StockOrderSymbols.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

CStockSellOrderDlg::CStockSellOrderDlg(bool showGateOrders, StreamRegistry& registry)
    : CStockOrderDlg(kQuoteSingleSell, showGateOrders, IDD_SELL_ORDER, registry)
{
}

QString CStockSellOrderDlg::GetNewWindowText()
{
    static const QString text = MakeLocalizedString(142);
    return text;
}

UINT CStockSellOrderDlg::GetNewWindowCommand() { return ID_WINDOW_LO_STOCK_SELL_ORDER; }

BOOL CStockSellOrderDlg::OnInitDialog()
{
    CStockOrderDlg::OnInitDialog();
    m_indicator.SubclassDlgItem(IDC_SO_SELL_INDICATOR, this);
    m_indicator.m_bBuy = false;
    m_indicator.Invalidate();
    return TRUE;
}

QString CStockSellOrderDlg::PortfolioAssetCode()
{
    const QString name = GetAssets().GetICodeByShortCode(m_strAssetCode);
    // An unknown code yields twelve spaces, not an empty string.
    return name.isEmpty() ? QString(12, QLatin1Char(' ')) : name;
}
