#pragma once
// The Buy Order and Sell Order pages of the lower tab strip: one order form for one instrument, the
// trader's own orders of that instrument and side beside it, and the four buttons that send. The page
// keeps the form consistent with its instrument (permissions, durations, currency, settlement regime,
// accrued interest, bond yields) and enables only what can be sent. The view currency follows the
// instrument; linking broadcasts never change it. The four buttons and Enter send through the dialog's
// transaction frame: the trader's order check first, then the one message of the instrument, the
// exchange's answer in the status line. Records dragged, pasted or handed over by the shell fill the
// form (StockOrderPrefill.cpp); an order id a record names is taken only once the trader's own-order
// list shows that order.
#include "orders/DurationDropList.h"
#include "orders/MyQuotesWnd.h"
#include "orders/OrderFormDlg.h"
#include "orders/OrderSendGuard.h"
#include "orders/StockOrderCompose.h"

#include "toolkit/controls/AutoCmpltCombo.h"
#include "toolkit/controls/BSInidic.h"
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/FUAutoCompleteCBEx.h"
#include "toolkit/controls/InstrDataKeyCombo.h"
#include "toolkit/controls/IssueDataKeyCombo.h"

#include "link/Moment.h"
#include "platform/ui/GdiObjects.h"
#include "tables/Asset.h"
#include "tables/IssuesWideItem.h"
#include "tables/OwnOrders.h"
#include "tables/QuoteSingle.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

#include <QString>

#include <cstdint>
#include <functional>

struct YieldRequestBlock;

// The page's timers.
inline constexpr UINT_PTR kStockOrderPriceYieldTimer = 16;      // price typed: its yield
inline constexpr UINT_PTR kStockOrderStopYieldTimer = 32;       // stop price typed: its yield
inline constexpr UINT_PTR kStockOrderYieldPriceTimer = 64;      // yield typed: its price
inline constexpr UINT_PTR kStockOrderStopYieldPriceTimer = 128; // stop yield typed: its stop price
inline constexpr UINT_PTR kStockOrderInstrumentTimer = 256;     // instrument chosen in the combo
inline constexpr UINT kStockOrderYieldDelay = 300;
inline constexpr UINT kStockOrderInstrumentDelay = 500;

// The clock the settlement date of the accrued interest is counted from: the exchange's (the local
// clock plus the clock difference). Null restores it. For tests.
using StockOrderClock = Moment (*)();
void SetStockOrderClock(StockOrderClock clock);

class CStockOrderDlg : public COrderFormDlg {
public:
    // side: 0 buy, 1 sell; showGateOrders: [Options] ShowGateOrders when the page is made.
    CStockOrderDlg(int side, bool showGateOrders, UINT templateId, StreamRegistry& registry = TheStreamRegistry());
    ~CStockOrderDlg() override;

    // A child page of the strip (the caption is the tab's; the page shows none).
    BOOL Create(Window* parent, const QString& caption = {});

    // --- the page's own operations, in this order
    virtual void ClearOrderForm();
    virtual void ClearFoundOrder();
    virtual void ResetDialog();
    virtual void RefreshDialog();
    virtual void RoundPriceToInstrument();
    virtual void SyncOrderTypeRadios();
    virtual void EnableEntryControls(bool enable);
    virtual void UpdateSendButtons();
    virtual void ComputeAccruedInterest();
    virtual void UpdateAmount();
    virtual void ApplyInstrumentRules();
    virtual bool ConvertValue(std::uint8_t* value, int kind);
    virtual bool ConvertText(QString& text, int kind);
    virtual void UpdateSettlPairColour();
    virtual void SetViewCurrencyFromInstrument(bool force);
    virtual void ApplySettlPairPayCondition();

    // A newly chosen instrument (m_strIssue) applied: the form reset for it.
    void ApplyInstrumentChange();
    // The price in the instrument's own currency beside the price (label 5654).
    void UpdatePriceLabel();
    void EnableOrderControls(bool enable);
    void UpdateDurationAndReserve();
    // Steps a price or stop price (16.5) by count display units; bonds ask for the line's yield.
    void OnPriceStep(std::uint8_t* value, int count);

    // The toolkit's test, then a book quote of the page's side only and an instrument of the combo.
    BOOL CanAcceptData(const RecordDataObject* data, DWORD keyState, int x, int y) override;
    // Fills the form from a quote, own quote, instrument, trade, trade report or "Reply" record; never
    // sends. Also called by the shell without the drop test.
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    // Row of the own-order list loaded into the form, as when the trader focuses it.
    void LoadOwnOrderRow(int row);
    bool SetViewRate(const QString& code) override;

