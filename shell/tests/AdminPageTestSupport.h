#pragma once
// What the tests of the administrator pages share: a settings directory of their own, the sandbox
// exchange with a session on a private stream registry, rows put into or changed in its tables, a page
// created on screen (offscreen) and its screenshot.
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/ui/Window.h"
#include "platform/ui/post/Post.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"

#include <QString>

#include <cstdint>
#include <string>

class AdminPageTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session.Open(registry, "ALFA@admin")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@admin"));
    }
    void TearDown() override
    {
        sandbox.Stop();
        LanguageFileTest::TearDown();
    }
    // The new row's id; a refused row fails the test.
    std::uint32_t Insert(const char* table, const CellTexts& cells)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().InsertRow(table, cells, &id, &error)) << error;
        return id;
    }
    void Change(const char* table, std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().ChangeRow(table, id, cells, &error)) << error;
    }
    template <class W>
    static void CreatePage(W& page, const char* caption, const RECT& rect = RECT{40, 40, 760, 400})
    {
        ASSERT_TRUE(page.Create(QString::fromLatin1(caption), QString::fromLatin1(caption), WS_OVERLAPPEDWINDOW,
                                rect, nullptr));
        page.ShowWindow(SW_SHOW);
    }
    static void PumpPosts() { WaitUntil([] { return PendingPostCount() == 0; }); }
    // docs/screenshots/<file> as the page shows it once the list has painted its rows.
    // The picture must show the page with rows in its list.
    static void Screenshot(Window& page, CFEListWnd& list, const QString& file)
    {
        list.Invalidate();
        PumpPosts();
        QTest::qWait(50);
        EXPECT_TRUE(page.IsWindowVisible()) << file.toStdString();
        EXPECT_GT(list.GetRowCount(), 0) << file.toStdString() << ": rows shown";
        SaveScreenshot(page.GetWidget(), file);
    }

    // The process's registry, where the colour scheme opens its currency list: served by the
    // sandbox, the scheme does not wait out its bound for an exchange.
    StreamRegistry& registry = TheStreamRegistry();
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
};
