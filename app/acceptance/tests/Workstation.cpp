/*
 * Runs the desktop program inside the test's own process and plays its user. Workstation::Run
 * makes a prepared run folder the current directory, starts the embedded exchange, logs in through
 * a modal hook and, once the main window stands idle, calls the test's session from a timer inside
 * the program's own event loop. The session acts through synthesized mouse and key events; Observe
 * wraps one action and gathers the modal windows, desktop addresses, new windows and log faults
 * that followed. Modal windows are answered by hooks, because a modal call does not return to the
 * test until it ends. NetworkExchange is a separate fixture that runs the exchange and a NATS
 * server as child processes.
 */
#include "app/acceptance/tests/Workstation.h"

#include "app/EmbeddedExchange.h"
#include "shell/frame/MainFrame.h"
#include "shell/frame/SDITestApp.h"
#include "shell/frame/Status.h"
#include "shell/panes/TabLoWnd.h"
#include "shell/panes/TabUpWnd.h"

#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/SizeInfoBase.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/comm/tests/ChildProcess.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EventLoops.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PostTarget.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cxxabi.h>
#include <typeinfo>

namespace {

// A menu or item text as the user reads it: without mnemonic marks and without the key name after a tab.
QString Plain(QString text)
{
    // Example: "E&xit\tAlt+F4" becomes "E&xit" here and "Exit" after the next step.
    text = text.section(QLatin1Char('\t'), 0, 0);
    // Removes an ampersand unless another one follows it, so "A && B" loses only the second of the
    // pair and comes out as "A & B", the way a menu draws it.
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.trimmed();
}

// Both sides pass through Plain, so a caller may write the text with or without its mnemonic
// marks. With two items of the same text the first one wins; a null result means no match.
QAction* FindAction(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions)
        if (!action->isSeparator() && Plain(action->text()) == Plain(text))
            return action;
    return nullptr;
}

// Closes every pop-up menu still open (an action that failed leaves them up).
void CloseMenus()
{
    // Asks again after every close, since closing a sub-menu uncovers the pop-up it was opened
    // from.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        QCoreApplication::processEvents();
    }
}

// Turns a type_info name into the class name as written in the source. A name that cannot be
// demangled is returned as it came, so the result still identifies the type.
QString Demangle(const char* name)
{
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString text = QString::fromLatin1(status == 0 && plain ? plain : name);
    // __cxa_demangle allocates its result with malloc, so free and not delete belongs here; on
    // failure the pointer is null and free does nothing.
    std::free(plain);
    return text;
}

// What a desktop's window manager does when a window closes (the offscreen platform has none): the
// window under it becomes active again, a modal dialog still up before the main window.
class ActivationKeeper : public QObject {
public:
    explicit ActivationKeeper(std::function<QWidget*()> main) : m_main(std::move(main))
    {
        // Installed on the application object, the filter sees the events of every widget, so no
        // window has to be registered with it.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ActivationKeeper() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Reactivate is queued rather than called, because the window is still in the middle of
        // hiding when this event arrives. With this object as the context, a call still pending
        // when the keeper dies is dropped.
        if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            QMetaObject::invokeMethod(this, [this] { Reactivate(); }, Qt::QueuedConnection);
        // The filter only listens: returning true would swallow the event.
        return false;
    }

private:
    void Reactivate()
    {
        // Leaves the activation alone if Qt has already chosen an active window, or if a pop-up is
        // open that a change of activation could disturb.
        if (QApplication::activeWindow() || QApplication::activePopupWidget())
            return;
        QWidget* next = QApplication::activeModalWidget();
        if (!next)
            next = m_main();
        // MainWindow gives null once the program has gone, and a hidden window must not be made
        // active.
        if (next && next->isVisible()) {
            next->activateWindow();
            QApplication::setActiveWindow(next);
        }
    }

    std::function<QWidget*()> m_main;
};

}  // namespace

// typeid on the dereferenced pointer gives the class of the object itself and not the declared
// Window, which is why the null case has to be sorted out first.
QString WindowClassName(const Window* window)
{
    return window ? Demangle(typeid(*window).name()) : QStringLiteral("(none)");
}

// ---------------------------------------------------------------------------------------------------

RunFolder::RunFolder(const QStringList& args)
{
    // m_valid becomes true only on the constructor's last line, so each early return leaves the
    // folder invalid with m_error set from what is known at that point.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QProcess prepare;
    // The script gets the run path as its first argument and the caller's arguments after it.
    // PREPARE_RUN_DIR_SCRIPT has to be defined as a string literal by the build.
    prepare.start(QStringLiteral(PREPARE_RUN_DIR_SCRIPT), QStringList{Path()} + args);
    // Three things must hold: the script ended within 60 seconds, it did not crash, and it
    // returned 0. Otherwise its error output becomes the message.
    if (!prepare.waitForFinished(60000) || prepare.exitStatus() != QProcess::NormalExit || prepare.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(prepare.readAllStandardError());
        return;
    }
    m_valid = true;
}

// The data folder and the activity setting come first and the caller's arguments last, behind the
// fixed ones on the script's command line.
RunFolder MarketRunFolder(const QStringList& more)
{
    return RunFolder(QStringList{QStringLiteral(VANTOR_TESTDATA_DIR "/market"), QStringLiteral("--activity"),
                                 QStringLiteral("4")} +
                     more);
}

QString RunFolder::Path() const
{
    // A sub-folder of the temporary one, so the run's files go away with m_dir.
    return m_dir.filePath(QStringLiteral("run"));
}

QString RunFolder::FilePath(const QString& name) const
{
    return Path() + QLatin1Char('/') + name;
}

// ---------------------------------------------------------------------------------------------------

struct NetworkExchange::Impl {
    // Members are destroyed in reverse order, so the folder declared first outlives both
    // processes, whose configuration and error files lie in it.
    QTemporaryDir dir;
    QString error;
    std::unique_ptr<nats_test::Server> server;
    std::unique_ptr<nats_test::ChildProcess> exchange;

