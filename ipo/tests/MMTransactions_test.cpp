// What the market-making page sends, without its windows: the message an instrument takes, the sendable
// rule, the numbers of new entries, the terms of a quote order and the two bodies.
#include "ipo/MMTransactions.h"

#include "link/Bcd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The defaults make a slot that can be sent, so a test spoils one argument to see its effect. A
// live slot gets the id 500 + mm, for instance 502 for number 2, and a new entry gets 0. The
// checks are EXPECT because ASSERT cannot be used in a function that returns a value.
CMMQuoteItem MMSlot(char type, std::uint8_t mm, char action, const char* price = "101.5", const char* qty = "100",
                    const char* customer = "ALF01")
{
    CMMQuoteItem slot;
    slot.type = type;
    slot.mm = mm;
    slot.action = action;
    slot.id = action == 'U' ? 500u + mm : 0u;
    slot.settl_pair = QString::fromLatin1(customer);
    EXPECT_EQ(BcdFromTextA(slot.amount.amount, kBcdPrice, price), kResultOk);
    EXPECT_EQ(BcdFromTextA(slot.qty, kBcdQuantity, qty), kResultOk);
    return slot;
}

// 0x10000000 and 0x800 count only together, and together they outrank 0x4: 0x10000804 still gives
// the plain order message. Without that pair, 0x4 gives the signed order, and whatever is left
// goes out as a quote order.
TEST(MMTransactions, TheInstrumentsFlagsChooseTheMessage)
{
    const struct {
        std::uint32_t flags;
        std::uint16_t type;
    } cases[] = {
        {0, kMMQuoteOrderMessage},
        {0x800, kMMQuoteOrderMessage},
        {0x10000000, kMMQuoteOrderMessage},
        {0x10000800, kMMOrderMessage},
        {0x10000804, kMMOrderMessage},
        {0x4, kMMSignedOrderMessage},
        {0x804, kMMSignedOrderMessage},
        {0x10000004, kMMSignedOrderMessage},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MMMessageType(c.flags), c.type) << std::hex << c.flags;
}

// A zero price, a zero quantity or an empty customer is enough to hold a slot back, and a change
// of a live quote gets no exemption.
TEST(MMTransactions, OnlyASlotWithPriceQuantityAndCustomerIsSent)
{
    EXPECT_TRUE(MMSendable(MMSlot('B', 1, 'N')));
    EXPECT_FALSE(MMSendable(MMSlot('B', 1, 'N', "0")));
    EXPECT_FALSE(MMSendable(MMSlot('B', 1, 'U', "101.5", "0")));
    EXPECT_FALSE(MMSendable(MMSlot('A', 1, 'U', "101.5", "100", "")));
}

// A side has the numbers 1 to 3, and just its own live quotes occupy them. The search begins above
// the number passed in, and 0 means that none is left.
TEST(MMTransactions, NewEntriesTakeTheLowestNumbersTheirSideHasFree)
{
    CMMSlots slots;
    slots.ClearSlots();
    // Bids: live quotes hold 1 and 3; a new entry of the ask side holds 2 but is not on the exchange.
    slots.Slot(CMMSlots::BidIndex(1)) = MMSlot('B', 3, 'U');
    // The row and the number are independent: row 1 holds number 3 and row 2 number 1, so the free
    // one is 2.
    slots.Slot(CMMSlots::BidIndex(2)) = MMSlot('B', 1, 'U');
    slots.Slot(CMMSlots::AskIndex(1)) = MMSlot('A', 2, 'N');
    EXPECT_EQ(MMNextFreeNumber(slots, 0, true), 2);
    EXPECT_EQ(MMNextFreeNumber(slots, 2, true), 0) << "3 is live: none left";
    // Two new asks of one Send: each starts after the number given last.
    const std::uint8_t first = MMNextFreeNumber(slots, 0, false);
    // The slots do not change between the two calls, so the first result has to be passed on, or
    // both asks would get 1. The ask slot's own 2 does not block the number, because that entry is
    // not live.
    const std::uint8_t second = MMNextFreeNumber(slots, first, false);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    slots.Slot(CMMSlots::BidIndex(3)) = MMSlot('B', 2, 'U');
    EXPECT_EQ(MMNextFreeNumber(slots, 0, true), 0) << "every number is live";
}

