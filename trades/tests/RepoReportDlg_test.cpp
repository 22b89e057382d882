// The Repo Report page over the sandbox, offscreen, controls driven by id: its instrument list, the
// number formats of its edits, the customer's currency and the default customer, Submit through a
// scripted send, the turn of a report whose both sides are the user's firm, the new terms of mode 10,
// Print, Connect and Reset, "Available" following the sandbox's asset row, and the screenshots.
#include "trades/tests/RepoReportTestSupport.h"

#include "news/resources/ChatSymbols.h"

#include "platform/ui/CmdUI.h"
#include "tables/Asset.h"
#include "tables/Bond.h"

#include <QApplication>
#include <QLineEdit>

namespace trade_dlg_test {
namespace {

// Tries the list's rule first by itself, as a static call on single items, and then through a
// table that applies it to inserts and updates.
TEST(RepoReportInstruments, TheListKeepsNamedLiveHvnInstrumentsWithoutNoRepoAndDropsOnesThatStopPassing)
{
    // Builds an item that passes unless an argument says otherwise; a blank in deleted marks a
    // live row.
    const auto issue = [](const char* name, std::uint32_t type, const char* properties = "", char deleted = ' ') {
        CIssuesWideItem item;
        item.name = QString::fromLatin1(name);
        item.type = type;
        item.properties = QString::fromLatin1(properties);
        item.deleted = deleted;
        return item;
    };
    EXPECT_TRUE(CRepoReportDlg::CIssuesDataObject::Keeps(issue("RB1", 0x4), nullptr));
    EXPECT_FALSE(CRepoReportDlg::CIssuesDataObject::Keeps(issue("", 0x4), nullptr));
    // The type is a set of bits and 0x4 is the one that counts. 0x2 alone fails, while 0x6 further
    // down passes because it has both.
    EXPECT_FALSE(CRepoReportDlg::CIssuesDataObject::Keeps(issue("RB1", 0x2), nullptr)) << "not HVN";
    // NOREPO is looked for as a whole entry of the comma-separated properties: "X,NOREPO" bars the
    // instrument, but "NOREPOS" is another entry and does not.
    EXPECT_FALSE(CRepoReportDlg::CIssuesDataObject::Keeps(issue("RB1", 0x4, "X,NOREPO"), nullptr));
    EXPECT_TRUE(CRepoReportDlg::CIssuesDataObject::Keeps(issue("RB1", 0x4, "NOREPOS"), nullptr));
    EXPECT_FALSE(CRepoReportDlg::CIssuesDataObject::Keeps(issue("RB1", 0x4, "", 'D'), nullptr));
    // The names may have blanks after the comma: RB1 is found in "RB2, RB1". A null filter, as in
    // the calls above, sets no limit.
    CListInstrFilter filter(QStringLiteral("RB2, RB1"));
    EXPECT_TRUE(CRepoReportDlg::CIssuesDataObject::Keeps(issue("RB1", 0x4), &filter));
    EXPECT_FALSE(CRepoReportDlg::CIssuesDataObject::Keeps(issue("RB3", 0x4), &filter));
    filter.Reset();
    EXPECT_FALSE(filter.Accept(nullptr));
    EXPECT_TRUE(filter.GetDescription().isEmpty());

    // The watch and the registry come before the list because locals are destroyed in reverse
    // order: the list goes first, while the registry it was built on still exists.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CRepoReportDlg::CIssuesDataObject> list{registry};
    {
        // Rows are changed with the table's lock held; the inner scope lets it go before the count
        // is read.
        TableLock lock(list.Lock());
        list.OnStreamBegin();
        list.InsertItem(issue("RB1", 0x4));
        list.InsertItem(issue("RB2", 0x6));
        // 0x10 lacks bit 0x4, so of the three rows two are kept.
        list.InsertItem(issue("SH1", 0x10));
    }
    EXPECT_EQ(list.GetCount(), 2);
    {
        TableLock lock(list.Lock());
        list.UpdateItem(issue("RB2", 0x6, "NOREPO"));
    }
    EXPECT_EQ(list.GetCount(), 1) << "an update that no longer passes leaves the list";
}

// Follows the page from blank to entry. Choosing the instrument is what moves the mode on, fills
// in its name and "HVN", and turns Submit and Connect on.
TEST_F(RepoReportDlgTest, OnlyHvnInstrumentsAreOfferedAndChoosingOneEntersTheReportWithRegHvn)
{
    ScriptedRepoDlg& p = MakeRepo();
    EXPECT_EQ(p.Model().mode, kRepoBlank);
    EXPECT_EQ(Shown(IDC_STATE), QStringLiteral("NEW"));
    EXPECT_FALSE(On(IDC_CONNECT));
    EXPECT_FALSE(On(IDC_PRINT));
    EXPECT_FALSE(Visible(IDC_SCHEME));
    Window& combo = OpenInstruments();
    // The combo may fill after it opens. The absence of NWND and ACME says something about the
    // rule only once BOND26 has arrived.
    ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("BOND26"), combo) >= 0; }));
    EXPECT_LT(FindComboKey(QStringLiteral("NWND"), combo), 0);
    EXPECT_LT(FindComboKey(QStringLiteral("ACME"), combo), 0);

    ChooseInstrument("BOND26");
    EXPECT_EQ(p.Model().mode, kRepoEntry);
    EXPECT_EQ(p.Model().f.reg, QStringLiteral("HVN"));
    EXPECT_EQ(p.Model().f.instrumentName, QStringLiteral("Sandbox Treasury 5% 2026"));
    EXPECT_TRUE(On(IDOK));
    EXPECT_TRUE(On(IDC_CONNECT));
    EXPECT_EQ(Shown(IDOK), QStringLiteral("&Submit"));
    EXPECT_EQ(Shown(IDC_LEND_MONEY), QStringLiteral("Lend money"));
    EXPECT_EQ(Shown(IDC_PRICE_LABEL), QStringLiteral("Price:"));
    EXPECT_EQ(Shown(IDC_SETTLE), QStringLiteral("15 Dec 2026")) << "no days: the exchange's today";
}

