/*
 * Implements the list, header and page of the trades view: commands on the current row, sorting by
 * caption and filtering by a dropped record. The list looks up its instrument afresh through
 * CurrentInstrument, both when the context menu is built and when the issuer command runs. A
 * caption click changes the shared sort order before the rows are sorted, and a drop ends in a
 * change of the page's filter.
 */
#include "trades/TradesWnd.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/dialogs/IssuerInformation.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Menu.h"
#include "tables/DataDriver.h"
#include "tables/TradeSortOrder.h"

namespace {

constexpr UINT kTradesNewWindowText = 155;  // "Trades\tF4"

}  // namespace

// --- the list

CTradesListWnd::CTradesListWnd(int flags) : CTradePageListWnd(flags)
{
    MapCommand(ID_ISSUERINFO, &CTradesListWnd::OnIssuerInfo);
}

QString CTradesListWnd::CurrentInstrument()
{
    const int row = CommandRow();
    QString text;
    CFEDataObject* data = GetDataObject();
    if (row < 0)
        return text;
    // GetCellText is given no row and depends on the SelectItem before it, so one lock covers both
    // calls.
    TableLock lock(data->Lock());
    if (data->SelectItem(row))
        data->GetCellText(0, text);
    return text;
}

void CTradesListWnd::PrepareContextMenu(Menu& menu) { AddIssuerInfoMenuItems(menu, CurrentInstrument()); }

void CTradesListWnd::OnIssuerInfo()
{
    const QString instrument = CurrentInstrument();
    if (!instrument.isEmpty())
        OpenIssuerInformation(instrument);
}

// --- the header

CTradesHeader::CTradesHeader(StreamRegistry& registry)
    : THeaderWnd<CTradesListWnd, CTradesDataObject, CTradesSizeInfo, CDragHeaderWnd>(kFlags, false, registry)
{
}

void CTradesHeader::SortByColumn(int column, int code)
{
    // The shared order changes first because ResortTrades is given no column; without data the new
    // order is still kept.
    TradeSortOrder.OnHeaderClick(column, code);
    if (m_pData)
        ResortTrades(*m_pData);
    if (GetSafeHwnd())
        Invalidate();
}

// --- the page

const TradeListPageKind CTradesWnd::kKind = {
    ID_WINDOW_TRADES, kTradesNewWindowText, "CTradesWnd", "TradesWnd", "ViewRate", "Trade", "TradesFilter", 8,
    false, false};

CTradesWnd::CTradesWnd(StreamRegistry& registry) : TTradeListPage(kKind, registry)
{
    // The shell's control commands mean nothing here.
    MapMessage(WM_FE_CONTROLCMD, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

const AcceptedDrop* CTradesWnd::GetAcceptedDrops() { return kIssueTradeQuoteDrops; }

int CTradesWnd::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records)
        return 0;
    // Stays empty if the records have no issue_name column; the filter is then set with that empty
    // text.
    QString issue;
    if (const int column = records->FindColumn(QStringLiteral("issue_name")); column >= 0)
        issue = records->GetCellText(-1, column);
    ApplyFilterChange([&](CTradesFilter& filter) { filter.SetTradesFilterIssue(issue); });
    return 1;
}
