#pragma once
// Log lines about what senders from outside did (a malformed or flooding message, an address that
// went quiet), limited so that no sender can fill the log: per sender, the first lines of a second
// (one, or the burst given) are written and the others are counted, then summed up in one line
// once that second is over
// ("Larnix: 1523 more dropped from 'ALFA@trader1' in the last second"). At most kMaxSenders
// senders are named per second; the lines of any more are counted under "(other senders)".
// Thread-safe. A summary is written by the next line of its sender, or by Flush.
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace larnix {

class LogLimiter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kMaxSenders = 16;
    static constexpr auto kWindow = std::chrono::seconds(1);

    // The summary reads: prefix, the count, " more ", what, " '", the sender, "' in the last second".
    LogLimiter(std::string prefix, std::string what, std::uint32_t burst = 1);

    // True when the caller writes its line now; false when it was counted for the summary.
    bool Allow(const std::string& sender, Clock::time_point now = Clock::now());
    // Writes the summaries of the seconds that are over.
    void Flush(Clock::time_point now = Clock::now());

private:
    struct Window {
        Clock::time_point start;
        std::uint32_t written = 1;
        std::uint64_t more = 0;
    };
    void FlushLocked(Clock::time_point now);
    void SummaryLocked(const std::string& sender, const Window& window) const;

    std::mutex mutex_;
    const std::string prefix_;
    const std::string what_;
    const std::uint32_t burst_;
    std::map<std::string, Window> windows_;
};

} // namespace larnix
