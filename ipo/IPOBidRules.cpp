/*
 * Turns the entered IPO bid into a signed order request and decides, without touching a widget,
 * what the form allows. The instrument's name is the key: its auction kind and type flags settle
 * which controls take input and whether a price or a yield is entered. Price, quantity and amount
 * then follow from one another in packed decimals. ComposeRequest looks up firm, instrument and
 * customer afresh and has FillOrder build the order; OnReply judges the answer. A refusal leaves
 * its text in m_strReply, the field the three transaction steps share.
 */
#include "ipo/IPOBidRules.h"

#include "orders/ConvertCurrencyValue.h"
#include "orders/OrderHelpers.h"
#include "orders/OrderRoute.h"

#include "tables/ExchangeClock.h"
#include "tables/Firm.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/SettlPair.h"
#include "tables/TokenLists.h"
#include "toolkit/dialogs/PopUpWarning.h"
#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/localisation/Localization.h"

#include "link/Bcd.h"
#include "link/VoiceNotice.h"
#include "platform/os/CodePage.h"

#include <array>
#include <string>

namespace {

constexpr UINT kIPOBidFirmNotFoundText = 226;
constexpr UINT kIPOBidIssueNotFoundText = 229;
constexpr UINT kIPOBidCustomerNotFoundText = 284;
constexpr UINT kIPOBidCurrencyMismatchText = 285;
constexpr UINT kIPOBidPayConditionText = 309;
constexpr UINT kIPOBidAuctionOpenText = 5322;
constexpr UINT kIPOBidAuctionClosedText = 5325;
constexpr UINT kIPOBidPriceCaptions = 6220;
constexpr UINT kIPOBidYieldCaptions = 571;

constexpr std::uint32_t kIPOBidIssueAonAllowed = 0x10;
constexpr std::uint32_t kIPOBidIssueMarketAllowed = 0x80;

// The auction kinds in the order the first one found in properties wins, with their texts.
struct IPOAuctionKind {
    const char* token;
    UINT text;
};
constexpr std::array<IPOAuctionKind, 6> kIPOAuctionKinds = {{
    {"AUC_A", 287},
    {"AUC_E", 288},
    {"AUC_M", 289},
    {"AUC_Y", 362},
    {"AUC_PO", 290},
    {"AUC_P", 291},
}};

// The name is the key and the lookup fills the rest of issue. An empty name is refused first, so
// callers may come here before an instrument is chosen.
bool IPOLookUpIssue(const QString& name, CIssuesWideItem& issue)
{
    issue.name = name;
    return !name.isEmpty() && LookupIssue(issue);
}

bool IPOIsZeroMoney(const std::uint8_t* value)
{
    std::uint8_t zero[13];
    SetBcdZero(zero, kBcdMoney);
    return CompareBcd(value, kBcdMoney, zero, kBcdMoney) == 0;
}

std::string IPONarrow(const QString& text) { return Utf16ToCodePage(text.toStdU16String()); }

}  // namespace

CIPOBidRules::CIPOBidRules(StreamRegistry& registry) : m_bid(kQuoteSingleBuy, 0, registry)
{
    SetBcdZero(m_yield, kBcdPrice);
    SetBcdZero(m_amount, kBcdMoney);
    SetBcdZero(m_maxAmount, kBcdMoney);
    SetBcdZero(m_marketAmount, kBcdMoney);
}

void CIPOBidRules::ApplyAuctionKind()
{
    CIssuesWideItem issue;
    // Nothing chosen, an unknown name and an instrument without auction all end here; with the
    // kind empty, IsYieldAuction is false from then on.
    if (!IPOLookUpIssue(m_strIssueName, issue) || !issue.IsAuctionIssue()) {
        AuctionKind.clear();
        m_strStatus = MakeLocalizedString(kIPOBidAuctionClosedText);
        return;
    }
    for (const IPOAuctionKind& kind : kIPOAuctionKinds) {
        const QString token = QString::fromLatin1(kind.token);
        if (!IsTokenInList(issue.properties, token))
            continue;
        AuctionKind = token;
        m_strAuctionType = MakeLocalizedString(kind.text);
        break;
    }
    // Has to follow the loop, since IsYieldAuction reads the kind just set.
    LoadListCaptions(IsYieldAuction() ? kIPOBidYieldCaptions : kIPOBidPriceCaptions);
    // Worked out when the instrument is chosen, not on a timer.
    m_strStatus = MakeLocalizedString(CompareMoments(ExchangeClockNow(), issue.end_ipo) < 0 ? kIPOBidAuctionOpenText
                                                                                             : kIPOBidAuctionClosedText);
}

void CIPOBidRules::ReadIssueFlags()
{
    CIssuesWideItem issue;
    const bool found = IPOLookUpIssue(m_strIssueName, issue);
    // The type bits count only for a found instrument, so an unknown one allows neither. A type of
    // 0x90 allows both, 0x10 only AON.
    m_bAonAllowed = (found && (issue.type & kIPOBidIssueAonAllowed)) ? 1 : 0;
    m_bMarketAllowed = (found && (issue.type & kIPOBidIssueMarketAllowed)) ? 1 : 0;
    if (!m_bReady)
        return;
    WorkingBid().all_non = 0;
    // The user may still choose Market afterwards.
    if (m_nOrderKind == kIPOMarketBid && !m_bMarketAllowed)
        m_nOrderKind = kIPOLimitBid;
}

