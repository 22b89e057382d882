// A workstation-side link client as a process of its own, for the tests that run the exchange and
// several workstations as separate processes over the network transport. It opens the link from
// the VAZUZO.ini of its folder, logs in, keeps live replicas of the Quote and Trade tables, acts as
// a chat window, logs in again whenever the link is lost (as the login dialog's reconnect does),
// and takes commands on standard input, one a line, answering on standard output:
//
//   online                      "online" once connected, replicated and both replicas synchronized
//   compare                     "equal Quote=<rows> Trade=<rows>" when both replicas hold exactly the
//                               rows of a fresh snapshot of the exchange's tables, else "differ ..."
//   order <memo> <price> <qty>  an order of the firm's workstation; "order <reply text>"
//   quote <memo>                "quote <memo>" once the Quote replica holds a row with that memo
//   call <address>              a chat call through the chat server; "call <id>"
//   text <id> <address> <text>  a chat text; "text-answered <waiting byte>" or "text-error <why>"
//   ask <firm>                  asks every workstation of the firm who is on line; "user <firm> <user>"
//                               for each answer as it comes
//   hold <id> <address> <0|1>   takes a call (0: it becomes on line at the contra) or puts it on hold
//   hangup <id> <address>       ends a call
//   incoming                    "incoming-call <id> <caller>" / "incoming-text <id> <text>" /
//                               "incoming-hold <id> <flag>" / "incoming-hangup <id>" as they come
//   quit                        closes the link and ends
//
// Unasked it prints "lost" when the link goes and "relogin" when a new login went out.
#include "link/Link.h"
#include "link/MsgRecord.h"
#include "link/SignTransaction.h"
#include "link/Transactions.h"
#include "link/tests/TransactionFixtures.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/os/Profile.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/PostTarget.h"

#include <QCoreApplication>

#include <cstdio>
#include <deque>
#include <iostream>
#include <sstream>

