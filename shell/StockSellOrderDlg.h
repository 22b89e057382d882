#pragma once

#include "shell/StockOrderDlg.h"

#include "toolkit/BSInidic.h"

// The "Sell Order" page of the lower tab strip: the order page on the sell side, with its buy/sell
// indicator in 12 points.
class CStockSellOrderDlg : public CStockOrderDlg {
public:
    explicit CStockSellOrderDlg(bool showGateOrders);

    UINT GetNewWindowCommand() override;
    // "Sell Order\tF10", localised once for the rest of the process.
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CStockSellOrderDlg"); }

    CBSInidic& GetIndicator() { return m_indicator; }

private:
    CBSInidic m_indicator{120};
};
