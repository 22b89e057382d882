// The IPO bid dialog offscreen over the sandbox's data set (its auctions ORCA27 "AUC_A", TIDY27
// "AUC_Y" and the closed PIER26) with money on ALF01's bank account: what it shows with and without an
// instrument, the controls of limit and market bids, bids loaded from the list, the money group and
// its watch, and bids sent, replaced and withdrawn through the exchange and back in the list.
#include "ipo/IPODlg.h"
#include "ipo/tests/IPOBidTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "orders/tests/QuickOrderTestSupport.h"
#include "tables/Asset.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/tests/ControlHost.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/Bcd.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WinDefs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using ipo_bid_test::ExpectedBid;
using ipo_bid_test::OrderText;
using quote_test::WaitUntil;

// The id ORCA27 has in the sandbox's data set. InsertBid files bids under it by default and
// ExpectedBid is given it, so both must name the same auction. TIDY27 bids have to override it
// with 8.
constexpr std::uint32_t kOrcaId = 7;
// The status captions are compared whole, so the leading line break and the breaks between the
// words are part of what is checked.
const QString kClosed = QStringLiteral("\r\nAuction\r\nis\r\nclosed");
const QString kOpen = QStringLiteral("\r\nAuction\r\nis open\r\nfor bids");

// Gives a row's packed quantity as text, so that a test can compare it with a literal such as
// "60". The buffer starts zeroed and the string is taken up to its first zero byte.
std::string QuantityText(const std::uint8_t* qty)
{
    char text[BcdTextCapacity(kBcdQuantity) + 2] = {};
    BcdToTextA(text, qty, kBcdQuantity);
    return text;
}

// A money row's issue code: blanks, as the exchange keys its money.
const std::string kNoIssueCode(12, ' ');

// Runs the dialog against a live sandbox exchange. SetUp builds what the dialog finds through
// globals, Open creates the window, the helpers act as the trader would, and the tests read the
// controls, the dialog's own state and the messages the check server received. Nearly every step
// is asynchronous, so the helpers wait for tables and deliver posts before they act or compare.
class IPODlgTest : public quick_order_test::QuickOrderSandboxTest {
protected:
    void SetUp() override
    {
        QuickOrderSandboxTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so it has to be asked for
        // here. Going on would use a sandbox that never came up.
        if (HasFatalFailure())
            return;
        RegisterIPOBidResources();
        // ALF01's money on its bank account.
        std::string error;
        // Free 1,750,000.00 and blocked 250,000.00 add up to the initial 2,000,000.00. The money
        // test relies on these figures, and the row's id is kept in money so that it can change
        // the row later.
        ASSERT_TRUE(Exchange().InsertRow("Asset",
                                         {{"code", "BANK"}, {"acct_num", "B-0001"}, {"name", "USD"},
                                          {"i_code", kNoIssueCode}, {"firm_name", "ALFA"}, {"active_type", "M"}, {"initial", "2000000.00"},
                                          {"free", "1750000.00"}, {"blocked", "250000.00"}, {"accounts", "A"}},
                                         &money, &error))
            << error;
        assets = std::make_unique<WholeTable<CAssetMyFirmDataObject>>(registry);
        // The table fills asynchronously after the reopen. The dialog must not be opened until the
        // money row is there, hence the wait that follows.
        assets->Reopen();
        ASSERT_TRUE(WaitUntil([&] { return assets->IsSynchronized(); }));
        // The global only borrows the table, which the fixture owns. TearDown has to clear it
        // before the table is destroyed.
        g_pAssetMyFirmDataObject = assets.get();
        // Choosing a yield auction such as TIDY27 sets this global to 1. It is reset here and
        // again in TearDown, so no test depends on which one ran before it.
        IPOYieldMode = 0;
        // The global instruments table loads on its own schedule. Waiting until TIDY27 can be
        // looked up keeps the first choice of an instrument from racing that load.
        ASSERT_TRUE(WaitUntil([&] {
            CIssuesWideItem issue(QStringLiteral("TIDY27"));
            return LookupIssue(issue);
        }));
    }
    void TearDown() override
    {
        // A test may end without opening the dialog, and SetUp may have stopped early, so both the
        // object and its window are checked. The window goes first, then the object, and only then
        // the money table and the sandbox the dialog works on.
        if (dialog && dialog->GetSafeHwnd())
            dialog->DestroyWindow();
        dialog.reset();
        g_pAssetMyFirmDataObject = nullptr;
        assets.reset();
        IPOYieldMode = 0;
        QuickOrderSandboxTest::TearDown();
    }

