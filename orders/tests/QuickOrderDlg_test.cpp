// The quick order over the sandbox, offscreen, run modally with the test answering through the modal
// hook: the two tabs, Enter, one send per kind of instrument as the exchange sees it, the trader's order
// check, a failed send handed over to the order page or shown, and the price label.
#include "orders/QuickOrderDlg.h"
#include "orders/StockBuyOrderDlg.h"
#include "orders/resources/PortfolioSymbols.h"
#include "orders/resources/StockOrderSymbols.h"

#include "orders/OrderCheckDSource.h"
#include "orders/tests/QuickOrderTestSupport.h"
#include "orders/resources/QuickOrderSymbols.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "link/SignTransaction.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/SandboxExchange.h"
#include "sandbox/SandboxPeer.h"
#include "tables/DataDriver.h"
#include "tables/DataFilter.h"
#include "tables/Firm.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/OwnOrders.h"
#include "tables/QuoteItem.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

namespace quick_order_test {

using namespace quote_test;
using quote_test::WaitUntil;

// What a hook answers for a dialog the test left open.
constexpr int kLeftOpen = 99;

// The order page of the lower strip as the shell hands it records: every set copied, in order.
class HandOverShell : public FakeShellServices {
public:
    // The set is copied before the call is passed on, because the pointer belongs to the caller
    // and the tests read the records after the dialog has ended.
    int OpenEntryPage(CDataDriver* records, int kind) override
    {
        handed.push_back({*records, kind});
        return FakeShellServices::OpenEntryPage(records, kind);
    }
    // One call to the shell: the records by value and the kind of page they were meant for.
    struct Handed {
        CDataDriver records;
        int kind;
    };
    std::vector<Handed> handed;
};

// Fixture for the quick order. Run starts the dialog modally and gives the test's script control
// once it is up; the script types, picks and presses as a trader would. Afterwards the test
// compares the dialog's result and status with the messages the sandbox received, the Quote row
// they made, the boxes shown and the records handed to the shell.
class QuickOrderTest : public QuickOrderSandboxTest {
protected:
    void SetUp() override
    {
        QuickOrderSandboxTest::SetUp();
        // Any session left open is closed before the login names are set, so each test signs under
        // the names given here.
        CloseSignSession();
        SetSignLoginNames({QStringLiteral("ALFA"), QStringLiteral("trader1")});
        // The check rules are read from the test's own folder. The file does not exist until a
        // test calls WriteRules.
        SetOrderCheckFilePath(dir.filePath(QStringLiteral("OrderCheck.txt")));
        // Pay conditions exist for the dollar and the euro alone. A later test relies on the Swiss
        // franc having none.
        for (const char* letter : {"U", "E"})
            InsertRegistry("bl_pay_condition", letter, letter[0] == 'U' ? "USD" : "EUR");
        // Sending looks up the pay condition by currency, so both rows must have arrived before a
        // dialog opens.
        ASSERT_TRUE(WaitUntil([&] { return conditions->GetCount() >= 2; }));
        ASSERT_TRUE(host.Create(QStringLiteral("QuickOrderHost"), QStringLiteral("Quotes"), WS_POPUP,
                                RECT{0, 0, 300, 200}, nullptr));
    }
    void TearDown() override
    {
        SetOrderCheckFilePath({});
        CloseSignSession();
        // One test points this global at a table on its own stack, so it is cleared here for the
        // tests that follow.
        g_pListingDataObjectDS = nullptr;
        QuickOrderSandboxTest::TearDown();
    }

