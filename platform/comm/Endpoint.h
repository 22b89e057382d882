#pragma once
// A peer's delivery thread and queue, and the requests waiting for replies. Inner working of the
// inproc transport: only the library's own files include this.
#include "platform/comm/LarnixMsg.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace larnix {


using Clock = std::chrono::steady_clock;
using MsgPtr = std::unique_ptr<LarnixMsg>;

class Endpoint;

// Reply error texts.
inline constexpr const char* kErrAddressNotFound = "Address not found";
inline constexpr const char* kErrTimeout = "Request timeout";
inline constexpr const char* kErrNotAnswered = "Request not answered";
inline constexpr const char* kErrNoSenderAddress = "The sender holds no address";

// One request that waits for its reply: shared by the sender (waiting thread or completion) and
// the receiver's reply context. Finished exactly once: by the reply, the time-out or a failure.
struct Pending : std::enable_shared_from_this<Pending> {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    MsgPtr reply;
    // Asynchronous requests: the completion runs on the owner's delivery thread.
    std::function<void(LarnixMsg*)> completion;
    std::weak_ptr<Endpoint> owner;
    Clock::time_point deadline;
    // A request that came from another process: its reply goes back over the network instead,
    // unless its sender stopped waiting (the deadline passed).
    std::function<void(MsgPtr)> sendBack;

    // Stores the reply and wakes the waiter or queues the completion. False when already finished.
    bool Finish(MsgPtr reply);
};

MsgPtr MakeErrorReply(const char* text, std::uint16_t type = 0);

// A peer's delivery thread and queue.
class Endpoint : public std::enable_shared_from_this<Endpoint> {
public:
    using Handler = std::function<std::uint32_t(LarnixMsg* msg, LarnixMsg* reply)>;

    Endpoint(bool isClient, std::uint32_t pingMs);
    ~Endpoint();

    void Start();
    // Stops delivering: the queue is dropped (waiting senders are told "Address not found"), the
    // thread joined (or left to end by itself when called from it).
    void Stop();
    bool IsStopping() const { return stopping_.load(); }
    bool OnOwnThread() const { return std::this_thread::get_id() == threadId_.load(); }

    void SetHandler(Handler handler);
    void SetPing(std::uint32_t ms);
    // Replies composed by the handler are held this long before they are sent (the delivery
    // thread waits; a test aid).
    void SetReplyDelay(std::uint32_t ms);
    // Every request is answered with this error text without calling the handler ("" = off).
    void SetRefusal(std::string text);

    // Queues an incoming message; pending is set when the sender waits for a reply. False when
    // stopping (the message is dropped, the pending left to the caller).
    bool Deliver(MsgPtr msg, std::shared_ptr<Pending> pending);
    // Queues a copy of the message's wire fields under the sender's address, made in a message this
    // endpoint handled before (its buffers reused) under the same hold of the queue's lock.
    enum class CopyResult { Delivered, Stopping, OutOfMemory };
    CopyResult DeliverCopy(const LarnixMsg& msg, const std::string& sender, const std::shared_ptr<Pending>& pending);
    // The same for posts one after another, under one hold of the lock and with one wake-up; how
    // many were queued (fewer when stopping or out of memory).
    std::size_t DeliverCopies(const LarnixMsg* const* msgs, std::size_t count, const std::string& sender);
    // Hands an incoming message to the handler now. For a transport that keeps its own queue and
    // drains it by a task on this endpoint's delivery thread, which is the only caller. The
    // handled message is left in `msg`, for the caller to reuse or let go.
    void HandleMessage(MsgPtr& msg, std::shared_ptr<Pending> pending);
    // Ends a batch of HandleMessage calls: the handler it kept for them is let go.
    void EndHandling();
    // Queues the completion of a finished asynchronous request.
    bool QueueCompletion(std::shared_ptr<Pending> pending);
    // Runs a task on the delivery thread.
    bool QueueTask(std::function<void()> task);
    // Remembers an asynchronous request of this peer so that it times out.
    void TrackAsync(std::shared_ptr<Pending> pending);