    // Returns a reference, so failures are reported with EXPECT: the ASSERT macros return without
    // a value and do not compile here. The call returns once the instrument list has synchronized,
    // which Choose builds on.
    CIPODlg& Open()
    {
        dialog = std::make_unique<CIPODlg>(registry);
        EXPECT_TRUE(dialog->Create(IDD_IPO, nullptr));
        dialog->ShowWindow(SW_SHOW);
        EXPECT_TRUE(WaitUntil([&] { return dialog->Issues().IsSynchronized(); }));
        return *dialog;
    }
    Window* Item(UINT id) { return dialog->GetDlgItem(static_cast<int>(id)); }
    QString Text(UINT id) { return dialog->GetDlgItemText(static_cast<int>(id)); }
    // A control the dialog lacks counts as disabled, so the check never goes through a null
    // pointer.
    bool Enabled(UINT id) { return Item(id) && Item(id)->IsWindowEnabled(); }
    // ASSERT in a void helper ends only the helper. The test itself runs on after a failed press,
    // with the failure recorded.
    void Press(UINT id) { ASSERT_TRUE(user_input::ClickButton(Item(id))); }
    // The instrument picked from the dialog's list.
    void Choose(const char* name)
    {
        const QString key = QString::fromLatin1(name);
        // Two tables must know the instrument: the dialog's own list, which feeds the combo, and
        // the global one behind LookupIssue. They load independently, so both are awaited.
        ASSERT_TRUE(WaitUntil([&] {
            CIssuesWideItem issue(key);
            return dialog->Issues().FindByName(key, 0) >= 0 && LookupIssue(issue);
        })) << name;
        // The combo may have been filled before the instrument arrived, so it is refilled before
        // the name is picked from it.
        dialog->IssueCombo().Refill();
        ASSERT_TRUE(user_input::ChooseComboItem(dialog->IssueCombo(), key)) << name;
    }
    // The customer picked from the customer box's list, as the user leaves it chosen.
    void ChooseCustomer(const char* code)
    {
        // The box gets its customers from a table that may still be loading, so the code is
        // awaited in the control itself before it is picked.
        ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QString::fromLatin1(code), *Item(IDC_IPO_CUSTOMER)) >= 0; }))
            << code;
        ASSERT_TRUE(user_input::ChooseComboItem(*Item(IDC_IPO_CUSTOMER), QString::fromLatin1(code)));
    }
    // Typed one key at a time into the field clicked, as the trader types.
    void Keys(UINT id, const char* text) { ASSERT_TRUE(user_input::TypeInto(*Item(id), QString::fromLatin1(text))); }
    // The trader leaves the field typed in with Tab.
    void Leave(UINT id)
    {
        // The Tab key goes to whichever window has the focus. Without this check it could leave
        // some other field and the test would prove nothing about this one.
        ASSERT_EQ(Window::GetFocus(), Item(id));
        user_input::PressKey(Qt::Key_Tab);
        EXPECT_NE(Window::GetFocus(), Item(id));
    }
    void Market() { Press(IDC_IPO_MARKET); }
    // A bid row of the list clicked; the dialog hears of it by a post.
    void ChooseBid(std::uint32_t id)
    {
        // The bid has to pass through three stages before it can be clicked: into the dialog's
        // data, through the posted notices, and into the rows of the list window.
        ASSERT_TRUE(WaitUntil([&] { return dialog->Bids().FindIndexById(static_cast<int>(id)) >= 0; })) << id;
        ASSERT_TRUE(DeliverPosts());
        CFEListWnd& list = dialog->BidsWnd().GetListWindow();
        // The index is taken again after the posts, since rows that arrived meanwhile may have
        // shifted it.
        const int row = dialog->Bids().FindIndexById(static_cast<int>(id));
        ASSERT_TRUE(WaitUntil([&] { return list.GetRowCount() > row; })) << "the row is shown";
        user_input::ClickRow(list, row);
        // The click reaches the dialog as a post, so the bid is not loaded until the posts are
        // delivered. Checking the bid's fields before that would read the previous state.
        ASSERT_TRUE(DeliverPosts());
        ASSERT_EQ(list.GetFocusRow(), row);
    }
    // Builds a bid row from defaults for an ORCA27 limit bid of 40 at 12.5, at most 500.00, and
    // the cells given. The customer has no default, so callers pass settl_pair themselves. Returns
    // the new row's id.
    std::uint32_t InsertBid(const CellTexts& cells)
    {
        CellTexts all = {{"issueID", std::to_string(kOrcaId)}, {"issue_name", "ORCA27"}, {"i_code", "            "},
                         {"price", "12.50000"}, {"qty", "40"}, {"max_asset", "500.00"}, {"memo", "loaded"}};
        // A given cell replaces the default of the same name: {"price", "4.75000"} takes the place
        // of 12.50000.
        for (const auto& c : cells)
            for (auto& a : all)
                if (a.first == c.first)
                    a.second = c.second;
        // Cells without a default are appended. For {"settl_pair", "ALF01"} no name matches, there
        // stays false and the cell joins the row; a replaced price is found and is not added
        // twice.
        for (const auto& c : cells) {
            bool there = false;
            for (const auto& a : all)
                there = there || a.first == c.first;
            if (!there)
                all.push_back(c);
        }
        return InsertQuote(all);
    }
    std::vector<std::string> SignedTexts() { return ipo_bid_test::SignedTexts(Exchange()); }
    // Column 2 is the one the tests look at, because its caption switches between Price and Yield
    // with the auction's type.
    static QString Caption(CIPOBidsWnd& list, int column) { return list.GetSizeInfo()->GetCaption(column); }

    // Id of the money row that SetUp inserted, needed to change that same row at the exchange.
    std::uint32_t money = 0;
    std::unique_ptr<WholeTable<CAssetMyFirmDataObject>> assets;
    // Declared after assets, so that even without TearDown the dialog would be destroyed before
    // the table it reads.
    std::unique_ptr<CIPODlg> dialog;
};

