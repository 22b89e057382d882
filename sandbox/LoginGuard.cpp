/*
 * Turns failed logins into waiting times, kept in two tables of records, one by connection and one
 * by user. Failed runs Count on each table, which raises the record's count and sets the moment
 * until which logins wait; Wait only reads those moments, and Succeeded erases both records. The
 * moments come from clock_ and the lengths from limits_, while ReadLimits just fills a Limits from
 * an ini file and touches no guard.
 */
#include "sandbox/LoginGuard.h"

#include "platform/os/Profile.h"

#include <QFile>

#include <algorithm>
#include <charconv>

namespace {

constexpr const char* kFile = "Logins.ini";
constexpr const char* kSection = "Logins";
// Records beyond this many are looked through for ones to forget; never more than the most.
constexpr std::size_t kRecordsKept = 1024;
constexpr std::size_t kRecordsMost = 65536;

// A whole decimal number within [low, high]; false for anything else.
bool ReadLimitNumber(const std::string& path, const char* key, long low, long high, long& value, std::string* error) {
  const std::string text = GetPrivateProfileString(kSection, key, "", path);
  // An absent or empty key leaves value as the caller set it, which is how the defaults survive.
  if (text.empty()) return true;
  long number = 0;
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must reach the end of the text, so "5x" is turned down; from_chars itself reports
  // overflow.
  if (failed != std::errc() || end != text.data() + text.size() || number < low || number > high) {
    if (error)
      *error = std::string(kFile) + ": [" + kSection + "] " + key + " must be a number from " + std::to_string(low) +
               " to " + std::to_string(high) + ", not \"" + text + "\"";
    return false;
  }
  value = number;
  return true;
}

}  // namespace

bool LoginGuard::ReadLimits(const std::string& folder, Limits& limits, std::string* error) {
  const std::string path = folder + "/" + kFile;
  if (!QFile::exists(QString::fromStdString(path))) return true;
  long failures = static_cast<long>(limits.failuresBeforeLock);
  long delay = static_cast<long>(limits.firstDelay.count());
  long lock = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(limits.lockTime).count());
  // All three go into locals first, so a bad LockSeconds cannot leave the two earlier limits
  // applied.
  if (!ReadLimitNumber(path, "FailuresBeforeLock", 1, 1000, failures, error) ||
      !ReadLimitNumber(path, "FirstDelayMs", 0, 600000, delay, error) ||
      !ReadLimitNumber(path, "LockSeconds", 1, 86400, lock, error))
    return false;
  limits.failuresBeforeLock = static_cast<unsigned>(failures);
  limits.firstDelay = std::chrono::milliseconds(delay);
  limits.lockTime = std::chrono::seconds(lock);
  return true;
}

// The later of the two moments decides the wait. The lookup uses find, so asking about an unknown
// key adds no record.
LoginGuard::Pause LoginGuard::Wait(const std::string& connection, const std::string& user) {
  const TimePoint now = clock_();
  TimePoint until = now;
  bool locked = false;
  for (const auto& [records, key] : {std::pair<const Records*, const std::string*>{&connections_, &connection},
                                     {&users_, &user}}) {
    const auto it = records->find(*key);
    if (it == records->end() || it->second.until <= now) continue;
    until = std::max(until, it->second.until);
    locked = locked || it->second.locked;
  }
  // Rounded up: a wait of a fraction of a millisecond is still a wait.
  return {std::chrono::ceil<std::chrono::milliseconds>(until - now), locked};
}

unsigned LoginGuard::Failed(const std::string& connection, const std::string& user) {
  const TimePoint now = clock_();
  const unsigned failures = Count(connections_, connection, now);
  if (!user.empty()) Count(users_, user, now);
  return failures;
}

void LoginGuard::Succeeded(const std::string& connection, const std::string& user) {
  connections_.erase(connection);
  users_.erase(user);
}

unsigned LoginGuard::Count(Records& records, const std::string& key, TimePoint now) {
  // Forget has to run before the record is fetched, since it may erase the very record the
  // reference would name.
  Forget(records, now);
  Record& record = records[key];
  if (record.failures > 0 && now - record.last >= limits_.lockTime) record.failures = 0;
  record.last = now;
  record.locked = ++record.failures >= limits_.failuresBeforeLock;
  if (record.locked) {
    record.failures = 0;  // the lock ends the count
    record.until = now + limits_.lockTime;
    return limits_.failuresBeforeLock;
  }
  // The delay doubles with every failure, and never outgrows the lock.
  const unsigned doublings = std::min(record.failures - 1, 30u);
  // By default the failures wait 250, 500, 1000 and 2000 ms, and the fifth locks. With at most 30
  // doublings even a first delay of 600000 ms stays within 64 bits.
  record.until = now + std::min(limits_.firstDelay * (std::int64_t{1} << doublings),
                                std::chrono::duration_cast<std::chrono::milliseconds>(limits_.lockTime));
  return record.failures;
}

void LoginGuard::Forget(Records& records, TimePoint now) {
  if (records.size() < kRecordsKept) return;
  for (auto it = records.begin(); it != records.end();) {
    // Spent means that the wait is over and that a lock time has passed since the last failure,
    // when Count would start from zero anyway.
    const bool spent = now >= it->second.until && now - it->second.last >= limits_.lockTime;
    it = spent ? records.erase(it) : std::next(it);
  }
  // At 65536 records one is erased, so the one Count may add next brings the table back to 65536
  // and not past it.
  if (records.size() < kRecordsMost) return;
  // Many connections failing at once: the one failed longest ago is given up first.
  records.erase(std::min_element(records.begin(), records.end(),
                                 [](const auto& a, const auto& b) { return a.second.last < b.second.last; }));
}
