#pragma once
// What the library's tests share: a copy of each message a side received, and an inbox to wait on.
#include "platform/comm/Larnix.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace larnix_test {

using namespace std::chrono_literals;

constexpr auto kPatience = 20s; // how long a test waits for something that must happen

// A copy of a message the client or a peer received.
struct Seen {
    std::uint8_t msgClass = 0;
    std::uint16_t type = 0;
    bool fromLibrary = false;
    std::string sender;
    std::vector<std::string> texts; // the body read as "c" items
    bool hadReply = false;
    std::thread::id thread;
};

inline Seen Capture(LarnixMsg* msg, LarnixMsg* reply)
{
    Seen seen;
    seen.msgClass = msg->msgClass;
    seen.type = msg->type;
    seen.fromLibrary = msg->fromLibrary;
    seen.sender = msg->sender ? msg->sender : "";
    seen.hadReply = reply != nullptr;
    seen.thread = std::this_thread::get_id();
    LarnixParseState state;
    LarnixMsgBeginPartialParse(msg, &state);
    const char* text = nullptr;
    while (LarnixMsgPartialParse(msg, &state, "c", &text))
        seen.texts.push_back(text);
    LarnixMsgEndPartialParse(msg, &state);
    return seen;
}

// Everything one side received, with a wait on a condition.
class Inbox {
public:
    // Notifies under the lock: a waiter that then destroys the inbox cannot race the notify.
    void Add(Seen seen)
    {
        std::lock_guard lock(mutex_);
        seen_.push_back(std::move(seen));
        changed_.notify_all();
    }
    void Tick()
    {
        std::lock_guard lock(mutex_);
        ticks_.push_back(std::chrono::steady_clock::now());
        changed_.notify_all();
    }
    bool WaitFor(const std::function<bool(const std::vector<Seen>&)>& ready,
                 std::chrono::milliseconds patience = kPatience)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, patience, [&] { return ready(seen_); });
    }
    bool WaitForTicks(std::size_t n)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return ticks_.size() >= n; });
    }
    std::vector<Seen> All()
    {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    std::vector<std::chrono::steady_clock::time_point> Ticks()
    {
        std::lock_guard lock(mutex_);
        return ticks_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Seen> seen_;
    std::vector<std::chrono::steady_clock::time_point> ticks_;
};

inline bool HasType(const std::vector<Seen>& all, std::uint16_t type)
{
    for (const auto& s : all)
        if (s.type == type)
            return true;
    return false;
}

// Sends the request asynchronously; its completion adds the reply's error text ("" when
// answered) to the inbox.
inline int AsynchSendInto(LarnixMsg* request, Inbox& done)
{
    return LarnixAsynchSendMsg(
        request,
        [](LarnixMsg* reply, std::uint64_t user) {
            Seen seen;
            seen.texts.push_back(LarnixGetReplyError(reply) ? LarnixGetReplyError(reply) : "");
            reinterpret_cast<Inbox*>(user)->Add(seen);
        },
        reinterpret_cast<std::uint64_t>(&done));
}

} // namespace larnix_test
