// The market-making page's transactions: Send, Delete, "Del && Edit" and the "X" of each slot, one
// blocking request per slot through the dialog's transaction frame.
#include "ipo/MarketMakingDlg.h"

#include "ipo/MMTransactions.h"
#include "ipo/resources/MarketMakingSymbols.h"

#include "orders/CheckPriceDlg.h"
#include "orders/OrderCheck.h"
#include "orders/OrderRoute.h"
#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/localisation/Localization.h"

#include "link/Bcd.h"
#include "link/VoiceNotice.h"
#include "platform/ui/WinDefs.h"
#include "tables/Firm.h"
#include "tables/IssuePrice.h"
#include "tables/ReferenceLists.h"
#include "tables/RoundBcdToScale.h"
#include "tables/SettlPair.h"
#include "tables/TableServices.h"

namespace {

constexpr UINT kMMFirmNotFound = 226;
constexpr UINT kMMIssueNotFoundText = 229;
constexpr UINT kMMSendingCanceled = 308;
constexpr UINT kMMPayConditionIncorrect = 309;

// The slots in the order every command takes them: each row's ask, then its bid.
constexpr int kMMSendOrder[kMMSlotCount] = {0, 3, 1, 4, 2, 5};

}  // namespace

// Labels are looked up by slot index, not by the order of sending: 0 to 2 are the asks and 3 to 5
// the bids, so a line added for slot 4 begins "Bid 2: ". Changing the slot numbering means
// changing this list too.
CPopUpWarning CMarketMakingDlg::MakeWarnings()
{
    CPopUpWarning warnings(this);
    warnings.m_labels = {QStringLiteral("Ask 1: "), QStringLiteral("Ask 2: "), QStringLiteral("Ask 3: "),
                         QStringLiteral("Bid 1: "), QStringLiteral("Bid 2: "), QStringLiteral("Bid 3: ")};
    return warnings;
}

// Ends Send, Delete and "Del && Edit", so that several refused slots give one box instead of one
// each.
void CMarketMakingDlg::ShowCollectedWarnings()
{
    // Shown or not, the lines of one command never reach the next one's box.
    if (m_warnings.m_pParent && !m_warnings.GetText().isEmpty())
        ShowWarningBox(m_warnings.GetText(), m_warnings.m_pParent);
    m_warnings = MakeWarnings();
}

// Rows count from 1 and bits from 0: row 3 clears bit 2 (value 4) in both masks and leaves the
// marks of rows 1 and 2 alone.
void CMarketMakingDlg::ClearRowMarks(int row)
{
    m_slots.bidMarks &= ~(1 << (row - 1));
    m_slots.askMarks &= ~(1 << (row - 1));
}

// A precision of 0 or 1 gives way to the general price precision; 2 and above is used as it
// stands.
int CMarketMakingDlg::PriceDigits(const CIssuesWideItem& issue) { return issue.prec < 2 ? GetPricePrecision() : issue.prec; }

// Both CheckQuote and ComposeRequest take the price from here, which keeps the checked price and
// the sent one equal.
void CMarketMakingDlg::SendPrice(const CIssuesWideItem& issue, const CMMQuoteItem& slot, std::uint8_t (&price)[8]) const
{
    // The slot is const, so the conversion works on a copy and the typed amount stays as entered.
    CurAmount amount = slot.amount;
    if (GetViewRate().currency == issue.price_currency) {
        CopyBcd(price, amount.ToCurrencyRounded(issue.price_currency, PriceDigits(issue)), kBcdPrice);
        return;
    }
    // Converted at full precision, then brought to the instrument's scale by side: rounded to the nearest
    // first, a bid could go out above, an ask below, what the trader typed.
    CopyBcd(price, amount.ToCurrency(issue.price_currency), kBcdPrice);
    // At two digits, rounding a converted bid of 10.128 to the nearest would give 10.13, more than
    // the trader offered; the flag tells the rounding which side it serves.
    RoundBcdToScale(issue, price, slot.type == 'B');
}

