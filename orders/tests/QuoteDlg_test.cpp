// The Quote Update page over the sandbox, offscreen: instruments chosen in the combo, the own orders of
// the instrument loaded into both sides, records dropped, pasted and handed over, the order-book
// watchers, the own-order pop-ups, the favourite keys and the page's guard against instruments whose
// orders must be signed.
#include "orders/tests/QuoteDlgTestSupport.h"

#include "platform/ui/Clipboard.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace quote_dlg_test {

// The applied count carries this test: the name alone would also read ACME if NWND had been
// applied first and then replaced.
TEST_F(QuoteDlgTest, ChoosingInstrumentsQuicklyAppliesOnlyTheLastHalfASecondAfterTheLastChoice)
{
    CStockUpdateDlg& page = MakePage();
    Select(page, "NWND");
    Select(page, "ACME");
    // The clock is read after the second choice, so the delay is measured from ACME and not from
    // NWND. The limit of 450 ms leaves 50 ms of slack below the half second.
    const auto chosen = std::chrono::steady_clock::now();
    EXPECT_TRUE(page.m_strIssue.isEmpty()) << "nothing applied while the choice may still change";
    ASSERT_TRUE(WaitUntil([&] { return page.m_strIssue == QStringLiteral("ACME"); }));
    EXPECT_GE(std::chrono::steady_clock::now() - chosen, std::chrono::milliseconds(450));
    EXPECT_EQ(page.GetAppliedInstrumentCount(), 1) << "NWND never applied";
    // The instrument's name is already set here, but the bound order is checked only once the page
    // has settled. Id 7 is ALFA's own bid in ACME.
    Settle(page);
    EXPECT_EQ(Bound(page, true), 7);
}

TEST_F(QuoteDlgTest, TheInstrumentsOwnOrdersLoadIntoBothSidesOrTheDefaults)
{
    // The exchange hands out the id of the new ask, so it is kept for the table below instead of
    // being written as a number. With this row NWND has an own order on both sides, while ACME has
    // one on the bid only.
    CStockUpdateDlg& page = MakePage();
    const std::uint32_t ask = InsertOwnOrder("NWND", 'A', "102.50000", "60");
    const struct {
        const char* issue;
        std::int32_t bidId;
        const char* bidPrice;
        const char* bidQty;
        std::int32_t askId;
        const char* askCustomer;
    } cases[] = {
        // ALFA bids ACME at 53.9 (id 7) and nothing on the ask: the ask side takes the defaults.
        {"ACME", 7, "53.9", "400", 0, "ALF01"},
        {"NWND", 1, "101.25", "500", static_cast<std::int32_t>(ask), "ALF02"},
    };
    // ACME comes first on purpose: its ask buttons must be off with id 0, and the same buttons
    // must come on again when NWND binds the inserted ask.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        Choose(page, c.issue);
        EXPECT_EQ(Bound(page, true), c.bidId);
        // Prices and quantities are stored in different BCD formats, so each comparison has to
        // name the format of its own field.
        EXPECT_TRUE(SameDecimal(Form(page, true).price, kBcdPrice, c.bidPrice)) << DecimalText(Form(page, true).price, kBcdPrice);
        EXPECT_TRUE(SameDecimal(Form(page, true).qty, kBcdQuantity, c.bidQty));
        EXPECT_EQ(Text(page, IDC_QU_BID_CUSTOMER), QStringLiteral("ALF01"));
        EXPECT_EQ(Bound(page, false), c.askId);
        EXPECT_EQ(Text(page, IDC_QU_ASK_CUSTOMER), QString::fromLatin1(c.askCustomer));
        EXPECT_TRUE(Enabled(page, IDC_QU_DELETE_EDIT_BID));
        EXPECT_EQ(Enabled(page, IDC_QU_DELETE_EDIT_ASK), c.askId != 0);
        EXPECT_EQ(Enabled(page, IDC_QU_ASK_OWN_ORDERS), c.askId != 0);
        EXPECT_TRUE(Enabled(page, IDC_QU_BID_OWN_ORDERS));
        EXPECT_TRUE(Enabled(page, IDC_QU_SEND));
    }
    // The command is sent directly, so this part does not depend on focus or on a key reaching the
    // page. At this point NWND is bound on both sides, which gives the reset something to clear.
    page.SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_TRUE(page.m_strIssue.isEmpty()) << "Escape resets";
    EXPECT_EQ(Bound(page, true), 0);
    EXPECT_FALSE(Enabled(page, IDC_QU_SEND));
    EXPECT_FALSE(Enabled(page, IDC_QU_BID_PRICE));
}