    // An instrument of the test's own with the flags, known to the instrument table before it returns.
    void AddInstrument(const char* name, std::uint32_t flags, const char* properties = "",
                       const char* currency = "USD")
    {
        // The flags go into the row as decimal text; 0x10000000 | 0x4 becomes "268435460". The
        // string is a local because the row below refers to its characters until the insert is
        // done.
        const std::string type = std::to_string(flags);
        InsertIssue({{"name", name},
                     {"properties", properties},
                     {"deleted", " "},
                     {"depo_accounts", "A"},
                     {"price_currency", currency},
                     {"currency", currency},
                     {"settl_currency", currency},
                     {"prec", "6"},
                     {"frac", "-1"},
                     {"lstg", "A"},
                     {"type", type.c_str()}});
        // The dialog opens only for an instrument the table knows, so the helper waits for the
        // lookup to succeed.
        CIssuesWideItem issue(QString::fromLatin1(name));
        EXPECT_TRUE(WaitUntil([&] { return LookupIssue(issue); })) << name;
    }
    // Another firm's ask countered: a buy in the user's firm's name of the row's quantity and the
    // better ones'.
    static CDumbQuoteItem CounteredAsk(const char* issue, const char* price, const char* qty)
    {
        // Several values are chosen to be told apart from what the dialog should send: BET01 is
        // another firm's pair, Q matches none of the pay conditions in SetUp, and the memo differs
        // from any text the tests type.
        CDumbQuoteItem record;
        record.issue_name = QString::fromLatin1(issue);
        record.firm_name = QStringLiteral("ALFA");
        record.type = 'B';
        record.settl_pair = QStringLiteral("BET01");
        record.memo = QStringLiteral("from the book");
        record.paycond = 'Q';
        record.order_type = 1;
        record.catalyst = 1;
        record.visible = 1;
        BcdFromTextA(record.price, kBcdPrice, price);
        BcdFromTextA(record.qty, kBcdQuantity, qty);
        return record;
    }
    // Runs the dialog; the script drives it once it is up. A dialog the script leaves open ends with
    // kLeftOpen. Message boxes and "Check price" are answered by `boxes` (IDOK when it gives nothing).
    int Run(CQuickOrderDlg& dialog, const std::function<void(CQuickOrderDlg&)>& script,
            const std::function<std::optional<int>(ModalRequest&)>& boxes = {})
    {
        // The hook sees every modal request while the dialog runs. The quick order itself goes to
        // the script; anything else, such as a message box or the price check, goes on to the
        // answers below. It is removed when Run returns.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind == ModalKind::Dialog && r.id == static_cast<int>(IDD_QUICK_ORDER)) {
                script(dialog);
                // If the script made the dialog end itself, for instance through Send, the empty
                // answer lets that result stand and Run returns IDOK or IDCANCEL. Otherwise the
                // result is 99, which neither of them can be confused with.
                return dialog.GetEndResult() != 0 ? ModalAnswer{} : ModalAnswer{kLeftOpen};
            }
            // Recorded before it is answered, so a test can check the text even when it gives no
            // answer of its own.
            if (r.kind == ModalKind::MessageBox)
                messages.push_back(r.text);
            // An empty optional means the test has no opinion on this request, and it falls
            // through to IDOK.
            if (boxes)
                if (std::optional<int> answer = boxes(r))
                    return *answer;
            return IDOK;
        });
        return static_cast<int>(dialog.DoModal());
    }
    static void Press(CQuickOrderDlg& dialog, int id) { user_input::ClickButton(dialog.GetDlgItem(id)); }
    // Clicks the middle of the tab's rectangle, so the change takes the same path as a mouse press
    // and not a direct call.
    static void ChooseTab(CQuickOrderDlg& dialog, int tab)
    {
        CFolderTabCtrl& tabs = dialog.GetTabs();
        const RECT r = tabs.GetTab(tab).rect;
        tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    static QString Text(CQuickOrderDlg& dialog, int id) { return dialog.GetDlgItem(id)->GetWindowText(); }
    // The customer picked from the combo's list, as the trader picks it.
    static void ChooseCustomer(CQuickOrderDlg& dialog, const char* pair)
    {
        EXPECT_TRUE(user_input::ChooseComboItem(*dialog.GetDlgItem(IDC_QO_CUSTOMER), QString::fromLatin1(pair)));
    }
    static bool Visible(CQuickOrderDlg& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowVisible() != FALSE; }
    // The price typed as the trader types it (the edit then reports a modification).
    static void TypePrice(CQuickOrderDlg& dialog, const char* price)
    {
        Window* edit = dialog.GetDlgItem(IDC_QO_PRICE);
        // Text set by the program leaves an edit control marked as unmodified, so the flag has to
        // be set after it. Without the flag the dialog could not tell this price from the one it
        // filled in itself.
        edit->SetWindowText(QString::fromLatin1(price));
        edit->SendMessage(EM_SETMODIFY, TRUE);
    }
    // The newest row of the instrument in the sandbox's "Quote" table, 0 when none came.
    std::uint32_t NewestQuote(const char* issue)
    {
        // The last id found is taken as the newest. An empty result is tested first because back()
        // on an empty vector is undefined.
        const std::vector<std::uint32_t> rows = Exchange().FindRows("Quote", "issue_name", issue);
        return rows.empty() ? 0 : rows.back();
    }
    std::string Cell(std::uint32_t id, const char* column)
    {
        // The marker keeps a missing cell apart from one that is present but empty.
        return Exchange().CellText("Quote", id, column).value_or("<none>");
    }
    void WriteRules(const char* text)
    {
        // The temporary stream is flushed and closed at the end of this statement, so the rules
        // are on disk before a dialog is opened.
        std::ofstream(dir.filePath(QStringLiteral("OrderCheck.txt")).toStdString()) << text;
    }

    // The shell the dialog hands failed orders to; handed keeps growing until a test clears it.
    HandOverShell shell;
    // Texts of the message boxes in the order they appeared, across all runs of one test unless it
    // clears them.
    QStringList messages;
};

