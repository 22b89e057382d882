// Every item of the main menus, chosen from the menu bar of the running workstation as a trader (and an
// administrator) chooses it: what each must bring up, and that the program's log tells of no fault.
#include "app/acceptance/tests/Workstation.h"

#include "alerts/AlertBox.h"
#include "quotes/AggContainer.h"
#include "quotes/QuoteContainer.h"
#include "quotes/MarketMinder.h"
#include "quotes/OwnQuotes.h"

#include "toolkit/lists/FEListWnd.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// One row of a menu table. RunMenuCases chooses `path`, passes `modal` to Observe for as long as
// the choice runs, and only then calls `check` with what was seen. The rows run in order on one
// workstation, so each starts from the state the rows above it left behind.
struct MenuCase {
    QStringList path;
    const char* expected;  // what the user must see, for the failure message
    std::function<bool(Workstation&, const Seen&)> check;
    // A row that leaves this empty gives no answer of its own to a dialog or box. A row sets it
    // when a command must be answered before there is anything to check, as the administrator's
    // confirmations must.
    ModalWatch::Handler modal = {};  // looks at (or answers) what comes up modally
};

// Turns UTF-8 literals into the list that ChooseMenu and MenuItemEnabled take, one element for
// each menu level: Path({"View", "Quote Retrieval Mode", "3 rows"}) names an item two pop-ups
// deep.
QStringList Path(std::initializer_list<const char*> items)
{
    QStringList path;
    for (const char* item : items)
        path << QString::fromUtf8(item);
    return path;
}

// The windows of a class shown under the widget.
template <class T>
int CountShown(QWidget* root)
{
    int count = 0;
    if (!root)
        return 0;
    // findChildren goes through all levels below the root but leaves out the root itself, so a
    // page that is itself of the class does not count.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        auto* window = dynamic_cast<T*>(Window::FromWidget(w));
        // A window counts only at its own widget. Should FromWidget give the same window for a
        // widget inside it, the comparison keeps that window from being counted again. Hidden
        // windows are left out, which lets a grid check count just the panes on show.
        if (window && window->GetWidget() == w && w->isVisible())
            ++count;
    }
    return count;
}

// Gives the first window of the class below the root, or null when there is none or the root is
// null. Visibility is not tested here, unlike in CountShown, so a caller that cares about it must
// look at the widget itself.
template <class T>
T* FindShown(QWidget* root)
{
    if (!root)
        return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        auto* window = dynamic_cast<T*>(Window::FromWidget(w));
        if (window && window->GetWidget() == w)
            return window;
    }
    return nullptr;
}

// Whether the window with the keyboard focus lies inside a window of the class.
template <class T>
bool FocusInside()
{
    // Climbs from the focused widget through its parents, so focus in an edit or a list deep
    // inside a pane still counts for the pane. With no focused widget the loop does not start and
    // the answer is false.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (dynamic_cast<T*>(Window::FromWidget(w)))
            return true;
    return false;
}

// Runs the rows one after the other and reports each failure under the row's menu path. The checks
// are EXPECTs, so one failing row does not hide what the later ones would show.
void RunMenuCases(Workstation& w, const std::vector<MenuCase>& cases)
{
    for (const MenuCase& c : cases) {
        const QString name = c.path.join(QStringLiteral(" > "));
        QString why;
        bool chosen = false;
        // The choice is made inside Observe so that whatever it brings up, modal dialogs included,
        // lands in `seen`. `chosen` and `why` are filled in by the callback and are read only
        // after Observe has returned.
        const Seen seen = w.Observe([&] { chosen = w.ChooseMenu(c.path, &why); }, c.modal);
        EXPECT_TRUE(chosen) << name.toStdString() << ": " << why.toStdString();
        // Without a choice there is nothing to judge: the row's check would only add a second,
        // misleading failure to the one just reported.
        if (!chosen)
            continue;
        // The check is called once, with no waiting, after the observation has ended. A row whose
        // effect comes later than that needs a wait in its own check.
        EXPECT_TRUE(c.check(w, seen)) << name.toStdString() << ": expected " << c.expected << ", saw "
                                      << seen.Describe().toStdString();
        EXPECT_TRUE(seen.faults.isEmpty()) << name.toStdString() << ": the log says\n" << seen.faults.join(u'\n').toStdString();
    }
}


}  // namespace

