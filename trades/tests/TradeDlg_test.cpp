// The Trade Report page over the sandbox, offscreen, controls driven by id: the instrument chosen
// through its 500 ms timer, the scheme and customer lists that follow it, the amount as it is typed,
// the indicator, Submit, Delete and Edit through a scripted send, Connect, Reset, the keys and the
// favourites, the default customer, and the screenshots.
#include "trades/tests/TradePageTestSupport.h"

#include "news/resources/ChatSymbols.h"

namespace trade_dlg_test {

// Drives the currency list by hand, with the test playing the stream. The flag is applied as rows
// are inserted, so the list has to be filled again before a switch shows in its contents.
TEST(TradePriceCurrencies, PercentPricesListPctAloneAndOtherPricesEverythingElse)
{
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CTradeDlg::CPrCurrDO> list{registry};
    const auto row = [](int id, const char* code, const char* rate) {
        CCurrencyItem item(QString::fromLatin1(code));
        item.id = id;
        item.item_value = QString::fromLatin1(rate);
        return item;
    };
    const auto fill = [&] {
        // The lock covers the stream start and the three inserts, and goes when the lambda
        // returns, before the list is read.
        TableLock lock(list.Lock());
        list.OnStreamBegin();
        list.InsertItem(row(1, "USD", "1.000000"));
        list.InsertItem(row(2, "PCT", "1.000000"));
        list.InsertItem(row(3, "EUR", "1.085000"));
    };
    fill();
    // PCT was inserted but not admitted. The codes come back as EUR, USD although USD went in
    // first, so the expected order is not that of the inserts.
    EXPECT_EQ(TradeCurrencyCodes(list), (QStringList{"EUR", "USD"}));
    // The result tells whether the flag changed: true here, false for the repeat below.
    EXPECT_TRUE(list.SetPercentPrices(true));
    EXPECT_FALSE(list.SetPercentPrices(true)) << "the same flag changes nothing";
    fill();
    EXPECT_EQ(TradeCurrencyCodes(list), (QStringList{"PCT"}));

    // The rule is the inserts': a listed row that changes stays listed.
    EXPECT_TRUE(list.SetPercentPrices(false));
    fill();
    // The flag goes up without a refill, so USD is now a listed row that a fresh insert would not
    // admit.
    list.SetPercentPrices(true);
    {
        TableLock lock(list.Lock());
        list.UpdateItem(row(1, "USD", "1.010000"));
    }
    EXPECT_TRUE(TradeCurrencyCodes(list).contains(QStringLiteral("USD")));
}

TEST_F(TradeDlgTest, ChoosingAnInstrumentEntersTheReportAndNarrowsSchemesCustomersAndContras)
{
    ScriptedTradeDlg& p = MakePage();
    EXPECT_EQ(p.Model().mode, kTradeBlank);
    EXPECT_EQ(Text(IDC_STATE), QStringLiteral("NEW"));
    EXPECT_FALSE(Enabled(IDC_CONNECT));
    EXPECT_FALSE(Enabled(IDOK));

    Choose("ACME");
    EXPECT_EQ(p.Model().mode, kTradeEntry);
    EXPECT_TRUE(Enabled(IDOK));
    EXPECT_TRUE(Enabled(IDC_CONTRA));
    EXPECT_EQ(p.Customers().WatchedIssue().name, QStringLiteral("ACME"));
    EXPECT_TRUE(p.Schemes().HasFilter());
    Window* schemes = p.GetDlgItem(IDC_SCHEME);
    // The scheme list fills asynchronously. Waiting for DVP first gives the two absence checks
    // below a meaning, since an empty list would pass them as well.
    ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("DVP"), *schemes) >= 0; }));
    EXPECT_GE(FindComboKey(QStringLiteral("PRE"), *schemes), 0);
    EXPECT_LT(FindComboKey(QStringLiteral("GRS"), *schemes), 0) << "a scheme for HVN instruments only";
    EXPECT_LT(FindComboKey(QStringLiteral("T+N"), *schemes), 0);
    Window* contras = p.GetDlgItem(IDC_CONTRA);
    EXPECT_TRUE(Lists(*contras, "CS"));
    EXPECT_EQ(p.Model().f.settlCurrency, QStringLiteral("USD")) << "[TradeReport] DefSttlCurCls";

    // This instrument moves the report to HVN, which reverses the earlier picture: CS leaves the
    // contras, GRS appears among the schemes and DVP goes.
    Choose("BOND26");
    EXPECT_EQ(p.Model().f.reg, QStringLiteral("HVN"));
    EXPECT_FALSE(Lists(*contras, "CS")) << "no clearing counterparty for HVN";
    // GRS is awaited before DVP is checked, so the absence is read from the new scheme list and
    // not from a list still loading.
    ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("GRS"), *schemes) >= 0; }));
    EXPECT_LT(FindComboKey(QStringLiteral("DVP"), *schemes), 0);
    EXPECT_EQ(p.Customers().WatchedIssue().name, QStringLiteral("BOND26"));

    Choose("GULD28");
    EXPECT_EQ(p.Model().f.reg, QStringLiteral("LOA"));
    EXPECT_TRUE(Lists(*contras, "CS"));
    EXPECT_TRUE(p.PriceCurrencies().PercentPrices()) << "a delivery instrument is priced in percent";
    EXPECT_TRUE(WaitUntil([&] { return TradeCurrencyCodes(p.PriceCurrencies()) == QStringList{"PCT"}; }));
    Choose("ACME");
    // Going back to ACME has to undo the percent rule. Both conditions sit in one wait because the
    // refill is not immediate: EUR must have arrived and PCT must be gone.
    EXPECT_TRUE(WaitUntil([&] {
        const QStringList codes = TradeCurrencyCodes(p.PriceCurrencies());
        return codes.contains(QStringLiteral("EUR")) && !codes.contains(QStringLiteral("PCT"));
    }));
}

