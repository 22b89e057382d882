// Sending a two-sided quote end to end against the sandbox, offscreen: sides filled by control id, the
// buttons pressed, the messages read at the exchange field by field, replies scripted where a case needs
// one; each side does exactly what changed and stays bound to what the exchange accepted.
#include "orders/CheckPriceDlg.h"
#include "orders/OrderCheckDSource.h"
#include "orders/OrderSendGuard.h"
#include "orders/tests/QuoteDlgTestSupport.h"

#include "link/VoiceNotice.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/ModalHook.h"
#include "sandbox/WireBody.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace quote_dlg_send_test {

using quote_dlg_test::SameDecimal;
using quote_test::WaitUntil;

// MsgQuoteOrder's fields as the exchange reads them, numbered from 1.
struct QuoteFields {
    // Stored from index 0 while callers count from 1, so q[1] reads f[0]; the operator below does
    // the shift and Text() goes through it.
    std::vector<LayoutField> f;
    // There is no range check here: n must run from 1 to the number of fields read, and 0 would
    // index far outside the vector.
    const LayoutField& operator[](int n) const { return f[static_cast<std::size_t>(n - 1)]; }
    std::string Text(int n) const { return (*this)[n].bytes; }
};

// A body that does not fit the layout fails the test but still returns, because gtest's fatal
// ASSERT macros cannot be used in a function that returns a value.
QuoteFields ReadQuoteOrder(const SandboxMessage& message)
{
    QuoteFields fields;
    EXPECT_TRUE(ReadLayout(message.body, kMsgQuoteOrderLayout, {8, 8, 8}, fields.f));
    return fields;
}

// Works as ReadQuoteOrder does, but the numbering is that of the other layout: the side letter is
// field 4 of a quote order and field 3 here.
QuoteFields ReadOrder(const SandboxMessage& message)
{
    QuoteFields fields;
    EXPECT_TRUE(ReadLayout(message.body, kMsgOrderLayout, {8, 8, 8, 8, 13}, fields.f));
    return fields;
}

// Turns a raw decimal block into text. The format sets the decimals shown: a typed 54.00 comes
// back as "54.00000" with kBcdPrice, while a quantity of 8 comes back as "8" with kBcdQuantity.
std::string BlockText(const std::string& bytes, BcdFormat format)
{
    char text[80] = {};
    BcdToTextA(text, reinterpret_cast<const std::uint8_t*>(bytes.data()), format);
    return text;
}

