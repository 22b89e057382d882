#include "shell/StockOrderDlg.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/resources/ShellSymbols.h"

namespace {

const StandInSpec kBuySpec{u"CStockOrderDlg", 6, -1, ID_WINDOW_LO_STOCK_BUY_ORDER, u"", kIssueTradeQuoteDrops,
                           SIZE{220, 60}, u"", 121};
const StandInSpec kSellSpec{u"CStockOrderDlg", 6, -1, ID_WINDOW_LO_STOCK_SELL_ORDER, u"", kIssueTradeQuoteDrops,
                            SIZE{220, 60}, u"", 142};

}  // namespace

CStockOrderDlg::CStockOrderDlg(int side, bool showGateOrders)
    : CStandInDlg(side == 0 ? kBuySpec : kSellSpec), m_nSide(side), m_bShowGateOrders(showGateOrders)
{
}
