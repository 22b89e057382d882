#pragma once
// The market-maker checker in made-up time: each wait of the checker is five minutes that pass at
// once when the test lets cycles run, and the clock reads that time.
#include "alerts/AlertsList.h"
#include "alerts/MMRuleChecker.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace alert_test {

class VirtualMMTiming : public CMMRuleTiming {
public:
    // The engine's log size, read at every wait: a firing between two waits is a cycle that fired.
    explicit VirtualMMTiming(CAlertsListImpl& engine) : m_engine(engine) {}

    bool Sleep(std::chrono::milliseconds time) override
    {
        std::size_t logged = 0;
        {
            CAlertsDataLock log(m_engine.Log());
            logged = m_engine.Log().records.size();
        }
        std::unique_lock lock(m_mutex);
        if (logged > m_logged)
            m_firedAt.push_back(m_minutes);
        m_logged = logged;
        ++m_waits;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_interrupted || m_allowed > 0; });
        if (m_interrupted)
            return false;
        --m_allowed;
        m_minutes += static_cast<int>(time.count() / 60000);
        return true;
    }
    void Interrupt() override
    {
        const std::lock_guard lock(m_mutex);
        m_interrupted = true;
        m_changed.notify_all();
    }
    Moment Now() override
    {
        const std::lock_guard lock(m_mutex);
        Moment now{2026, 12, 14, 0, 0, 0, 0};
        now.hour = static_cast<std::uint8_t>(9 + m_minutes / 60);
        now.minute = static_cast<std::uint8_t>(m_minutes % 60);
        return now;
    }
    void BeforeCount() override
    {
        if (beforeCount)
            beforeCount();
    }

    // Lets `cycles` cycles run and waits until the checker waits again after the last of them.
    bool RunCycles(int cycles)
    {
        StartCycles(cycles);
        return WaitParked();
    }
    // Lets cycles start without waiting for their end.
    void StartCycles(int cycles)
    {
        const std::lock_guard lock(m_mutex);
        m_allowed += cycles;
        m_granted += cycles;
        m_changed.notify_all();
    }
    // Waits until every cycle let run has ended and the checker waits for the next.
    bool WaitParked()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_waits >= m_granted + 1; });
    }
    // The made-up minutes (from the start) of the cycles that fired.
    std::vector<int> FiredAt()
    {
        const std::lock_guard lock(m_mutex);
        return m_firedAt;
    }

    std::function<void()> beforeCount;  // set before the cycles run

private:
    CAlertsListImpl& m_engine;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_minutes = 0;
    int m_waits = 0;
    int m_allowed = 0;
    int m_granted = 0;
    bool m_interrupted = false;
    std::size_t m_logged = 0;
    std::vector<int> m_firedAt;
};

// A market-maker rule with its check on: period 0 "5 min", 1 "15 min", 2 "1 hour".
inline CAlertRecord MMRule(std::int32_t period, bool checkOn = true)
{
    CAlertRecord rule;
    rule.m_nType = kAlertMarketMakerRule;
    rule.m_bEnabled = 1;
    rule.m_nPriceTypes = checkOn ? 1 : 0;
    rule.m_nAction = 1;
    rule.m_nAction2 = period;
    rule.m_strNote = QStringLiteral("quote both sides");
    return rule;
}

inline void SetRules(CAlertsListImpl& engine, std::vector<CAlertRecord> rules)
{
    CAlertsDataLock lock(engine.Rules());
    engine.Rules().records = std::move(rules);
}

inline CAlertRecord RuleAt(CAlertsListImpl& engine, std::size_t index)
{
    CAlertsDataLock lock(engine.Rules());
    return engine.Rules().records.at(index);
}

inline std::vector<CAlertRecord> LoggedAlerts(CAlertsListImpl& engine)
{
    CAlertsDataLock lock(engine.Log());
    return {engine.Log().records.begin(), engine.Log().records.end()};
}

}  // namespace alert_test