// Escape pressed in a field of the page, as the trader presses it.
TEST_F(QuoteDlgTest, EscapeInAFieldResetsThePage)
{
    CStockUpdateDlg& page = MakePage();
    Choose(page, "ACME");
    // Without this stop the check for an empty name at the end would also pass on a page that
    // never applied an instrument.
    ASSERT_FALSE(page.m_strIssue.isEmpty());
    ShowActive(page);
    QWidget* price = page.GetDlgItem(IDC_QU_BID_PRICE)->GetWidget();
    QTest::mouseClick(price, Qt::LeftButton);
    // The key is sent only when the field really holds the focus, because the test is about Escape
    // travelling from a field up to the page.
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == price; }));
    QTest::keyClick(price, Qt::Key_Escape);
    EXPECT_TRUE(page.m_strIssue.isEmpty());
    EXPECT_FALSE(Enabled(page, IDC_QU_SEND));
}

TEST_F(QuoteDlgTest, AnOrderBookInstrumentDisablesPayConditionAndRegAndForcesC)
{
    CStockUpdateDlg& page = MakePage();
    const struct {
        const char* issue;
        // NWND is chosen twice so that the change is seen in both directions: ACME must enable the
        // four controls again, and the return to NWND must disable them once more.
        bool orderBook;
    } cases[] = {{"NWND", true}, {"ACME", false}, {"NWND", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        Choose(page, c.issue);
        for (const int id : {IDC_QU_BID_PAY_CONDITION, IDC_QU_BID_REG, IDC_QU_ASK_PAY_CONDITION, IDC_QU_ASK_REG})
            EXPECT_EQ(Enabled(page, id), !c.orderBook) << id;
        // For ACME only the enabled state is checked; the forced values are expected of order-book
        // instruments.
        if (c.orderBook) {
            EXPECT_EQ(Form(page, true).delivery_text, QStringLiteral("C"));
            EXPECT_EQ(Form(page, false).delivery_text, QStringLiteral("C"));
            EXPECT_EQ(Form(page, false).paycond, QStringLiteral("U")) << "the pay condition of USD";
        }
    }
}

TEST_F(QuoteDlgTest, RecordsFillTheSidesByTheirKind)
{
    // The recorder lives through the whole test. Its count is 1 after the refused gateway order
    // and must still be 1 at the end, which shows that none of the later drops raised a box.
    BoxRecorder boxes;
    CStockUpdateDlg& page = MakePage();

    // A gateway order of the user's own firm: refused, nothing changes.
    BookRow gateway;
    gateway.firm = "ALFA";
    gateway.id = 1;
    gateway.typeWks = 1;
    // The temporary record dies at the end of this statement, so the page must have finished with
    // the pointer when the call returns.
    page.OnDataDropped(std::make_unique<CDataDriver>(Export(gateway)).get(), 0, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Gateway orders can be deleted only through Buy/Sell Order tabs"));
    EXPECT_TRUE(page.m_strIssue.isEmpty());

    // Another firm's bid: its price stays, the side binds to the user's best own bid (id 1).
    DropSettled(page, Export(BookRow{}));
    EXPECT_EQ(page.m_strIssue, QStringLiteral("NWND"));
    EXPECT_EQ(Bound(page, true), 1);
    // Own bid 1 stands at 101.25 in the sandbox, so 101.00 shows that the dropped price won, while
    // the id and the quantity of 500 come from the own order.
    EXPECT_TRUE(SameDecimal(Form(page, true).price, kBcdPrice, "101.00"));
    EXPECT_TRUE(SameDecimal(Form(page, true).qty, kBcdQuantity, "500")) << "the own order's quantity";

    // Another firm's ask, no own ask: id 0, the row's values.
    BookRow ask;
    ask.side = 'A';
    ask.id = 4;
    ask.price = "101.75000";
    DropSettled(page, Export(ask));
    ExpectUnboundAt(page, false, "101.75");
    EXPECT_TRUE(SameDecimal(Form(page, false).qty, kBcdQuantity, "300"));
    EXPECT_EQ(page.GetSide(false).customer, QStringLiteral("BET01"));

    // A firm-minder row of the user's firm fills both sides; bid id 7 is the user's, with its price.
    DropSettled(page, ExportOwnQuote("ACME", "ALFA", 7, 0, "53.10", "54.90", nullptr));
    EXPECT_EQ(page.m_strIssue, QStringLiteral("ACME"));
    // The row offers 53.10 with bid id 7 and 54.90 with ask id 0. The bid finds its order and
    // takes that order's 53.9 instead; the ask has no order to bind to and keeps the row's price.
    EXPECT_EQ(Bound(page, true), 7);
    EXPECT_TRUE(SameDecimal(Form(page, true).price, kBcdPrice, "53.9")) << "the bound order's price";
    ExpectUnboundAt(page, false, "54.9");

    // An alert's instrument: prices and quantities of both sides.
    DropSettled(page, AlertInstrument("ACME"));
    // The ask stood at 54.9 after the previous drop, so 54.45 proves that the alert's price
    // replaced it.
    EXPECT_TRUE(SameDecimal(Form(page, false).price, kBcdPrice, "54.45"));
    EXPECT_TRUE(SameDecimal(Form(page, false).qty, kBcdQuantity, "90"));

    // "Reg" from a book row: the regime letter, not the pay-condition letter before it.
    BookRow regime;
    regime.issue = "ACME";
    regime.side = 'A';
    regime.id = 8;
    regime.days = 0;
    regime.dcc = "D";
    CDataDriver regimeRecords = Export(regime);
    // ACME is already the page's instrument, and the field is read straight after the call without
    // settling.
    page.OnDataDropped(&regimeRecords, 0, 0);
    EXPECT_EQ(Form(page, false).delivery_text, QStringLiteral("D"));

    // The user's firm's row with an id its own orders do not hold: the side stays unbound.
    BookRow stranger;
    stranger.issue = "ACME";
    stranger.firm = "ALFA";
    // The firm alone does not bind a row. Id 7 above was found among the user's orders, whereas
    // 999 is not, so only the row's price is taken over.
    stranger.id = 999;
    stranger.price = "53.70000";
    DropSettled(page, Export(stranger));
    ExpectUnboundAt(page, true, "53.7");
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(QuoteDlgTest, TheBoundOrderLeavingTheBookClearsItsSide)
{
    CStockUpdateDlg& page = MakePage();
    Choose(page, "ACME");
    ASSERT_EQ(Bound(page, true), 7);
    // The watcher must hold the book before the row is deleted. Otherwise the test might exercise
    // the first load instead of an order leaving a loaded book.
    ASSERT_TRUE(WaitUntil([&] { return page.GetBidBookWatcher().IsSynchronized(); }));
    std::string error;
    ASSERT_TRUE(Exchange().DeleteRow("Quote", 7, &error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return Bound(page, true) == 0; }));
    // The stored number and the visible text are checked separately: a cleared side holds zero but
    // shows an empty field.
    EXPECT_TRUE(IsBcdZero(Form(page, true).price, kBcdPrice));
    EXPECT_TRUE(Text(page, IDC_QU_BID_PRICE).isEmpty());
    EXPECT_FALSE(Enabled(page, IDC_QU_DELETE_BID));
    EXPECT_EQ(page.m_strIssue, QStringLiteral("ACME")) << "only the side is cleared";
}

TEST_F(QuoteDlgTest, AnOrderChosenInThePopUpBindsItsSideWithItsDuration)
{
    // The new bid at 53.5 lies below order 7 at 53.9, so order 7 still binds first. The duration
    // 65000 is the value that the page shows as GTC.
    const std::uint32_t gtc = InsertOwnOrder("ACME", 'B', "53.50000", "25", 65000);
    CStockUpdateDlg& page = MakePage();
    ShowActive(page);
    Choose(page, "ACME");
    ASSERT_EQ(Bound(page, true), 7) << "the best bid first";
    page.GetDlgItem(IDC_QU_BID_MEMO)->SetFocus();
    Press(page, IDC_QU_BID_OWN_ORDERS);
    CBidOrderListWnd& list = page.GetBidOrderList();
    ASSERT_TRUE(list.GetSafeHwnd());
    // Both own bids must have arrived before a row is looked up, since the focus works with row
    // indexes and an index depends on what the table holds.
    ASSERT_TRUE(WaitUntil([&] { return list.GetTable().GetCount() == 2; }));
    EXPECT_EQ(list.GetFocusRow(), list.GetTable().FindIndexById(7)) << "the bound order selected";
    list.SetFocusRow(list.GetTable().FindIndexById(static_cast<int>(gtc)), FALSE);
    list.Choose();
    // There is no wait here: the side must be bound by the time Choose returns.
    EXPECT_EQ(Bound(page, true), static_cast<std::int32_t>(gtc));
    EXPECT_EQ(Text(page, IDC_QU_BID_DURATION), QStringLiteral("GTC"));
    EXPECT_TRUE(SameDecimal(Form(page, true).qty, kBcdQuantity, "25"));

    // A choice the side's table does not hold changes nothing.
    page.SendMessage(WM_FE_ORDERCHOSEN, 4242, 'B');
    EXPECT_EQ(Bound(page, true), static_cast<std::int32_t>(gtc));
}

TEST_F(QuoteDlgTest, CtrlDigitFillsTheFocusedSideOnlyWhileItsFavouriteButtonIsEnabled)
{
    // The last part of the key is the digit to be pressed. ALF02 differs from the default customer
    // ALF01, so a fill by the key can be told from a fill by the instrument.
    shell.favourites.insert(QStringLiteral("FavouriteCustomers/3"), QStringLiteral("ALF02"));
    CStockUpdateDlg& page = MakePage();
    ShowActive(page);
    Window* askMemo = page.GetDlgItem(IDC_QU_ASK_MEMO);
    // The key goes to the memo field of the ask and not to a customer field, so the page has to
    // work out the side from where the focus is.
    const auto ctrl3 = [&] { QTest::keyClick(askMemo->GetWidget(), Qt::Key_3, Qt::ControlModifier); };
    ctrl3();
    EXPECT_TRUE(page.GetSide(false).customer.isEmpty()) << "5663 disabled without an instrument";
    Choose(page, "ACME");
    ASSERT_TRUE(Enabled(page, IDC_QU_ASK_FAVOURITE_CUSTOMERS));
    askMemo->SetFocus();
    ctrl3();
    EXPECT_EQ(page.GetSide(false).customer, QStringLiteral("ALF02"));
    EXPECT_EQ(page.GetSide(true).customer, QStringLiteral("ALF01")) << "the bid side untouched";
}

TEST_F(QuoteDlgTest, CtrlAAndCtrlBOpenTheOwnOrderListsOfTheirSides)
{
    CStockUpdateDlg& page = MakePage();
    ShowActive(page);
    Choose(page, "ACME");
    page.GetDlgItem(IDC_QU_BID_MEMO)->SetFocus();
    QTest::keyClick(page.GetDlgItem(IDC_QU_BID_MEMO)->GetWidget(), Qt::Key_B, Qt::ControlModifier);
    // A list has a window handle only once it has been opened, so the handle serves as the test
    // for which of the two appeared.
    EXPECT_TRUE(page.GetBidOrderList().GetSafeHwnd()) << "Ctrl+B: the bids";
    EXPECT_FALSE(page.GetAskOrderList().GetSafeHwnd()) << "no own ask: 5675 disabled";
}

// --- the page's guard: instruments whose orders must be signed never reach it

TEST_F(QuoteDlgTest, TheGuardRefusesEveryRoadForInstrumentsOutsideThePagesList)
{
    std::uint32_t deletedId = 0;
    std::string error;
    ASSERT_TRUE(Exchange().InsertRow("Issue",
                                     {{"name", "GONE9"}, {"deleted", "Y"}, {"depo_accounts", "A"}, {"type", "18"},
                                      {"settl_currency", "USD"}, {"prec", "6"}, {"frac", "-1"}, {"lstg", "A"}},
                                     &deletedId, &error))
        << error;
    // An IPO (auction) instrument: flag 0x100 with an auction property.
    ASSERT_TRUE(Exchange().InsertRow("Issue",
                                     {{"name", "AUCT1"}, {"deleted", " "}, {"depo_accounts", "A"}, {"type", "274"},
                                      {"properties", "AUC_A"}, {"settl_currency", "USD"}, {"prec", "6"},
                                      {"frac", "-1"}, {"lstg", "A"}},
                                     nullptr, &error))
        << error;
    // Both rows are in the exchange before the page exists, so its instrument list is loaded with
    // them present. The type 274 is 0x112: the bit 0x100 on top of 18, the type given to GONE9.
    CStockUpdateDlg& page = MakePage();
    const QString notFound = QStringLiteral("Error: Issue not found");
    BookRow nwnd;
    BookRow prefix;
    // "NW" is the start of the listed NWND; the guard must compare whole names and not accept a
    // beginning.
    prefix.issue = "NW";
    // This record has no issue_name column, so the drop test lets it through and the refusal has
    // to come later, when the page tries to fill itself.
    CDataDriver onlyName = NamedRecord("name", "BOND26");
    const struct {
        const char* what;
        CDataDriver records;
        bool dropTest;  // drag and paste
        bool taken;     // every road, the hand-over included
    } cases[] = {
        {"HVN (0x4)", NamedRecord("issue_name", "BOND26"), false, false},
        {"LOA (0x200000)", NamedRecord("issue_name", "GULD28"), false, false},
        {"IPO", NamedRecord("issue_name", "AUCT1"), false, false},
        {"deleted", NamedRecord("issue_name", "GONE9"), false, false},
        {"the beginning of a listed name", Export(prefix), false, false},
        {"a listed name", Export(nwnd), true, true},
        {"only a name column naming an HVN instrument", onlyName, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty page, so an instrument taken in the case before cannot be
        // mistaken for a result of this one.
        page.SendMessage(WM_COMMAND, IDCANCEL);
        DraggedRecords dragged;
        dragged.block = c.records.Serialize();
        EXPECT_EQ(page.CanAcceptData(&dragged, 0, 0, 0) != FALSE, c.dropTest) << "drag";
        ASSERT_TRUE(transfer.PutOnClipboard(c.records.Serialize()));
        // A null object makes the page look at the clipboard. It holds the same bytes as the
        // dragged block, so both roads must give the same answer.
        EXPECT_EQ(page.CanAcceptData(nullptr, 0, 0, 0) != FALSE, c.dropTest) << "paste";

        // The cases are const while the page takes a pointer it may write through, so it gets a
        // copy.
        CDataDriver handed = c.records;
        page.OnDataDropped(&handed, 0, 0);
        if (c.taken) {
            EXPECT_EQ(page.m_strIssue, c.records.GetCellText(0, c.records.FindColumn(QStringLiteral("issue_name"))));
        } else {
            EXPECT_TRUE(page.m_strIssue.isEmpty()) << page.m_strIssue.toStdString();
            EXPECT_EQ(Text(page, IDC_QU_BID_STATUS), notFound);
            EXPECT_EQ(Text(page, IDC_QU_ASK_STATUS), notFound);
        }
        // The hand-over above may have left an instrument on the page, which would make the paste
        // check below pass by itself.
        page.SendMessage(WM_COMMAND, IDCANCEL);
        Paste(page, c.records);
        // A paste has to pass both the drop test and the guard. For the record with only a name
        // column that is true and false, so the page must stay empty.
        EXPECT_EQ(!page.m_strIssue.isEmpty(), c.taken && c.dropTest) << "paste";
    }
}

TEST_F(QuoteDlgTest, TheDropTestTakesARecordWithoutAnInstrumentColumnWhileTheListHasInstruments)
{
    CStockUpdateDlg& page = MakePage();
    CDataDriver records = NamedRecord("id_only", "1");
    ASSERT_TRUE(transfer.PutOnClipboard(records.Serialize()));
    // The drop test and the prefill are two separate steps: the first accepts this record, and the
    // second then finds nothing to apply.
    EXPECT_TRUE(page.CanAcceptData(nullptr, 0, 0, 0));
    PasteFromMenu(page);
    EXPECT_TRUE(page.m_strIssue.isEmpty()) << "the prefill finds no instrument: nothing changes";
}

TEST_F(QuoteDlgTest, AClipboardHeldByAnotherOwnerIsRefusedAndLeftAsItWas)
{
    CStockUpdateDlg& page = MakePage();
    ASSERT_TRUE(transfer.PutOnClipboard(Export(BookRow{}).Serialize()));
    // The test plays the other owner by opening the clipboard itself before it asks the page.
    ASSERT_TRUE(OpenClipboard());
    EXPECT_FALSE(page.CanAcceptData(nullptr, 0, 0, 0));
    // If the page had closed the clipboard after failing to open it, the test's hold would be gone
    // and this call would succeed.
    EXPECT_FALSE(OpenClipboard()) << "still held by its owner only";
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(page.CanAcceptData(nullptr, 0, 0, 0));
    // The page was just allowed to read the clipboard, so a successful open here shows that it
    // also closed it again.
    ASSERT_TRUE(OpenClipboard()) << "nothing left open by the test";
    CloseClipboard();
}

TEST_F(QuoteDlgTest, ThePagesNewWindowItemIsQuoteUpdateOnF3)
{
    CStockUpdateDlg& page = MakePage();
    EXPECT_EQ(page.GetNewWindowCommand(), static_cast<UINT>(ID_WINDOW_STOCK_UPDATE));
    // The tab separates the menu text from the shortcut shown at the right edge of the item.
    EXPECT_EQ(page.GetNewWindowText(), QStringLiteral("Quote Update\tF3"));
    // The size starts at zero, so a page that leaves it unfilled fails both checks.
    SIZE size{};
    page.GetMinSize(&size);
    EXPECT_GT(size.cx, 0);
    EXPECT_GT(size.cy, 0);
}

TEST_F(QuoteDlgTest, ScreenshotOfTheQuoteUpdatePageWithBothSidesBound)
{
    // ACME comes with an own bid only; without this ask the second side would stay unbound and the
    // picture would show one side.
    InsertOwnOrder("ACME", 'A', "54.60000", "150");
    CStockUpdateDlg& page = MakePage();
    Choose(page, "ACME");
    ASSERT_NE(Bound(page, true), 0);
    ASSERT_NE(Bound(page, false), 0);
    // Each dimension is the larger of the size hint and 960 by 200, so a page that asks for more
    // room is not cut off.
    page.GetWidget()->resize(page.GetWidget()->sizeHint().expandedTo(QSize(960, 200)));
    SaveScreenshot(page.GetWidget(), QStringLiteral("quote-update-page.png"));
}

}  // namespace quote_dlg_test