    const bool isClient;
    // Numbers the endpoints of the process, so that the log can name one that holds no address.
    const std::uint64_t connection;
    // Guarded by the bus lock.
    std::string address;           // primary address (empty before registration)
    std::vector<std::string> addresses;
    bool connected = false;        // client: the exchange accepted its login
    std::string clientName;        // client: the name it registered under ("GUI3")

private:
    struct Item {
        enum Kind { Message, Completion, Task } kind = Message;
        MsgPtr msg;
        std::shared_ptr<Pending> pending;
        std::function<void()> task;
    };
    void Run();
    // Handles the item; a handled message is left in it for reuse.
    void Handle(Item& item, const Handler& handler);
    // False when stopping; the item is then left with the caller.
    bool Queue(Item& item);
    // Tells the delivery thread that the queue has items (under the lock).
    void MarkQueuedLocked();
    // The message's wire fields under the sender's address in a pooled message (under the lock);
    // null when out of memory.
    MsgPtr CopyLocked(const LarnixMsg& msg, const std::string& sender);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // The delivery thread takes the whole queue under one hold of the lock and handles it outside;
    // a sender wakes the thread only when the queue was empty.
    std::vector<Item> queue_;
    bool sleeping_ = false;            // the delivery thread waits on wake_
    std::deque<std::shared_ptr<Pending>> async_;
    std::shared_ptr<const Handler> handler_;
    std::uint32_t pingMs_;
    std::uint32_t replyDelayMs_ = 0;
    std::string refusal_;
    Clock::time_point nextTick_;
    // What the delivery thread reads again and again while it looks for more, on a cache line of
    // their own: each look then leaves the senders' lock and queue where they are.
    alignas(64) std::atomic<bool> queued_{false};  // queue_ has items (read without the lock)
    std::atomic<bool> gathered_{false};            // queue_ holds a batch's worth
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> handlerVersion_{0};  // changed with handler_, under the lock
    alignas(64) std::thread thread_;
    std::atomic<std::thread::id> threadId_{};
    std::vector<MsgPtr> pool_;  // handled messages kept for DeliverCopy, guarded by mutex_
    // HandleMessage's last reading of the handler (the delivery thread's alone).
    std::shared_ptr<const Handler> drainHandler_;
    std::uint64_t drainHandlerVersion_ = 0;
    bool drainHandlerRead_ = false;
};

MsgPtr CopyMsg(const LarnixMsg& msg);
// The message's wire fields into `copy` (an empty message, or one kept for reuse), under the
// sender's address; nothing else of the sender's struct. False when out of memory.
bool CopyWireFields(LarnixMsg& copy, const LarnixMsg& msg, const std::string& sender);
// The same from the fields themselves: a message read from the network.
bool SetWireFields(LarnixMsg& copy, std::uint8_t msgClass, std::uint16_t type, std::uint8_t flags,
                   const char* address, const char* sender, const void* body, std::uint32_t length);
// Handled messages a receiver keeps for the next ones (a burst's worth): their address, sender and
// body buffers serve again. ReadyForReuse lets go of what a handler left in one, and of a body
// buffer too large to keep (at most a few megabytes a receiver).
inline constexpr std::size_t kPooledMessages = 1024;
void ReadyForReuse(LarnixMsg& msg);
char* DupText(const char* text);
// The cores the calling thread may run on: a thread that waits for another by looking rather than
// sleeping gains nothing when they share one.
int CpusToRunOn();
// A lock held for a few dozen instructions (a queue's): one that finds it taken looks again for a
// moment before it sleeps on it, as the system calls to sleep and to wake cost more than the hold.
void LockSpinning(std::unique_lock<std::mutex>& lock);
// Tells the core that the thread is looking for a change in a loop.
inline void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
void SetThreadError(const std::string& text);

} // namespace larnix

// What a request that waits for a reply carries, so that it can be answered later. Shared by the
// message and its copies; when the last holder lets go unanswered, the sender is told at once.
struct LarnixReplyContext {
    std::atomic<int> references{1};
    std::shared_ptr<larnix::Pending> pending;
    std::string replier;       // the answering peer's address
    std::uint16_t type = 0;    // the request's type, the reply's default
};

namespace larnix {
LarnixReplyContext* NewReplyContext(std::shared_ptr<Pending> pending, std::string replier, std::uint16_t type);
void RetainReplyContext(LarnixReplyContext* context);
void ReleaseReplyContext(LarnixReplyContext* context);
} // namespace larnix