TEST_F(IPODlgTest, WithoutAnInstrumentTheAuctionIsClosedInDollarsAndNothingCanBeSent)
{
    CIPODlg& d = Open();
    EXPECT_EQ(Text(IDC_IPO_STATUS), kClosed);
    EXPECT_EQ(Text(IDC_IPO_CURRENCY), QStringLiteral("USD"));
    EXPECT_EQ(d.GetViewRate().currency, QStringLiteral("USD"));
    EXPECT_EQ(d.Bids().GetCount(), 0);
    // With no instrument there is nothing to bid on: the customer box and the send and withdraw
    // buttons are all closed.
    for (UINT id : {IDC_IPO_CUSTOMER, IDC_IPO_SEND, IDC_IPO_SEND_NEW, IDC_IPO_WITHDRAW})
        EXPECT_FALSE(Enabled(id)) << id;
    // The dialog starts on a limit bid, which is why the price can be typed in and the market
    // amount cannot, even before an instrument is chosen.
    EXPECT_TRUE(Enabled(IDC_IPO_PRICE));
    EXPECT_FALSE(Enabled(IDC_IPO_MARKET_AMOUNT));
    EXPECT_EQ(Caption(d.BidsWnd(), 2), QStringLiteral("Price"));
}

TEST_F(IPODlgTest, AnInstrumentShowsItsAuctionAndAnotherEmptiesTheBidAndReturnsToALimitBid)
{
    CIPODlg& d = Open();
    // The closed auction comes first, so the open status checked next has to come from the switch
    // to ORCA27 and not from a caption that was there from the start.
    Choose("PIER26");
    EXPECT_EQ(Text(IDC_IPO_STATUS), kClosed) << "closed at its end_ipo";
    Choose("ORCA27");
    EXPECT_EQ(Text(IDC_IPO_STATUS), kOpen);
    EXPECT_EQ(Text(IDC_IPO_FULL_NAME), QStringLiteral("Orca Marine IPO"));
    EXPECT_EQ(Text(IDC_IPO_AUCTION_TYPE), QStringLiteral("Common Price"));
    EXPECT_EQ(Text(IDC_IPO_CURRENCY), QStringLiteral("USD"));
    EXPECT_FALSE(Text(IDC_IPO_EFFECTIVE_DATE).isEmpty());
    EXPECT_FALSE(Text(IDC_IPO_TOTAL_SHARES).isEmpty());
    EXPECT_TRUE(Enabled(IDC_IPO_CUSTOMER));

    ChooseCustomer("ALF01");
    Keys(IDC_IPO_PRICE, "12.5");
    Keys(IDC_IPO_QUANTITY, "40");
    // 12.5 times 40 gives 500.00. The amount and its maximum both follow the keys typed, without
    // the field being left.
    EXPECT_EQ(Item(IDC_IPO_AMOUNT)->GetWindowText(), QStringLiteral("500.00"));
    EXPECT_EQ(Item(IDC_IPO_MAX_AMOUNT)->GetWindowText(), QStringLiteral("500.00"));
    d.MemoCombo().SetWindowText(QStringLiteral("first bid"));
    // The reply, the memo and the market kind are set on purpose, so that their being cleared by
    // the next instrument can be seen.
    dialog->SetDlgItemText(IDC_IPO_REPLY, QStringLiteral("an old reply"));
    Market();
    EXPECT_EQ(d.m_nOrderKind, kIPOMarketBid);

    Choose("TIDY27");
    EXPECT_EQ(d.m_strCustomer, QString());
    EXPECT_EQ(Item(IDC_IPO_CUSTOMER)->GetWindowText(), QString());
    EXPECT_EQ(d.MemoCombo().GetWindowText(), QString());
    EXPECT_EQ(Text(IDC_IPO_REPLY), QString());
    // The amounts go back to a formatted zero, while the quantity below becomes empty. The two
    // kinds of field are cleared differently.
    for (UINT id : {IDC_IPO_AMOUNT, IDC_IPO_MAX_AMOUNT, IDC_IPO_MARKET_AMOUNT})
        EXPECT_EQ(Item(id)->GetWindowText(), QStringLiteral("0.00")) << id;
    EXPECT_EQ(Item(IDC_IPO_QUANTITY)->GetWindowText(), QString());
    // The kind is checked in the dialog's member and then on the radio button, since the two could
    // drift apart.
    EXPECT_EQ(d.m_nOrderKind, kIPOLimitBid);
    EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_IPO_LIMIT), 1u);
    EXPECT_EQ(Text(IDC_IPO_AUCTION_TYPE), QStringLiteral("Yield"));
    EXPECT_EQ(Caption(d.BidsWnd(), 2), QStringLiteral("Yield"));
    // The yield mode is a global that outlives this dialog, which is why the fixture resets it.
    EXPECT_EQ(IPOYieldMode, 1);
    EXPECT_TRUE(Enabled(IDC_IPO_YIELD));
    EXPECT_FALSE(Enabled(IDC_IPO_PRICE));
}