// A new entry, or any action with chosen terms, reads the two lists; an untouched quote keeps its
// own E, NSD and 4 days. The pay condition must be a known key except for a deletion, which goes
// through with a blank one. A regime is either a letter, looked up as a clearing code with 0 days,
// or a number of days without a code.
TEST(MMTransactions, AQuoteOrderTakesTheChosenTermsOrKeepsTheQuotesOwn)
{
    // The two lookups are passed in as callables, so the rule can be tested without any loaded
    // table. A letter without a clearing code gives an empty string.
    const auto clearing = [](QChar letter) { return letter == QLatin1Char('M') ? QStringLiteral("MSK") : QString(); };
    const auto known = [](const QString& key) { return key == QLatin1String("U") || key == QLatin1String("E"); };
    CMMQuoteItem quote = MMSlot('A', 2, 'U');
    quote.paycond = QStringLiteral("E");
    quote.dcc = QStringLiteral("NSD");
    quote.delivery_days = 4;

    const struct {
        char action;
        bool chosen;
        const char* curr;
        const char* reg;
        bool accepted;
        char paycond;
        const char* dcc;
        int days;
    } cases[] = {
        {'N', false, "U", "M", true, 'U', "MSK", 0},   // a letter: its clearing code, no days
        {'N', false, "U", "3", true, 'U', "", 3},      // digits: days
        {'N', false, "U", " ", true, 'U', "", 0},      // a blank: no days
        {'N', false, "U", "10", true, 'U', "", 10},
        {'U', true, "E", "M", true, 'E', "MSK", 0},    // chosen terms go with a change too
        {'U', false, "U", "M", true, 'E', "NSD", 4},   // untouched: the quote's own
        {'D', false, "", " ", true, 'E', "NSD", 4},    // a deletion of an untouched quote
        {'N', false, "", " ", false, ' ', "", 0},      // no pay condition
        {'N', false, "Q", " ", false, ' ', "", 0},     // not a short pay condition
        {'U', true, "Q", " ", false, ' ', "", 0},
        {'D', true, "", "2", true, ' ', "", 2},        // a deletion needs no pay condition
    };
    for (const auto& c : cases) {
        MMQuoteTerms terms;
        const bool accepted = MMQuoteOrderTerms(c.action, c.chosen, QString::fromLatin1(c.curr),
                                                QString::fromLatin1(c.reg), quote, clearing, known, terms);
        // The std::string around the action is needed: adding a char to a literal would move the
        // pointer instead of joining text.
        const std::string label = std::string(1, c.action) + " curr " + c.curr + " reg " + c.reg;
        EXPECT_EQ(accepted, c.accepted) << label;
        // The terms of a refused case are not compared, as the caller is not meant to use them.
        if (!accepted)
            continue;
        EXPECT_EQ(terms.paycond, c.paycond) << label;
        EXPECT_EQ(terms.dcc, QString::fromLatin1(c.dcc)) << label;
        EXPECT_EQ(terms.days, c.days) << label;
    }
}

// signedOrder keeps its default, which yields an unsigned order; a test that wants a signed one
// sets it afterwards. The pay condition is given as a text, of which the order carries the first
// letter.
MMSendContext MMContext(char action)
{
    MMSendContext c;
    c.action = action;
    c.issueId = 77;
    c.issueName = QStringLiteral("NWND");
    c.firmId = 9;
    c.firmName = QStringLiteral("ALFA");
    EXPECT_EQ(BcdFromTextA(c.price, kBcdPrice, "101.5"), kResultOk);
    c.memo = QStringLiteral("desk");
    c.askCode = QStringLiteral("NWND-US");
    c.payConditionText = QStringLiteral("USD pay");
    return c;
}