// Adds to the page fixture a clock the test moves by hand, a rules file in the temporary directory
// and helpers that fill, send and await one side. The usual order in a test is Choose, FillSide,
// ClearReceived, Press, then Sent.
class QuoteSendTest : public quote_dlg_test::QuoteDlgTest {
protected:
    void SetUp() override
    {
        QuoteDlgTest::SetUp();
        // The lambda reads the member at each call, so adding to tick moves the dialog's time
        // without any sleeping.
        SetOrderDialogClock([this] { return tick; });
        SetOrderCheckFilePath(dir.filePath(QStringLiteral("OrderCheck.txt")));
        // The data set's own orders of ALFA out of the way: the sides start unbound.
        std::string error;
        // A failed assertion here makes gtest skip the test body, so no test runs with these rows
        // still in the book.
        for (const std::uint32_t id : {1u, 7u})
            ASSERT_TRUE(Exchange().DeleteRow("Quote", id, &error)) << error;
    }
    void TearDown() override
    {
        // The pages go first, while the clock and the rules path are still set; the base class's
        // own clear() then finds nothing left.
        pages.clear();
        SetOrderCheckFilePath({});
        // The clock lambda holds this fixture's pointer, so it has to be taken out before the
        // fixture is destroyed.
        SetOrderDialogClock({});
        QuoteDlgTest::TearDown();
    }
    // Replaces the control's whole text in one step; an empty text clears the field, which the
    // delete case relies on.
    static void Type(CStockUpdateDlg& page, int id, const char* text)
    {
        page.GetDlgItem(id)->SetWindowText(QString::fromLatin1(text));
    }
    static void Pick(CStockUpdateDlg& page, int comboId, const QString& text)
    {
        Window* combo = page.GetDlgItem(comboId);
        // Looks the text up as a key first; only if that finds nothing, and the control is a plain
        // ComboBox, is it looked up as an exact item text.
        int at = FindComboKey(text, *combo);
        if (at < 0)
            if (auto* plain = dynamic_cast<ComboBox*>(combo))
                at = plain->FindStringExact(-1, text);
        // This leaves Pick alone, not the calling test: the caller goes on with the entry
        // unpicked, and its later checks may then fail as well.
        ASSERT_GE(at, 0) << text.toStdString();
        combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(at));
        // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand:
        // control id in the low word, CBN_SELCHANGE in the high word, the combo's handle in the
        // last parameter.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE),
                         static_cast<LPARAM>(combo->GetSafeHwnd().ToParam()));
    }
    // A side typed in full: price, quantity, pay condition (quote-driven only) and "Reg".
    void FillSide(CStockUpdateDlg& page, bool bid, const char* price, const char* qty)
    {
        const QuoteSideIds& ids = bid ? kQuoteBidIds : kQuoteAskIds;
        Type(page, ids.price, price);
        Type(page, ids.quantity, qty);
        // The mode belongs to the chosen instrument, so Choose has to run before FillSide.
        if (!page.m_bOrderBookMode) {
            Pick(page, ids.payCondition, QStringLiteral("E"));
            Pick(page, ids.reg, QStringLiteral("2"));
        }
    }
    void WriteRules(const char* text)
    {
        // The temporary stream is closed at the end of the statement, so the rules are on disk
        // when the function returns. Opening it this way truncates the file: each call replaces
        // the earlier rules.
        std::ofstream(dir.filePath(QStringLiteral("OrderCheck.txt")).toStdString()) << text;
    }
    // Gives everything received since the last ClearReceived(), so a test clears just before the
    // press it wants to measure.
    std::vector<SandboxMessage> Sent() { return Exchange().ReceivedAt("ROOT.BackServ"); }
    // The sides' replies reach the own-order table of the page.
    static void AwaitOwnOrder(CStockUpdateDlg& page, bool bid, std::int32_t id)
    {
        CMyQuoteDataObject& own = page.GetSide(bid).model.OwnOrders();
        // Two waits are needed: the first for the row to arrive in the table, the second for the
        // posted messages to drain, so that the page has dealt with the news as well.
        ASSERT_TRUE(WaitUntil([&] { return own.FindIndexById(id) >= 0; })) << id;
        ASSERT_TRUE(WaitUntil([] { return PendingPostCount() == 0; }));
    }
    // The side's own-order table shows its order at the price: what the form is compared with.
    static void AwaitOwnPrice(CStockUpdateDlg& page, bool bid, std::int32_t id, const char* price)
    {
        // Waiting for the id alone is not enough after a replacement: the row is already there
        // with its old price, say 54.80, and the wait would end before 54.70 arrives.
        CMyQuoteDataObject& own = page.GetSide(bid).model.OwnOrders();
        ASSERT_TRUE(WaitUntil([&] {
            for (const CMyQuoteItem& row : own.Rows())
                if (static_cast<std::int32_t>(row.id) == id)
                    return SameDecimal(row.price, kBcdPrice, price);
            // A row not yet in the table counts as not ready, so the wait goes on.
            return false;
        })) << id;
        ASSERT_TRUE(WaitUntil([] { return PendingPostCount() == 0; }));
    }
    static QString Status(CStockUpdateDlg& page, bool bid)
    {
        return page.GetDlgItem(bid ? IDC_QU_BID_STATUS : IDC_QU_ASK_STATUS)->GetWindowText();
    }

    // Milliseconds as the dialog sees them; the send interval of 500 is measured against this.
    std::uint32_t tick = 1000;
};