TEST_F(IPODlgTest, AMarketBidClearsAllOrNoneAndTakesOnlyItsAmount)
{
    Open();
    Choose("ORCA27");
    ChooseCustomer("ALF01");
    EXPECT_TRUE(Enabled(IDC_IPO_AON)) << "ORCA27 allows all-or-none";
    // All-or-none is ticked first, so the switch to a market bid has something to clear. The check
    // below covers the working bid's flag as well as the box on screen.
    Press(IDC_IPO_AON);
    ASSERT_EQ(dialog->IsDlgButtonChecked(IDC_IPO_AON), 1u);
    Market();
    EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_IPO_AON), 0u);
    EXPECT_EQ(dialog->WorkingBid().all_non, 0);
    for (UINT id : {IDC_IPO_PRICE, IDC_IPO_YIELD, IDC_IPO_QUANTITY, IDC_IPO_AON, IDC_IPO_MAX_AMOUNT})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(IDC_IPO_MARKET_AMOUNT));
    // A market bid is described by its amount alone, so sending stays closed while that is missing
    // and opens once 2500 is entered and the field is left.
    EXPECT_FALSE(Enabled(IDC_IPO_SEND_NEW)) << "no amount yet";
    Keys(IDC_IPO_MARKET_AMOUNT, "2500");
    Leave(IDC_IPO_MARKET_AMOUNT);
    EXPECT_TRUE(Enabled(IDC_IPO_SEND_NEW));
}