TEST_F(QuickOrderTest, CounterofferBuysTheSummedQuantityAndNewOrderSellsTheRowsOwn)
{
    // The row offers 300 and the sum with the better rows is 500. The two amounts differ so that
    // each tab shows which one it uses.
    CDumbQuoteItem record = CounteredAsk("NWND", "101.75", "300");
    std::uint8_t summed[8] = {};
    BcdFromTextA(summed, kBcdQuantity, "500");
    CQuickOrderDlg dialog(&record, summed, &host, false, registry);
    // Filled inside the script, while the side box still exists, and compared after the dialog has
    // ended.
    int sideColours[2] = {};
    const int result = Run(dialog, [&](CQuickOrderDlg& d) {
        const auto sideColour = [&] {
            CBSInidic& box = d.GetSideBox();
            // Pending painting is carried out first, so the picture shows the side just chosen and
            // not the one before.
            box.UpdateWindow();
            const QImage picture = box.GetWidget()->grab().toImage();
            // One pixel close to the corner stands for the background. The mask drops the alpha
            // byte and leaves 0xRRGGBB to compare.
            return static_cast<int>(picture.pixel(2, 2) & 0xFFFFFF);
        };
        EXPECT_TRUE(d.RecordMatchesSide());
        EXPECT_TRUE(d.GetSideBox().m_bBuy);
        sideColours[0] = sideColour();
        EXPECT_EQ(Text(d, IDC_QO_QUANTITY), QStringLiteral("500"));
        EXPECT_EQ(Text(d, IDC_QO_SEND), QStringLiteral("&Send"));
        EXPECT_TRUE(Visible(d, IDC_QO_NO_ASSET));
        EXPECT_FALSE(Visible(d, IDC_QO_ASSET));
        EXPECT_EQ(Text(d, IDC_QO_INSTRUMENT), QStringLiteral(" NWND"));
        EXPECT_EQ(Text(d, IDC_QO_CUSTOMER), QString())
            << "without a default customer none is shown: never another firm's pair, nor the first of the user's";

        // The second tab turns the counteroffer into a new order on the other side: quantity,
        // button text, side box and asset fields must all follow.
        ChooseTab(d, 1);
        EXPECT_EQ(d.GetSide(), 1);
        EXPECT_FALSE(d.RecordMatchesSide());
        EXPECT_FALSE(d.GetSideBox().m_bBuy);
        sideColours[1] = sideColour();
        EXPECT_EQ(Text(d, IDC_QO_QUANTITY), QStringLiteral("300"));
        EXPECT_EQ(Text(d, IDC_QO_SEND), QStringLiteral("&Send As\r\n   New"));
        EXPECT_TRUE(Visible(d, IDC_QO_ASSET));
        EXPECT_FALSE(Visible(d, IDC_QO_NO_ASSET));
    });
    // The script never pressed Send, so the dialog was still open and, as the last check says,
    // nothing was sent.
    EXPECT_EQ(result, kLeftOpen);
    EXPECT_EQ(sideColours[0], 0x008000) << "BUY on green";
    EXPECT_EQ(sideColours[1], 0xC00000) << "SELL on red";
    EXPECT_TRUE(Exchange().ReceivedAt("ROOT.BackServ").empty());
}

