#pragma once
// "Quick Order": a trader hits a price of an order book with two keys. The dialog takes a copy of the
// row already turned to the other side in the user's firm's name and the quantity offered at that price
// and every better one. Tab "Counteroffer" answers the row for that quantity, tab "New Order" places an
// order on the row's own side for the row's own quantity. Send runs the trader's order check (a warning
// is confirmed in "Check price"), then sends one new order as the instrument's one message (signed where
// it asks for it) and ends: a dialog never sends twice. A failed send is handed over, with the
// exchange's answer, to the Buy or Sell Order page when the caller asks for it.
#include "orders/DurationDropList.h"
#include "orders/OrderSendGuard.h"

#include "toolkit/FolderTabCtrl.h"
#include "toolkit/controls/AutoCmpltCombo.h"
#include "toolkit/controls/BSInidic.h"
#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/FUAutoCompleteCBEx.h"
#include "toolkit/controls/InstrDataKeyCombo.h"
#include "toolkit/dialogs/FECurDlg.h"

#include "link/DSDataSource.h"
#include "platform/ui/AccelTable.h"
#include "platform/ui/GdiObjects.h"
#include "tables/Asset.h"
#include "tables/CurAmount.h"
#include "tables/CurRate.h"
#include "tables/IssuesWideItem.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

#include <QString>

#include <cstdint>

class CDataDriver;
class CQuoteItem;
struct MsgOrder;
struct MsgQuoteOrder;

// Longest waits for the dialog's customer and asset lists.
inline constexpr std::uint32_t kQuickOrderPairsWait = 2000;
inline constexpr std::uint32_t kQuickOrderAssetsWait = 1000;

class CQuickOrderDlg : public CFECurDlg {
public:
    // The record is the caller's and outlives the dialog; the dialog writes its settl_pair, memo, paycond,
    // and, when it hands a failed order over, its id, price and qty. summedQty: 16.0. The instrument must be
    // known (RunQuickOrder tests it).
    CQuickOrderDlg(CQuoteItem* record, const std::uint8_t* summedQty, Window* parent, bool handOver,
                   StreamRegistry& registry = TheStreamRegistry());
    ~CQuickOrderDlg() override;

    // Buy exactly when the record is a bid and the tab is "Counteroffer", or an ask and "New Order".
    bool RecordMatchesSide() const;
    int GetSide() const { return m_nSide; }
    const QString& GetStatus() const { return m_strStatus; }
    // What the dialog ended with; 0 while it is open.
    int GetEndResult() const { return m_nEndResult; }
    int GetCheckResult() const { return m_nCheckResult; }
    CFolderTabCtrl& GetTabs() { return m_tabs; }
    CBSInidic& GetSideBox() { return m_sideBox; }
    CSettlPairDataObjectByCurr& GetSettlPairs() { return m_pairs; }

    // The "Reply" record set handed to the order page after a failed send.
    static CDataDriver MakeReplyRecords(const QString& issueName, const QString& text);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    const Brush* OnCtlColor(Dc* dc, Window* control, UINT ctlColor) override;
    // The transaction frame's slots, answered by the dialog's own operations below.
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync) override
    {
        return ComposeQuickOrder(kind, record, request, sync);
    }
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent) override { return OnQuickOrderReply(record, reply, sent); }
    void OnTransactionFailed() override { OnQuickOrderFailed(); }
    BOOL ComposeQuickOrder(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync);
    BOOL OnQuickOrderReply(MsgRecord* record, LarnixMsg* reply, int sent);
    void OnQuickOrderFailed();

private:
    void MapQuickOrderMessages();
    void ExchangeControls(DataExchange* dx);
    void OnTabChanged(int tab);
    void Finish(int result);
    void OnSend();
    // The trader's order check over the price in the instrument's currency; the result is kept. True when
    // it passed; false (the result kept) for an unknown instrument.
    bool CheckOrder(QString& text);
    // Sends, then ends the dialog: IDOK on success, otherwise IDCANCEL after the hand-over or an error box.
    void SendOrder();
    void HandOverFailedOrder();
    void UpdatePriceLabel();
    void OnPriceChanged();
    void OnCustomerEdit();
    void OnFavouriteCustomer(UINT id);
    void ChooseFavouriteCustomer();
    void TakeCustomer(const QString& customer);
    LRESULT OnQuickSetViewRate(WPARAM wParam, LPARAM lParam);
    LRESULT OnDefaultCustomerChanged(WPARAM, LPARAM);
    // The record's pay condition from the customer's currency, changed only where one matches.
    void ApplyPayCondition(const CIssuesWideItem& issue);
    // The asset list for the chosen customer, waited for at most kQuickOrderAssetsWait.
    void BindAssets(const CIssuesWideItem& issue);
    // The price as it goes out: in the instrument's currency, rounded to its digits (plain for a CS order),
    // then brought to its step by side when the view currency differs.
    void SendPrice(const CIssuesWideItem& issue, std::uint8_t (&price)[8]);
    const std::uint8_t* SendQuantity() const;
    bool FillQuickMsgOrder(const CIssuesWideItem& issue, MsgOrder& order);
    bool FillQuickQuoteOrder(const CIssuesWideItem& issue, MsgQuoteOrder& order);
    bool LookupInstrument(CIssuesWideItem& issue) const;
    int PriceDigits(const CIssuesWideItem& issue) const;

    CQuoteItem* m_pRecord;
    bool m_bHandOver;
    CurRate m_priceRate;
    QString m_strStatus;
    int m_nCheckResult = 0;
    int m_nEndResult = 0;
    bool m_bExchange = false;
    CurAmount m_price;
    std::uint8_t m_summedQty[8] = {};
    int m_nNamed = 0;
    // The instrument's own Named value where the box is disabled; -1 where the trader chooses.
    int m_nForcedNamed = -1;
    bool m_bExchanging = false;
    int m_nSide = 0;
    int m_nAllOrNone = 0;
    std::int32_t m_nDuration = kDurationGtc;
    std::uint8_t m_nEvening = 0;
    QString m_strAssetCode;

    WholeTable<CSettlPairDataObjectByCurr> m_pairs;
    WholeTable<CAssetInstrDataObject> m_assets;
    CBcdEdit m_priceEdit{kBcdPrice};
    CBcdEdit m_qtyEdit{kBcdQuantity};
    CFolderTabCtrl m_tabs;
    CAutoCmpltCombo m_memoCombo;
    CFUAutoCompleteCBEx m_customerCombo;
    CInstrDataKeyCombo m_assetCombo;
    CDurationDropList m_duration;
    CBSInidic m_sideBox{0};
    Bitmap m_bitmap;
    AccelTable m_accel;
    COrderSendGuard m_sendGuard;
};

// Runs the quick order modally over the parent for a record whose instrument is known; the dialog's result,
// or 0 when the instrument is not in the instrument table (nothing opens).
int RunQuickOrder(CQuoteItem& record, const std::uint8_t* summedQty, Window* parent, bool handOver,
                  StreamRegistry& registry = TheStreamRegistry());
