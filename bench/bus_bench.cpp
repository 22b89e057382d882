// Round trips through the inproc bus: a post answered by a post, and a blocking request with its
// reply, between the client session and a peer, each side on its own delivery thread.
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
std::uint64_t g_echoes = 0;

std::uint32_t ClientCallback(LarnixMsg* msg, LarnixMsg*)
{
    if (msg && msg->type == 2) {
        {
            std::lock_guard lock(g_mutex);
            ++g_echoes;
        }
        g_changed.notify_one();
    }
    return kLarnixReplyNow;
}

// The client session "GUI3" and an echo peer "ROOT.Echo": requests are answered with their body,
// posts of type 1 are posted back as type 2.
class Bus {
public:
    Bus()
        : peer_([this](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
              if (!msg)
                  return kLarnixReplyNow;
              if (reply) {
                  LarnixSetMsgBody(reply, msg->body, msg->length);
              } else if (msg->type == 1) {
                  LarnixMsg back;
                  back.type = 2;
                  LarnixSetMsgToAddress(&back, msg->sender);
                  LarnixSetMsgBody(&back, msg->body, msg->length);
                  peer_.Post(&back);
              }
              return kLarnixReplyNow;
          })
    {
        ini_ = (std::filesystem::temp_directory_path() / ("bench_bus_" + std::to_string(::getpid()) + ".ini")).string();
        std::ofstream(ini_) << "[LARNIX]\nSendTimeout=30000\n";
        peer_.Register("ROOT.Echo");
        if (!LarnixOpenPath(ini_.c_str()) || !LarnixSetPing(0) || !LarnixRegisterCallback("GUI3", ClientCallback)) {
            std::fprintf(stderr, "cannot open the bus: %s\n", LarnixGetLastError());
            std::abort();
        }
    }
    ~Bus()
    {
        LarnixClose();
        peer_.Close();
        std::filesystem::remove(ini_);
    }

private:
    std::string ini_;
    LarnixPeer peer_;
};

void BM_PostRoundTrip(benchmark::State& state)
{
    Bus bus;
    LarnixMsg msg;
    msg.type = 1;
    LarnixSetMsgToAddress(&msg, "ROOT.Echo");
    LarnixMsgCompose(&msg, "4c", 1u, "quote");
    std::uint64_t expected;
    {
        std::lock_guard lock(g_mutex);
        expected = g_echoes;
    }
    for (auto _ : state) {
        LarnixPostMsg(&msg);
        ++expected;
        std::unique_lock lock(g_mutex);
        g_changed.wait(lock, [&] { return g_echoes >= expected; });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostRoundTrip)->UseRealTime();

void BM_PostStreamOneWay(benchmark::State& state)
{
    Bus bus;
    LarnixMsg msg;
    msg.type = 1;
    LarnixSetMsgToAddress(&msg, "ROOT.Echo");
    LarnixMsgCompose(&msg, "4c", 1u, "quote");
    std::uint64_t start;
    {
        std::lock_guard lock(g_mutex);
        start = g_echoes;
    }
    std::uint64_t sent = 0;
    for (auto _ : state) {
        LarnixPostMsg(&msg);
        ++sent;
    }
    std::unique_lock lock(g_mutex);
    g_changed.wait(lock, [&] { return g_echoes >= start + sent; });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostStreamOneWay)->UseRealTime();

void BM_RequestReply(benchmark::State& state)
{
    static Bus* bus = nullptr;
    if (state.thread_index() == 0)
        bus = new Bus;
    LarnixMsg request, reply;
    LarnixSetMsgToAddress(&request, "ROOT.Echo");
    LarnixMsgCompose(&request, "4c", 7u, "order");
    for (auto _ : state) {
        if (!LarnixSendMsg(&request, &reply) || LarnixGetReplyError(&reply))
            state.SkipWithError("request failed");
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        delete bus;
        bus = nullptr;
    }
}
BENCHMARK(BM_RequestReply)->UseRealTime()->Threads(1)->Threads(4);

} // namespace