TEST_F(RepoReportDlgTest, RateTakesThreeIntegerAndFourFractionDigitsAndOnlyTheAmountsAreGrouped)
{
    InsertRegistry("list-B", "repo_bond_option", "1");
    MakeRepo();
    FillNewRepo();
    // Digits beyond the limit are dropped as they are typed: of "12345" the rate keeps 123, and of
    // 7.123456 it keeps 7.1234.
    Keys(IDC_RATE, "12345");
    EXPECT_EQ(Shown(IDC_RATE), QStringLiteral("123"));
    Keys(IDC_RATE, "7.123456");
    EXPECT_EQ(Shown(IDC_RATE), QStringLiteral("7.1234"));
    // The price takes five integer digits, so the limit of three belongs to the rate. Price,
    // quantity and ext id stay without thousands separators.
    Keys(IDC_PRICE, "12345.5");
    EXPECT_EQ(Shown(IDC_PRICE), QStringLiteral("12345.5"));
    Keys(5180, "25000");
    EXPECT_EQ(Shown(5180), QStringLiteral("25000"));
    Keys(IDC_EXT_ID, "1234567");
    EXPECT_EQ(Shown(IDC_EXT_ID), QStringLiteral("1234567"));
    // 25000 x (12345.5% of 1000 + 12.32877) of the 15th
    EXPECT_EQ(Shown(IDC_AMOUNT), QStringLiteral("3,086,683,219.25"));
    // The second amount is checked for its grouping alone; its value is the subject of the next
    // test.
    EXPECT_FALSE(Shown(IDC_AMOUNT2).isEmpty());
    EXPECT_TRUE(Shown(IDC_AMOUNT2).contains(u','));
}

// The terms of FillNewRepo are traced through price, date and both amounts, then the direction is
// turned to see the interest change its sign.
TEST_F(RepoReportDlgTest, TheRepurchasePriceAndAmountsFollowTheTerms)
{
    InsertRegistry("list-B", "repo_bond_option", "1");
    ScriptedRepoDlg& p = MakeRepo();
    FillNewRepo();
    // (98.5 + 12.32877 x 100 / 1000) x (1 + 7.3% x 30 / 365)
    EXPECT_EQ(p.Model().f.repurchasePrice, QStringLiteral("100.33127"));
    EXPECT_EQ(Shown(IDC_SETTLE), QStringLiteral("14 Jan 2027"));
    EXPECT_EQ(Shown(IDC_AMOUNT), QStringLiteral("9,973.29")) << "10 x (985 + 12.32877)";
    EXPECT_EQ(Shown(IDC_AMOUNT2), QStringLiteral("10,033.13")) << "the second leg without accrued interest";
    // The same 0.598397 is now taken off: 99.732877 - 0.598397 = 99.13448.
    Direction(IDC_LEND_SECUR);
    EXPECT_EQ(p.Model().direction, kRepoDirLendSecurities);
    EXPECT_EQ(p.Model().f.repurchasePrice, QStringLiteral("99.13448")) << "securities lower the price";
}