// Ask and bid differ in i_code: the ask carries the context's code, the bid a field of blanks. The
// action comes out as 'U' and the id as the slot's 502, so the exchange can find the quote to
// change.
TEST(MMTransactions, TheOrderBodyCarriesTheSlotAndItsFixedFields)
{
    CMMQuoteItem ask = MMSlot('A', 2, 'U');
    ask.ext_id = 44;
    MsgOrder order;
    QString error;
    ASSERT_TRUE(MMFillOrder(ask, MMContext('U'), order, error)) << error.toStdString();
    EXPECT_EQ(order.msg_action, 'U');
    EXPECT_EQ(order.id, 502u);
    EXPECT_EQ(order.type, 'A');
    EXPECT_EQ(order.issueID, 77u);
    EXPECT_STREQ(order.issue_name, "NWND");
    EXPECT_STREQ(order.i_code, "NWND-US");
    EXPECT_EQ(order.firmID, 9u);
    EXPECT_STREQ(order.firm_name, "ALFA");
    EXPECT_EQ(order.paycond, 'U');
    EXPECT_STREQ(order.memo, "desk");
    EXPECT_STREQ(order.settl_pair, "ALF01");
    EXPECT_EQ(order.ext_id, 44u);
    EXPECT_EQ(order.quote_order, 2) << "unsigned";
    EXPECT_EQ(order.order_type, 1);
    EXPECT_EQ(order.catalyst, 1);
    EXPECT_EQ(order.mm, 2);
    EXPECT_EQ(order.leave, 1);
    char text[64] = {};
    BcdToTextA(text, order.price, kBcdPrice);
    // The format sets the number of decimals, five for a price and none for a quantity, whatever
    // was typed.
    EXPECT_STREQ(text, "101.50000");
    BcdToTextA(text, order.qty, kBcdQuantity);
    EXPECT_STREQ(text, "100");

    MMSendContext signedContext = MMContext('N');
    signedContext.signedOrder = true;
    signedContext.payConditionText.clear();
    // The order object is used again on purpose: the ask's code and its pay condition 'U' are
    // still in it and must be overwritten with blanks.
    ASSERT_TRUE(MMFillOrder(MMSlot('B', 1, 'N'), signedContext, order, error));
    EXPECT_STREQ(order.i_code, "            ") << "a bid names no code";
    EXPECT_EQ(order.quote_order, 1);
    EXPECT_EQ(order.paycond, ' ') << "no pay condition: a blank";
}

// A quote order differs from the plain order in its fixed fields: leave is 65000 instead of 1, and
// reply_flag has all bits set. A text that does not fit makes the function return false with the
// field's name in the error, so a shortened customer or memo cannot go out.
TEST(MMTransactions, TheQuoteOrderBodyCarriesTheTermsAndNeverCutsAText)
{
    MMQuoteTerms terms;
    terms.paycond = 'U';
    terms.dcc = QStringLiteral("MSK");
    terms.days = 0;
    MsgQuoteOrder order;
    QString error;
    ASSERT_TRUE(MMFillQuoteOrder(MMSlot('B', 3, 'N'), MMContext('N'), terms, order, error));
    EXPECT_EQ(order.msg_action, 'N');
    EXPECT_EQ(order.reply_flag, 0xFFFFFFFFu);
    EXPECT_EQ(order.type, 'B');
    EXPECT_STREQ(order.issue_name, "NWND");
    EXPECT_EQ(order.paycond, 'U');
    EXPECT_STREQ(order.dcc, "MSK");
    EXPECT_STREQ(order.memo, "desk");
    EXPECT_STREQ(order.settl_pair, "ALF01");
    EXPECT_EQ(order.mm, 3);
    EXPECT_EQ(order.leave, 65000);
    EXPECT_EQ(order.ext_id, 0u);

    // Too long for its field: refused with the field named, in both bodies.
    MMSendContext longMemo = MMContext('N');
    longMemo.memo = QString(32, QLatin1Char('m'));
    EXPECT_FALSE(MMFillQuoteOrder(MMSlot('B', 3, 'N'), longMemo, terms, order, error));
    EXPECT_TRUE(error.contains(QStringLiteral("memo"))) << error.toStdString();
    // Emptied so that the next check sees the text of its own call. The customer below has nine
    // characters, more than settl_pair takes.
    error.clear();
    MsgOrder plain;
    EXPECT_FALSE(MMFillOrder(MMSlot('B', 3, 'N', "1", "1", "CUSTOMER8"), MMContext('N'), plain, error));
    EXPECT_TRUE(error.contains(QStringLiteral("settl_pair"))) << error.toStdString();
}

}  // namespace
