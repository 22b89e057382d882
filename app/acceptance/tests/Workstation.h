#pragma once
// The workstation program as VantorGui composes it (the embedded sandbox exchange on the run folder's
// data set, then the application object's start-up, message loop and shutdown), run in this process in a
// run folder that scripts/prepare-run-dir.sh prepared, and driven only the way a user drives it: menu
// items chosen from the menu bar, tabs and buttons clicked, text typed, keys pressed, rows clicked and
// double-clicked, context-menu items picked. What the tests read is what a user sees: windows and their
// texts, the rows of the lists, the status bar, and the program's log.
#include "platform/ui/Window.h"

#include <QPoint>
#include <QWidget>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFEListWnd;
class CMainFrame;
class QMenu;
class QTabBar;
class QWidget;
class SandboxPeer;
class Window;

// A run folder made by scripts/prepare-run-dir.sh in a temporary folder.
class RunFolder {
public:
    // args: the script's arguments after the folder (a data set, --activity N, --user ...).
    explicit RunFolder(const QStringList& args);
    bool IsValid() const { return m_valid; }
    const QString& Error() const { return m_error; }
    QString Path() const;
    QString FilePath(const QString& name) const;
    // The log of the program run there (VAZUZO.ini [LARNIX] LOGFILE).
    QString LogPath() const { return FilePath(QStringLiteral("vantor.log")); }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    QString m_error;
};

// The default run's folder: the market data set with the other traders active (4 events a second);
// `more`: further arguments of the script.
RunFolder MarketRunFolder(const QStringList& more = {});

// The sandbox exchange on the network, as scripts/exchange.sh runs it: VantorExchange writes its folder
// (the server's configuration, its own settings and each workstation's), a NATS server of its own listens
// on a free loopback port, and VantorExchange serves the data set through it. Both stop when it goes. A
// run folder reaches it when made with "--user FIRM@WORKSTATION --exchange" and Dir().
class NetworkExchange {
public:
    // Whether nats-server is installed (scripts/setup.sh installs it); without it there is no exchange
    // on the network.
    static bool ServerInstalled();
    // settings: lines of the exchange's own [SANDBOX] section ("Activity=0": the other traders still).
    explicit NetworkExchange(const QString& dataSet, const QStringList& settings = {});
    ~NetworkExchange();
    NetworkExchange(const NetworkExchange&) = delete;
    NetworkExchange& operator=(const NetworkExchange&) = delete;

    bool IsValid() const;
    const QString& Error() const;
    QString Dir() const;
    // The exchange's own log (and the errors of the programs it ran) so far.
    QString Log() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A list as the user sees it (as it copies itself): its captions and its rows' cells.
struct Shown {
    QStringList captions;
    std::vector<QStringList> rows;

    int Column(const QString& caption) const { return static_cast<int>(captions.indexOf(caption)); }
    QString Cell(std::size_t row, const QString& caption) const;
    // The first row for which the test holds; -1 for none.
    int Find(const std::function<bool(std::size_t)>& test) const;
    QString Describe() const;
};
// The list as shown; empty for no list.
Shown ReadList(CFEListWnd* list);

// The lines the program's log gained since the watch was made (or last marked).
class LogWatch {
public:
    explicit LogWatch(QString path);
    void Mark();
    QStringList NewLines() const;
    // The new lines that tell of a fault: an error, an exception, a page not made.
    QStringList NewFaults() const;

private:
    QString m_path;
    qint64 m_offset = 0;
};

// What appeared modally while an action ran: boxes, dialogs, pop-up menus and common dialogs.
struct ModalSeen {
    int kind = 0;  // ModalKind
    int id = 0;    // a dialog's template id
    QString caption;
    QString text;
    QString name;      // a common dialog's name
    QString windowClass;  // a dialog's C++ class (demangled)
};

// Answers every modal thing while it lives, innermost first, and notes each: dialogs are cancelled,
// boxes answered No, Cancel or OK (in that preference), pop-up menus closed, common dialogs cancelled,
// unless the handler given for it acts first (a handler returns true when it answered, false to leave
// the default answer).
class ModalWatch {
public:
    using Handler = std::function<std::optional<int>(const ModalSeen& seen, QWidget* widget)>;
    explicit ModalWatch(Handler handler = {});
    ~ModalWatch();
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    const std::vector<ModalSeen>& Seen() const { return m_seen; }
    QString Describe() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::vector<ModalSeen> m_seen;
};

// An item of a pop-up menu as it shows when the menu opens.
struct MenuItemState {
    QString text;  // without mnemonic marks and key names; "-" for a separator
    bool enabled = true;
    bool checked = false;
};

// What a user saw while one action ran.
struct Seen {
    std::vector<ModalSeen> modals;
    QStringList urls;           // what the desktop was asked to open
    QString upperTab, lowerTab;  // the tabs in front afterwards
    QString focus;              // the class of the window with the keyboard focus afterwards
    QStringList windows;        // top-level windows that came up and stayed (their titles)
    QStringList faults;         // lines of the log telling of a fault
    QString Describe() const;
    // The first modal dialog's or box's caption; empty when none came up.
    QString FirstCaption() const;
    bool HasDialog(const QString& caption) const;
    bool HasBox(const QString& textPart) const;
};

class Workstation {
public:
    // The program in the folder; Start and the session's steps run with it as the current folder.
    explicit Workstation(const RunFolder& folder);
    ~Workstation();
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    // Runs the whole program: the exchange (when the configuration asks for the embedded one), start-up
    // with the Login dialog answered by typing `password` and pressing OK, then `session` inside the
    // program's own message loop once its main window is up; when the session returns and the program
    // is still running, File > Exit answered Yes closes it. Returns the program's exit code, or -1 when
    // it did not start (the reason in StartError()).
    int Run(const std::function<void(Workstation&)>& session, const QString& password = QStringLiteral("alfa-demo"));
    const QString& StartError() const { return m_startError; }
    // What came up modally during the session outside the actions the test observed (and was cancelled).
    const std::vector<ModalSeen>& Unobserved() const { return m_unobserved; }

