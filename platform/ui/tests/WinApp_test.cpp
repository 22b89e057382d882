/*
 * Runs the application's message loop against windows whose handlers throw, quit or count, and
 * checks what the loop does next. TestApp records the exceptions and idle calls the loop hands it,
 * while a RecordingWindow's onMessage plays the message handler. Messages are posted before Run
 * and wait in the queue until the loop dispatches them. The loop tests therefore need a handler
 * that ends the loop, through PostQuitMessage, an exception nobody takes, or EndDialog.
 */
#include "platform/ui/WinApp.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/post/Post.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

constexpr UINT WM_TEST_THROW = WM_USER + 20;
constexpr UINT WM_TEST_AFTER = WM_USER + 21;
constexpr UINT WM_TEST_COUNT = WM_USER + 22;

class TestApp : public WinApp {
public:
    TestApp() : WinApp(QStringLiteral("Vantor Test")) {}
    std::vector<std::string> caught;
    std::vector<LONG> idleCounts;
    bool idleWantsMore = false;

    // Rethrowing is the way to get the type back out of an exception_ptr. True means the exception
    // is dealt with and the loop goes on; false makes Run end and throw it to its caller.
    bool OnLoopException(std::exception_ptr error) override
    {
        try {
            std::rethrow_exception(error);
        } catch (const std::runtime_error& e) {
            caught.push_back(e.what());
            return true;
        } catch (const std::u16string& s) {
            caught.push_back(QString::fromStdU16String(s).toStdString());
            return true;
        } catch (...) {
            return false;
        }
    }

    std::function<void(LONG)> onIdle;

    BOOL OnIdle(LONG count) override
    {
        idleCounts.push_back(count);
        if (onIdle)
            onIdle(count);
        WinApp::OnIdle(count);
        // The base class's answer is dropped. With idleWantsMore set, counts 0 and 1 ask for
        // another call and count 2 does not, so one idle round gives 0, 1, 2.
        return idleWantsMore && count < 2;
    }
};

TEST(WinApp, ExceptionFromAHandlerReachesTheLoopHandlerAndTheLoopGoesOn)
{
    TestApp app;
    RecordingWindow w;
    ASSERT_TRUE(w.CreatePlain());
    int after = 0;
    w.onMessage = [&](UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_TEST_THROW)
            throw std::runtime_error("bad row");
        if (m == WM_TEST_COUNT)
            throw std::u16string(u"wide text");
        if (m == WM_TEST_AFTER) {
            ++after;
            PostQuitMessage(3);
        }
        return 0;
    };
    // The throwing messages go first, so the third is reached only if the loop outlives both. Its
    // handler's quit code, 3, is what Run returns.
    PostMessage(w.GetSafeHwnd(), WM_TEST_THROW);
    PostMessage(w.GetSafeHwnd(), WM_TEST_COUNT);
    PostMessage(w.GetSafeHwnd(), WM_TEST_AFTER);
    EXPECT_EQ(app.Run(), 3);
    EXPECT_EQ(app.caught, (std::vector<std::string>{"bad row", "wide text"}));
    EXPECT_EQ(after, 1);
}

TEST(WinApp, AnExceptionTheHandlerDoesNotTakeEndsRunAndIsRethrown)
{
    TestApp app;
    RecordingWindow w;
    ASSERT_TRUE(w.CreatePlain());
    // An int matches neither of the types OnLoopException catches, so it answers false.
    w.onMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT { throw 42; };
    PostMessage(w.GetSafeHwnd(), WM_TEST_THROW);
    EXPECT_THROW(app.Run(), int);
}

TEST(WinApp, IdleRunsWithAGrowingCountWhileItAsksForMore)
{
    TestApp app;
    app.idleWantsMore = true;
    RecordingWindow w;
    ASSERT_TRUE(w.CreatePlain());
    w.onMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        PostQuitMessage(0);
        return 0;
    };
    bool posted = false;
    app.onIdle = [&](LONG count) {
        // Posting only at count 2 keeps the quit from arriving before three idle calls are
        // recorded. The flag stops a later idle round from posting again.
        if (count == 2 && !posted) {
            posted = true;
            PostMessage(w.GetSafeHwnd(), WM_TEST_AFTER);
        }
    };
    app.Run();
    ASSERT_GE(app.idleCounts.size(), 3u);
    EXPECT_EQ(app.idleCounts[0], 0);
    EXPECT_EQ(app.idleCounts[1], 1);
    EXPECT_EQ(app.idleCounts[2], 2);
    EXPECT_TRUE(posted);
}

TEST(WinApp, MessageBoxCarriesTheApplicationTitleAndTheHookAnswersIt)
{
    TestApp app;
    ModalRequest seen;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        seen = r;
        return IDNO;
    });
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Delete the filter?"), MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(seen.kind, ModalKind::MessageBox);
    EXPECT_EQ(seen.caption, QStringLiteral("Vantor Test"));
    EXPECT_EQ(seen.text, QStringLiteral("Delete the filter?"));
    EXPECT_EQ(seen.type, MB_YESNO | MB_ICONQUESTION);
}

TEST(WinApp, ModalDialogKeepsDeliveringPostsFromOtherThreads)
{
    DialogTemplate t;
    t.id = 4200;
    t.caption = QStringLiteral("Waiting");
    t.style = WS_POPUP | WS_CAPTION;
    t.rect = RECT{0, 0, 120, 60};
    t.items.push_back({IDCANCEL, QStringLiteral("IDCANCEL"), QStringLiteral("BUTTON"), QStringLiteral("Cancel"),
                       WS_TABSTOP | WS_VISIBLE | BS_PUSHBUTTON, 0, RECT{35, 35, 85, 49}});
    Resources::AddDialog(t);

    RecordingWindow target;
    ASSERT_TRUE(target.CreatePlain());
    Dialog dialog(4200);
    int delivered = 0;
    target.onMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        if (++delivered == 500)
            dialog.EndDialog(77);
        return 0;
    };
    std::thread poster;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog)
            return std::nullopt;
        const Hwnd h = target.GetSafeHwnd();
        // The thread gets a copy of the handle and never touches the window object. It starts from
        // the modal hook, so its posts fall within DoModal.
        poster = std::thread([h] {
            for (int i = 0; i < 500; ++i)
                PostMessage(h, WM_TEST_COUNT, 0, i);
        });
        return std::nullopt;  // the posts end it
    });
    EXPECT_EQ(dialog.DoModal(), 77);
    // The thread must be joined before its object is destroyed, or the program terminates.
    poster.join();
    EXPECT_EQ(delivered, 500);
    EXPECT_FALSE(IsWindow(dialog.GetSafeHwnd()));
}

}  // namespace
