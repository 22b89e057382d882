// The toolkit bases against the sandbox exchange: a currency rate that changes repaints every registered
// window and dialog through one posted notice each; quote rows copied, pasted and dragged between windows;
// a drag over a tab strip; and the screenshot of a linked window and dialog with the context menu open.
#include "ToolkitBaseSupport.h"
#include "platform/ui/tests/UserInput.h"

#include "toolkit/FETabDropTarget.h"
#include "toolkit/localisation/StandardCommands.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/post/Post.h"
#include "tables/QuoteDataSource.h"
#include "tables/WholeTable.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

#include <chrono>
#include <thread>

namespace {

using namespace toolkit_base_test;
using namespace std::chrono_literals;

// Runs windows, dialogs and quote tables against a sandbox exchange whose rows the tests insert or
// change. A new rate reaches the currency table off the user-interface thread and the windows only
// through posted notices, so the tests choose between a wait that leaves those notices queued and
// WaitUntil, which lets them run. For copying and dragging, OpenBook supplies a live quote and
// leaves its position in bookRow. Drags and the context menu would block on the user, so scoped
// hooks answer them in the test.
class RecordsAndRates : public ToolkitBaseTest {
protected:
    // The rate of EUR as the currency table holds it, read without running the user-interface thread.
    bool WaitForEuroRate(const char* value)
    {
        // Sleeping instead of processing events keeps the posted notices in the queue, where the
        // rate test counts them before they run.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            const auto item = currencies->FindCode(QStringLiteral("EUR"));
            // The value is compared as text, so the caller has to give it as the exchange row
            // holds it: "1.200000" matches where "1.2" would wait until the deadline.
            if (item && item->item_value == QLatin1String(value))
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(2ms);
        }
    }
    void ChangeEuroRate(const char* value)
    {
        std::string error;
        // ASSERT leaves only this helper, not the test that called it; a change that failed is
        // also noticed later, when the awaited rate does not come.
        ASSERT_TRUE(Exchange().ChangeRow("Registry", 2, {{"item_value", value}}, &error)) << error;
    }

    // One active bid of ALFA on NWND, and the bid side of NWND's book holding it.
    std::unique_ptr<CQuoteBidDataSource> OpenBook()
    {
        std::uint32_t id = 0;
        std::string error;
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // pointer cannot do.
        EXPECT_TRUE(Exchange().InsertRow("Quote",
                                         {{"moment", "2026/12/14 10:07:00.00"}, {"type", "B"}, {"issueID", "1"},
                                          {"issue_name", "NWND"}, {"firmID", "1"}, {"firm_name", "ALFA"},
                                          {"wks", "trader1"}, {"price", "101.50000"}, {"qty", "300"},
                                          {"paycond", "U"}, {"delivery_days", "2"}, {"settl_pair", "ALF01"},
                                          {"catalyst", "1"}, {"order_type", "1"}},
                                         &id, &error))
            << error;
        auto bids = std::make_unique<WholeTable<CQuoteBidDataSource>>(registry);
        bids->m_strIssue = QStringLiteral("NWND");
        bids->Open(1);
        // Both conditions are needed: the table must have finished its first load and must hold
        // the new row, which is looked up by the id that the exchange gave it.
        EXPECT_TRUE(WaitUntil([&] { return bids->IsSynchronized() && bids->FindIndexById(static_cast<int>(id)) >= 0; }));
        // This is -1 if the row never came, so the tests check it with ASSERT_GE before they copy
        // or drag.
        bookRow = bids->FindIndexById(static_cast<int>(id));
        return bids;
    }

    // A position in the bid table, not the quote's id; it is valid for the table that OpenBook
    // returned.
    int bookRow = -1;
};