TEST_F(TradeDlgTest, TypingPriceAndQuantityUpdatesTheAmountAndTheIndicatorFlipsTheStateColour)
{
    ScriptedTradeDlg& p = MakePage();
    FillNewReport();
    // ACME is priced in EUR (rate 1.085) and paid in USD: 10 x 3 / 1.085.
    EXPECT_EQ(p.Model().f.priceCurrency, QStringLiteral("EUR"));
    EXPECT_EQ(Text(IDC_AMOUNT), QStringLiteral("27.65"));
    // Only the quantity changes, from 3 to 12, and the price stays 10. The amount becomes 12 x 10
    // / 1.085 = 110.599, shown as 110.60.
    Type(kQuantity, "12");
    EXPECT_EQ(Text(IDC_AMOUNT), QStringLiteral("110.60"));
    // The state field is painted in the state colour: light red for a sale, light blue for a purchase.
    const auto shownColour = [&] {
        // A paint asks the colours and the change paints again: the second picture shows them.
        QWidget* state = p.GetDlgItem(IDC_STATE)->GetWidget();
        state->grab();
        const QImage shot = state->grab().toImage();
        // A pixel close to the corner stands for the field's background, which is what carries the
        // state colour.
        const QColor c = shot.pixelColor(2, 2);
        return static_cast<COLORREF>(RGB(c.red(), c.green(), c.blue()));
    };
    EXPECT_EQ(p.Model().stateColour, kTradeSaleColour);
    EXPECT_EQ(shownColour(), kTradeSaleColour);
    // The button toggles the direction: 0 is the sale and 1 the purchase. A second press goes
    // back, and the model's colour and the painted one are compared after both presses.
    Press(IDC_BUYSEL);
    EXPECT_EQ(p.Model().direction, 1);
    EXPECT_EQ(p.Model().stateColour, kTradePurchaseColour);
    EXPECT_EQ(shownColour(), kTradePurchaseColour);
    Press(IDC_BUYSEL);
    EXPECT_EQ(p.Model().stateColour, kTradeSaleColour);
    EXPECT_EQ(shownColour(), kTradeSaleColour);
}