    std::string Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
    // One path is given to both runs of the exchange program, the one that writes the
    // configuration and the one that serves, so Log can explain a failure of either.
    std::string Errors() const { return Path("errors.log"); }
};

bool NetworkExchange::ServerInstalled()
{
    return !nats_test::ServerProgram().empty();
}

// Builds the setup in a fixed order: write the configuration, append the settings, start the
// server, start the exchange. Each step uses what the one before left in the folder. A failure
// does not throw; it is kept in error, and the caller has to ask IsValid.
NetworkExchange::NetworkExchange(const QString& dataSet, const QStringList& settings) : m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    if (!d.dir.isValid()) {
        d.error = QStringLiteral("no temporary folder");
        return;
    }
    const std::string data = dataSet.toStdString();
    // The port is chosen once and used twice: it goes into the written configuration through
    // listen and into the Server object below, and the two must agree.
    const int port = nats_test::FreePort();
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    {
        nats_test::ChildProcess config(
            {EXCHANGE_PROGRAM, "--server-config", Dir().toStdString(), "--data", data, "--listen", listen}, d.Errors());
        // A negative result means the line was not seen. The message then joins the program's
        // output with its error log, since the reason may be in either. The process object ends
        // with this block, before the server starts.
        if (config.WaitFor("VantorExchange: server configuration for * workstations written to *") < 0) {
            d.error = QStringLiteral("VantorExchange wrote no server configuration: ") +
                      QString::fromStdString(config.Transcript()) + Log();
            return;
        }
    }
    // The settings must be in the file before the serving process is started with it. For the
    // settings A=1 and B=2 the file gains an empty line, [SANDBOX], A=1 and B=2; the leading line
    // break puts the section header on a line of its own.
    if (!settings.isEmpty()) {
        QFile ini(QString::fromStdString(d.Path("exchange.ini")));
        if (!ini.open(QIODevice::Append | QIODevice::Text) ||
            ini.write((QStringLiteral("\n[SANDBOX]\n") + settings.join(u'\n') + u'\n').toUtf8()) < 0) {
            d.error = QStringLiteral("the exchange's settings cannot be written");
            return;
        }
    }
    d.server = std::make_unique<nats_test::Server>(d.Path("nats-server.conf"), port);
    // The server has to be up before the exchange process is created, because the exchange is
    // pointed at it by its configuration.
    if (!d.server->Start()) {
        d.error = QStringLiteral("the NATS server does not start on ") + QString::fromStdString(listen);
        return;
    }
    d.exchange = std::make_unique<nats_test::ChildProcess>(
        std::vector<std::string>{EXCHANGE_PROGRAM, "--config", d.Path("exchange.ini"), "--data", data}, d.Errors(),
        Dir().toStdString());
    // The object is ready only when the exchange reports that it serves. If that takes longer than
    // 60 seconds the process object still exists, but the error makes IsValid return false.
    if (d.exchange->WaitFor("VantorExchange: serving *", 0, std::chrono::seconds(60)) < 0)
        d.error = QStringLiteral("VantorExchange does not serve the data set: ") + Log();
}

NetworkExchange::~NetworkExchange()
{
    // The exchange first (it stops on SIGTERM), then its server.
    if (m_impl->exchange)
        m_impl->exchange->Stop(SIGTERM);
    // Either pointer may be null after a constructor that stopped early, and reset does nothing
    // then. The folder is removed later, together with m_impl.
    m_impl->exchange.reset();
    m_impl->server.reset();
}

bool NetworkExchange::IsValid() const
{
    // Both tests count: an early failure leaves no exchange, while a late one leaves a process
    // together with an error.
    return m_impl->error.isEmpty() && m_impl->exchange;
}

const QString& NetworkExchange::Error() const
{
    return m_impl->error;
}

QString NetworkExchange::Dir() const
{
    return m_impl->dir.path();
}

