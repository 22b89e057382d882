// The window base: view-currency linking through a group of windows, "View Stop Orders", the font kept
// under the settings key, the context menus, help, colours, the paint guard and paste.
#include "ToolkitBaseSupport.h"
#include "UserInputSupport.h"

#include "toolkit/colours/FontText.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/os/Profile.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SysColors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

using namespace toolkit_base_test;

using ToolkitWindow = ToolkitBaseTest;

// Right-clicks the window where none of its children lies and answers the menu that opens with a
// command (0: none); the items it showed as a person sees them: "&Font..." stays "&Font...", a separator is
// "-", a checked item ends with " [x]".
std::vector<QString> OpenContextMenu(Window& window, UINT choose = 0)
{
    // Sibling windows in a test may overlap. Raised to the top, this one receives the click at its
    // background point instead of a neighbour.
    window.GetWidget()->raise();
    std::vector<QString> shown;
    // When no menu opens the list stays empty, so a comparison with the expected items fails
    // instead of reading a menu that is not there.
    if (const auto menu = user_input::RightClick(window, user_input::BackgroundPoint(window), choose))
        for (const user_input::MenuItem& i : menu->items)
            shown.push_back(i.separator ? QStringLiteral("-") : i.text + (i.checked ? QStringLiteral(" [x]") : QString()));
    return shown;
}

// The group is a tree: outer holds inner, which holds panel, and outer also holds unlinked, which
// holds behindUnlinked. A change made in inner must climb to outer and go down to panel, while the
// unlinked window stops it on its branch.
TEST_F(ToolkitWindow, ALinkedWindowTakesItsParentsCurrencyAndAChangeSpreadsOnceThroughTheGroup)
{
    TestWnd outer(FE_VIEWRATE);
    ASSERT_TRUE(outer.CreateChild(&host, RECT{0, 0, 400, 240}));
    EXPECT_EQ(outer.Code(), QString()) << "an outermost window keeps its empty code";
    EXPECT_FALSE(outer.GetViewRate().IsValid());
    // SetRate gives 1 when the window took a new currency and 0 when nothing changed; the tests
    // here rely on that to tell a change from a repeat.
    EXPECT_EQ(SetRate(outer, QStringLiteral("EUR")), 1);
    EXPECT_DOUBLE_EQ(outer.GetViewRate().rate, 1.085);

    // Created after outer has EUR, so that inner and panel have to fetch the code from their
    // parents at creation; no change message reaches them later.
    TestWnd inner(FE_VIEWRATE);
    ASSERT_TRUE(inner.CreateChild(&outer));
    TestDlg panel(FE_VIEWRATE);
    ASSERT_TRUE(panel.CreatePanel(&inner));
    TestWnd unlinked(0);
    ASSERT_TRUE(unlinked.CreateChild(&outer, RECT{0, 100, 100, 140}));
    TestWnd behindUnlinked(FE_VIEWRATE);
    // Its parent is a toolkit window but answers with an empty code. A nested linked window turns
    // that into USD, unlike an outermost one, which stays empty.
    ASSERT_TRUE(behindUnlinked.CreateChild(&unlinked));
    EXPECT_EQ(inner.Code(), QStringLiteral("EUR"));
    EXPECT_EQ(panel.Code(), QStringLiteral("EUR"));
    EXPECT_EQ(unlinked.Code(), QString());
    EXPECT_EQ(behindUnlinked.Code(), QStringLiteral("USD")) << "an unlinked parent passes an empty code: the base";

    // The user picks GBP in the inner window's menu.
    inner.GetViewRateItems() = {{40016, QStringLiteral("EUR")}, {40017, QStringLiteral("GBP")}};
    // Counters are compared with their values before the command, since creation and the first EUR
    // have already raised some of them.
    const int before[] = {outer.rateChanges, inner.rateChanges, panel.redraws, unlinked.rateChanges, behindUnlinked.rateChanges};
    // (The menu lists the payment currencies; the choice from it is the user-currency tests'. Here the
    // window's own items stand in for them, so the command is sent as the menu sends it.)
    inner.SendMessage(WM_COMMAND, MAKEWPARAM(40017, 0));
    for (const TestWnd* w : {&outer, &inner})
        EXPECT_EQ(w->Code(), QStringLiteral("GBP"));
    EXPECT_EQ(panel.Code(), QStringLiteral("GBP"));
    EXPECT_DOUBLE_EQ(panel.GetViewRate().rate, 1.27);
    EXPECT_EQ(unlinked.Code(), QString()) << "never stored";
    EXPECT_EQ(behindUnlinked.Code(), QStringLiteral("USD")) << "never passed on";
    const int after[] = {outer.rateChanges, inner.rateChanges, panel.redraws, unlinked.rateChanges, behindUnlinked.rateChanges};
    // Exactly one more for each linked window: the change goes up and down the tree, and a window
    // that passed it back to its sender would be counted twice.
    EXPECT_EQ(after[0], before[0] + 1);
    EXPECT_EQ(after[1], before[1] + 1);
    EXPECT_EQ(after[2], before[2] + 1);
    EXPECT_EQ(after[3], before[3]);
    EXPECT_EQ(after[4], before[4]);
    // The currency in use is marked as a radio item. Radio() is optional, so the comparison with
    // an explicit false below also proves that the other item was answered and not just left
    // alone.
    CmdUI mark(40017);
    mark.DoUpdate(&inner, false);
    EXPECT_EQ(mark.Radio(), std::optional<bool>(true));
    CmdUI other(40016);
    other.DoUpdate(&inner, false);
    EXPECT_EQ(other.Radio(), std::optional<bool>(false));

    // Choosing the current currency again must end at the first window; this is also what keeps a
    // change from circling between parent and child.
    inner.SendMessage(WM_COMMAND, MAKEWPARAM(40017, 0));
    EXPECT_EQ(outer.rateChanges, after[0]) << "a second identical change spreads nothing";
    EXPECT_EQ(inner.rateChanges, after[1]);
    EXPECT_EQ(panel.redraws, after[2]);
}