TEST_F(QuoteSendTest, BothSidesOfAQuoteDrivenInstrumentGoAsQuoteOrdersBidFirstAndStayBound)
{
    CStockUpdateDlg& page = MakePage();
    Choose(page, "ACME");
    FillSide(page, true, "54.00", "10");
    FillSide(page, false, "54.80", "12");
    Exchange().ClearReceived();
    Press(page, IDC_QU_SEND);
    const std::vector<SandboxMessage> sent = Sent();
    // Fatal on purpose, since the loop below indexes both messages.
    ASSERT_EQ(sent.size(), 2u) << Status(page, true).toStdString() << " / " << Status(page, false).toStdString();
    // Index 0 has to be the bid: the loop checks the sending order as well as the contents.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "bid" : "ask");
        EXPECT_EQ(sent[i].type, kMsgTypeQuoteOrder);
        EXPECT_EQ(sent[i].flags, 13);
        const QuoteFields q = ReadQuoteOrder(sent[i]);
        // Field 1 says what is to be done: 'N' for a new order, 'U' for a replacement, 'D' for a
        // deletion.
        EXPECT_EQ(q[1].number, static_cast<std::uint32_t>('N'));
        // A side without a flag holds -1, which reads as 0xFFFFFFFF in an unsigned field.
        EXPECT_EQ(q[2].number, 0xFFFFFFFFu) << "no quote flag yet";
        // Field 3 names the order to replace or delete; a new one has none yet, hence 0.
        EXPECT_EQ(q[3].number, 0u);
        EXPECT_EQ(q[4].number, static_cast<std::uint32_t>(i == 0 ? 'B' : 'A'));
        EXPECT_EQ(q.Text(6), "ACME");
        EXPECT_EQ(q[8].number, 0u);
        EXPECT_EQ(BlockText(q[9].bytes, kBcdPrice), i == 0 ? "54.00000" : "54.80000");
        EXPECT_EQ(q[12].number, static_cast<std::uint32_t>('E'));
        EXPECT_EQ(q.Text(13), "") << "days, no clearing code";
        EXPECT_EQ(q[14].number, 2u);
        EXPECT_EQ(q.Text(17), "ALF01");
    }
    // Read directly after the press, with no wait: the sides are expected to be bound by the time
    // Press returns.
    const std::int32_t bid = page.GetSide(true).model.m_nBoundId;
    const std::int32_t ask = page.GetSide(false).model.m_nBoundId;
    ASSERT_NE(bid, 0);
    ASSERT_NE(ask, 0);
    EXPECT_EQ(Exchange().CellText("Quote", static_cast<std::uint32_t>(bid), "type"), "B");
    EXPECT_EQ(Exchange().CellText("Quote", static_cast<std::uint32_t>(ask), "type"), "A");
    AwaitOwnOrder(page, true, bid);
    AwaitOwnOrder(page, false, ask);
    EXPECT_FALSE(page.GetSide(true).errorColour);
    EXPECT_FALSE(Status(page, true).isEmpty()) << "the exchange's answer";
    EXPECT_TRUE(Enabled(page, IDC_QU_BID_OWN_ORDERS));
    EXPECT_TRUE(Enabled(page, IDC_QU_ASK_OWN_ORDERS));
    // Checked a second time because the own-order table has been updated since, and that update
    // must not undo the binding.
    EXPECT_EQ(page.GetSide(true).model.m_nBoundId, bid) << "still bound once the order came back live";
    EXPECT_EQ(page.GetSide(false).model.m_nBoundId, ask);
}