// Pressing the indicator flips the direction in all three cases, but the page changes to the other
// side's data just in the first. That takes both ownership 3 and a transaction number; the second
// case lacks the ownership and the third the number.
TEST_F(TradeDlgTest, TheIndicatorMovesALoadedTPlusNReportOfBothDesksToTheOtherSidesData)
{
    // A number the exchange holds no report under: the page would follow that report and refill itself.
    const struct {
        int ownership;
        const char* transaction;
        bool switches;
    } cases[] = {{3, "000000900", true}, {2, "000000900", false}, {3, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownership << " '" << c.transaction << "'");
        ScriptedTradeDlg& p = MakePage();
        FillNewReport();
        // The report is written straight into the model, over the one FillNewReport entered, so
        // PushControls has to bring the controls into line before the button is pressed.
        CTradeReportModel& m = p.Model();
        m.f.reg = QStringLiteral("T+N");
        m.f.transaction = QString::fromLatin1(c.transaction);
        m.f.tradeMoment = QStringLiteral("14/12/26 10:00:00:00");
        m.f.initCustomer = QStringLiteral("ALF01");
        m.f.confCustomer = QStringLiteral("ALF02");
        m.f.initMemo = QStringLiteral("desk one");
        m.f.confMemo = QStringLiteral("desk two");
        m.SetMode(kTradeNEO);
        // Set after SetMode, so that the case's own value is the one in force when the button is
        // pressed.
        m.ownership = c.ownership;
        p.PushControls();
        Press(IDC_BUYSEL);
        // False means the page now works on the confirming side, and Memo() then answers with
        // confMemo, "desk two", instead of initMemo.
        EXPECT_EQ(m.initiatorSide, !c.switches);
        EXPECT_EQ(m.direction, 1);
        EXPECT_EQ(m.Memo(), QString::fromLatin1(c.switches ? "desk two" : "desk one"));
        EXPECT_EQ(m.f.initMemo, QStringLiteral("desk one")) << "the other side's text is kept";
    }
}

// The report is filled in first, so that the empty fields afterwards are the work of the reset and
// not of a new page.
TEST_F(TradeDlgTest, ResetReturnsToBlankWithEveryFieldEmpty)
{
    ScriptedTradeDlg& p = MakePage();
    FillNewReport();
    Press(IDCANCEL);
    EXPECT_EQ(p.Model().mode, kTradeBlank);
    for (const int id : {IDC_ISSUE_DESCR, IDC_CONTRA_DESCR, IDC_PRICE, kQuantity, IDC_AMOUNT, IDC_NUMBER, IDC_DAYS,
                         IDC_SETTLE, IDC_REPLY})
        EXPECT_TRUE(Text(id).trimmed().isEmpty()) << id;
    EXPECT_TRUE(p.Model().f.instrument.isEmpty());
    EXPECT_TRUE(p.Model().f.contra.isEmpty());
    EXPECT_TRUE(p.Model().f.settlCurrency.isEmpty());
    EXPECT_EQ(Text(IDC_STATE), QStringLiteral("NEW"));
}

