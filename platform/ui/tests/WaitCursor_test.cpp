/*
 * Checks that wait cursors nest: begins and ends are counted, and Qt's override cursor stays until
 * the count is back at 0.
 */
#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

bool WaitCursorShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

TEST(WaitCursor, NestedBeginsShowItUntilTheLastEndAndAnExceptionEndsItToo)
{
    ASSERT_EQ(WaitCursorDepth(), 0);
    {
        WaitCursor outer;
        EXPECT_TRUE(WaitCursorShown());
        BeginWaitCursor();
        EndWaitCursor();
        EXPECT_TRUE(WaitCursorShown()) << "the outer scope still waits";
        EXPECT_EQ(WaitCursorDepth(), 1);
    }
    EXPECT_FALSE(WaitCursorShown());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Unwinding destroys busy, which ends its wait.
    EXPECT_THROW(
        {
            WaitCursor busy;
            throw std::runtime_error("refused");
        },
        std::runtime_error);
    EXPECT_EQ(WaitCursorDepth(), 0);
    EXPECT_FALSE(WaitCursorShown());

    EndWaitCursor();
    EXPECT_EQ(WaitCursorDepth(), 0) << "an end without a begin does nothing";
    // Had the stray end taken the count below 0, this begin would not bring it to 1.
    WaitCursor again;
    EXPECT_TRUE(WaitCursorShown());
}

}  // namespace