// Works on m_nCurrentSlot, which the caller sets first. The return value says only passed or not;
// m_nCheckResult keeps the reason, and OnSend uses it to choose between refusing the slot and
// asking the trader.
bool CMarketMakingDlg::CheckQuote(QString& text)
{
    CMMQuoteItem& slot = m_slots.Slot(m_nCurrentSlot);
    CIssuesWideItem issue;
    if (!LookupInstrument(issue)) {
        m_nCheckResult = kOrderCheckUnknownIssue;
        text = MakeLocalizedString(kMMIssueNotFoundText);
    } else {
        // The price checked is the one that goes out.
        std::uint8_t price[8] = {};
        SendPrice(issue, slot, price);
        m_nCheckResult =
            CheckOrderLimits(issue.price_currency, price, m_strInstrument, slot.qty, slot.type == 'B', text);
    }
    // A mere warning marks the slot as well; OnSend lifts the mark again if the trader confirms.
    if (m_nCheckResult != kOrderCheckPassed)
        m_slots.SlotFailed(m_nCurrentSlot, 'S', text);
    return m_nCheckResult == kOrderCheckPassed;
}

// The order matters: the fields are read before the stream closes, the slots go out one after
// another, and finished slots are emptied before the stream reopens. A failed slot keeps its
// values and its modified flag, so the next Send takes it up again.
void CMarketMakingDlg::OnSend()
{
    UpdateData(TRUE);
    // None of the firm's own changes may land in a slot while the slots are being sent: the reopened
    // stream's snapshot brings them back.
    m_quotes.CloseForSend();
    // The last number given on each side is the start of the next search there, so a second new
    // ask does not search from 0 again and asks do not advance the bids' numbers.
    std::uint8_t nextAsk = 0;
    std::uint8_t nextBid = 0;
    QString text;
    m_slots.bidMarks = 0;
    m_slots.askMarks = 0;
    for (int index : kMMSendOrder) {
        CMMQuoteItem& slot = m_slots.Slot(index);
        if (!slot.modified || !MMSendable(slot))
            continue;
        // CheckQuote, ComposeRequest, RefuseSlot and OnReply all find their slot through this
        // member, so it has to be set before any of them runs.
        m_nCurrentSlot = index;
        const bool bid = CMMSlots::IsBid(index);
        // A new quote gets its number before the check, because the request is later composed from
        // the slot itself.
        if (slot.action == 'N') {
            std::uint8_t& next = bid ? nextBid : nextAsk;
            next = NextFreeNumber(next, bid);
            slot.mm = next;
        }
        if (CheckQuote(text)) {
            if (!DoTransaction(slot.action))
                m_warnings.AddIndexedLine(index, slot.status_text);
        } else if (m_nCheckResult == kOrderCheckRejected) {
            m_warnings.AddIndexedLine(index, text);
        } else if (m_nCheckResult == kOrderCheckWarning) {
            // OK removes the 'S' that CheckQuote left and sends after all; anything else marks the
            // slot again, now with the cancellation text.
            if (CCheckPriceDlg(text, this).DoModal() == IDOK) {
                m_nCheckResult = kOrderCheckPassed;
                m_slots.SlotFailed(index, 0, QString());
                if (!DoTransaction(slot.action))
                    m_warnings.AddIndexedLine(index, slot.status_text);
            } else {
                m_strStatus = MakeLocalizedString(kMMSendingCanceled);
                m_slots.SlotFailed(index, 'S', m_strStatus);
                m_warnings.AddIndexedLine(index, m_strStatus);
            }
        }
        // Only an unmarked slot counts as done. A refused or cancelled one stays modified and so
        // escapes the clearing below.
        if (slot.error_mark == 0)
            slot.modified = false;
    }
    ShowCollectedWarnings();
    // This has to come before Reopen, or it could wipe the quotes that the new snapshot puts into
    // the slots.
    for (int index = 0; index < kMMSlotCount; ++index)
        if (!m_slots.Slot(index).modified)
            m_slots.Slot(index).Clear();
    m_quotes.Reopen();
    UpdateData(FALSE);
    UpdateEntryState();
    PaintErrorMarks();
}