// The same empty code means two things: a linked window goes to the base currency, a dialog
// ignores it and keeps what it has. Unlinked ones store nothing whatever is sent.
TEST_F(ToolkitWindow, AnEmptyCodeIsTheBaseCurrencyInAWindowAndNothingInADialog)
{
    TestWnd linked(FE_VIEWRATE);
    ASSERT_TRUE(linked.CreateChild(&host));
    TestWnd unlinked(0);
    ASSERT_TRUE(unlinked.CreateChild(&host));
    TestDlg linkedDialog(FE_VIEWRATE);
    ASSERT_TRUE(linkedDialog.CreatePanel(&host));
    TestDlg unlinkedDialog(0);
    ASSERT_TRUE(unlinkedDialog.CreatePanel(&host));
    SetRate(linked, QStringLiteral("EUR"));
    SetRate(linkedDialog, QStringLiteral("EUR"));
    // The rows run in order on the same windows and build on each other. The linked window goes
    // from EUR to USD with result 1, so the next row, USD again, gives 0. The dialog keeps EUR
    // through the empty code and then takes CHF. Moving a row changes the expected results.
    const struct {
        const char* what;
        Window& window;
        QString sent;
        LRESULT result;
        QString code;
    } cases[] = {
        {"linked window, empty", linked, QString(), 1, QStringLiteral("USD")},
        {"linked window, same", linked, QStringLiteral("USD"), 0, QStringLiteral("USD")},
        {"unlinked window", unlinked, QStringLiteral("EUR"), 0, QString()},
        {"unlinked window, empty", unlinked, QString(), 0, QString()},
        {"linked dialog, empty", linkedDialog, QString(), 0, QStringLiteral("EUR")},
        {"linked dialog, new", linkedDialog, QStringLiteral("CHF"), 1, QStringLiteral("CHF")},
        {"unlinked dialog", unlinkedDialog, QStringLiteral("EUR"), 0, QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SetRate(c.window, c.sent), c.result) << c.what;
        // The reply is a pointer to the window's string. Even an unlinked window must answer with
        // a pointer to an empty string, since null would mean that it does not know the message.
        const auto* code = reinterpret_cast<const QString*>(c.window.SendMessage(WM_FE_GETVIEWRATE));
        ASSERT_NE(code, nullptr) << c.what;
        EXPECT_EQ(*code, c.code) << c.what;
        // Unlinked toolkit windows answer 1 as well: the message asks whether the window knows
        // about view currencies, not whether it is linked.
        EXPECT_EQ(c.window.SendMessage(WM_FE_HASVIEWRATE), 1) << c.what;
    }
    EXPECT_EQ(host.SendMessage(WM_FE_HASVIEWRATE), 0) << "a plain window takes no part";
}

