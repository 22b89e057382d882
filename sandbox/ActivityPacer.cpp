/*
 * Turns elapsed time into a count of due events and hands that count to the play callback. The
 * thread's loop calls Advance on each tick, and a caller may call it directly instead. One mutex
 * guards the rate, the counters and the stop flag, and it is released while the clock, the log and
 * the play callback run, so these may take their time without blocking the readers.
 */
#include "sandbox/ActivityPacer.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// How often the thread looks for due events.
constexpr auto kPacerTick = std::chrono::milliseconds(20);

}  // namespace

ActivityPacer::ActivityPacer(Play play, SandboxLog log) : play_(std::move(play)), log_(std::move(log)) {}

ActivityPacer::~ActivityPacer() { Stop(); }

void ActivityPacer::SetClock(Clock clock) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(clock);
}

void ActivityPacer::SetRate(double rate) {
  std::lock_guard lock(mutex_);
  rate_ = rate > 0 ? rate : 0;
  // The next Advance marks a new start, so time spent at the old rate is not counted at the new
  // one.
  started_ = false;
}

void ActivityPacer::Start(double rate) {
  // Assigning to a std::thread that is still joinable ends the program, so the old one is joined
  // first.
  Stop();
  SetRate(rate);
  if (rate_ <= 0) return;
  std::lock_guard lock(mutex_);
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
}

void ActivityPacer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Joined without the mutex, which Run needs to see the flag and leave.
  if (thread_.joinable()) thread_.join();
}

bool ActivityPacer::Running() const {
  std::lock_guard lock(mutex_);
  return thread_.joinable() && !stopping_;
}

void ActivityPacer::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const Clock clock = clock_;
    lock.unlock();
    Advance(clock());
    lock.lock();
    wake_.wait_for(lock, kPacerTick, [this] { return stopping_; });
  }
}

std::size_t ActivityPacer::Advance(std::chrono::steady_clock::time_point now) {
  std::size_t count = 0;
  std::string told;
  {
    std::lock_guard lock(mutex_);
    if (rate_ <= 0) return 0;
    if (!started_) {
      started_ = true;
      start_ = now;
      due_ = 0;
      return 0;
    }
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // Counted from the start, so fractions are not lost between ticks: at 50 a second, 30 ms gives
    // 1 and 100 ms gives 5, of which 4 are new.
    const auto due = static_cast<std::uint64_t>(std::floor(seconds * rate_));
    if (due <= due_) return 0;
    std::uint64_t owed = due - due_;
    due_ = due;
    // More than a second behind: the exchange cannot keep the rate; the rest is dropped, not queued.
    const auto most = static_cast<std::uint64_t>(std::ceil(rate_));
    if (owed > most) {
      dropped_ += owed - most;
      if (!told_) {
        char rate[32];
        std::snprintf(rate, sizeof rate, "%g", rate_);
        told = "activity: " + std::string(rate) + " events a second is more than the exchange can apply; " +
               std::to_string(owed - most) + " events dropped at once, later ones are dropped without a word";
      }
      told_ = true;
      owed = most;
    }
    count = static_cast<std::size_t>(owed);
  }
  if (!told.empty() && log_) log_(told);
  const std::size_t played = play_(count);
  std::lock_guard lock(mutex_);
  played_ += played;
  return played;
}

std::uint64_t ActivityPacer::Played() const {
  std::lock_guard lock(mutex_);
  return played_;
}

std::uint64_t ActivityPacer::Dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}
