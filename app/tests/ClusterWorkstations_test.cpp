// The exchange on a cluster of three NATS servers, started by scripts/exchange.sh: the exchange on one
// node, two workstations (each the shell in a process of its own) on the two others, as their
// VAZUZO.ini files list the nodes. They trade through the exchange; a node's loss moves the processes
// on it, and only those, to another node, where they carry on; no order is executed twice, and none
// that was answered is lost.
#include "app/tests/DemoWorkstations.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

// A namespace of its own: the folder's tests are compiled as one unit.
namespace cluster_workstations {

using namespace std::chrono_literals;
using namespace demo_workstations;
using nats_test::ChildProcess;

constexpr const char* kData = VANTOR_TESTDATA_DIR "/sandbox";
constexpr int kNodes = 3;
constexpr int kRouteOffset = 2000;  // a node's routes listen at its port + 2000 (scripts/exchange.sh)
// How long a process may take to be back, on line with tables equal to the exchange's, after its
// node went: the link's stream retry (10 s) twice, and room for a loaded machine.
constexpr auto kBack = 60s;

bool Bindable(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Ports for the nodes whose own and route ports are all free now and apart.
std::vector<int> NodePorts()
{
    std::vector<int> ports;
    for (int attempt = 0; attempt < 500 && ports.size() < kNodes; ++attempt) {
        const int port = nats_test::FreePort();
        if (port <= 0 || port + kRouteOffset > 65535 || !Bindable(port + kRouteOffset))
            continue;
        bool clash = false;
        for (const int other : ports)
            clash = clash || other == port || std::abs(other - port) == kRouteOffset;
        if (!clash)
            ports.push_back(port);
    }
    return ports;
}

// The first server of the [LARNIX] Servers list in a settings file.
std::string FirstServer(const std::string& ini)
{
    std::istringstream lines(ReadText(ini));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Servers=", 0) == 0)
            return line.substr(8, line.find(',') == std::string::npos ? std::string::npos : line.find(',') - 8);
    return {};
}

class ClusterWorkstations : public DemoWorkstationsTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoWorkstationsTest::SetUp());
        if (IsSkipped())
            return;
        ports_ = NodePorts();
        ASSERT_EQ(ports_.size(), std::size_t(kNodes)) << "no free ports";
    }
    void TearDown() override
    {
        DemoWorkstationsTest::TearDown();
        EndLeftovers();
    }

    std::string Address(int node) const { return "127.0.0.1:" + std::to_string(ports_[static_cast<std::size_t>(node)]); }
    // The node (0-based) a settings file lists first; -1 when none of ours.
    int FirstNode(const std::string& ini) const
    {
        const std::string first = FirstServer(ini);
        for (int node = 0; node < kNodes; ++node)
            if (first == "nats://" + Address(node))
                return node;
        return -1;
    }

    // Every process this test started that is still there: the nodes, the exchange and the
    // workstations all name this test's folder in their command line or run in it.
    void EndLeftovers()
    {
        const std::string mine = dir_.path().toStdString();
        DIR* proc = ::opendir("/proc");
        if (!proc)
            return;
        while (const dirent* entry = ::readdir(proc)) {
            const int pid = std::atoi(entry->d_name);
            if (pid <= 0 || pid == ::getpid())
                continue;
            const std::string base = std::string("/proc/") + entry->d_name;
            std::string cmdline = ReadText(base + "/cmdline");
            char cwd[4096] = {};
            const ssize_t n = ::readlink((base + "/cwd").c_str(), cwd, sizeof cwd - 1);
            if (cmdline.find(mine) != std::string::npos || (n > 0 && std::string(cwd, n).rfind(mine, 0) == 0))
                ::kill(pid, SIGKILL);
        }
        ::closedir(proc);
    }

    void StartCluster()
    {
        std::string nodes;
        for (int node = 0; node < kNodes; ++node)
            nodes += (node ? "," : "") + Address(node);
        script_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{EXCHANGE_SCRIPT, "--cluster", nodes, "--dir", Exchange(), "--data", kData},
            Errors(), std::string(), std::vector<std::string>{std::string("VANTOR_EXCHANGE_PROGRAM=") + EXCHANGE_PROGRAM});
        ASSERT_GE(script_->WaitFor("VantorExchange: serving *"), 0) << Diagnostics();
    }
    // Kills the node's server outright, as a machine that dies, and waits until it is gone.
    void KillNode(int node)
    {
        const std::string pidFile = Exchange() + "/nodes/" + std::to_string(node + 1) + "/nats-server.pid";
        const pid_t pid = std::atoi(ReadText(pidFile).c_str());
        ASSERT_GT(pid, 0) << pidFile;
        ASSERT_EQ(ReadText("/proc/" + std::to_string(pid) + "/comm"), "nats-server\n");
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (nats_test::Accepts(ports_[static_cast<std::size_t>(node)])) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "node " << node + 1 << " still serves";
            std::this_thread::sleep_for(20ms);
        }
    }

    // The workstation's answer to "compare": "equal Quote=<rows> Trade=<rows>" or "differ ...".
    static std::string Compare(ChildProcess& workstation)
    {
        std::size_t from = workstation.Lines().size();
        workstation.Say("compare");
        for (;;) {
            const int line = workstation.WaitFor("*", from, 30s);
            if (line < 0)
                return "(no answer)";
            const std::string& answer = workstation.Lines()[static_cast<std::size_t>(line)];
            if (answer.rfind("equal ", 0) == 0 || answer.rfind("differ ", 0) == 0)
                return answer;
            from = static_cast<std::size_t>(line) + 1;
        }
    }
    // Its answer once its replicas equal the exchange's tables with the rows it held before the
    // first cross and one trade more for each cross since; its last answer when that does not come
    // within the bound (the live replicas follow the exchange's tables a moment later).
    std::string Settled(std::size_t i)
    {
        const std::string wanted = Expected(i);
        std::string answer;
        const auto deadline = std::chrono::steady_clock::now() + kBack;
        while ((answer = Compare(*workstations_[i])) != wanted && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(100ms);
        return answer;
    }
    std::string Expected(std::size_t i) const
    {
        return "equal Quote=" + std::to_string(quotes_[i]) + " Trade=" + std::to_string(trades_[i] + crossed_);
    }
    // The rows of the exchange's Quote and Trade tables as each workstation holds them (a firm sees
    // the book and the done trades, never another firm's other rows).
    void CountRows()
    {
        for (std::size_t i = 0; i < workstations_.size(); ++i) {
            const std::string answer = Compare(*workstations_[i]);
            ASSERT_EQ(answer.rfind("equal Quote=", 0), 0u) << answer << "\n" << Diagnostics();
            quotes_[i] = std::stoul(answer.substr(answer.find("Quote=") + 6));
            trades_[i] = std::stoul(answer.substr(answer.find("Trade=") + 6));
        }
    }
    // ALFA bids and BETA asks the same quantity at a price above every other bid and below every
    // other ask: the two trade with each other, and both are gone from the book. Each order's answer
    // must be its acceptance; both workstations then see one trade more.
    void Cross(const std::string& memo, int qty)
    {
        const std::size_t alfa = Alfa().Lines().size();
        Alfa().Say("order " + memo + "-BID 101.50 " + std::to_string(qty) + " B");
        const int bid = Alfa().WaitFor("order *", alfa);
        ASSERT_GE(bid, 0) << Diagnostics();
        ASSERT_EQ(Alfa().Lines()[static_cast<std::size_t>(bid)], "order Order accepted") << Diagnostics();
        const std::size_t beta = Beta().Lines().size();
        Beta().Say("order " + memo + "-ASK 101.50 " + std::to_string(qty) + " A");
        const int ask = Beta().WaitFor("order *", beta);
        ASSERT_GE(ask, 0) << Diagnostics();
        ASSERT_EQ(Beta().Lines()[static_cast<std::size_t>(ask)], "order Order accepted") << Diagnostics();
        ++crossed_;
        for (std::size_t i = 0; i < workstations_.size(); ++i)
            ASSERT_EQ(Settled(i), Expected(i)) << "after " << memo << "\n" << Diagnostics();
    }
    // Back on line by itself after its node went: its link lost the connection and logged it in
    // again (told by its log: the loss can be over before anyone looks), its streams open again.
    void BackOnLine(const User& user, ChildProcess& workstation, std::size_t losses, std::size_t renewed,
                    std::size_t logins)
    {
        ASSERT_TRUE(Logged(Log(user), "the connection to the NATS server is lost", losses + 1)) << Diagnostics();
        ASSERT_NO_FATAL_FAILURE(LoggedInAgain(user, renewed, logins));
        const std::size_t mark = workstation.Lines().size();
        workstation.Say("online");
        ASSERT_GE(workstation.WaitFor("online *", mark, kBack), 0) << "not back on line\n" << Diagnostics();
    }
    // The exchange's word that it accepted a login of the user.
    static std::string Accepted(const User& user)
    {
        return "login of '" + std::string(user.id) + "' from '" + user.id + ".GUI3' accepted";
    }
    // Its link logged it in again, nobody typing, and the exchange accepted that login (`renewed`:
    // the logins its link renewed before, `logins`: the exchange's acceptances before).
    void LoggedInAgain(const User& user, std::size_t renewed, std::size_t logins)
    {
        ASSERT_TRUE(Logged(Log(user), " in again at the exchange", renewed + 1)) << Diagnostics();
        ASSERT_TRUE(Logged(Errors(), Accepted(user), logins + 1)) << Diagnostics();
    }
    static bool Said(ChildProcess& workstation, const std::string& prefix, std::size_t from = 0)
    {
        for (std::size_t i = from; i < workstation.Lines().size(); ++i)
            if (workstation.Lines()[i].rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    static std::size_t Occurrences(const std::string& text, const std::string& what)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }
    // Waits until the log file tells the line `count` times.
    static bool Logged(const std::string& file, const std::string& line, std::size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (Occurrences(ReadText(file), line) < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    std::string MoreDiagnostics() override
    {
        std::string text;
        for (int node = 1; node <= kNodes; ++node)
            text += "node " + std::to_string(node) + " log:\n" +
                    Tail(ReadText(Exchange() + "/nodes/" + std::to_string(node) + "/nats-server.log"), 1500);
        return text;
    }

    std::vector<int> ports_;
    std::size_t quotes_[2] = {};  // each workstation's rows before the first cross
    std::size_t trades_[2] = {};
    std::size_t crossed_ = 0;  // the trades made since
};

TEST_F(ClusterWorkstations, TradeThroughTheExchangeOnAnotherNodeAndCarryOnWhenANodeGoes)
{
    StartCluster();
    // The exchange lists the first node first; the workstations each another one.
    const int exchangeNode = FirstNode(Exchange() + "/exchange.ini");
    StartWorkstations();
    const int alfaNode = FirstNode(RunFolder(kAlfa) + "/VAZUZO.ini");
    const int betaNode = FirstNode(RunFolder(kBeta) + "/VAZUZO.ini");
    ASSERT_EQ(exchangeNode, 0);
    ASSERT_GE(alfaNode, 0);
    ASSERT_GE(betaNode, 0);
    ASSERT_NE(alfaNode, exchangeNode);
    ASSERT_NE(betaNode, exchangeNode);
    ASSERT_NE(alfaNode, betaNode);
    ASSERT_NO_FATAL_FAILURE(CountRows());
    ASSERT_NO_FATAL_FAILURE(Cross("FIRST", 7));

    // ALFA's node goes: ALFA reaches the next node of its list and is logged in again by its link;
    // BETA, on another node, keeps its connection.
    const std::string lost = "the connection to the NATS server is lost";
    const std::string again = " in again at the exchange";
    const std::size_t losses = Occurrences(ReadText(Log(kAlfa)), lost);
    const std::size_t renewed = Occurrences(ReadText(Log(kAlfa)), again);
    const std::size_t logins = Occurrences(ReadText(Errors()), Accepted(kAlfa));
    const std::size_t betaMark = Beta().Lines().size();
    ASSERT_NO_FATAL_FAILURE(KillNode(alfaNode));
    ASSERT_NO_FATAL_FAILURE(BackOnLine(kAlfa, Alfa(), losses, renewed, logins));
    EXPECT_FALSE(Said(Beta(), "lost", betaMark)) << Diagnostics();
    EXPECT_EQ(Occurrences(ReadText(Log(kBeta)), lost), 0u) << Diagnostics();
    ASSERT_NO_FATAL_FAILURE(Cross("AFTER-ALFA-NODE", 5));

    // The exchange's node goes: the exchange reaches the next node of its list. It forgot its sessions
    // with its connection, so the workstations, on other nodes, see it go and come back and are
    // logged in again by their links (their own connections stay); their next orders are accepted.
    const std::string connected = "Larnix: connected to the NATS server";
    const std::size_t connections = Occurrences(ReadText(Errors()), connected);
    std::size_t before[2][3];
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string log = ReadText(Log(i ? kBeta : kAlfa));
        before[i][0] = Occurrences(log, lost);
        before[i][1] = Occurrences(log, again);
        before[i][2] = Occurrences(ReadText(Errors()), Accepted(i ? kBeta : kAlfa));
    }
    ASSERT_NO_FATAL_FAILURE(KillNode(exchangeNode));
    ASSERT_TRUE(Logged(Errors(), connected, connections + 1)) << Diagnostics();
    for (std::size_t i = 0; i < 2; ++i) {
        const User& user = i ? kBeta : kAlfa;
        ASSERT_NO_FATAL_FAILURE(LoggedInAgain(user, before[i][1], before[i][2]));
        EXPECT_EQ(Occurrences(ReadText(Log(user)), lost), before[i][0]) << Diagnostics();
        const std::size_t mark = workstations_[i]->Lines().size();
        workstations_[i]->Say("online");
        ASSERT_GE(workstations_[i]->WaitFor("online *", mark, kBack), 0) << Diagnostics();
    }
    ASSERT_NO_FATAL_FAILURE(Cross("AFTER-EXCHANGE-NODE", 3));

    // Every order answered was executed once: three trades, and the book as it was before.
    ASSERT_EQ(crossed_, 3u);
    for (std::size_t i = 0; i < workstations_.size(); ++i) {
        EXPECT_EQ(Settled(i), Expected(i));
        for (const std::string& line : workstations_[i]->Lines())
            EXPECT_NE(line.rfind("box ", 0), 0u) << line;
    }
    EXPECT_NE(ReadText(Errors()).find("exchange: the node " + std::to_string(alfaNode + 1) + " (" + Address(alfaNode) +
                                      ") stopped"),
              std::string::npos)
        << Diagnostics();
}

}  // namespace cluster_workstations
