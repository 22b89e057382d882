#pragma once
// What the trade and report tests share: moments and decimals from texts, a clock the tests set,
// and the sandbox fixture with a waitable trade table.
#include "link/Bcd.h"
#include "link/Link.h"
#include "link/Moment.h"
#include "tables/TradeSortOrder.h"

#include "tables/tests/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace trade_test {

inline Moment At(const char* text)
{
    Moment m{};
    EXPECT_EQ(MomentFromText(m, text), kResultOk) << text;
    return m;
}

template <std::size_t N>
void SetDecimal(std::uint8_t (&bytes)[N], BcdFormat format, const char* text)
{
    static_assert(N >= 8);
    EXPECT_EQ(BcdFromTextA(bytes, format, text), kResultOk) << text;
}

// The exchange clock of the tests; SetTradeClock points at it while a ClockScope lives.
inline Moment& TestNow()
{
    static Moment now{};
    return now;
}
class ClockScope {
public:
    explicit ClockScope(const char* now)
    {
        TestNow() = At(now);
        SetTradeClock([] { return TestNow(); });
        saved_ = g_LinkOpenMoment;
        g_LinkOpenMoment = TestNow();
    }
    void Set(const char* now)
    {
        TestNow() = At(now);
        g_LinkOpenMoment = TestNow();
    }
    ~ClockScope()
    {
        SetTradeClock(nullptr);
        g_LinkOpenMoment = saved_;
    }

private:
    Moment saved_{};
};

// Sort orders put back after each test.
class SortOrderScope {
public:
    SortOrderScope() : trade_(TradeSortOrder.Get()), report_(ReportSortOrder.Get()) {}
    ~SortOrderScope()
    {
        TradeSortOrder.Set(trade_);
        ReportSortOrder.Set(report_);
    }

private:
    SortOrder trade_;
    SortOrder report_;
};

}  // namespace trade_test
