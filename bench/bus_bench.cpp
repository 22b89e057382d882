// Round trips through the inproc bus: a post answered by a post, and a blocking request with its
// reply, between the client session and a peer, each side on its own delivery thread. Then one-way
// posts between two peers, one at a time and in bursts of 1,000, with the messages a second and the
// allocations each message costs (counted in this program's malloc, not under a sanitizer), the
// bursts beside a plain mutex-and-vector queue between two threads carrying the same messages (the
// ratio printed at the end). The round trips and the single posts have no anchor of their own:
// their cost is such hops and a thread wake-up each, which the bursts set beside the plain queue.
#include "bench/Anchors.h"
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <chrono>

std::atomic<std::uint64_t> g_allocations{0};

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define BENCH_COUNTS_ALLOCATIONS 1
// Every allocation of the program passes here on its way to the C library's allocator.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* malloc(std::size_t size) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
}
#endif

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

// Two peers: "ROOT.Source" posts, "ROOT.Sink" counts what its delivery thread receives.
class PeerPair {
public:
    PeerPair()
        : sink_([this](LarnixMsg* msg, LarnixMsg*) -> std::uint32_t {
              if (msg && received_.fetch_add(1, std::memory_order_acq_rel) + 1 == target_.load(std::memory_order_acquire))
                  received_.notify_all();
              return kLarnixReplyNow;
          })
    {
        if (!sink_.Register("ROOT.Sink") || !source_.Register("ROOT.Source")) {
            std::fprintf(stderr, "cannot register the peers: %s\n", LarnixGetLastError());
            std::abort();
        }
        LarnixSetMsgToAddress(&msg_, "ROOT.Sink");
        msg_.type = 1;
        LarnixMsgCompose(&msg_, "4c", 1u, "quote");
    }
    ~PeerPair()
    {
        source_.Close();
        sink_.Close();
    }
    // Posts `count` messages, then waits until the sink has received every one.
    void PostAndWait(std::uint64_t count)
    {
        const std::uint64_t target = target_.load(std::memory_order_relaxed) + count;
        target_.store(target, std::memory_order_release);
        for (std::uint64_t i = 0; i < count; ++i)
            if (!source_.Post(&msg_)) {
                std::fprintf(stderr, "post failed: %s\n", LarnixGetLastError());
                std::abort();
            }
        for (std::uint64_t seen = received_.load(std::memory_order_acquire); seen < target;
             seen = received_.load(std::memory_order_acquire))
            received_.wait(seen, std::memory_order_acquire);
    }

private:
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> target_{0};
    LarnixPeer sink_;
    LarnixPeer source_;
    LarnixMsg msg_;
};

// The anchor: the plainest queue between two threads, a mutex and a vector that the consumer takes
// whole, carrying the message's type, address and body (short enough to need no allocation), and
// the same wake when the queue was empty.
class PlainQueue {
public:
    struct Item {
        std::uint16_t type = 0;
        std::string address;
        std::string body;
    };
    PlainQueue() : consumer_([this] { Run(); }) {}
    ~PlainQueue()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        consumer_.join();
    }
    void PostAndWait(const LarnixMsg& msg, std::uint64_t count)
    {
        const std::uint64_t target = target_.load(std::memory_order_relaxed) + count;
        target_.store(target, std::memory_order_release);
        for (std::uint64_t i = 0; i < count; ++i) {
            bool wasEmpty = false;
            {
                std::lock_guard lock(mutex_);
                wasEmpty = queue_.empty();
                queue_.push_back(Item{msg.type, msg.address, std::string(reinterpret_cast<const char*>(msg.body), msg.length)});
            }
            if (wasEmpty)
                wake_.notify_one();
        }
        for (std::uint64_t seen = received_.load(std::memory_order_acquire); seen < target;
             seen = received_.load(std::memory_order_acquire))
            received_.wait(seen, std::memory_order_acquire);
    }

private:
    void Run()
    {
        std::vector<Item> batch;
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (queue_.empty()) {
                wake_.wait(lock);
                continue;
            }
            batch.swap(queue_);
            lock.unlock();
            for (const Item& item : batch) {
                benchmark::DoNotOptimize(item.body.data());
                if (received_.fetch_add(1, std::memory_order_acq_rel) + 1 == target_.load(std::memory_order_acquire))
                    received_.notify_all();
            }
            batch.clear();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Item> queue_;
    bool stop_ = false;
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> target_{0};
    std::thread consumer_;
};

void BM_PlainQueueOneWay(benchmark::State& state)
{
    PlainQueue queue;
    LarnixMsg msg;
    LarnixSetMsgToAddress(&msg, "ROOT.Sink");
    msg.type = 1;
    LarnixMsgCompose(&msg, "4c", 1u, "quote");
    const auto burst = static_cast<std::uint64_t>(state.range(0));
    queue.PostAndWait(msg, burst);
    for (auto _ : state)
        queue.PostAndWait(msg, burst);
    const double messages = static_cast<double>(state.iterations() * burst);
    state.SetItemsProcessed(static_cast<std::int64_t>(messages));
    state.counters["msgs_per_s"] = benchmark::Counter(messages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainQueueOneWay)->UseRealTime()->Arg(1000);

// Each iteration posts `range(0)` messages and waits for the last to arrive. Aim in bursts of 1,000:
// 3 M messages a second, within 1.5x of the plain queue's time (pinned to one core, the delivery
// thread shares it with the sender as the plain queue's consumer does).
void BM_PostOneWayBetweenPeers(benchmark::State& state)
{
    PeerPair peers;
    const auto burst = static_cast<std::uint64_t>(state.range(0));
    peers.PostAndWait(burst);  // the first queues and buffers are made outside the measure
    const std::uint64_t allocationsBefore = g_allocations.load();
    for (auto _ : state)
        peers.PostAndWait(burst);
    const std::uint64_t allocations = g_allocations.load() - allocationsBefore;
    const double messages = static_cast<double>(state.iterations() * burst);
    state.SetItemsProcessed(static_cast<std::int64_t>(messages));
    state.counters["msgs_per_s"] = benchmark::Counter(messages, benchmark::Counter::kIsRate);
#ifdef BENCH_COUNTS_ALLOCATIONS
    state.counters["allocs_per_msg"] = static_cast<double>(allocations) / messages;
#else
    (void)allocations;
#endif
}
BENCHMARK(BM_PostOneWayBetweenPeers)->UseRealTime()->Arg(1)->Arg(1000);

} // namespace

int main(int argc, char** argv)
{
    return RunBesideAnchors(argc, argv, {{"BM_PostOneWayBetweenPeers/1000", "BM_PlainQueueOneWay/1000"}});
}
