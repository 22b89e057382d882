#pragma once

#include "trades/TradeListPage.h"
#include "trades/TradesFilter.h"
#include "trades/TradesFilterPanel.h"

#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/TradeDataSource.h"

class Menu;
class StreamRegistry;

// The trades list of the Trades page: its context menu adds "Export" before "Print" and the issuer
// information of the current row's instrument (command 588) after it.
class CTradesListWnd : public CTradePageListWnd {
public:
    explicit CTradesListWnd(int flags);

    void PrepareContextMenu(Menu& menu) override;
    // The instrument (column 0) of the command row; empty without rows.
    QString CurrentInstrument();

protected:
    void OnIssuerInfo();
};

// The trades list with its captions: a caption click sorts every trades list of the process
// (TradeSortOrder) by that column.
class CTradesHeader : public THeaderWnd<CTradesListWnd, CTradesDataObject, CTradesSizeInfo, CDragHeaderWnd> {
public:
    static constexpr int kFlags = 97;

    explicit CTradesHeader(StreamRegistry& registry);

    void Sort(int columnId, int direction) override { SortByColumn(columnId, direction); }
    // Code 0 ascending, 1 descending, any other keeps the direction; the rows sorted anew.
    void SortByColumn(int column, int code);
};

// The "Trades" page (F4): every trade of the exchange, live, under the page's trades filter. A dropped
// instrument, trade or quote filters by its instrument. [Trade] "BeepOnNew" = "ON" sounds each new trade
// at the voice service; [TradesWnd] "ViewRate" keeps the view currency.
class CTradesWnd : public TTradeListPage<CTradesFilter, CTradesFilterPanel, CTradesHeader> {
public:
    static const TradeListPageKind kKind;

    explicit CTradesWnd(StreamRegistry& registry = TheStreamRegistry());

    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
};