// A rate is invalid in two ways here: no code was ever set, or the code XYZ is not in the currency
// table. Both are replaced by USD, while a window with a valid EUR keeps it.
TEST_F(ToolkitWindow, SetViewRateIfSetChangesOnlyWindowsWhoseRateIsInvalid)
{
    TestWnd neverSet(FE_VIEWRATE);
    ASSERT_TRUE(neverSet.CreateChild(&host));
    TestWnd euro(FE_VIEWRATE);
    ASSERT_TRUE(euro.CreateChild(&host));
    SetRate(euro, QStringLiteral("EUR"));
    TestWnd unknown(FE_VIEWRATE);
    ASSERT_TRUE(unknown.CreateChild(&host));
    SetRate(unknown, QStringLiteral("XYZ"));
    EXPECT_FALSE(unknown.GetViewRate().IsValid());
    TestDlg dialogUnknown(FE_VIEWRATE);
    ASSERT_TRUE(dialogUnknown.CreatePanel(&host));
    SetRate(dialogUnknown, QStringLiteral("XYZ"));
    TestDlg dialogEuro(FE_VIEWRATE);
    ASSERT_TRUE(dialogEuro.CreatePanel(&host));
    SetRate(dialogEuro, QStringLiteral("EUR"));

    // WPARAM 0 is a null string pointer, which has to be turned away before it is read.
    EXPECT_EQ(neverSet.SendMessage(WM_FE_SETVIEWRATEIFSET, 0), 0) << "no code given";
    const QString usd = QStringLiteral("USD");
    // Sent from the host to the windows below it, so that one message meets the unset, the unknown
    // and the valid ones together.
    host.SendMessageToDescendants(WM_FE_SETVIEWRATEIFSET, reinterpret_cast<WPARAM>(&usd));
    EXPECT_EQ(neverSet.Code(), usd);
    EXPECT_EQ(unknown.Code(), usd);
    EXPECT_EQ(dialogUnknown.Code(), usd);
    EXPECT_EQ(euro.Code(), QStringLiteral("EUR"));
    EXPECT_EQ(dialogEuro.Code(), QStringLiteral("EUR"));
}

