// A workstation's credentials used by hand: a client session of the messaging library that sends
// exactly what it is told, as a member's IT person would try the exchange with a raw client. It
// opens the library from the VAZUZO.ini of its folder (the network transport and the folder's
// credentials file), names the user given and registers "GUI3"; it logs in only when told.
// Commands on standard input, one a line, answered on standard output:
//
//   login <user> <password>        "login accepted" or "login refused <reason>"
//   open <table> <columns>         a live stream: "open ok rows=<n>" or "open error <text> rows=<n>", where <n>
//                                  counts the rows that came for it before the data server answered a later
//                                  request
//   find <table> <column> <text>   a snapshot: "found <n>", the rows whose (text) column reads as the text,
//                                  or "find error <text>"
//   order <firm> <memo>            an unsigned order naming the firm: "order <status> <first text>"
//   trade <key>=<value> ...        an unsigned trade report or its answer, of the user's own firm:
//                                  "trade <status> <id> <first text>". Keys: action (N), id (0), type (B),
//                                  ext (type_ext: R a repo; blank), dcc (empty), contra (the firm's id, 0),
//                                  issue (NWND), side (P or S; P), price (101.5), qty (10), quote (0)
//   status <id>                    the status of Trade row <id> in a snapshot: "status <n>" or "status none"
//   count <table> <column>         the rows of a snapshot of the table's column: "count <n>"
//   core <text>                    a control text to the core's master: "core <status> <first text>"
//   quit                           closes the session and ends
#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "link/tests/TransactionFixtures.h"
#include "platform/comm/Larnix.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::uint16_t kDsOpen = 0x8601;
constexpr std::uint16_t kDsScheme = 0x8603;
constexpr std::uint16_t kDsInsert = 0x860B;
constexpr std::uint16_t kDsSynchronized = 0x8615;
constexpr std::uint16_t kServerTime = 0x8324;
constexpr std::uint8_t kNoticeFlags = 12;  // a control text, as the workstation sends it

// What the session's callback saw.
struct Seen {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::uint32_t, std::vector<std::string>> rows; // by connection id: the first text after the row id
    std::map<std::uint32_t, std::map<std::uint32_t, std::string>> cells; // by connection id and row id: the cells
    std::map<std::uint32_t, bool> synchronized;
    unsigned serverTimes = 0;
    unsigned verdicts = 0;
    bool accepted = false;
    std::string reason;

    template <typename Done>
    bool WaitFor(Done done)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 30s, done);
    }
};
Seen g_seen;

std::uint32_t Word(const LarnixMsg& msg, std::size_t at)
{
    std::uint32_t value = 0;
    if (msg.body && msg.length >= at + 4)
        std::memcpy(&value, msg.body + at, 4);
    return value;
}

std::string TextAt(const LarnixMsg& msg, std::size_t at)
{
    std::string text;
    for (std::size_t i = at; msg.body && i < msg.length && msg.body[i]; ++i)
        text.push_back(static_cast<char>(msg.body[i]));
    return text;
}

std::uint32_t OnMessage(LarnixMsg* msg, LarnixMsg*)
{
    if (!msg)
        return kLarnixReplyNow;
    std::lock_guard lock(g_seen.mutex);
    if (msg->fromLibrary && (msg->type == kSysMsgConnected || msg->type == kSysMsgRefused)) {
        ++g_seen.verdicts;
        g_seen.accepted = msg->type == kSysMsgConnected;
        g_seen.reason = TextAt(*msg, 0);
    } else if (msg->type == kDsInsert) {
        g_seen.rows[Word(*msg, 0)].push_back(TextAt(*msg, 8));
        if (msg->body && msg->length >= 8)
            g_seen.cells[Word(*msg, 0)][Word(*msg, 4)].assign(reinterpret_cast<const char*>(msg->body) + 8, msg->length - 8);
    } else if (msg->type == kDsSynchronized) {
        g_seen.synchronized[Word(*msg, 0)] = true;
    } else if (msg->type == kServerTime) {
        ++g_seen.serverTimes;
    }
    g_seen.changed.notify_all();
    return kLarnixReplyNow;
}

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Sends a request and waits for its reply; the reply error text, empty when there is none.
std::string Ask(const char* to, std::uint8_t msgClass, std::uint16_t type, std::uint8_t flags, const std::string& body,
                LarnixMsg& reply)
{
    LarnixMsg request;
    request.msgClass = msgClass;
    request.type = type;
    request.flags = flags;
    LarnixSetMsgToAddress(&request, to);
    LarnixSetMsgBody(&request, body.data(), static_cast<std::uint32_t>(body.size()));
    if (!LarnixSendMsg(&request, &reply))
        return LarnixGetLastError();
    const char* error = LarnixGetReplyError(&reply);
    return error ? error : "";
}

