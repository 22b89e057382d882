/*
 * Sends commands, key strokes, button clicks and menu choices through a small tree of windows and
 * checks which handler runs. The fixture puts a recording window with the focus inside a view, the
 * view inside a frame, and an application object at the end of the route. Handlers add lines to
 * one shared log, so its content and order show the path a command took. The button tests add a
 * holder and dialogs with controls, and the menu tests use the same route to decide whether an
 * item is enabled. Popup menus and modal dialogs are answered by a scoped hook, so nothing waits
 * for a person.
 */
#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApp.h"

#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// The ids differ in who maps them. ID_BOTH has a handler in the view and in the frame, so it shows
// which is asked first; ID_NOBODY has none, so it shows what happens to a command that falls
// through.
constexpr UINT ID_CHILD_ONLY = 32001;
constexpr UINT ID_FRAME_ONLY = 32002;
constexpr UINT ID_BOTH = 32003;
constexpr UINT ID_APP_ONLY = 32004;
constexpr UINT ID_NOBODY = 32005;
constexpr UINT ID_UPDATED = 32006;
constexpr UINT ID_PANEL_ONLY = 32007;

struct Log {
    std::vector<std::string> lines;
};

class View : public Window {
public:
    explicit View(Log& log) : m_log(log)
    {
        MapCommand(ID_CHILD_ONLY, [this] { m_log.lines.push_back("view child-only"); });
        MapCommand(ID_BOTH, [this] { m_log.lines.push_back("view both"); });
    }
    Log& m_log;
};

class Frame : public FrameWnd {
public:
    explicit Frame(Log& log) : m_log(log)
    {
        MapCommand(ID_FRAME_ONLY, [this] { m_log.lines.push_back("frame frame-only"); });
        MapCommand(ID_BOTH, [this] { m_log.lines.push_back("frame both"); });
        MapCommand(ID_UPDATED, [this] { m_log.lines.push_back("frame updated"); });
        // Runs when a menu item's state is brought up to date, not when the command is chosen. The
        // counter lets a test see how often that happened.
        MapUpdateCommand(ID_UPDATED, [this](CmdUI* ui) {
            ++updates;
            ui->Enable(enabled);
            // The mark follows the same flag as the enabling, so one switch of the flag must
            // change both state bits of the item.
            ui->SetCheck(enabled ? 1 : 0);
        });
    }
    Log& m_log;
    bool enabled = false;
    int updates = 0;
};

class App : public WinApp {
public:
    explicit App(Log& log) : WinApp(QStringLiteral("Vantor Test")), m_log(log)
    {
        MapCommand(ID_APP_ONLY, [this] { m_log.lines.push_back("app app-only"); });
    }
    Log& m_log;
};

struct FrameFixture : ::testing::Test {
    // Declared first and so destroyed last: the application and the windows below hold references
    // to it.
    Log log;
    App app{log};
    Frame frame{log};
    View view{log};
    RecordingWindow inner;

    void SetUp() override
    {
        ASSERT_TRUE(frame.Create(QStringLiteral("TestFrame"), QStringLiteral("Frame")));
        // AFX_IDW_PANE_FIRST is the id MFC gives to a frame's main view.
        ASSERT_TRUE(view.Create(QStringLiteral("View"), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 100}, &frame,
                                AFX_IDW_PANE_FIRST));
        ASSERT_TRUE(inner.CreatePlain(&view, 9));
        app.m_pMainWnd = &frame;
        frame.ShowWindow(SW_SHOW);
        frame.GetWidget()->activateWindow();
        // Keyboard focus needs an active window, so the activation is awaited before the focus is
        // set. A failed assertion here ends the set-up, and the test body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.GetWidget()));
        inner.SetFocus();
        // The routing tests start from this state: the window with the focus is two levels below
        // the frame, so a command has to climb to reach the view's handlers.
        ASSERT_EQ(Window::GetFocus(), &inner);
    }
};

TEST_F(FrameFixture, FrameRoutesCommandsThroughTheFocusWindowItsParentsTheFrameAndTheApplication)
{
    // All five go straight to the frame, which must still let the view answer first. ID_BOTH
    // therefore logs only "view both", and ID_NOBODY logs nothing, which leaves four lines for
    // five commands.
    for (UINT id : {ID_CHILD_ONLY, ID_FRAME_ONLY, ID_BOTH, ID_APP_ONLY, ID_NOBODY})
        frame.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"view child-only", "frame frame-only", "view both", "app app-only"}));
}

