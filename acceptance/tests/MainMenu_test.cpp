// Every item of the main menus, chosen from the menu bar of the running workstation as a trader (and an
// administrator) chooses it: what each must bring up, and that the program's log tells of no fault.
#include "acceptance/tests/Workstation.h"

#include "alerts/AlertBox.h"
#include "quotes/AggContainer.h"
#include "quotes/QuoteContainer.h"
#include "quotes/MarketMinder.h"
#include "quotes/OwnQuotes.h"

#include "toolkit/lists/FEListWnd.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// One row of a menu table that RunMenuCases walks in order. Rows share one running workstation, so
// a row may depend on the tab, grid or box height that an earlier row left behind. Inserting or
// moving a row can change what later rows find.
struct MenuCase {
    QStringList path;
    const char* expected;  // what the user must see, for the failure message
    // Called after Observe has returned, and only if the item could be chosen. It gets the live
    // workstation as well as the record, so a row can judge by what was seen, by the windows as
    // they now stand, or by both.
    std::function<bool(Workstation&, const Seen&)> check;
    // Handed to Observe as it is. The empty default lets a row leave it out.
    ModalWatch::Handler modal = {};  // looks at (or answers) what comes up modally
};

// Lets a table row spell its menu path as plain literals. They are read as UTF-8, so a label
// outside ASCII still matches.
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
    // The search goes through all descendants, not just direct children, so panes nested in
    // splitters or containers are counted too.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // A widget with no window of class T yields null from the cast and drops out.
        auto* window = dynamic_cast<T*>(Window::FromWidget(w));
        // Comparing the window's own widget with w counts a window once, even if FromWidget also
        // answers for widgets inside it. In Qt a widget is visible only if its ancestors are, so
        // windows on a page that is hidden behind another do not count.
        if (window && window->GetWidget() == w && w->isVisible())
            ++count;
    }
    return count;
}

// Gives the first window of the class in the order findChildren lists them, or null if the root is
// null or none matches. Unlike CountShown it does not ask whether the widget is visible, so
// callers judge that for themselves, as the alert box rows do by height.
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
    // Climbs from the focused widget through its parents, because the focus usually sits in a list
    // or an edit field deep inside the pane. With no focused widget the loop does not run and the
    // answer is false.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (dynamic_cast<T*>(Window::FromWidget(w)))
            return true;
    return false;
}

// Chooses each item while Observe records what comes up, then applies the row's check and looks at
// the faults logged meanwhile. The expectations do not stop the run, so one failing row still lets
// the rest of the table be tried, though later rows may then start from another state.
void RunMenuCases(Workstation& w, const std::vector<MenuCase>& cases)
{
    for (const MenuCase& c : cases) {
        const QString name = c.path.join(QStringLiteral(" > "));
        QString why;
        bool chosen = false;
        const Seen seen = w.Observe([&] { chosen = w.ChooseMenu(c.path, &why); }, c.modal);
        EXPECT_TRUE(chosen) << name.toStdString() << ": " << why.toStdString();
        // If nothing was chosen there is nothing to judge, and the check would only add a second,
        // misleading failure to the one just reported.
        if (!chosen)
            continue;
        EXPECT_TRUE(c.check(w, seen)) << name.toStdString() << ": expected " << c.expected << ", saw "
                                      << seen.Describe().toStdString();
        // Tested apart from the row's own check: an item may bring up the right window and still
        // log a fault.
        EXPECT_TRUE(seen.faults.isEmpty()) << name.toStdString() << ": the log says\n" << seen.faults.join(u'\n').toStdString();
    }
}


}  // namespace

