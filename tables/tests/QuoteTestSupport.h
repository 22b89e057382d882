#pragma once
// What the quote and order table tests share: a sandbox exchange with a session logged in as
// ALFA@trader1, the instruments table and the currency list in their globals, a fixed exchange
// clock, a window handle that records WM_FE_WATCHCHANGED, and orders sent through the link.
#include "link/Link.h"
#include "link/VoiceNotice.h"
#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "link/tests/TransactionFixtures.h"
#include "link/tests/TransactionTestSupport.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/comm/Larnix.h"
#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PostTarget.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/CurRate.h"
#include "tables/CurrencyDataObject.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/QuoteItem.h"
#include "tables/TableServices.h"
#include "tables/WholeTable.h"
#include "tables/tests/AppSupport.h"
#include "tables/tests/BackServTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quote_test {

using namespace std::chrono_literals;

using app_test::EnsureApp;

// Runs posts and waits until the condition holds (at most 20 s).
inline bool WaitUntil(const std::function<bool()>& condition)
{
    EnsureApp();
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (;;) {
        QCoreApplication::processEvents();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
}

inline Moment At(int hour, int minute, int second)
{
    return Moment{2026, 12, 14, static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute),
                  static_cast<std::uint8_t>(second), 0};
}

// The exchange clock of the tests: 2026/12/14 10:10:00 unless a test moves it.
inline Moment& TestClock()
{
    static Moment clock = At(10, 10, 0);
    return clock;
}
inline Moment ReadTestClock() { return TestClock(); }

// A window that keeps the WM_FE_WATCHCHANGED it receives.
class WatchWindow final : public PostTarget {
public:
    WatchWindow()
    {
        EnsureApp();
        hwnd = HandleTable::Register(this);
    }
    ~WatchWindow() { HandleTable::Retire(hwnd); }
    WatchWindow(const WatchWindow&) = delete;
    WatchWindow& operator=(const WatchWindow&) = delete;

    LRESULT DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_FE_WATCHCHANGED)
            changes.push_back({wParam, static_cast<int>(lParam)});
        return 0;
    }
    void DeliverInvalidate() override {}
    int Count(int what) const
    {
        int n = 0;
        for (const auto& c : changes)
            n += c.second == what;
        return n;
    }

    Hwnd hwnd;
    std::vector<std::pair<WPARAM, int>> changes;
};

template <class Table>
std::vector<int> Ids(const Table& t)
{
    std::vector<int> ids;
    for (const auto& r : t.Rows())
        ids.push_back(r.id);
    return ids;
}

// Colours numbered by folder and id, so that a test sees which one was taken.
class NumberedColors : public TableServices {
public:
    COLORREF GetAppColor(int folder, int colour) override { return static_cast<COLORREF>(folder * 1000 + colour); }
};

inline void SetPrice(std::uint8_t (&field)[8], const char* text) { BcdFromTextA(field, kBcdPrice, text); }
inline void SetQty(std::uint8_t (&field)[8], const char* text) { BcdFromTextA(field, kBcdQuantity, text); }

// The error sounds that reached the exchange's voice service while `act` ran: a notice of another kind
// posted afterwards arrives behind them.
inline std::size_t VoiceBeepsDuring(SandboxExchange& exchange, const std::function<void()>& act)
{
    const auto count = [&](std::uint16_t type) {
        std::size_t n = 0;
        for (const SandboxMessage& m : exchange.ReceivedAt(kVoiceAddress))
            n += m.type == type ? 1 : 0;
        return n;
    };
    const std::size_t beeps = count(link_msg::VoiceBeep);
    const std::size_t marks = count(link_msg::VoiceMode);
    act();
    PostVoiceMode(0);
    EXPECT_TRUE(WaitUntil([&] { return count(link_msg::VoiceMode) > marks; }));
    return count(link_msg::VoiceBeep) - beeps;
}

class QuoteSandboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        // The tables' own filters are tried on every firm's rows: the session is an administrator's,
        // whose streams carry them all (a member's carry its own firm's and the market's).
        sandbox.Exchange().SetAdministrators({"ALFA@trader1"});
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        TestClock() = At(10, 10, 0);
        SetExchangeClock(&ReadTestClock);
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(true, registry);
        ASSERT_TRUE(WaitUntil([&] { return issues->IsSynchronized(); }));
        g_pIssuesWideDataObject = issues.get();
    }
    void TearDown() override
    {
        g_pIssuesWideDataObject = nullptr;
        g_pCurrencyDataObject = nullptr;
        g_pBaseCurrencyDataObject = nullptr;
        SetExchangeClock(nullptr);
        g_strLoginName1.Clear();
        currencies.reset();
        baseCurrencies.reset();
        issues.reset();
        sandbox.Stop();
    }

    SandboxExchange& Exchange() { return sandbox.Exchange(); }
    // A row of the sandbox's "Registry" (a reference list's entry).
    void InsertRegistry(const char* section, const char* name, const char* value)
    {
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow(
            "Registry", {{"section", section}, {"item_name", name}, {"item_value", value}, {"area", " "}}, nullptr,
            &error))
            << error;
    }

    void OpenCurrencies()
    {
        currencies = std::make_unique<WholeTable<CCurrencyDataObject>>(registry);
        baseCurrencies = std::make_unique<WholeTable<CBaseCurrencyDataObject>>(registry);
        ASSERT_TRUE(WaitUntil([&] { return currencies->IsSynchronized() && baseCurrencies->IsSynchronized(); }));
        g_pCurrencyDataObject = currencies.get();
        g_pBaseCurrencyDataObject = baseCurrencies.get();
    }

    // A quote row of the sandbox with the cells given over a plain active bid of ALFA on NWND.
    std::uint32_t InsertQuote(const CellTexts& cells)
    {
        CellTexts all = {{"moment", "2026/12/14 10:07:00.00"},
                         {"type", "B"},
                         {"issueID", "1"},
                         {"issue_name", "NWND"},
                         {"firmID", "1"},
                         {"firm_name", "ALFA"},
                         {"wks", "trader1"},
                         {"price", "100.00000"},
                         {"qty", "100"},
                         {"paycond", "U"},
                         {"delivery_days", "2"},
                         {"settl_pair", "ALF01"},
                         {"catalyst", "1"},
                         {"order_type", "1"}};
        return InsertRowOver("Quote", std::move(all), cells);
    }
    // A row of the table: the defaults with the cells given in place of theirs, or added.
    std::uint32_t InsertRowOver(const char* table, CellTexts all, const CellTexts& cells)
    {
        for (const auto& [column, value] : cells) {
            bool replaced = false;
            for (auto& [c, v] : all)
                if (c == column) {
                    v = value;
                    replaced = true;
                }
            if (!replaced)
                all.push_back({column, value});
        }
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow(table, all, &id, &error)) << error;
        return id;
    }
    void ChangeQuote(std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        EXPECT_TRUE(Exchange().ChangeRow("Quote", id, cells, &error)) << error;
    }
    void DeleteQuote(std::uint32_t id)
    {
        std::string error;
        EXPECT_TRUE(Exchange().DeleteRow("Quote", id, &error)) << error;
    }
    std::uint32_t InsertIssue(const CellTexts& cells)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("Issue", cells, &id, &error)) << error;
        return id;
    }

    // An order sent as the order dialogs send it (unsigned, to the back server); the reply's id, 0
    // when it was refused.
    std::uint32_t SendOrder(char action, std::uint32_t id, char side, const char* issue, const char* price)
    {
        MsgOrder o = FilledOrder();
        o.msg_action = action;
        o.id = id;
        o.type = side;
        o.issueID = 0;  // found by its name
        SetText(o.issue_name, issue);
        SetText(o.i_code, "");
        o.type_wks = 0;
        SetDecimal(o.price, kBcdPrice, price);
        SetText(o.memo, "sent");
        SetText(o.settl_pair, "ALF09");
        Record record;
        EXPECT_EQ(ComposeMsgOrder(o, record.r), kResultOk);
        record.r.type = kMsgTypeOrder;
        MsgTransactionReply reply{};
        std::string error;
        return backserv_test::SendTransaction(record.r, reply, error) && reply.status == 0 ? reply.id : 0;
    }

    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    std::unique_ptr<CIssuesWideDataObject> issues;
    std::unique_ptr<CCurrencyDataObject> currencies;
    std::unique_ptr<CBaseCurrencyDataObject> baseCurrencies;
};

}  // namespace quote_test