// The customer is the trader's: the default customer of the instrument's depository accounts when one
// is set, else none until one is chosen from the list. Without one, Send sends nothing and keeps the
// dialog open with the customer box focused; never is the first pair of the list taken for it.
TEST_F(QuickOrderTest, TheCustomerIsTheDefaultOrTheOneChosenAndWithoutOneNothingIsSent)
{
    const struct {
        const char* defaultCustomer;  // [DefaultCustomers] A
        const char* chosen;           // picked from the list, or none
        const char* shown;            // in the box when the dialog opens
        const char* sent;             // the order's customer, or nothing sent
    } cases[] = {
        {"", nullptr, "", nullptr},
        {"", "ALF02", "", "ALF02"},
        {"", "ALF01", "", "ALF01"},
        {"ALF02", nullptr, "ALF02", "ALF02"},
        {"ALF02", "ALF01", "ALF02", "ALF01"},
    };
    // Both customers are offered in the list for account set A, so with an empty default there is
    // still a choice the dialog must not make by itself.
    WriteSetting("CustomersFilter", "A", "ALF01;ALF02;");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("default '") + c.defaultCustomer + "' chosen " + (c.chosen ? c.chosen : "none"));
        Exchange().ClearReceived();
        WriteSetting("DefaultCustomers", "A", c.defaultCustomer);
        // Built after the setting is written and afresh for each case, so no case works with
        // customers left from the one before.
        CCustomersFilter customers;
        g_pCustomersFilter = &customers;
        // Between the book's best bid and best ask: the order rests.
        CDumbQuoteItem record = CounteredAsk("NWND", "101.5", "3");
        // The row's own quantity doubles as the summed one, since this test is not about the
        // quantity.
        CQuickOrderDlg dialog(&record, record.qty, &host, false, registry);
        QString shown;
        bool customerFocused = false;
        const int result = Run(dialog, [&](CQuickOrderDlg& d) {
            // Read before anything is chosen, so it holds what the dialog filled in on its own.
            shown = Text(d, IDC_QO_CUSTOMER);
            if (c.chosen)
                ChooseCustomer(d, c.chosen);
            Press(d, IDC_QO_SEND);
            QWidget* box = d.GetDlgItem(IDC_QO_CUSTOMER)->GetWidget();
            QWidget* focus = QApplication::focusWidget();
            // The focus may be on a child inside the combo box, such as its edit field, so a
            // descendant counts as well.
            customerFocused = focus && (focus == box || box->isAncestorOf(focus));
        });
        // The filter object ends with this loop pass. The global is cleared right after the run,
        // before an assertion can leave the test.
        g_pCustomersFilter = nullptr;
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        const std::vector<SandboxMessage> sent = Exchange().ReceivedAt("ROOT.BackServ");
        // No expected customer means Send must be held back: the dialog stays open, nothing
        // arrives and the focus goes to the customer box.
        if (!c.sent) {
            EXPECT_EQ(result, kLeftOpen);
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(customerFocused);
            continue;
        }
        EXPECT_EQ(result, IDOK) << dialog.GetStatus().toStdString();
        ASSERT_EQ(sent.size(), 1u);
        const std::uint32_t id = NewestQuote("NWND");
        ASSERT_NE(id, 0u);
        EXPECT_EQ(Cell(id, "settl_pair"), c.sent);
    }
}

TEST_F(QuickOrderTest, EnterSendsOnlyWhileTheTraderKeepsItForSending)
{
    // Here "1" keeps Enter from sending and "0" lets it send, whatever the setting's name
    // suggests.
    for (const char* setting : {"1", "0"}) {
        SCOPED_TRACE(setting);
        WriteSetting("UseEnterForSend", "Value", setting);
        Exchange().ClearReceived();
        CDumbQuoteItem record = CounteredAsk("NWND", "101.75", "3");
        CQuickOrderDlg dialog(&record, record.qty, &host, false, registry);
        const int result = Run(dialog, [&](CQuickOrderDlg& d) {
            // A customer is chosen so that a missing one cannot be the reason why nothing is sent.
            ChooseCustomer(d, "ALF01");
            // Pressed in the quantity field and not on the Send button, where the key would say
            // nothing about the setting.
            QTest::keyClick(d.GetDlgItem(IDC_QO_QUANTITY)->GetWidget(), Qt::Key_Return);
        });
        const bool sends = setting[0] == '0';
        EXPECT_EQ(result, sends ? IDOK : kLeftOpen);
        EXPECT_EQ(Exchange().ReceivedAt("ROOT.BackServ").size(), sends ? 1u : 0u);
    }
}