TEST_F(FrameFixture, CommandAChildDoesNotHandleTravelsUpToTheFrame)
{
    // Sent to the innermost window this time, not to the frame, so the message itself has to
    // travel upwards. The log keeps the order of sending.
    inner.SendMessage(WM_COMMAND, MAKEWPARAM(ID_FRAME_ONLY, 0), 0);
    inner.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CHILD_ONLY, 0), 0);
    inner.SendMessage(WM_COMMAND, MAKEWPARAM(ID_APP_ONLY, 0), 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"frame frame-only", "view child-only", "app app-only"}));
}

TEST_F(FrameFixture, AcceleratorOfTheFrameBecomesACommandBeforeTheFocusWindowSeesTheKey)
{
    // Ctrl+K leads to a command of the frame and F9 to one of the view, so the second entry also
    // shows that an accelerator's command takes the usual route and is not limited to the frame's
    // own handlers.
    frame.SetAccelerators(AccelTable({{FVIRTKEY | FCONTROL, 'K', static_cast<WORD>(ID_FRAME_ONLY)},
                                      {FVIRTKEY, VK_F9, static_cast<WORD>(ID_CHILD_ONLY)}}));
    QTest::keyClick(inner.GetClientWidget(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(inner.GetClientWidget(), Qt::Key_F9);
    QTest::keyClick(inner.GetClientWidget(), Qt::Key_K);  // no Ctrl: an ordinary key
    EXPECT_EQ(log.lines, (std::vector<std::string>{"frame frame-only", "view child-only"}));
    int kDowns = 0, f9Downs = 0;
    for (const auto& m : inner.received) {
        // Each comparison adds 0 or 1. K was pressed twice, but the press with Ctrl became a
        // command, so one key-down is left for the focus window; F9 leaves none.
        kDowns += m.message == WM_KEYDOWN && m.wParam == 'K';
        f9Downs += m.message == WM_KEYDOWN && m.wParam == VK_F9;
    }
    EXPECT_EQ(kDowns, 1);
    EXPECT_EQ(f9Downs, 0);
}

TEST_F(FrameFixture, MenuItemStateFollowsItsCommandUpdateHandler)
{
    Menu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, ID_UPDATED, QStringLiteral("&Updated"));
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, ID_NOBODY, QStringLiteral("&Nobody"));
    popup.AppendMenu(MF_STRING, ID_CHILD_ONLY, QStringLiteral("&Child"));

    std::vector<std::pair<UINT, bool>> shown;
    // Plays the person at the popup menu: it notes what the menu shows, then chooses ID_UPDATED.
    // Other kinds of request are declined.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::PopupMenu)
            return std::nullopt;
        // Cleared for each popup, so the list describes the last one shown.
        shown.clear();
        // The action's data holds the command id. Separators are left out, so the list has three
        // entries for four menu items.
        for (QAction* a : static_cast<QMenu*>(r.widget)->actions())
            if (!a->isSeparator())
                shown.emplace_back(a->data().toUInt(), a->isEnabled());
        // Chosen even while the item is disabled; turning that choice down is the job of
        // TrackPopupMenu.
        return static_cast<int>(ID_UPDATED);
    });

    frame.enabled = false;
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &frame), 0);  // disabled: cannot be chosen
    // ID_NOBODY is disabled because no window on the route handles it. ID_CHILD_ONLY has a command
    // handler but no update handler, and the command handler alone is enough to enable it.
    EXPECT_EQ(shown, (std::vector<std::pair<UINT, bool>>{{ID_UPDATED, false}, {ID_NOBODY, false}, {ID_CHILD_ONLY, true}}));
    EXPECT_EQ(popup.GetMenuState(ID_UPDATED, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), MF_GRAYED);

    frame.enabled = true;
    EXPECT_EQ(static_cast<UINT>(popup.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &frame)), ID_UPDATED);
    EXPECT_EQ(shown.front(), (std::pair<UINT, bool>{ID_UPDATED, true}));
    EXPECT_EQ(popup.GetMenuState(ID_UPDATED, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), MF_CHECKED);
    // Two popups so far, one call of the update handler for each.
    EXPECT_EQ(frame.updates, 2);

    // Without TPM_RETURNCMD the choice is posted to the owner as WM_COMMAND.
    EXPECT_TRUE(popup.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, &frame));
    // Still empty, because a posted message waits in the queue until the event loop runs; the wait
    // below lets it arrive.
    EXPECT_TRUE(log.lines.empty());
    ASSERT_TRUE(WaitUntil([&] { return !log.lines.empty(); }));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"frame updated"}));
}