// Windows hold a code and the rate found for it. When the currency definitions change, this
// message makes them look the code up again, and a code that has vanished falls back to USD.
TEST_F(ToolkitWindow, InitViewRateLooksTheCodeUpAgainAndFallsBackToUsd)
{
    TestWnd user(FE_VIEWRATE);
    ASSERT_TRUE(user.CreateChild(&host));
    TestDlg dialog(FE_VIEWRATE);
    ASSERT_TRUE(dialog.CreatePanel(&host));
    // Defines XYZ as the user currency, so that the windows can take it with a valid rate before
    // it disappears.
    SetUserCurrency(QStringLiteral("XYZ"), QStringLiteral("4"), QStringLiteral("EUR"));
    SetRate(user, QStringLiteral("XYZ"));
    SetRate(dialog, QStringLiteral("XYZ"));
    ASSERT_TRUE(user.GetViewRate().IsValid());
    TestWnd euro(FE_VIEWRATE);
    ASSERT_TRUE(euro.CreateChild(&host));
    SetRate(euro, QStringLiteral("EUR"));

    // The user's definition is replaced, which leaves XYZ unknown. The windows still hold the old
    // code and rate until the message below.
    SetUserCurrency(QStringLiteral("ABC"), QStringLiteral("2"), QStringLiteral("EUR"));
    const int euroChanges = euro.rateChanges;
    const int dialogRedraws = dialog.redraws;
    host.SendMessageToDescendants(WM_FE_INITVIEWRATE);
    EXPECT_EQ(user.Code(), QStringLiteral("USD")) << "XYZ is gone";
    EXPECT_EQ(dialog.Code(), QStringLiteral("USD"));
    EXPECT_TRUE(user.GetViewRate().IsValid());
    EXPECT_EQ(euro.Code(), QStringLiteral("EUR"));
    // The code is EUR before and after, yet the change is counted: the rate behind an unchanged
    // code may be a new one, so the window has to repaint.
    EXPECT_EQ(euro.rateChanges, euroChanges + 1) << "repainted with the rate looked up again";
    EXPECT_GT(dialog.redraws, dialogRedraws);
}

// The same kind of tree as in the currency test, with the stop flag in place of the code: the
// switch climbs from inner to outer, goes down to panel, and stops at the window without the flag.
TEST_F(ToolkitWindow, ViewStopOrdersSpreadsLikeTheCurrency)
{
    TestWnd outer(FE_VIEWSTOP);
    ASSERT_TRUE(outer.CreateChild(&host, RECT{0, 0, 400, 240}));
    TestWnd inner(FE_VIEWSTOP | FE_VIEWRATE);
    // Taller than the panel inside it, so that a right click reaches the window itself.
    ASSERT_TRUE(inner.CreateChild(&outer, RECT{0, 0, 260, 130}));
    // Starts switched on although its parent is off. The state is not taken from the parent at
    // creation, as the currency is.
    TestDlg panel(FE_VIEWSTOPON);
    ASSERT_TRUE(panel.CreatePanel(&inner));
    TestWnd without(0);
    ASSERT_TRUE(without.CreateChild(&outer));
    TestWnd behindWithout(FE_VIEWSTOP);
    ASSERT_TRUE(behindWithout.CreateChild(&without));
    EXPECT_FALSE(outer.GetViewStop());
    EXPECT_TRUE(panel.GetViewStop()) << "0x08: initially on";

    // The menu item flips the state of the window it was opened on, here from off to on. Panel was
    // on already and stays so.
    OpenContextMenu(inner, ID_VIEWSTOP);
    EXPECT_TRUE(inner.GetViewStop());
    EXPECT_TRUE(outer.GetViewStop());
    EXPECT_TRUE(panel.GetViewStop());
    EXPECT_FALSE(without.GetViewStop());
    EXPECT_FALSE(behindWithout.GetViewStop()) << "a window without the flag passes nothing on";
    // The result 0 marks a message that changed nothing: here because inner is already on, below
    // because the window does not have the flag at all.
    EXPECT_EQ(inner.SendMessage(WM_FE_SETVIEWSTOP, 1), 0) << "the same again changes nothing";
    EXPECT_EQ(without.SendMessage(WM_FE_SETVIEWSTOP, 1), 0);

    // This time the switch starts at the innermost window, so the off state has to climb two
    // levels to reach outer.
    OpenContextMenu(panel, ID_VIEWSTOP);
    EXPECT_FALSE(panel.GetViewStop());
    EXPECT_FALSE(inner.GetViewStop());
    EXPECT_FALSE(outer.GetViewStop());
}