// The currency follows each choice of a customer and not just the first one: ALF02 brings EUR, and
// going back to ALF01 brings USD again.
TEST_F(RepoReportDlgTest, ACustomerSetsTheCurrencyOfItsPair)
{
    ScriptedRepoDlg& p = MakeRepo();
    EXPECT_EQ(Shown(IDC_STATIC_CURR_MARKER), QStringLiteral("USD")) << "the base currency to begin with";
    ChooseInstrument("BOND26");
    ChooseCustomer("ALF02");
    EXPECT_EQ(p.Model().f.currency, QStringLiteral("EUR"));
    EXPECT_EQ(Shown(IDC_STATIC_CURR_MARKER), QStringLiteral("EUR"));
    ChooseCustomer("ALF01");
    EXPECT_EQ(Shown(IDC_STATIC_CURR_MARKER), QStringLiteral("USD"));
}

TEST_F(RepoReportDlgTest, AnInstrumentsOrItsDepoAccountsDefaultCustomerIsPreselected)
{
    // The default is set before the page is made, under the key of the depo accounts and not under
    // the instrument's name.
    customers->SetDefault(QStringLiteral("A"), QStringLiteral("ALF02"));  // BOND26's depo accounts
    ScriptedRepoDlg& p = MakeRepo();
    ChooseInstrument("BOND26");
    EXPECT_EQ(p.Model().f.customer, QStringLiteral("ALF02"));
    EXPECT_EQ(p.Model().f.currency, QStringLiteral("EUR"));
    // Now a default is set under the instrument's own name too, and that one is taken. Reset
    // empties the page first, so that the instrument is chosen anew and the customer preselected
    // again.
    customers->SetDefault(QStringLiteral("BOND26"), QStringLiteral("ALF01"));
    Click(IDCANCEL);
    ChooseInstrument("BOND26");
    EXPECT_EQ(p.Model().f.customer, QStringLiteral("ALF01"));
}

// Takes a repo through its first steps from both sides: the initiator's submit, the counterparty's
// affirm, and a send that the exchange refuses.
TEST_F(RepoReportDlgTest, SubmitOnAnHvnInstrumentGoesToModeFourAndTheCounterpartysAffirmToEight)
{
    ScriptedRepoDlg& p = MakeRepo();
    FillNewRepo();
    Click(IDOK);
    EXPECT_EQ(p.sent, std::vector<char>{'N'});
    EXPECT_EQ(p.Model().mode, kRepoUNI);
    EXPECT_EQ(Shown(IDC_STATE), QStringLiteral("UNI"));
    EXPECT_TRUE(On(IDC_PRINT));
    // The Print button and the print command have separate rules: in this mode the button is on
    // while the command is off.
    CmdUI print(ID_FILE_PRINT);
    print.DoUpdate(&p, false);
    EXPECT_EQ(print.Enabled(), std::optional<bool>(false)) << "the print command is off in mode 4";

    // The second argument says which side is the user's: 1 the initiator, 2 the counterparty, 3
    // both. The repo action stays '6', the initiator's lending of money, while the direction shown
    // is the counterparty's, borrowing it. The same mode reads UNI for the initiator and ADI for
    // the counterparty.
    LoadReport(kRepoUNI, 2, '6', kRepoDirBorrowMoney);
    EXPECT_EQ(Shown(IDC_STATE), QStringLiteral("ADI"));
    EXPECT_EQ(Shown(IDOK), QStringLiteral("&Affirm"));
    Click(IDOK);
    EXPECT_EQ(p.sent.back(), 'A');
    EXPECT_EQ(p.Model().mode, kRepoCOB);

    // A refused send: Error, the status line's text; Edit returns to the mode before.
    LoadReport(kRepoUNI, 2, '6', kRepoDirBorrowMoney);
    // The affirm above had moved the page on to kRepoCOB, hence the fresh load; from here on the
    // scripted send fails.
    p.succeed = false;
    Click(IDOK);
    EXPECT_EQ(p.Model().mode, kRepoError);
    EXPECT_EQ(Shown(IDC_STATE), QStringLiteral("ERR"));
    EXPECT_EQ(Shown(IDC_REPLY), QStringLiteral("Refused by the exchange"));
    EXPECT_TRUE(On(IDC_EDIT));
    Click(IDC_EDIT);
    EXPECT_EQ(p.Model().mode, kRepoUNI);
}

