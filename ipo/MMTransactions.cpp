/*
 * Chooses the message an instrument's quotes are sent with and fills that message from a slot and
 * the page's context. For quote orders, MMQuoteOrderTerms settles pay condition, days and clearing
 * code first, and MMFillQuoteOrder then copies them; MMFillOrder takes its pay condition from the
 * context instead. Functions that can refuse return false, and their output may then be partly
 * filled and must not be sent.
 */
#include "ipo/MMTransactions.h"

#include "link/Bcd.h"
#include "platform/os/CodePage.h"

#include <cstring>
#include <string>

namespace {

constexpr std::uint16_t kMMGoodTillCancelled = 65000;

std::string MMNarrow(const QString& text) { return Utf16ToCodePage(text.toStdU16String()); }

char MMFirstChar(const QString& text)
{
    const std::string narrow = MMNarrow(text.left(1));
    return narrow.empty() ? ' ' : narrow[0];
}

bool MMIsBidSlot(const CMMQuoteItem& slot) { return slot.type == 'B'; }

}  // namespace

// The any-currency case needs both of its bits and wins over the board: flag 4 alone gives the
// signed order, 4 with both bits the plain order, and 0x800 alone the quote order.
std::uint16_t MMMessageType(std::uint32_t instrumentFlags)
{
    const bool board = (instrumentFlags & kMMQuoteBoardFlag) != 0;
    const bool anyCurrency = (instrumentFlags & kMMBothSettlFlags) == kMMBothSettlFlags;
    if (!board && !anyCurrency)
        return kMMQuoteOrderMessage;
    return anyCurrency ? kMMOrderMessage : kMMSignedOrderMessage;
}

bool MMSendable(const CMMQuoteItem& slot)
{
    return !IsBcdZero(slot.amount.amount, kBcdPrice) && !IsBcdZero(slot.qty, kBcdQuantity) &&
           !slot.settl_pair.isEmpty();
}

// Gives the lowest number above start that no quote on the exchange uses on that side, or 0 for
// none. With bids 1 and 3 there, start 0 gives 2 and start 2 gives 0. Passing the last number
// given out as start avoids handing it out twice.
std::uint8_t MMNextFreeNumber(const CMMSlots& slots, int start, bool bid)
{
    for (int n = start + 1; n <= kMMRows; ++n) {
        bool taken = false;
        for (int row = 1; row <= kMMRows && !taken; ++row) {
            const CMMQuoteItem& slot = slots.Slot(bid ? CMMSlots::BidIndex(row) : CMMSlots::AskIndex(row));
            // Entries not on the exchange do not reserve the number they carry.
            taken = slot.action == 'U' && slot.mm == n;
        }
        if (!taken)
            return static_cast<std::uint8_t>(n);
    }
    return 0;
}

bool MMQuoteOrderTerms(char action, bool termsChosen, const QString& currKey, const QString& regKey,
                       const CMMQuoteItem& slot, const std::function<QString(QChar)>& clearingCode,
                       const std::function<bool(const QString&)>& isShortPayCondition, MMQuoteTerms& terms)
{
    terms = MMQuoteTerms{};
    // An existing quote keeps its own terms until the user chooses others; the shared keys may be
    // blank because the quotes disagree.
    if (!termsChosen && action != 'N') {
        terms.paycond = MMFirstChar(slot.paycond);
        terms.days = static_cast<std::uint8_t>(slot.delivery_days);
        terms.dcc = slot.dcc;
        return true;
    }
    // Character codes above 64 start at 'A', so letters go to the clearing code, while digits and
    // the blank fall to the day count.
    if (!regKey.isEmpty() && regKey.at(0).unicode() > 64) {
        terms.dcc = clearingCode(regKey.at(0));
    } else {
        bool number = false;
        const int days = regKey.trimmed().toInt(&number);
        // "10" gives 10; a blank, "0" or "300" gives 0, as the field holds one byte.
        terms.days = number && days > 0 && days <= 255 ? static_cast<std::uint8_t>(days) : 0;
    }
    // A deletion goes through without a valid pay condition, so a quote can be withdrawn while
    // Curr is blank; its paycond is then a space.
    if (action != 'D' && (currKey.isEmpty() || !isShortPayCondition(currKey)))
        return false;
    terms.paycond = MMFirstChar(currKey);
    return true;
}

bool MMFillOrder(const CMMQuoteItem& slot, const MMSendContext& context, MsgOrder& order, QString& error)
{
    InitMsgOrder(order);
    order.msg_action = context.action;
    order.id = slot.id;
    order.type = MMIsBidSlot(slot) ? 'B' : 'A';
    order.issueID = context.issueId;
    order.firmID = context.firmId;
    order.type_wks = 0;
    // The price comes from the context, not from the slot's price or amount; the quantity is the
    // slot's own.
    CopyBcd(order.price, context.price, kBcdPrice);
    CopyBcd(order.qty, slot.qty, kBcdQuantity);
    SetBcdZero(order.res_qty, kBcdQuantity);
    order.paycond = MMFirstChar(context.payConditionText);
    order.ext_id = slot.ext_id;
    order.quote_order = context.signedOrder ? 1 : 2;
    order.order_type = 1;
    order.catalyst = 1;
    order.all_non = 0;
    order.mm = slot.mm;
    order.leave = 1;
    order.visible = 0;
    order.e_s = 0;
    // A text the message refuses throws; the reason goes to error and the fields after it stay
    // unset.
    try {
        SetTransactionText(order, &MsgOrder::issue_name, MMNarrow(context.issueName));
        // Only asks carry an instrument code; bids send twelve blanks.
        SetTransactionText(order, &MsgOrder::i_code,
                           MMIsBidSlot(slot) ? std::string(12, ' ') : MMNarrow(context.askCode));
        SetTransactionText(order, &MsgOrder::firm_name, MMNarrow(context.firmName));
        SetTransactionText(order, &MsgOrder::memo, MMNarrow(context.memo));
        SetTransactionText(order, &MsgOrder::settl_pair, MMNarrow(slot.settl_pair));
    } catch (const TransactionTextError& refusal) {
        error = QString::fromLatin1(refusal.what());
        return false;
    }
    return true;
}

bool MMFillQuoteOrder(const CMMQuoteItem& slot, const MMSendContext& context, const MMQuoteTerms& terms,
                      MsgQuoteOrder& order, QString& error)
{
    order = MsgQuoteOrder{};
    order.msg_action = context.action;
    order.reply_flag = 0xFFFFFFFFu;
    order.id = slot.id;
    order.type = MMIsBidSlot(slot) ? 'B' : 'A';
    order.issueID = context.issueId;
    order.firmID = context.firmId;
    CopyBcd(order.price, context.price, kBcdPrice);
    CopyBcd(order.qty, slot.qty, kBcdQuantity);
    order.paycond = terms.paycond;
    order.delivery_days = terms.days;
    order.mm = slot.mm;
    order.leave = kMMGoodTillCancelled;
    // As in MMFillOrder, the first refused text ends the filling, here with the numeric fields
    // already set.
    try {
        SetTransactionText(order, &MsgQuoteOrder::issue_name, MMNarrow(context.issueName));
        SetTransactionText(order, &MsgQuoteOrder::dcc, MMNarrow(terms.dcc));
        SetTransactionText(order, &MsgQuoteOrder::memo, MMNarrow(context.memo));
        SetTransactionText(order, &MsgQuoteOrder::settl_pair, MMNarrow(slot.settl_pair));
    } catch (const TransactionTextError& refusal) {
        error = QString::fromLatin1(refusal.what());
        return false;
    }
    return true;
}
