#pragma once
// What the trade and report tests share: moments and decimals from texts, a clock the tests set,
// and the sandbox fixture with a waitable trade table.
#include "link/Bcd.h"
#include "link/Link.h"
#include "link/Moment.h"
#include "tables/CurrencyDataObject.h"
#include "tables/CurrencyUserSettings.h"
#include "tables/ExchangeClock.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/TradeSortOrder.h"
#include "tables/WholeTable.h"

#include "tables/tests/CurrencyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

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

// The exchange clock of the tests; SetExchangeClock points at it while a ClockScope lives.
inline Moment& TestNow()
{
    static Moment now{};
    return now;
}
class ClockScope {
public:
    explicit ClockScope(const char* now) : ClockScope(At(now)) {}
    explicit ClockScope(const Moment& now)
    {
        TestNow() = now;
        SetExchangeClock([] { return TestNow(); });
        saved_ = g_LinkOpenMoment;
        g_LinkOpenMoment = TestNow();
    }
    void Set(const char* now) { Set(At(now)); }
    void Set(const Moment& now)
    {
        TestNow() = now;
        g_LinkOpenMoment = TestNow();
    }
    ~ClockScope()
    {
        SetExchangeClock(nullptr);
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

// A table filled directly, as the stream would under the registry lock.
template <class Table>
class LocalTable : public Table {
public:
    template <class... Args>
    explicit LocalTable(Args&&... args) : Table(std::forward<Args>(args)...)
    {
    }
    template <class Item>
    void Insert(const Item& item)
    {
        TableLock lock(this->Lock());
        this->InsertItem(item);
    }
    void Synchronize()
    {
        this->OnStreamBegin();
        this->OnSynchronized();
    }
};

// A registry of its own for local tables, with the sort orders put back afterwards.
struct LocalRegistry {
    SortOrderScope orders;
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
};

// The sandbox with the currency lists and the instruments table loaded into their globals.
class MarketSandboxTest : public currency_test::CurrencySandboxTest {
protected:
    class WaitableIssues : public CIssuesWideDataObject {
    public:
        explicit WaitableIssues(StreamRegistry& registry) : CIssuesWideDataObject(false, registry)
        {
            m_bWaitable = 1;
            Open(1);
        }
    };

    void SetUp() override
    {
        CurrencySandboxTest::SetUp();
        if (HasFatalFailure())
            return;
        issues = std::make_unique<WholeTable<WaitableIssues>>(registry);
        ASSERT_TRUE(issues->WaitSynchronized(20000));
        g_pIssuesWideDataObject = issues.get();
    }
    void TearDown() override
    {
        g_pIssuesWideDataObject = nullptr;
        issues.reset();
        CurrencySandboxTest::TearDown();
    }
    static CurRate Rate(const char* code)
    {
        CurRate r(QString::fromLatin1(code));
        r.Lookup();
        return r;
    }

    std::unique_ptr<WaitableIssues> issues;
    SortOrderScope sortOrders;
};

}  // namespace trade_test