// With the user's firm on both sides, the direction buttons choose whose view is shown instead of
// changing the repo.
TEST_F(RepoReportDlgTest, WithBothSidesTheOtherDirectionSwapsTheSidesDataAndTheStateColumn)
{
    ScriptedRepoDlg& p = MakeRepo();
    LoadReport(kRepoUNI, 3, '6', kRepoDirLendMoney);
    EXPECT_TRUE(p.Model().IsInitiatorView());
    EXPECT_EQ(Shown(IDC_STATE), QStringLiteral("UNI"));
    EXPECT_EQ(p.Model().f.customer, QStringLiteral("ALF01"));
    // Of the other directions, the opposite side of the same repo can be chosen, but lending
    // securities would be a different repo and stays off.
    EXPECT_TRUE(On(IDC_BORROW_MONEY));
    EXPECT_FALSE(On(IDC_LEND_SECUR));

    Direction(IDC_BORROW_MONEY);
    EXPECT_FALSE(p.Model().IsInitiatorView());
    EXPECT_EQ(p.Model().direction, kRepoDirBorrowMoney);
    // The customer, the memo and the ext id are now the second side's, and the first side's memo
    // appears as the contra's.
    EXPECT_EQ(p.Model().f.customer, QStringLiteral("ALF02"));
    EXPECT_EQ(p.Model().f.memo, QStringLiteral("desk two"));
    EXPECT_EQ(p.Model().f.extId, QStringLiteral("222"));
    EXPECT_EQ(Shown(IDC_CONTRA_MEMO), QStringLiteral("desk one"));
    EXPECT_EQ(Shown(IDC_STATE), QStringLiteral("ADI"));

    // Turning back must bring the first side's data again, so the swap loses neither side's texts.
    Direction(IDC_LEND_MONEY);
    EXPECT_EQ(p.Model().f.customer, QStringLiteral("ALF01"));
    EXPECT_EQ(p.Model().f.extId, QStringLiteral("111"));
    EXPECT_EQ(Shown(IDC_STATE), QStringLiteral("UNI"));
}