// --- a button's click as a command

constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// A strip of buttons, one per command of the fixture, and a check box (a button too); a child of a window,
// or run modally.
DialogTemplate ButtonStrip(DWORD style)
{
    DialogTemplate d;
    d.id = 5090;
    d.symbol = QStringLiteral("IDD_BUTTON_STRIP");
    d.caption = QStringLiteral("Buttons");
    d.style = style;
    d.rect = RECT{0, 0, 330, 24};
    d.fontName = QStringLiteral("Sans Serif");
    const std::pair<UINT, const char*> buttons[] = {{ID_CHILD_ONLY, "View"},  {ID_FRAME_ONLY, "Frame"},
                                                    {ID_APP_ONLY, "App"},     {ID_BOTH, "Both"},
                                                    {ID_NOBODY, "Nobody"},    {ID_PANEL_ONLY, "Panel"}};
    // Buttons are 40 wide and start 44 apart, from 4 to 224. After the sixth, x is 268, so the
    // check box ends at 318, inside the strip's 330.
    int x = 4;
    for (const auto& [id, text] : buttons) {
        d.items.push_back({static_cast<int>(id), {}, QStringLiteral("BUTTON"), QString::fromLatin1(text), kPush, 0,
                           RECT{x, 4, x + 40, 18}});
        x += 44;
    }
    d.items.push_back({static_cast<int>(ID_UPDATED), {}, QStringLiteral("BUTTON"), QStringLiteral("Updated"),
                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, RECT{x, 4, x + 50, 18}});
    return d;
}

// Controls that notify with other codes, under the ids of commands the windows above handle.
DialogTemplate NotifyingStrip()
{
    DialogTemplate d = ButtonStrip(WS_CHILD | WS_VISIBLE | DS_CONTROL);
    // Taller than the button strip, because the list box below reaches down to 56.
    d.rect = RECT{0, 0, 330, 60};
    const DWORD tab = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    const auto item = [](UINT id, const char* className, const char* text, DWORD style, RECT rect) {
        return DialogItemTemplate{static_cast<int>(id), {}, QString::fromLatin1(className), QString::fromLatin1(text),
                                  style, 0, rect};
    };
    // Replaces all the buttons and keeps the strip's other settings. The ids are ones the view,
    // the frame or the application maps as commands, so a notification mistaken for a command
    // would show in the log. The static has SS_NOTIFY because Windows statics report clicks only
    // with that style.
    d.items = {
        item(ID_FRAME_ONLY, "EDIT", "", tab | WS_BORDER | ES_AUTOHSCROLL, RECT{4, 4, 80, 16}),
        item(ID_CHILD_ONLY, "COMBOBOX", "", tab | CBS_DROPDOWNLIST, RECT{84, 4, 160, 60}),
        item(ID_APP_ONLY, "LISTBOX", "", tab | WS_BORDER | LBS_NOTIFY, RECT{164, 4, 240, 56}),
        item(ID_BOTH, "STATIC", "Static", WS_CHILD | WS_VISIBLE | SS_NOTIFY, RECT{244, 4, 320, 16}),
    };
    return d;
}

// A dialog that hears every WM_COMMAND of its controls and handles only ID_PANEL_ONLY (and ID_BOTH when it
// is asked to).
class Panel : public Dialog {
public:
    Panel(Log& log, const char* name, bool takesBoth = false) : m_log(log)
    {
        // The handler keeps the pointer and not the text, so the name must live as long as the
        // panel; the tests pass string literals.
        MapCommand(ID_PANEL_ONLY, [this, name] { m_log.lines.push_back(std::string(name) + " panel-only"); });
        if (takesBoth)
            MapCommand(ID_BOTH, [this, name] { m_log.lines.push_back(std::string(name) + " both"); });
    }
    std::vector<std::pair<UINT, UINT>> heard;  // (id, code)

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A control's notification carries the control in lParam; a command from a menu or an
        // accelerator has 0 there and is not recorded. The low word of wParam is the control's id,
        // the high word the notification code.
        if (message == WM_COMMAND && lParam)
            heard.emplace_back(LOWORD(wParam), HIWORD(wParam));
        // Recording comes before the normal handling, so a message is noted whether or not the
        // panel has a handler for it.
        return Dialog::WindowProc(message, wParam, lParam);
    }

