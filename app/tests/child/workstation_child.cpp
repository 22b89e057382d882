// A workstation as a process of its own, for the process tests that run several against one exchange
// on the network: VantorGui's start in a run folder (the shell with its link, tables, login dialog and
// status bar), the login dialog answered with the given password as a trader would, and commands on
// standard input, one a line, answered on standard output:
//
//   status                      "status <connection pane>|<time pane>" as the status bar shows them
//   online                      "online <time pane>" once the bar shows "ON LINE", the link is
//                               connected and replicated, and both replicas below are synchronized
//   compare                     "equal Quote=<rows> Trade=<rows>" when the live replicas of the Quote
//                               and Trade tables hold exactly the rows of a fresh snapshot of the
//                               exchange's, else "differ ..."
//   order <memo> <price> <qty> [B|A]
//                               an order of the user's firm, a bid unless A (an ask); "order <reply text>"
//   quote <memo>                "quote <memo>" once the Quote replica holds a row with that memo
//   quit                        closes the main window and ends
//   exit                        File > Exit, the exit question answered Yes: the program closes as a
//                               trader closes it; "exiting" is said as the command is given
//
// Unasked it prints "started" once the main window is up, "lost" when the link goes, "reconnecting"
// when the login dialog opens waiting for the link (it is left to the link: nobody types), and
// "box <text>" for every message box (answered OK).
#include "app/EmbeddedExchange.h"

#include "shell/frame/LoginDlg.h"
#include "shell/frame/SDITestApp.h"
#include "shell/frame/Status.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/Link.h"
#include "link/tests/ExchangeClientSupport.h"
#include "platform/os/LocalSocket.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using exchange_client::Replica;
using exchange_client::SendOrder;

constexpr UINT kConnectionPane = 1082;
constexpr UINT kTimePane = 1083;

void Say(const std::string& line)
{
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

QString PaneText(UINT id)
{
    if (!g_pStatus)
        return {};
    const int index = g_pStatus->CommandToIndex(id);
    return index < 0 ? QString() : g_pStatus->GetPaneText(index).trimmed();
}

// What the test says, and what waits for a state of the workstation.
class Commands {
public:
    Commands()
    {
        std::thread([this] {
            for (std::string line; std::getline(std::cin, line);) {
                std::lock_guard lock(mutex_);
                input_.push_back(line);
            }
            std::lock_guard lock(mutex_);
            input_.push_back("quit");
        }).detach();
    }

    // Runs on the user-interface thread, also inside modal loops.
    void Poll()
    {
        {
            std::lock_guard lock(mutex_);
            while (!input_.empty()) {
                waiting_.push_back(input_.front());
                input_.pop_front();
            }
        }
        const bool connected = g_bLinkConnected.load() != 0;
        if (wasConnected_ && !connected)
            Say("lost");
        wasConnected_ = connected;
        if (connected && !scheme_) {
            scheme_ = OpenScheme(g_szDsAddress);
            if (scheme_) {
                quotes_ = std::make_unique<Replica>(*scheme_, "Quote", 1);
                trades_ = std::make_unique<Replica>(*scheme_, "Trade", 1);
            }
        }
        for (std::size_t i = 0; i < waiting_.size();) {
            if (Handle(waiting_[i]))
                waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }

    void Close()
    {
        quotes_.reset();
        trades_.reset();
        FreeDsScheme(scheme_);
        scheme_ = nullptr;
    }

private:
    bool Online() const
    {
        return PaneText(kConnectionPane) == QStringLiteral("ON LINE") && g_bLinkConnected.load() &&
               g_bLinkReplicated.load() && quotes_ && trades_ && quotes_->Synchronized() && trades_->Synchronized();
    }

    // True when the command is done.
    bool Handle(const std::string& line)
    {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "quit") {
            Close();
            if (Window* main = AfxGetMainWnd())
                main->DestroyWindow();
            return true;
        }
        if (command == "exit") {
            Close();
            Window* main = AfxGetMainWnd();
            if (!main || !main->GetSafeHwnd())
                return true;
            Say("exiting");
            main->PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
            return true;
        }
        if (command == "status") {
            Say("status " + PaneText(kConnectionPane).toStdString() + "|" + PaneText(kTimePane).toStdString());
            return true;
        }
        if (command == "online") {
            if (!Online())
                return false;
            Say("online " + PaneText(kTimePane).toStdString());
            return true;
        }
        if (command == "compare") {
            if (!Online())
                return false;
            std::string verdict = "equal";
            for (Replica* live : {quotes_.get(), trades_.get()}) {
                const std::string compared = live->CompareWithSnapshot(*scheme_);
                if (compared != "equal") {
                    verdict = compared;
                    break;
                }
                verdict += " " + live->name + "=" + std::to_string(live->rows.Rows().size());
            }
            Say(verdict);
            return true;
        }
        if (command == "order") {
            std::string memo, price, qty, side;
            words >> memo >> price >> qty >> side;
            Say("order " + SendOrder(memo, price, qty, side == "A" ? 'A' : 'B'));
            return true;
        }
        if (command == "quote") {
            std::string memo;
            words >> memo;
            if (!quotes_ || !quotes_->HoldsText(memo))
                return false;
            Say("quote " + memo);
            return true;
        }
        Say("unknown " + line);
        return true;
    }

    std::mutex mutex_;
    std::deque<std::string> input_;
    std::deque<std::string> waiting_;
    bool wasConnected_ = false;
    DsScheme* scheme_ = nullptr;
    std::unique_ptr<Replica> quotes_, trades_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantor_workstation_child RUN_FOLDER PASSWORD\n");
        return 2;
    }
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "vantor_workstation_child: no folder %s\n", argv[1]);
        return 2;
    }
    const QString password = QString::fromLocal8Bit(argv[2]);
    UseRunFolderScope(QDir::current().canonicalPath().toStdString());
    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VantorGui"));
    QApplication::setQuitOnLastWindowClosed(false);

    // The trader: types the password into the login dialog and presses OK; a dialog that opens
    // waiting for the link ("Reconnecting...") is left alone; every box is read and closed.
    ScopedModalHook trader([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind == ModalKind::MessageBox) {
            Say("box " + r.text.simplified().toStdString());
            return IDOK;
        }
        if (r.kind == ModalKind::Dialog && r.id == static_cast<int>(IDD_EXIT))
            return IDOK;
        if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_LOGIN))
            return std::nullopt;
        auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
        if (!dialog)
            return IDCANCEL;
        if (!dialog->GetDlgItem(IDOK)->IsWindowEnabled()) {
            Say("reconnecting");
            return std::nullopt;
        }
        dialog->SetDlgItemText(IDC_LOGIN_PASSWORD, password);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return std::nullopt;
    });

    EmbeddedExchange exchange;
    std::string reason;
    if (!exchange.Start(QDir::current().filePath(QStringLiteral("VAZUZO.ini")).toStdString(), &reason)) {
        Say("error " + reason);
        return 1;
    }
    Commands commands;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        static bool started = false;
        if (!started && AfxGetMainWnd() && g_pStatus) {
            started = true;
            Say("started");
        }
        commands.Poll();
    });
    poll.start(20);
    int code = 0;
    {
        CSDITestApp app({QStringLiteral("VantorGui")});
        code = app.RunApplication();
    }
    commands.Close();
    exchange.Stop();
    return code;
}
