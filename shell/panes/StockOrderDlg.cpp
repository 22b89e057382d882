#include "shell/panes/StockOrderDlg.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/resources/ShellSymbols.h"

namespace {

const StandInPage kBuyStandIn{u"", -1, ID_WINDOW_LO_STOCK_BUY_ORDER, u"", kIssueTradeQuoteDrops,
                           SIZE{220, 60}, u"", 121};
const StandInPage kSellStandIn{u"", -1, ID_WINDOW_LO_STOCK_SELL_ORDER, u"", kIssueTradeQuoteDrops,
                            SIZE{220, 60}, u"", 142};

}  // namespace

// Only 0 selects the buy description; any other value takes the sell one, while m_nSide keeps the
// number as given.
CStockOrderDlg::CStockOrderDlg(int side, bool showGateOrders)
    : CStandInDlg(side == 0 ? kBuyStandIn : kSellStandIn), m_nSide(side), m_bShowGateOrders(showGateOrders)
{
}