// Reads the file anew on each call. A file that cannot be opened gives an empty string, so callers
// can append the result to a message without a check.
QString NetworkExchange::Log() const
{
    QFile file(QString::fromStdString(m_impl->Errors()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// ---------------------------------------------------------------------------------------------------

LogWatch::LogWatch(QString path) : m_path(std::move(path))
{
    Mark();
}

void LogWatch::Mark()
{
    // The mark is a byte offset. For a file that does not exist yet the size is 0, so everything
    // later written to it counts as new.
    m_offset = QFileInfo(m_path).size();
}

// Marked at 1200 bytes and grown to 1500, the file yields the lines in its last 300 bytes. Reading
// does not move the mark, so a second call returns the same lines and whatever came after them;
// only Mark starts afresh.
QStringList LogWatch::NewLines() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(m_offset);
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList LogWatch::NewFaults() const
{
    // The words match anywhere in a line, even inside a longer word, and in the listed spellings
    // only. The expression is static so that it is built once and not for every observation.
    static const QRegularExpression fault(QStringLiteral("ERROR|Error|error|Exception|exception|not made|No Scheme"));
    QStringList faults;
    for (const QString& line : NewLines())
        if (fault.match(line).hasMatch())
            faults << line;
    return faults;
}

// ---------------------------------------------------------------------------------------------------

struct ModalWatch::Impl {
    std::unique_ptr<ScopedModalHook> hook;
};

namespace {
// The watches alive, innermost last: only the innermost one answers, so that a dialog its handler let run
// on (after pressing its buttons) is not ended by an outer one.
std::vector<const ModalWatch*>& LiveWatches()
{
    static std::vector<const ModalWatch*> watches;
    return watches;
}
}  // namespace

// Answers modal windows while it lives and records each one it is asked about. The hook holds this
// object's address, and so does the list of live watches, so a watch has to stay where it was
// constructed.
ModalWatch::ModalWatch(Handler handler) : m_impl(std::make_unique<Impl>())
{
    LiveWatches().push_back(this);
    m_impl->hook = std::make_unique<ScopedModalHook>([this, handler](ModalRequest& r) -> ModalAnswer {
        // An outer watch gives no answer and records nothing. This is how Run's session-wide watch
        // ends up with only those windows that came up outside Observe.
        if (LiveWatches().empty() || LiveWatches().back() != this)
            return std::nullopt;
        ModalSeen seen;
        seen.kind = static_cast<int>(r.kind);
        seen.id = r.id;
        seen.caption = r.caption;
        seen.text = r.text;
        seen.name = r.name;
        // Only dialogs get a class name here; for the other kinds the field stays empty and
        // Seen::Describe leaves it out.
        if (r.kind == ModalKind::Dialog)
            seen.windowClass = WindowClassName(Window::FromWidget(r.widget));
        // Recorded before the handler runs, because a handler that presses a button may bring up
        // another modal window, and the list should keep the order in which they appeared.
        m_seen.push_back(seen);
        // The handler has three ways to reply: no value leaves the choice to the defaults below, a
        // negative number lets the window run on, and zero or more is handed back as the answer.
        // So -1 suits a handler that has clicked a button of the dialog itself.
        if (handler) {
            if (const std::optional<int> answer = handler(seen, r.widget))
                return *answer < 0 ? ModalAnswer{} : ModalAnswer{*answer};
        }
        switch (r.kind) {
        case ModalKind::MessageBox: {
            // The low four bits of a message box type hold its set of buttons and the higher ones
            // its icon and other options. A type of 0x24 gives 4, a Yes/No box, and is answered
            // with IDNO: the defaults decline wherever the box offers a way to.
            const unsigned buttons = r.type & 0x0F;
            if (buttons == 4 || buttons == 3)  // MB_YESNO, MB_YESNOCANCEL
                return IDNO;
            if (buttons == 0)  // MB_OK
                return IDOK;
            return IDCANCEL;
        }
        case ModalKind::PopupMenu:
            // 0 stands for no command, as if the user had closed the menu without choosing.
            return 0;
        default:
            return IDCANCEL;
        }
    });
}

ModalWatch::~ModalWatch()
{
    // Taking the watch out of the list makes the next outer one the innermost again. The hook goes
    // only afterwards, with m_impl, and stays silent in between because this watch is no longer
    // the last entry.
    std::erase(LiveWatches(), this);
}

QString ModalWatch::Describe() const
{
    QStringList parts;
    for (const ModalSeen& s : m_seen) {
        static const char* kinds[] = {"box", "dialog", "pop-up menu", "common dialog"};
        parts << QStringLiteral("%1 %2 '%3' %4%5")
                     .arg(QLatin1String(kinds[s.kind & 3]))
                     .arg(s.id)
                     .arg(s.caption, s.text.left(120), s.name)
                     .arg(s.windowClass.isEmpty() ? QString() : QStringLiteral(" (") + s.windowClass + QLatin1Char(')'));
    }
    return parts.join(QStringLiteral("; "));
}

// ---------------------------------------------------------------------------------------------------

QString Seen::Describe() const
{
    QStringList parts;
    // The names are in the order of the ModalKind values and have to follow a change there. The
    // mask in the index keeps it between 0 and 3, the bounds of this array.
    static const char* kinds[] = {"box", "dialog", "pop-up menu", "common dialog"};
    // Empty parts vanish together with their quotes or brackets: a message box with the caption
    // Order, the text Sent and no class reads: box 'Order' "Sent". A window without a caption is
    // shown by its name.
    for (const ModalSeen& s : modals)
        parts << QStringLiteral("%1 '%2'%3%4")
                     .arg(QLatin1String(kinds[s.kind & 3]), s.caption.isEmpty() ? s.name : s.caption,
                          s.text.isEmpty() ? QString() : QStringLiteral(" \"") + s.text.left(100) + QLatin1Char('"'),
                          s.windowClass.isEmpty() ? QString() : QStringLiteral(" (") + s.windowClass + QLatin1Char(')'));
    for (const QString& url : urls)
        parts << QStringLiteral("desktop opens %1").arg(url);
    for (const QString& window : windows)
        parts << QStringLiteral("window '%1'").arg(window);
    parts << QStringLiteral("upper tab '%1', lower tab '%2', focus %3").arg(upperTab, lowerTab, focus);
    for (const QString& fault : faults)
        parts << QStringLiteral("LOG: ") + fault;
    return parts.join(QStringLiteral("; "));
}

// Pop-up menus and common dialogs are passed over. An empty result can mean that there was no
// dialog or box, or that the first one had no caption.
QString Seen::FirstCaption() const
{
    for (const ModalSeen& s : modals)
        if (s.kind == static_cast<int>(ModalKind::Dialog) || s.kind == static_cast<int>(ModalKind::MessageBox))
            return s.caption;
    return {};
}

// Compares as FindAction does, with mnemonic marks and outer blanks taken off both captions.
bool Seen::HasDialog(const QString& caption) const
{
    for (const ModalSeen& s : modals)
        if (s.kind == static_cast<int>(ModalKind::Dialog) && Plain(s.caption) == Plain(caption))
            return true;
    return false;
}

bool Seen::HasBox(const QString& textPart) const
{
    for (const ModalSeen& s : modals)
        if (s.kind == static_cast<int>(ModalKind::MessageBox) && s.text.contains(textPart))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------

struct Workstation::Impl {
    EmbeddedExchange exchange;
    // Points to the program object on Run's stack, and only while its RunApplication is at work;
    // it is null before and after, which Frame and everything built on it rely on.
    CSDITestApp* app = nullptr;
};

Workstation::Workstation(const RunFolder& folder) : m_folder(folder), m_impl(std::make_unique<Impl>()) {}

Workstation::~Workstation() = default;

// Blocks until the program has ended. Returns the program's exit code if the session was started,
// otherwise -1 with the reason in m_startError.
int Workstation::Run(const std::function<void(Workstation&)>& session, const QString& password)
{
    m_savedCurrent = QDir::currentPath();
    QDir::setCurrent(m_folder.Path());
    struct Restore {
        QString dir;
        // Runs on each way out of Run, the early return included, so that the next test does not
        // inherit this run's folder as its current directory.
        ~Restore() { QDir::setCurrent(dir); }
    } restore{m_savedCurrent};

    std::string reason;
    if (!m_impl->exchange.Start(m_folder.FilePath(QStringLiteral("VAZUZO.ini")).toStdString(), &reason)) {
        m_startError = QString::fromStdString(reason);
        return -1;
    }
    // The user at the Login dialog: the names are filled in; the password is typed and OK clicked.
    auto login = std::make_unique<ScopedModalHook>([&](ModalRequest& r) -> ModalAnswer {
        // No value leaves any other modal window to whoever else wants to answer it.
        if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_LOGIN))
            return std::nullopt;
        auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
        // Without a password field there is nothing to type into; cancelling ends the login
        // instead of leaving the dialog waiting for ever.
        if (!dialog || !dialog->GetDlgItem(IDC_LOGIN_PASSWORD))
            return IDCANCEL;
        TypeInto(dialog, IDC_LOGIN_PASSWORD, password);
        ClickControl(dialog, IDOK);
        // The click on OK has been made already, so the dialog is left to finish by its own code.
        return std::nullopt;
    });

    ActivationKeeper activation([this] { return MainWindow(); });
    bool started = false;
    QTimer poll;
    poll.setInterval(50);
    // The session runs inside this timer callback, so the program's event loop is live beneath it.
    // The callback uses Run's local variables by reference, which works because Run does not
    // return before the program's loop has ended.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The timer is started before the program object exists, and it also ticks while the Login
        // dialog runs. These tests turn such ticks away until a main window exists, only one
        // tracked loop is running, and no dialog or menu is open.
        CSDITestApp* app = m_impl->app;
        if (started || !app || !app->m_pMainWnd || !app->m_pMainWnd->GetSafeHwnd() || TrackedLoopDepth() != 1 ||
            QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        if (!m_impl->app->m_pMainWnd->GetWidget()->isVisible())
            return;
        // Set and stopped before the session begins, because the session runs event loops of its
        // own in which the timer would fire and start it a second time.
        started = true;
        poll.stop();
        // Later login dialogs are the session's to answer.
        login.reset();
        PlayWindowManager();
        {
            // Whatever comes up modally outside an observed action is cancelled and noted.
            ModalWatch unobserved;
            session(*this);
            // Copied while the watch is still alive. The watch must be gone before the Exit step
            // below, which brings its own answers.
            m_unobserved = unobserved.Seen();
        }
        // A pop-up left open by the session would catch the clicks on the File menu.
        CloseMenus();
        // The session may have closed the program itself, in which case there is nothing left to
        // exit.
        if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) {
            // File > Exit, answered Yes.
            ScopedModalHook yes([](ModalRequest& r) -> ModalAnswer {
                return r.kind == ModalKind::Dialog && r.id == static_cast<int>(IDD_EXIT) ? ModalAnswer{IDOK}
                                                                                       : ModalAnswer{IDCANCEL};
            });
            // If the menu cannot be used, the window is asked to close directly, since
            // RunApplication would otherwise not return and the test would hang. The window is
            // looked up again because the attempt may have closed it.
            if (!ChooseMenu({QStringLiteral("File"), QStringLiteral("Exit")}) && app->m_pMainWnd &&
                app->m_pMainWnd->GetSafeHwnd())
                app->m_pMainWnd->SendMessage(WM_CLOSE, 0, 0);
        }
    });
    poll.start();

    int code = -1;
    {
        // The inner block destroys the program object before the exchange is stopped, so the
        // program is never left running without its exchange.
        CSDITestApp app({QStringLiteral("VantorGui")});
        m_impl->app = &app;
        code = app.RunApplication();
        m_impl->app = nullptr;
    }
    // Still ticking if the program ended before the session could start, for example after a
    // failed login.
    poll.stop();
    m_impl->exchange.Stop();
    if (!started && m_startError.isEmpty())
        m_startError = QStringLiteral("the main window never came up (exit code %1)").arg(code);
    return started ? code : -1;
}