// Every item of the trader's menu bar, File to Help (Logout and Exit have cases of their own below).
TEST(MainMenu, EveryItemOfTheTradersMenuBringsUpWhatItNames)
{
    // Declared before the workstation, so it is destroyed after it and the folder object outlives
    // the program that runs on it.
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    // These helpers build the check for a row. The returned closures keep only the pointer to the
    // caption, which is enough because string literals live as long as the program.
    const auto dialog = [](const char* caption) {
        return [caption](Workstation&, const Seen& s) { return s.HasDialog(QString::fromUtf8(caption)); };
    };
    const auto upper = [](const char* tab) {
        return [tab](Workstation&, const Seen& s) { return s.upperTab == QString::fromUtf8(tab); };
    };
    const auto lower = [](const char* tab) {
        return [tab](Workstation&, const Seen& s) { return s.lowerTab == QString::fromUtf8(tab); };
    };
    // Wants an exact number of visible quote windows and the Quote Retrieval tab in front. The
    // count alone could not tell which page it was taken from.
    const auto quoteGrid = [](int windows) {
        return [windows](Workstation& w, const Seen& s) {
            return s.upperTab == QStringLiteral("Quote Retrieval") && CountShown<CQuotesWnd>(w.UpperPage()->GetWidget()) == windows;
        };
    };
    const auto aggGrid = [](int panes) {
        return [panes](Workstation& w, const Seen&) { return CountShown<CAggsWnd>(w.UpperPage()->GetWidget()) == panes; };
    };
    const int code = w.Run([&](Workstation& w) {
        // The grid rows build on each other: 2 columns, then 3 rows gives 2 x 3 = 6 windows, 1
        // column leaves 3, and 1 row leaves 1. The aggregate grid rows likewise come after the row
        // that opens the Aggregated Orders tab, since they look at the current upper page.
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
                 // ToggleBox folds a box that holds a full row to a height of 1. With a row height
                 // of 14, a box 30 high holds 28 of full rows, so it folds, and 1 is below 14.
                 auto* box = FindShown<CAlertsListWnd>(w.MainWindow());
                 return box && box->GetWidget()->height() < box->GetRowHeight();
             }},
            {Path({"View", "Show AlertBox"}), "the alert box a row high again",
             [](Workstation& w, const Seen&) {
                 // Relies on the row before having folded the box. At height 1 the full rows come
                 // to 1 / 14 * 14 = 0, so ToggleBox gives the box one row height again. A taller
                 // box passes as well.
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
                 // Exactly one address must have been opened, and it must name a file that exists
                 // on disk; a well-formed path to a missing help file fails.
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
        // Run after the checks for disabled items, which need the untouched state of a fresh
        // start.
        RunMenuCases(w, cases);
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
    // An ASSERT in this lambda leaves only the lambda, not the test, so the exit code below is
    // still compared after an early end.
    const int code = w.Run([&](Workstation& w) {
        ASSERT_TRUE(w.ChooseMenu(Path({"Window", "Instruments"})));
        CFEListWnd* instruments = Workstation::ShownLists(w.UpperPage()->GetWidget()).front();
        // The list may fill gradually, so the row is looked up only once more than 300 are there.
        // An index taken sooner might be -1 or soon point at another row.
        ASSERT_TRUE(Workstation::WaitUntil([&] { return Workstation::ListRows(instruments).size() > 300; }));
        // The first instrument not in the Market View's list (AUCEWO: an auction lot, which a market list
        // does not take; the first share after it is BABAK).
        const int row = static_cast<int>(Workstation::ListRows(instruments).indexOf(
            QRegularExpression(QStringLiteral("^BABAK\\t.*"))));
        // indexOf gives -1 when no row matches. It matches the pattern against the whole row,
        // hence the trailing .* in it, while the filter used further down accepts a partial match.
        ASSERT_GE(row, 0);
        Workstation::ClickRow(instruments, row);
        ASSERT_TRUE(w.MenuItemEnabled(Path({"Edit", "Copy"})));
        ASSERT_TRUE(w.ChooseMenu(Path({"Edit", "Copy"})));
        EXPECT_FALSE(QApplication::clipboard()->mimeData()->formats().isEmpty());

        ASSERT_TRUE(w.ChooseMenu(Path({"Window", "Market View"})));
        // Fetched only after the tab has changed, because the upper page is now another one with
        // its own list.
        CFEListWnd* market = Workstation::ShownLists(w.UpperPage()->GetWidget()).front();
        // Reads the rows afresh at each call, so it can serve as a condition to wait on. The tab
        // in the pattern ends the symbol, so a longer one with the same beginning is not counted.
        const auto listed = [&] { return Workstation::ListRows(market).filter(QRegularExpression(QStringLiteral("^BABAK\\t"))).size(); };
        // The starting point of the proof: only from zero does a later count of one show that the
        // paste added the row.
        ASSERT_EQ(listed(), 0);
        Workstation::ClickRow(market, 0);
        ASSERT_TRUE(w.MenuItemEnabled(Path({"Edit", "Paste"})));
        ASSERT_TRUE(w.ChooseMenu(Path({"Edit", "Paste"})));
        EXPECT_TRUE(Workstation::WaitUntil([&] { return listed() == 1; })) << Workstation::ListRows(market).join(u'\n').toStdString();

        // The place of the pasted row is not assumed to be the clicked one; it is searched for
        // again, so that the cut hits this row and no other.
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
        // Logout means something only from an established session, so the test first waits for the
        // line to come up.
        ASSERT_TRUE(Workstation::WaitUntil([&] { return w.StatusText(1) == QStringLiteral("ON LINE"); }));
        EXPECT_FALSE(w.MenuItemEnabled(Path({"File", "Login..."})));
        const Seen out = w.Observe([&] { EXPECT_TRUE(w.ChooseMenu(Path({"File", "Logout"}))); });
        EXPECT_TRUE(out.faults.isEmpty()) << out.Describe().toStdString();
        EXPECT_TRUE(Workstation::WaitUntil([&] { return w.StatusText(1) == QStringLiteral("NOT CONNECTED"); }))
            << w.StatusText(1).toStdString();
        // Waited for separately, since the menu state need not change at the same moment as the
        // status text.
        EXPECT_TRUE(Workstation::WaitUntil([&] { return w.MenuItemEnabled(Path({"File", "Login..."})); }));
        EXPECT_FALSE(w.MenuItemEnabled(Path({"File", "Logout"})));

        const Seen in = w.Observe([&] { EXPECT_TRUE(w.ChooseMenu(Path({"File", "Login..."}))); },
                                  [](const ModalSeen& seen, QWidget* widget) -> std::optional<int> {
                                      // Any other dialog is left to Observe's own handling; typing
                                      // into it would address controls it may not have.
                                      if (seen.caption != QStringLiteral("Login"))
                                          return std::nullopt;
                                      auto* dialog = Window::FromWidget(widget);
                                      Workstation::TypeInto(dialog, IDC_LOGIN_PASSWORD, QStringLiteral("alfa-demo"));
                                      Workstation::ClickControl(dialog, IDOK);
                                      return -1;  // the dialog ends as the exchange's verdict says
                                  });
        // Shows that the login went through the dialog. Without this, a dialog that did not appear
        // would show up only as a wait that ran out.
        EXPECT_TRUE(in.HasDialog(QStringLiteral("Login"))) << in.Describe().toStdString();
        EXPECT_TRUE(Workstation::WaitUntil([&] { return w.StatusText(1) == QStringLiteral("ON LINE"); }))
            << w.StatusText(1).toStdString();
        EXPECT_FALSE(w.MenuItemEnabled(Path({"File", "Login..."})));
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
}