TEST_F(IPODlgTest, ACustomerWithoutAPairShowsNoMoneyAndTheSendSaysCustomerNotFound)
{
    CIPODlg& d = Open();
    Choose("ORCA27");
    // The code is typed rather than picked, because a name missing from the list can only get into
    // the box that way. The price and quantity are valid, so the customer is the one thing wrong
    // with the bid.
    ASSERT_TRUE(user_input::TypeInto(*Item(IDC_IPO_CUSTOMER), QStringLiteral("ZZ9"))) << "a customer the list lacks";
    Keys(IDC_IPO_PRICE, "10");
    Keys(IDC_IPO_QUANTITY, "3");
    Leave(IDC_IPO_QUANTITY);
    for (UINT id : {IDC_IPO_AVAILABLE, IDC_IPO_BLOCKED, IDC_IPO_TOTAL, IDC_IPO_INITIAL})
        EXPECT_EQ(Item(id)->GetWindowText(), QString()) << id;
    EXPECT_EQ(Text(IDC_IPO_MONEY_CURRENCY), QString());
    // Without a currency to take a colour from, the money group falls back to the plain button
    // face.
    EXPECT_EQ(d.MoneyColor(), GetSysColor(COLOR_BTNFACE));
    // The button stays enabled for an unknown customer. The refusal comes when it is pressed, as a
    // reply text and a beep.
    ASSERT_TRUE(Enabled(IDC_IPO_SEND_NEW));
    Exchange().ClearReceived();
    std::size_t beeps = 0;
    {
        // The recorder must be alive during the press to catch a message box, hence the inner
        // block.
        BoxRecorder boxes;
        beeps = quote_test::VoiceBeepsDuring(Exchange(), [&] { Press(IDC_IPO_SEND_NEW); });
        EXPECT_TRUE(boxes.boxes.empty()) << "the warning box only when the user asks for it";
    }
    EXPECT_EQ(Text(IDC_IPO_REPLY), QStringLiteral("Error: Customer not found"));
    EXPECT_EQ(beeps, 1u);
    // The bid was stopped before signing: nothing has reached the check server since
    // ClearReceived.
    EXPECT_TRUE(SignedTexts().empty());
}

TEST_F(IPODlgTest, TheMemoTakesThirtyOneCharacters)
{
    CIPODlg& d = Open();
    // The keys have to go to the line edit inside the combo, so the platform wrapper is unwrapped
    // to its Qt widget first. The limit under test acts on typing.
    auto* combo = qobject_cast<QComboBox*>(d.MemoCombo().GetWidget());
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->lineEdit(), nullptr);
    QTest::keyClicks(combo->lineEdit(), QString(32, QLatin1Char('m')));
    EXPECT_EQ(d.MemoCombo().GetWindowText(), QString(31, QLatin1Char('m')));
}