// Exactly one of price, yield and market is on. A limit bid in an AUC_Y auction, for example,
// opens Yield and Quantity and leaves Price and Max Amount disabled. Amount is off in every case
// because it is computed.
std::vector<IPOControlState> CIPOBidRules::EnableControls() const
{
    constexpr int U = kIPOStateUnchanged;
    const bool market = m_nOrderKind == kIPOMarketBid;
    const bool yield = !market && IsYieldAuction();
    const bool price = !market && !yield;
    // The zero test also stops a limit bid whose product RecomputeAmount found too large. A market
    // bid is judged by its own amount field.
    const bool sendable = !m_strCustomer.isEmpty() && !IPOIsZeroMoney(market ? m_marketAmount : m_amount);
    const bool loaded = m_bid.m_nBoundId != 0;
    const auto on = [](bool b) { return b ? 1 : 0; };
    return {
        {IDC_IPO_AMOUNT, 0, U},
        {IDC_IPO_PRICE_LABEL, market ? U : on(price), U},
        {IDC_IPO_YIELD_LABEL, market ? U : on(yield), U},
        {IDC_IPO_PRICE, on(price), U},
        {IDC_IPO_YIELD, on(yield), U},
        {IDC_IPO_QUANTITY, on(!market), U},
        {IDC_IPO_AON, on(!market && m_bAonAllowed), U},
        {IDC_IPO_MAX_AMOUNT, on(price && AuctionKind == QLatin1String("AUC_A")), U},
        {IDC_IPO_MARKET_AMOUNT, on(market), U},
        {IDC_IPO_CUSTOMER, on(!m_strIssueName.isEmpty()), U},
        {IDC_IPO_SEND_NEW, on(sendable), on(sendable)},
        {IDC_IPO_SEND, on(loaded && sendable), on(loaded && sendable)},
        {IDC_IPO_WITHDRAW, on(loaded), on(loaded)},
    };
}

void CIPOBidRules::RecomputeAmount()
{
    CQuoteData& bid = WorkingBid();
    if (m_nOrderKind == kIPOMarketBid) {
        // Divided into a local buffer, so a failed division leaves the price of the working bid
        // untouched.
        std::uint8_t price[8];
        // A zero quantity has no price: the last one stays.
        if (DivideBcd(price, kBcdPrice, m_amount, kBcdMoney, bid.qty, kBcdQuantity) == kResultOk)
            CopyBcd(bid.price, price, kBcdPrice);
        return;
    }
    std::uint8_t total[13];
    if (MultiplyBcd(total, kBcdMoney, bid.price, kBcdPrice, bid.qty, kBcdQuantity) != kResultOk) {
        // Too large to be an amount: nothing that can be sent.
        SetBcdZero(m_amount, kBcdMoney);
        return;
    }
    if (AuctionKind == QLatin1String("AUC_A") && CompareBcd(m_amount, kBcdMoney, total, kBcdMoney) >= 0)
        return;
    CopyBcd(m_amount, total, kBcdMoney);
}

void CIPOBidRules::ApplyYieldEntry()
{
    if (!IsYieldAuction()) {
        SetBcdZero(m_yield, kBcdPrice);
        IPOYieldMode = 0;
        return;
    }
    CQuoteData& bid = WorkingBid();
    // The yield must be taken before the nominal overwrites bid.price. Calling this twice without
    // a newly entered price would make the nominal the yield.
    CopyBcd(m_yield, bid.price, kBcdPrice);
    CIssuesWideItem issue;
    if (IPOLookUpIssue(m_strIssueName, issue))
        CopyBcd(bid.price, issue.nominal, kBcdPrice);
    else
        SetBcdZero(bid.price, kBcdPrice);
    IPOYieldMode = 1;
}

QString CIPOBidRules::PayConditionOfCurrency(const QString& currency)
{
    QString letter;
    if (currency.isEmpty() || !PayConditionLetterOfCurrency(currency, letter))
        return {};
    return letter;
}

void CIPOBidRules::SetPayCondition(bool customerFound, const QString& currency)
{
    PayCondition = customerFound ? PayConditionOfCurrency(currency) : QString();
}

// Returns FALSE so that a check can end with the refusal itself; the text waits in m_strReply
// until the fields are shown again.
BOOL CIPOBidRules::Refuse(UINT stringId)
{
    m_strReply = MakeLocalizedString(stringId);
    PostVoiceBeep();
    return FALSE;
}