void Workstation::PlayWindowManager()
{
    // The offscreen platform has no window manager: a window shown maximised keeps the size it had.
    QWidget* main = MainWindow();
    // Does nothing without a main window, so a session may call it at any time.
    if (!main)
        return;
    if (main->isMaximized() && main->screen())
        main->setGeometry(main->screen()->availableGeometry());
    main->activateWindow();
    QApplication::setActiveWindow(main);
    QCoreApplication::processEvents();
}

SandboxPeer* Workstation::Exchange()
{
    return m_impl->exchange.Peer();
}

CMainFrame* Workstation::Frame() const
{
    // Null outside the program's lifetime and also when its main window is of another class.
    // MainWindow and the tab and page accessors pass that null on as a null or empty result.
    return m_impl->app ? dynamic_cast<CMainFrame*>(m_impl->app->m_pMainWnd) : nullptr;
}

QWidget* Workstation::MainWindow() const
{
    CMainFrame* frame = Frame();
    return frame ? frame->GetWidget() : nullptr;
}

// ---------------------------------------------------------------------------------------------------

namespace {

QMenu* OpenBarMenu(QMenuBar* bar, QAction* action)
{
    // A click on the menu bar's item opens its pop-up (and runs the menu's update pass).
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
    QCoreApplication::processEvents();
    QMenu* menu = action->menu();
    // If the click did not bring the menu up, it is opened in code at the place where the bar
    // would show it, under the left edge of its item. The result is null for an item that has no
    // menu.
    if (menu && !menu->isVisible()) {
        menu->popup(bar->mapToGlobal(bar->actionGeometry(action).bottomLeft()));
        QCoreApplication::processEvents();
    }
    return menu;
}

QMenu* OpenSubMenu(QMenu* menu, QAction* action)
{
    // Hovering and clicking a sub-menu's item opens it.
    const QPoint at = menu->actionGeometry(action).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QMenu* sub = action->menu();
    // The keyboard is the second way in: with the item active, the Right key opens its sub-menu
    // even if the mouse events did not.
    if (sub && !sub->isVisible()) {
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Right);
        QCoreApplication::processEvents();
    }
    return sub;
}