TEST_F(IPODlgTest, TheMoneyGroupShowsTheCustomersBankMoneyFollowsItAndTakesItsCurrencysColour)
{
    CIPODlg& d = Open();
    Choose("ORCA27");
    ChooseCustomer("ALF01");
    CTinySettlPairItem customer(QStringLiteral("ALF01"));
    EXPECT_TRUE(d.Customers().Find(customer)) << d.Customers().GetCount();
    // The same pay condition letter that ExpectedBid puts in the signed order for this customer.
    EXPECT_EQ(d.PayCondition, QStringLiteral("U"));
    EXPECT_EQ(d.AvailableText(), QStringLiteral("1750000.00"));
    EXPECT_EQ(d.BlockedText(), QStringLiteral("250000.00"));
    // Available and blocked appear as soon as the customer is known, but the total waits until the
    // bid has an amount.
    EXPECT_EQ(d.TotalText(), QString()) << "no amount yet";
    EXPECT_EQ(Text(IDC_IPO_MONEY_CURRENCY), QStringLiteral("USD"));
    EXPECT_EQ(d.MoneyColor(), GetAppColor(10, FindColorIdByName(QStringLiteral("USD"))));
    Keys(IDC_IPO_PRICE, "12.5");
    Keys(IDC_IPO_QUANTITY, "40");
    // 1,750,000.00 available plus 250,000.00 blocked.
    EXPECT_EQ(d.TotalText(), QStringLiteral("2000000.00"));
    EXPECT_EQ(d.InitialText(), QStringLiteral("2000000.00"));
    EXPECT_FALSE(Item(IDC_IPO_AVAILABLE)->GetWindowText().isEmpty());

    // The exchange changes the money: the watch brings it.
    std::string error;
    // 50,000.00 moves from free to blocked, so both figures change while their sum stays
    // 2,000,000.00.
    ASSERT_TRUE(Exchange().ChangeRow("Asset", money, {{"free", "1700000.00"}, {"blocked", "300000.00"}}, &error)) << error;
    // The change arrives through the table's watch and then a post to the dialog. The posts are
    // delivered inside the wait, or the text would never change.
    ASSERT_TRUE(WaitUntil([&] {
        DeliverPosts();
        return d.AvailableText() == QStringLiteral("1700000.00");
    }));
    EXPECT_EQ(d.BlockedText(), QStringLiteral("300000.00"));
    // The control groups the thousands, while AvailableText gives the plain digits. A comparison
    // has to use the form that belongs to its source.
    EXPECT_EQ(Item(IDC_IPO_AVAILABLE)->GetWindowText(), QStringLiteral("1,700,000.00"));

    // A customer whose currency has no pay condition: no money.
    InsertIssue({{"name", "GBPA27"}, {"properties", "AUC_A"}, {"full_name", "Sterling auction"}, {"currency", "GBP"},
                 {"nominal", "1.00000"}, {"price_currency", "GBP"}, {"settl_currency", "GBP"}, {"total_amt", "1000"},
                 {"type", "400"}, {"issue_type", "0"}, {"end_ipo", "2027/06/30 18:00:00.00"}, {"trade_on_off", "49"},
                 {"prec", "6"}, {"frac", "-1"}, {"deleted", " "}, {"depo_accounts", "A"}});
    // ALF03 settles in pounds through the same bank account as ALF01, so the currency is what sets
    // it apart.
    ASSERT_TRUE(Exchange().InsertRow("SettlPair",
                                     {{"firm_name", "ALFA"}, {"settl_pair", "ALF03"}, {"depo_code", "DEPO"},
                                      {"depo_num", "D-0001"}, {"bank_code", "BANK"}, {"bank_num", "B-0001"},
                                      {"curr_code", "GBP"}, {"depo_accounts", "A"}, {"bank_accounts", "A"}},
                                     nullptr, &error))
        << error;
    // There is money in pounds on the account. The empty fields checked below therefore come from
    // the missing pay condition and not from a missing row.
    ASSERT_TRUE(Exchange().InsertRow("Asset",
                                     {{"code", "BANK"}, {"acct_num", "B-0001"}, {"name", "GBP"},
                                      {"i_code", kNoIssueCode}, {"firm_name", "ALFA"},
                                      {"active_type", "M"}, {"initial", "10.00"}, {"free", "10.00"},
                                      {"accounts", "A"}},
                                     nullptr, &error))
        << error;
    // The pair must have reached the global table before the customer is chosen, or the dialog
    // could find no pair at all and show empty fields for the wrong reason.
    ASSERT_TRUE(WaitUntil([&] {
        CSettlPairItem pair(QStringLiteral("A"), QStringLiteral("ALF03"));
        return LookupSettlPair(pair);
    }));
    Choose("GBPA27");
    ChooseCustomer("ALF03");
    EXPECT_EQ(d.PayCondition, QString());
    EXPECT_EQ(d.AvailableText(), QString());
    EXPECT_EQ(Item(IDC_IPO_AVAILABLE)->GetWindowText(), QString());
}

