#pragma once
// The two-sided quote: one instrument, a bid and an ask side by side, each an independent order of the
// user's firm bound to at most one of the firm's own orders on that side. The trader types or drags in
// prices and quantities, customers, pay conditions, settlement regimes or days, durations and memos.
// Choosing an instrument resets both sides; once the instrument's own orders have loaded, each side
// takes its best own order (or the defaults). A side whose bound order leaves the order book is
// cleared. Enter sends nothing; Escape resets.
//
// Used only through the Quote Update page (StockUpdateDlg.h), which supplies the template and the
// instrument list. Records dropped on the dialog fill it (QuoteDlgPrefill.cpp); an own-order id a
// record names binds its side only when the side's own-order table holds that order.
#include "orders/DurationDropList.h"
#include "orders/OrderFormDlg.h"
#include "orders/OrderListWnd.h"
#include "orders/OrderSendGuard.h"
#include "orders/StockOrderCompose.h"

#include "toolkit/controls/AutoCmpltCombo.h"
#include "toolkit/controls/BSInidic.h"
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/FUAutoCompleteCBEx.h"
#include "toolkit/controls/IssueDataKeyCombo.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/GdiObjects.h"
#include "tables/IssuesWideItem.h"
#include "tables/ObjectWatchers.h"
#include "tables/OwnOrders.h"
#include "tables/QuoteSingle.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

#include <QString>

#include <cstdint>

class CDataDriver;
class CPopUpWarning;

// The instrument chosen in the combo is applied this long after the last choice.
inline constexpr UINT_PTR kQuoteInstrumentTimer = 256;
inline constexpr UINT kQuoteInstrumentDelay = 500;

// The controls of one side.
struct QuoteSideIds {
    int price, quantity, reserve, amount, customer, listHolder, payCondition, reg, duration, memo, named, indicator;
    int steps[6];  // -10, -5, -1, +1, +5, +10
    int best, favourite, ownOrders, clear, status;
    int deleteEdit, deleteOnly;
};
extern const QuoteSideIds kQuoteBidIds;
extern const QuoteSideIds kQuoteAskIds;

class CQuoteDlg : public COrderFormDlg {
public:
    // The ask side's own-order pop-up.
    class AQuoteList : public CAskOrderListWnd {
    public:
        using CAskOrderListWnd::CAskOrderListWnd;
    };

    // One side: its order-entry model (form, bound id, own-order table), its customers and controls.
    struct Side {
        Side(int kind, StreamRegistry& registry);
        bool IsBid() const { return model.IsBuySide(); }

        CQuoteSingle<CMyQuoteDataObject> model;
        WholeTable<CSettlPairDataObjectByCurr> pairs;
        CFUAutoCompleteCBEx customerCombo;
        CDataKeyCombo payCombo;
        ComboBox regCombo;
        CDurationDropList duration;
        CAutoCmpltCombo memoCombo;
        CBcdEdit priceEdit{kBcdPrice};
        CBcdEdit qtyEdit{kBcdQuantity};
        CBcdEdit reserveEdit{kBcdQuantity};
        CBcdEdit amountEdit{kBcdMoney};
        CBSInidic indicator{100};
        QString customer;
        QString status;
        bool errorColour = false;
        // The value a reply's "flag=" gave the side's quote orders; -1 unknown.
        std::int32_t quoteFlag = -1;
        // Refuses the side's second order-book order within 500 ms.
        COrderSendGuard guard;
        // An own-order id a record named, believed once the side's own-order table holds it.
        std::int32_t recordId = 0;
        bool recordIdSet = false;
    };

    // The sides LoadSides completes once the instrument's own orders have loaded.
    struct LoadRequest {
        bool pending = false;
        bool fromCombo = false;
        bool both = false;
        bool takeBidPrice = false;
        bool takeAskPrice = false;
        bool bid = false;
        bool ask = false;
    };

    // instruments: the table the instrument combo lists (the page's own).
    CQuoteDlg(CFEDataObject* instruments, UINT templateId, StreamRegistry& registry = TheStreamRegistry());
    ~CQuoteDlg() override;

    // A child page of the strip.
    BOOL Create(Window* parent, const QString& caption = {});

    // --- the dialog's own operations, in this order
    virtual void ClearBidForm();
    virtual void ClearAskForm();
    virtual void ClearBidFound();
    virtual void ClearAskFound();
    virtual void ClearQuoteTexts();
    virtual void ResetQuoteDialog();
    virtual void EnableQuoteControls(bool chosen);
    virtual void NormaliseQuotePrices();
    virtual void UpdateInstrumentDescription();
    virtual void UpdateSideAmount(bool bid);
    virtual void RefreshQuoteDialog();
    virtual void LoadFoundOrders(bool bid, bool ask);
    virtual void LoadSides(bool both, bool takeBidPrice, bool takeAskPrice, bool bid, bool ask);

    // The instrument of the combo applied (the debounce timer's expiry, a favourite, a drop).
    void ApplyQuoteInstrument();
    // " ", the regime letters the user's clearing list allows the instrument, then "0".."10".
    void FillRegDaysCombo(ComboBox& combo);
    // Fills the dialog from a record; never sends.
    void OnQuoteDataDropped(const CDataDriver& records);
    void OnClearSide(bool bid);

