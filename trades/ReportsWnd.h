#pragma once

#include "trades/ReportsFilter.h"
#include "trades/ReportsFilterPanel.h"
#include "trades/TradeListPage.h"

#include "toolkit/localisation/LocalizedDialog.h"
#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/ReportDataSource.h"

#include <QString>

#include <cstdint>

class Menu;
class StreamRegistry;

// The reports list of the Reports page: its context menu adds "Export" before "Print" and "Set Market
// Flag..." (command 1145) after it.
class CReportsListWnd : public CTradePageListWnd {
public:
    // "Set Market Flag" (6076): the market status of one reported trade, sent to the exchange's
    // transaction server ([ROOT] BackServ) when OK is pressed. The dialog closes only when the exchange
    // accepts; otherwise its answer (or why there is none) shows under the choices for another try or
    // Cancel. Nothing is stored: the list shows the new status when the report's row changes.
    class CTradeMarketFlgDlg : public CLocalizedDialog {
    public:
        // The question names the trade; the radio of the market value is checked (none above 2).
        CTradeMarketFlgDlg(std::uint32_t tradeId, Window* parent, int marketFlag);

        // Composes the market flag, sends it and waits for the reply; true when the exchange accepted.
        // The reply text holds the exchange's answer, the library's error or why the reply was unreadable.
        virtual bool SendMarketFlag();

        std::uint32_t GetTradeId() const { return m_nTradeId; }
        int GetMarketFlag() const { return m_nMarketFlag; }
        const QString& GetQuestion() const { return m_strQuestion; }
        const QString& GetReply() const { return m_strReply; }

    protected:
        void DoDataExchange(DataExchange* dx) override;
        BOOL OnInitDialog() override;
        void OnOK() override;

        std::uint32_t m_nTradeId;
        int m_nMarketFlag;
        QString m_strQuestion;
        QString m_strReply;
    };

    explicit CReportsListWnd(int flags);

    void PrepareContextMenu(Menu& menu) override;

protected:
    // Command 1145: the market flag of the command row's report; nothing without rows.
    void OnSetMarketFlag();
};

// The reports list with its captions: a caption click sorts every reports list of the process
// (ReportSortOrder) by that column.
class CReportsHeader : public THeaderWnd<CReportsListWnd, CReportsDataObject, CReportsSizeInfo, CDragHeaderWnd> {
public:
    static constexpr int kFlags = 97;

    explicit CReportsHeader(StreamRegistry& registry);

    void Sort(int columnId, int direction) override { SortByColumn(columnId, direction); }
    // Code 0 ascending, 1 descending, any other keeps the direction; the rows sorted anew.
    void SortByColumn(int column, int code);
};

// The "Reports" page (F6): the trade reports in which the user's firm is a party, live, under the page's
// reports filter. A dropped instrument, quote or trade filters by its instrument (a report only when it
// is dropped on the panel: on the list it is ignored); a dropped firm or limit keeps the reports with that
// counterparty. [Report] "BeepOnNew" = "ON" sounds each new report at the voice service; [ViewRate]
// "ReportsWnd" keeps the view currency. WM_TAB_SHOWREPORT selects the report of the id it carries.
class CReportsWnd : public TTradeListPage<CReportsFilter, CReportsFilterPanel, CReportsHeader> {
public:
    static const TradeListPageKind kKind;

    explicit CReportsWnd(StreamRegistry& registry = TheStreamRegistry());

    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
};