// The key given to the window names its entry in [Font]: read when the window is created, written
// when it is destroyed. A window without a key uses the common list font and writes nothing.
TEST_F(ToolkitWindow, TheFontIsKeptUnderTheSettingsKeyAndAnEmptyKeyKeepsNone)
{
    const std::string profile = Profile();
    // Stored before the window exists, because the font is read at creation. The face Arial and
    // the 700 in this line are what the window is asked for below.
    ASSERT_TRUE(WritePrivateProfileString("Font", "Quotes", "Arial,204,0,0,-12,0,0,0,0,0,0,0,700,0,", profile));
    {
        TestWnd quotes(0, QStringLiteral("Quotes"));
        ASSERT_TRUE(quotes.CreateTop());
        EXPECT_EQ(FaceName(quotes.LogFont()), QStringLiteral("Arial"));
        EXPECT_EQ(quotes.LogFont().lfWeight, 700);
        ::Font courier;
        ASSERT_TRUE(courier.CreatePointFont(100, QStringLiteral("Courier New")));
        // The message carries a pointer to a Font object, which the window takes over as its
        // current font.
        quotes.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&courier), TRUE);
        EXPECT_EQ(quotes.LogFont(), courier.LogFont());
        // In plain Windows a null font means the system font. Here the window has to keep Courier
        // New, or closing it would store the wrong font.
        quotes.SendMessage(WM_SETFONT, 0, TRUE);
        EXPECT_EQ(quotes.LogFont(), courier.LogFont()) << "a null font is ignored";
        quotes.DestroyWindow();
        // Read after DestroyWindow, and compared with the font's own text form, so the test does
        // not repeat the format of the entry.
        EXPECT_EQ(GetPrivateProfileString("Font", "Quotes", "", profile), FontToString(courier.LogFont()).toStdString());
    }
    {
        // Unlike the currency of dialogs without a key, a font is not kept under the empty name.
        TestWnd keyless(0);
        ASSERT_TRUE(keyless.CreateTop());
        LOGFONT list;
        CFECurWnd::CListFont().GetLogFont(&list);
        EXPECT_EQ(keyless.LogFont(), list);
        EXPECT_EQ(FaceName(list), QStringLiteral("Tahoma"));
        // 204 is the Russian character set of Windows; Tahoma has to be asked for with it to show
        // Cyrillic texts.
        EXPECT_EQ(list.lfCharSet, 204);
        // A negative height in a LOGFONT gives the height of the characters, a positive one that
        // of the whole line cell.
        EXPECT_LT(list.lfHeight, 0);
        keyless.DestroyWindow();
    }
    // One line means that the Quotes entry was rewritten in place and the window without a key
    // added none.
    EXPECT_EQ(GetPrivateProfileSectionLines("Font", profile).size(), 1u) << "only the keyed window wrote";
}

// Each menu starts with the same record commands; flags, the kind of window and the automatic test
// mode decide what follows them.
TEST_F(ToolkitWindow, ContextMenusCarryTheItemsTheirFlagsAsk)
{
    TestWnd plain(0);
    ASSERT_TRUE(plain.CreateChild(&host));
    // One flag takes the Font item away, the other adds the stop item and has it checked from the
    // start.
    TestWnd noFont(FE_NOFONTMENU | FE_VIEWSTOPON);
    ASSERT_TRUE(noFont.CreateChild(&host));
    TestDlg dialog(FE_VIEWRATE | FE_VIEWSTOP);
    ASSERT_TRUE(dialog.CreatePanel(&host));
    const std::vector<QString> records = {QStringLiteral("Cu&t"), QStringLiteral("&Copy"), QStringLiteral("&Paste"),
                                          QStringLiteral("&Delete\tDel"), QStringLiteral("-"), QStringLiteral("&Print...")};
    std::vector<QString> withFont = records;
    withFont.insert(withFont.end(), {QStringLiteral("-"), QStringLiteral("&Font...")});
    EXPECT_EQ(OpenContextMenu(plain), withFont);
    std::vector<QString> withStop = records;
    // The stop item follows the record commands without a separator here, while in the dialog
    // below the separator belongs to the currency item in front of it.
    withStop.push_back(QStringLiteral("View Stop Orders [x]"));
    EXPECT_EQ(OpenContextMenu(noFont), withStop);
    // Linked, the dialog offers the user-defined currency (there is no payment currency list here).
    std::vector<QString> dialogItems = records;
    dialogItems.insert(dialogItems.end(), {QStringLiteral("-"), QStringLiteral("User Defined Currency..."),
                                           QStringLiteral("View Stop Orders")});
    EXPECT_EQ(OpenContextMenu(dialog), dialogItems) << "a dialog's menu has no Font item";

    OpenContextMenu(dialog, ID_VIEWSTOP);
    EXPECT_TRUE(dialog.GetViewStop()) << "the chosen command comes back to the dialog";

    // The test mode appends a separator and three commands. In the window's menu they also replace
    // the Font item, so the expected list is built from the record commands again.
    g_bAutoTest = true;
    std::vector<QString> test = records;
    test.insert(test.end(), {QStringLiteral("-"), QStringLiteral("Get &Data"), QStringLiteral("Get &Count"), QStringLiteral("&Set Key")});
    EXPECT_EQ(OpenContextMenu(plain), test);
    // The window's menu has 6 record items and 4 test items, 10 in all. The dialog adds its
    // separator, currency item and stop item to them, which makes 13.
    EXPECT_EQ(OpenContextMenu(dialog).size(), test.size() + 3);
}