// Takes every sendable slot, modified or not, and works from the slots as they stand without
// reading the fields first. A slot whose deletion fails keeps its values and adds a line to the
// common box.
void CMarketMakingDlg::OnDelete()
{
    for (int row = 1; row <= kMMRows; ++row) {
        ClearRowMarks(row);
        for (int index : {CMMSlots::AskIndex(row), CMMSlots::BidIndex(row)}) {
            CMMQuoteItem& slot = m_slots.Slot(index);
            if (!MMSendable(slot))
                continue;
            m_nCurrentSlot = index;
            if (DoTransaction('D')) {
                if (slot.error_mark == 0) {
                    slot.modified = false;
                    m_slots.SlotDeleted(index);
                    // Refreshes the page inside the loop, so a deleted quote is gone from view
                    // before the next blocking request starts.
                    UpdateData(FALSE);
                }
            } else {
                m_warnings.AddIndexedLine(index, slot.status_text);
            }
            UpdateEntryState();
        }
    }
    ShowCollectedWarnings();
    UpdateData(FALSE);
    PaintErrorMarks();
}

void CMarketMakingDlg::OnDelEdit()
{
    for (int index : kMMSendOrder) {
        CMMQuoteItem& slot = m_slots.Slot(index);
        if (!MMSendable(slot))
            continue;
        m_nCurrentSlot = index;
        if (!DoTransaction('D'))
            m_warnings.AddIndexedLine(index, slot.status_text);
        // Gone from the exchange: the values stay for the trader to send as a new quote.
        if (slot.error_mark == 0)
            m_slots.SlotDeletedForEdit(index);
    }
    ShowCollectedWarnings();
    // The Withdraw and "Del && Edit" buttons give way to Send, since the values left in the slots
    // are now new quotes to be sent.
    for (UINT id : {IDC_WITHDRAW, IDC_DELEDIT})
        if (Window* button = GetDlgItem(static_cast<int>(id)))
            button->EnableWindow(FALSE);
    if (Window* send = GetDlgItem(IDC_UPDATE))
        send->EnableWindow(TRUE);
    UpdateData(FALSE);
    UpdateEntryState();
    PaintErrorMarks();
}

// Clears only the mark of its own side, unlike ClearRowMarks: index 4 is the bid of row 2, so bit
// 1 goes from bidMarks and askMarks is untouched.
void CMarketMakingDlg::OnClearSlot(int index)
{
    const int row = CMMSlots::RowOf(index);
    (CMMSlots::IsBid(index) ? m_slots.bidMarks : m_slots.askMarks) &= ~(1 << (row - 1));
    m_nCurrentSlot = index;
    CMMQuoteItem& slot = m_slots.Slot(index);
    if (!MMSendable(slot))
        return;
    // With a single slot there is nothing to collect, so the text goes straight into a box without
    // a slot label.
    if (!DoTransaction('D')) {
        ShowWarningBox(slot.status_text, this);
    } else if (slot.error_mark == 0) {
        slot.modified = false;
        m_slots.SlotDeleted(index);
        UpdateData(FALSE);
    }
    UpdateData(FALSE);
    UpdateEntryState();
    PaintErrorMarks();
}

// Only asks for a repaint; marks whose window does not exist are passed over.
void CMarketMakingDlg::PaintErrorMarks()
{
    for (auto& mark : m_errorMarks)
        if (mark.GetSafeHwnd())
            mark.Invalidate();
}

// The result is always false, so a composing method can refuse and leave in one return statement.
// The text goes both to the status line and to the slot, where the commands pick it up for their
// warnings.
bool CMarketMakingDlg::RefuseSlot(const QString& text, bool beep)
{
    m_strStatus = text;
    m_slots.SlotFailed(m_nCurrentSlot, 'S', text);
    if (beep)
        PostVoiceBeep();
    return false;
}

