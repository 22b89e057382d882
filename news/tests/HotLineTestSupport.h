#pragma once
// The hot line over the sandbox, offscreen: the exchange with its data set, the workstation's session
// through the link's own callback (so that commanders' notices arrive as the workstation receives
// them, from the group "Commanders"), the scheme the news records read, and helpers that insert
// news and send notices through the sandbox's control API.
#include "news/HotLine.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/DSDataSource.h"
#include "link/Link.h"
#include "link/MomentText.h"
#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"
#include "platform/ui/post/Post.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/ExchangeClock.h"
#include "tables/tests/NewsTestRows.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace hot_line_test {

inline const std::string kHotLineClient = "ALFA@trader1.GUI3";

// The exchange's clock of these tests, 14/12/2026 10:30:00 at the start of each: the news of the data
// set (the newest dated 10:20) are older than any line, news the tests date 11:00 newer. A test that
// makes several lines moves it on between them.
inline Moment& HotLineNow()
{
    static Moment now{};
    return now;
}
inline Moment HotLineTestClock()
{
    return HotLineNow();
}
inline void ResetHotLineClock()
{
    HotLineNow() = Moment{2026, 12, 14, 10, 30, 0, 0};
}

// The workstation's session as the program opens it: every message goes through the link's callback.
class HotLineSession {
public:
    bool Open(const char* user)
    {
        if (!dir_.isValid())
            return false;
        const std::string ini = dir_.filePath("VAZUZO.ini").toStdString();
        std::ofstream(ini) << "[ROOT]\nDS=.ds\n[LARNIX]\nTransport=inproc\nSendTimeout=20000\nLOGFILE="
                           << dir_.filePath("larnix.log").toStdString() << "\n[GROUPS]\nCommanders=ROOT\n";
        if (!LarnixOpenPath(ini.c_str()))
            return false;
        LarnixSetPing(10);
        return LarnixIdentify(user, nullptr, nullptr) && LarnixRegisterCallback("GUI3", &OnLinkMessage) != 0;
    }
    ~HotLineSession() { LarnixClose(); }

private:
    QTemporaryDir dir_;
};

class HotLineSandboxTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        GetProfileWriter().Reset(app_->m_pszProfileName);
        ResetHotLineClock();
        SetExchangeClock(&HotLineTestClock);
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session.Open("ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        ASSERT_TRUE(g_SchemeWrapper.Load(false));
    }
    void TearDown() override
    {
        g_SchemeWrapper.Unload();
        sandbox.Stop();
        SetExchangeClock(nullptr);
        GetProfileWriter().Reset(QString());
        LanguageFileTest::TearDown();
    }

    SandboxExchange& Exchange() { return sandbox.Exchange(); }

    void WriteSetting(const char* key, int value)
    {
        ASSERT_TRUE(WritePrivateProfileString("HotLine", key, std::to_string(value), app_->m_pszProfileName.toStdString()));
    }
    int ReadSetting(const char* key)
    {
        return GetPrivateProfileInt(std::string_view("HotLine"), std::string_view(key), -999,
                                    app_->m_pszProfileName.toStdString());
    }

    // A news dated 11:00 (after the line's start) unless told otherwise.
    std::uint32_t InsertNews(const char* source, const char* subject, const char* priority = "0",
                             const char* moment = "2026/12/14 11:00:00.00")
    {
        return news_rows::InsertNews(Exchange(), source, subject, "", "", priority, moment);
    }
    void SendNotice(const std::string& text) { Exchange().SendCommandersNotice(kHotLineClient, text + '\0'); }
    static void Settle()
    {
        WaitUntil([] { return PendingPostCount() == 0; });
        QApplication::processEvents();
    }

    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    HotLineSession session;
};

// What the line shows, as a person reads it: nothing while its children are hidden.
struct HotLineShown {
    QString count;
    QString time;
    QString text;
    QString open;
    bool visible = false;
};

inline HotLineShown ShownOn(CHotLine& line)
{
    HotLineShown shown;
    shown.visible = line.GetOpenButton().IsWindowVisible() && line.GetTextLabel().IsWindowVisible();
    if (!shown.visible)
        return shown;
    shown.count = line.GetCountLabel().GetWindowText();
    shown.time = line.GetTimeLabel().GetWindowText();
    shown.text = line.GetTextLabel().GetWindowText();
    shown.open = line.GetOpenButton().GetWindowText();
    return shown;
}

}  // namespace hot_line_test