TEST_F(ToolkitWindow, TheContextMenuRequestAddsTheNewWindowItemAndViewStop)
{
    TestWnd window(FE_VIEWRATE | FE_VIEWSTOP);
    ASSERT_TRUE(window.CreateTop());
    // Has the window fill an empty popup for the given request flags and returns what it added as
    // pairs of command and text. A separator comes back as 0 with an empty text.
    const auto build = [&](LPARAM request) {
        Menu menu;
        menu.CreatePopupMenu();
        EXPECT_EQ(window.SendMessage(WM_FE_BUILDCONTEXTMENU, reinterpret_cast<WPARAM>(&menu), request), 1);
        std::vector<std::pair<UINT, QString>> items;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            items.emplace_back(menu.GetMenuItemID(i), menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
        return items;
    };
    using WindowItems = std::vector<std::pair<UINT, QString>>;
    // 0x10 asks for the new-window item. Without a command for it the window adds nothing, not
    // even an empty line.
    EXPECT_EQ(build(0x10), WindowItems{}) << "no new-window command";
    window.newWindowCommand = 5306;
    EXPECT_EQ(build(0x10), (WindowItems{{5306, QStringLiteral("Test Window")}}));
    // The separator's id in place of a command gives a bare separator instead of an item with a
    // title.
    window.newWindowCommand = IDC_SEPARATOR;
    EXPECT_EQ(build(0x10), (WindowItems{{0, QString()}}));
    EXPECT_EQ(build(0x20), (WindowItems{{ID_VIEWSTOP, QStringLiteral("View Stop Orders")}}));
    // The window's own flags are joined with those of the request: a request of 0 together with
    // 0x20 still brings the stop item.
    window.SetMenuFlags(0x20);
    EXPECT_EQ(window.MenuFlags(), 0x20);
    EXPECT_EQ(build(0), (WindowItems{{ID_VIEWSTOP, QStringLiteral("View Stop Orders")}})) << "the window's own flags join in";
}

// A help context set on a window is passed to the toolkit windows below it, so a request made deep
// inside opens the topic of the page. The nesting is page, panel, deep.
TEST_F(ToolkitWindow, HelpGoesToTheApplicationsRoutineAndContextsReachEveryDescendant)
{
    TestWnd page(FE_VIEWRATE);
    ASSERT_TRUE(page.CreateChild(&host, RECT{0, 0, 400, 240}));
    TestDlg panel(0);
    ASSERT_TRUE(panel.CreatePanel(&page));
    TestWnd deep(0);
    ASSERT_TRUE(deep.CreateChild(&panel));
    EXPECT_EQ(page.SendMessage(WM_FE_SETHELPCONTEXT, 25), 1);
    EXPECT_EQ(page.SendMessage(WM_FE_SETHELPCONTEXT, 25), 0) << "the same id again";
    EXPECT_EQ(page.GetHelpContext(), 25);
    EXPECT_EQ(panel.GetHelpContext(), 25);
    EXPECT_EQ(deep.GetHelpContext(), 25) << "at every depth";

    HELPINFO info;
    EXPECT_EQ(deep.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), 1);
    // The edit has no help context of its own. Its request goes to the dialog, which answers with
    // 25.
    panel.Item(IDC_TEST_ISSUE)->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    // -1 stands for no topic: the panel then asks for the help finder with the id 0 instead of a
    // context.
    panel.SendMessage(WM_FE_SETHELPCONTEXT, static_cast<WPARAM>(-1));
    panel.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    // The order of the calls matters too: first deep, then the edit through its dialog, then the
    // panel after its context was taken away.
    EXPECT_EQ(helpCalls, (std::vector<HelpCall>{{25, HELP_CONTEXT}, {25, HELP_CONTEXT}, {0, HELP_FINDER}}))
        << "an edit's request goes up to its dialog";
}