private:
    Log& m_log;
};

// Between the view and the panel: a window that offers every command to its page first, as a tab control
// does, and handles nothing itself.
class PageHolder : public Window {
public:
    Window* page = nullptr;
    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override
    {
        // The page pointer is set before the panel's window exists, so the handle is checked as
        // well: a panel that is not created yet is not offered commands.
        if (page && page->GetSafeHwnd() && page->OnCmdMsg(id, code, ui))
            return TRUE;
        return Window::OnCmdMsg(id, code, ui);
    }
};

// Extends the tree to frame, view, holder and panel. The panel's window is left to the tests,
// because they build it from different templates.
struct ButtonFixture : FrameFixture {
    PageHolder holder;
    Panel panel{log, "strip"};

    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_TRUE(holder.Create(QStringLiteral("Holder"), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 120, 600, 220},
                                  &view, 10));
        holder.page = &panel;
    }
    static void Click(Window& dialog, UINT id)
    {
        Window* button = dialog.GetDlgItem(static_cast<int>(id));
        // An assertion in a helper returns only from the helper: a missing button is reported and
        // not clicked, and the calling test goes on.
        ASSERT_NE(button, nullptr) << id;
        // A real mouse click on the Qt widget, so the whole way from the widget's event to the
        // command handler is covered.
        QTest::mouseClick(button->GetWidget(), Qt::LeftButton);
    }
};

TEST_F(ButtonFixture, AClickThatTheButtonsDialogDoesNotTakeRunsTheCommandOfTheNearestWindowAboveThroughTheFrame)
{
    ASSERT_TRUE(panel.CreateIndirect(ButtonStrip(WS_CHILD | WS_VISIBLE | DS_CONTROL), &holder));
    const struct {
        UINT button;
        std::vector<std::string> ran;
    } cases[] = {
        {ID_PANEL_ONLY, {"strip panel-only"}},  // the dialog's own handler, as before
        {ID_CHILD_ONLY, {"view child-only"}},   // two windows above the dialog
        {ID_BOTH, {"view both"}},               // the nearest window that takes it, not the frame
        {ID_FRAME_ONLY, {"frame frame-only"}},
        {ID_APP_ONLY, {"app app-only"}},        // the frame's routing ends with the application
        {ID_UPDATED, {"frame updated"}},        // a check box's click is a button's click
        {ID_NOBODY, {}},                        // offered up to the application, then dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each row is compared with its own lines only; without this, the lines of earlier clicks
        // would still be there.
        log.lines.clear();
        Click(panel, c.button);
        EXPECT_EQ(log.lines, c.ran);
    }
    // Seven clicks must give seven entries, including those whose command ran further up, so the
    // panel hears a click once and before the others.
    EXPECT_EQ(panel.heard.size(), std::size(cases)) << "every click was the panel's to take first";
}