    SandboxPeer* Exchange();
    CMainFrame* Frame() const;
    QWidget* MainWindow() const;
    const RunFolder& Folder() const { return m_folder; }

    // --- what a user does
    // Chooses the item at the path of menu texts (mnemonics and key names ignored: {"View", "IPO..."})
    // from the main window's menu bar, as a click on each does. False when an item is missing or
    // disabled (why in *why).
    bool ChooseMenu(const QStringList& path, QString* why = nullptr);
    // The menu bar's items under a pop-up, as shown when it opens (texts without mnemonics; "-" for a
    // separator; a sub-pop-up's items follow it, indented by two blanks).
    QStringList MenuItems(const QStringList& path);
    // Whether the item is enabled when its pop-up opens.
    bool MenuItemEnabled(const QStringList& path);
    // Clicks the tab whose text (blanks trimmed) is `caption` on the strip; false when it has none.
    static bool ClickTab(QTabBar* bar, const QString& caption);
    // Clicks, double-clicks and right-clicks at a point of a widget (its centre by default).
    static void Click(QWidget* widget, std::optional<QPoint> at = {});
    static void DoubleClick(QWidget* widget, std::optional<QPoint> at = {});
    // Brings the row into view (as the scroll bar does) and clicks it.
    static bool ClickRow(CFEListWnd* list, int row);
    // Brings the row into view and clicks the middle of one of its shown columns (a tick box, say).
    static bool ClickCell(CFEListWnd* list, int row, int column);
    // Brings the row into view and double-clicks it. Rows are the list's window rows: a list that shows
    // blank rows above its data (the aggregated ladder) counts them.
    static bool DoubleClickRow(CFEListWnd* list, int row);
    // Clicks the dialog's or page's control with that id (a button, a check box, a radio button).
    static bool ClickControl(Window* parent, int id);
    // Gives the control the focus by a click and types the text into it (replacing a line edit's text
    // when `replace`).
    static bool TypeInto(Window* parent, int id, const QString& text, bool replace = true);
    static void TypeInto(QWidget* widget, const QString& text);
    // Picks the item of a combo box by its text, as a click on the list does.
    static bool PickComboItem(Window* parent, int id, const QString& text);
    // Right-clicks the widget and picks the context-menu item with that text; the menu's texts come back
    // in *items. False when no menu came up or it has no such enabled item.
    static bool PickContextMenu(QWidget* widget, QPoint at, const QString& item, QStringList* items = nullptr);
    // Right-clicks the widget and reads the context menu that comes up, closing it without a choice;
    // empty when none came up.
    static std::vector<MenuItemState> ContextMenuItems(QWidget* widget, QPoint at);

    // Runs the action with every modal thing answered by the watch's rules (or the handler) and the desktop's
    // handlers replaced, and notes what came up. With `until`, the watch stays on (as a user keeps looking)
    // until what came up satisfies it or a few seconds pass: work the action posted may come a little later.
    Seen Observe(const std::function<void()>& action, ModalWatch::Handler handler = {},
                 const std::function<bool(const Seen&)>& until = {});

    // --- what a user sees
    // The upper and lower tab strips' bars, the side panes' windows.
    QTabBar* UpperTabs() const;
    QTabBar* LowerTabs() const;
    static QStringList TabTexts(QTabBar* bar);
    static QString CurrentTab(QTabBar* bar);
    // The page window shown on a strip.
    Window* UpperPage() const;
    Window* LowerPage() const;
    QString StatusText(int pane) const;
    // The list windows under the widget that are shown.
    static std::vector<CFEListWnd*> ShownLists(QWidget* root);
    // The rows of a list as it shows them (without the captions), each its cells' texts joined by tabs.
    static QStringList ListRows(CFEListWnd* list);
    // The visible dialog controls' texts under a window.
    static QStringList Texts(QWidget* root);
    // The top-level windows shown now, other than the main window.
    std::vector<QWidget*> OtherTopLevels() const;

    // Runs the program's loop until the condition holds or the time is up.
    static bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 20000);
    static void Wait(int milliseconds);
    // Runs the loop until every post queued before the call is delivered: a menu's command is posted, and
    // a busy queue (a stream's repaints) may hand it over only in a later pass of the loop.
    static bool DeliverQueuedPosts(int milliseconds = 10000);

private:
    // What a window manager does for the main window on a desktop (the test platform has none).
    void PlayWindowManager();

    const RunFolder& m_folder;
    QString m_startError;
    std::vector<ModalSeen> m_unobserved;
    QString m_savedCurrent;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The C++ class of a window, demangled (for messages).
QString WindowClassName(const Window* window);

// The first window of the class under the widget (null when none is).
template <class T>
T* FindWindowOf(QWidget* root)
{
    if (!root)
        return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* window = dynamic_cast<T*>(Window::FromWidget(w)); window && window->GetWidget() == w)
            return window;
    return nullptr;
}

// The first window of the class under the page the call gives, once the page has made it: a page lays its
// windows out when its strip has its size, which a loaded machine may give a few loop passes after start.
template <class T>
T* WaitForWindowOf(const std::function<Window*()>& page, int milliseconds = 20000)
{
    T* found = nullptr;
    Workstation::WaitUntil(
        [&] {
            Window* shown = page();
            found = shown ? FindWindowOf<T>(shown->GetWidget()) : nullptr;
            return found != nullptr;
        },
        milliseconds);
    return found;
}