TEST_F(QuoteSendTest, EachSideSendsOnlyWhatChanged)
{
    CStockUpdateDlg& page = MakePage();
    Choose(page, "ACME");
    FillSide(page, true, "54.00", "10");
    FillSide(page, false, "54.80", "12");
    Press(page, IDC_QU_SEND);
    const std::int32_t bid = page.GetSide(true).model.m_nBoundId;
    const std::int32_t ask = page.GetSide(false).model.m_nBoundId;
    // Both orders must be in the own-order tables before the form is edited, because those rows
    // are what the next send compares the form with.
    AwaitOwnOrder(page, true, bid);
    AwaitOwnOrder(page, false, ask);

    // Only the ask price changed: one replacement of the bound ask; the bid's status empties.
    Type(page, IDC_QU_ASK_PRICE, "54.70");
    Exchange().ClearReceived();
    Press(page, IDC_QU_SEND);
    std::vector<SandboxMessage> sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << Status(page, false).toStdString();
    QuoteFields q = ReadQuoteOrder(sent[0]);
    EXPECT_EQ(q[1].number, static_cast<std::uint32_t>('U'));
    EXPECT_EQ(q[3].number, static_cast<std::uint32_t>(ask));
    EXPECT_EQ(q[4].number, static_cast<std::uint32_t>('A'));
    EXPECT_TRUE(Status(page, true).isEmpty());
    // First the exchange's row, then the page's copy of it. If the page still showed 54.80, the
    // next press would see a difference and send again, and the "nothing changed" step would fail.
    ASSERT_TRUE(WaitUntil([&] { return Exchange().CellText("Quote", static_cast<std::uint32_t>(ask), "price") == "54.70000"; }));
    AwaitOwnPrice(page, false, ask, "54.70");

    // Nothing changed: nothing goes.
    Exchange().ClearReceived();
    Press(page, IDC_QU_SEND);
    EXPECT_TRUE(Sent().empty());

    // Price and quantity zero on the bound bid: deleted without any check; on an unbound side: nothing.
    WriteRules("A QR=1\r\n");
    // With a reject limit of 1, an ordinary quantity such as the bid's 10 would be over the limit,
    // so a delete that still goes out shows that the check was not applied to it.
    const order_page_test::ListingA listing(registry);
    Type(page, IDC_QU_BID_PRICE, "");
    Type(page, IDC_QU_BID_QUANTITY, "");
    Exchange().ClearReceived();
    Press(page, IDC_QU_SEND);
    sent = Sent();
    // One message only: the ask still matches its order and adds nothing.
    ASSERT_EQ(sent.size(), 1u);
    q = ReadQuoteOrder(sent[0]);
    EXPECT_EQ(q[1].number, static_cast<std::uint32_t>('D'));
    EXPECT_EQ(q[3].number, static_cast<std::uint32_t>(bid));
    // The cell has no value once the row itself is gone, which is how the deletion is seen at the
    // exchange.
    ASSERT_TRUE(WaitUntil([&] { return !Exchange().CellText("Quote", static_cast<std::uint32_t>(bid), "qty").has_value(); }));
}

