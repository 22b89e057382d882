// Sending a two-sided quote: each side does exactly what changed (a new order, a replacement, a
// deletion or nothing), after the trader's input check and order check, as MsgQuoteOrder, or as MsgOrder
// for an order-book instrument; the exchange's reply binds the side to the order it accepted. A side that
// fails never stops the other, and its line goes to the warning collector.
#include "orders/QuoteDlg.h"

#include "orders/CheckPriceDlg.h"
#include "orders/OrderCheck.h"
#include "orders/OrderFormParts.h"
#include "orders/OrderRoute.h"
#include "orders/QuoteReplyFlag.h"
#include "orders/StockOrderCompose.h"
#include "orders/resources/QuoteUpdateSymbols.h"

#include "toolkit/dialogs/PopUpWarning.h"
#include "toolkit/dialogs/TransactionReply.h"
#include "toolkit/localisation/Localization.h"

#include "link/Bcd.h"
#include "link/VoiceNotice.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinDefs.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/TableServices.h"

#include <cstring>

namespace {

// Numbers of localised texts. All but the two side labels are turned into text here with
// MakeLocalizedString; the labels go on as numbers to AddLine and ShowLabelledWarningBox.
constexpr UINT kQuoteIssueText = 194;
constexpr UINT kQuoteIssueNotFoundText = 229;
constexpr UINT kQuoteSendingCanceledText = 308;
constexpr UINT kQuoteRegDaysText = 374;
constexpr UINT kQuoteInputErrorText = 375;
constexpr UINT kQuotePayConditionDetail = 159;
constexpr UINT kQuoteBuyLabel = 606;
constexpr UINT kQuoteSellLabel = 607;
constexpr UINT kQuoteReplyParseErrorText = 6233;
// A reply value after which the side keeps its order (status 0 still succeeds).
constexpr std::uint16_t kQuoteKeepOrderValue = 231;

UINT QuoteSideLabel(bool bid) { return bid ? kQuoteBuyLabel : kQuoteSellLabel; }

// A side counts as empty when both values are zero. A price with zero quantity, or a quantity with
// zero price, is still an order and gets the full checks.
bool QuoteBothZero(const CQuoteData& order)
{
    return IsBcdZero(order.price, kBcdPrice) && IsBcdZero(order.qty, kBcdQuantity);
}

}  // namespace

void CQuoteDlg::MapSendMessages()
{
    MapCommand(IDC_QU_SEND, [this] { OnSendQuote(); });
    MapCommand(IDC_QU_SEND_BOTH_NEW, [this] { OnSendBothAsNew(); });
    MapCommand(IDC_QU_DELETE_EDIT_BID, [this] { OnDeleteAndEditSide(true); });
    MapCommand(IDC_QU_DELETE_EDIT_ASK, [this] { OnDeleteAndEditSide(false); });
    MapCommand(IDC_QU_DELETE_BID, [this] { OnDeleteSide(true); });
    MapCommand(IDC_QU_DELETE_ASK, [this] { OnDeleteSide(false); });
}

void CQuoteDlg::ShowCollectedWarnings(CPopUpWarning& warning)
{
    if (warning.GetText().isEmpty())
        return;
    // The default 0 means no box unless the profile turns it on; SendSide has by then put each
    // side's failure into its status line.
    if (GetTableServices().GetProfileInt("DialogWarning", "ShowPopUpWarning", 0) != 0)
        ShowMessageBox(this, warning.GetText(), warning.GetCaption(), MB_OK | MB_ICONWARNING);
}

void CQuoteDlg::OnSendQuote()
{
    SaveControls();
    CPopUpWarning warning(this);
    // Both sides write into one collector, so the trader gets at most one box for the whole quote.
    // SendSide returns nothing: the ask goes out whatever became of the bid.
    SendSide(true, warning);
    SendSide(false, warning);
    ShowCollectedWarnings(warning);
    RefreshQuoteDialog();
    LoadControls();
}

void CQuoteDlg::OnSendBothAsNew()
{
    // The same checks as Send: no road around the input check, the order check and its confirmation.
    SaveControls();
    CPopUpWarning warning(this);
    // The forced 'N' skips ChooseSideAction, so a side that is already bound is sent as a new
    // order and not as a replacement. An accepted reply then binds the side to the new id.
    SendSide(true, warning, 'N');
    SendSide(false, warning, 'N');
    ShowCollectedWarnings(warning);
    RefreshQuoteDialog();
    LoadControls();
}