TEST_F(IPODlgTest, BidsChosenInTheListLoadAsMarketOrYieldBids)
{
    // Order type 0 marks the market bid. It has neither price nor quantity, and its amount travels
    // in max_asset, which the dialog later shows as 2,500.00.
    const std::uint32_t market =
        InsertBid({{"settl_pair", "ALF01"}, {"order_type", "0"}, {"price", "0.00000"}, {"qty", "0"}, {"max_asset", "2500.00"}});
    // A yield bid keeps its yield in the price column: 4.75000 here must show up in the yield
    // field once the bid is loaded.
    const std::uint32_t yield = InsertBid({{"issueID", "8"}, {"issue_name", "TIDY27"}, {"settl_pair", "ALF01"},
                                           {"price", "4.75000"}, {"qty", "10"}, {"max_asset", "1000.00"}});
    CIPODlg& d = Open();
    Choose("ORCA27");
    ChooseBid(market);
    EXPECT_EQ(d.EditedBidId(), static_cast<std::int32_t>(market));
    EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_IPO_MARKET), 1u);
    EXPECT_EQ(Item(IDC_IPO_MARKET_AMOUNT)->GetWindowText(), QStringLiteral("2,500.00"));
    EXPECT_EQ(Item(IDC_IPO_CUSTOMER)->GetWindowText(), QStringLiteral("ALF01"));
    EXPECT_EQ(d.MemoCombo().GetWindowText(), QStringLiteral("loaded"));
    EXPECT_TRUE(Enabled(IDC_IPO_SEND));
    EXPECT_TRUE(Enabled(IDC_IPO_WITHDRAW));

    // Changing the instrument lets go of the loaded bid, so the edited id falls back to 0 before
    // the next one is chosen.
    Choose("TIDY27");
    EXPECT_EQ(d.EditedBidId(), 0);
    ChooseBid(yield);
    EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_IPO_LIMIT), 1u);
    EXPECT_EQ(Item(IDC_IPO_YIELD)->GetWindowText(), QStringLiteral("4.75000"));
    // The row's own price cell went to the yield field; the price field shows a different figure,
    // 100.000.
    EXPECT_EQ(Item(IDC_IPO_PRICE)->GetWindowText(), QStringLiteral("100.000"));
    EXPECT_EQ(Caption(d.BidsWnd(), 2), QStringLiteral("Yield"));
}

