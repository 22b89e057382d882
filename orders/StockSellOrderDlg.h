#pragma once

#include "orders/StockOrderDlg.h"

// The "Sell Order" page of the lower tab strip: the order page on the sell side, own orders right, with
// the asset code of the customer's holding for the instruments that ask for one.
class CStockSellOrderDlg : public CStockOrderDlg {
public:
    explicit CStockSellOrderDlg(bool showGateOrders, StreamRegistry& registry = TheStreamRegistry());

    UINT GetNewWindowCommand() override;
    // "Sell Order\tF10", localised once for the rest of the process (the Window menu's item).
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CStockSellOrderDlg"); }

protected:
    BOOL OnInitDialog() override;
    // The issue name of the chosen asset code; blanks without one.
    QString PortfolioAssetCode() override;
};