TEST_F(RecordsAndRates, ARateChangedInTheSandboxRepaintsEveryRegisteredWindowAndDialogThroughPostedNotices)
{
    // Counted before any window of this test exists, so that listeners from the set-up do not
    // disturb the sums below.
    const std::size_t listenersBefore = currencies->ListenerCount();
    TestWnd outer(FE_VIEWRATE);
    ASSERT_TRUE(outer.CreateChild(&host, RECT{0, 0, 400, 240}));
    SetRate(outer, QStringLiteral("EUR"));
    // Held by a pointer so that it can be deleted in mid-test; the reference inner must not be
    // used after innerWindow.reset().
    auto innerWindow = std::make_unique<TestWnd>(FE_VIEWRATE);
    TestWnd& inner = *innerWindow;
    ASSERT_TRUE(inner.CreateChild(&outer));
    TestDlg panel(FE_VIEWRATE);
    ASSERT_TRUE(panel.CreatePanel(&outer));
    TestWnd unlinked(0);
    ASSERT_TRUE(unlinked.CreateChild(&outer, RECT{0, 200, 100, 230}));
    TestDlg unlinkedPanel(0);
    ASSERT_TRUE(unlinkedPanel.CreatePanel(&host));
    // Five for outer, inner, panel, unlinked and unlinkedPanel: a window registers even when it is
    // built without FE_VIEWRATE.
    EXPECT_EQ(currencies->ListenerCount(), listenersBefore + 5);
    EXPECT_DOUBLE_EQ(inner.GetViewRate().rate, 1.085);
    // Notices left over from creating the windows are run off first, so that the counts taken next
    // start from a quiet queue.
    QCoreApplication::processEvents();

    const int windowsBefore[] = {outer.rateChanges, inner.rateChanges, unlinked.rateChanges};
    const int dialogsBefore[] = {panel.redraws, unlinkedPanel.redraws};
    const std::size_t postsBefore = PendingPostCount();
    ChangeEuroRate("1.100000");
    ChangeEuroRate("1.150000");
    ChangeEuroRate("1.200000");
    ASSERT_TRUE(WaitForEuroRate("1.200000"));
    // Three changes to five listeners would make 15 posts if each were posted; a window with a
    // notice still waiting gets no second one, so at most 5 are added. As none of them has run
    // yet, inner still shows 1.085.
    EXPECT_LE(PendingPostCount(), postsBefore + 5) << "one notice at a time for each window";
    EXPECT_DOUBLE_EQ(inner.GetViewRate().rate, 1.085) << "nothing is looked up off the user-interface thread";

    // WaitUntil lets the queued notices run. The counters are compared with > because the three
    // changes may arrive as one notice or as several.
    EXPECT_TRUE(WaitUntil([&] {
        return outer.rateChanges > windowsBefore[0] && inner.rateChanges > windowsBefore[1] &&
               unlinked.rateChanges > windowsBefore[2] && panel.redraws > dialogsBefore[0] &&
               unlinkedPanel.redraws > dialogsBefore[1] && inner.GetViewRate().rate == 1.2 &&
               panel.GetViewRate().rate == 1.2;
    }));
    EXPECT_DOUBLE_EQ(outer.GetViewRate().rate, 1.2);
    // An unlinked window is told of the change like the others but takes on no currency from it.
    EXPECT_EQ(unlinked.Code(), QString());

    // A destroyed window's notices are dropped; a deleted one leaves the registry.
    inner.DestroyWindow();
    const int outerBefore = outer.rateChanges;
    ChangeEuroRate("1.250000");
    EXPECT_TRUE(WaitUntil([&] { return outer.rateChanges > outerBefore && outer.GetViewRate().rate == 1.25; }));
    // Destroying the window leaves the object alive with the last rate it looked up, 1.2, though
    // outer has moved on to 1.25. Only deleting the object takes it off the listener list, from 5
    // to 4.
    EXPECT_DOUBLE_EQ(inner.GetViewRate().rate, 1.2);
    innerWindow.reset();
    EXPECT_EQ(currencies->ListenerCount(), listenersBefore + 4);
}

