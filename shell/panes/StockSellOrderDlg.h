#pragma once

#include "shell/panes/StockOrderDlg.h"

// The "Sell Order" page of the lower tab strip: the order page on the sell side.
class CStockSellOrderDlg : public CStockOrderDlg {
public:
    explicit CStockSellOrderDlg(bool showGateOrders);

    // "Sell Order\tF10", localised once for the rest of the process.
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CStockSellOrderDlg"); }
};
