#pragma once

#include "shell/options/BuySellPropPage.h"
#include "shell/options/DeafCustomersPropPage.h"
#include "shell/options/MMPropPage.h"
#include "shell/options/MarketMakingPage.h"
#include "shell/options/OQPropPage.h"
#include "shell/options/QRPropPage.h"
#include "shell/options/SLinePropPage.h"
#include "shell/options/TAPropPage.h"
#include "shell/options/WarningPropPage.h"
#include "orders/RepoOrderPage.h"
#include "trades/TradeRptPg.h"
#include "toolkit/colours/FontPage.h"
#include "toolkit/colours/KVZColorPropPage.h"
#include "toolkit/output/PrintPropPage.h"

#include "platform/ui/PropertySheet.h"

// The options sheet (command 5279): fourteen pages, each reading its settings when the sheet is made
// and writing them when the sheet applies it; the page last active opens again. Run modally and
// destroyed by the main frame.
class COptionsSheet : public PropertySheet {
public:
    // The Status Line page edits bar (null: the main window's); info feeds its add dialog (null: its own).
    explicit COptionsSheet(CStatus* bar = g_pStatus, CInfoDataObject* info = nullptr);
    ~COptionsSheet() override;

    // The sheet's help context, which it gives every page.
    static constexpr int kHelpContext = 31;
    // The pages' templates in tab order, without making the pages (the generated help lists them).
    static const std::vector<UINT>& PageTemplates();

    int m_nHelpContext = 0;

    CMMPropPage m_mmPage;
    COQPropPage m_oqPage;
    CQRPropPage m_qrPage;
    CKVZColorPropPage m_colorPage;
    CPrintPropPage m_printPage;
    CSLinePropPage m_slinePage;
    CTAPropPage m_taPage;
    CWarningPropPage m_warningPage;
    CBuySellPropPage m_buySellPage;
    CDeafCustomersPropPage m_defCustomersPage;
    CFontPage m_fontPage;
    CMarketMakingPage m_marketMakingPage;
    CTradeRptPg m_tradeReportPage;
    CRepoOrderPage m_repoPage;

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    BOOL OnHelpInfo(HELPINFO* info) override;
    void OnContextMenu(Window* window, POINT point) override;

private:
    LRESULT OnSetHelpContext(WPARAM context, LPARAM);
};

// [UseNamed] "Value": whether orders are named by default.
int IsNamedByDefault();
