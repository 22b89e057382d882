// The filter panel's typing delay: keystrokes send nothing and restart the delay; once the typing pauses,
// one notification carries the text as typed.
#include "toolkit/dialogs/FilterPanelDlg.h"

#include "toolkit/tests/FixtureResources.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include <QElapsedTimer>

namespace {

constexpr WPARAM kTextCode = 39;

class TypingPanel : public CFilterPanelDlg {
public:
    TypingPanel() : CFilterPanelDlg(IDD_FIXTURE_PAGE, IDC_FIXTURE_PAGE_EDIT, kTextCode) {}
};

// The page's stand-in: each WM_FE_CONTROLCMD with its text and when it came.
class PageStandIn : public Window {
public:
    struct Received {
        WPARAM code;
        QString text;
        qint64 at;
    };
    std::vector<Received> received;
    QElapsedTimer clock;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_FE_CONTROLCMD) {
            received.push_back({wParam, *reinterpret_cast<const QString*>(lParam), clock.elapsed()});
            return 0;
        }
        return Window::WindowProc(message, wParam, lParam);
    }
};

class FilterPanelTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        RegisterFixtureResources();
        page.clock.start();
        ASSERT_TRUE(page.Create(QStringLiteral("PageStandIn"), QStringLiteral("page"), WS_OVERLAPPEDWINDOW,
                                RECT{40, 40, 640, 200}, nullptr));
        ASSERT_TRUE(panel.Create(IDD_FIXTURE_PAGE, &page));
        panel.ShowWindow(SW_SHOW);
        page.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        panel.DestroyWindow();
        page.DestroyWindow();
        LanguageFileTest::TearDown();
    }

    QLineEdit* Edit() { return qobject_cast<QLineEdit*>(panel.GetFilterEdit()->GetWidget()); }

    PageStandIn page;
    TypingPanel panel;
};

TEST_F(FilterPanelTest, KeystrokesSendNothingAndTheTickSendsTheTextOnce)
{
    ASSERT_NE(Edit(), nullptr);
    QTest::keyClicks(Edit(), QStringLiteral("alfa b"));
    EXPECT_TRUE(page.received.empty()) << "nothing per keystroke";
    EXPECT_TRUE(panel.IsTypingTimerRunning());

    panel.SendMessage(WM_TIMER, CFilterPanelDlg::kTypingTimer + 1);
    EXPECT_TRUE(page.received.empty()) << "another timer is not the typing delay";
    EXPECT_TRUE(panel.IsTypingTimerRunning());

    panel.SendMessage(WM_TIMER, CFilterPanelDlg::kTypingTimer);
    EXPECT_FALSE(panel.IsTypingTimerRunning());
    ASSERT_EQ(page.received.size(), 1u);
    EXPECT_EQ(page.received[0].code, kTextCode);
    EXPECT_EQ(page.received[0].text, QStringLiteral("alfa b"));
    EXPECT_EQ(panel.m_strFilter, QStringLiteral("alfa b"));
}

// The real delay: a second keystroke after a short gap restarts it, so the text goes out a whole delay
// after the last keystroke, once, as typed.
TEST_F(FilterPanelTest, AKeystrokeRestartsTheDelayAndThePauseSendsTheTextOnce)
{
    constexpr qint64 kGap = 300;
    // Timers may end a little early (coarse timers by up to 5%).
    constexpr qint64 kSlack = 100;
    ASSERT_NE(Edit(), nullptr);
    QTest::keyClick(Edit(), Qt::Key_A);
    const qint64 first = page.clock.elapsed();
    while (page.clock.elapsed() - first < kGap)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::keyClick(Edit(), Qt::Key_B);
    const qint64 last = page.clock.elapsed();
    EXPECT_TRUE(panel.IsTypingTimerRunning());

    ASSERT_TRUE(WaitUntil([&] { return !page.received.empty() && !panel.IsTypingTimerRunning(); }));
    const PageStandIn::Received& sent = page.received.back();
    EXPECT_EQ(sent.text, QStringLiteral("ab"));
    EXPECT_GE(sent.at - last, static_cast<qint64>(CFilterPanelDlg::kTypingDelay) - kSlack)
        << "the second keystroke restarted the delay";
    if (page.received.size() > 1) {
        // Only a machine stalled for a whole delay between the two keystrokes lets "a" go out first.
        ASSERT_EQ(page.received.size(), 2u);
        EXPECT_EQ(page.received[0].text, QStringLiteral("a"));
        EXPECT_GE(page.received[0].at - first, static_cast<qint64>(CFilterPanelDlg::kTypingDelay) - kSlack);
    }
}

}  // namespace