TEST_F(IPODlgTest, ABidSentComesBackLiveIsReplacedAndWithdrawnAndAnotherDeletionReturnsToANewBid)
{
    CIPODlg& d = Open();
    Choose("ORCA27");
    ChooseCustomer("ALF01");
    Keys(IDC_IPO_PRICE, "12.5");
    Keys(IDC_IPO_QUANTITY, "40");
    d.MemoCombo().SetWindowText(QStringLiteral("first"));
    // The check server's messages are cleared just before each command, so that exactly one signed
    // text can be demanded after it.
    Exchange().ClearReceived();
    Press(IDC_IPO_SEND_NEW);
    ASSERT_EQ(SignedTexts().size(), 1u) << d.m_strReply.toStdString();
    // A new bid goes out as 'N' with id 0, because the exchange has yet to give it one.
    MsgOrder bid = ExpectedBid('N', 0, kOrcaId, "ORCA27", "ALF01");
    quote_test::SetPrice(bid.price, "12.5");
    quote_test::SetQty(bid.qty, "40");
    std::strcpy(bid.memo, "first");
    // The maximum is the price times the quantity: 12.5 times 40 is 500.
    ASSERT_EQ(BcdFromTextA(bid.max_asset, kBcdMoney, "500"), kResultOk);
    // The whole order text is compared, so a field the dialog filled by mistake fails the test as
    // surely as a wrong quantity.
    EXPECT_EQ(SignedTexts()[0], OrderText(bid));
    ASSERT_TRUE(WaitUntil([&] { return d.Bids().GetCount() == 1; }));
    // The id is known only from the row that came back. The replacement and the withdrawal have to
    // carry it.
    const std::uint32_t id = static_cast<std::uint32_t>(d.Bids().Rows()[0].id);

    // Chosen in the list and replaced.
    ChooseBid(id);
    EXPECT_EQ(d.EditedBidId(), static_cast<std::int32_t>(id));
    Keys(IDC_IPO_QUANTITY, "60");
    Exchange().ClearReceived();
    Press(IDC_IPO_SEND);
    ASSERT_EQ(SignedTexts().size(), 1u) << d.m_strReply.toStdString();
    // The same expected order is carried on from step to step, and only what the command changes
    // is altered. A replacement is 'U' with the row's id, the new quantity and a maximum of 12.5
    // times 60, which is 750.
    bid.msg_action = 'U';
    bid.id = id;
    quote_test::SetQty(bid.qty, "60");
    ASSERT_EQ(BcdFromTextA(bid.max_asset, kBcdMoney, "750"), kResultOk);
    EXPECT_EQ(SignedTexts()[0], OrderText(bid));
    // The withdrawal must repeat the replaced bid, so the test waits until the list has the
    // quantity 60 before going on.
    ASSERT_TRUE(WaitUntil([&] {
        const auto rows = d.Bids().Rows();
        return rows.size() == 1 && QuantityText(rows[0].qty) == "60";
    }));

    // Withdrawn.
    Exchange().ClearReceived();
    Press(IDC_IPO_WITHDRAW);
    ASSERT_EQ(SignedTexts().size(), 1u) << d.m_strReply.toStdString();
    // A withdrawal differs from the replacement in its action alone; price, quantity and memo are
    // sent again unchanged.
    bid.msg_action = 'D';
    EXPECT_EQ(SignedTexts()[0], OrderText(bid));
    // The page lets the bid go on the list's notice, which may come a moment after the row has gone.
    EXPECT_TRUE(WaitUntil([&] {
        DeliverPosts();
        return d.Bids().GetCount() == 0 && d.EditedBidId() == 0;
    })) << "bids " << d.Bids().GetCount() << ", edited " << d.EditedBidId();

    // Another bid deleted at the exchange while one is loaded: back to a new bid.
    const std::uint32_t kept = InsertBid({{"settl_pair", "ALF01"}});
    // This bid belongs to another customer and is never loaded. Its deletion still resets the
    // dialog, although the loaded bid remains in the list.
    const std::uint32_t other = InsertBid({{"settl_pair", "ALF02"}});
    ChooseBid(kept);
    ASSERT_EQ(d.EditedBidId(), static_cast<std::int32_t>(kept));
    ASSERT_TRUE(Enabled(IDC_IPO_WITHDRAW));
    DeleteQuote(other);
    ASSERT_TRUE(WaitUntil([&] {
        DeliverPosts();
        return d.EditedBidId() == 0;
    }));
    // Send and Withdraw need a loaded bid, while Send New does not. The bid's contents are
    // therefore still ready to go out as a new one.
    EXPECT_FALSE(Enabled(IDC_IPO_SEND));
    EXPECT_FALSE(Enabled(IDC_IPO_WITHDRAW));
    EXPECT_TRUE(Enabled(IDC_IPO_SEND_NEW));

    // The dialog with a loaded bid and its money group.
    ChooseBid(kept);
    SaveScreenshot(d.GetWidget(), QStringLiteral("ipo-bid.png"));
}

}  // namespace