TEST_F(ToolkitWindow, TheColourTableChangeRecolours)
{
    TestWnd linked(FE_VIEWRATE);
    linked.keyColors = {{QStringLiteral("EUR"), 0x00FF0000}};
    ASSERT_TRUE(linked.CreateTop());
    SetRate(linked, QStringLiteral("EUR"));
    EXPECT_EQ(linked.GetBackColor(), 0x00FF0000u);
    TestWnd unlinked(0);
    ASSERT_TRUE(unlinked.CreateTop());
    // Without a currency to look up, the background is the system's button face colour.
    EXPECT_EQ(unlinked.GetBackColor(), GetSysColor(COLOR_BTNFACE));

    // The window has already taken its colour from the table, so the new entry shows after the
    // settings message and not before.
    linked.keyColors[QStringLiteral("EUR")] = 0x0000FF00;
    const int changes = linked.rateChanges;
    // Settings messages carry the kind of setting that changed. One of another kind must leave the
    // blue in place even though the table already says green.
    linked.SendMessage(WM_FE_SETTINGSCHANGED, 5299);
    EXPECT_EQ(linked.GetBackColor(), 0x00FF0000u) << "another kind's settings";
    linked.SendMessage(WM_FE_SETTINGSCHANGED, kColorTableChanged);
    EXPECT_EQ(linked.GetBackColor(), 0x0000FF00u);
    EXPECT_EQ(linked.rateChanges, changes + 1);
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    // The count belongs to the caller and is held by reference, so it has to outlive the counter.
    PaintCounter(QObject* parent, int& count) : QObject(parent), m_count(count) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_count += event->type() == QEvent::Paint ? 1 : 0;
        // False lets the event go on to the widget. Returning true would swallow the paint, and
        // the code that raises the error would not run.
        return false;
    }

private:
    int& m_count;
};

// Painting with a currency that has no rate raises an error. A window recovers by going to USD,
// while a dialog keeps its code and just has to survive the paint.
TEST_F(ToolkitWindow, AnUndefinedRateWhilePaintingGivesAWindowTheBaseCurrencyAndADialogNothing)
{
    // Both outlive the dialog, whose client widget may go only later, when its deferred deletion comes
    // round: the counter, destroyed at the end of the test, leaves the widget's filters by itself.
    int dialogPaints = 0;
    PaintCounter counter(nullptr, dialogPaints);
    TestWnd window(FE_VIEWRATE);
    ASSERT_TRUE(window.CreateChild(&host, RECT{0, 140, 200, 220}));
    TestDlg dialog(FE_VIEWRATE);
    ASSERT_TRUE(dialog.CreatePanel(&host));
    // Qt sends no paint events to a window that is not yet exposed, so the test would otherwise
    // wait for a paint that does not come.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.GetWidget()));
    SetRate(window, QStringLiteral("XYZ"));
    SetRate(dialog, QStringLiteral("XYZ"));
    window.throwWhilePainting = true;
    dialog.throwWhilePainting = true;
    // The dialog paints on its client widget, so the filter is set there and not on the outer
    // widget.
    dialog.GetClientWidget()->installEventFilter(&counter);
    window.Invalidate();
    dialog.Invalidate();
    // Waits for both events. Without the count of paints, the dialog could still hold XYZ below
    // simply because it had not painted yet.
    EXPECT_TRUE(WaitUntil([&] { return window.Code() == QStringLiteral("USD") && dialogPaints > 0; }));
    EXPECT_EQ(dialog.Code(), QStringLiteral("XYZ"));
}