// Opens the pop-ups along the path but the last item; the pop-up holding the last item.
QMenu* OpenMenuPath(QMainWindow* window, const QStringList& path, QString* why)
{
    // A path that gets past this test has a first item, so callers may use path.back() once they
    // hold a menu.
    if (!window || path.isEmpty()) {
        if (why)
            *why = QStringLiteral("no main window");
        return nullptr;
    }
    QMenuBar* bar = window->menuBar();
    QAction* top = FindAction(bar->actions(), path.front());
    if (!top || !top->menu()) {
        if (why)
            *why = QStringLiteral("no menu '%1' on the menu bar").arg(path.front());
        return nullptr;
    }
    QMenu* menu = OpenBarMenu(bar, top);
    // The last item is neither looked up nor opened. For File, Exit the loop does not run and the
    // File menu is returned; for a path of three, only the middle item is opened here. An unknown
    // last item is therefore the caller's to report.
    for (int i = 1; i + 1 < path.size() && menu; ++i) {
        QAction* sub = FindAction(menu->actions(), path[i]);
        if (!sub || !sub->menu()) {
            if (why)
                *why = QStringLiteral("no pop-up '%1'").arg(path[i]);
            return nullptr;
        }
        menu = OpenSubMenu(menu, sub);
    }
    return menu;
}

void ListMenu(QMenu* menu, const QString& indent, QStringList& items)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            items << indent + QStringLiteral("-");
            continue;
        }
        items << indent + Plain(action->text());
        if (action->menu()) {
            // The sub-menu is not opened here, so its signal is sent by hand to let the program
            // fill it and update its items before they are listed. Each level is indented by two
            // more blanks.
            Q_EMIT action->menu()->aboutToShow();
            ListMenu(action->menu(), indent + QStringLiteral("  "), items);
        }
    }
}

}  // namespace

// Goes the whole way by mouse, so the menu's own update of enabled items takes part. True means
// that an enabled item was clicked, not that its command succeeded; on false the reason is in why,
// if given, and the menus are closed again.
bool Workstation::ChooseMenu(const QStringList& path, QString* why)
{
    auto* window = qobject_cast<QMainWindow*>(MainWindow());
    QMenu* menu = OpenMenuPath(window, path, why);
    if (!menu) {
        CloseMenus();
        return false;
    }
    QAction* item = FindAction(menu->actions(), path.back());
    // An item that opens a sub-menu is not a command, so a path that stops there counts as not
    // found.
    if (!item || item->menu()) {
        if (why)
            *why = QStringLiteral("no item '%1'").arg(path.back());
        CloseMenus();
        return false;
    }
    if (!item->isEnabled()) {
        if (why)
            *why = QStringLiteral("'%1' is disabled").arg(path.back());
        CloseMenus();
        return false;
    }
    // The click on the item: the menu closes and the command goes out.
    const QPoint at = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    CloseMenus();
    // A command may travel as a posted message. Waiting for the queue lets the caller see its
    // effect on return.
    DeliverQueuedPosts();
    return true;
}

QStringList Workstation::MenuItems(const QStringList& path)
{
    auto* window = qobject_cast<QMainWindow*>(MainWindow());
    QStringList items;
    // OpenMenuPath leaves the last entry unopened, so an empty one is added: View, Bars becomes
    // View, Bars and an empty text, and the Bars pop-up is opened and returned.
    QStringList full = path;
    full << QString();  // the pop-up at the path itself
    if (QMenu* menu = OpenMenuPath(window, full, nullptr))
        ListMenu(menu, QString(), items);
    CloseMenus();
    return items;
}

// False covers both a disabled item and one that is not there. The menu is really opened for the
// answer, because that is when the program brings the item's state up to date.
bool Workstation::MenuItemEnabled(const QStringList& path)
{
    auto* window = qobject_cast<QMainWindow*>(MainWindow());
    bool enabled = false;
    if (QMenu* menu = OpenMenuPath(window, path, nullptr))
        if (QAction* item = FindAction(menu->actions(), path.back()))
            enabled = item->isEnabled();
    CloseMenus();
    return enabled;
}

bool Workstation::ClickTab(QTabBar* bar, const QString& caption)
{
    if (!bar)
        return false;
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i).trimmed() == caption.trimmed()) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            QCoreApplication::processEvents();
            DeliverQueuedPosts();
            // The program may refuse the change or move on to another tab, so the result is the
            // bar's state after all events and not the mere fact of the click.
            return bar->currentIndex() == i;
        }
    }
    return false;
}

void Workstation::Click(QWidget* widget, std::optional<QPoint> at)
{
    if (!widget)
        return;
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.value_or(widget->rect().center()));
    QCoreApplication::processEvents();
}

void Workstation::DoubleClick(QWidget* widget, std::optional<QPoint> at)
{
    if (!widget)
        return;
    const QPoint point = at.value_or(widget->rect().center());
    // A real double click begins with a plain click, which gives the widget its chance to take the
    // focus or select the row first.
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
    QCoreApplication::processEvents();
}