// Everything the data server posted before it answers a scheme request has reached the callback
// once the exchange's time, which it posts with that answer, has.
void Settle()
{
    unsigned before = 0;
    {
        std::lock_guard lock(g_seen.mutex);
        before = g_seen.serverTimes;
    }
    LarnixMsg reply;
    Ask(".ds", 0, kDsScheme, 8, "", reply);
    g_seen.WaitFor([before] { return g_seen.serverTimes > before; });
}

std::string OpenBody(std::uint32_t id, std::uint8_t mode, const std::string& table, const std::string& columns)
{
    LarnixMsg msg;
    LarnixMsgCompose(&msg, "41ccccc4c", id, static_cast<unsigned>(mode), table.c_str(), columns.c_str(), "id", "", "",
                     0u, "");
    return std::string(reinterpret_cast<const char*>(msg.body), msg.length);
}

// The status and first text of a transaction reply record.
std::string ReplyRecord(LarnixMsg& reply)
{
    Record record;
    MsgTransactionReply parsed{};
    if (CopyMessageToRecord(record.r, &reply) != kResultOk || ParseMsgTransactionReply(parsed, record.r) != kResultOk)
        return "unreadable";
    return std::to_string(parsed.status) + " " + parsed.text1;
}

// Opens a snapshot of the table's columns; its connection id, or 0 with the error in `error`.
std::uint32_t Snapshot(std::uint32_t id, const std::string& table, const std::string& columns, std::string& error)
{
    LarnixMsg reply;
    error = Ask(".ds", 0, kDsOpen, 8, OpenBody(id, 2, table, columns), reply);
    if (!error.empty())
        return 0;
    if (!g_seen.WaitFor([id] { return g_seen.synchronized[id]; })) {
        error = "unsynchronized";
        return 0;
    }
    return id;
}