// The kind is the action letter given to DoTransaction, such as 'D'. Instrument and own firm must
// both be found before anything is filled in; each failure leaves through RefuseSlot, so the slot
// is marked even though nothing was sent.
BOOL CMarketMakingDlg::ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync)
{
    *sync = TRUE;
    const char action = static_cast<char>(kind);
    m_strStatus.clear();
    // Takes the previous slot's reply off the page before this request gets its own.
    SetDlgItemText(IDC_MM_REPLY, m_strStatus);
    const CMMQuoteItem& slot = m_slots.Slot(m_nCurrentSlot);
    CIssuesWideItem issue;
    if (!LookupInstrument(issue))
        return RefuseSlot(MakeLocalizedString(kMMIssueNotFoundText), false);
    // The braces matter: with QString() in their place the line would declare a function instead
    // of an object.
    CParticipantItem firm(QString{});
    if (!FindOwnFirm(firm))
        return RefuseSlot(MakeLocalizedString(kMMFirmNotFound), true);

    MMSendContext context;
    context.action = action;
    context.issueId = static_cast<std::uint32_t>(issue.id);
    context.issueName = m_strInstrument;
    context.firmId = static_cast<std::uint32_t>(firm.id);
    context.firmName = firm.name;
    SendPrice(issue, slot, context.price);
    // A memo chosen for the page takes precedence over the one stored in the slot.
    context.memo = m_slots.memoChosen ? m_slots.memoText : slot.memo;
    const std::uint16_t type = MMMessageType(issue.type);
    if (type == kMMQuoteOrderMessage)
        return ComposeQuoteOrder(action, slot, context, record, request);
    return ComposeOrder(type, issue, slot, context, record, request);
}

BOOL CMarketMakingDlg::ComposeQuoteOrder(char action, const CMMQuoteItem& slot, const MMSendContext& context,
                                         MsgRecord* record, LarnixMsg* request)
{
    MMQuoteTerms terms;
    const auto clearing = [](QChar letter) {
        QString code;
        GetClearingCode(code, letter.unicode());
        return code;
    };
    // If the table has not been created, the answer is no for every key.
    const auto shortCondition = [](const QString& key) {
        CPayConditionItem item(key);
        return g_pPayShortConditionDataObject && g_pPayShortConditionDataObject->Find(item);
    };
    if (!MMQuoteOrderTerms(action, m_slots.termsChosen, m_slots.currKey, m_slots.regKey, slot, clearing,
                           shortCondition, terms))
        return RefuseSlot(MakeLocalizedString(kMMPayConditionIncorrect), true);
    MsgQuoteOrder order;
    QString error;
    // The request is written only if the order was filled; whichever step fails leaves its text in
    // error for RefuseSlot.
    if (!MMFillQuoteOrder(slot, context, terms, order, error) || !PutQuoteOrderRequest(order, *record, request, error))
        return RefuseSlot(error, false);
    return TRUE;
}

// Completes the context that ComposeRequest began, which is why it is not const here as it is in
// ComposeQuoteOrder.
BOOL CMarketMakingDlg::ComposeOrder(std::uint16_t type, const CIssuesWideItem& issue, const CMMQuoteItem& slot,
                                    MMSendContext& context, MsgRecord* record, LarnixMsg* request)
{
    context.signedOrder = type == kMMSignedOrderMessage;
    // Only an ask names an issue code, translated from the short code through its own row's list.
    if (!CMMSlots::IsBid(m_nCurrentSlot))
        context.askCode = RowCodes(CMMSlots::RowOf(m_nCurrentSlot)).GetICodeByShortCode(slot.issue_code);
    context.payConditionText = FindSettlPairForFirm(issue.depo_accounts, slot.settl_pair);
    MsgOrder order;
    QString error;
    if (!MMFillOrder(slot, context, order, error) || !PutOrderRequest(order, type, *record, request, error))
        return RefuseSlot(error, false);
    return TRUE;
}

std::uint8_t CMarketMakingDlg::NextFreeNumber(int start, bool bid) const
{
    return MMNextFreeNumber(m_slots, start, bid);
}

// Turns the reply into the slot's mark, which the commands test afterwards: 0 when accepted,
// otherwise the reply's status byte or 'S'.
BOOL CMarketMakingDlg::OnReply(MsgRecord* record, LarnixMsg* reply, int sent)
{
    m_memoCombo.SaveToHistory();
    // Zeroed first, so that a failure without a parsed reply reads as status 0 and gives 'S'.
    MsgTransactionReply parsed{};
    const BOOL accepted = JudgeTransactionReply(record, reply, sent, m_strStatus, kReplyBeepOnError, &parsed);
    // The exchange's own verdict marks the slot with its status byte; a failure before it, with 'S'.
    const char mark = accepted ? 0 : parsed.status != 0 ? static_cast<char>(parsed.status) : 'S';
    m_slots.SlotFailed(m_nCurrentSlot, mark, m_strStatus);
    return accepted;
}