namespace {

using stream_test::ColumnReader;
using stream_test::TestTable;

std::mutex g_outMutex;

void Say(const std::string& line)
{
    std::lock_guard lock(g_outMutex);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

// The chat window of this workstation: tells what comes and answers every text at once.
class ChatWindow final : public PostTarget {
public:
    ChatWindow() { hwnd = HandleTable::Register(this); }
    ~ChatWindow() { HandleTable::Retire(hwnd); }
    LRESULT DeliverMessage(UINT message, WPARAM, LPARAM lParam) override
    {
        auto* copy = reinterpret_cast<LarnixMsg*>(lParam);
        if (!copy)
            return 0;
        std::uint32_t id = 0;
        const char* text = nullptr;
        std::uint8_t flag = 0;
        const char* user = nullptr;
        const char* third = nullptr;
        if (message == WM_LINK_CHATCALL && LarnixMsgParse(copy, "4c", &id, &text)) {
            Say("incoming-call " + std::to_string(id) + " " + text);
        } else if (message == WM_LINK_USERINFO && LarnixMsgParse(copy, "ccc", &text, &user, &third)) {
            Say(std::string("user ") + text + " " + user);
        } else if (message == WM_LINK_CHATHOLD && LarnixMsgParse(copy, "4c1", &id, &text, &flag)) {
            Say("incoming-hold " + std::to_string(id) + " " + std::to_string(flag));
        } else if (message == WM_LINK_CHATHANGUP && LarnixMsgParse(copy, "4c", &id, &text)) {
            Say("incoming-hangup " + std::to_string(id));
        } else if (message == WM_LINK_CHATTEXT) {
            const char* contra = nullptr;
            if (LarnixMsgParse(copy, "4cc", &id, &contra, &text))
                Say("incoming-text " + std::to_string(id) + " " + text);
            LarnixMsg answer;
            LarnixMsgCompose(&answer, "1", 0);
            LarnixReplyMsg(copy, &answer);
        }
        return 0;
    }
    void DeliverInvalidate() override {}

    Hwnd hwnd;
};

// A chat notice to the chat server, posted: class 252, flags 12.
bool PostToChatServer(std::uint16_t type, const char* layout, std::uint32_t id, const std::string& address, int flag)
{
    LarnixMsg msg;
    msg.msgClass = 252;
    msg.type = type;
    msg.flags = kLinkNoticeFlags;
    const std::string server = GetPrivateProfileString("Root", "ChatServ", kDefaultChatServer, LarnixGetIniPath());
    LarnixSetMsgToAddress(&msg, server.c_str());
    const bool composed = type == link_msg::ChatHold ? LarnixMsgCompose(&msg, layout, id, address.c_str(), flag)
                                                     : LarnixMsgCompose(&msg, layout, id, address.c_str());
    return composed && LarnixPostMsg(&msg);
}

// A replica that follows one table of the exchange: live (mode 1) or a snapshot (mode 2).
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

bool Contains(const TestTable::Row& row, const std::string& text)
{
    for (const std::string& cell : row)
        if (cell == text + '\0')
            return true;
    return false;
}

std::string SendOrder(const std::string& memo, const std::string& price, const std::string& qty)
{
    MsgOrder order = FilledOrder();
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

void OnTextAnswered(LarnixMsg* reply, std::uint64_t)
{
    std::uint8_t waiting = 0;
    if (LarnixGetReplyError(reply))
        Say(std::string("text-error ") + LarnixGetReplyError(reply));
    else if (LarnixMsgParse(reply, "1", &waiting))
        Say("text-answered " + std::to_string(waiting));
    else
        Say("text-error unreadable");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: vantor_link_client FOLDER USER PASSWORD\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const std::string folder = argv[1];
    const std::string user = argv[2];
    const std::string password = argv[3];
    const std::size_t at = user.find('@');
    std::ofstream(folder + "/USER.ini") << "[Login]\nName1=" << user.substr(0, at) << "\nName3=" << user.substr(at + 1)
                                        << "\n";
    OpenLink({folder + "/VAZUZO.ini", folder + "/USER.ini"});
    if (!RegisterLinkClient(GetLoginUserId().toStdString().c_str())) {
        Say(std::string("error ") + LarnixGetLastError());
        return 1;
    }
    ChatWindow chat;
    AddChatWindow(chat.hwnd);

    std::mutex inputMutex;
    std::deque<std::string> input;
    std::thread reader([&] {
        for (std::string line; std::getline(std::cin, line);) {
            std::lock_guard lock(inputMutex);
            input.push_back(line);
        }
        std::lock_guard lock(inputMutex);
        input.push_back("quit");
    });
    reader.detach();

    DsScheme* scheme = nullptr;
    std::unique_ptr<Replica> quotes, trades;
    std::deque<std::string> waiting; // commands that wait for a state
    bool wasConnected = false;
    auto nextLogin = std::chrono::steady_clock::now();
    for (;;) {
        QCoreApplication::processEvents();
        const bool connected = g_bLinkConnected.load() != 0;
        if (wasConnected && !connected)
            Say("lost");
        wasConnected = connected;
        // Logged out or lost: log in (again), as the login dialog does when the user presses OK.
        if (!connected && std::chrono::steady_clock::now() >= nextLogin) {
            if (LoginLink(user.c_str(), password.c_str()))
                Say("relogin");
            nextLogin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        }
        if (connected && !scheme) {
            scheme = OpenScheme(g_szDsAddress);
            if (scheme) {
                quotes = std::make_unique<Replica>(*scheme, "Quote", 1);
                trades = std::make_unique<Replica>(*scheme, "Trade", 1);
            }
        }
        {
            std::lock_guard lock(inputMutex);
            while (!input.empty()) {
                waiting.push_back(input.front());
                input.pop_front();
            }
        }
        const bool online = connected && g_bLinkReplicated.load() && quotes && trades && quotes->Synchronized() &&
                            trades->Synchronized();
        for (std::size_t i = 0; i < waiting.size();) {
            std::istringstream words(waiting[i]);
            std::string command;
            words >> command;
            bool done = true;
            if (command == "quit") {
                quotes.reset();
                trades.reset();
                FreeDsScheme(scheme);
                RemoveChatWindow(chat.hwnd);
                CloseLink();
                return 0;
            } else if (command == "online") {
                done = online;
                if (done)
                    Say("online");
            } else if (command == "compare") {
                done = online;
                if (done) {
                    std::string verdict = "equal";
                    for (Replica* live : {quotes.get(), trades.get()}) {
                        Replica snapshot(*scheme, live->name, 2);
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
                }
            } else if (command == "order") {
                std::string memo, price, qty;
                words >> memo >> price >> qty;
                Say("order " + SendOrder(memo, price, qty));
            } else if (command == "quote") {
                std::string memo;
                words >> memo;
                done = false;
                if (quotes)
                    for (const auto& [id, row] : quotes->rows.Rows())
                        done = done || Contains(row, memo);
                if (done)
                    Say("quote " + memo);
            } else if (command == "call") {
                std::string address;
                words >> address;
                LarnixMsg request, reply;
                request.msgClass = 252;
                request.type = link_msg::ChatCall;
                request.flags = kLinkNoticeFlags;
                const std::string server = GetPrivateProfileString("Root", "ChatServ", kDefaultChatServer,
                                                                   LarnixGetIniPath());
                LarnixSetMsgToAddress(&request, server.c_str());
                LarnixMsgCompose(&request, "4c", 0u, address.c_str());
                std::uint32_t id = 0;
                if (LarnixSendMsg(&request, &reply) && !LarnixGetReplyError(&reply) && LarnixMsgParse(&reply, "4", &id))
                    Say("call " + std::to_string(id));
                else
                    Say(std::string("call-error ") + (LarnixGetReplyError(&reply) ? LarnixGetReplyError(&reply) : ""));
            } else if (command == "ask") {
                std::string firm;
                words >> firm;
                LarnixMsg request;
                request.type = link_msg::UserInfoRequest;
                request.flags = kLinkNoticeFlags;
                const std::string firmAddress = "$@" + firm + ".GUI3";
                if (!LarnixSetMsgToAddress(&request, firmAddress.c_str()) || !LarnixPostMsg(&request))
                    Say(std::string("ask-error ") + LarnixGetLastError());
            } else if (command == "hold" || command == "hangup") {
                std::uint32_t id = 0;
                std::string address;
                int flag = 0;
                words >> id >> address >> flag;
                const bool hold = command == "hold";
                if (!PostToChatServer(hold ? link_msg::ChatHold : link_msg::ChatHangup, hold ? "4c1" : "4c", id, address,
                                      flag))
                    Say(command + "-error " + LarnixGetLastError());
            } else if (command == "text") {
                std::uint32_t id = 0;
                std::string address, text;
                words >> id >> address;
                std::getline(words >> std::ws, text);
                LarnixMsg request;
                request.msgClass = 252;
                request.type = link_msg::ChatText;
                request.flags = kLinkNoticeFlags;
                const std::string server = GetPrivateProfileString("Root", "ChatServ", kDefaultChatServer,
                                                                   LarnixGetIniPath());
                LarnixSetMsgToAddress(&request, server.c_str());
                LarnixMsgCompose(&request, "4cc", id, address.c_str(), text.c_str());
                if (!LarnixAsynchSendMsg(&request, &OnTextAnswered, 0))
                    Say(std::string("text-error ") + LarnixGetLastError());
            }
            if (done)
                waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