TEST_F(ButtonFixture, OtherNotificationsStayWithTheDialogUnderAnyId)
{
    ASSERT_TRUE(panel.CreateIndirect(NotifyingStrip(), &holder));
    // The controls are found by the borrowed command ids. The cast gives null if the control is
    // not backed by the expected Qt class, and the checks below then stop the test.
    auto* combo = qobject_cast<QComboBox*>(panel.GetDlgItem(ID_CHILD_ONLY)->GetWidget());
    auto* list = qobject_cast<QListWidget*>(panel.GetDlgItem(ID_APP_ONLY)->GetWidget());
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(list, nullptr);
    combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
    list->addItems({QStringLiteral("one"), QStringLiteral("two")});

    QTest::keyClicks(panel.GetDlgItem(ID_FRAME_ONLY)->GetWidget(), QStringLiteral("ab"));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    // Qt's item views take mouse events on the viewport, and visualItemRect is in the viewport's
    // coordinates. Item 1 is the second row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(panel.GetDlgItem(ID_BOTH)->GetWidget(), Qt::LeftButton);

    // Looks for the pair anywhere in the record, so repeats and other notifications, such as one
    // change for each typed letter, do not matter.
    auto heard = [&](UINT id, UINT code) {
        return std::find(panel.heard.begin(), panel.heard.end(), std::pair<UINT, UINT>{id, code}) != panel.heard.end();
    };
    EXPECT_TRUE(heard(ID_FRAME_ONLY, EN_CHANGE));
    EXPECT_TRUE(heard(ID_CHILD_ONLY, CBN_SELCHANGE));
    EXPECT_TRUE(heard(ID_APP_ONLY, LBN_SELCHANGE));
    EXPECT_TRUE(heard(ID_BOTH, STN_CLICKED)) << "a static's click has the code of a button's";
    // STN_CLICKED and BN_CLICKED are both 0, so the code alone cannot tell the static from a
    // button. If it were treated as a button, its ID_BOTH would reach the view and log "view
    // both".
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ButtonFixture, AModalDialogsClicksStopAtTheDialog)
{
    // This panel handles ID_BOTH too, so a click that comes up from the strip inside it has
    // somewhere to stop.
    Panel modal(log, "modal", true);
    DialogTemplate whole = ButtonStrip(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    // Raised from 24 to 56 to make room for the second strip, which lies at 28 to 52.
    whole.rect.bottom = 56;
    modal.InitModalIndirect(whole);
    Panel inside(log, "inside");
    // Filled inside the hook, so the check after DoModal compares only what was logged while the
    // dialog was up.
    std::vector<std::string> ran;
    // Runs in the middle of DoModal, when the dialog and its buttons exist and can be clicked; the
    // value it returns becomes the result of DoModal.
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog)
            return std::nullopt;
        EXPECT_EQ(modal.GetParent(), &frame) << "owned by the frame";
        // Its own buttons: its own handlers and nothing of the frame, the view or the application.
        for (UINT id : {ID_FRAME_ONLY, ID_CHILD_ONLY, ID_APP_ONLY, ID_UPDATED, ID_BOTH})
            Click(modal, id);
        // A strip inside it: up to the modal dialog, no further.
        DialogTemplate strip = ButtonStrip(WS_CHILD | WS_VISIBLE | DS_CONTROL);
        strip.rect = RECT{0, 28, 330, 52};
        EXPECT_TRUE(inside.CreateIndirect(strip, &modal));
        for (UINT id : {ID_FRAME_ONLY, ID_APP_ONLY, ID_BOTH, ID_PANEL_ONLY})
            Click(inside, id);
        ran = log.lines;
        // The strip's window goes before the hook returns, while the modal dialog that is its
        // parent still exists.
        inside.DestroyWindow();
        return IDCANCEL;
    });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    // Of five clicks in the dialog only ID_BOTH has a handler there. Of four in the strip, ID_BOTH
    // climbs to the dialog and ID_PANEL_ONLY is handled by the strip itself. The other six log
    // nothing, although the frame, the view or the application maps those ids.
    EXPECT_EQ(ran, (std::vector<std::string>{"modal both", "modal both", "inside panel-only"}));
}

// A menu of the bar opening and closing is the frame's menu loop: what the frame adds to the menu on entering
// is shown, and it hears the end.
TEST_F(FrameFixture, OpeningAMenuOfTheBarRunsTheFramesMenuLoopBeforeItsItemsAreShown)
{
    class LoopFrame : public FrameWnd {
    public:
        LoopFrame()
        {
            MapMessage(WM_ENTERMENULOOP, [this](WPARAM, LPARAM) -> LRESULT {
                messages.push_back(WM_ENTERMENULOOP);
                // The local Menu refers to the bar's own submenu and is no separate copy: an item
                // added through it appears in the QMenu that is checked below.
                Menu popup = GetMenu().GetSubMenu(0);
                popup.AppendMenu(MF_STRING, ID_FRAME_ONLY, QStringLiteral("&Added"));
                return 0;
            });
            MapMessage(WM_EXITMENULOOP, [this](WPARAM, LPARAM) -> LRESULT {
                messages.push_back(WM_EXITMENULOOP);
                return 0;
            });
        }
        std::vector<UINT> messages;
    };
    LoopFrame loop;
    ASSERT_TRUE(loop.Create(QStringLiteral("LoopFrame"), QStringLiteral("Loop")));
    Menu file;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, ID_NOBODY, QStringLiteral("&Nothing"));
    Menu bar;
    bar.CreateMenu();
    bar.AppendMenu(MF_POPUP, file, QStringLiteral("&File"));
    ASSERT_TRUE(loop.SetMenu(bar));
    auto* menuBar = loop.GetWidget()->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    QMenu* shown = menuBar->actions().front()->menu();
    ASSERT_NE(shown, nullptr);
    // Emitting the signal stands for opening the menu, with no popup on the screen. The connected
    // code has run when the call returns, so the actions can be read at once.
    Q_EMIT shown->aboutToShow();
    QStringList texts;
    for (QAction* action : shown->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{"&Nothing", "&Added"}));
    // The counterpart for closing; the frame must hear one end for one beginning.
    Q_EMIT shown->aboutToHide();
    EXPECT_EQ(loop.messages, (std::vector<UINT>{WM_ENTERMENULOOP, WM_EXITMENULOOP}));
    loop.DestroyWindow();
}