// The first failing check decides the text: own firm, instrument, the customer's settlement pair,
// its currency, then FillOrder's pay condition and text lengths. Neither record nor request is
// touched until all have passed.
BOOL CIPOBidRules::ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync)
{
    if (sync)
        *sync = TRUE;
    CParticipantItem firm(QString{});
    if (!FindOwnFirm(firm))
        return Refuse(kIPOBidFirmNotFoundText);
    m_strReply.clear();
    RepaintReply();
    CIssuesWideItem issue;
    if (!IPOLookUpIssue(m_strIssueName, issue))
        return Refuse(kIPOBidIssueNotFoundText);
    CSettlPairItem pair(issue.depo_accounts, m_strCustomer);
    if (m_strCustomer.isEmpty() || !LookupSettlPair(pair))
        return Refuse(kIPOBidCustomerNotFoundText);
    const QString pairCurrency = QString::fromLatin1(pair.curr_code);
    // A yield auction is checked against the instrument's currency, any other against its price
    // currency, because FillOrder sends the amount in the pair's currency.
    if (pairCurrency != (IsYieldAuction() ? issue.currency : issue.price_currency))
        return Refuse(kIPOBidCurrencyMismatchText);
    MsgOrder order;
    if (!FillOrder(kind, issue, static_cast<std::uint32_t>(firm.id), firm.name, pairCurrency, order))
        return FALSE;
    QString error;
    if (!PutOrderRequest(order, kMsgTypeOrderSigned, *record, request, error)) {
        m_strReply = error;
        ShowFields();
        return FALSE;
    }
    return TRUE;
}

bool CIPOBidRules::FillOrder(int kind, const CIssuesWideItem& issue, std::uint32_t firmId, const QString& firmName,
                             const QString& pairCurrency, MsgOrder& order)
{
    // Without a pay condition of the pair's currency the exchange would get a wrong one.
    const QString payCondition = PayConditionOfCurrency(pairCurrency);
    if (payCondition.isEmpty())
        return Refuse(kIPOBidPayConditionText);
    const CQuoteData& bid = WorkingBid();
    const bool market = m_nOrderKind == kIPOMarketBid;
    InitMsgOrder(order);
    order.msg_action = static_cast<char>(kind);
    order.id = static_cast<std::uint32_t>(m_bid.m_nBoundId);
    order.type = 'B';
    order.issueID = static_cast<std::uint32_t>(issue.id);
    order.firmID = firmId;
    order.type_wks = 0;
    // A text is never cut: a cut instrument or customer code names another one.
    try {
        SetTransactionText(order, &MsgOrder::issue_name, IPONarrow(issue.name));
        SetTransactionText(order, &MsgOrder::i_code, std::string(12, ' '));
        SetTransactionText(order, &MsgOrder::firm_name, IPONarrow(firmName));
        SetTransactionText(order, &MsgOrder::memo, IPONarrow(m_strMemo));
        SetTransactionText(order, &MsgOrder::settl_pair, IPONarrow(m_strCustomer));
    } catch (const TransactionTextError& error) {
        m_strReply = QString::fromLatin1(error.what());
        PostVoiceBeep();
        return false;
    }
    // A market bid leaves price and quantity as InitMsgOrder set them. For a yield auction the
    // price field carries the yield, which is not money and so is not converted.
    if (!market) {
        if (IsYieldAuction()) {
            CopyBcd(order.price, m_yield, kBcdPrice);
        } else {
            CopyBcd(order.price, bid.price, kBcdPrice);
            ConvertCurrencyValue(order.price, m_strViewCurrency, issue, issue.price_currency, kConvertPrice);
        }
        CopyBcd(order.qty, bid.qty, kBcdQuantity);
    }
    order.paycond = IPONarrow(payCondition.left(1)).c_str()[0];
    order.quote_order = 1;
    // CIPODlg::OnSelChanged reads 0 back as a market bid, so the two places must change together.
    order.order_type = market ? 0 : 1;
    order.catalyst = 1;
    order.all_non = bid.all_non ? 1 : 0;
    // A limit bid sends the larger of its two amounts: computed 5000.00 with a maximum of 6000.00
    // sends 6000.00, with a maximum of zero 5000.00.
    if (market)
        CopyBcd(order.max_asset, m_marketAmount, kBcdMoney);
    else if (CompareBcd(m_maxAmount, kBcdMoney, m_amount, kBcdMoney) > 0)
        CopyBcd(order.max_asset, m_maxAmount, kBcdMoney);
    else
        CopyBcd(order.max_asset, m_amount, kBcdMoney);
    if (!IsYieldAuction())
        ConvertCurrencyValue(order.max_asset, m_strViewCurrency, issue, pairCurrency, kConvertAmount);
    order.leave = 1;
    return true;
}

BOOL CIPOBidRules::OnReply(MsgRecord* record, LarnixMsg* reply, int sent)
{
    SaveMemoToHistory();
    // Success is status 0 whatever the reply's code.
    const BOOL accepted = JudgeTransactionReply(record, reply, sent, m_strReply, kReplyBeepOnError);
    // Comes after the judging so that it shows the reply text just written, for a refused bid as
    // well.
    ShowFields();
    return accepted;
}

void CIPOBidRules::OnTransactionFailed(Window* parent) const { ShowWarningBox(m_strReply, parent); }
