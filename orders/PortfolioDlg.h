#pragma once
// The portfolio pop-ups of the order dialogs (their button 5685): what the order's customer has to
// trade with, beside the button. For an instrument cleared through the central counterparty the
// customer's legal limit; otherwise the free money in the order's currency and the free holding of
// the instrument. Modeless; each closes itself when another window becomes active, on Escape, or
// with its parent, and deletes itself. While open it follows the records it shows.
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/GdiObjects.h"
#include "tables/Asset.h"
#include "tables/ObjectWatchers.h"
#include "tables/OwnOrders.h"
#include "tables/QuoteSingle.h"
#include "tables/WholeTable.h"

#include <QString>

class CSettlPairDataObjectByCurr;

// What both pop-ups share: the anchor they sit on, their watchers' notice, closing when inactive.
class CPortfolioPopup : public CLocalizedDialog {
public:
    // anchor (screen): the pop-up's bottom edge and horizontal centre.
    CPortfolioPopup(UINT templateId, POINT anchor);

    // The dialog's controls from the shown texts again (after a refresh).
    void Refresh();

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    virtual void RefreshTexts() = 0;
    virtual bool IsOwnWatcher(WPARAM watcher) const = 0;
    // Before a refresh on a watcher's notice: a row update in progress ends first.
    virtual void SettleRows() {}

    POINT m_anchor;

private:
    LRESULT OnActivateMessage(WPARAM state, LPARAM);
    LRESULT OnWatchChanged(WPARAM watcher, LPARAM);
};

// The legal limits of a quote's bid and ask customers (6283, "Guarantee").
class CQUPortfolioDlg : public CPortfolioPopup {
public:
    CQUPortfolioDlg(POINT anchor, const QString& bidCustomer, const QString& askCustomer, const QString& instrument,
                    StreamRegistry& registry = TheStreamRegistry());

    WholeTable<CObjectSnoopy<CLegalLimitItem>> m_bidWatcher;
    WholeTable<CObjectSnoopy<CLegalLimitItem>> m_askWatcher;
    QString m_strBidAvailable, m_strBidTotal, m_strBidInitial;
    QString m_strAskAvailable, m_strAskTotal, m_strAskInitial;
    QString m_strBidCustomer, m_strAskCustomer, m_strInstrument;

protected:
    void DoDataExchange(DataExchange* dx) override;
    void RefreshTexts() override;
    bool IsOwnWatcher(WPARAM watcher) const override;

private:
    CBcdEdit m_edits[6];
};

// The money and instrument holding of a buy or sell order's customer (6122, "Money & Instr Assets").
class CStockOrderPortfolioDlg : public CPortfolioPopup {
public:
    // model: the order dialog's order-entry model (money and holding are shown only with one);
    // pairs: its settlement-pair table (may be null); assetCode: the order's asset code, twelve
    // blanks for none.
    CStockOrderPortfolioDlg(POINT anchor, const QString& customer, CQuoteSingle<CMyQuoteDataObject>* model,
                            CSettlPairDataObjectByCurr* pairs, const QString& instrument, const QString& assetCode,
                            StreamRegistry& registry = TheStreamRegistry());

    WholeTable<CObjectSnoopy<CLegalLimitItem>> m_limitWatcher;
    WholeTable<CObjectSnoopy<CAssetItem>> m_moneyWatcher;
    WholeTable<CObjectSnoopy<CAssetItem>> m_assetWatcher;
    QString m_strCurrency;
    QString m_strBankGroup, m_strDepoGroup, m_strInstrumentLabel;
    QString m_strMoneyAvailable, m_strMoneyBlocked, m_strMoneyTotal, m_strMoneyInitial;
    QString m_strAssetAvailable, m_strAssetBlocked, m_strAssetTotal, m_strAssetInitial;
    QString m_strBankAccount, m_strDepoAccount;
    QString m_strAssetCode;
    QString m_strCustomer;
    QString m_strInstrument;

    const Brush& GetLabelBrush() const { return m_labelBrush; }

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;
    void DoDataExchange(DataExchange* dx) override;
    void RefreshTexts() override;
    bool IsOwnWatcher(WPARAM watcher) const override;
    void SettleRows() override;

private:
    // The holding and money of a customer who is not on a central counterparty's instrument.
    void RefreshHoldings(const CSettlPairItem& pair);

    Brush m_labelBrush;
    CSettlPairDataObjectByCurr* m_pPairs;
    CQuoteSingle<CMyQuoteDataObject>* m_pModel;
    CBcdEdit m_edits[8];
};