TEST_F(TradeDlgTest, SubmitSendsTheModesActionAndMovesToTheNextMode)
{
    // The next mode does not follow from the action alone: 'N' leads to NEW from entry but to COM
    // from an accepted quote, and 'A' to COB, COM or COL. Hence the starting mode is part of each
    // case.
    const struct {
        int mode;
        int ownership;
        int direction;  // a sale in EOM would need its issue code
        char action;
        int next;
    } cases[] = {
        {kTradeEntry, 1, 0, 'N', kTradeNEW}, {kTradeNEI, 2, 0, 'A', kTradeCOB},
        {kTradeQuoteAccept, 1, 0, 'N', kTradeCOM}, {kTradeNEW, 2, 0, 'A', kTradeCOM},
        {kTradeNEO, 2, 0, 'T', kTradeEOM}, {kTradeEOM, 1, 1, 'T', kTradeEOA},
        {kTradeEOA, 2, 0, 'T', kTradeCOB}, {kTradeNEL, 2, 0, 'A', kTradeCOL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new page per case starts with an empty record of sends, which the count of one below
        // depends on.
        ScriptedTradeDlg& p = MakePage();
        LoadAs(c.mode, c.ownership, c.direction);
        ASSERT_TRUE(Enabled(IDOK));
        Press(IDOK);
        // Stops the case if nothing was sent, because the next line reads the first element.
        ASSERT_EQ(p.sent.size(), 1u);
        EXPECT_EQ(p.sent[0], c.action);
        EXPECT_EQ(p.Model().mode, c.next);
        // The mode left behind is kept on success too; after a failure it is what Edit goes back
        // to.
        EXPECT_EQ(p.Model().previousMode, c.mode);
    }
}

TEST_F(TradeDlgTest, AFailedSendSetsErrorAndEditRestoresThePreviousModeWithTheFieldsIntact)
{
    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("DialogWarning"),
                                                      QStringLiteral("ShowPopUpWarning"), QStringLiteral("1")));
    // Has to exist before Submit is pressed, as it takes the warning box in place of a user.
    BoxRecorder boxes;
    ScriptedTradeDlg& p = MakePage();
    FillNewReport();
    p.succeed = false;
    Press(IDOK);
    EXPECT_EQ(p.Model().mode, kTradeError);
    ASSERT_EQ(boxes.boxes.size(), 1u) << "the warning box the trader asked for";
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("Refused by the exchange")));
    EXPECT_EQ(Text(IDC_STATE), QStringLiteral("ERR"));
    EXPECT_EQ(Text(IDC_REPLY), QStringLiteral("Refused by the exchange"));
    EXPECT_TRUE(p.Model().busy) << "a failed send leaves the page busy: state and status line in dark red";
    for (const int id : {IDC_STATE, IDC_REPLY}) {
        QWidget* w = p.GetDlgItem(id)->GetWidget();
        // The control gets its text colour while painting, so the grab must come before the
        // palette is read.
        w->grab();
        // The state is a static; the status line a read-only edit, which draws its text in the Text role.
        const QPalette::ColorRole role = id == IDC_STATE ? QPalette::WindowText : QPalette::Text;
        EXPECT_EQ(w->palette().color(role), QColor(127, 0, 0)) << id;
    }
    EXPECT_TRUE(Enabled(IDC_EDIT));
    EXPECT_FALSE(Enabled(IDOK));
    // Edit leaves the error mode for the one Submit was pressed in. The instrument, contra and
    // amount must still be there, so the trader can correct and send again.
    Press(IDC_EDIT);
    EXPECT_EQ(p.Model().mode, kTradeEntry);
    EXPECT_EQ(p.Model().f.instrument, QStringLiteral("ACME"));
    EXPECT_EQ(p.Model().f.contra, QStringLiteral("BETA"));
    EXPECT_EQ(Text(IDC_AMOUNT), QStringLiteral("27.65"));
    EXPECT_TRUE(Enabled(IDOK));
    // Edit keeps the failure's dark red until the next send goes through.
    EXPECT_TRUE(p.Model().busy) << "after Edit";
    QWidget* reply = p.GetDlgItem(IDC_REPLY)->GetWidget();
    reply->grab();
    EXPECT_EQ(reply->palette().color(QPalette::Text), QColor(127, 0, 0)) << "after Edit";
    p.succeed = true;
    Press(IDOK);
    EXPECT_FALSE(p.Model().busy) << "after a send that went through";
}

TEST_F(TradeDlgTest, AValidationGapIsShownAndNothingIsSent)
{
    ScriptedTradeDlg& p = MakePage();
    // The fields are entered one by one instead of through FillNewReport, which would also supply
    // the contra whose absence is tested.
    Choose("ACME");
    Type(IDC_PRICE, "10");
    Type(kQuantity, "3");
    Press(IDOK);
    // A report stopped by validation ends in the same error mode as a refused send, so the empty
    // record is what tells the two apart. Edit is again the way back.
    EXPECT_TRUE(p.sent.empty());
    EXPECT_EQ(p.Model().mode, kTradeError);
    EXPECT_EQ(Text(IDC_REPLY), QStringLiteral("Contra was not defined"));
    Press(IDC_EDIT);
    EXPECT_EQ(p.Model().mode, kTradeEntry);
    EXPECT_EQ(Text(IDC_PRICE), QStringLiteral("10"));
}