// The outcome travels through m_strError: it is cleared here, filled by the limit check, the
// cancelled confirmation or the transaction's own steps, and copied into the side's status at the
// end. An unchanged side therefore ends with an empty status.
void CQuoteDlg::SendSide(bool bid, CPopUpWarning& warning, char forcedAction)
{
    Side& side = GetSide(bid);
    m_strError.clear();
    side.errorColour = true;
    // Must be set before the calls below: ChooseSideAction, ComposeRequest and OnReply take no
    // side argument where it matters and read this field.
    m_bCurrentBid = bid;
    const UINT label = QuoteSideLabel(bid);
    const char action = forcedAction ? forcedAction : ChooseSideAction();
    bool send = action != ' ';
    // A deletion brings no new price or quantity to the market, so the limits are checked for new
    // orders and replacements alone.
    if (action == 'N' || action == 'U') {
        const CQuoteData& order = side.model.m_order;
        CIssuesWideItem issue;
        // The result is not tested here; ComposeRequest looks the instrument up again and refuses
        // the order with a message when it is not found.
        LookupInstrument(issue);
        const int result = CheckOrderLimits(issue.price_currency, order.price, m_strIssue, order.qty, bid, m_strError);
        // Three outcomes: rejected stops the side, passed goes straight on, and any other result
        // puts the question in m_strError to the trader, whose refusal also stops the side.
        if (result == kOrderCheckRejected) {
            warning.AddLine(label, m_strError);
            send = false;
        } else if (result != kOrderCheckPassed) {
            CCheckPriceDlg confirm(m_strError, this);
            if (confirm.DoModal() != IDOK) {
                m_strError = MakeLocalizedString(kQuoteSendingCanceledText);
                warning.AddLine(label, m_strError);
                send = false;
            } else {
                // The question has been answered; left in place, it would end up as the side's
                // status after a successful send.
                m_strError.clear();
            }
        }
    }
    if (send && !DoTransaction(action))
        warning.AddLine(label, m_strError);
    side.status = m_strError;
    SetDlgItemText(bid ? IDC_QU_BID_STATUS : IDC_QU_ASK_STATUS, side.status);
}

// Compares what the side holds with what it is bound to. A bound side set to price 0 and quantity
// 0 gives 'D', an unbound one ' '. An unbound side with values gives 'N'. A bound side gives 'U'
// if a term differs from the own order, else ' '.
char CQuoteDlg::ChooseSideAction()
{
    Side& side = GetSide(m_bCurrentBid);
    const bool bound = side.model.m_nBoundId != 0;
    if (QuoteBothZero(side.model.m_order))
        return bound ? 'D' : ' ';
    if (!bound)
        return 'N';
    return IsSideChanged() ? 'U' : ' ';
}

bool CQuoteDlg::IsSideChanged()
{
    Side& side = GetSide(m_bCurrentBid);
    // The bound order as the own-order table last showed it.
    side.model.FindOwnOrder(false);
    const CQuoteData& form = side.model.m_order;
    const CMyQuoteItem& own = side.model.m_found;
    if (CompareBcd(form.price, kBcdPrice, own.price, kBcdPrice) != 0 ||
        CompareBcd(form.qty, kBcdQuantity, own.qty, kBcdQuantity) != 0 ||
        CompareBcd(form.res_qty, kBcdQuantity, own.res_qty, kBcdQuantity) != 0)
        return true;
    if (form.paycond != own.paycond || form.delivery_text != own.delivery_text || form.memo != own.memo)
        return true;
    // An own order showing 2 matches a form showing 0. This works one way: a form with 2 against
    // an own order with 0 is a change.
    const bool sameVisible = form.visible == own.visible || (own.visible == 2 && form.visible == 0);
    if (!sameVisible || side.customer != own.settl_pair)
        return true;
    // The same choice as in MakeSideForm: the selected entry first, the order's own values when
    // nothing is selected. The two must stay alike, or the side would be compared by one duration
    // and sent with another.
    const DropListEntry* entry = side.duration.GetSelectedEntry();
    const std::int32_t leave = entry ? entry->value : form.leave;
    const std::int32_t evening = entry ? entry->evening : form.e_s;
    return leave != own.leave || evening != own.e_s;
}

