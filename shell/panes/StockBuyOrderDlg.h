#pragma once

#include "shell/panes/StockOrderDlg.h"

// The "Buy Order" page of the lower tab strip: the order page on the buy side.
class CStockBuyOrderDlg : public CStockOrderDlg {
public:
    explicit CStockBuyOrderDlg(bool showGateOrders);

    // "Buy Order\tF9", localised once for the rest of the process.
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CStockBuyOrderDlg"); }
};