bool Workstation::ClickRow(CFEListWnd* list, int row)
{
    if (!list || row < 0 || row >= list->GetRowCount())
        return false;
    // With top row 10 and 5 rows to a page, rows 10 to 14 count as visible and row 15 is scrolled
    // to. The lower bound of 1 covers a list too low to show a full row.
    if (row < list->GetTopRow() || row >= list->GetTopRow() + std::max(1, list->GetPageRows()))
        list->ScrollTo(row);
    QCoreApplication::processEvents();
    QWidget* client = list->GetClientWidget() ? list->GetClientWidget() : list->GetWidget();
    const int height = list->GetRowHeight();
    // The top row is read again after scrolling. For row 12 with top row 10 and a row height of 18
    // the click lands at 2 * 18 + 9 = 45, the middle of the row.
    const QPoint at(std::min(20, client->width() / 2), (row - list->GetTopRow()) * height + height / 2);
    QTest::mouseClick(client, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    // Tells whether the list took the click as meant, by asking it for its focus row.
    return list->GetFocusRow() == row;
}

namespace {

// The point of a list's row (brought into view first) at x in its client window; nullopt when the row
// is not there.
std::optional<QPoint> RowPoint(CFEListWnd* list, int row, int x)
{
    if (!list || row < 0 || row >= list->GetRowCount())
        return std::nullopt;
    if (row < list->GetTopRow() || row >= list->GetTopRow() + std::max(1, list->GetPageRows()))
        list->ScrollTo(row);
    QCoreApplication::processEvents();
    const int height = list->GetRowHeight();
    return QPoint(x, (row - list->GetTopRow()) * height + height / 2);
}

QWidget* ListClient(CFEListWnd* list)
{
    return list->GetClientWidget() ? list->GetClientWidget() : list->GetWidget();
}

}  // namespace

bool Workstation::ClickCell(CFEListWnd* list, int row, int column)
{
    CSizeInfoBase* layout = list ? list->GetSizeInfo() : nullptr;
    if (!layout || column < 0 || column >= layout->GetColumnCount())
        return false;
    // Columns start to the left of the client window once the list is scrolled sideways. With
    // widths 50 and 80 and an offset of 30, column 1 begins at 20 and is clicked at 20 + 40 = 60.
    // Only rows are brought into view, so the column has to be in view already.
    int left = -layout->GetScrollOffset();
    for (int i = 0; i < column; ++i)
        left += layout->GetColumnWidth(i);
    const std::optional<QPoint> at = RowPoint(list, row, left + layout->GetColumnWidth(column) / 2);
    if (!at)
        return false;
    QTest::mouseClick(ListClient(list), Qt::LeftButton, {}, *at);
    QCoreApplication::processEvents();
    return list->GetFocusRow() == row;
}

bool Workstation::DoubleClickRow(CFEListWnd* list, int row)
{
    // For a null list the x value is a mere placeholder: RowPoint returns no point, and ListClient
    // is not reached.
    const std::optional<QPoint> at = RowPoint(list, row, list ? std::min(20, ListClient(list)->width() / 2) : 0);
    if (!at)
        return false;
    DoubleClick(ListClient(list), *at);
    return true;
}

// True means that an enabled button was found and clicked; what the click led to is for the caller
// to check.
bool Workstation::ClickControl(Window* parent, int id)
{
    Window* control = parent ? parent->GetDlgItem(id) : nullptr;
    QWidget* widget = control ? control->GetWidget() : nullptr;
    if (!widget || !widget->isEnabled())
        return false;
    // The control's widget may be a frame around the real button, in which case the first button
    // inside it is used.
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button)
        button = widget->findChild<QAbstractButton*>();
    if (!button)
        return false;
    QPoint at = button->rect().center();
    // A check box or radio button takes a click on its box or its text only, which is where a user
    // clicks: the middle of a wide control may lie beyond its text.
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    if (radio || qobject_cast<QCheckBox*>(button)) {
        QStyleOptionButton option;
        // initFrom fills in only the general part, such as state, size and direction. Text and
        // icon have to be copied, because the width of the click area depends on them.
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        // For a box 300 pixels wide whose click area ends at 90, the middle at 150 would miss; the
        // middle of this rectangle, about 45, hits. The area is cut to the button's bounds because
        // a style may report more.
        const QRect hit = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonClickRect
                                                                : QStyle::SE_CheckBoxClickRect,
                                                          &option, button);
        if (hit.isValid())
            at = hit.intersected(button->rect()).center();
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    return true;
}

bool Workstation::TypeInto(Window* parent, int id, const QString& text, bool replace)
{
    Window* control = parent ? parent->GetDlgItem(id) : nullptr;
    QWidget* widget = control ? control->GetWidget() : nullptr;
    if (!widget)
        return false;
    // Keys must go to the widget that really edits: the line edit of an editable combo box, or the
    // one inside a compound control. A plain edit field is its own target.
    QWidget* target = widget;
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        target = combo->lineEdit();
    else if (auto* edit = widget->findChild<QLineEdit*>(); edit && !qobject_cast<QLineEdit*>(widget))
        target = edit;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    // Clears the field by keys so that it reacts as to a user; setText would not emit textEdited.
    // In targets other than a line edit nothing is cleared, and the text goes in at the cursor.
    if (replace) {
        if (auto* line = qobject_cast<QLineEdit*>(target)) {
            line->selectAll();
            QTest::keyClick(target, Qt::Key_Backspace);
        }
    }
    TypeInto(target, text);
    return true;
}

void Workstation::TypeInto(QWidget* widget, const QString& text)
{
    if (!widget)
        return;
    // The focus reason matters: a line edit that gets the focus by Tab selects its whole text, and
    // the typing would then replace it.
    widget->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(widget, text);
    QCoreApplication::processEvents();
}