// Returns the control id of the first missing input, with its message in text, or 0 when the input
// is complete. The order is instrument, payment condition, registration days.
int CQuoteDlg::CheckSideInput(QString& text, bool bid)
{
    if (m_strIssue.isEmpty() || m_strIssue.startsWith(QLatin1Char(' '))) {
        text = MakeLocalizedString(kQuoteIssueText);
        return IDC_QU_INSTRUMENT;
    }
    CQuoteData& order = GetSide(bid).model.m_order;
    // This changes the model: an empty text becomes one blank, so the tests below have a single
    // form of "not filled in" to look for.
    if (order.paycond.isEmpty())
        order.paycond = QStringLiteral(" ");
    if (order.delivery_text.isEmpty())
        order.delivery_text = QStringLiteral(" ");
    if (order.paycond == QLatin1String(" ")) {
        text = MakeLocalizedString(kQuotePayConditionDetail);
        return bid ? IDC_QU_BID_PAY_CONDITION : IDC_QU_ASK_PAY_CONDITION;
    }
    if (order.delivery_text == QLatin1String(" ")) {
        text = MakeLocalizedString(kQuoteRegDaysText);
        return bid ? IDC_QU_BID_REG : IDC_QU_ASK_REG;
    }
    return 0;
}

bool CQuoteDlg::ValidateSide(bool bid)
{
    if (QuoteBothZero(GetSide(bid).model.m_order))
        return true;
    QString detail;
    const int control = CheckSideInput(detail, bid);
    if (control == 0)
        return true;
    // The general input error comes first and the missing item after it, joined by ": "; the focus
    // then goes to the control to fill in.
    m_strError = MakeLocalizedString(kQuoteInputErrorText) + QStringLiteral(": ") + detail;
    if (Window* focus = GetDlgItem(control))
        focus->SetFocus();
    PostVoiceBeep();
    return false;
}

// Both message kinds are filled from this one form, so a term added here reaches order-book and
// quote orders alike.
StockOrderForm CQuoteDlg::MakeSideForm(bool bid, const CIssuesWideItem& issue)
{
    const Side& side = GetSide(bid);
    const CQuoteData& order = side.model.m_order;
    StockOrderForm form;
    form.side = bid ? kQuoteSingleBid : kQuoteSingleAsk;
    form.issueName = m_strIssue;
    form.ownOrderId = static_cast<std::uint32_t>(side.model.m_nBoundId);
    CopyOrderToForm(order, form);
    form.extId = side.model.m_found.ext_id;
    const DropListEntry* entry = side.duration.GetSelectedEntry();
    // Set even when the list has no selection, because the order's own leave and e_s then stand in
    // for the entry.
    form.durationSelected = true;
    form.duration = static_cast<std::uint16_t>(entry ? entry->value : order.leave);
    form.evening = static_cast<std::uint8_t>(entry ? entry->evening : order.e_s);
    form.visible = order.visible;
    form.settlPair = side.customer;
    // The price goes out exactly as typed: the form's currency is the instrument's own.
    form.viewCurrency = issue.price_currency;
    form.assetIssueCode = QString(12, QLatin1Char(' '));
    return form;
}

BOOL CQuoteDlg::ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync)
{
    *sync = TRUE;
    const char action = static_cast<char>(kind);
    for (int pass = 0; pass < 2; ++pass) {
        UpdateInstrumentDescription();
        RefreshQuoteDialog();
    }
    // A deletion skips the input check, so a side whose fields were emptied can still have its
    // bound order removed.
    if (action != 'D' && !ValidateSide(m_bCurrentBid))
        return FALSE;
    CIssuesWideItem issue;
    if (!LookupInstrument(issue)) {
        m_strError = MakeLocalizedString(kQuoteIssueNotFoundText);
        PostVoiceBeep();
        return FALSE;
    }
    const bool composed = m_bOrderBookMode ? ComposeQuoteMsgOrder(action, *record, request)
                                           : ComposeQuoteMsgQuoteOrder(action, *record, request);
    return composed ? TRUE : FALSE;
}

bool CQuoteDlg::ComposeQuoteMsgOrder(char action, MsgRecord& record, LarnixMsg* request)
{
    CIssuesWideItem issue;
    LookupInstrument(issue);
    const StockOrderForm form = MakeSideForm(m_bCurrentBid, issue);
    MsgOrder order;
    if (!FillStockMsgOrder(form, action, order, m_strError))
        return false;
    // A deletion can get here without a payment condition, since its input was not checked; it
    // goes out as 'S'.
    if (form.payCondition.isEmpty())
        order.paycond = 'S';
    order.quote_order = 2;
    SetBcdZero(order.act_price, kBcdPrice);
    if (!PutOrderRequest(order, ChooseOrderMessageType(issue.type), record, request, m_strError))
        return false;
    // Traced before the guard: a refused order is traced too.
    LarnixPrint("%s\n", StockOrderTraceLine(order).c_str());
    // The guard has the last word: when it refuses, ComposeRequest returns FALSE although the
    // request is already filled.
    return GetSide(m_bCurrentBid).guard.Pass(m_strError);
}