// A window has no edit of its own to take text, so Paste depends on the records: at least one
// table on the clipboard has to be in the window's drop table.
TEST_F(ToolkitWindow, PlainTextDisablesAWindowsPasteAndRecordsItTakesEnableIt)
{
    TestWnd window(0);
    window.drops = kIssueTradeQuoteDrops;
    ASSERT_TRUE(window.CreateTop());
    const auto pasteEnabled = [&] {
        CmdUI ui(ID_EDIT_PASTE);
        ui.DoUpdate(&window, true);
        return ui.Enabled().value_or(false);
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("NWND"));
    EXPECT_FALSE(pasteEnabled());
    ASSERT_TRUE(transfer.PutOnClipboard(RecordSet("Firm", "", 1).Serialize()));
    EXPECT_FALSE(pasteEnabled()) << "not in the table";
    // With text and a record together, the record decides; text beside it must not disable the
    // command.
    ASSERT_TRUE(transfer.PutOnClipboardWithText(RecordSet("Issue", "", 1, "ACME").Serialize(), QStringLiteral("ACME")));
    EXPECT_TRUE(pasteEnabled());
    // The right click needs a window that is really on the screen, which the state checks above
    // did not.
    window.ShowWindow(SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.GetWidget()));
    OpenContextMenu(window, ID_EDIT_PASTE);
    ASSERT_EQ(window.dropped.size(), 1u);
    EXPECT_EQ(window.dropped[0].GetCellText(0, 0), QStringLiteral("ACME"));
    // A paste from the menu has no drag position; the record is delivered with x at 0.
    EXPECT_EQ(window.dropPoints[0].x, 0);
}

TEST_F(ToolkitWindow, AWindowCreatedAgainTakesDropsAndKeepsOneRegistryEntry)
{
    // The fixture may have listeners of its own, so the count is taken relative to this value.
    const std::size_t listeners = currencies->ListenerCount();
    TestWnd window(FE_VIEWRATE | FE_DROPTARGET);
    window.drops = kIssueTradeQuoteDrops;
    ASSERT_TRUE(window.CreateChild(&host));
    window.DestroyWindow();
    // The same object gets a second window. If the first registration were left behind, the count
    // would be two higher instead of one, and a currency change would reach the object twice.
    ASSERT_TRUE(window.CreateChild(&host));
    EXPECT_EQ(currencies->ListenerCount(), listeners + 1);

    DataSource records;
    const DataBlock block = RecordSet("Issue", "", 1, "ACME").Serialize();
    // The bytes are copied into the array, so the data source does not depend on the block
    // afterwards.
    records.CacheGlobalData(UniversalClipboardFormat(),
                            QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
    const std::unique_ptr<QMimeData> data(records.CreateMimeData());
    // The source offers copy and move, and the window answers copy, so the source keeps its
    // records. That it answers at all shows that the drop target was set up anew for the second
    // window's widget.
    EXPECT_EQ(DeliverDrag(window.GetClientWidget(), QPoint(5, 6), *data, DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_COPY);
    ASSERT_EQ(window.dropped.size(), 1u);
    // The drop at (5, 6) reaches the window in the coordinates of its client widget, without an
    // offset for a frame or a parent.
    EXPECT_EQ(window.dropPoints[0].y, 6);
}

}  // namespace
