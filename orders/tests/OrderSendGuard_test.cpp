// The send-interval guard: a second order within 500 ms of the last one that went is refused, with its
// text, the error sound and its trace line; the tick comes from the order dialogs' clock.
#include "orders/OrderSendGuard.h"

#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::uint32_t OrderSendGuardQuiet(LarnixMsg*, LarnixMsg*)
{
    return kLarnixReplyNow;
}

// The guard is driven by a hand-set tick and watched from three sides: the status text, the beeps
// that reach a peer on the in-process bus, and the lines in the trace file.
class OrderSendGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        log_ = dir_.filePath(QStringLiteral("trace.log"));
        const QString ini = dir_.filePath(QStringLiteral("VAZUZO.ini"));
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[LARNIX]\nTransport=inproc\nLOGFILE=" + log_.toUtf8() + "\n");
        file.close();
        ASSERT_TRUE(LarnixOpenPath(ini.toUtf8().constData())) << LarnixGetLastError();
        ASSERT_TRUE(LarnixRegisterCallback("GUI3", &OrderSendGuardQuiet));
        ASSERT_TRUE(voice_.Register(".Voice"));
        // The clock captures the fixture, so TearDown must take it away before the fixture is
        // gone.
        SetOrderDialogClock([this] { return tick_; });
    }
    void TearDown() override
    {
        SetOrderDialogClock({});
        voice_.Close();
        LarnixClose();
    }
    // A file that cannot be opened counts as no lines.
    int TraceLines() const
    {
        QFile file(log_);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return static_cast<int>(file.readAll().count("TRACE: Send order interval limit (500 msec) exceeded. Order rejected."));
    }
    // Beeps may arrive on another thread after Pass has returned, so they are polled for every 2
    // ms, up to 20 seconds. A count above the one asked for also ends the wait.
    bool WaitForBeeps(int count) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (beeps_.load() < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    QTemporaryDir dir_;
    QString log_;
    std::uint32_t tick_ = 0;
    std::atomic<int> beeps_{0};
    // Declared after the counter and so destroyed before it, as its handler writes to it. A call
    // without a message is answered but not counted.
    LarnixPeer voice_{[this](LarnixMsg* msg, LarnixMsg*) -> std::uint32_t {
        if (msg)
            ++beeps_;
        return kLarnixReplyNow;
    }};
};

TEST_F(OrderSendGuardTest, ASecondOrderWithin500msOfTheLastThatWentIsRefused)
{
    // The steps build on each other: each is measured from the last one that passed. Across the
    // wrap, unsigned subtraction still gives the distance: 0xF0 - 0xFFFFFF00 is 0x1F0, or 496, and
    // 0xF5 gives 501.
    const struct {
        std::uint32_t tick;
        bool passes;
        const char* why;
    } steps[] = {
        {0, true, "the first order goes, even at tick 0"},
        {100, false, "100 ms later"},
        {500, false, "exactly 500 ms is not more than 500"},
        {501, true, "501 ms after the last that went; the refusals moved nothing"},
        {900, false, "399 ms after it"},
        {0xFFFFFF00u, true, "long after"},
        {0x000000F0u, false, "the tick wrapped: 496 ms"},
        {0x000000F5u, true, "the tick wrapped: 501 ms"},
    };
    COrderSendGuard guard;
    int refused = 0;
    for (const auto& step : steps) {
        tick_ = step.tick;
        // The preset text shows that a pass leaves the status as it was.
        QString status = QStringLiteral("earlier");
        EXPECT_EQ(guard.Pass(status), step.passes) << step.why;
        if (step.passes) {
            EXPECT_EQ(status, QStringLiteral("earlier")) << step.why;
            continue;
        }
        ++refused;
        EXPECT_EQ(status, QStringLiteral("Send order interval limit (500 msec) exceeded. Order rejected.")) << step.why;
    }
    EXPECT_TRUE(WaitForBeeps(refused));
    EXPECT_EQ(TraceLines(), refused);
    guard.Reset();
    // Only 1 ms after the last pass at 0xF5, so without the reset this would be refused.
    tick_ = 0x000000F6u;
    QString status;
    EXPECT_TRUE(guard.Pass(status)) << "a reset dialog has sent nothing yet";
}

// At 1100 the sell page passes though the buy page sent 100 ms before, while the buy page itself
// is still refused at that tick: the last send belongs to the guard object, not to the program.
TEST_F(OrderSendGuardTest, EachDialogKeepsItsOwnLastSend)
{
    COrderSendGuard buyPage, sellPage;
    QString status;
    tick_ = 1000;
    EXPECT_TRUE(buyPage.Pass(status));
    tick_ = 1100;
    EXPECT_TRUE(sellPage.Pass(status));
    EXPECT_FALSE(buyPage.Pass(status));
}

}  // namespace
