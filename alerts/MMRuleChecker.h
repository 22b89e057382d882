#pragma once
// The market-maker rule (kind 4): the trader is warned when the firm quotes too few of the
// market-making instruments on both sides. The market-making page marks the instruments it finds
// unfulfilled (CAlertsListImpl::MarkMMRuleIssue) and may fire the rule at once
// (CAlertsListImpl::FireMMRuleAlert); a thread of the engine counts the firm's own quotes every five
// minutes and fires the rule, with the marks it holds, when fewer than five such instruments are
// quoted both ways.
//
// The thread never holds the rule gate while it waits for the table lock: it reads the rule's period
// under the gate, counts under the table lock alone, then takes the table lock and the gate, in the
// stream threads' order, to fire. Its waits end at once when the engine goes.
#include "alerts/AlertRecord.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CAlertsListImpl;
class CAlertPriceDataObject;
class CAlertQuoteDataObject;

// How many market-making instruments the firm must quote on both sides.
inline constexpr int kMMRuleQuotedInstruments = 5;

// The rule the market-maker checks use: the last enabled kind-4 rule whose check is on; null when
// there is none.
CAlertRecord* FindMMRule(std::vector<CAlertRecord>& rules);

// Whether cycle `cycle` checks, given the rule's period (0 "5 min", 1 "15 min", 2 "1 hour") and the
// last checking cycle: every cycle, every fourth, every thirteenth; another period never checks.
bool MMRuleCheckDue(std::int32_t period, int cycle, int lastCheck);

// The market-making instruments (those whose properties hold `property` as an item) on which `firm`
// has both an ask and a bid quote. Takes the table lock of the two objects, which is one lock
// (the stream registry's); the caller holds no alerts gate.
int CountTwoSidedInstruments(CAlertPriceDataObject& prices, CAlertQuoteDataObject& quotes, const QString& property,
                             const QString& firm);

// The waits and the clock of the checker, a seam of its own so that a test runs its cycles in
// made-up time.
class CMMRuleTiming {
public:
    virtual ~CMMRuleTiming() = default;
    // Waits the time; false when Interrupt came first (then every later wait ends at once too).
    virtual bool Sleep(std::chrono::milliseconds time) = 0;
    virtual void Interrupt() = 0;
    // The local time, whole seconds: the moment of a marking or an immediate alert.
    virtual Moment Now() = 0;
    // On the checker thread, just before a check takes the table lock.
    virtual void BeforeCount() {}
};

// The wall clock, and waits on a condition that the engine's end interrupts.
class CMMRuleWallTiming : public CMMRuleTiming {
public:
    bool Sleep(std::chrono::milliseconds time) override;
    void Interrupt() override;
    Moment Now() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bInterrupted = false;  // under m_mutex
};

// The checker thread: runs the engine's CheckMMRuleThread from the engine's start to its end.
class CMMRuleChecker {
public:
    static constexpr std::chrono::milliseconds kCycle{300000};

    CMMRuleChecker(CAlertsListImpl& engine, CMMRuleTiming& timing);
    // Interrupts the thread's wait and waits for the thread.
    ~CMMRuleChecker();
    CMMRuleChecker(const CMMRuleChecker&) = delete;
    CMMRuleChecker& operator=(const CMMRuleChecker&) = delete;

private:
    CMMRuleTiming& m_timing;
    std::thread m_thread;
};