TEST_F(QuickOrderTest, EachKindOfInstrumentGoesOutAsItsOneMessageAndComesBackAsTheUsersOrder)
{
    // The flag sets cover the routes in the table below. Bit 0x4 leads to a signed envelope with
    // or without 0x10000000, bit 0x800 to a plain order, and 0x10000000 alone to a quote order.
    AddInstrument("QKHV", 0x10000000 | 0x4);
    AddInstrument("QKSV", 0x4);
    AddInstrument("QKOB", 0x10000000);
    AddInstrument("QKNV", 0x10000000 | 0x800, "N_VIS_NO");
    // No asks in the book: the buy rests instead of trading.
    for (const std::uint32_t ask : Exchange().FindRows("Quote", "type", "A"))
        ASSERT_TRUE(Exchange().DeleteRow("Quote", ask, nullptr));
    // visible: where the instrument lets the trader choose, Counteroffer is not named; elsewhere the
    // instrument decides.
    const struct {
        const char* issue;
        const char* address;
        std::uint16_t type;
        // Null where the quote_order cell is not checked, which is the case for the quote orders.
        const char* quoteOrder;
        const char* leave;
        const char* visible;
    } cases[] = {
        {"NWND", "ROOT.BackServ", kMsgTypeOrder, "2", "65000", "1"},
        {"QKNV", "ROOT.BackServ", kMsgTypeOrder, "2", "65000", "0"},
        {"QKHV", "ROOT.check", kMsgTypeSignedEnvelope, "1", "1", "1"},
        {"QKSV", "ROOT.check", kMsgTypeSignedEnvelope, "1", "1", "1"},
        {"ACME", "ROOT.BackServ", kMsgTypeQuoteOrder, nullptr, "65000", "1"},
        {"QKOB", "ROOT.BackServ", kMsgTypeQuoteOrder, nullptr, "65000", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        Exchange().ClearReceived();
        // The trader's own orders for this instrument, buys only. The filters are set before
        // Reopen, and the table is open before the send, so the new order has to reach it as an
        // update.
        WholeTable<CMyQuoteDataObject> own(registry);
        own.m_strIssue = QString::fromLatin1(c.issue);
        own.m_strTypeFilter = QStringLiteral("B");
        own.Reopen();
        // Below every ask of the data set: the order rests.
        CDumbQuoteItem record = CounteredAsk(c.issue, "54.2", "4");
        // The summed quantity 9 differs from the row's 4, so the stored quantity shows which one
        // was sent.
        std::uint8_t summed[8] = {};
        BcdFromTextA(summed, kBcdQuantity, "9");
        CQuickOrderDlg dialog(&record, summed, &host, false, registry);
        const int result = Run(dialog, [&](CQuickOrderDlg& d) {
            ChooseCustomer(d, "ALF01");
            // Replaces the memo taken from the row; the new text is then looked for in the signed
            // body and in the stored order.
            d.GetDlgItem(IDC_QO_MEMO)->SetWindowText(QStringLiteral("quick"));
            Press(d, IDC_QO_SEND);
        });
        EXPECT_EQ(result, IDOK) << dialog.GetStatus().toStdString();
        const std::vector<SandboxMessage> at = Exchange().ReceivedAt(c.address);
        // Exactly one message at the expected address. The assertion also protects the reads of
        // the first element that follow.
        ASSERT_EQ(at.size(), 1u) << dialog.GetStatus().toStdString();
        EXPECT_EQ(at[0].type, c.type);
        EXPECT_EQ(at[0].flags, 13);
        if (c.type == kMsgTypeSignedEnvelope) {
            EXPECT_NE(at[0].body.find("quick"), std::string::npos) << "the order is what was signed";
        }
        // The sandbox turns the message into a Quote row. Its cells show what the exchange
        // understood, whichever of the three message types carried it.
        const std::uint32_t id = NewestQuote(c.issue);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(Cell(id, "type"), "B");
        EXPECT_EQ(Cell(id, "firm_name"), "ALFA");
        EXPECT_EQ(Cell(id, "settl_pair"), "ALF01");
        EXPECT_EQ(Cell(id, "qty"), "9") << "the summed quantity";
        EXPECT_EQ(Cell(id, "price"), "54.20000");
        // The record came in with Q. ALF01 settles in dollars and SetUp lists U for the dollar, so
        // U replaces it.
        EXPECT_EQ(Cell(id, "paycond"), "U") << "from the customer's currency";
        EXPECT_EQ(Cell(id, "memo"), "quick");
        EXPECT_EQ(Cell(id, "leave"), c.leave);
        EXPECT_EQ(Cell(id, "visible"), c.visible);
        if (c.quoteOrder) {
            EXPECT_EQ(Cell(id, "quote_order"), c.quoteOrder);
        }
        EXPECT_TRUE(WaitUntil([&] { return own.FindIndexById(static_cast<int>(id)) >= 0; }))
            << "the Buy page's own orders follow the Quote table";
    }
}

TEST_F(QuickOrderTest, APriceTypedInAnotherViewCurrencyIsConvertedAndCutForABuy)
{
    // No asks in the book: the buy rests instead of trading.
    for (const std::uint32_t ask : Exchange().FindRows("Quote", "type", "A"))
        ASSERT_TRUE(Exchange().DeleteRow("Quote", ask, nullptr));
    CDumbQuoteItem record = CounteredAsk("NWND", "250", "2");
    CQuickOrderDlg dialog(&record, record.qty, &host, false, registry);
    QString label;
    const int result = Run(dialog, [&](CQuickOrderDlg& d) {
        EXPECT_TRUE(Text(d, IDC_QO_PRICE_LABEL).isEmpty()) << "the view currency is the price currency";
        const QString eur = QStringLiteral("EUR");
        // The message carries a pointer to the currency's name. SendMessage returns only after it
        // has been handled, so a local string is enough.
        d.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&eur), 0);
        // Typed after the switch, so the number is taken as euros. The other order would test a
        // price in the instrument's own currency.
        TypePrice(d, "108.506");
        // Read before Send, as a successful send ends the dialog.
        label = Text(d, IDC_QO_PRICE_LABEL);
        ChooseCustomer(d, "ALF01");
        Press(d, IDC_QO_SEND);
    });
    EXPECT_EQ(result, IDOK) << dialog.GetStatus().toStdString();
    // 108.506 EUR at 1.085 EUR a dollar is 100.005529... dollars: a buy is cut to the step (and rests
    // below the book's asks).
    EXPECT_EQ(label, QStringLiteral("100.005")) << "the price in the instrument's own currency beside the field";
    const std::uint32_t id = NewestQuote("NWND");
    ASSERT_NE(id, 0u);
    // The order carries the converted dollar price that the label showed, not the 108.506 that was
    // typed.
    EXPECT_EQ(Cell(id, "price"), "100.00500");
}