TEST_F(QuoteSendTest, AnOrderBookInstrumentSendsMsgOrderGuardedPerSide)
{
    CStockUpdateDlg& page = MakePage();
    Choose(page, "NWND");
    FillSide(page, true, "100.50", "4");
    FillSide(page, false, "103.00", "6");
    Exchange().ClearReceived();
    Press(page, IDC_QU_SEND);
    std::vector<SandboxMessage> sent = Sent();
    ASSERT_EQ(sent.size(), 2u) << Status(page, true).toStdString();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "bid" : "ask");
        EXPECT_EQ(sent[i].type, kMsgTypeOrder);
        const QuoteFields o = ReadOrder(sent[i]);
        EXPECT_EQ(o[1].number, static_cast<std::uint32_t>('N'));
        EXPECT_EQ(o[3].number, static_cast<std::uint32_t>(i == 0 ? 'B' : 'A'));
        EXPECT_EQ(o.Text(6), "            ") << "i_code";
        EXPECT_EQ(o[17].number, 2u) << "quote_order";
        EXPECT_EQ(BlockText(o[21].bytes, kBcdPrice), "0.00000") << "act_price";
        // The two sides fill this field differently: the bid carries price times quantity, 100.50
        // * 4 = 402.00, the ask its bare quantity, 6.00.
        EXPECT_EQ(BlockText(o[22].bytes, kBcdMoney), i == 0 ? "402.00" : "6.00") << "max_asset";
    }
    // Again within 500 ms: each side refused by its own guard.
    tick += 200;
    // The clock now stands at 1200, 200 ms after the first send. Both prices have to change, since
    // an unchanged side sends nothing and would show no refusal.
    Type(page, IDC_QU_BID_PRICE, "100.25");
    Type(page, IDC_QU_ASK_PRICE, "103.25");
    Exchange().ClearReceived();
    Press(page, IDC_QU_SEND);
    EXPECT_TRUE(Sent().empty());
    const QString refused = QStringLiteral("Send order interval limit (500 msec) exceeded. Order rejected.");
    EXPECT_EQ(Status(page, true), refused);
    EXPECT_EQ(Status(page, false), refused);
    // The clock reaches 2200: 1200 ms after the accepted send and 1000 ms after the refused one,
    // so the interval is over from either.
    tick += 1000;
    // Nothing is typed again: the refused prices still differ from the live orders, so both sides
    // go out now.
    Press(page, IDC_QU_SEND);
    EXPECT_EQ(Sent().size(), 2u) << "after the interval";
}

// The rules warn above 10 and reject above 100. A quantity of 50 is over the first limit only and
// brings up a confirmation; 500 is over both and is rejected without a question.
TEST_F(QuoteSendTest, TheOrderCheckRejectsOrAsksAndSendBothAsNewIsCheckedTheSame)
{
    const order_page_test::ListingA listing(registry);
    WriteRules("A QW=10\r\nA QR=100\r\n");
    CStockUpdateDlg& page = MakePage();
    Choose(page, "ACME");
    const struct {
        const char* what;
        UINT command;
        const char* qty;
        std::optional<int> answer;  // of the confirmation; none: not asked
        std::size_t sent;
        // Three meanings: a text must match exactly, nullptr asks only for some text in the bid's
        // line, and an empty string leaves the status unchecked.
        const char* status;        // of each side; empty: the exchange's answer
    } cases[] = {
        {"reject", IDC_QU_SEND, "500", std::nullopt, 0, nullptr},
        {"warning cancelled", IDC_QU_SEND, "50", IDCANCEL, 0, "Sending canceled"},
        {"warning confirmed", IDC_QU_SEND, "50", IDOK, 2, ""},
        {"both as new: warning cancelled", IDC_QU_SEND_BOTH_NEW, "50", IDCANCEL, 0, "Sending canceled"},
        {"both as new: reject", IDC_QU_SEND_BOTH_NEW, "500", std::nullopt, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page.SendMessage(WM_COMMAND, IDCANCEL);
        Choose(page, "ACME");
        FillSide(page, true, "53.00", c.qty);
        FillSide(page, false, "55.00", c.qty);
        // A full second between cases keeps the 500 ms interval from refusing a send and hiding
        // the result of the check.
        tick += 1000;
        int asked = 0;
        // Answers dialogs only; other modal requests get no answer from this hook.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            ++asked;
            // A dialog that no case expects is cancelled rather than left open, and the count
            // below then reports it.
            return c.answer ? *c.answer : IDCANCEL;
        });
        Exchange().ClearReceived();
        // "Send both as new" has no button and no key of its own: only its command reaches it.
        if (c.command == IDC_QU_SEND_BOTH_NEW)
            page.SendMessage(WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
        else
            Press(page, c.command);
        EXPECT_EQ(Sent().size(), c.sent);
        // Each side asks for itself, so one press gives two confirmations.
        EXPECT_EQ(asked, c.answer ? 2 : 0);
        if (c.status && *c.status) {
            EXPECT_EQ(Status(page, true), QString::fromLatin1(c.status));
            EXPECT_EQ(Status(page, false), QString::fromLatin1(c.status));
        } else if (!c.status) {
            EXPECT_FALSE(Status(page, true).isEmpty()) << "the check's text";
        }
    }
}

