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
//   order <memo> <price> <qty>  an order of the user's firm; "order <reply text>"
//   quote <memo>                "quote <memo>" once the Quote replica holds a row with that memo
//   quit                        closes the main window and ends
//
// Unasked it prints "started" once the main window is up, "lost" when the link goes, "reconnecting"
// when the login dialog opens waiting for the link (it is left to the link: nobody types), and
// "box <text>" for every message box (answered OK).
#include "app/EmbeddedExchange.h"

#include "shell/LoginDlg.h"
#include "shell/SDITestApp.h"
#include "shell/Status.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/Link.h"
#include "link/MsgRecord.h"
#include "link/SignTransaction.h"
#include "link/Transactions.h"
#include "link/tests/TransactionFixtures.h"
#include "link/tests/streams/StreamTestSupport.h"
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

using stream_test::TestTable;

constexpr UINT kConnectionPane = 1082;
constexpr UINT kTimePane = 1083;

void Say(const std::string& line)
{
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

// A replica that follows one table of the exchange through the workstation's own link: live (mode 1)
// or a snapshot (mode 2).
struct Replica {
    Replica(const DsScheme& scheme, const std::string& table, int mode) : name(table)
    {
        for (const DsSchemeTable* t : scheme.tables)
            if (strcasecmp(t->name, table.c_str()) == 0)
                for (const DsSchemeColumn& c : t->columns)
                    if (strcasecmp(c.name, "id") != 0)
                        columns += (columns.empty() ? "" : ",") + std::string(c.name);
        rows.SetReaders(stream_test::ReadersFromScheme(scheme, table, stream_test::SplitColumns(columns)));
        rows.Open(g_szDsAddress, mode, table.c_str(), columns.c_str(), "id", nullptr, nullptr, 0, 0, "");
    }
    // The last of its events that tells whether its rows are whole.
    bool Synchronized() const
    {
        const auto events = rows.Events();
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (*it == "synchronized")
                return true;
            if (*it == "restart" || *it == "lost" || it->rfind("error:", 0) == 0)
                return false;
        }
        return false;
    }

    std::string name;
    std::string columns;
    TestTable rows{TheStreamRegistry()};
};

bool Holds(const TestTable::Row& row, const std::string& text)
{
    for (const std::string& cell : row)
        if (cell == text + '\0')
            return true;
    return false;
}

std::string SendOrder(const std::string& memo, const std::string& price, const std::string& qty)
{
    MsgOrder order = FilledOrder();
    SetText(order.firm_name, GetLoginFirstName().toStdString().c_str());
    SetText(order.memo, memo.c_str());
    SetDecimal(order.price, kBcdPrice, price.c_str());
    SetDecimal(order.qty, kBcdQuantity, qty.c_str());
    SetDecimal(order.res_qty, kBcdQuantity, "0");
    Record record;
    if (ComposeMsgOrder(order, record.r) != kResultOk)
        return "not composed";
    record.r.type = kMsgTypeOrderSigned;
    record.r.flags = kTransactionFlags;
    LarnixMsg request, answer;
    CopyRecordToMessage(&request, record.r);
    QString error;
    if (!SignTransaction(&request, &order, error, kMsgTypeOrderSigned))
        return "not signed: " + error.toStdString();
    if (!LarnixSendMsg(&request, &answer) || LarnixGetReplyError(&answer))
        return std::string("not sent: ") + (LarnixGetReplyError(&answer) ? LarnixGetReplyError(&answer) : "");
    Record replied;
    MsgTransactionReply reply{};
    if (CopyMessageToRecord(replied.r, &answer) != kResultOk || ParseMsgTransactionReply(reply, replied.r) != kResultOk)
        return "unreadable reply";
    return reply.text1;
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
                Replica snapshot(*scheme_, live->name, 2);
                const bool complete = snapshot.rows.WaitFor("synchronized");
                const auto mine = live->rows.Rows();
                const auto theirs = snapshot.rows.Rows();
                if (!complete || mine != theirs) {
                    verdict = "differ " + live->name + " " + std::to_string(mine.size()) + "/" +
                              std::to_string(theirs.size());
                    break;
                }
                verdict += " " + live->name + "=" + std::to_string(mine.size());
            }
            Say(verdict);
            return true;
        }
        if (command == "order") {
            std::string memo, price, qty;
            words >> memo >> price >> qty;
            Say("order " + SendOrder(memo, price, qty));
            return true;
        }
        if (command == "quote") {
            std::string memo;
            words >> memo;
            if (!quotes_)
                return false;
            for (const auto& [id, row] : quotes_->rows.Rows())
                if (Holds(row, memo)) {
                    Say("quote " + memo);
                    return true;
                }
            return false;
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
    SetRuntimeScope(QDir::current().canonicalPath().toStdString());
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