    int GetSide() const { return m_nSide; }
    // Whether the own-order table keeps gate orders ([Options] ShowGateOrders).
    bool GetShowGateOrders() const { return m_quote.m_bAllWorkstations != 0; }
    CBSInidic& GetIndicator() { return m_indicator; }
    bool IsSellPage() const { return m_nSide == 1 || m_nSide == 3; }
    CMyQuotesWnd& GetOwnOrderList() { return m_list; }
    CSettlPairDataObjectByCurr& GetSettlPairs() { return m_pairs; }
    CAssetInstrDataObject& GetAssets() { return m_assets; }
    CDurationDropList& GetDurationList() { return m_duration; }

    // The trader's order check over the form (view currency, price, instrument, quantity, side); the
    // result is kept as the last one and its text put in the status line. True when it passed.
    bool RunOrderCheck();
    // The values the messages are built from, as the members hold them.
    StockOrderForm MakeOrderForm();
    // After a send: the order being edited, or else the order the reply named (the side's best own
    // order when it named none), focused in the list and loaded into the form.
    void SelectOwnOrderAfterSend(std::uint32_t sentId);
    // Binds the order Send As New sent once its row is in the own-order list.
    void BindSentOrder();
    // Loads an own order into the form for editing.
    void LoadOwnOrder(const CMyQuoteItem& row);

    // The order form and its own-order table, the own order loaded (0: none) and the page's texts.
    CQuoteSingle<CMyQuoteDataObject> m_quote;
    std::int32_t m_nOwnOrderId = 0;
    QString m_strSettlPair;
    QString m_strAssetCode;
    QString m_strStatus;
    QString m_strAccrued;
    std::uint8_t m_yield[8] = {};
    std::uint8_t m_stopYield[8] = {};
    int m_bCS = 0;
    bool m_bAllOrNoneAllowed = false;
    bool m_bMarketAllowed = false;
    bool m_bStopAllowed = false;
    bool m_bOrderBook = false;
    bool m_bEnableEdit = false;
    // Set by a drop or paste, cleared when the trader picks an instrument in the combo.
    bool m_bFilledFromRecord = false;
    // The own order a record named, for its instrument, until the own-order table has shown whether
    // it holds that order (0: none waiting).
    std::int32_t m_nRecordOrderId = 0;
    QString m_strRecordOrderIssue;
    // The order check's state: its last result, whether the 'N' and 'U' warnings are armed, a failed
    // send.
    int m_nLastCheckResult = 0;
    // The order id the exchange's last accepted reply named (0 when it named none).
    std::uint32_t m_nRepliedOrderId = 0;
    // The order Send As New sent whose row had not come back with the reply: bound when it comes, unless
    // the form has moved on to another order or instrument first (0: none waiting).
    std::uint32_t m_nSentOrderId = 0;
    bool m_bArmedN = true;
    bool m_bArmedU = true;
    bool m_bFailed = false;
    std::int32_t m_nSecondId = -1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;

    // The sending buttons (5160 Send As New, 1043 Send, 1005 Delete, 1006 Delete && Edit) and Enter.
    virtual void OnSendCommand(UINT id);
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync) override;
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent) override;
    void OnTransactionFailed() override;
    // What the portfolio shows as the order's instrument code: twelve blanks for none.
    virtual QString PortfolioAssetCode();

    // Makes the code the page's view currency, shown beside the price (the page's own choice; linking
    // broadcasts never reach it).
    void ForceViewCurrency(const QString& code);