TEST_F(QuoteSendTest, RepliesBindFailAndCarryTheQuoteFlagByTheirStatusAndValue)
{
    using Reply = SandboxExchange::ScriptedReply;
    CStockUpdateDlg& page = MakePage();
    Choose(page, "ACME");
    const struct {
        const char* what;
        // arrange sets up the exchange's answer just before the press and restore undoes what
        // would outlast it. Only the bus refusal needs undoing; a scripted reply serves one send.
        std::function<void()> arrange;
        std::function<void()> restore;
        std::int32_t bound;   // the bid side afterwards
        bool failed;          // the status line in the error colour
        // Taken from "flag=" in the reply's text: 17 in the first case. It is -1 where the text
        // has none, and also for status 1, whose "flag=5" is not kept.
        std::int32_t flag;    // the bid side's quote flag afterwards
        QString status;
    } cases[] = {
        {"'@' binds yet fails", [&] { Exchange().ScriptReply("ROOT.BackServ", Reply{'@', 41, "flag=17", "Held", 0, 0, {}}); },
         [] {}, 41, false, 17, QStringLiteral("Held")},
        {"0 with 231 succeeds without binding",
         [&] { Exchange().ScriptReply("ROOT.BackServ", Reply{0, 42, "", "Kept", 0, 231, {}}); }, [] {}, 0, true, -1,
         QStringLiteral("Kept")},
        {"status 1 fails", [&] { Exchange().ScriptReply("ROOT.BackServ", Reply{1, 43, "flag=5", "Refused here", 0, 0, {}}); },
         [] {}, 0, true, -1, QStringLiteral("Refused here")},
        {"a reply that does not parse",
         [&] { Exchange().ScriptReply("ROOT.BackServ", Reply{0, 0, "", "", 0, 0, std::string("xx")}); }, [] {}, 0, true, -1,
         QStringLiteral("COREMSG reply parse error")},
        {"the library's error", [&] { sandbox.SetRefusal("ROOT.BackServ", "Refused by the bus"); },
         [&] { sandbox.SetRefusal("ROOT.BackServ", ""); }, 0, true, -1, QStringLiteral("Refused by the bus")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cancelling and choosing ACME again keeps one case out of the next: the first leaves the
        // bid bound to 41, and the second expects it at 0.
        page.SendMessage(WM_COMMAND, IDCANCEL);
        Choose(page, "ACME");
        FillSide(page, true, "53.00", "5");
        c.arrange();
        Exchange().ClearReceived();
        Press(page, IDC_QU_SEND);
        c.restore();
        EXPECT_EQ(page.GetSide(true).model.m_nBoundId, c.bound);
        EXPECT_EQ(page.GetSide(true).errorColour, c.failed);
        EXPECT_EQ(page.GetSide(true).quoteFlag, c.flag);
        EXPECT_EQ(Status(page, true), c.status);
    }

    // flag=17 goes out with the side's next quote order; a reply without it resets the side to -1.
    page.SendMessage(WM_COMMAND, IDCANCEL);
    Choose(page, "ACME");
    FillSide(page, true, "53.00", "5");
    // The flag stands behind another word here, so it has to be found inside the text and not only
    // at its start.
    Exchange().ScriptReply("ROOT.BackServ", Reply{0, 0, "ok flag=17", "Accepted", 0, 0, {}});
    Press(page, IDC_QU_SEND);
    EXPECT_EQ(page.GetSide(true).quoteFlag, 17);
    // With no bound order to compare with, the unchanged form goes out once more, which gives a
    // second message to read the flag from.
    page.GetSide(true).model.m_nBoundId = 0;
    Exchange().ClearReceived();
    Press(page, IDC_QU_SEND);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(ReadQuoteOrder(Sent()[0])[2].number, 17u);
    EXPECT_EQ(page.GetSide(true).quoteFlag, -1) << "the sandbox's own reply carries no flag";
}

TEST_F(QuoteSendTest, InputErrorsStopTheSideWithTheFocusOnWhatIsMissing)
{
    CStockUpdateDlg& page = MakePage();
    // Focus is part of what is checked, and Qt gives keyboard focus only within an active window.
    ShowActive(page);
    const struct {
        const char* what;
        bool bid;
        bool payCondition;  // picked
        bool reg;           // picked
        int focus;
        QString status;
    } cases[] = {
        {"bid without pay condition", true, false, true, IDC_QU_BID_PAY_CONDITION, QStringLiteral("Input Error: ")},
        {"ask without pay condition", false, false, true, IDC_QU_ASK_PAY_CONDITION, QStringLiteral("Input Error: ")},
        {"bid without Reg", true, true, false, IDC_QU_BID_REG, QStringLiteral("Input Error: Reg Days")},
        {"ask without Reg", false, true, false, IDC_QU_ASK_REG, QStringLiteral("Input Error: Reg Days")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page.SendMessage(WM_COMMAND, IDCANCEL);
        Choose(page, "ACME");
        const QuoteSideIds& ids = c.bid ? kQuoteBidIds : kQuoteAskIds;
        Type(page, ids.price, "53.00");
        Type(page, ids.quantity, "5");
        // An index of -1 clears the selection. Both combos are emptied first, so that what is
        // missing depends on the case alone and not on a preset value.
        page.GetDlgItem(ids.payCondition)->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1));
        page.GetDlgItem(ids.reg)->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1));
        if (c.payCondition)
            Pick(page, ids.payCondition, QStringLiteral("E"));
        if (c.reg)
            Pick(page, ids.reg, QStringLiteral("2"));
        Exchange().ClearReceived();
        Press(page, IDC_QU_SEND);
        // The other side was left empty and has nothing to send, so no message at all may arrive.
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(Status(page, c.bid), c.status);
        Window* focus = Window::GetFocus();
        // The focus may sit on a window inside the combo, so the loop climbs to the page's direct
        // child, whose id the table names. It ends at null if the focus lies outside the page.
        while (focus && focus->GetParent() != &page)
            focus = focus->GetParent();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->GetDlgCtrlID(), c.focus);
    }
}