bool CQuoteDlg::ComposeQuoteMsgQuoteOrder(char action, MsgRecord& record, LarnixMsg* request)
{
    CIssuesWideItem issue;
    LookupInstrument(issue);
    Side& side = GetSide(m_bCurrentBid);
    const StockOrderForm form = MakeSideForm(m_bCurrentBid, issue);
    MsgQuoteOrder order;
    bool refused = false;
    if (!FillStockQuoteOrder(form, action, order, m_strError, refused)) {
        // A refusal is told apart from other failures by this flag and marks the side's status as
        // an error.
        if (refused)
            side.errorColour = true;
        return false;
    }
    // Sends back the flag from the side's last reply with its 32 bits unchanged: a flag of
    // 4000000000 is negative as a signed number and becomes 4000000000 again here, while -1, for
    // no flag, goes out as 0xFFFFFFFF.
    order.reply_flag = static_cast<std::uint32_t>(side.quoteFlag);
    if (form.payCondition.isEmpty())
        order.paycond = 'S';
    return PutQuoteOrderRequest(order, record, request, m_strError);
}

BOOL CQuoteDlg::OnReply(MsgRecord* record, LarnixMsg* reply, int sent)
{
    m_bid.memoCombo.SaveToHistory();
    m_ask.memoCombo.SaveToHistory();
    Side& side = GetSide(m_bCurrentBid);
    // The status counts as an error until the reply proves otherwise, so the early returns below
    // need no handling of their own.
    side.errorColour = true;
    MsgTransactionReply parsed{};
    // The function's own verdict is not used, as a quote has its own rules for success; what
    // counts here is the parsed reply and the text left in m_strError.
    JudgeTransactionReply(record, reply, sent, m_strError, kReplyBeepOnError, &parsed);
    const bool delivered = sent && LarnixGetReplyError(reply) == nullptr;
    // An unreadable reply is recognised by its message text, so this must be the same localised
    // text that the judging step puts there.
    if (!delivered || m_strError == MakeLocalizedString(kQuoteReplyParseErrorText))
        return FALSE;
    const bool statusOk = parsed.status == 0 || parsed.status == '@';
    if (!statusOk && parsed.value != kQuoteKeepOrderValue)
        return FALSE;
    // Status 0 with another value binds the side to the new id. Status 0 with 231 keeps the old
    // binding. Status '@' binds as well, yet the method returns FALSE. Another status with 231
    // keeps the binding and still takes over the flag.
    if (statusOk && parsed.value != kQuoteKeepOrderValue) {
        side.errorColour = false;
        side.model.m_nBoundId = static_cast<std::int32_t>(parsed.id);
        WatchBoundOrder(m_bCurrentBid);
    }
    // strnlen keeps the read inside the array when the text fills it without a terminating zero.
    side.quoteFlag = ParseQuoteReplyFlag(std::string_view(parsed.text1, strnlen(parsed.text1, sizeof parsed.text1)));
    return parsed.status == 0 ? TRUE : FALSE;
}

// Left empty because SendSide and OnDeleteAndEditSide report the failure themselves; a message
// here would show it twice.
void CQuoteDlg::OnTransactionFailed() {}

void CQuoteDlg::OnDeleteAndEditSide(bool bid)
{
    SaveControls();
    Side& side = GetSide(bid);
    m_strError.clear();
    if (side.model.m_nBoundId != 0) {
        m_bCurrentBid = bid;
        if (!DoTransaction('D'))
            ShowLabelledWarningBox(QuoteSideLabel(bid), m_strError, this);
        side.status = m_strError;
    }
    // The values stay: the next Send makes a new order from them.
    side.model.m_nBoundId = 0;
    WatchBoundOrder(bid);
    RefreshQuoteDialog();
    LoadControls();
}

void CQuoteDlg::OnDeleteSide(bool bid)
{
    // The deletion comes before the clearing, because its request is composed from the side's
    // model.
    OnDeleteAndEditSide(bid);
    OnClearSide(bid);
    RefreshQuoteDialog();
    LoadControls();
}