// The Edit button has two meanings in this mode. For the counterparty it opens the new terms; for
// the initiator, once a change is proposed, it rejects them.
TEST_F(RepoReportDlgTest, InModeTenTheCounterpartysEditOpensTheNewTermsAndTheInitiatorAcceptsOrRejects)
{
    ScriptedRepoDlg& p = MakeRepo();
    LoadReport(kRepoBAC, 2, '6', kRepoDirBorrowMoney);
    EXPECT_FALSE(Visible(5143)) << "the new terms take the moment's place";
    EXPECT_TRUE(Visible(IDC_NEWSETTLE));
    EXPECT_TRUE(ReadOnly(IDC_PRICE2));
    EXPECT_FALSE(On(IDC_NEWDAYS));
    EXPECT_TRUE(On(IDC_EDIT));
    Click(IDC_EDIT);
    EXPECT_TRUE(p.Model().editingTerms);
    EXPECT_FALSE(ReadOnly(IDC_PRICE2));
    EXPECT_TRUE(On(IDC_NEWDAYS));
    // The new terms start from the agreed ones, the old date and price, so the counterparty
    // changes only what differs.
    EXPECT_EQ(p.Model().f.newRepurchaseDate, p.Model().f.repurchaseDate);
    EXPECT_EQ(Shown(IDC_NEWSETTLE), QStringLiteral("28 Dec 2026"));
    EXPECT_EQ(Shown(IDC_PRICE2), QStringLiteral("98.5"));
    EXPECT_TRUE(On(IDOK));
    // The days count from 15 December and not from the date shown: 16 days to the end of the month
    // and 4 more give 4 January 2027.
    Keys(IDC_NEWDAYS, "20");
    EXPECT_EQ(Shown(IDC_NEWSETTLE), QStringLiteral("04 Jan 2027"));
    // Sending new terms leaves the report in the same mode, where the other side can answer.
    Click(IDOK);
    EXPECT_EQ(p.sent, std::vector<char>{'U'});
    EXPECT_EQ(p.Model().mode, kRepoBAC);

    // The initiator's side with the change on the table.
    LoadReport(kRepoBAC, 1, '6', kRepoDirLendMoney);
    // The proposed date is written straight into the model, so SetMode, although the mode is the
    // same, has to bring the buttons in line with it.
    p.Model().f.newRepurchaseDate = QStringLiteral("04/01/27");
    p.SetMode(kRepoBAC);
    EXPECT_EQ(Shown(IDOK), QStringLiteral("&Accept"));
    EXPECT_EQ(Shown(IDC_EDIT), QStringLiteral("Reject"));
    // Reject is sent as 'R' and Accept, clicked after it, as 'M'.
    Click(IDC_EDIT);
    EXPECT_EQ(p.sent.back(), 'R');
    Click(IDOK);
    EXPECT_EQ(p.sent.back(), 'M');
}

// The issue code is the trader's to choose only on a sale of an instrument with both bits 0x4 and 0x200;
// every refresh of the page keeps it so.
TEST_F(RepoReportDlgTest, TheIssueCodeComboStaysAsItsRuleSaysThroughEveryRefresh)
{
    // Starts with a sale, so that the missing type bit alone keeps the combo off.
    MakeRepo();
    FillNewRepo(kRepoDirLendSecurities);
    EXPECT_FALSE(On(IDC_ISIN)) << "BOND26 lacks bit 0x200";
    Keys(IDC_PRICE, "99");
    EXPECT_FALSE(On(IDC_ISIN)) << "after the refresh of a price typed";
    PickIn(IDC_CUSTOMER, "ALF01");
    EXPECT_FALSE(On(IDC_ISIN)) << "after the refresh of a customer chosen";

    // Row 3 is BOND26. The new type 0x206 adds bit 0x200 to the 0x4 it needs; the wait lasts until
    // the page's model finds the instrument with that bit.
    ASSERT_TRUE(Exchange().ChangeRow("Issue", 3, {{"type", std::to_string(0x4 | 0x2 | 0x200)}}, nullptr));
    ASSERT_TRUE(WaitUntil([&] {
        CIssuesWideItem issue;
        return repo->Model().FindInstrument(issue) && (issue.type & 0x200) != 0;
    }));
    // Leaving the direction and coming back makes the page apply the rule to the new type.
    Direction(IDC_BORROW_MONEY);
    Direction(IDC_LEND_SECUR);
    EXPECT_EQ(repo->Model().side, 0);
    EXPECT_TRUE(On(IDC_ISIN)) << "a sale of a 0x4 and 0x200 instrument";
    Keys(5180, "12");
    EXPECT_TRUE(On(IDC_ISIN));
    // The instrument still has both bits, so it is the purchase that turns the combo off. The
    // quantity typed next refreshes the page and must not turn it on again.
    Direction(IDC_LEND_MONEY);
    EXPECT_EQ(repo->Model().side, 1);
    EXPECT_FALSE(On(IDC_ISIN)) << "a purchase";
    Keys(5180, "14");
    EXPECT_FALSE(On(IDC_ISIN));
}

