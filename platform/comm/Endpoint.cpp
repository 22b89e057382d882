#include "platform/comm/Endpoint.h"

#include "platform/comm/Larnix.h"
#include "platform/comm/SpinUntil.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include <sched.h>

namespace larnix {

// ---------------------------------------------------------------------------------------------
// Pending

bool Pending::Finish(MsgPtr result)
{
    std::shared_ptr<Endpoint> target;
    {
        std::lock_guard lock(mutex);
        if (finished)
            return false;
        finished = true;
        // A request from another process whose sender stopped waiting is not answered.
        if (sendBack && Clock::now() > deadline)
            return false;
        if (!sendBack)
            reply = std::move(result);
        if (completion)
            target = owner.lock();
    }
    if (sendBack) {
        sendBack(std::move(result));
        return true;
    }
    done.notify_all();
    if (target)
        target->QueueCompletion(shared_from_this());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Endpoint

namespace {

std::uint64_t NextConnection()
{
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

} // namespace

namespace {
constexpr auto kEndpointSpinBeforeSleep = std::chrono::microseconds(20);
// A stream of posts that outpaces the delivery thread is taken in batches of about this many, or
// what came within kEndpointGatherTime: taking them one or two at a time, the thread would fight
// the sender for the queue's lock at every post.
constexpr std::size_t kEndpointGatherItems = 64;
constexpr auto kEndpointGatherTime = std::chrono::microseconds(10);
} // namespace

void LockSpinning(std::unique_lock<std::mutex>& lock)
{
    for (int i = 0; i < 64; ++i) {
        if (lock.try_lock())
            return;
        SpinPause();
    }
    lock.lock();
}

int CpusToRunOn()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return CPU_COUNT(&set);
}

Endpoint::Endpoint(bool client, std::uint32_t pingMs) : isClient(client), connection(NextConnection()), pingMs_(pingMs)
{
}

Endpoint::~Endpoint()
{
    if (thread_.joinable()) {
        if (std::this_thread::get_id() == thread_.get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

void Endpoint::Start()
{
    std::lock_guard lock(mutex_);
    nextTick_ = Clock::now() + std::chrono::milliseconds(pingMs_);
    thread_ = std::thread([self = shared_from_this()] { self->Run(); });
}

void Endpoint::Stop()
{
    std::vector<Item> dropped;
    std::deque<std::shared_ptr<Pending>> waiting;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(queue_);
        waiting.swap(async_);
    }
    wake_.notify_all();
    // Outside the lock: finishing and releasing may queue onto endpoints, this one included.
    for (Item& item : dropped)
        if (item.kind == Item::Message && item.pending)
            item.pending->Finish(MakeErrorReply(kErrAddressNotFound, item.msg ? item.msg->type : 0));
    dropped.clear();
    for (auto& pending : waiting)
        pending->Finish(MakeErrorReply(kErrTimeout));
    waiting.clear();
    if (thread_.joinable()) {
        if (OnOwnThread())
            thread_.detach();
        else
            thread_.join();
    }
}

void Endpoint::SetHandler(Handler handler)
{
    auto shared = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
    std::lock_guard lock(mutex_);
    handler_ = std::move(shared);
    ++handlerVersion_;
}

void Endpoint::SetPing(std::uint32_t ms)
{
    {
        std::lock_guard lock(mutex_);
        pingMs_ = ms;
        nextTick_ = Clock::now() + std::chrono::milliseconds(ms);
    }
    wake_.notify_all();
}

void Endpoint::SetReplyDelay(std::uint32_t ms)
{
    std::lock_guard lock(mutex_);
    replyDelayMs_ = ms;
}

void Endpoint::SetRefusal(std::string text)
{
    std::lock_guard lock(mutex_);
    refusal_ = std::move(text);
}

bool Endpoint::Queue(Item& item)
{
    bool wasEmpty = false;
    {
        std::unique_lock lock(mutex_, std::defer_lock);
        LockSpinning(lock);
        if (stopping_)
            return false;
        // Only a thread asleep is woken, once: one that is handling a batch or looking for the next
        // finds the item by itself.
        wasEmpty = sleeping_;
        sleeping_ = false;
        queue_.push_back(std::move(item));
        MarkQueuedLocked();
    }
    if (wasEmpty)
        wake_.notify_one();
    return true;
}

bool Endpoint::Deliver(MsgPtr msg, std::shared_ptr<Pending> pending)
{
    Item item;
    item.kind = Item::Message;
    item.msg = std::move(msg);
    item.pending = std::move(pending);
    return Queue(item);
}

void Endpoint::HandleMessage(MsgPtr& msg, std::shared_ptr<Pending> pending)
{
    // The handler is read again only when it changed: a batch takes no lock per message here.
    if (const std::uint64_t version = handlerVersion_.load(); version != drainHandlerVersion_ || !drainHandlerRead_) {
        std::lock_guard lock(mutex_);
        drainHandler_ = handler_;
        drainHandlerVersion_ = handlerVersion_;
        drainHandlerRead_ = true;
    }
    static const Handler kNoHandler;
    Item item;
    item.kind = Item::Message;
    item.msg = std::move(msg);
    item.pending = std::move(pending);
    const std::shared_ptr<const Handler> handler = drainHandler_;  // held while it runs, if it replaces itself
    Handle(item, handler ? *handler : kNoHandler);
    msg = std::move(item.msg);
}

void Endpoint::EndHandling()
{
    drainHandler_.reset();
    drainHandlerRead_ = false;
}

namespace {

// The field holds the text: kept when it holds it already, else replaced by a copy.
bool EndpointSetText(char*& field, const char* text)
{
    if (field && std::strcmp(field, text) == 0)
        return true;
    std::free(field);
    field = DupText(text);
    return field != nullptr;
}

} // namespace

bool SetWireFields(LarnixMsg& copy, std::uint8_t msgClass, std::uint16_t type, std::uint8_t flags,
                   const char* address, const char* sender, const void* body, std::uint32_t length)
{
    copy.msgClass = msgClass;
    copy.type = type;
    copy.flags = flags;
    copy.fromLibrary = false;
    return EndpointSetText(copy.address, address) && EndpointSetText(copy.sender, sender) &&
           LarnixSetMsgBody(&copy, body, length);
}

bool CopyWireFields(LarnixMsg& copy, const LarnixMsg& msg, const std::string& sender)
{
    return SetWireFields(copy, msg.msgClass, msg.type, msg.flags, msg.address, sender.c_str(), msg.body, msg.length);
}

void Endpoint::MarkQueuedLocked()
{
    // Written once a batch, not once a message: a looking delivery thread reads them again and again.
    if (!queued_.load(std::memory_order_relaxed))
        queued_.store(true, std::memory_order_release);
    if (queue_.size() == kEndpointGatherItems)
        gathered_.store(true, std::memory_order_release);
}

MsgPtr Endpoint::CopyLocked(const LarnixMsg& msg, const std::string& sender)
{
    MsgPtr copy;
    if (!pool_.empty()) {
        copy = std::move(pool_.back());
        pool_.pop_back();
    } else {
        copy = std::make_unique<LarnixMsg>();
    }
    if (!CopyWireFields(*copy, msg, sender)) {
        pool_.push_back(std::move(copy));
        return nullptr;
    }
    return copy;
}

Endpoint::CopyResult Endpoint::DeliverCopy(const LarnixMsg& msg, const std::string& sender,
                                           const std::shared_ptr<Pending>& pending)
{
    bool wake = false;
    {
        // One hold of the lock for the message kept and the queue: a burst of posts costs the
        // delivery thread no second lock to fight over.
        std::unique_lock lock(mutex_, std::defer_lock);
        LockSpinning(lock);
        if (stopping_)
            return CopyResult::Stopping;
        MsgPtr copy = CopyLocked(msg, sender);
        if (!copy)
            return CopyResult::OutOfMemory;
        wake = sleeping_;
        sleeping_ = false;
        Item& item = queue_.emplace_back();
        item.msg = std::move(copy);
        item.pending = pending;
        MarkQueuedLocked();
    }
    if (wake)
        wake_.notify_one();
    return CopyResult::Delivered;
}

std::size_t Endpoint::DeliverCopies(const LarnixMsg* const* msgs, std::size_t count, const std::string& sender)
{
    bool wake = false;
    std::size_t queued = 0;
    {
        std::unique_lock lock(mutex_, std::defer_lock);
        LockSpinning(lock);
        if (stopping_)
            return 0;
        for (; queued < count; ++queued) {
            MsgPtr copy = CopyLocked(*msgs[queued], sender);
            if (!copy)
                break;
            queue_.emplace_back().msg = std::move(copy);
        }
        if (queued > 0) {
            wake = sleeping_;
            sleeping_ = false;
            MarkQueuedLocked();
            if (queue_.size() >= kEndpointGatherItems)
                gathered_.store(true, std::memory_order_release);
        }
    }
    if (wake)
        wake_.notify_one();
    return queued;
}

namespace {

// The largest body buffer a kept message keeps.
constexpr std::uint32_t kPooledBodyBytes = 4096;

} // namespace

void ReadyForReuse(LarnixMsg& msg)
{
    // What a handler left in a message goes; its address, sender and body buffer stay for the
    // next message routed here, which mostly carries the same texts.
    std::free(msg.error);
    msg.error = nullptr;
    ReleaseReplyContext(msg.replyContext);
    msg.replyContext = nullptr;
    msg.msgClass = 0;
    msg.type = 0;
    msg.flags = 0;
    msg.fromLibrary = false;
    msg.length = 0;
    if (msg.capacity > kPooledBodyBytes) {
        std::free(msg.body);
        msg.body = nullptr;
        msg.capacity = 0;
    }
}

bool Endpoint::QueueCompletion(std::shared_ptr<Pending> pending)
{
    Item item;
    item.kind = Item::Completion;
    item.pending = std::move(pending);
    return Queue(item);
}

bool Endpoint::QueueTask(std::function<void()> task)
{
    Item item;
    item.kind = Item::Task;
    item.task = std::move(task);
    return Queue(item);
}

void Endpoint::TrackAsync(std::shared_ptr<Pending> pending)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        async_.push_back(std::move(pending));
    }
    wake_.notify_one();
}

void Endpoint::Run()
{
    threadId_ = std::this_thread::get_id();
    std::vector<Item> batch;
    std::vector<MsgPtr> handled;
    bool spun = false;  // looked for more since the last batch
    const bool look = CpusToRunOn() > 1;
    const auto lookForMore = [this] {
        SpinUntil(Clock::now() + kEndpointSpinBeforeSleep,
                  [this] { return queued_.load(std::memory_order_acquire) || stopping_; });
    };
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto now = Clock::now();
        std::vector<std::shared_ptr<Pending>> expired;
        while (!async_.empty()) {
            auto& front = async_.front();
            bool finished;
            {
                std::lock_guard pendingLock(front->mutex);
                finished = front->finished;
            }
            if (!finished && front->deadline > now)
                break;
            if (!finished)
                expired.push_back(front);
            async_.pop_front();
        }
        const bool tick = pingMs_ && handler_ && now >= nextTick_;
        if (tick) {
            // A steady rate; ticks missed while the thread was busy are skipped, not made up.
            nextTick_ += std::chrono::milliseconds(pingMs_);
            if (nextTick_ <= now)
                nextTick_ = now + std::chrono::milliseconds(pingMs_);
        }
        const bool have = !queue_.empty();
        if (have) {
            batch.swap(queue_);
            queued_.store(false, std::memory_order_relaxed);
            gathered_.store(false, std::memory_order_relaxed);
        }
        if (expired.empty() && !tick && !have) {
            // A burst's next message mostly comes within microseconds: looked for a moment before
            // sleeping, it costs neither side a wake-up. With one core to run on, the sender cannot
            // run while this thread looks: it sleeps at once.
            if (!spun && look) {
                spun = true;
                lock.unlock();
                lookForMore();
                LockSpinning(lock);
                continue;
            }
            auto wakeAt = Clock::time_point::max();
            if (pingMs_ && handler_)
                wakeAt = nextTick_;
            if (!async_.empty())
                wakeAt = std::min(wakeAt, async_.front()->deadline);
            sleeping_ = true;
            if (wakeAt == Clock::time_point::max())
                wake_.wait(lock);
            else
                wake_.wait_until(lock, wakeAt);
            sleeping_ = false;
            spun = false;
            continue;
        }
        spun = false;
        auto handler = handler_;
        std::uint64_t handlerVersion = handlerVersion_;
        lock.unlock();
        for (auto& pending : expired)
            pending->Finish(MakeErrorReply(kErrTimeout));
        expired.clear();
        if (tick && handler)
            (*handler)(nullptr, nullptr);
        static const Handler kNoHandler;
        bool onlyPosts = true;  // no sender waits for a reply to the batch's messages
        std::size_t next = 0;
        for (; next < batch.size() && !stopping_; ++next) {
            if (handlerVersion != handlerVersion_.load()) {
                std::lock_guard handlerLock(mutex_);
                handler = handler_;
                handlerVersion = handlerVersion_;
            }
            Item& item = batch[next];
            onlyPosts = onlyPosts && !item.pending;
            Handle(item, handler ? *handler : kNoHandler);
            if (item.msg)
                handled.push_back(std::move(item.msg));
            // What the item holds goes now, as a task's captures would with the task.
            if (item.task)
                item.task = nullptr;
            if (item.pending)
                item.pending.reset();
        }
        // Stopped part way: the rest goes as what Stop found queued goes.
        for (; next < batch.size(); ++next)
            if (batch[next].kind == Item::Message && batch[next].pending)
                batch[next].pending->Finish(
                    MakeErrorReply(kErrAddressNotFound, batch[next].msg ? batch[next].msg->type : 0));
        // More came while the batch was handled: the sender outpaces this thread.
        const bool outpaced = queued_.load(std::memory_order_acquire);
        const bool gather = look && outpaced && onlyPosts && batch.size() < kEndpointGatherItems;
        batch.clear();
        for (MsgPtr& msg : handled)
            ReadyForReuse(*msg);
        // Looked for before the lock is taken again: a burst costs one hold of the senders' lock a
        // batch, not two.
        if (look && !outpaced) {
            spun = true;
            lookForMore();
        } else if (gather) {
            // A small batch of posts, and the next already queued: the next batch is let grow a
            // moment while the sender has the lock to itself. Requests are taken at once.
            SpinUntil(Clock::now() + kEndpointGatherTime,
                      [this] { return gathered_.load(std::memory_order_acquire) || stopping_; });
        }
        LockSpinning(lock);
        for (MsgPtr& msg : handled)
            if (pool_.size() < kPooledMessages)
                pool_.push_back(std::move(msg));
        handled.clear();
    }
}

void Endpoint::Handle(Item& item, const Handler& handler)
{
    if (item.kind == Item::Task) {
        if (item.task)
            item.task();
        return;
    }
    if (item.kind == Item::Completion) {
        if (item.pending && item.pending->completion && !stopping_)
            item.pending->completion(item.pending->reply.get());
        return;
    }
    LarnixMsg* msg = item.msg.get();
    if (!msg)
        return;
    if (!item.pending) {
        if (handler)
            handler(msg, nullptr);
        return;
    }
    std::string refusal;
    std::uint32_t delayMs;
    {
        std::lock_guard lock(mutex_);
        refusal = refusal_;
        delayMs = replyDelayMs_;
    }
    if (!refusal.empty() || !handler) {
        item.pending->Finish(MakeErrorReply(refusal.empty() ? kErrAddressNotFound : refusal.c_str(), msg->type));
        return;
    }
    const std::string replier = msg->address ? msg->address : "";
    msg->replyContext = NewReplyContext(item.pending, replier, msg->type);
    auto reply = std::make_unique<LarnixMsg>();
    reply->type = msg->type;
    reply->address = DupText(msg->sender);
    const std::uint32_t code = handler(msg, reply.get());
    if (code != kLarnixReplyLater) {
        if (delayMs) {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(delayMs), [this] { return stopping_.load(); });
        }
        std::free(reply->sender);
        reply->sender = DupText(replier.c_str());
        LarnixReplyContext* context = msg->replyContext;
        if (context && context->pending)
            context->pending->Finish(std::move(reply));
    }
    // Releasing the request's context: when nobody kept a copy, an unanswered sender is told now.
    ReleaseReplyContext(msg->replyContext);
    msg->replyContext = nullptr;
}

} // namespace larnix
