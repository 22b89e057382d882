// The messaging library over the network, between two processes on one loopback NATS server,
// beside the raw NATS C client sending the same payloads in the same run:
// - one-way posts (a batch, then one question that the other process has them all), and
// - blocking request and reply;
// and 100,000 Quote rows replicated from VantorExchange into a synchronized client table over
// the network, beside the same rows replicated from the sandbox in this process. The ratios
// (ours / the anchor's time per iteration) are printed at the end. The posts also show the CPU time
// the other process spends per message received ("rx_cpu_ns") and its thread switches per message
// ("rx_switches"), which a loaded machine leaves comparable where the wall time is not.
//
// The program starts its own nats-server and, for the other side, itself again with --echo.
#include "bench/Anchors.h"
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"
#include "platform/comm/NatsWire.h"
#include "platform/comm/tests/NatsTestServer.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "link/Link.h"
#include "tables/WholeTable.h"
#include "tables/AllOrders.h"

#include <benchmark/benchmark.h>
#include <nats/nats.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <sys/wait.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int kBatch = 10000;
constexpr int kQuoteRows = 100000;
constexpr std::uint16_t kTypePost = 1;
constexpr std::uint16_t kTypeCount = 9;

// A row-like body of 64 bytes: what most messages between the exchange and a workstation are.
const std::string& Payload()
{
    static const std::string body = [] {
        std::string b;
        for (int i = 0; i < 64; ++i)
            b += static_cast<char>('A' + i % 26);
        return b;
    }();
    return body;
}

std::string WriteIni(const std::string& path, const std::string& url, const std::string& creds,
                     const std::string& transport = "nats")
{
    std::ofstream(path) << "[ROOT]\nDS=.ds\n[LARNIX]\nTransport=" << transport << "\nServers=" << url
                        << "\nCredentialsFile=" << creds << "\nSendTimeout=60000\nLOGFILE=" << path << ".log\n";
    return path;
}

// ---------------------------------------------------------------------------------------------
// The other process: a peer "ROOT.Echo" of the library and a raw responder, each counting posts.

std::atomic<std::uint32_t> g_larnixPosts{0};
std::atomic<std::uint32_t> g_rawPosts{0};

// This process's CPU time so far, in microseconds (wraps after 71 minutes), and its thread switches.
std::uint32_t ProcessCpuMicroseconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(t.tv_sec) * 1000000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000u);
}
std::uint32_t ProcessSwitches()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint32_t>(usage.ru_nvcsw + usage.ru_nivcsw);
}

void OnRaw(natsConnection* nc, natsSubscription*, natsMsg* msg, void*)
{
    const char* subject = natsMsg_GetSubject(msg);
    if (std::strcmp(subject, "lx.raw.post") == 0) {
        ++g_rawPosts;
    } else if (std::strcmp(subject, "lx.raw.req") == 0) {
        natsConnection_Publish(nc, natsMsg_GetReply(msg), natsMsg_GetData(msg), natsMsg_GetDataLength(msg));
    } else if (std::strcmp(subject, "lx.raw.count") == 0) {
        const std::uint32_t answer[3] = {g_rawPosts.exchange(0), ProcessCpuMicroseconds(), ProcessSwitches()};
        natsConnection_Publish(nc, natsMsg_GetReply(msg), answer, sizeof answer);
    }
    natsMsg_Destroy(msg);
}

int EchoMain(const std::string& ini, const std::string& url, const std::string& user, const std::string& password)
{
    if (!LarnixPeer::UseTransport(ini)) {
        std::fprintf(stderr, "echo: %s\n", LarnixGetLastError());
        return 1;
    }
    LarnixPeer peer([](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
        if (!msg)
            return kLarnixReplyNow;
        if (!reply) {
            ++g_larnixPosts;
        } else if (msg->type == kTypeCount) {
            const std::uint32_t n = g_larnixPosts.exchange(0);
            LarnixMsgCompose(reply, "444", n, ProcessCpuMicroseconds(), ProcessSwitches());
        } else {
            LarnixSetMsgBody(reply, msg->body, msg->length);
        }
        return kLarnixReplyNow;
    });
    if (!peer.Register("ROOT.Echo"))
        return 1;
    natsOptions* opts = nullptr;
    natsConnection* conn = nullptr;
    natsSubscription* sub = nullptr;
    natsOptions_Create(&opts);
    natsOptions_SetURL(opts, url.c_str());
    natsOptions_SetUserInfo(opts, user.c_str(), password.c_str());
    // A connection that answers requests sends each answer at once, as the client's guide advises.
    natsOptions_SetSendAsap(opts, true);
    if (natsConnection_Connect(&conn, opts) != NATS_OK ||
        natsConnection_Subscribe(&sub, conn, "lx.raw.*", &OnRaw, nullptr) != NATS_OK)
        return 1;
    natsSubscription_SetPendingLimits(sub, -1, -1);
    natsConnection_Flush(conn);
    std::printf("ready\n");
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
    }
    natsSubscription_Destroy(sub);
    natsConnection_Close(conn);
    natsConnection_Destroy(conn);
    natsOptions_Destroy(opts);
    peer.Close();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// This process: the client session, a raw connection, and the other process.

