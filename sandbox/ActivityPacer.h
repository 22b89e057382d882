#pragma once

#include "sandbox/SandboxSession.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// Plays the other traders' events at a steady rate on a thread of its own: on every tick it plays
// the events that fell due since the start. A rate the exchange cannot keep is not queued: what is
// more than a second behind is dropped, and the log says so once. The clock is injectable, and
// Advance plays what is due at a given moment without the thread, so tests need not sleep.
class ActivityPacer {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Plays `count` events; returns how many it played.
  using Play = std::function<std::size_t(std::size_t count)>;

  ActivityPacer(Play play, SandboxLog log);
  ~ActivityPacer();
  ActivityPacer(const ActivityPacer&) = delete;
  ActivityPacer& operator=(const ActivityPacer&) = delete;

  void SetClock(Clock clock);
  // Events a second from now on; the thread runs while it is above 0 and Stop was not called.
  void Start(double rate);
  // Stops the thread and waits for it; harmless twice.
  void Stop();
  bool Running() const;

  // Plays the events due at `now` (the first call only marks the start); returns how many it played.
  std::size_t Advance(std::chrono::steady_clock::time_point now);
  void SetRate(double rate);
  std::uint64_t Played() const;
  std::uint64_t Dropped() const;

 private:
  void Run();

  Play play_;
  SandboxLog log_;
  Clock clock_ = &std::chrono::steady_clock::now;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  bool stopping_ = false;
  double rate_ = 0;
  bool started_ = false;
  std::chrono::steady_clock::time_point start_{};
  std::uint64_t due_ = 0;  // events due since start_, played or dropped
  std::uint64_t played_ = 0;
  std::uint64_t dropped_ = 0;
  bool told_ = false;
};