// The dialog colours a side's line only while it is in error: after an input error the accepted order's
// answer reads in the line's normal colour again.
TEST_F(QuoteSendTest, AfterAnInputErrorTheAcceptedOrdersAnswerIsShownInTheNormalColour)
{
    CStockUpdateDlg& page = MakePage();
    ShowActive(page);
    Choose(page, "ACME");
    QWidget* line = page.GetDlgItem(IDC_QU_BID_STATUS)->GetWidget();
    // Rendering the line makes it paint now, so the palette read next is the one in use; this is
    // repeated before each colour is read.
    line->grab();
    const QColor normal = line->palette().color(QPalette::Text);
    Type(page, IDC_QU_BID_PRICE, "53.00");
    Type(page, IDC_QU_BID_QUANTITY, "5");
    Pick(page, IDC_QU_BID_PAY_CONDITION, QStringLiteral("E"));
    page.GetDlgItem(IDC_QU_BID_REG)->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1));
    Press(page, IDC_QU_SEND);
    ASSERT_EQ(Status(page, true), QStringLiteral("Input Error: Reg Days"));
    line->grab();
    EXPECT_EQ(line->palette().color(QPalette::Text), QColor(127, 0, 0));
    Pick(page, IDC_QU_BID_REG, QStringLiteral("2"));
    Press(page, IDC_QU_SEND);
    ASSERT_EQ(Status(page, true), QStringLiteral("Order accepted"));
    line->grab();
    // Compared by name(), that is by red, green and blue alone, so a difference in how the two
    // QColor values are stored does not matter.
    EXPECT_EQ(line->palette().color(QPalette::Text).name(), normal.name());
}

