/*
 * Makes the shared order page a buy page: the constructor passes the side and the dialog template
 * to CStockOrderDlg, and OnInitDialog ties the buy indicator to its control.
 */
#include "orders/StockBuyOrderDlg.h"

#include "orders/resources/StockOrderSymbols.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

CStockBuyOrderDlg::CStockBuyOrderDlg(bool showGateOrders, StreamRegistry& registry)
    : CStockOrderDlg(kQuoteSingleBuy, showGateOrders, IDD_BUY_ORDER, registry)
{
}

QString CStockBuyOrderDlg::GetNewWindowText()
{
    static const QString text = MakeLocalizedString(121);
    return text;
}

UINT CStockBuyOrderDlg::GetNewWindowCommand() { return ID_WINDOW_LO_STOCK_BUY_ORDER; }

BOOL CStockBuyOrderDlg::OnInitDialog()
{
    CStockOrderDlg::OnInitDialog();
    m_indicator.SubclassDlgItem(IDC_SO_BUY_INDICATOR, this);
    m_indicator.m_bBuy = true;
    // Setting m_bBuy is not enough to repaint the control.
    m_indicator.Invalidate();
    return TRUE;
}
