#pragma once
// A News page over the sandbox, offscreen: the exchange with its data set, a session, the scheme and
// the instrument tables the page reads, and the page itself in a window of the test's own.
#include "news/NewsWnd.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/DSDataSource.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "platform/ui/post/Messages.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/DataDriver.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/RecordTransfer.h"
#include "tables/TableServices.h"
#include "tables/WholeTable.h"
#include "tables/tests/NewsTestRows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace news_test {

// Colours that say which folder and colour id they are.
class NewsNumberedColors : public TableServices {
public:
    COLORREF GetAppColor(int folder, int colour) override { return static_cast<COLORREF>(folder * 1000 + colour); }
};

// A record set dropped or pasted: its block only.
class BlockData : public RecordDataObject {
public:
    explicit BlockData(const CDataDriver& records) : m_block(records.Serialize()) {}
    std::optional<DataBlock> GetRecordBlock() const override { return m_block; }

private:
    DataBlock m_block;
};

// Keeps what a drag would carry instead of running one.
class DragRecorder : public RecordTransfer {
public:
    DragRecorder() { SetRecordTransfer(this); }
    ~DragRecorder() override { SetRecordTransfer(nullptr); }
    bool PutOnClipboard(const DataBlock&) override { return true; }
    std::optional<DataBlock> ReadClipboard() override { return std::nullopt; }
    bool DragCopy(const DataBlock& block) override
    {
        drags.push_back(block);
        return true;
    }
    std::vector<DataBlock> drags;
};

// A record set of one row with one text column.
inline CDataDriver OneTextRow(const char* table, const char* classTag, const char* column, const QString& value)
{
    CDataDriver records;
    records.SetTableName(QString::fromLatin1(table));
    records.SetClassTag(QString::fromLatin1(classTag));
    records.AddColumn(QString::fromLatin1(column), kColTextA, 0, 0);
    records.AddRows(1);
    records.SetString(0, 0, value);
    return records;
}

// The clock of OnShowNews's limit, moved by the tests.
inline std::chrono::steady_clock::time_point& NewsTestClock()
{
    static std::chrono::steady_clock::time_point now{};
    return now;
}
inline std::chrono::steady_clock::time_point ReadNewsTestClock()
{
    return NewsTestClock();
}

class NewsPageTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        GetProfileWriter().Reset(app_->m_pszProfileName);
        SetTableServices(&colors);
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        // The event log is read whole, every firm's events: the session is an administrator's, whose
        // streams carry them all (a member's carry its own firm's and the exchange's).
        sandbox.Exchange().SetAdministrators({"ALFA@trader1"});
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        ASSERT_TRUE(g_SchemeWrapper.Load(false));
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(true, registry);
        nonIpo = std::make_unique<WholeTable<CNonIPOIssuesDataObject>>(registry);
        nonIpo->Open(1);
        ASSERT_TRUE(WaitUntil([&] { return issues->IsSynchronized() && nonIpo->IsSynchronized(); }));
        g_pIssuesWideDataObject = issues.get();
        g_pNonIPOIssuesDataObject = nonIpo.get();
        NewsTestClock() = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
        CNewsWnd::SetShowClock(&ReadNewsTestClock);
    }
    void TearDown() override
    {
        if (page) {
            page->DestroyWindow();
            page.reset();
        }
        CNewsWnd::SetShowClock(nullptr);
        g_pIssuesWideDataObject = nullptr;
        g_pNonIPOIssuesDataObject = nullptr;
        nonIpo.reset();
        issues.reset();
        g_SchemeWrapper.Unload();
        g_pAppColorTable = nullptr;
        programColours.reset();
        sandbox.Stop();
        SetTableServices(nullptr);
        LanguageFileTest::TearDown();
    }

    SandboxExchange& Exchange() { return sandbox.Exchange(); }

    std::uint32_t InsertNews(const char* source, const char* subject, const char* keywords = "",
                             const char* body = "", const char* priority = "0",
                             const char* moment = "2026/12/14 11:00:00.00")
    {
        return news_rows::InsertNews(Exchange(), source, subject, keywords, body, priority, moment);
    }

    // The page, made as the upper strip makes it, shown, with its list whole.
    void MakePage(int width = 760, int height = 460)
    {
        page = std::make_unique<CNewsWnd>(registry);
        ASSERT_TRUE(page->Create(QString(), QStringLiteral("News"), WS_OVERLAPPEDWINDOW, RECT{0, 0, width, height},
                                 nullptr));
        page->ShowWindow(SW_SHOW);
        ASSERT_TRUE(WaitUntil([&] { return List().IsSynchronized(); }));
    }
    CNewsDataObject& List() { return *page->GetHeader().GetDataObject(); }
    CNewsFilterDlg& Panel() { return page->GetFilterPanel(); }
    std::vector<int> ListIds()
    {
        std::vector<int> ids;
        for (const CNewsItem& r : List().Rows())
            ids.push_back(r.id);
        return ids;
    }
    // One idle pass of the main loop.
    void IdlePass() { page->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0); }
    // The text the view shows once the requested detail arrived.
    bool WaitForText(const QString& text)
    {
        return WaitUntil([&] { return page->GetTextView() && page->GetTextView()->GetWindowText() == text; });
    }

    // The colour scheme of the program, for the screenshots (the tests check colours by number).
    void UseProgramColours()
    {
        SetTableServices(&programServices);
        programColours = std::make_unique<CAppColorTable>();
        g_pAppColorTable = programColours.get();
    }

    NewsNumberedColors colors;
    CToolkitTableServices programServices;
    std::unique_ptr<CAppColorTable> programColours;
    // The process's registry, where the colour scheme opens its own currency list: served by the
    // sandbox, it does not wait out its bound for an exchange.
    StreamRegistry& registry = TheStreamRegistry();
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    std::unique_ptr<WholeTable<CIssuesWideDataObject>> issues;
    std::unique_ptr<WholeTable<CNonIPOIssuesDataObject>> nonIpo;
    std::unique_ptr<CNewsWnd> page;
};

}  // namespace news_test