TEST_F(QuickOrderTest, TheTradersCheckRejectsKeepsTheDialogAWarningAsksAndSendsOnceOrCancels)
{
    WholeTable<CListingDataObjectDS> listings(registry);
    // Ties the instruments' listing to a rule set. The check reads the table through the global,
    // which is set only after the row is in.
    CControlPropertyItem listing(QStringLiteral("list-A"), QStringLiteral("t_rules"));
    listing.id = 1;
    listings.InsertItem(listing);
    g_pListingDataObjectDS = &listings;
    // Two quantity limits for A, 10 for a warning and 100 for a rejection. The cases below use 20,
    // above the first only, and 200, above both.
    WriteRules("A QW=10\r\nA QR=100\r\n");
    WriteSetting("DialogWarning", "ShowPopUpWarning", "1");
    // Counts afresh at each call, so it reflects the case at hand after ClearReceived.
    const auto sent = [&] { return Exchange().ReceivedAt("ROOT.BackServ").size(); };
    const struct {
        const char* qty;
        bool asks;        // a warning: "Check price" asks
        int checkAnswer;  // what it answers
        int result;
        std::size_t sends;
        // Part of the expected status text; empty when the order goes out and no message is
        // expected.
        const char* status;
    } cases[] = {
        {"200", false, IDOK, kLeftOpen, 0, "was rejected"},
        {"20", true, IDOK, IDOK, 1, ""},
        {"20", true, IDCANCEL, kLeftOpen, 0, "Sending canceled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qty);
        Exchange().ClearReceived();
        messages.clear();
        CDumbQuoteItem record = CounteredAsk("NWND", "250", c.qty);
        CQuickOrderDlg dialog(&record, record.qty, &host, false, registry);
        // Counts the price check's appearances, since a warning must ask once and a rejection must
        // not ask at all.
        int checks = 0;
        const int result = Run(
            dialog,
            [&](CQuickOrderDlg& d) {
                ChooseCustomer(d, "ALF01");
                Press(d, IDC_QO_SEND);
            },
            [&](ModalRequest& r) -> std::optional<int> {
                // Run has dealt with the quick order itself by now, so a request of the dialog
                // kind here is the price check. Message boxes are left to the default answer.
                if (r.kind != ModalKind::Dialog)
                    return std::nullopt;
                ++checks;
                return c.checkAnswer;
            });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(sent(), c.sends);
        EXPECT_EQ(checks, c.asks ? 1 : 0);
        if (c.status[0]) {
            EXPECT_TRUE(dialog.GetStatus().contains(QString::fromLatin1(c.status))) << dialog.GetStatus().toStdString();
            ASSERT_EQ(messages.size(), 1) << "shown in the warning box";
            // The box and the status line must carry the same text, for a rejection as well as for
            // a cancelled warning.
            EXPECT_EQ(messages[0], dialog.GetStatus());
        }
    }
}

TEST_F(QuickOrderTest, AFailedSendIsHandedToTheOrderPageWithTheReplyOrShownInAnErrorBox)
{
    using Reply = SandboxExchange::ScriptedReply;
    // The same refusal is played twice, first with the order handed to the order page and then
    // with the error shown in a box.
    for (const bool handOver : {true, false}) {
        SCOPED_TRACE(handOver);
        // Both lists belong to the fixture, so what the first pass left would otherwise count in
        // the second.
        shell.handed.clear();
        messages.clear();
        // Scripted before the dialog runs, so that its one send meets the refusal and not the
        // sandbox's normal handling.
        ASSERT_TRUE(Exchange().ScriptReply("ROOT.BackServ", Reply{1, 0, "", "Refused here", 0, 0, {}}));
        CDumbQuoteItem record = CounteredAsk("NWND", "101.75", "300");
        std::uint8_t summed[8] = {};
        BcdFromTextA(summed, kBcdQuantity, "500");
        CQuickOrderDlg dialog(&record, summed, &host, handOver, registry);
        const int result = Run(dialog, [&](CQuickOrderDlg& d) {
            TypePrice(d, "101.5");
            ChooseCustomer(d, "ALF01");
            Press(d, IDC_QO_SEND);
        });
        // A failed send closes the dialog in both passes; they differ only in where the error
        // goes.
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(dialog.GetStatus(), QStringLiteral("Refused here"));
        if (!handOver) {
            EXPECT_TRUE(shell.handed.empty());
            EXPECT_TRUE(messages.contains(QStringLiteral("Refused here"))) << "an error box";
            continue;
        }
        // Two sets are handed over, the order first and the reply second, and both are meant for
        // the buy page.
        ASSERT_EQ(shell.handed.size(), 2u);
        EXPECT_EQ(shell.handed[0].kind, kEntryBuyOrder);
        EXPECT_EQ(shell.handed[1].kind, kEntryBuyOrder);
        const CDataDriver& order = shell.handed[0].records;
        ASSERT_EQ(order.GetRowCount(), 1);
        EXPECT_EQ(order.GetCellText(0, order.FindColumn(QStringLiteral("issue_name"))), QStringLiteral("NWND"));
        EXPECT_EQ(order.GetCellText(0, order.FindColumn(QStringLiteral("settl_pair"))), QStringLiteral("ALF01"));
        // The quantity cell is in packed decimal form, so it is read into a buffer and turned into
        // text to be compared.
        std::uint8_t qty[8] = {};
        order.GetBCD(0, order.FindColumn(QStringLiteral("qty")), qty, kBcdQuantity);
        char qtyText[40] = {};
        BcdToTextA(qtyText, qty, kBcdQuantity);
        EXPECT_STREQ(qtyText, "500")
            << "the order as it was sent";
        const CDataDriver& reply = shell.handed[1].records;
        // The reply set is known by its table name and names the instrument again next to the
        // error text.
        EXPECT_EQ(reply.TableName(), QStringLiteral("Reply"));
        ASSERT_EQ(reply.GetRowCount(), 1);
        EXPECT_EQ(reply.GetCellText(0, reply.FindColumn(QStringLiteral("issue_name"))), QStringLiteral("NWND"));
        EXPECT_EQ(reply.GetCellText(0, reply.FindColumn(QStringLiteral("Reply"))), QStringLiteral("Refused here"));
        std::int32_t severity = 0;
        reply.GetInt(0, reply.FindColumn(QStringLiteral("Severity")), severity);
        EXPECT_EQ(severity, 128);
        // IsCellNull takes the column first and the row second, the reverse of GetCellText above.
        EXPECT_EQ(reply.IsCellNull(reply.FindColumn(QStringLiteral("ErrCode")), 0), 1);

        // Handed on as the lower strip does, the real Buy page shows the order and the answer dark red.
        RegisterStockOrderResources();
        RegisterPortfolioResources();
        WriteSetting("UseBuySellForNonHVN", "Value", "1");
        WholeTable<CAnonymStockDataObject> anonym(registry);
        WholeTable<CNonIPOIssuesDataObject> nonIpo(registry);
        // Only tables that are still closed are opened, so one that is already open is not started
        // again.
        for (CFEDataObject* t : std::initializer_list<CFEDataObject*>{&anonym, &nonIpo})
            if (t->State() == kDsClosed)
                t->Reopen();
        ASSERT_TRUE(WaitUntil([&] { return anonym.IsSynchronized() && nonIpo.IsSynchronized(); }));
        g_pAnonymStockDataObject = &anonym;
        g_pNonIPOIssuesDataObject = &nonIpo;
        // A scope guard: the deleter frees nothing and only clears the two globals, even when an
        // assertion leaves early. It needs a non-null pointer to run at all, hence the address of
        // anonym. Being declared after the tables, it runs before they are destroyed.
        const std::unique_ptr<void, void (*)(void*)> unset(&anonym, [](void*) {
            g_pAnonymStockDataObject = nullptr;
            g_pNonIPOIssuesDataObject = nullptr;
        });
        CStockBuyOrderDlg page(false, registry);
        ASSERT_TRUE(page.Create(&host));
        // Dropped in the order they were handed over, so the page holds the order by the time the
        // reply arrives.
        for (auto& handed : shell.handed)
            page.OnDataDropped(&handed.records, 0, 0);
        EXPECT_EQ(page.m_strIssue, QStringLiteral("NWND"));
        char price[40] = {};
        BcdToTextA(price, page.m_quote.m_order.price, kBcdPrice);
        // Compared as a number, since the text form may carry trailing zeros after 101.5.
        EXPECT_EQ(QByteArray(price).toDouble(), 101.5);
        BcdToTextA(qtyText, page.m_quote.m_order.qty, kBcdQuantity);
        // The page received the summed 500 and not the row's 300.
        EXPECT_STREQ(qtyText, "500");
        EXPECT_EQ(page.GetDlgItem(IDC_SO_STATUS)->GetWindowText(), QStringLiteral("Refused here"));
        EXPECT_TRUE(page.m_bFailed) << "shown dark red";
        EXPECT_EQ(page.m_nOwnOrderId, 0) << "only Send As New can send it";
        page.DestroyWindow();
    }
}

TEST_F(QuickOrderTest, APayConditionWalkThatFindsNoCurrencyLeavesTheRecordsOwn)
{
    using Reply = SandboxExchange::ScriptedReply;
    // An instrument in Swiss francs, for which SetUp lists no pay condition.
    AddInstrument("QKCH", 0x10000000 | 0x800, "", "CHF");
    const struct {
        const char* issue;
        // NWND gets U for the dollar. For QKCH the search finds nothing and the Q that
        // CounteredAsk puts in the record has to survive.
        const char* paycond;
    } cases[] = {{"NWND", "U"}, {"QKCH", "Q"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        shell.handed.clear();
        // The refusal is a means to an end: the order then lands in the shell, where its pay
        // condition can be read without the exchange's part.
        ASSERT_TRUE(Exchange().ScriptReply("ROOT.BackServ", Reply{1, 0, "", "Refused here", 0, 0, {}}));
        CDumbQuoteItem record = CounteredAsk(c.issue, "10", "1");
        CQuickOrderDlg dialog(&record, record.qty, &host, true, registry);
        Run(dialog, [&](CQuickOrderDlg& d) {
            ChooseCustomer(d, "ALF01");
            Press(d, IDC_QO_SEND);
        });
        ASSERT_EQ(shell.handed.size(), 2u);
        const CDataDriver& order = shell.handed[0].records;
        // The first set is the order as the dialog filled it; the second one holds the reply.
        EXPECT_EQ(order.GetCellText(0, order.FindColumn(QStringLiteral("paycond"))), QString::fromLatin1(c.paycond));
    }
}

TEST_F(QuickOrderTest, AGatewayRowOpensWithAnEmptyMemo)
{
    CDumbQuoteItem record = CounteredAsk("NWND", "101.75", "300");
    // The only difference from an ordinary row. The record still has its memo, "from the book", so
    // an empty field shows that the dialog dropped it.
    record.type_wks = 1;
    CQuickOrderDlg dialog(&record, record.qty, &host, false, registry);
    // Starts with a text of its own, so the test also fails if the script never ran.
    QString memo = QStringLiteral("unset");
    Run(dialog, [&](CQuickOrderDlg& d) { memo = Text(d, IDC_QO_MEMO); });
    EXPECT_TRUE(memo.isEmpty());
}

TEST_F(QuickOrderTest, OnlyKnownInstrumentsOpenTheDialog)
{
    CDumbQuoteItem record = CounteredAsk("NOSUCH", "1", "1");
    int dialogs = 0;
    // Run is not used because RunQuickOrder creates the dialog itself. The hook counts every
    // request and answers it, so a dialog that should not appear fails the test and does not block
    // it.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        ++dialogs;
        return r.kind == ModalKind::Dialog ? ModalAnswer{IDCANCEL} : ModalAnswer{IDOK};
    });
    // 0 means the dialog was never opened. A cancelled dialog would give IDCANCEL, so the two
    // cases can be told apart.
    EXPECT_EQ(RunQuickOrder(record, record.qty, &host, true, registry), 0);
    EXPECT_EQ(dialogs, 0);
}

}  // namespace quick_order_test