TEST_F(QuoteSendTest, FailedSidesShareOneWarningBoxOnlyWhenAskedFor)
{
    CStockUpdateDlg& page = MakePage();
    for (const char* shown : {"1", "0"}) {
        SCOPED_TRACE(shown);
        // Written while the page already exists, and the same page serves both passes, so the
        // setting has to take effect without making the page anew.
        WriteSetting("DialogWarning", "ShowPopUpWarning", shown);
        page.SendMessage(WM_COMMAND, IDCANCEL);
        Choose(page, "ACME");
        Type(page, IDC_QU_BID_PRICE, "53.00");
        Type(page, IDC_QU_BID_QUANTITY, "5");
        Type(page, IDC_QU_ASK_PRICE, "55.00");
        Type(page, IDC_QU_ASK_QUANTITY, "5");
        // With both pay conditions cleared each side fails on its input, which gives the box two
        // failures to combine.
        page.GetDlgItem(IDC_QU_BID_PAY_CONDITION)->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1));
        page.GetDlgItem(IDC_QU_ASK_PAY_CONDITION)->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(-1));
        // A new recorder for each pass, so the count starts from nothing.
        BoxRecorder boxes;
        Press(page, IDC_QU_SEND);
        ASSERT_EQ(boxes.boxes.size(), shown[0] == '1' ? 1u : 0u);
        if (!boxes.boxes.empty()) {
            // One line for each failed side, the bid first as BUY and the ask as SELL, in a single
            // box.
            EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("BUY: Input Error: \nSELL: Input Error: "));
            EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Warning"));
        }
    }
}

TEST_F(QuoteSendTest, DeleteAndEditWithdrawsTheBidAndTheNextSendMakesItAnew)
{
    CStockUpdateDlg& page = MakePage();
    Choose(page, "ACME");
    FillSide(page, true, "53.20", "8");
    Press(page, IDC_QU_SEND);
    const std::int32_t first = page.GetSide(true).model.m_nBoundId;
    // The order has to be live in the page's table before it is withdrawn.
    AwaitOwnOrder(page, true, first);
    Exchange().ClearReceived();
    Press(page, IDC_QU_DELETE_EDIT_BID);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(ReadQuoteOrder(Sent()[0])[1].number, static_cast<std::uint32_t>('D'));
    // Zero means unbound, and this is what turns the next send into an 'N' instead of a 'U'.
    EXPECT_EQ(page.GetSide(true).model.m_nBoundId, 0);
    // Compared as decimals, so the typed "53.20" equals "53.2".
    EXPECT_TRUE(SameDecimal(page.GetSide(true).model.m_order.price, kBcdPrice, "53.2")) << "the values stay";
    EXPECT_FALSE(Enabled(page, IDC_QU_DELETE_EDIT_BID));
    Exchange().ClearReceived();
    Press(page, IDC_QU_SEND);
    ASSERT_EQ(Sent().size(), 1u);
    const QuoteFields q = ReadQuoteOrder(Sent()[0]);
    EXPECT_EQ(q[1].number, static_cast<std::uint32_t>('N'));
    // The quantity was not typed again, so the 8 comes from the values the withdrawal left in the
    // form.
    EXPECT_EQ(BlockText(q[10].bytes, kBcdQuantity), "8");
    const std::int32_t again = page.GetSide(true).model.m_nBoundId;
    ASSERT_NE(again, 0);
    EXPECT_EQ(Exchange().CellText("Quote", static_cast<std::uint32_t>(again), "qty"), "8");
}

}  // namespace quote_dlg_send_test
