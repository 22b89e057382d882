/*
 * Decides line by line whether a caller may log now, keeping one time window per sender in a map
 * under a mutex. Allow opens a window, spends its burst, then counts what is held back; the count
 * is printed when the sender's next line finds the window over, or when a flush removes it. A
 * caller that wants counts of senders gone silent written out has to call Flush from time to time.
 */
#include "platform/comm/LogLimiter.h"

#include "platform/comm/Larnix.h"

#include <utility>

namespace larnix {

namespace {

const std::string kOtherSenders = "(other senders)";

} // namespace

// A burst of 0 is taken as 1, since the line that opens a window is written in any case.
LogLimiter::LogLimiter(std::string prefix, std::string what, std::uint32_t burst)
    : prefix_(std::move(prefix)), what_(std::move(what)), burst_(burst ? burst : 1)
{
}

bool LogLimiter::Allow(const std::string& sender, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    auto it = windows_.find(sender);
    if (it == windows_.end()) {
        // Windows that are over make room before a sender is counted among the others.
        if (windows_.size() >= kMaxSenders)
            FlushLocked(now);
        // The shared window comes on top of the named ones, so the map holds at most kMaxSenders +
        // 1 entries.
        const std::string& key = windows_.size() >= kMaxSenders ? kOtherSenders : sender;
        it = windows_.find(key);
        if (it == windows_.end()) {
            windows_.emplace(key, Window{now, 1, 0});
            return true;
        }
    }
    Window& window = it->second;
    if (now - window.start < kWindow) {
        // With a burst of 2, five lines within a second give two written and more = 3; the first
        // line after that second prints "3 more" and opens a new window.
        if (window.written < burst_) {
            ++window.written;
            return true;
        }
        ++window.more;
        return false;
    }
    // Before the window is replaced, which resets the count.
    SummaryLocked(it->first, window);
    window = Window{now, 1, 0};
    return true;
}

void LogLimiter::Flush(Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    FlushLocked(now);
}

void LogLimiter::FlushLocked(Clock::time_point now)
{
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (now - it->second.start < kWindow) {
            ++it;
            continue;
        }
        SummaryLocked(it->first, it->second);
        it = windows_.erase(it);
    }
}

// The caller holds mutex_. Prints nothing for a window that held no line back.
void LogLimiter::SummaryLocked(const std::string& sender, const Window& window) const
{
    if (window.more)
        LarnixPrint("%s%llu more %s '%s' in the last second\n", prefix_.c_str(),
                    static_cast<unsigned long long>(window.more), what_.c_str(), sender.c_str());
}

} // namespace larnix
