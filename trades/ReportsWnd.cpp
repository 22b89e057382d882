/*
 * Turns clicks, menu commands and drops on the trade reports list into sorting, filter changes and
 * a market status request. The context menu command copies one report's id and market value, then
 * runs a modal dialog that sends the new status over Larnix and stays open until the reply is
 * accepted. A caption click changes the sort order shared by the report lists, then sorts this
 * header's own rows. A drop is told apart by the table name of its record and becomes a
 * counterparty or an instrument filter.
 */
#include "trades/ReportsWnd.h"

#include "trades/TradeReportCompose.h"
#include "trades/resources/MarketFlagSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/dialogs/IssuerInformation.h"
#include "toolkit/dialogs/TransactionBuffers.h"
#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Menu.h"
#include "tables/DataDriver.h"
#include "tables/TradeSortOrder.h"

namespace {

constexpr UINT kReportsNewWindowText = 156;  // "Reports\tF6"

// The text of a column of the record set's current row; empty when the column is absent.
QString DroppedCell(const CDataDriver& records, const char* column)
{
    const int index = records.FindColumn(QLatin1String(column));
    return index >= 0 ? records.GetCellText(-1, index) : QString();
}

}  // namespace

// --- the market flag dialog

CReportsListWnd::CTradeMarketFlgDlg::CTradeMarketFlgDlg(std::uint32_t tradeId, Window* parent, int marketFlag)
    : CLocalizedDialog(IDD_TRADE_MARKET_FLAG, parent),
      m_nTradeId(tradeId),
      m_nMarketFlag(marketFlag),
      m_strQuestion(QStringLiteral("Change market status for trade with id=%1?").arg(tradeId))
{
}

void CReportsListWnd::CTradeMarketFlgDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_MF_QUESTION, m_strQuestion);
    // The value counts buttons from IDC_MF_NOT_DEFINED: 0 checks that one, 2 the second after it.
    DDX_Radio(dx, IDC_MF_NOT_DEFINED, m_nMarketFlag);
    DDX_Text(dx, IDC_MF_REPLY, m_strReply);
}

BOOL CReportsListWnd::CTradeMarketFlgDlg::OnInitDialog()
{
    // The template's texts first, so that the question and the empty reply replace its placeholders.
    LocalizeDialog(IDD_TRADE_MARKET_FLAG, this);
    return CLocalizedDialog::OnInitDialog();
}

void CReportsListWnd::CTradeMarketFlgDlg::OnOK()
{
    // The checked button has to reach m_nMarketFlag before SendMarketFlag reads it.
    if (!UpdateData(TRUE))
        return;
    if (SendMarketFlag()) {
        EndDialog(IDOK);
        return;
    }
    // Not accepted: the reply text is shown and the dialog stays open with the same choice for
    // another try.
    UpdateData(FALSE);
}

bool CReportsListWnd::CTradeMarketFlgDlg::SendMarketFlag()
{
    CTransactionBuffers buffers;
    buffers.record.type = kMsgTypeTradeMarketFlag;
    buffers.record.flags = kTransactionFlags;
    // No choice reads as -1: its low byte, 255, goes to the exchange, which judges it.
    const MsgTradeMarketFlag flag{m_nTradeId, static_cast<std::uint8_t>(m_nMarketFlag)};
    // Stays 0 when composing, copying or addressing fails, since the chain stops at its first
    // failure; the judging below still runs then and is handed m_strReply for the reason.
    int sent = 0;
    if (ComposeMsgTradeMarketFlag(flag, buffers.record) == kResultOk &&
        CopyRecordToMessage(&buffers.request, buffers.record) == kResultOk &&
        LarnixSetMsgToAddress(&buffers.request, TradeBackServerAddress().c_str()))
        sent = LarnixSendMsg(&buffers.request, &buffers.reply);
    // Accepted is status 0 whatever the code.
    return JudgeTransactionReply(&buffers.record, &buffers.reply, sent, m_strReply, kReplyBeepOnError) != FALSE;
}