TEST_F(TradeDlgTest, DeleteAsksFirstUnderConfDelAndNoSendsNothing)
{
    // Written before the page is made, so the setting is in place whenever the page reads it.
    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("TradeReport"), QStringLiteral("ConfDel"),
                                                      QStringLiteral("1")));
    ScriptedTradeDlg& p = MakePage();
    LoadAs(kTradeNEW, 1);
    ASSERT_TRUE(Enabled(IDC_DELETE));
    {
        // The recorder answers the question with the button it was given. Its block ends before
        // the second recorder is made, so No and Yes do not overlap.
        BoxRecorder no(IDNO);
        Press(IDC_DELETE);
        ASSERT_EQ(no.boxes.size(), 1u);
        EXPECT_EQ(no.boxes[0].text, QStringLiteral("Confirm deleting?"));
    }
    EXPECT_TRUE(p.sent.empty());
    EXPECT_EQ(p.Model().mode, kTradeNEW);
    {
        BoxRecorder yes(IDYES);
        Press(IDC_DELETE);
    }
    // Comparing the whole record shows one 'D' from two presses: the one answered No added
    // nothing.
    EXPECT_EQ(p.sent, std::vector<char>{'D'});
    EXPECT_EQ(p.Model().mode, kTradeDEL);
}

TEST_F(TradeDlgTest, ConnectShowsTheCommunicationsPageAndHandsItTheContraThatOutlivesThePage)
{
    TestMainFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    ChatStub chat;
    // The stub is a child of the frame under the communications page's own id, and collects the
    // text it receives.
    ASSERT_TRUE(chat.Create(QString(), QString(), WS_CHILD, RECT{0, 0, 10, 10}, &frame, IDD_CHAT));
    MakePage(&frame);
    FillNewReport();
    Press(IDC_CONNECT);
    EXPECT_EQ(frame.commands, std::vector<UINT>{ID_WINDOW_COMMUNICATIONS});
    // The page is destroyed before the test waits for the contra, so the text handed over must not
    // depend on the page still being there.
    page->DestroyWindow();
    page.reset();
    ASSERT_TRUE(WaitUntil([&] { return !chat.received.empty(); }));
    EXPECT_EQ(chat.received[0], QStringLiteral("BETA"));
    chat.DestroyWindow();
}

TEST_F(TradeDlgTest, FavouriteKeysTakeInstrumentAndCustomerAndTheMainWindowKeepsItsOwnKeys)
{
    TestMainFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    AccelTable mainKeys;
    ASSERT_TRUE(mainKeys.LoadAccelerators(IDR_MAINFRAME));
    frame.SetAccelerators(mainKeys);
    // The application now points at a frame local to this test, so the pointer is cleared at the
    // end, before the frame goes out of scope.
    app->m_pMainWnd = &frame;
    // The number in the key is the digit pressed: Alt+3 takes the third instrument and Ctrl+2 the
    // second customer.
    shell.favourites.insert(QStringLiteral("FavouriteInstruments/3"), QStringLiteral("ACME"));
    shell.favourites.insert(QStringLiteral("FavouriteCustomers/2"), QStringLiteral("ALF02"));
    ScriptedTradeDlg& p = MakePage(&frame);
    Window* combo = p.GetDlgItem(IDC_ISSUE);
    // The instrument list loads asynchronously, and ACME has to be in it before a favourite key
    // can choose it.
    ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("ACME"), *combo) >= 0; }));

    Key(Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(p.Model().f.instrument, QStringLiteral("ACME"));
    EXPECT_EQ(p.Model().mode, kTradeEntry);
    Key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(p.Model().Customer(), QStringLiteral("ALF02"));
    EXPECT_TRUE(frame.commands.empty()) << "the page's keys come first";
    Key(Qt::Key_F4, Qt::NoModifier);
    EXPECT_EQ(frame.commands, std::vector<UINT>{ID_WINDOW_TRADES}) << "F4 is the main window's";

    // The favourites dialogs behind the heart buttons (Ctrl+I and Ctrl+K).
    shell.favoritesAccepted = true;
    shell.favoritesSelection = QStringLiteral("BOND26");
    Key(Qt::Key_I, Qt::ControlModifier);
    // The recorded runs tell the two dialogs apart: 1 for instruments and 0 for customers.
    EXPECT_EQ(shell.favoritesRuns, std::vector<int>{1});
    EXPECT_EQ(p.Model().f.instrument, QStringLiteral("BOND26"));
    shell.favoritesSelection = QStringLiteral("ALF01");
    Press(IDC_FAVORITE_CUST);
    EXPECT_EQ(shell.favoritesRuns, (std::vector<int>{1, 0}));
    EXPECT_EQ(p.Model().Customer(), QStringLiteral("ALF01"));
    // The page is a child of the local frame, so it is taken down while the frame still exists.
    page->DestroyWindow();
    page.reset();
    app->m_pMainWnd = nullptr;
}

