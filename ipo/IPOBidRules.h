#pragma once
// The IPO bid dialog's rules, without its widgets: the auction kind of the chosen instrument and what
// it changes, which controls take input, how price, quantity and amounts follow one another, the pay
// condition of the customer's currency, the checks and the signed bid (MsgOrder 2070) that Send as
// New, Send and Withdraw send, and the reading of the exchange's reply. The dialog binds these fields
// to its controls, applies the control table, and overrides the hooks at the end to repaint, keep the
// memo's history and reload its list's captions.
//
// An IPO bid is always a buy ('B'), always signed; the order-check rules and the order-interval guard
// of the order dialogs do not apply to it. Every refusal is made before anything is sent and says why
// in the reply line.
#include "ipo/resources/IPOBidSymbols.h"
#include "tables/IPOBids.h"
#include "tables/QuoteSingle.h"

#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "platform/comm/LarnixMsg.h"
#include "platform/ui/post/WinTypes.h"

#include <QString>

#include <cstdint>
#include <vector>

class CIssuesWideItem;
class Window;

// The bid kinds of the Limit Order and Market Order radios.
inline constexpr int kIPOLimitBid = 0;
inline constexpr int kIPOMarketBid = 1;

// A control's state in the control table: enabled, disabled, or left as it is.
inline constexpr int kIPOStateUnchanged = -1;

struct IPOControlState {
    UINT id;
    int enabled;  // 1, 0 or kIPOStateUnchanged
    int tabStop;  // 1, 0 or kIPOStateUnchanged
    friend bool operator==(const IPOControlState&, const IPOControlState&) = default;
};

class CIPOBidRules {
public:
    explicit CIPOBidRules(StreamRegistry& registry = TheStreamRegistry());
    virtual ~CIPOBidRules() = default;
    CIPOBidRules(const CIPOBidRules&) = delete;
    CIPOBidRules& operator=(const CIPOBidRules&) = delete;

    // The auction kind of the chosen instrument: kind, its text, the list's captions and whether the
    // auction is open (the exchange clock before end_ipo). Not an auction: no kind, "closed".
    void ApplyAuctionKind();
    // aonAllowed and marketAllowed from the instrument's type bits 0x10 and 0x80; when ready, AON is
    // cleared and a market bid the instrument does not allow goes back to a limit bid.
    void ReadIssueFlags();
    // Which controls take input for the bid as it stands, with the three send buttons' tab stops.
    std::vector<IPOControlState> EnableControls() const;
    // Limit bid: amount := price x quantity ("AUC_A" keeps a larger amount). Market bid: price :=
    // amount / quantity (the amount field, not the market amount); a zero quantity leaves the price.
    void RecomputeAmount();
    // A yield auction enters the yield where the price was and shows the nominal as the price, and the
    // bids list shows its amounts unconverted (IPOYieldMode); any other instrument clears the yield.
    void ApplyYieldEntry();
    // The pay condition of the customer's currency (the first "bl_pay_condition" row with that value);
    // empty for a customer not found or a currency no row has.
    void SetPayCondition(bool customerFound, const QString& currency);
    static QString PayConditionOfCurrency(const QString& currency);

    // The transaction frame's three steps. kind: 'N' Send as New, 'U' Send, 'D' Withdraw.
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync);
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent);
    void OnTransactionFailed(Window* parent) const;

    // The bid being entered and the own bid loaded (its id is the holder's bound id, EditedBidId).
    CQuoteData& WorkingBid() { return m_bid.m_order; }
    std::int32_t& EditedBidId() { return m_bid.m_nBoundId; }
    bool IsYieldAuction() const { return AuctionKind == QLatin1String("AUC_Y"); }

    // Working bid, chosen bid and the own-bid table, on the bid side.
    CQuoteSingle<CIPODataObject> m_bid;
    QString m_strIssueName;
    QString m_strCustomer;
    int m_nOrderKind = kIPOLimitBid;
    std::uint8_t m_yield[8] = {};          // 16.5
    std::uint8_t m_amount[13] = {};        // signed 26.2, always computed
    std::uint8_t m_maxAmount[13] = {};     // signed 26.2
    std::uint8_t m_marketAmount[13] = {};  // signed 26.2
    QString m_strMemo;
    QString AuctionKind;
    QString m_strAuctionType;
    QString m_strStatus;
    QString m_strReply;
    // The dialog's view currency: the auction's price currency, "USD" otherwise.
    QString m_strViewCurrency = QStringLiteral("USD");
    QString PayCondition;
    int m_bAonAllowed = 0;
    int m_bMarketAllowed = 0;
    // 0 while the dialog updates itself: edit notifications and the control table are ignored then.
    int m_bReady = 0;

protected:
    // The fields into the controls.
    virtual void ShowFields() {}
    // The reply line repainted at once (before a send that may take a while).
    virtual void RepaintReply() {}
    // The memo into the memo's input history.
    virtual void SaveMemoToHistory() {}
    // The own-bid list's captions from the string: 6220, or 571 for a yield auction.
    virtual void LoadListCaptions(UINT /*stringId*/) {}

private:
    BOOL Refuse(UINT stringId);
    bool FillOrder(int kind, const CIssuesWideItem& issue, std::uint32_t firmId, const QString& firmName,
                   const QString& pairCurrency, MsgOrder& order);
};
