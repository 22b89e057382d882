#pragma once

#include "shell/StockOrderDlg.h"

#include "toolkit/BSInidic.h"

// The "Buy Order" page of the lower tab strip: the order page on the buy side, with its buy/sell
// indicator in 12 points.
class CStockBuyOrderDlg : public CStockOrderDlg {
public:
    explicit CStockBuyOrderDlg(bool showGateOrders);

    UINT GetNewWindowCommand() override;
    // "Buy Order\tF9", localised once for the rest of the process.
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CStockBuyOrderDlg"); }

    CBSInidic& GetIndicator() { return m_indicator; }

private:
    CBSInidic m_indicator{120};
};