    // --- sending: each side does what changed (a new order, a replacement, a deletion or nothing)
    // One side's road: the action, the order check and its confirmation, the transaction, the status
    // line; a failure adds the side's line to the collector. forcedAction: 'N' for Send Both As New.
    void SendSide(bool bid, CPopUpWarning& warning, char forcedAction = 0);
    // For the current side: 'N', 'U', 'D' or ' ' (nothing to send).
    char ChooseSideAction();
    // The current side's form against its bound order as the own-order table shows it.
    bool IsSideChanged();
    bool ValidateSide(bool bid);
    // 0, or the control of the first missing input with its detail in text.
    int CheckSideInput(QString& text, bool bid);
    bool ComposeQuoteMsgOrder(char action, MsgRecord& record, LarnixMsg* request);
    bool ComposeQuoteMsgQuoteOrder(char action, MsgRecord& record, LarnixMsg* request);
    // The values a side's message is built from.
    StockOrderForm MakeSideForm(bool bid, const CIssuesWideItem& issue);

    int OnDataDropped(CDataDriver* records, int x, int y) override;
    QString QuerySettingsKey() override { return QStringLiteral("CQuoteDlg"); }

    Side& GetSide(bool bid) { return bid ? m_bid : m_ask; }
    CQuoteBidSnoopy& GetBidBookWatcher() { return m_bidBook; }
    CQuoteAskSnoopy& GetAskBookWatcher() { return m_askBook; }
    CBidOrderListWnd& GetBidOrderList() { return m_bidList; }
    AQuoteList& GetAskOrderList() { return m_askList; }
    const LoadRequest& GetLoadRequest() const { return m_load; }
    // How often an instrument was applied (the debounce shows in it).
    int GetAppliedInstrumentCount() const { return m_nApplied; }

    QString m_strDescription;
    bool m_bOrderBookMode = false;
    // The text of the last failure (one per dialog) and the side a transaction is for.
    QString m_strError;
    bool m_bCurrentBid = true;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync) override;
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent) override;
    // Nothing: each side's failure is already in its status line and the collector.
    void OnTransactionFailed() override;

    // The side of the focused control: 1 bid, 2 ask, 0 neither.
    int FocusedSide();

    Side m_bid;
    Side m_ask;

private:
    void MapQuoteMessages();
    void MapSendMessages();
    void OnSendQuote();
    void OnSendBothAsNew();
    void OnDeleteAndEditSide(bool bid);
    void OnDeleteSide(bool bid);
    // The collector's text in one warning box when [DialogWarning] ShowPopUpWarning asks for it.
    void ShowCollectedWarnings(CPopUpWarning& warning);
    void LoadBitmaps();
    void ClearSideForm(Side& side);
    void ClearSideFound(Side& side);
    // The side loaded from its own orders (LoadSides steps 1 to 3).
    void LoadSide(Side& side, bool takePrice);
    // The side's found own order becomes its form and bound order.
    void TakeFoundOrder(Side& side);
    void ApplySideDefaults(Side& side, const CIssuesWideItem& issue, bool known);
    QString DefaultCustomerOf(const CIssuesWideItem& issue) const;
    // The order-book watcher follows the side's bound order.
    void WatchBoundOrder(bool bid);
    // The defaults of a newly chosen instrument (ApplyQuoteInstrument steps 3 to 8).
    void ApplyInstrumentDefaults(const CIssuesWideItem& issue, bool known);
    void SetPriceDigitLimits(const CIssuesWideItem& issue);
    void SelectDefaultDuration(Side& side);
    // The pay condition whose value is the instrument's settlement currency, into both forms.
    void ApplyCurrencyPayCondition(const CIssuesWideItem& issue);
    void EnableNamedBoxes(int kind);

    void OnInstrumentSelected();
    void OnCustomerSelected(bool bid);
    void OnRefreshingSelection();
    void OnStepCommand(UINT id);
    void OnBestPrice(bool bid);
    void OnEditChanged(bool bid);
    void OnPriceLostFocus();
    void OnEditLostFocus();
    void OnPortfolio();
    void OnOwnOrderPopup(bool bid);
    void OnFavouriteInstrumentDialog();
    void OnFavouriteInstrument(UINT id);
    void OnFavouriteCustomerDialog(bool bid);
    void OnFavouriteCustomer(UINT id);
    void OnFavouriteCustomerKey();
    bool SelectFavouriteInstrument(const QString& name);
    void TakeFavouriteCustomer(bool bid, const QString& customer);
    LRESULT OnWatchedDataChanged(WPARAM table, LPARAM what);
    LRESULT OnOwnOrderChosen(WPARAM id, LPARAM side);
    LRESULT OnControlCommand(WPARAM command, LPARAM);
    LRESULT OnDefaultCustomerChanged(WPARAM, LPARAM);
    void RestoreFocus();

    // Prefill from records (QuoteDlgPrefill.cpp).
    void PrefillBookRow(const CDataDriver& records, bool ownFirm);
    void PrefillFirmMinderRow(const CDataDriver& records, bool ownFirm);
    void PrefillReport(const CDataDriver& records);
    // The duration of a record of the user's firm: its leave and e_s; otherwise the side's default.
    void PrefillDuration(Side& side, const CDataDriver& records, bool ownFirm);
    void NameRecordOrder(Side& side, std::int32_t id);

    StreamRegistry& m_registry;
    CFEDataObject* m_pInstruments;
    CIssueDataKeyCombo m_issueCombo;
    WholeTable<CQuoteBidSnoopy> m_bidBook;
    WholeTable<CQuoteAskSnoopy> m_askBook;
    CBidOrderListWnd m_bidList;
    AQuoteList m_askList;
    LoadRequest m_load;
    Bitmap m_bitmaps[5];
    Font m_priceFont;
    Hwnd m_hSavedFocus;
    int m_nApplied = 0;
};