TEST_F(RepoReportDlgTest, ResetEmptiesEverythingButTheCurrency)
{
    ScriptedRepoDlg& p = MakeRepo();
    FillNewRepo();
    // ALF02 makes the currency EUR, not the USD a new page begins with, so the check at the end
    // can tell a currency that was kept from one that was set back.
    ChooseCustomer("ALF02");
    Click(IDOK);
    ASSERT_EQ(p.Model().mode, kRepoUNI);
    Click(IDCANCEL);
    EXPECT_EQ(p.Model().mode, kRepoBlank);
    EXPECT_EQ(Shown(IDC_STATE), QStringLiteral("NEW"));
    for (const int id : std::initializer_list<int>{IDC_PRICE, 5180, IDC_RATE, IDC_DAYS, IDC_AMOUNT, IDC_AMOUNT2, IDC_PRICE2, IDC_FREE,
                         IDC_NUMBER, IDC_ISSUE_DESCR, IDC_CONTRA_DESCR, IDC_EXT_ID, IDC_REPLY})
        EXPECT_TRUE(Shown(id).isEmpty()) << id;
    EXPECT_TRUE(p.Model().f.instrument.isEmpty());
    EXPECT_TRUE(p.Model().f.customer.isEmpty());
    EXPECT_EQ(p.Model().f.currency, QStringLiteral("EUR"));
    // The empty repo action is a blank character, not a zero.
    EXPECT_EQ(p.Model().repoAction, ' ');
    EXPECT_FALSE(On(IDC_CONNECT));
}

// Inserts a money row of the firm and watches the field through two values, the first found by
// refreshing and the second by the row's own change.
TEST_F(RepoReportDlgTest, AvailableFollowsTheSandboxsAssetRowLive)
{
    const std::uint32_t money = InsertOwnMoney("2500.00");
    ASSERT_TRUE(WaitUntil([&] {
        CAssetMyFirmItem row;
        row.id = static_cast<int>(money);
        return assets->GetCount() > 0 && assets->IsSynchronized();
    }));
    ScriptedRepoDlg& p = MakeRepo();
    FillNewRepo(kRepoDirLendMoney);
    // Each try refreshes the page until the row is found and the field filled.
    ASSERT_TRUE(WaitUntil([&] {
        p.RefreshAndPush();
        return !Shown(IDC_FREE).isEmpty();
    }));
    EXPECT_EQ(Shown(IDC_FREE), QStringLiteral("2,500.00"));
    // The watcher has to hold the id of this very row, as it is the change to this row that
    // updates the field below.
    EXPECT_EQ(p.MoneyWatcher().GetObjectId(), static_cast<int>(money));
    std::string error;
    ASSERT_TRUE(Exchange().ChangeRow("Asset", money, {{"free", "3125.50"}}, &error)) << error;
    // No refresh is asked for here, unlike in the wait above: the new amount has to arrive through
    // the watcher.
    EXPECT_TRUE(WaitUntil([&] { return Shown(IDC_FREE) == QStringLiteral("3,125.50"); }));
}

TEST_F(RepoReportDlgTest, ConnectShowsTheCommunicationsPageAndHandsItTheContraThatOutlivesThePage)
{
    // The page is created here and not by MakeRepo, because it needs this frame as its parent: the
    // frame records the command and holds the chat window under the id IDD_CHAT.
    TestMainFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    ChatStub chat;
    ASSERT_TRUE(chat.Create(QString(), QString(), WS_CHILD, RECT{0, 0, 10, 10}, &frame, IDD_CHAT));
    repo = std::make_unique<ScriptedRepoDlg>(registry);
    ASSERT_TRUE(repo->Create(&frame));
    FillNewRepo();
    Click(IDC_CONNECT);
    EXPECT_EQ(frame.commands, std::vector<UINT>{ID_WINDOW_COMMUNICATIONS});
    // The page is destroyed before the wait for the chat. The contra handed over must therefore
    // not depend on the page or its model still being there.
    repo->DestroyWindow();
    repo.reset();
    ASSERT_TRUE(WaitUntil([&] { return !chat.received.empty(); }));
    EXPECT_EQ(chat.received[0], QStringLiteral("BETA"));
    chat.DestroyWindow();
}