struct World {
    nats_test::Server server{{{larnix::NatsUser::Exchange, "exchange", "bench-exchange"}}, "bench_nats"};
    std::string ini;
    natsConnection* raw = nullptr;
    pid_t echo = -1;
    int echoInput = -1;
    std::string frame; // the library's frame of the payload: the raw client sends these bytes too

    bool Start(const char* self)
    {
        if (!server.Start())
            return false;
        ini = WriteIni(server.Dir() + "/client.ini", server.Url(), server.CredentialsFile("exchange"));
        const std::string echoIni =
            WriteIni(server.Dir() + "/echo.ini", server.Url(), server.CredentialsFile("exchange"));
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return false;
        const std::string url = server.Url();
        char* argv[] = {const_cast<char*>(self), const_cast<char*>("--echo"), const_cast<char*>(echoIni.c_str()),
                        const_cast<char*>(url.c_str()), nullptr};
        echo = nats_test::StartChild(argv, in[0], out[1]);
        ::close(in[0]);
        ::close(out[1]);
        echoInput = in[1];
        pollfd ready{out[0], POLLIN, 0};
        char line[16] = {};
        if (::poll(&ready, 1, 30000) <= 0 || ::read(out[0], line, sizeof line - 1) <= 0)
            return false;
        ::close(out[0]);
        frame = larnix::nats_wire::WriteFrame(0, kTypePost, 0, nullptr, Payload().data(),
                                              static_cast<std::uint32_t>(Payload().size()));
        natsOptions* opts = nullptr;
        natsOptions_Create(&opts);
        natsOptions_SetURL(opts, server.Url().c_str());
        natsOptions_SetUserInfo(opts, "exchange", "bench-exchange");
        // Its replies come under the subjects the server lets the exchange's user have.
        natsOptions_SetCustomInboxPrefix(opts, "lx.rawinbox");
        const bool connected = natsConnection_Connect(&raw, opts) == NATS_OK;
        natsOptions_Destroy(opts);
        return connected && OpenSession();
    }
    bool OpenSession()
    {
        return LarnixOpenPath(ini.c_str()) && LarnixSetPing(0) && LarnixIdentify("ALFA@trader1", nullptr, nullptr) &&
               LarnixRegisterCallback("GUI3", [](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
                   if (msg && msg->fromLibrary && msg->type == kSysMsgConnected)
                       loggedIn = true;
                   TheStreamRegistry().DispatchLinkMessage(msg, reply);
                   return kLarnixReplyNow;
               });
    }
    // Logs the session in at VantorExchange, which serves a client only after its login. The
    // exchange's credentials let it send as any user, ALFA@trader1 among them.
    bool LogIn()
    {
        if (!LarnixIdentify("ALFA@trader1", "alfa-demo", "ZJQ"))
            return false;
        for (int i = 0; i < 3000 && !loggedIn; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return loggedIn;
    }
    static inline std::atomic<bool> loggedIn{false};
    ~World()
    {
        LarnixClose();
        if (raw) {
            natsConnection_Close(raw);
            natsConnection_Destroy(raw);
        }
        if (echoInput >= 0)
            ::close(echoInput);
        if (echo > 0)
            ::waitpid(echo, nullptr, 0);
    }
};

World* g_world = nullptr;

// The CPU time a process has used so far, in clock ticks; -1 when it cannot be read.
long long ProcessTicks(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    // The fields after the command name (which may hold blanks): state is the 3rd, utime the 14th.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15)
            stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

// Waits (a minute at most) until the process has used no CPU for a quarter of a second.
void WaitUntilIdle(pid_t pid)
{
    long long last = ProcessTicks(pid);
    for (int i = 0; i < 240 && last >= 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const long long now = ProcessTicks(pid);
        if (now == last)
            return;
        last = now;
    }
}

// What the other process has received since the last question, and its CPU time and thread
// switches then.
struct Received {
    std::uint32_t posts = 0;
    std::uint32_t cpuMicroseconds = 0;
    std::uint32_t switches = 0;
};

Received LarnixCount()
{
    LarnixMsg request, reply;
    request.type = kTypeCount;
    LarnixSetMsgToAddress(&request, "ROOT.Echo");
    Received r;
    if (!LarnixSendMsg(&request, &reply) || !LarnixMsgParse(&reply, "444", &r.posts, &r.cpuMicroseconds, &r.switches))
        return {};
    return r;
}

Received RawCount()
{
    natsMsg* reply = nullptr;
    Received r;
    if (natsConnection_Request(&reply, g_world->raw, "lx.raw.count", nullptr, 0, 60000) == NATS_OK &&
        natsMsg_GetDataLength(reply) == 12) {
        std::uint32_t answer[3];
        std::memcpy(answer, natsMsg_GetData(reply), sizeof answer);
        r = {answer[0], answer[1], answer[2]};
    }
    natsMsg_Destroy(reply);
    return r;
}

// Batches of posts, each followed by the question whether all arrived; the other process's CPU
// time and thread switches per message received.
template <typename PostBatch, typename Count>
void PostBatches(benchmark::State& state, PostBatch post, Count count)
{
    const Received before = count();
    Received after = before;
    for (auto _ : state) {
        post();
        after = count();
        if (after.posts != kBatch)
            state.SkipWithError("posts were lost");
    }
    const double messages = static_cast<double>(state.iterations()) * kBatch;
    state.SetItemsProcessed(static_cast<std::int64_t>(messages));
    state.counters["rx_cpu_ns"] = static_cast<double>(after.cpuMicroseconds - before.cpuMicroseconds) * 1000.0 / messages;
    state.counters["rx_switches"] = static_cast<double>(after.switches - before.switches) / messages;
}

void BM_LarnixPostsToAnotherProcess(benchmark::State& state)
{
    LarnixMsg msg;
    msg.type = kTypePost;
    LarnixSetMsgToAddress(&msg, "ROOT.Echo");
    LarnixSetMsgBody(&msg, Payload().data(), static_cast<std::uint32_t>(Payload().size()));
    PostBatches(
        state,
        [&] {
            for (int i = 0; i < kBatch; ++i)
                LarnixPostMsg(&msg);
        },
        LarnixCount);
}

void BM_RawNatsPublishToAnotherProcess(benchmark::State& state)
{
    natsConnection* raw = g_world->raw;
    const std::string& frame = g_world->frame;
    PostBatches(
        state,
        [&] {
            for (int i = 0; i < kBatch; ++i)
                natsConnection_Publish(raw, "lx.raw.post", frame.data(), static_cast<int>(frame.size()));
        },
        RawCount);
}

void BM_LarnixRequestReplyWithAnotherProcess(benchmark::State& state)
{
    LarnixMsg request, reply;
    LarnixSetMsgToAddress(&request, "ROOT.Echo");
    LarnixSetMsgBody(&request, Payload().data(), static_cast<std::uint32_t>(Payload().size()));
    for (auto _ : state) {
        if (!LarnixSendMsg(&request, &reply) || reply.length != Payload().size())
            state.SkipWithError("no reply");
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RawNatsRequestReplyWithAnotherProcess(benchmark::State& state)
{
    natsConnection* raw = g_world->raw;
    const std::string& frame = g_world->frame;
    for (auto _ : state) {
        natsMsg* reply = nullptr;
        if (natsConnection_Request(&reply, raw, "lx.raw.req", frame.data(), static_cast<int>(frame.size()), 60000) !=
            NATS_OK)
            state.SkipWithError("no reply");
        natsMsg_Destroy(reply);
    }
    state.SetItemsProcessed(state.iterations());
}

// The workstation's all-quotes table, which a waiting reader may wait on.
class QuoteTable : public CAllQuotesDataObject {
public:
    QuoteTable() { m_bWaitable = 1; }
};

// The exchange's 100,000 quotes into the all-quotes table of a workstation until it is synchronized.
void LoadQuotes(benchmark::State& state)
{
    for (auto _ : state) {
        WholeTable<QuoteTable> quotes;
        quotes.Open(1);
        // The table holds the quotes of the user's firm: all but a few of the data set's own.
        if (!quotes.WaitSynchronized(120000) || quotes.GetCount() < kQuoteRows - 12)
            state.SkipWithError("not synchronized");
    }
    state.SetItemsProcessed(state.iterations() * kQuoteRows);
}

void BM_QuoteRowsFromVantorExchangeOverTheNetwork(benchmark::State& state)
{
    LoadQuotes(state);
}

void BM_QuoteRowsFromTheSandboxInThisProcess(benchmark::State& state)
{
    // The anchor: the same rows, the same table, the in-process transport.
    LarnixClose();
    LarnixPeer::UseInprocTransport();
    SandboxPeer sandbox(SandboxPeer::ReadAddresses(""));
    std::string error;
    const std::string ini = WriteIni(g_world->server.Dir() + "/inproc.ini", "", "", "inproc");
    if (!sandbox.Start(VANTOR_SOURCE_DIR "/testdata/sandbox", &error) || !LarnixOpenPath(ini.c_str()) ||
        !LarnixIdentify("ALFA@trader1", nullptr, nullptr) ||
        !LarnixRegisterCallback("GUI3", [](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
            TheStreamRegistry().DispatchLinkMessage(msg, reply);
            return kLarnixReplyNow;
        }) ||
        !LogInToSandbox(sandbox.Exchange(), "ALFA@trader1")) {
        state.SkipWithError("no sandbox");
        return;
    }
    {
        SandboxExchange::Batch batch(sandbox.Exchange());
        for (std::size_t i = sandbox.Exchange().RowCount("Quote"); i < kQuoteRows; ++i) {
            std::uint32_t id = 0;
            sandbox.Exchange().InsertRow("Quote",
                                         {{"issue_name", i % 2 ? "NWND" : "ACME"}, {"firm_name", "ALFA"},
                                          {"wks", "trader1"}, {"type", i % 3 ? "B" : "A"},
                                          {"price", std::to_string(100 + i % 50) + ".25"},
                                          {"qty", std::to_string(100 + i)}, {"moment", "2026/12/14 10:05:00.00"},
                                          {"settl_pair", "ALF01"}, {"memo", "load"}},
                                         &id, nullptr);
        }
    }
    LoadQuotes(state);
    LarnixClose();
    sandbox.Stop();
}

} // namespace

BENCHMARK(BM_LarnixPostsToAnotherProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RawNatsPublishToAnotherProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_LarnixRequestReplyWithAnotherProcess)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RawNatsRequestReplyWithAnotherProcess)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_QuoteRowsFromVantorExchangeOverTheNetwork)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_QuoteRowsFromTheSandboxInThisProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--echo")
        return EchoMain(argv[2], argv[3], "exchange", "bench-exchange");
    if (nats_test::ServerProgram().empty()) {
        std::fprintf(stderr, "%s\n", nats_test::kNotInstalled);
        return 0;
    }
    ::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    g_strLoginName1.Set(QStringLiteral("ALFA")); // every quote the exchange grows is ALFA's
    World world;
    g_world = &world;
    if (!world.Start("/proc/self/exe")) {
        std::fprintf(stderr, "bench_nats: cannot start the server or the other process: %s\n", LarnixGetLastError());
        return 1;
    }
    // VantorExchange with its Quote table grown to 100,000 rows, on the same server.
    const std::string exchangeIni = WriteIni(world.server.Dir() + "/exchange.ini", world.server.Url(),
                                             world.server.CredentialsFile("exchange"));
    const std::string quotes = std::to_string(kQuoteRows);
    char* exchangeArgv[] = {const_cast<char*>(EXCHANGE_PROGRAM), const_cast<char*>("--config"),
                            const_cast<char*>(exchangeIni.c_str()), const_cast<char*>("--data"),
                            const_cast<char*>(VANTOR_SOURCE_DIR "/testdata/sandbox"), const_cast<char*>("--quotes"),
                            const_cast<char*>(quotes.c_str()), nullptr};
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return 1;
    const pid_t exchange = nats_test::StartChild(exchangeArgv, -1, out[1]);
    ::close(out[1]);
    pollfd serving{out[0], POLLIN, 0};
    char line[128] = {};
    if (::poll(&serving, 1, 120000) <= 0 || ::read(out[0], line, sizeof line - 1) <= 0) {
        std::fprintf(stderr, "bench_nats: VantorExchange did not start\n");
        return 1;
    }
    if (!world.LogIn()) {
        std::fprintf(stderr, "bench_nats: VantorExchange did not accept the login\n");
        return 1;
    }
    // The exchange grows its Quote table after it serves: the runs wait for it to finish, so that
    // the first pair's own run does not share the machine with that work while its anchor has it
    // to itself.
    WaitUntilIdle(exchange);
    benchmark::Initialize(&argc, argv);
    AnchorReporter reporter({{"BM_LarnixPostsToAnotherProcess", "BM_RawNatsPublishToAnotherProcess"},
                             {"BM_LarnixRequestReplyWithAnotherProcess", "BM_RawNatsRequestReplyWithAnotherProcess"},
                             {"BM_QuoteRowsFromVantorExchangeOverTheNetwork", "BM_QuoteRowsFromTheSandboxInThisProcess"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    if (const double seconds = reporter.SecondsPerIteration("BM_QuoteRowsFromVantorExchangeOverTheNetwork"); seconds > 0)
        std::printf("100,000 Quote rows over the network into a synchronized table: %.3f s\n", seconds);
    ::kill(exchange, SIGTERM);
    ::waitpid(exchange, nullptr, 0);
    ::close(out[0]);
    return 0;
}