TEST_F(RecordsAndRates, ASandboxQuoteRowCopiedByItsTableObjectPastesIntoADialogAsOneRecord)
{
    const std::unique_ptr<CQuoteBidDataSource> bids = OpenBook();
    ASSERT_GE(bookRow, 0);
    // The paste key is handled by the main frame, so both dialogs are made as its panels rather
    // than on the fixture's host.
    KeyedMainFrame frame;
    ASSERT_TRUE(frame.Open());
    TestDlg order(FE_VIEWRATE | FE_DROPTARGET);
    order.drops = kIssueTradeQuoteDrops;
    ASSERT_TRUE(order.CreatePanel(&frame));
    TestDlg participants(0);
    participants.drops = kParticipantsDrops;
    ASSERT_TRUE(participants.CreatePanel(&frame));
    participants.MoveWindow(0, 200, 300, 150);
    // The user clicks into a dialog and presses Shift+Insert, the main window's paste key.
    const auto paste = [&](TestDlg& dialog) {
        QWidget* field = dialog.Item(IDC_TEST_ISSUE)->GetWidget();
        QTest::mouseClick(field, Qt::LeftButton);
        // The key goes to the widget that has the focus, so the click must have taken effect
        // before it is sent.
        ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == field; }));
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
    };

    ASSERT_TRUE(bids->CopyRowToClipboard(bookRow, 0));
    // The command's state depends on what the clipboard holds: the copied quote is listed in the
    // order panel's table, so Paste is enabled before the key is pressed.
    CmdUI update(ID_EDIT_PASTE);
    update.DoUpdate(&order, true);
    EXPECT_EQ(update.Enabled(), std::optional<bool>(true));
    paste(order);
    // ASSERT stops the test here if nothing arrived, as the next line takes a reference to the
    // first element.
    ASSERT_EQ(order.dropped.size(), 1u);
    const CDataDriver& record = order.dropped[0];
    EXPECT_EQ(record.TableName(), QStringLiteral("Quote"));
    EXPECT_EQ(record.ClassTag(), QStringLiteral("class_CQuoteItem"));
    EXPECT_EQ(record.GetRowCount(), 1);
    EXPECT_EQ(record.GetCellText(0, record.FindColumn(QStringLiteral("firm_name"))), QStringLiteral("ALFA"));
    EXPECT_EQ(order.GetDlgItemText(IDC_TEST_ISSUE), QStringLiteral("NWND"));

    // The clipboard still holds the same quote, so only the dialog's own table can make the
    // difference.
    paste(participants);
    EXPECT_TRUE(participants.dropped.empty()) << "another firm's quote is not the participants window's";
    order.DestroyWindow();
    participants.DestroyWindow();
}

TEST_F(RecordsAndRates, ARecordBlockDraggedFromOneWindowArrivesInTheOthersOnDataDropped)
{
    const std::unique_ptr<CQuoteBidDataSource> bids = OpenBook();
    ASSERT_GE(bookRow, 0);
    TestWnd target(FE_VIEWRATE | FE_DROPTARGET);
    target.drops = kIssueTradeQuoteDrops;
    ASSERT_TRUE(target.CreateChild(&host, RECT{0, 0, 200, 120}));
    // Each of the two other windows differs from the target in one respect: this one is a drop
    // target whose table does not list quotes, and noTarget lists them but lacks FE_DROPTARGET.
    TestWnd refusing(FE_DROPTARGET);
    refusing.drops = kAssetsHistoryDrops;
    ASSERT_TRUE(refusing.CreateChild(&host, RECT{200, 0, 400, 120}));
    TestWnd noTarget(0);
    noTarget.drops = kIssueTradeQuoteDrops;
    ASSERT_TRUE(noTarget.CreateChild(&host, RECT{0, 120, 200, 240}));

    Window* dropOn = &target;
    std::vector<DROPEFFECT> effects;
    // The hook captures dropOn by reference, so one hook serves the three drags, each delivered to
    // the window that dropOn points to at that moment.
    ScopedDragHook hook([&](const QMimeData& data, DROPEFFECT allowed, QWidget*) {
        effects.push_back(DeliverDrag(dropOn->GetClientWidget(), QPoint(30, 20), data, allowed));
        return effects.back();
    });
    // DragRow returns true even when the window refuses the row; whether it was taken shows only
    // in the recorded effects.
    EXPECT_TRUE(bids->DragRow(bookRow, 0));
    dropOn = &refusing;
    EXPECT_TRUE(bids->DragRow(bookRow, 0));
    dropOn = &noTarget;
    EXPECT_TRUE(bids->DragRow(bookRow, 0));
    EXPECT_EQ(effects, (std::vector<DROPEFFECT>{DROPEFFECT_COPY, DROPEFFECT_NONE, DROPEFFECT_NONE}));
    ASSERT_EQ(target.dropped.size(), 1u);
    EXPECT_EQ(target.dropped[0].ClassTag(), QStringLiteral("class_CQuoteItem"));
    // The point arrives in the client coordinates of the receiving window, the same 30, 20 that
    // the hook delivered.
    EXPECT_EQ(target.dropPoints[0].x, 30);
    EXPECT_EQ(target.dropPoints[0].y, 20);
    EXPECT_TRUE(refusing.dropped.empty());
    EXPECT_TRUE(noTarget.dropped.empty()) << "only windows built as drop targets take drops";
}

