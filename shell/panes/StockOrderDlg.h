#pragma once

#include "shell/panes/StandIn.h"

#include "toolkit/controls/BSInidic.h"

// The order page of the lower tab strip, one side per page (the Buy Order and Sell Order pages extend it),
// with its buy/sell indicator in 12 points. Order entry is not built yet: the page names what is missing,
// keeps the side and the show-gate-orders flag it was made with, and takes records handed to it (counted,
// not yet shown). It sends no order. The new-window command is the side's.
class CStockOrderDlg : public CStandInDlg {
public:
    // side: 0 buy, 1 sell; showGateOrders: [Options] ShowGateOrders as it was when the page was made.
    CStockOrderDlg(int side, bool showGateOrders);

    int GetSide() const { return m_nSide; }
    bool GetShowGateOrders() const { return m_bShowGateOrders; }
    CBSInidic& GetIndicator() { return m_indicator; }

private:
    int m_nSide;
    bool m_bShowGateOrders;
    CBSInidic m_indicator{120};
};
