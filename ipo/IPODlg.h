#pragma once
// "Initial Public Offering" (5334): a member firm bids in an auction. The user chooses an auction
// instrument and a customer, enters a limit bid (price, or yield in a yield auction; quantity; maximum
// amount; all-or-none) or a market bid (amount), adds a memo and sends it as new, or replaces or
// withdraws one of the firm's bids chosen in the list. The money group shows the money on the
// customer's bank account in the pay condition's currency and follows its changes.
//
// The rules, the checks and the signed message are CIPOBidRules'; this class binds them to the
// controls. The view currency is always the auction's price currency ("USD" without one).
#include "ipo/IPOBidRules.h"
#include "ipo/IPOBidsWnd.h"

#include "tables/IssuesShortDataObjects.h"
#include "tables/ObjectWatchers.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"
#include "toolkit/controls/AutoCmpltCombo.h"
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/FUAutoCompleteCBEx.h"
#include "toolkit/dialogs/FECurDlg.h"

#include "platform/ui/GdiObjects.h"

#include <QString>

#include <memory>

class CIPODlg : public CFECurDlg, public CIPOBidRules {
public:
    // Longest wait for the customer list of an instrument.
    static constexpr int kCustomersWait = 1000;

    explicit CIPODlg(StreamRegistry& registry = TheStreamRegistry(), Window* parent = nullptr);
    ~CIPODlg() override;

    BOOL OnInitDialog() override;
    QString QuerySettingsKey() override { return QStringLiteral("CIPODlg"); }
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync) override
    {
        return CIPOBidRules::ComposeRequest(kind, record, request, sync);
    }
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent) override
    {
        return CIPOBidRules::OnReply(record, reply, sent);
    }
    void OnTransactionFailed() override { CIPOBidRules::OnTransactionFailed(this); }
    void OnOK() override;
    void OnCancel() override;

    // The dialog's own operations.
    virtual void ResetFields();
    virtual void EnableControls();
    virtual void OnCustomerChanged();
    virtual void UpdateMoney();
    // Controls into fields (save) or fields into controls; false when a typed number does not read.
    virtual bool ExchangeData(bool save);
    virtual void UpdateMoneyCurrency();
    virtual void OnIssueChanged();

    // Handlers.
    void OnIssueSelected();
    void OnCustomerSelected();
    void OnOrderKind();
    void OnSend() { RunBid('U'); }
    void OnSendAsNew() { RunBid('N'); }
    void OnWithdraw() { RunBid('D'); }
    void OnReset();
    void OnPriceChange();
    void OnQuantityChange();
    void OnAmountChange();
    void OnEditKillFocus();

    // For the tests and the screenshot.
    CIPOBidsWnd& BidsWnd() { return m_list; }
    CIPODataObject& Bids() { return m_bid.OwnOrders(); }
    CIPOIssuesDataObject& Issues() { return m_issues; }
    CVisibleQSettlPairDataObject& Customers() { return m_customers; }
    CDataKeyCombo& IssueCombo() { return m_issueCombo; }
    CAutoCmpltCombo& MemoCombo() { return m_memoCombo; }
    CAssetSnoopy& MoneyWatch() { return m_moneyWatch; }
    COLORREF MoneyColor() const { return m_moneyBrush.Color(); }
    const QString& AvailableText() const { return m_strAvailable; }
    const QString& BlockedText() const { return m_strBlocked; }
    const QString& TotalText() const { return m_strTotal; }
    const QString& InitialText() const { return m_strInitial; }

protected:
    void DoDataExchange(DataExchange* dx) override;
    void OnSize(UINT type, int cx, int cy) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;

    // The rules' hooks.
    void ShowFields() override { ExchangeData(false); }
    void RepaintReply() override;
    void SaveMemoToHistory() override;
    void LoadListCaptions(UINT stringId) override { LoadIPOBidCaptions(m_list, stringId); }

private:
    LRESULT OnSetViewRateMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnWatchChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelChanged(WPARAM wParam, LPARAM lParam);
    void RunBid(int kind);
    void PlaceList();
    // The customer list pointed at the instrument's currency and accounts, and waited for.
    void FilterCustomers(const CIssuesWideItem& issue);
    bool FindCustomer(CTinySettlPairItem& row);
    // The Total and Initial edits from their texts, and the amounts worked out of price x quantity.
    void ShowTotals();
    void ShowIssuePrice();
    void ShowPriceTimesQuantity();
    bool TakeEdit();
    void ClearBidFields();
    void ClearActiveMark();

    WholeTable<CAssetSnoopy> m_moneyWatch;
    // The bid holder is the rules' m_bid.
    CIPOBidsWnd m_list;
    WholeTable<CVisibleQSettlPairDataObject> m_customers;
    CDataKeyCombo m_issueCombo;
    std::unique_ptr<CFUAutoCompleteCBEx> m_pCustomerCombo;
    Brush m_moneyBrush;
    WholeTable<CIPOIssuesDataObject> m_issues;
    CAutoCmpltCombo m_memoCombo;
    CBcdEdit m_amountEdit{kBcdMoney};
    CBcdEdit m_availableEdit{kBcdMoney};
    CBcdEdit m_blockedEdit{kBcdMoney};
    CBcdEdit m_totalEdit{kBcdMoney};
    CBcdEdit m_initialEdit{kBcdMoney};
    CBcdEdit m_maxAmountEdit{kBcdMoney};
    CBcdEdit m_marketAmountEdit{kBcdMoney};
    CBcdEdit m_priceEdit{kBcdPrice};
    CBcdEdit m_yieldEdit{kBcdPrice};
    CBcdEdit m_quantityEdit{kBcdQuantity};
    QString m_strTotalShares;
    QString m_strAvailable;
    QString m_strBlocked;
    QString m_strTotal;
    QString m_strInitial;
    QString m_strEffectiveDate;
    QString m_strFullName;
    QString m_strCurrencyText;
    // Set once OnInitDialog has bound the controls: the exchange reaches them only then.
    bool m_bBound = false;
};