TEST(Menu, BuildsEditsAndLoadsMenus)
{
    Menu bar;
    bar.CreateMenu();
    Menu file;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, 10, QStringLiteral("&Open"));
    file.AppendMenu(MF_STRING, 12, QStringLiteral("&Close"));
    bar.AppendMenu(MF_POPUP, file, QStringLiteral("&File"));

    // The new item goes before the one found, so the file menu now reads 10, 11, 12.
    EXPECT_TRUE(bar.InsertMenu(12, MF_BYCOMMAND, 11, QStringLiteral("&Save")));  // found in the submenu
    EXPECT_EQ(file.GetMenuItemCount(), 3);
    EXPECT_EQ(file.GetMenuItemID(1), 11u);
    EXPECT_EQ(bar.GetSubMenu(0), file);
    // An item that opens a submenu has no command id, which is reported as -1.
    EXPECT_EQ(bar.GetMenuItemID(0), static_cast<UINT>(-1));

    // The result is the state before the call, so setting the mark answers unchecked, and removing
    // it in the next call answers checked.
    EXPECT_EQ(file.CheckMenuItem(10, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(file.CheckMenuItem(10, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    // Marks 11 and clears the rest of the range 10 to 12. The radio look is a type bit beside the
    // checked bit, so both are tested.
    EXPECT_TRUE(file.CheckMenuRadioItem(10, 12, 11, MF_BYCOMMAND));
    EXPECT_EQ(file.GetMenuState(11, MF_BYCOMMAND) & (MF_CHECKED | MFT_RADIOCHECK), MF_CHECKED | MFT_RADIOCHECK);
    EXPECT_EQ(file.GetMenuState(10, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(file.EnableMenuItem(12, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(file.GetMenuState(12, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);

    // Deleting by command also searches submenus: the call on the bar removes the item from the
    // file menu.
    EXPECT_TRUE(bar.DeleteMenu(11, MF_BYCOMMAND));
    EXPECT_EQ(file.GetMenuItemCount(), 2);
    EXPECT_FALSE(file.DeleteMenu(99, MF_BYCOMMAND));
    // Here -1 means that no such item exists. As all bits are set in it, it must be compared whole
    // and not tested for single flags.
    EXPECT_EQ(file.GetMenuState(99, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(file.GetMenuString(12, MF_BYCOMMAND), QStringLiteral("&Close"));
    EXPECT_TRUE(bar.SetMenuItemText(0, MF_BYPOSITION, QStringLiteral("&Datei")));
    EXPECT_EQ(bar.GetMenuString(0, MF_BYPOSITION), QStringLiteral("&Datei"));
    EXPECT_EQ(bar.GetSubMenu(0), file);  // still the same popup

    // An entry holds flags, id, text and its sub-items. The menu is found by its number 4100; 4199
    // is not registered, so loading it fails.
    Resources::AddMenu(MenuResource{4100, QStringLiteral("IDR_TEST"),
                                    {{MF_POPUP, 0, QStringLiteral("&Edit"),
                                      {{0, 57634, QStringLiteral("&Copy\tCtrl+C"), {}},
                                       {MF_SEPARATOR, 0, {}, {}},
                                       {MF_GRAYED, 57637, QStringLiteral("&Paste"), {}}}}}});
    Menu loaded;
    ASSERT_TRUE(loaded.LoadMenu(4100));
    EXPECT_FALSE(Menu().LoadMenu(4199));
    Menu edit = loaded.GetSubMenu(0);
    ASSERT_EQ(edit.GetMenuItemCount(), 3);
    EXPECT_EQ(edit.GetMenuItemID(0), 57634u);
    EXPECT_EQ(edit.GetMenuItemID(1), 0u);
    EXPECT_EQ(edit.GetMenuState(57637, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
}

TEST(Menu, ASeparatorGivenAnIdIsDeletedByItsCommandAndOneWithoutNever)
{
    Menu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 10, QStringLiteral("&Open"));
    popup.AppendMenu(MF_SEPARATOR);
    // Two separators share this id, at positions 2 and 4, while the one at position 1 has none. A
    // delete by command removes one match at a time, so it takes two calls, and a third finds
    // nothing.
    popup.AppendMenu(MF_SEPARATOR, 40015);
    popup.AppendMenu(MF_STRING, 112, QStringLiteral("&More"));
    popup.AppendMenu(MF_SEPARATOR, 40015);
    EXPECT_EQ(popup.GetMenuItemID(1), 0u);
    EXPECT_EQ(popup.GetMenuItemID(2), 40015u);

    EXPECT_TRUE(popup.DeleteMenu(40015, MF_BYCOMMAND));
    EXPECT_TRUE(popup.DeleteMenu(40015, MF_BYCOMMAND));
    EXPECT_FALSE(popup.DeleteMenu(40015, MF_BYCOMMAND)) << "both are gone";
    // Id 0 means no command, so this must not take the plain separator; it stays at position 1
    // between 10 and 112.
    EXPECT_FALSE(popup.DeleteMenu(0, MF_BYCOMMAND)) << "a separator without an id has no command";
    ASSERT_EQ(popup.GetMenuItemCount(), 3);
    EXPECT_EQ(popup.GetMenuItemID(0), 10u);
    EXPECT_NE(popup.GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_EQ(popup.GetMenuItemID(2), 112u);
}

}  // namespace

// An item grayed while no window on the route handled its command is enabled again as soon as one does,
// also when that window's update handler sets only a radio mark (the grid items of a page that comes to
// the front after another page).
TEST_F(FrameFixture, AnItemGrayedWhileNothingHandledItIsEnabledOnceAWindowOnTheRouteDoes)
{
    constexpr UINT ID_GRID = 32010;
    class Grid : public Window {
    public:
        Grid()
        {
            // An empty handler is enough: what counts for the item's state is that a handler
            // exists.
            MapCommand(ID_GRID, [] {});
            // Sets the mark and says nothing about enabling, so the item can lose its gray only
            // because a handler was found.
            MapUpdateCommand(ID_GRID, [](CmdUI* ui) { ui->SetRadio(TRUE); });
        }
    };
    Menu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, ID_GRID, QStringLiteral("&Grid"));
    // Brings the items up to date for the frame's route without showing the popup.
    popup.UpdateCommandState(&frame);
    EXPECT_EQ(popup.GetMenuState(ID_GRID, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << "nobody handles it yet";

    Grid grid;
    ASSERT_TRUE(grid.Create(QStringLiteral("Grid"), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, &view, 10));
    // The route starts at the window with the focus, so this is what brings the grid's handlers
    // into play.
    grid.SetFocus();
    ASSERT_EQ(Window::GetFocus(), &grid);
    popup.UpdateCommandState(&frame);
    EXPECT_EQ(popup.GetMenuState(ID_GRID, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), MF_CHECKED);
}

// An item the menu's maker grayed stays grayed although its command has a handler (an edit's Undo with
// nothing to undo).
TEST_F(FrameFixture, AnItemGrayedByTheMenusMakerStaysGrayedThoughItsCommandHasAHandler)
{
    Menu popup;
    popup.CreatePopupMenu();
    // The view handles this command, so a menu that enabled every handled item would clear the
    // flag. The maker's gray has to be told apart from the gray an update sets when it finds no
    // handler.
    popup.AppendMenu(MF_STRING | MF_GRAYED, ID_CHILD_ONLY, QStringLiteral("&Child"));
    popup.UpdateCommandState(&frame);
    EXPECT_EQ(popup.GetMenuState(ID_CHILD_ONLY, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
}