bool Workstation::PickComboItem(Window* parent, int id, const QString& text)
{
    Window* control = parent ? parent->GetDlgItem(id) : nullptr;
    auto* combo = control ? qobject_cast<QComboBox*>(control->GetWidget()) : nullptr;
    if (!combo || !combo->isEnabled())
        return false;
    // A click on the combo gives it the focus (a data combo fills itself then) and drops its list down.
    if (!combo->view()->isVisible()) {
        QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
        QCoreApplication::processEvents();
    }
    // Looked up only after the click, since a combo that fills itself on focus has no items to
    // find before. The match is on the whole text, and the first of several equal items is taken.
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index < 0) {
        combo->hidePopup();
        return false;
    }
    if (!combo->view()->isVisible())
        combo->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView* view = combo->view();
    // The view works with model indexes and not with combo rows, so the row is combined with the
    // column the combo displays and the view's root.
    const QModelIndex item = view->model()->index(index, combo->modelColumn(), view->rootIndex());
    // A list just dropped down ignores a release within a double click's time (the opening click's own).
    Wait(QApplication::doubleClickInterval() + 50);
    view->scrollTo(item, QAbstractItemView::PositionAtCenter);
    QCoreApplication::processEvents();
    const QRect rect = view->visualRect(item);
    if (view->viewport()->rect().contains(rect.center())) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    } else {
        // Out of the mouse's reach: down the list by keys, as a user does.
        view->setCurrentIndex(item);
        QTest::keyClick(view, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    if (combo->view()->isVisible())
        combo->hidePopup();
    // Checks the outcome, as the program may have put back another item in response to the choice.
    return combo->currentIndex() == index;
}

bool Workstation::PickContextMenu(QWidget* widget, QPoint at, const QString& item, QStringList* items)
{
    bool found = false;
    ScopedModalHook menu([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::PopupMenu)
            return std::nullopt;
        auto* popup = qobject_cast<QMenu*>(r.widget);
        if (!popup)
            return 0;
        // All entries are listed before the choice is made, so the caller has the full menu at
        // hand even if the wanted item is missing.
        for (QAction* action : popup->actions()) {
            if (items)
                *items << (action->isSeparator() ? QStringLiteral("-") : Plain(action->text()));
        }
        QAction* chosen = FindAction(popup->actions(), item);
        // A disabled item is treated like a missing one: the menu is closed without a command and
        // the function returns false.
        if (!chosen || !chosen->isEnabled())
            return 0;
        found = true;
        // The action's data holds the command number, and as the hook's answer it takes the place
        // of the user's choice.
        return static_cast<int>(chosen->data().toUInt());
    });
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    if (!found && (!items || items->isEmpty()))
        QCoreApplication::sendEvent(widget, &event);
    QCoreApplication::processEvents();
    if (found)
        DeliverQueuedPosts();
    return found;
}

std::vector<MenuItemState> Workstation::ContextMenuItems(QWidget* widget, QPoint at)
{
    std::vector<MenuItemState> items;
    bool shown = false;
    ScopedModalHook menu([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::PopupMenu)
            return std::nullopt;
        shown = true;
        if (auto* popup = qobject_cast<QMenu*>(r.widget)) {
            for (QAction* action : popup->actions()) {
                if (action->isSeparator())
                    items.push_back({QStringLiteral("-"), true, false});
                else
                    items.push_back({Plain(action->text()), action->isEnabled(), action->isChecked()});
            }
        }
        // Nothing is chosen, so looking at a menu does not set off a command.
        return 0;
    });
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
    // A widget that opens its menu on the mouse button has done so by now. QTest sends no context
    // menu event along with a right click, so a widget that waits for one gets it here.
    if (!shown) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QCoreApplication::sendEvent(widget, &event);
    }
    QCoreApplication::processEvents();
    return items;
}

// ---------------------------------------------------------------------------------------------------

namespace {

// The strip whose own tab row the bar is: the first window above the bar.
template <class Strip>
Strip* OwningStrip(QTabBar* bar)
{
    // The search stops at the nearest window, whatever its class. A tab bar inside one of the
    // strip's pages belongs to that page's window and so is not mistaken for the strip's own.
    for (QWidget* w = bar->parentWidget(); w; w = w->parentWidget())
        if (Window* window = Window::FromWidget(w))
            return dynamic_cast<Strip*>(window);
    return nullptr;
}

template <class Strip>
QTabBar* BarOf(QWidget* main)
{
    if (!main)
        return nullptr;
    for (QTabBar* bar : main->findChildren<QTabBar*>())
        if (OwningStrip<Strip>(bar))
            return bar;
    return nullptr;
}

template <class Strip>
Strip* StripOf(QWidget* main)
{
    if (!main)
        return nullptr;
    for (QTabBar* bar : main->findChildren<QTabBar*>())
        if (Strip* strip = OwningStrip<Strip>(bar))
            return strip;
    return nullptr;
}

}  // namespace

QTabBar* Workstation::UpperTabs() const
{
    return BarOf<CTabUpWnd>(MainWindow());
}

QTabBar* Workstation::LowerTabs() const
{
    return BarOf<CTabLoWnd>(MainWindow());
}

QString Workstation::CurrentTab(QTabBar* bar)
{
    return bar && bar->currentIndex() >= 0 ? bar->tabText(bar->currentIndex()).trimmed() : QString();
}

// Runs one action and reports what followed. If until is given, it is tried for up to 5 seconds;
// running out of time is not reported, so the caller has to check the result itself.
Seen Workstation::Observe(const std::function<void()>& action, ModalWatch::Handler handler,
                          const std::function<bool(const Seen&)>& until)
{
    Seen seen;
    // The log mark and the list of windows are taken before the action, because everything is
    // reported as a difference from them.
    LogWatch log(m_folder.LogPath());
    std::vector<QWidget*> before = OtherTopLevels();
    // Rebuilds the window list each time, so a window that opened and closed again is not in the
    // last report. A window that was hidden before and is visible now counts as new.
    const auto look = [&] {
        seen.windows.clear();
        for (QWidget* w : OtherTopLevels())
            if (std::find(before.begin(), before.end(), w) == before.end())
                seen.windows << w->windowTitle();
        seen.upperTab = CurrentTab(UpperTabs());
        seen.lowerTab = CurrentTab(LowerTabs());
        seen.focus = WindowClassName(Window::GetFocus());
    };
    {
        ScopedDesktopHook desktop({[&](const QUrl& url) {
                                       seen.urls << url.toString();
                                       return true;
                                   },
                                   {}});
        // From here this watch is the innermost one, so what the action brings up is recorded in
        // its list and not in the session's.
        ModalWatch watch(std::move(handler));
        action();
        QCoreApplication::processEvents();
        DeliverQueuedPosts();
        seen.modals = watch.Seen();
        if (until)
            WaitUntil(
                [&] {
                    // Modal windows can also appear during the wait, so the list is taken again
                    // before each test. The log is not read until the end, so until cannot judge
                    // by seen.faults.
                    seen.modals = watch.Seen();
                    look();
                    return until(seen);
                },
                5000);
    }
    look();
    // Read last, so that faults logged during the wait are included.
    seen.faults = log.NewFaults();
    return seen;
}

