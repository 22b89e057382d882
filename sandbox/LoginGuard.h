#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

// Limits password guessing at the exchange's login judge. Failed logins are counted per user and
// per connection (the client's address): after each failure the next login of that user, or from
// that connection, waits a delay that doubles with every further failure before it is judged, and
// the failure that reaches the limit locks both for the lock time, in which a login is refused
// without being judged (and is not counted). Failures are forgotten a lock time after the last one,
// and when a lock ends. The clock is the owner's, so that tests move time instead of sleeping.
// Not locked: the exchange that owns it serialises every call.
class LoginGuard {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Clock = std::function<TimePoint()>;

  struct Limits {
    unsigned failuresBeforeLock = 5;
    std::chrono::milliseconds firstDelay{250};
    std::chrono::milliseconds lockTime{60000};
  };

  explicit LoginGuard(Clock clock = &std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

  void SetClock(Clock clock) { clock_ = std::move(clock); }
  void SetLimits(const Limits& limits) { limits_ = limits; }
  const Limits& CurrentLimits() const { return limits_; }

  // The limits a data set names in its "Logins.ini", section [Logins]: FailuresBeforeLock (1 to
  // 1000), FirstDelayMs (0 to 600000) and LockSeconds (1 to 86400); the defaults for keys it leaves
  // out, and for all of them without the file. False with the reason for a value that is no
  // number in its range; `limits` is then unchanged.
  static bool ReadLimits(const std::string& folder, Limits& limits, std::string* error);

  // How long a login of the user from the connection must still wait (zero: it is judged now), and
  // whether that is a lock.
  struct Pause {
    std::chrono::milliseconds wait{0};
    bool locked = false;
  };
  Pause Wait(const std::string& connection, const std::string& user);
  // Counts a failed login against the connection and, when one is given, the user. Returns the
  // connection's failures, the limit when this one locked it.
  unsigned Failed(const std::string& connection, const std::string& user);
  // An accepted login clears what the connection and the user had against them.
  void Succeeded(const std::string& connection, const std::string& user);

 private:
  struct Record {
    unsigned failures = 0;
    TimePoint last{};
    TimePoint until{};  // no login is judged before this
    bool locked = false;  // until ends a lock
  };
  using Records = std::map<std::string, Record>;

  unsigned Count(Records& records, const std::string& key, TimePoint now);
  // Drops the records that hold nothing any more, once there are many.
  void Forget(Records& records, TimePoint now);

  Clock clock_;
  Limits limits_;
  Records connections_;
  Records users_;
};