TEST_F(RecordsAndRates, DraggingOverAnInactiveTabSelectsItAndTheDropGoesToItsPage)
{
    TabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 240}, &host, 1001));
    tabs.InsertItem(0, QStringLiteral("Quotes"));
    tabs.InsertItem(1, QStringLiteral("Buy Order"));
    TestWnd quotes(0);
    ASSERT_TRUE(quotes.CreateChild(&tabs, RECT{4, 30, 396, 236}));
    TestDlg order(0);
    // The dialog is built without FE_DROPTARGET and so takes no drops by itself; what it gets
    // comes through the tab strip's target.
    order.drops = kIssueTradeQuoteDrops;
    ASSERT_TRUE(order.CreatePanel(&tabs));
    order.ShowWindow(SW_HIDE);
    tabs.SetCurSel(0);
    std::vector<int> selected;
    // The first callback switches the page and the second names the client for the current page.
    // The second reads the selection when it is called, so after a switch it gives the newly shown
    // page.
    CFETabDropTarget target(
        tabs,
        [&](int tab) {
            selected.push_back(tab);
            tabs.SetCurSel(tab);
            quotes.ShowWindow(tab == 0 ? SW_SHOW : SW_HIDE);
            order.ShowWindow(tab == 1 ? SW_SHOW : SW_HIDE);
        },
        [&]() -> IDragDropClient* {
            const int tab = tabs.GetCurSel();
            return tab == 0 ? static_cast<IDragDropClient*>(&quotes) : tab == 1 ? &order : nullptr;
        });
    ASSERT_TRUE(target.Register(tabs.GetWidget()));

    DataSource records;
    records.CacheGlobalData(UniversalClipboardFormat(),
                            [] {
                                const DataBlock block = RecordSet("Issue", "", 1, "ACME").Serialize();
                                // QByteArray copies the bytes, so the block may go out of scope
                                // when the lambda returns.
                                return QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
                            }());
    const std::unique_ptr<QMimeData> data(records.CreateMimeData());
    RECT second;
    ASSERT_TRUE(tabs.GetItemRect(1, &second));
    // The middle of the second tab, so that the point stays inside whatever width its caption
    // takes.
    const QPoint overSecond((second.left + second.right) / 2, (second.top + second.bottom) / 2);
    // One delivery does both steps: moving over tab 1 selects it, once, and the drop then reaches
    // the order dialog behind it.
    EXPECT_EQ(DeliverDrag(tabs.GetWidget(), overSecond, *data, DROPEFFECT_COPY), DROPEFFECT_COPY);
    EXPECT_EQ(selected, std::vector<int>{1});
    EXPECT_EQ(tabs.GetCurSel(), 1);
    ASSERT_EQ(order.dropped.size(), 1u);
    EXPECT_EQ(order.GetDlgItemText(IDC_TEST_ISSUE), QStringLiteral("ACME"));
    EXPECT_TRUE(quotes.dropped.empty());

    // Setting the selection directly does not go through the target's callback, so the quotes
    // page, hidden by the switch, has to be shown by hand.
    tabs.SetCurSel(0);
    quotes.ShowWindow(SW_SHOW);
    RECT first;
    ASSERT_TRUE(tabs.GetItemRect(0, &first));
    // Three pixels inside the first tab, which is already current: no switch is needed, and the
    // quotes page was given no drop table.
    EXPECT_EQ(DeliverDrag(tabs.GetWidget(), QPoint(first.left + 3, first.top + 3), *data, DROPEFFECT_COPY), DROPEFFECT_NONE)
        << "the current page takes nothing";
    order.DestroyWindow();
}