// Every item of the trader's menu bar, File to Help (Logout and Exit have cases of their own below).
TEST(MainMenu, EveryItemOfTheTradersMenuBringsUpWhatItNames)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    // The folder is declared before the workstation and so is destroyed after it. Keep this order:
    // the workstation runs on the files in that folder.
    Workstation w(folder);
    // These helpers build a row's check from a caption or tab name. The lambda keeps only the
    // pointer, which is enough for string literals; a temporary string's characters would be gone
    // by the time the row runs.
    const auto dialog = [](const char* caption) {
        return [caption](Workstation&, const Seen& s) { return s.HasDialog(QString::fromUtf8(caption)); };
    };
    // The tab text is compared exactly, capitals included. That is why the row for the item "Alert
    // log" expects the tab "Alert Log".
    const auto upper = [](const char* tab) {
        return [tab](Workstation&, const Seen& s) { return s.upperTab == QString::fromUtf8(tab); };
    };
    const auto lower = [](const char* tab) {
        return [tab](Workstation&, const Seen& s) { return s.lowerTab == QString::fromUtf8(tab); };
    };
    // Expects the Quote Retrieval page in front with this many quote windows visible. The counts
    // build on each other through the table: after "2 columns", "3 rows" gives 2 x 3 = 6 windows,
    // "1 column" leaves 3, and "1 row" leaves 1. Moving or dropping one of these rows changes the
    // numbers of those after it.
    const auto quoteGrid = [](int windows) {
        return [windows](Workstation& w, const Seen& s) {
            return s.upperTab == QStringLiteral("Quote Retrieval") && CountShown<CQuotesWnd>(w.UpperPage()->GetWidget()) == windows;
        };
    };
    // Counts the visible aggregate panes on whichever upper page is in front, so its rows must
    // follow the one that brings Aggregated Orders forward. "2 x 2" then gives 4 panes and "1 x 1"
    // gives 1.
    const auto aggGrid = [](int panes) {
        return [panes](Workstation& w, const Seen&) { return CountShown<CAggsWnd>(w.UpperPage()->GetWidget()) == panes; };
    };
    const int code = w.Run([&](Workstation& w) {
        // The order of the rows matters. The column checks cast the upper page to its container
        // class and use the result at once, so the right page must already be in front: Quote
        // Retrieval from the start, Aggregated Orders through the Window row just before its grid
        // rows.
        const std::vector<MenuCase> cases = {
            {Path({"File", "Options..."}), "the Options sheet", dialog("Options")},
            {Path({"File", "Test Connection"}), "a box 'Test OK'",
             [](Workstation&, const Seen& s) { return s.HasBox(QStringLiteral("Test OK")); }},
            {Path({"File", "Print Setup..."}), "the printer set-up",
             [](Workstation&, const Seen& s) { return !s.modals.empty() && s.modals[0].name == QStringLiteral("PrintSetup"); }},
            // The quote windows of Quote Retrieval, by columns and rows.
            {Path({"View", "Quote Retrieval Mode", "2 columns"}), "two columns of quote windows",
             [](Workstation& w, const Seen&) { return dynamic_cast<CQuoteContainer*>(w.UpperPage())->Columns() == 2; }},
            {Path({"View", "Quote Retrieval Mode", "3 rows"}), "six quote windows", quoteGrid(6)},
            {Path({"View", "Quote Retrieval Mode", "1 column"}), "three quote windows", quoteGrid(3)},
            {Path({"View", "Quote Retrieval Mode", "1 row"}), "one quote window", quoteGrid(1)},
            {Path({"View", "Show AlertBox"}), "the alert box folded to a line",
             [](Workstation& w, const Seen&) {
                 // Folded means lower than one row, not of height zero, since a thin line of the
                 // box stays on the screen. A box that is not found fails the row.
                 auto* box = FindShown<CAlertsListWnd>(w.MainWindow());
                 return box && box->GetWidget()->height() < box->GetRowHeight();
             }},
            {Path({"View", "Show AlertBox"}), "the alert box a row high again",
             [](Workstation& w, const Seen&) {
                 // The same item is chosen a second time and works as a toggle, so this check
                 // holds only directly after the row that folded the box.
                 auto* box = FindShown<CAlertsListWnd>(w.MainWindow());
                 return box && box->GetWidget()->height() >= box->GetRowHeight();
             }},
            {Path({"View", "Alerts..."}), "the Alert Manager", dialog("Alert Manager")},
            {Path({"View", "IPO..."}), "the IPO bid dialog", dialog("Initial Public Offering")},
            {Path({"View", "Deactivate Orders ..."}), "the Deactivate Orders dialog", dialog("Deactivate Orders")},
            {Path({"View", "Restore Orders ..."}), "the Restore Orders dialog", dialog("Restore Orders")},
            {Path({"View", "User Defined Currency..."}), "the user-defined currency dialog", dialog("User Defined Currency")},
            {Path({"Window", "Arrange"}), "the panes laid out again, nothing else",
             [](Workstation&, const Seen& s) { return s.modals.empty(); }},
            {Path({"Window", "Firm Minder"}), "the keyboard focus in the Firm Minder",
             [](Workstation&, const Seen&) { return FocusInside<COwnQuotes>(); }},
            {Path({"Window", "Market Minder"}), "the keyboard focus in the Market Minder",
             [](Workstation&, const Seen&) { return FocusInside<CMarketMinder>(); }},
            {Path({"Window", "Quote Retrieval"}), "the Quote Retrieval tab", upper("Quote Retrieval")},
            {Path({"Window", "Aggregated Orders"}), "the Aggregated Orders tab", upper("Aggregated Orders")},
            // On the Aggregated Orders page its grid commands are offered.
            {Path({"View", "Aggregated Orders Mode", "2 columns"}), "two columns of aggregate panes",
             [](Workstation& w, const Seen&) { return dynamic_cast<CAggContainer*>(w.UpperPage())->Columns() == 2; }},
            {Path({"View", "2 x 2"}), "four aggregate panes", aggGrid(4)},
            {Path({"View", "1 x 1"}), "one aggregate pane", aggGrid(1)},
            {Path({"Window", "Orders"}), "the Orders tab", upper("Orders")},
            {Path({"Window", "Market View"}), "the Market View tab", upper("Market View")},
            {Path({"Window", "Instruments"}), "the Instruments tab", upper("Instruments")},
            {Path({"Window", "Firms"}), "the Firms tab", upper("Firms")},
            {Path({"Window", "Trades"}), "the Trades tab", upper("Trades")},
            {Path({"Window", "Reports"}), "the Reports tab", upper("Reports")},
            {Path({"Window", "Assets"}), "the Assets tab", upper("Assets")},
            {Path({"Window", "News"}), "the News tab", upper("News")},
            {Path({"Window", "Alert log"}), "the Alert Log tab", upper("Alert Log")},
            {Path({"Window", "Info"}), "the Info tab", upper("Info")},
            {Path({"Window", "Guarantee"}), "the Guarantee tab", upper("Guarantee")},
            {Path({"Window", "Money Repo"}), "the Money Repo tab", upper("Money Repo")},
            {Path({"Window", "Securities Repo"}), "the Securities Repo tab", upper("Securities Repo")},
            {Path({"Window", "Quote Update"}), "the Quote Update tab", lower("Quote Update")},
            {Path({"Window", "Buy Order"}), "the Buy Order tab", lower("Buy Order")},
            {Path({"Window", "Sell Order"}), "the Sell Order tab", lower("Sell Order")},
            {Path({"Window", "Trade Report"}), "the Trade Report tab", lower("Trade Report")},
            {Path({"Window", "Repo Report"}), "the Repo Report tab", lower("Repo Report")},
            {Path({"Window", "Market Making"}), "the Market Making tab", lower("Market Making")},
            {Path({"Window", "Assets Withdrawal"}), "the Assets Withdrawal tab", lower("Assets Withdrawal")},
            {Path({"Window", "Communications"}), "the Communications tab", lower("Communications")},
            {Path({"Window", "Repo Order"}), "the Repo Order tab", lower("Repo Order")},
            {Path({"Help", "Contents and Index"}), "the help beside the program, opened by the desktop",
             [](Workstation&, const Seen& s) {
                 // Just one address may have been handed to the desktop, and it must be a file:
                 // address whose path exists on the disk as a regular file. A help file missing
                 // beside the program therefore fails here, even though the menu item did ask for
                 // it.
                 return s.urls.size() == 1 && QUrl(s.urls[0]).isLocalFile() &&
                        QFileInfo(QUrl(s.urls[0]).toLocalFile()).isFile();
             }},
            {Path({"Help", "QVL Vantor on the Web"}), "the maker's web page, opened by the desktop",
             [](Workstation&, const Seen& s) { return s.urls.size() == 1 && s.urls[0].startsWith(QStringLiteral("https:")); }},
            {Path({"Help", "About..."}), "the About dialog", dialog("About")},
        };
        // Nothing is selected at the start, so nothing can be cut, copied or pasted; Login is for a
        // workstation that is logged out and Language for a language file that lists languages.
        for (const QStringList& item : {Path({"Edit", "Cut"}), Path({"Edit", "Copy"}), Path({"Edit", "Paste"}),
                                        Path({"File", "Login..."}), Path({"File", "Language..."})})
            EXPECT_FALSE(w.MenuItemEnabled(item)) << item.join(QStringLiteral(" > ")).toStdString();
        // The disabled items are looked at before this call because the rows move the focus and
        // change pages, after which "nothing selected" need no longer hold.
        RunMenuCases(w, cases);
        // With a list window active, its currency items join the View menu: "User Defined Currency..."
        // still shows once.
        ASSERT_TRUE(w.ChooseMenu(Path({"Window", "Market Minder"})));
        // The focus has just moved to the Market Minder; the pause lets the View menu follow the
        // newly active window before its items are read.
        Workstation::Wait(200);
        const QStringList view = w.MenuItems({QStringLiteral("View")});
        // Whole item texts are compared, and the count must be exactly one: 0 would mean that the
        // item was lost, 2 that the list's own items brought it in again.
        EXPECT_EQ(view.count(QStringLiteral("User Defined Currency...")), 1) << view.join(u'\n').toStdString();
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
}

// Records copied from the Instruments list with Edit > Copy are pasted into the Market View with
// Edit > Paste, and Edit > Cut takes them out again.
TEST(MainMenu, EditCopiesAnInstrumentIntoTheMarketViewAndCutsItOut)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    // An ASSERT that fails in here returns from the lambda only. The check of the exit code after
    // Run is still made, so both failures can show up together.
    const int code = w.Run([&](Workstation& w) {
        ASSERT_TRUE(w.ChooseMenu(Path({"Window", "Instruments"})));
        CFEListWnd* instruments = Workstation::ShownLists(w.UpperPage()->GetWidget()).front();
        // The records come in while the workstation runs. The row is searched for once, without a
        // retry, so the list must be well filled first; a search made too early could miss the
        // instrument.
        ASSERT_TRUE(Workstation::WaitUntil([&] { return Workstation::ListRows(instruments).size() > 300; }));
        // The first instrument not in the Market View's list (AUCEWO: an auction lot, which a market list
        // does not take; the first share after it is BABAK).
        const int row = static_cast<int>(Workstation::ListRows(instruments).indexOf(
            QRegularExpression(QStringLiteral("^BABAK\\t.*"))));
        // indexOf gives -1 when no row matches, and that must not reach ClickRow as a row number.
        ASSERT_GE(row, 0);
        Workstation::ClickRow(instruments, row);
        ASSERT_TRUE(w.MenuItemEnabled(Path({"Edit", "Copy"})));
        ASSERT_TRUE(w.ChooseMenu(Path({"Edit", "Copy"})));
        // Only that something was put on the clipboard is checked here. Whether it is the right
        // record shows when it is pasted.
        EXPECT_FALSE(QApplication::clipboard()->mimeData()->formats().isEmpty());

        ASSERT_TRUE(w.ChooseMenu(Path({"Window", "Market View"})));
        // The lists are asked for again because the upper page has changed; `instruments` belongs
        // to the page that was in front before.
        CFEListWnd* market = Workstation::ShownLists(w.UpperPage()->GetWidget()).front();
        // Counts the rows whose first column is exactly BABAK: the tab after the code keeps a
        // longer code with the same beginning from matching. filter accepts a match on part of a
        // row, whereas indexOf wants the whole row matched, hence the trailing ".*" in the
        // patterns given to indexOf.
        const auto listed = [&] { return Workstation::ListRows(market).filter(QRegularExpression(QStringLiteral("^BABAK\\t"))).size(); };
        // The instrument must be absent beforehand, or the count of 1 after the paste would prove
        // nothing.
        ASSERT_EQ(listed(), 0);
        // A click on a row makes this list the one the Edit commands work on; Paste must be
        // enabled straight afterwards.
        Workstation::ClickRow(market, 0);
        ASSERT_TRUE(w.MenuItemEnabled(Path({"Edit", "Paste"})));
        ASSERT_TRUE(w.ChooseMenu(Path({"Edit", "Paste"})));
        EXPECT_TRUE(Workstation::WaitUntil([&] { return listed() == 1; })) << Workstation::ListRows(market).join(u'\n').toStdString();

        // The row is looked up again instead of being assumed to follow the clicked one, so the
        // test does not depend on where a paste inserts. The click below then selects it for Cut.
        const int pasted = static_cast<int>(Workstation::ListRows(market).indexOf(QRegularExpression(QStringLiteral("^BABAK\\t.*"))));
        ASSERT_GE(pasted, 0);
        Workstation::ClickRow(market, pasted);
        ASSERT_TRUE(w.MenuItemEnabled(Path({"Edit", "Cut"})));
        ASSERT_TRUE(w.ChooseMenu(Path({"Edit", "Cut"})));
        EXPECT_TRUE(Workstation::WaitUntil([&] { return listed() == 0; }));
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
}

// File > Logout ends the session (Login is offered again); File > Login... with the password typed
// brings the workstation back on line.
TEST(MainMenu, LogoutThenLoginBringsTheWorkstationBackOnLine)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    const int code = w.Run([&](Workstation& w) {
        // The session must be up before Logout is tried. Otherwise the later "NOT CONNECTED" could
        // be the state from before the login rather than the result of the command.
        ASSERT_TRUE(Workstation::WaitUntil([&] { return w.StatusText(1) == QStringLiteral("ON LINE"); }));
        EXPECT_FALSE(w.MenuItemEnabled(Path({"File", "Login..."})));
        const Seen out = w.Observe([&] { EXPECT_TRUE(w.ChooseMenu(Path({"File", "Logout"}))); });
        EXPECT_TRUE(out.faults.isEmpty()) << out.Describe().toStdString();
        EXPECT_TRUE(Workstation::WaitUntil([&] { return w.StatusText(1) == QStringLiteral("NOT CONNECTED"); }))
            << w.StatusText(1).toStdString();
        // The menu is polled until Login is offered, as it may lag behind the status bar. Once it
        // is, Logout must already be disabled, so that is checked without a wait.
        EXPECT_TRUE(Workstation::WaitUntil([&] { return w.MenuItemEnabled(Path({"File", "Login..."})); }));
        EXPECT_FALSE(w.MenuItemEnabled(Path({"File", "Logout"})));

        const Seen in = w.Observe([&] { EXPECT_TRUE(w.ChooseMenu(Path({"File", "Login..."}))); },
                                  [](const ModalSeen& seen, QWidget* widget) -> std::optional<int> {
                                      // The handler is called for whatever modal window comes up
                                      // during the choice. Any but the login dialog is left to
                                      // Observe's own handling, so the password goes into no other
                                      // window.
                                      if (seen.caption != QStringLiteral("Login"))
                                          return std::nullopt;
                                      auto* dialog = Window::FromWidget(widget);
                                      Workstation::TypeInto(dialog, IDC_LOGIN_PASSWORD, QStringLiteral("alfa-demo"));
                                      Workstation::ClickControl(dialog, IDOK);
                                      return -1;  // the dialog ends as the exchange's verdict says
                                  });
        EXPECT_TRUE(in.HasDialog(QStringLiteral("Login"))) << in.Describe().toStdString();
        // The dialog closing is not yet the session being up, so the status bar is polled until it
        // says so.
        EXPECT_TRUE(Workstation::WaitUntil([&] { return w.StatusText(1) == QStringLiteral("ON LINE"); }))
            << w.StatusText(1).toStdString();
        EXPECT_FALSE(w.MenuItemEnabled(Path({"File", "Login..."})));
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
}

namespace {

// The exchange administrator's workstation, as its operator sets it up: [Admin] Menu set.
RunFolder AdministratorsRunFolder()
{
    // Starts from the same market folder as the other tests but under the administrator's user,
    // then adds the setting that brings up the Admin menu. It must be done before a Workstation is
    // made on the folder.
    RunFolder folder = MarketRunFolder({QStringLiteral("--user"), QStringLiteral("ALFA@admin")});
    QFile ini(folder.FilePath(QStringLiteral("VAZUZO.ini")));
    // An invalid folder is skipped here, since the tests assert on it themselves. Append keeps the
    // settings already there, and the leading newline puts [Admin] on a line of its own even if
    // the last line was not ended. write gives -1 on an error, hence the comparison with zero.
    if (folder.IsValid() && (!ini.open(QIODevice::Append) || ini.write("\n[Admin]\nMenu=1\n") < 0))
        ADD_FAILURE() << "the administrator's settings cannot be written: " << ini.errorString().toStdString();
    // The buffered text reaches the disk when `ini` is destroyed on return, which is before the
    // caller can start the workstation.
    return folder;
}

}  // namespace

// The administrators' menu bar (an administrator's workstation: [Admin] Menu set) has the Admin pop-up;
// each command asks its confirmation, or its parameters first, and the core's answer comes back in a box.
TEST(MainMenu, EveryItemOfTheAdministratorsMenuAsksAndTheCoreAnswers)
{
    RunFolder folder = AdministratorsRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    // Each command confirmed: the confirmation names the command, the core's answer says severity 0.
    const auto confirmed = [](const char* command) {
        return [command](Workstation&, const Seen& s) {
            // The answer may be any of the boxes seen, so all are looked through. Text and caption
            // must match on the same box: a "severity: 0" under another caption does not count.
            bool answered = false;
            for (const ModalSeen& box : s.modals)
                answered = answered || (box.text.contains(QStringLiteral("severity: 0")) &&
                                        box.caption == QStringLiteral("Karvel Vantor"));
            return s.HasBox(QStringLiteral("Confirm command execution with text: ") + QString::fromUtf8(command)) && answered;
        };
    };
    // Says OK to the confirmation alone. The core's answer is a message box too, but under another
    // caption, so it falls through to nullopt and is only recorded.
    const ModalWatch::Handler yes = [](const ModalSeen& seen, QWidget*) -> std::optional<int> {
        if (seen.kind == static_cast<int>(ModalKind::MessageBox) && seen.caption == QStringLiteral("Confirmation"))
            return IDOK;
        return std::nullopt;
    };
    const auto dialog = [](const char* caption) {
        return [caption](Workstation&, const Seen& s) { return s.HasDialog(QString::fromUtf8(caption)); };
    };
    const int code = w.Run(
        [&](Workstation& w) {
            const QStringList admin = w.MenuItems({QStringLiteral("Admin")});
            EXPECT_FALSE(admin.isEmpty()) << "the Admin pop-up";
            // This item is in the menu but must be greyed, so it is checked here and has no row in
            // the table, where choosing it would fail.
            EXPECT_FALSE(w.MenuItemEnabled(Path({"Admin", "Recalc Asset Enough"}))) << "no handler";
            // Rows that carry `yes` really send their command and need the core's answer. Rows
            // without it stop at the first dialog or question, so they show only that the command
            // asks for its parameters and send nothing.
            const std::vector<MenuCase> cases = {
                {Path({"Admin", "Global Par"}), "global_par confirmed and answered", confirmed("global_par"), yes},
                {Path({"Admin", "Update Rev"}), "the revision dialog", dialog("Update revision data")},
                {Path({"Admin", "List Rights"}), "the rights parameters", dialog("List rights parameter")},
                {Path({"Admin", "Refresh"}), "refresh confirmed and answered", confirmed("refresh"), yes},
                {Path({"Admin", "Refresh by firm"}), "refresh 1 confirmed and answered", confirmed("refresh 1"), yes},
                {Path({"Admin", "Export"}), "the export confirmed and answered", confirmed("repl export export.cx"), yes},
                {Path({"Admin", "Set Best Bid Ask"}), "the instrument asked for", dialog("Command params")},
                {Path({"Admin", "Repl Info"}), "repl info confirmed and answered", confirmed("repl info"), yes},
                {Path({"Admin", "Generic command..."}), "the generic command dialog with the core's commands",
                 [](Workstation&, const Seen& s) { return s.modals.size() == 1 && s.modals[0].windowClass == QStringLiteral("CAdminHelpCoreDlg"); }},
                {Path({"Admin", "New Day"}), "the new day confirmed and answered", confirmed("perform_new_day_issue"), yes},
                {Path({"Admin", "Recalc Aggregate"}), "the instrument asked for", dialog("Command params")},
                {Path({"Admin", "Recalc BQ"}), "recalc_BQ confirmed and answered", confirmed("recalc_BQ"), yes},
                {Path({"Admin", "Recalc BQB"}), "recalc_BQB confirmed and answered", confirmed("recalc_BQB"), yes},
                {Path({"Admin", "Recalc Prev Close"}), "the listing asked for", dialog("Select Listing")},
                {Path({"Admin", "Stop"}), "stop_kvz confirmed and answered", confirmed("stop_kvz"), yes},
                {Path({"Admin", "Start"}), "start_kvz confirmed and answered", confirmed("start_kvz"), yes},
                {Path({"Admin", "Start HVN"}), "start_hvn_kvz confirmed and answered", confirmed("start_hvn_kvz"), yes},
                {Path({"Admin", "Stop HVN"}), "stop_hvn_kvz confirmed and answered", confirmed("stop_hvn_kvz"), yes},
                {Path({"Admin", "GRNT Clear"}), "grnt_clear confirmed and answered", confirmed("grnt_clear"), yes},
                {Path({"Admin", "Asset Clear"}), "asset_clear confirmed and answered", confirmed("asset_clear"), yes},
                {Path({"Admin", "Asset Group Clear"}), "the group asked for", dialog("Command params")},
                {Path({"Admin", "SettlPair Clear"}), "settlpair_clear confirmed and answered", confirmed("settlpair_clear"), yes},
                {Path({"Admin", "SettlPair Group Clear"}), "the groups asked for",
                 [](Workstation&, const Seen& s) { return s.modals.size() == 1 && s.modals[0].windowClass == QStringLiteral("CSettlPairGrpClearDlg"); }},
                {Path({"Admin", "HVN Quote Clear"}), "the accounts group asked for", dialog("Command params")},
                {Path({"Admin", "HVN Trade Clear"}), "the accounts group asked for", dialog("Command params")},
                {Path({"Admin", "Table Clear"}), "the table asked for", dialog("Table clear")},
                {Path({"Admin", "IPO Participants..."}), "the IPO participants' rights", dialog("IPO Participants")},
                // Core Exit asks three times; the first No sends nothing.
                {Path({"Admin", "Core Exit..."}), "one danger question answered No, nothing sent",
                 [](Workstation&, const Seen& s) { return s.modals.size() == 1 && s.HasBox(QStringLiteral("DANGER")); }},
                {Path({"Admin", "Options", "Empty Customer Combo"}), "the option checked",
                 [](Workstation& w, const Seen& s) {
                     return s.modals.empty() && w.MenuItems({QStringLiteral("Admin")}).contains(QStringLiteral("Options"));
                 }},
            };
            RunMenuCases(w, cases);
        },
        QStringLiteral("alfa-admin-demo"));
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
    EXPECT_TRUE(w.Unobserved().empty());
}

// A command with parameters, chosen in its dialog: the instrument picked, OK, the confirmation, the answer.
TEST(MainMenu, AnAdministratorsCommandTakesTheParameterChosenInItsDialog)
{
    RunFolder folder = AdministratorsRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    const int code = w.Run(
        [&](Workstation& w) {
            // One handler serves the whole chain: the parameter dialog comes first, then the
            // confirmation that its OK brings up, then the answer box, which is left to nullopt.
            const Seen seen = w.Observe([&] { EXPECT_TRUE(w.ChooseMenu(Path({"Admin", "Set Best Bid Ask"}))); },
                                        [](const ModalSeen& modal, QWidget* widget) -> std::optional<int> {
                                            if (modal.caption == QStringLiteral("Confirmation"))
                                                return IDOK;
                                            if (modal.caption != QStringLiteral("Command params"))
                                                return std::nullopt;
                                            Window* dialog = Window::FromWidget(widget);
                                            // The pick is tried again until it succeeds, because
                                            // the combo may still be filling when the dialog
                                            // opens.
                                            EXPECT_TRUE(Workstation::WaitUntil(
                                                [&] { return Workstation::PickComboItem(dialog, IDC_ISSUE, QStringLiteral("GOMIQ")); }));
                                            EXPECT_TRUE(Workstation::ClickControl(dialog, IDOK));
                                            // OK has already been clicked in the dialog, which
                                            // lets it read its own combo, so -1 leaves the ending
                                            // to the dialog. The confirmation above is answered
                                            // with IDOK instead, as it has nothing to fill in.
                                            return -1;
                                        });
            // The confirmation quotes the full command, so this text shows that the instrument
            // picked in the dialog became the command's parameter.
            EXPECT_TRUE(seen.HasBox(QStringLiteral("Confirm command execution with text: set_best_bid_ask GOMIQ")))
                << seen.Describe().toStdString();
            EXPECT_TRUE(seen.HasBox(QStringLiteral("severity: 0"))) << seen.Describe().toStdString();
        },
        QStringLiteral("alfa-admin-demo"));
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
}