TEST_F(TradeDlgTest, TheDefaultCustomerIsThePerInstrumentOneAndTheListReopensWhenDefaultsChange)
{
    customers->SetDefault(QStringLiteral("ACME"), QStringLiteral("ALF02"));
    customers->SetDefault(QStringLiteral("A"), QStringLiteral("ALF01"));  // NWND's and ACME's depo account
    ScriptedTradeDlg& p = MakePage();
    Choose("ACME");
    EXPECT_EQ(p.Model().Customer(), QStringLiteral("ALF02"));
    // NWND has no default of its own, just the one under "A". The customer must come out empty, so
    // ALF02 from ACME may not linger either.
    Choose("NWND");
    EXPECT_TRUE(p.Model().Customer().isEmpty()) << "a default of the depo account alone is not taken";

    // Rows must be present first, or the count of zero expected below would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return p.Customers().GetCount() > 0; }));
    g_bEmptyCustomerCombo = 1;  // what the list admits changes; only a reopen shows it
    p.SendMessage(WM_FE_DEFCUSTCHANGED);
    // Zero rows could also mean a list that is still loading, so the list must be synchronized as
    // well.
    EXPECT_TRUE(WaitUntil([&] { return p.Customers().IsSynchronized() && p.Customers().GetCount() == 0; }));
    // The flag is global, so setting it back also protects later tests, besides letting the second
    // reopen bring the rows back.
    g_bEmptyCustomerCombo = 0;
    p.SendMessage(WM_FE_DEFCUSTCHANGED);
    EXPECT_TRUE(WaitUntil([&] { return p.Customers().GetCount() > 0; }));
}

TEST_F(TradeDlgTest, ThePageInEntryAndInError)
{
    const struct {
        bool fail;
        const char* file;
    } shots[] = {{false, "trade-report-entry.png"}, {true, "trade-report-error.png"}};
    for (const auto& s : shots) {
        SCOPED_TRACE(s.file);
        auto colors = std::make_unique<CAppColorTable>();
        // The global borrows a table owned by this pass of the loop. The page is released and the
        // pointer cleared before the table is destroyed at the end of the pass.
        g_pAppColorTable = colors.get();
        ScriptedTradeDlg& p = MakePage();
        FillNewReport();
        if (s.fail) {
            p.succeed = false;
            Press(IDOK);
            EXPECT_EQ(p.Model().mode, kTradeError);
        }
        host.ShowWindow(SW_SHOWNA);
        p.ShowWindow(SW_SHOWNA);
        p.GetWidget()->grab();  // the paint that asks the controls' colours
        QImage shot;
        SaveScreenshot(p.GetWidget(), QString::fromLatin1(s.file), &shot);
        EXPECT_FALSE(shot.isNull());
        p.ShowWindow(SW_HIDE);
        page.reset();
        g_pAppColorTable = nullptr;
    }
}

}  // namespace trade_dlg_test