private:
    using CurrencyConversion =
        std::function<bool(const QString& from, const CIssuesWideItem& issue, const QString& to, int kind)>;
    // The currencies of a conversion kind handed to the conversion; false without an instrument, for an
    // unknown kind, or for kind 1 without the settlement pair's record.
    bool ConvertByKind(int kind, const CurrencyConversion& convert);
    void MapPageMessages();
    void OnSendAsNew();
    void OnSendReplace();
    void OnDeleteOrder();
    void OnDeleteAndEdit();
    // A plain limit order: the only kind the order check may hold back.
    bool IsPlainLimitOrder() const;
    void OnInstrumentSelected();
    void OnRefreshingSelection();
    void OnCustomerTyped();
    void OnDurationSelected();
    void OnOrderTypeClicked();
    void OnCSClicked();
    void OnStepCommand(UINT id);
    void OnBestPrice(bool stopLine);
    void OnEditChanged(UINT id);
    void OnEditLostFocus();
    void OnPortfolio();
    void OnFavouriteCustomers();
    void OnFavouriteCustomersKey();
    void OnFavouriteInstruments();
    void OnFavouriteInstrument(UINT id);
    void OnFavouriteCustomer(UINT id);
    // Selects the instrument of a favourite among the combo's keys; false when it is not there.
    bool SelectFavouriteInstrument(const QString& name);
    void TakeFavouriteCustomer(const QString& customer);
    void StartYieldTimer(UINT_PTR id);
    void OnYieldTimer(UINT_PTR id);
    LRESULT OnYieldReply(WPARAM, LPARAM lParam);
    LRESULT OnPageSetViewRate(WPARAM, LPARAM);
    LRESULT OnPageSetViewRateIfSet(WPARAM wParam, LPARAM lParam);
    LRESULT OnPageInitViewRate(WPARAM wParam, LPARAM lParam);
    LRESULT OnPageSettingsChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnDefaultCustomerChanged(WPARAM, LPARAM);
    // The instrument list of the combo as [UseBuySellForNonHVN] asks.
    CFEDataObject* InstrumentTable() const;
    bool IsBond(const CIssuesWideItem& issue) const { return issue.issue_type == 1 || issue.issue_type == 4; }
    // "Reg:": emptied for flag 0x4, else a blank, the clearing regimes the instrument allows, "0".."10".
    void RefillRegimeList(const CIssuesWideItem* issue, bool known);
    void MoveOwnOrderList();
    void LoadBitmaps();

    // The instrument's digit limits on the price edits (and the yield edits with withYields).
    void SetPriceDigitLimits(const CIssuesWideItem& issue, bool withYields);
    // The customer list follows the instrument's settlement currency (none for the order book).
    void WatchInstrumentPairs(const CIssuesWideItem& issue);
    // The duration list of the instrument with its default; the form takes the selected entry's
    // duration, or none when the default selects nothing.
    void RebuildDurations();
    void EnablePortfolio(const CIssuesWideItem& issue);
    // A bond's regime by its flags and the pay condition of its currency.
    void ApplyBondRegime(const CIssuesWideItem& issue);

    // Prefill from records.
    bool AcceptsRecord(const CDataDriver& records) const;
    void PrefillNamedBox();
    // An instrument or trade record: the page starts afresh for another instrument, then takes its name.
    void PrefillInstrumentOf(const CDataDriver& records, const QString& before);
    // Each reader notes which prices the tail converts into the page's currency.
    void PrefillBookQuote(const CDataDriver& records, bool& convertStop);
    void PrefillOwnQuote(const CDataDriver& records, const QString& before, bool& convertPrice, bool& convertStop);
    void PrefillInstrument(const CDataDriver& records, const QString& before, bool& convertPrice);
    void PrefillTrade(const CDataDriver& records, const QString& before, bool& convertPrice);
    void PrefillReply(const CDataDriver& records);
    void FinishPrefill(const QString& table, const QString& classTag, const QString& before, bool convertPrice,
                       bool convertStop);
    // The order id a record named becomes the page's once the own-order table of its instrument has
    // loaded and holds it; dropped otherwise.
    void NameRecordOrder(std::int32_t id);
    void AdoptRecordOrder();
    // The page's own order, else the side's best, focused in the list without loading it.
    void FocusMatchingOwnOrder();
    LRESULT OnOwnOrderFocused(WPARAM row, LPARAM);
    LRESULT OnOwnOrdersChanged(WPARAM table, LPARAM what);

    const int m_nSide;
    StreamRegistry& m_registry;
    bool m_bForcedView = false;

    WholeTable<CSettlPairDataObjectByCurr> m_pairs;
    WholeTable<CAssetInstrDataObject> m_assets;
    CMyQuotesWnd m_list;
    CIssueDataKeyCombo m_issueCombo;
    CFUAutoCompleteCBEx m_customerCombo;
    CAutoCmpltCombo m_memoCombo;
    CDataKeyCombo m_payCombo;
    CInstrDataKeyCombo m_assetCombo;
    CDurationDropList m_duration;
    ComboBox m_regimeCombo;
    CBcdEdit m_priceEdit{kBcdPrice};
    CBcdEdit m_stopPriceEdit{kBcdPrice};
    CBcdEdit m_qtyEdit{kBcdQuantity};
    CBcdEdit m_reserveEdit{kBcdQuantity};
    CBcdEdit m_amountEdit{kBcdMoney};
    CBcdEdit m_yieldEdit{kBcdSignedPrice};
    CBcdEdit m_stopYieldEdit{kBcdSignedPrice};
    Bitmap m_bitmaps[4];
    COrderSendGuard m_sendGuard;

protected:
    CBSInidic m_indicator{120};
};
