#pragma once
// A quote pane under test: a main window that records the commands it is sent, a host window that
// keeps the instruments it is told, the toolkit's record transfer and a fixed exchange clock.
#include "quotes/CounterOrder.h"
#include "quotes/tests/QuoteWindowSupport.h"

#include "toolkit/ToolkitRecordTransfer.h"

#include "link/Bcd.h"
#include "platform/ui/WinApp.h"
#include "tables/ExchangeClock.h"

#include <gtest/gtest.h>

#include <string>

namespace quote_window_test {

inline std::string QuantityText(const std::uint8_t* qty)
{
    char text[40] = {};
    BcdToTextA(text, qty, kBcdQuantity);
    return text;
}

// The exchange clock of the pane tests: 2026/12/14 10:10:00 unless a test moves it.
inline Moment& PaneTestClock()
{
    static Moment clock{2026, 12, 14, 10, 10, 0, 0};
    return clock;
}
inline Moment ReadPaneTestClock() { return PaneTestClock(); }

class QuotePaneTest : public QuoteWindowTest {
protected:
    void SetUp() override
    {
        QuoteWindowTest::SetUp();
        PaneTestClock() = Moment{2026, 12, 14, 10, 10, 0, 0};
        SetExchangeClock(&ReadPaneTestClock);
        SetRecordTransfer(&transfer);
        ASSERT_TRUE(mainWindow.Create(QStringLiteral("Main"), QStringLiteral("Main"), WS_OVERLAPPEDWINDOW,
                                      RECT{0, 0, 100, 100}, nullptr));
        app_->m_pMainWnd = &mainWindow;
    }
    // The pane goes first: the derived fixtures destroy theirs before calling this.
    void TearDown() override
    {
        host.DestroyWindow();
        app_->m_pMainWnd = nullptr;
        mainWindow.DestroyWindow();
        SetRecordTransfer(nullptr);
        SetQuickOrderOpener(nullptr);
        SetExchangeClock(nullptr);
        QuoteWindowTest::TearDown();
    }

    CToolkitRecordTransfer transfer;
    CommandRecorder mainWindow;
    IssueRecorder host;
};

}  // namespace quote_window_test
