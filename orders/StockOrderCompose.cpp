/*
 * Builds the message that sends, replaces or deletes an order from the values in a StockOrderForm.
 * ComposeStockOrder looks the instrument up and takes one of two paths: an order-driven instrument
 * becomes a MsgOrder, which is filled, put into the request, traced and then passed by the send
 * guard; the others become a MsgQuoteOrder, which is filled and put into the request. A step that
 * returns false stops the chain, with the reason in the caller's status text. Nothing is kept
 * between calls except what the guard holds.
 */
#include "orders/StockOrderCompose.h"

#include "orders/ConvertCurrencyValue.h"
#include "orders/OrderRoute.h"

#include "tables/Firm.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/RoundBcdToScale.h"
#include "toolkit/localisation/Localization.h"

#include "link/Bcd.h"
#include "link/VoiceNotice.h"
#include "platform/comm/Larnix.h"
#include "platform/os/CodePage.h"

#include <cstdio>

namespace {

constexpr UINT kIssueNotFoundText = 229;
constexpr UINT kFirmNotFoundText = 226;
constexpr UINT kInputErrorText = 375;
constexpr UINT kPayConditionText = 309;
constexpr std::uint32_t kIssueFlagNbu = 0x100000;

// A refusal of the compose: the text for the status line and the error sound.
bool StockOrderRefuse(QString& status, const QString& text)
{
    status = text;
    PostVoiceBeep();
    return false;
}

std::string StockOrderNarrow(const QString& text)
{
    return Utf16ToCodePage(text.toStdU16String());
}

// The first character of a text in the exchange's code page, `none` when it is empty.
char StockOrderFirstChar(const QString& text, char none)
{
    // Only the first character is converted. The callers differ in what an empty text gives: a
    // blank in MsgOrder, a zero byte in MsgQuoteOrder.
    const std::string narrow = StockOrderNarrow(text.left(1));
    return narrow.empty() ? none : narrow[0];
}

// The instrument and the user's firm; false with the refusal.
bool StockOrderLookUp(const StockOrderForm& form, CIssuesWideItem& issue, CParticipantItem& firm, QString& status)
{
    issue.name = form.issueName;
    if (form.issueName.isEmpty() || !LookupIssue(issue))
        return StockOrderRefuse(status, MakeLocalizedString(kIssueNotFoundText));
    if (!FindOwnFirm(firm))
        return StockOrderRefuse(status, MakeLocalizedString(kFirmNotFoundText));
    return true;
}

// quote_order: how the instrument is traded.
std::uint8_t StockOrderQuoteKind(std::uint32_t flags)
{
    // The order of the tests decides when several flags are set: kIssueFlagHvn gives 1 even with
    // the order-book and CCP flags, and an order-book instrument without CCP falls through to the
    // last test, 3 with kIssueFlagLoa and 0 without.
    if (flags & kIssueFlagHvn)
        return 1;
    if ((flags & kIssueFlagOrderBook) && (flags & kIssueFlagCcp))
        return 2;
    return (flags & kIssueFlagLoa) ? 3 : 0;
}

// max_asset of a buy: price times quantity in the settlement pair's currency. The price is the limit
// price, or for market orders the best ask (plain) or the stop price (stop).
void StockOrderMaxAsset(const StockOrderForm& form, const CIssuesWideItem& issue, std::uint8_t (&amount)[13])
{
    // A sell uses no price: its quantity is only rewritten in the money format, so 100 pieces
    // become the amount 100.
    if (!form.IsBuy()) {
        ConvertBcd(amount, kBcdMoney, form.qty, kBcdQuantity, 0);
        return;
    }
    const std::uint8_t* price = form.price;
    if (form.orderType == 0)
        price = form.catalyst == 0 ? form.stopPrice : issue.ask_inside_price;
    // Example of a limit buy: price 12.50 and quantity 100 give 1250 in the view currency, which
    // is then converted to the settlement pair's currency. With an empty settlPairCurrency the
    // product stays unconverted.
    MultiplyBcd(amount, kBcdMoney, price, kBcdPrice, form.qty, kBcdQuantity);
    if (!form.settlPairCurrency.isEmpty())
        ConvertCurrencyValue(amount, form.viewCurrency, issue, form.settlPairCurrency, kConvertAmount);
}

bool StockOrderFill(const StockOrderForm& form, char action, const CIssuesWideItem& issue,
                    const CParticipantItem& firm, MsgOrder& order, QString& status)
{
    // Tested before the message is touched, for every action. A label such as "&Duration:" loses
    // its mnemonic sign, so the status reads "Input Error: Duration:".
    if (!form.durationSelected) {
        QString label = form.durationLabel;
        label.remove(QLatin1Char('&'));
        return StockOrderRefuse(status, MakeLocalizedString(kInputErrorText) + QStringLiteral(": ") + label);
    }
    InitMsgOrder(order);
    order.msg_action = action;
    order.id = form.ownOrderId;
    order.type = form.IsBuy() ? 'B' : 'A';
    order.issueID = static_cast<std::uint32_t>(issue.id);
    order.firmID = static_cast<std::uint32_t>(firm.id);
    order.type_wks = 0;
    // SetTransactionText throws when a text does not fit its field; the catch turns that into a
    // refusal, so a name or memo is never sent cut short.
    try {
        SetTransactionText(order, &MsgOrder::issue_name, StockOrderNarrow(issue.name));
        // A buy sends twelve blanks as the asset code, a sell the form's own code.
        SetTransactionText(order, &MsgOrder::i_code,
                           form.IsBuy() ? std::string(12, ' ') : StockOrderNarrow(form.assetIssueCode));
        SetTransactionText(order, &MsgOrder::firm_name, StockOrderNarrow(firm.name));
        SetTransactionText(order, &MsgOrder::memo, StockOrderNarrow(form.memo));
        SetTransactionText(order, &MsgOrder::settl_pair, StockOrderNarrow(form.settlPair));
    } catch (const TransactionTextError& error) {
        return StockOrderRefuse(status, QString::fromLatin1(error.what()));
    }
    if (form.orderType != 0) {
        // Converted at full precision, then brought to the instrument's step by the side's own rule: a
        // buy never goes out above, a sell never below, what the trader typed.
        CopyBcd(order.price, form.price, kBcdPrice);
        ConvertCurrencyExact(order.price, form.viewCurrency, issue.price_currency, kBcdPrice);
        // Rounding applies to a converted price only; a price typed in the instrument's own
        // currency goes out as it stands.
        if (form.viewCurrency != issue.price_currency)
            RoundBcdToScale(issue, order.price, form.IsBuy());
    }
    CopyBcd(order.qty, form.qty, kBcdQuantity);
    CopyBcd(order.res_qty, form.resQty, kBcdQuantity);
    order.paycond = StockOrderFirstChar(form.payCondition, ' ');
    // The external id and, below, the market-maker byte belong to the order being replaced, so
    // they go out with 'U' only; other actions send 0.
    order.ext_id = action == 'U' ? form.extId : 0;
    order.quote_order = StockOrderQuoteKind(issue.type);
    // The CS box wins over the order type: a form with cs set sends 2, even though its orderType
    // is 1.
    order.order_type = static_cast<std::uint8_t>(form.cs ? 2 : form.orderType);
    order.catalyst = static_cast<std::uint8_t>(form.catalyst);
    order.all_non = form.allOrNone ? 1 : 0;
    // Only a stop order has an act_price of its own; otherwise the field keeps the value from
    // InitMsgOrder.
    if (form.catalyst == 0) {
        CopyBcd(order.act_price, form.stopPrice, kBcdPrice);
        ConvertCurrencyExact(order.act_price, form.viewCurrency, issue.price_currency, kBcdPrice);
    }
    StockOrderMaxAsset(form, issue, order.max_asset);
    order.mm = action == 'U' ? form.mm : 0;
    order.leave = form.duration;
    order.visible = form.visible == 1 ? 1 : 0;
    order.e_s = form.evening;
    return true;
}

// The quote order's clearing code and settlement days from the "Reg:" text.
void StockOrderClearing(const StockOrderForm& form, const CIssuesWideItem& issue, char paycond, MsgQuoteOrder& order)
{
    // A first character from 'A' upwards is a clearing letter and gives a code with 0 days;
    // anything else is read as a number of days. So "2" gives delivery_days 2 and no code, unless
    // the instrument has kIssueFlagNbu and the pay condition is not 'Z', when the code is "NBU".
    // Empty or non-numeric text counts as 0 days. SetTransactionText can throw here, so the caller
    // must catch.
    QString code;
    const QString reg = form.regText;
    if (!reg.isEmpty() && reg.at(0).unicode() >= u'A') {
        GetClearingCode(code, reg.at(0).unicode());
        order.delivery_days = 0;
    } else {
        order.delivery_days = static_cast<std::uint8_t>(reg.trimmed().toInt());
        if ((issue.type & kIssueFlagNbu) && paycond != 'Z')
            code = QStringLiteral("NBU");
    }
    SetTransactionText(order, &MsgQuoteOrder::dcc, StockOrderNarrow(code));
}

bool StockOrderPayConditionKnown(const QString& payCondition)
{
    // False also while the reference table has not been created, so no quote order except a delete
    // is composed then.
    if (payCondition.isEmpty() || !g_pPayShortConditionDataObject)
        return false;
    CPayConditionItem key(payCondition);
    return g_pPayShortConditionDataObject->Find(key);
}

}  // namespace