TEST_F(RepoReportDlgTest, FavouriteKeysAndButtonsTakeInstrumentAndCustomerWhileTheirButtonsAreOn)
{
    TestMainFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    AccelTable mainKeys;
    ASSERT_TRUE(mainKeys.LoadAccelerators(IDR_MAINFRAME));
    // The main window has its own keys and is set as the application's, so that the test can see
    // which keys the page takes and which reach the frame.
    frame.SetAccelerators(mainKeys);
    app->m_pMainWnd = &frame;
    // The number at the end of the setting's name is the digit of the key: Alt+3 takes the third
    // instrument, Ctrl+2 the second customer.
    shell.favourites.insert(QStringLiteral("FavouriteInstruments/3"), QStringLiteral("BOND26"));
    shell.favourites.insert(QStringLiteral("FavouriteCustomers/2"), QStringLiteral("ALF02"));
    repo = std::make_unique<ScriptedRepoDlg>(registry);
    ASSERT_TRUE(repo->Create(&frame));
    ScriptedRepoDlg& p = *repo;
    Window* combo = &OpenInstruments();
    ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("BOND26"), *combo) >= 0; }));
    // Keys go where the focus is.
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m) {
        // The focus is looked up for each key, since the one before may have moved it. The
        // assertion leaves just this lambda; the test itself goes on.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, k, m);
    };

    key(Qt::Key_3, Qt::AltModifier);
    // The key's choice is acted on when the instrument timer fires; sending the message by hand
    // saves the wait.
    p.SendMessage(WM_TIMER, kTradeInstrumentTimer);
    EXPECT_EQ(p.Model().f.instrument, QStringLiteral("BOND26"));
    EXPECT_EQ(p.Model().mode, kRepoEntry);
    key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(p.Model().f.customer, QStringLiteral("ALF02"));
    EXPECT_TRUE(frame.commands.empty()) << "the page's keys come first";
    key(Qt::Key_F4, Qt::NoModifier);
    EXPECT_EQ(frame.commands, std::vector<UINT>{ID_WINDOW_TRADES}) << "F4 is the main window's";

    // The favourites window is scripted to be accepted with ALF01. Its run is recorded as 0, and
    // the customer follows the selection.
    shell.favoritesAccepted = true;
    shell.favoritesSelection = QStringLiteral("ALF01");
    key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(shell.favoritesRuns, std::vector<int>{0});
    EXPECT_EQ(p.Model().f.customer, QStringLiteral("ALF01"));

    // A loaded report: the instrument's key and button are off.
    LoadReport(kRepoCOB, 1, '6', kRepoDirLendMoney);
    EXPECT_FALSE(On(IDC_FAVORITE_INSTR));
    Click(IDC_FAVORITE_INSTR);
    // The focus is put on a control of the page so that the key has somewhere to go. The list of
    // runs must still hold the one from before, for the click and for the key.
    FocusControl(*Item(IDC_PRINT));
    key(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(shell.favoritesRuns, std::vector<int>{0});
    // The page goes before the frame that is its parent, and the application's pointer is cleared
    // because the frame is a local that ends with the test.
    repo->DestroyWindow();
    repo.reset();
    app->m_pMainWnd = nullptr;
}

TEST_F(RepoReportDlgTest, ThePageInModeOneAndInModeTen)
{
    InsertRegistry("list-B", "repo_bond_option", "1");
    const struct {
        bool terms;
        const char* file;
    } shots[] = {{false, "repo-report-entry.png"}, {true, "repo-report-new-terms.png"}};
    for (const auto& s : shots) {
        SCOPED_TRACE(s.file);
        // Each shot has its own colour table, reached through a global pointer. The order at the
        // end matters: first the page goes, then the pointer is cleared, and last the table is
        // freed as the pass ends.
        auto colors = std::make_unique<CAppColorTable>();
        g_pAppColorTable = colors.get();
        ScriptedRepoDlg& p = MakeRepo();
        FillNewRepo();
        Keys(IDC_MEMO, "overnight");
        // The second shot replaces the new repo with a loaded report as its counterparty sees it,
        // opens the new terms and enters 20 days.
        if (s.terms) {
            LoadReport(kRepoBAC, 2, '6', kRepoDirBorrowMoney);
            Click(IDC_EDIT);
            Keys(IDC_NEWDAYS, "20");
        }
        host.ShowWindow(SW_SHOWNA);
        p.ShowWindow(SW_SHOWNA);
        p.GetWidget()->grab();
        QImage shot;
        SaveScreenshot(p.GetWidget(), QString::fromLatin1(s.file), &shot);
        // The test asks only that a picture was taken; it does not compare what the picture shows.
        EXPECT_FALSE(shot.isNull());
        p.ShowWindow(SW_HIDE);
        repo.reset();
        g_pAppColorTable = nullptr;
    }
}

}  // namespace
}  // namespace trade_dlg_test