// --- the list

CReportsListWnd::CReportsListWnd(int flags) : CTradePageListWnd(flags)
{
    MapCommand(ID_SET_MARKET_FLAG, &CReportsListWnd::OnSetMarketFlag);
}

void CReportsListWnd::PrepareContextMenu(Menu& menu)
{
    AddExportAndCommandAroundPrint(menu, ID_SET_MARKET_FLAG, MakeLocalizedString(ID_SET_MARKET_FLAG));
}

void CReportsListWnd::OnSetMarketFlag()
{
    auto* data = dynamic_cast<CReportsDataObject*>(GetDataObject());
    const int row = CommandRow();
    if (!data || row < 0)
        return;
    std::uint32_t id = 0;
    int market = 0;
    {
        // SelectItem and both reads of Current() share one lock, so the values belong to the same
        // row. The block ends before the dialog opens, so the table isn't locked while the user
        // decides and the exchange answers.
        TableLock lock(data->Lock());
        if (!data->SelectItem(row))
            return;
        id = static_cast<std::uint32_t>(data->Current().id);
        market = data->Current().market;
    }
    CTradeMarketFlgDlg dialog(id, this, market);
    dialog.DoModal();
}

// --- the header

CReportsHeader::CReportsHeader(StreamRegistry& registry)
    : THeaderWnd<CReportsListWnd, CReportsDataObject, CReportsSizeInfo, CDragHeaderWnd>(kFlags, false, registry)
{
}

void CReportsHeader::SortByColumn(int column, int code)
{
    // The shared order changes first, because ResortReports is given the rows alone and no column.
    ReportSortOrder.OnHeaderClick(column, code);
    if (m_pData)
        ResortReports(*m_pData);
    if (GetSafeHwnd())
        Invalidate();
}

// --- the page

const TradeListPageKind CReportsWnd::kKind = {
    ID_WINDOW_REPORTS, kReportsNewWindowText, "CReportsWnd", "ViewRate", "ReportsWnd", "Report", "ReportsFilter", 9,
    true, true};

CReportsWnd::CReportsWnd(StreamRegistry& registry) : TTradeListPage(kKind, registry)
{
    // The report's id travels in the second parameter; the first is ignored.
    MapMessage(WM_TAB_SHOWREPORT, [this](WPARAM, LPARAM id) -> LRESULT {
        GetHeader().GetListWindow().SelectRowById(static_cast<int>(id));
        return 0;
    });
}

const AcceptedDrop* CReportsWnd::GetAcceptedDrops() { return kReportsPageDrops; }

int CReportsWnd::OnDataDropped(CDataDriver* records, int, int y)
{
    // Returns 1 when the drop is taken and 0 when it is refused.
    if (!records)
        return 0;
    const QString table = records->TableName();
    if (table == QLatin1String("Limits") || table == QLatin1String("Firm")) {
        // The counterparty becomes the firm; the other sections stay.
        const QString firm = DroppedCell(*records, "firm_name");
        // A record without a firm name is refused, so the counterparty filter is never set to an
        // empty name.
        if (firm.isEmpty())
            return 0;
        ApplyFilterChange([&](CReportsFilter& filter) {
            filter.m_contra.m_nMode = 1;
            filter.m_contra.m_strStr = firm;
        });
        return 1;
    }
    // Must come before the general "Trade" case below, which would filter by the instrument. With
    // a panel 60 high, a report dropped at y 75 ends here, while one at y 60 goes on to set the
    // filter.
    if (table == QLatin1String("Trade") && records->ClassTag() == QLatin1String("class_CReportItem") &&
        y > GetPanelHeight())
        return 1;  // a report dropped on the list itself changes nothing
    if (table != QLatin1String("Issue") && table != QLatin1String("Trade") && table != QLatin1String("Quote"))
        return 0;
    const QString issue = DroppedCell(*records, "issue_name");
    ApplyFilterChange([&](CReportsFilter& filter) { SetFilterSingleIssue(filter.m_instrument, issue); });
    return 1;
}