bool FillStockMsgOrder(const StockOrderForm& form, char action, MsgOrder& order, QString& status)
{
    CIssuesWideItem issue;
    CParticipantItem firm(QString{});
    return StockOrderLookUp(form, issue, firm, status) && StockOrderFill(form, action, issue, firm, order, status);
}

std::string StockOrderTraceLine(const MsgOrder& o)
{
    char price[40], qty[40], resQty[40], actPrice[40], maxAsset[40];
    BcdToTextA(price, o.price, kBcdPrice);
    BcdToTextA(qty, o.qty, kBcdQuantity);
    BcdToTextA(resQty, o.res_qty, kBcdQuantity);
    BcdToTextA(actPrice, o.act_price, kBcdPrice);
    BcdToTextA(maxAsset, o.max_asset, kBcdMoney);
    char line[1024];
    std::snprintf(line, sizeof line,
                  "TRACE: Send order. ORDER PARAMS msg_action:[%c] id:[%d] type:[%c] issueID:[%d] issue_name:[%s] "
                  "i_code:[%s] firmID:[%d] firm_name:[%s] type_wks:[%d] price:[%s] qty:[%s] res_qty:[%s] paycond:[%c] "
                  "memo:[%s] ext_id:[%d] settl_pair:[%s] quote_order:[%d] order_type:[%d] catalyst:[%d] all_non:[%d] "
                  "act_price:[%s] max_asset:[%s] mm:[%d] leave:[%d] visible:[%d] e_s:[%d]",
                  o.msg_action, static_cast<int>(o.id), o.type, static_cast<int>(o.issueID), o.issue_name, o.i_code,
                  static_cast<int>(o.firmID), o.firm_name, o.type_wks, price, qty, resQty, o.paycond, o.memo,
                  static_cast<int>(o.ext_id), o.settl_pair, o.quote_order, o.order_type, o.catalyst, o.all_non, actPrice,
                  maxAsset, o.mm, o.leave, o.visible, o.e_s);
    return line;
}

