#pragma once

#include "orders/StockOrderDlg.h"

// The "Buy Order" page of the lower tab strip: the order page on the buy side, own orders left.
class CStockBuyOrderDlg : public CStockOrderDlg {
public:
    explicit CStockBuyOrderDlg(bool showGateOrders, StreamRegistry& registry = TheStreamRegistry());

    UINT GetNewWindowCommand() override;
    // "Buy Order\tF9", localised once for the rest of the process (the Window menu's item).
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CStockBuyOrderDlg"); }

protected:
    BOOL OnInitDialog() override;
};