TEST_F(RecordsAndRates, LinkedWindowAndDialogInANonBaseCurrencyWithTheContextMenuOpenScreenshot)
{
    TestWnd page(FE_VIEWRATE | FE_VIEWSTOP);
    // The colour is written as 0x00BBGGRR: 0x00D8ECFF has blue D8, green EC and red FF, which is
    // the QColor(0xFF, 0xEC, 0xD8) awaited below.
    page.keyColors = {{QStringLiteral("EUR"), 0x00D8ECFF}};
    host.MoveWindow(0, 0, 490, 250);
    ASSERT_TRUE(page.CreateChild(&host, RECT{0, 0, 490, 250}));
    TestDlg panel(FE_VIEWRATE);
    panel.keyColors = page.keyColors;
    ASSERT_TRUE(panel.CreatePanel(&page));
    panel.MoveWindow(8, 100, 290, 100);
    panel.SetDlgItemText(IDC_TEST_ISSUE, QStringLiteral("NWND"));
    panel.SetDlgItemText(IDC_TEST_PRICE, QStringLiteral("101.50"));
    // The rate is set on the page alone; the panel takes EUR over from its parent because both
    // have FE_VIEWRATE.
    SetRate(page, QStringLiteral("EUR"));
    ASSERT_EQ(panel.Code(), QStringLiteral("EUR"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetWidget()));
    // The picture must not be taken before the new background has reached the panel, so the test
    // waits for the palette and not just for the code.
    ASSERT_TRUE(WaitUntil([&] { return panel.GetWidget()->palette().color(QPalette::Window) == QColor(0xFF, 0xEC, 0xD8); }));

    bool shot = false;
    // The menu would wait for the user's choice, so the hook must be in place before the click. It
    // answers popup menus and gives no answer to other modal requests.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::PopupMenu)
            return std::nullopt;
        auto* menu = static_cast<QMenu*>(r.widget);
        // The menu has not been shown, so it has to be brought to the size of its items before it
        // is grabbed.
        menu->adjustSize();
        // The picture: the panel's texts in the window, and the linked window's own items in its menu.
        const QStringList shown = ShownTexts(host.GetWidget());
        EXPECT_TRUE(shown.contains(QStringLiteral("NWND")));
        EXPECT_TRUE(shown.contains(QStringLiteral("101.50")));
        QStringList items;
        for (QAction* action : menu->actions())
            items << action->text();
        EXPECT_TRUE(items.contains(QStringLiteral("User Defined Currency...")));
        EXPECT_TRUE(items.contains(QStringLiteral("View Stop Orders")));
        // Grabbing the host draws only the host and its children. The menu is a window of its own,
        // so it is grabbed separately and painted in at 306, 24, the point of the click.
        QPixmap picture = host.GetWidget()->grab();
        const QPixmap popup = menu->grab();
        QPainter painter(&picture);
        painter.drawPixmap(QPoint(306, 24), popup);
        // The painter has to let go of the pixmap before it is saved.
        painter.end();
        const QString dir = QStringLiteral(VANTOR_BINARY_DIR "/screenshots");
        // Saving does not create folders, so the path is made first.
        QDir().mkpath(dir);
        shot = picture.save(dir + QStringLiteral("/toolkit-bases.png"));
        return 0;
    });
    // The user right-clicks the page.
    ClickThroughWindow(page.GetWidget(), Qt::RightButton, QPoint(306, 24));
    // shot becomes true only when the picture was saved, so this fails both when no menu opens and
    // when the file cannot be written.
    EXPECT_TRUE(WaitUntil([&] { return shot; }));
    page.DestroyWindow();
}

}  // namespace