bool ComposeStockMsgOrder(const StockOrderForm& form, char action, COrderSendGuard& guard, MsgRecord& record,
                          LarnixMsg* request, QString& status)
{
    CIssuesWideItem issue;
    CParticipantItem firm(QString{});
    MsgOrder order;
    if (!StockOrderLookUp(form, issue, firm, status) || !StockOrderFill(form, action, issue, firm, order, status))
        return false;
    if (!PutOrderRequest(order, ChooseOrderMessageType(issue.type), record, request, status))
        return false;
    // The memo and the other texts go in as %s arguments: the log escapes their control characters.
    LarnixPrint("%s\n", StockOrderTraceLine(order).c_str());
    // The guard comes last, so an order refused earlier never counts as a send. Its own refusal
    // comes after the trace line has been written.
    return guard.Pass(status);
}

bool FillStockQuoteOrder(const StockOrderForm& form, char action, MsgQuoteOrder& order, QString& status, bool& failed)
{
    CIssuesWideItem issue;
    CParticipantItem firm(QString{});
    if (!StockOrderLookUp(form, issue, firm, status))
        return false;
    order = MsgQuoteOrder{};
    order.msg_action = action;
    order.reply_flag = 0xFFFFFFFFu;
    order.id = form.ownOrderId;
    order.type = form.IsBuy() ? 'B' : 'A';
    order.issueID = static_cast<std::uint32_t>(issue.id);
    order.firmID = static_cast<std::uint32_t>(firm.id);
    CopyBcd(order.price, form.price, kBcdPrice);
    CopyBcd(order.qty, form.qty, kBcdQuantity);
    CopyBcd(order.res_qty, form.resQty, kBcdQuantity);
    order.paycond = StockOrderFirstChar(form.payCondition, 0);
    try {
        SetTransactionText(order, &MsgQuoteOrder::issue_name, StockOrderNarrow(issue.name));
        StockOrderClearing(form, issue, order.paycond, order);
        SetTransactionText(order, &MsgQuoteOrder::memo, StockOrderNarrow(form.memo));
        SetTransactionText(order, &MsgQuoteOrder::settl_pair, StockOrderNarrow(form.settlPair));
    } catch (const TransactionTextError& error) {
        return StockOrderRefuse(status, QString::fromLatin1(error.what()));
    }
    order.mm = action == 'U' ? form.mm : 0;
    order.leave = form.duration;
    order.visible = form.visible == 1 ? 1 : 0;
    order.e_s = form.evening;
    // A delete skips this test, so an order whose pay condition is no longer known can still be
    // withdrawn. failed is set for this refusal alone and is never cleared here.
    if (action != 'D' && !StockOrderPayConditionKnown(form.payCondition)) {
        failed = true;
        return StockOrderRefuse(status, MakeLocalizedString(kPayConditionText));
    }
    return true;
}

bool ComposeStockQuoteOrder(const StockOrderForm& form, char action, MsgRecord& record, LarnixMsg* request,
                            QString& status, bool& failed)
{
    MsgQuoteOrder order;
    return FillStockQuoteOrder(form, action, order, status, failed) &&
           PutQuoteOrderRequest(order, record, request, status);
}

bool ComposeStockOrder(const StockOrderForm& form, char action, COrderSendGuard& guard, MsgRecord& record,
                       LarnixMsg* request, QString& status, bool& failed)
{
    // This lookup only chooses the path; the chosen function looks the instrument up again for its
    // own copy.
    CIssuesWideItem issue;
    issue.name = form.issueName;
    if (form.issueName.isEmpty() || !LookupIssue(issue))
        return StockOrderRefuse(status, MakeLocalizedString(kIssueNotFoundText));
    if (IsOrderDrivenIssue(issue.type))
        return ComposeStockMsgOrder(form, action, guard, record, request, status);
    return ComposeStockQuoteOrder(form, action, record, request, status, failed);
}