// A trade report body of the user's firm from "key=value" words (see the commands above).
bool TradeBody(std::istringstream& words, const std::string& firm, MsgTrade& t, std::string& bad)
{
    t = MsgTrade{};
    t.msg_action = 'N';
    t.type = 'B';
    t.type_ext = ' ';
    t.status = 1;
    SetText(t.issue_name, "NWND");
    SetDecimal(t.price, kBcdPrice, "101.5");
    SetDecimal(t.qty, kBcdQuantity, "10");
    SetDecimal(t.volume, kBcdMoney, "0");
    SetDecimal(t.rate, kBcdRate, "0");
    SetDecimal(t.new_price, kBcdPrice, "0");
    SetDecimal(t.nkd_1, kBcdPrice, "0");
    t.repo_action = ' ';
    t.action = 'P';
    SetText(t.price_currency, "USD");
    SetText(t.payment_currency, "USD");
    SetText(t.my_name, firm.c_str());
    t.delivery_date = Moment{2026, 12, 16, 0, 0, 0, 0};
    SetText(t.memo, "raw client");
    for (std::string word; words >> word;) {
        const std::size_t eq = word.find('=');
        const std::string key = word.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
        const char first = value.empty() ? ' ' : value[0];
        if (key == "action")
            t.msg_action = first;
        else if (key == "id")
            t.id = static_cast<std::uint32_t>(std::stoul("0" + value));
        else if (key == "type")
            t.type = first;
        else if (key == "ext")
            t.type_ext = first;
        else if (key == "dcc")
            SetText(t.dcc, value.c_str());
        else if (key == "contra")
            t.contraID = static_cast<std::uint32_t>(std::stoul("0" + value));
        else if (key == "issue")
            SetText(t.issue_name, value.c_str());
        else if (key == "side")
            t.action = first;
        else if (key == "price")
            SetDecimal(t.price, kBcdPrice, value.c_str());
        else if (key == "qty")
            SetDecimal(t.qty, kBcdQuantity, value.c_str());
        else if (key == "quote")
            t.init_quoteID = static_cast<std::uint32_t>(std::stoul("0" + value));
        else {
            bad = word;
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantor_raw_client FOLDER USER\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const std::string ini = std::string(argv[1]) + "/VAZUZO.ini";
    if (!LarnixOpenPath(ini.c_str()) || !LarnixIdentify(argv[2], nullptr, nullptr) ||
        !LarnixRegisterCallback("GUI3", &OnMessage)) {
        Say(std::string("error ") + LarnixGetLastError());
        return 1;
    }
    std::uint32_t nextId = 1;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "quit")
            break;
        if (command == "login") {
            std::string user, password;
            words >> user >> password;
            unsigned before = 0;
            {
                std::lock_guard lock(g_seen.mutex);
                before = g_seen.verdicts;
            }
            if (!LarnixIdentify(user.c_str(), password.c_str(), "ZJQ")) {
                Say(std::string("login error ") + LarnixGetLastError());
                continue;
            }
            if (!g_seen.WaitFor([before] { return g_seen.verdicts > before; })) {
                Say("login unanswered");
                continue;
            }
            std::lock_guard lock(g_seen.mutex);
            Say(g_seen.accepted ? "login accepted" : "login refused " + g_seen.reason);
        } else if (command == "open") {
            std::string table, columns;
            words >> table >> columns;
            const std::uint32_t id = nextId++;
            LarnixMsg reply;
            const std::string error = Ask(".ds", 0, kDsOpen, 8, OpenBody(id, 1, table, columns), reply);
            Settle();
            std::lock_guard lock(g_seen.mutex);
            const std::string rows = "rows=" + std::to_string(g_seen.rows[id].size());
            Say(error.empty() ? "open ok " + rows : "open error " + error + " " + rows);
        } else if (command == "find") {
            std::string table, column, text;
            words >> table >> column >> text;
            const std::uint32_t id = nextId++;
            LarnixMsg reply;
            const std::string error = Ask(".ds", 0, kDsOpen, 8, OpenBody(id, 2, table, column), reply);
            if (!error.empty()) {
                Say("find error " + error);
                continue;
            }
            if (!g_seen.WaitFor([id] { return g_seen.synchronized[id]; })) {
                Say("find unsynchronized");
                continue;
            }
            std::lock_guard lock(g_seen.mutex);
            std::size_t found = 0;
            for (const std::string& value : g_seen.rows[id])
                found += value == text ? 1 : 0;
            Say("found " + std::to_string(found));
        } else if (command == "order") {
            std::string firm, memo;
            words >> firm >> memo;
            MsgOrder order = FilledOrder();
            order.firmID = 0;
            SetText(order.firm_name, firm.c_str());
            SetText(order.memo, memo.c_str());
            Record record;
            if (ComposeMsgOrder(order, record.r) != kResultOk) {
                Say("order not composed");
                continue;
            }
            LarnixMsg reply;
            const std::string body(reinterpret_cast<const char*>(record.r.body), record.r.length);
            const std::string error = Ask("ROOT.BackServ", 0, kMsgTypeOrder, kTransactionFlags, body, reply);
            Say("order " + (error.empty() ? ReplyRecord(reply) : "error " + error));
        } else if (command == "trade") {
            const std::string user = argv[2];
            MsgTrade trade;
            std::string bad;
            Record record;
            if (!TradeBody(words, user.substr(0, user.find('@')), trade, bad)) {
                Say("trade bad " + bad);
                continue;
            }
            if (ComposeMsgTrade(trade, record.r) != kResultOk) {
                Say("trade not composed");
                continue;
            }
            LarnixMsg reply;
            const std::string body(reinterpret_cast<const char*>(record.r.body), record.r.length);
            const std::string error = Ask("ROOT.BackServ", 0, kMsgTypeTrade, kTransactionFlags, body, reply);
            Record replied;
            MsgTransactionReply parsed{};
            if (!error.empty())
                Say("trade error " + error);
            else if (CopyMessageToRecord(replied.r, &reply) != kResultOk || ParseMsgTransactionReply(parsed, replied.r) != kResultOk)
                Say("trade unreadable");
            else
                Say("trade " + std::to_string(parsed.status) + " " + std::to_string(parsed.id) + " " + parsed.text1);
        } else if (command == "status" || command == "count") {
            std::string what, column;
            words >> what >> column;
            std::string error;
            const std::uint32_t id =
                command == "count" ? Snapshot(nextId++, what, column, error) : Snapshot(nextId++, "Trade", "status", error);
            if (id == 0) {
                Say(command + " error " + error);
                continue;
            }
            std::lock_guard lock(g_seen.mutex);
            const auto& rows = g_seen.cells[id];
            if (command == "count") {
                Say("count " + std::to_string(rows.size()));
                continue;
            }
            const auto row = rows.find(static_cast<std::uint32_t>(std::stoul("0" + what)));
            Say(row == rows.end() || row->second.empty()
                    ? "status none"
                    : "status " + std::to_string(static_cast<unsigned char>(row->second[0])));
        } else if (command == "core") {
            std::string text;
            std::getline(words >> std::ws, text);
            LarnixMsg reply;
            LarnixMsg body;
            LarnixMsgCompose(&body, "c", text.c_str());
            const std::string error = Ask("ROOT.master", kLarnixClassControl, 0, kNoticeFlags,
                                          std::string(reinterpret_cast<const char*>(body.body), body.length), reply);
            Say("core " + (error.empty() ? ReplyRecord(reply) : "error " + error));
        } else {
            Say("unknown " + command);
        }
    }
    LarnixClose();
    return 0;
}