QStringList Workstation::TabTexts(QTabBar* bar)
{
    QStringList texts;
    if (bar)
        for (int i = 0; i < bar->count(); ++i)
            texts << bar->tabText(i).trimmed();
    return texts;
}

Window* Workstation::UpperPage() const
{
    auto* strip = StripOf<CTabUpWnd>(MainWindow());
    return strip ? strip->GetCurrentPage() : nullptr;
}

Window* Workstation::LowerPage() const
{
    auto* strip = StripOf<CTabLoWnd>(MainWindow());
    return strip ? strip->GetCurrentPage() : nullptr;
}

QString Workstation::StatusText(int pane) const
{
    return g_pStatus ? g_pStatus->GetPaneText(pane) : QString();
}

std::vector<CFEListWnd*> Workstation::ShownLists(QWidget* root)
{
    std::vector<CFEListWnd*> lists;
    if (!root)
        return lists;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren leaves out the root, which may itself be a list.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        auto* list = dynamic_cast<CFEListWnd*>(Window::FromWidget(w));
        // A list is accepted only by its own widget, so it cannot be entered twice by way of
        // another widget that leads to it.
        if (list && list->GetWidget() == w && w->isVisible())
            lists.push_back(list);
    }
    return lists;
}

QStringList Workstation::ListRows(CFEListWnd* list)
{
    QString text;
    if (list)
        list->BuildText(text, QLatin1Char('\t'));
    // Three rows with their captions make four lines; being more than the row count, they lose the
    // first one below.
    QStringList rows = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    // The text form starts with the captions.
    if (list && rows.size() > list->GetRowCount())
        rows.removeFirst();
    return rows;
}

QStringList Workstation::Texts(QWidget* root)
{
    QStringList texts;
    if (!root)
        return texts;
    // Does not use Plain, because the text is to keep its tabs and outer blanks; only the mnemonic
    // marks go. Texts of nothing but blanks are left out.
    const auto add = [&texts](QString text) {
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        if (!text.trimmed().isEmpty())
            texts << text;
    };
    add(root->windowTitle());
    // The order is that of the object tree and need not be the order on the screen. Of the root
    // itself only the window title is taken.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            add(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(button->text());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            add(edit->text());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            add(combo->currentText());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(group->title());
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            add(plain->toPlainText());
        else if (auto* rich = qobject_cast<QTextEdit*>(w))
            add(rich->toPlainText());
    }
    return texts;
}

std::vector<QWidget*> Workstation::OtherTopLevels() const
{
    std::vector<QWidget*> windows;
    // Menus are top-level widgets too, but opening one is not counted as a new window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != MainWindow() && w->isVisible() && !qobject_cast<QMenu*>(w))
            windows.push_back(w);
    return windows;
}

bool Workstation::WaitUntil(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that holds already returns at once, and one
    // that comes true during the last 20 ms still counts.
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        Wait(20);
    }
    return true;
}

bool Workstation::DeliverQueuedPosts(int milliseconds)
{
    // Posts are delivered first in first out: once a mark posted now arrives, so has all before it.
    struct Mark final : PostTarget {
        Mark() : hwnd(HandleTable::Register(this)) {}
        // The mark lives on the stack, so its handle has to be withdrawn before the object goes;
        // after a timeout its message may still be in the queue.
        ~Mark() { HandleTable::Retire(hwnd); }
        LRESULT DeliverMessage(UINT, WPARAM, LPARAM) override
        {
            arrived = true;
            return 0;
        }
        void DeliverInvalidate() override {}
        Hwnd hwnd;
        bool arrived = false;
    } mark;
    // Covers only what was in the queue at this moment. A post made while those are being
    // delivered stands behind the mark and may need another call.
    if (!::PostMessage(mark.hwnd, WM_USER))
        return false;
    QCoreApplication::processEvents();
    // The single pass above is often enough; only otherwise is there a wait. False means that the
    // mark did not arrive in time.
    return mark.arrived || WaitUntil([&] { return mark.arrived; }, milliseconds);
}

void Workstation::Wait(int milliseconds)
{
    // A loop that waits as the program's own loop does, so that its idle passes (the status bar, the
    // menus' states, the exit event) run meanwhile.
    QEventLoop loop;
    // The timer needs the loop to run and ends it from within. Since events are handled meanwhile,
    // the program may change or close windows during a wait, and pointers to them have to be
    // fetched again.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QString Shown::Cell(std::size_t row, const QString& caption) const
{
    const int c = Column(caption);
    // An unknown caption, a row past the end and a row with too few cells all give an empty
    // string, so a test can compare cells without checking bounds first.
    return row < rows.size() && c >= 0 && c < rows[row].size() ? rows[row][c].trimmed() : QString();
}

// Returns the first row the test accepts, or -1. The test gets the row number, so it can combine
// several cells through Cell.
int Shown::Find(const std::function<bool(std::size_t)>& test) const
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (test(i))
            return static_cast<int>(i);
    return -1;
}

QString Shown::Describe() const
{
    QStringList lines{captions.join(u'|')};
    for (const QStringList& row : rows)
        lines << row.join(u'|');
    return lines.join(u'\n');
}

Shown ReadList(CFEListWnd* list)
{
    Shown shown;
    if (!list)
        return shown;
    QString text;
    list->BuildText(text, QLatin1Char('\t'));
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return shown;
    // The first line holds the captions. They are trimmed so that they can be looked up by their
    // plain text.
    for (const QString& caption : lines.takeFirst().split(u'\t'))
        shown.captions << caption.trimmed();
    // Empty cells are kept, unlike empty lines: "A", two tabs and "C" make three cells with an
    // empty one in the middle, so cell numbers stay in step with the captions. The cells keep
    // their blanks here and are trimmed in Cell.
    for (const QString& line : lines)
        shown.rows.push_back(line.split(u'\t'));
    return shown;
}
