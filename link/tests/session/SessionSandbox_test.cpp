// The session against the sandbox exchange: logins through the library and by control texts, the
// connected and replicated state, the exchange's session messages, losing and regaining the link.
#include "link/Link.h"
#include "link/tests/session/SessionTestSupport.h"

#include "sandbox/SandboxPeer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace session_test;

// The dialog hook captures nothing, so it reports through these globals. SetUp zeroes both, or
// counts would carry over from one test to the next.
int g_sandboxLoginDialogRuns = 0;
int g_sandboxReconnectWhenRun = 0;

// Each test gets a running sandbox and unopened link; it calls Open with its own profile,
// registers a client and then logs in. The windows are members, so they outlive TearDown, which
// unhooks them.
class SessionSandboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        g_sandboxLoginDialogRuns = g_sandboxReconnectWhenRun = 0;
        LinkUiHooks hooks;
        // Replaces the modal dialog with a counter that returns at once. The reconnect flag is
        // copied during the run because that is the moment the tests ask about.
        hooks.runLoginDialog = [] {
            ++g_sandboxLoginDialogRuns;
            g_sandboxReconnectWhenRun = g_LoginDlgLink.reconnect.load();
            return false;
        };
        SetLinkUiHooks(hooks);
        StartSandbox();
    }
    void TearDown() override
    {
        // The link closes first, while its windows and the exchange still exist. Only then are the
        // window handles withdrawn, and the sandbox stops last.
        CloseLink();
        SetLinkMainWindow({});
        SetReplProgressWindow({});
        RemoveLinkStateWindow(linkState.hwnd);
        RemoveCommandersWindow(commanders.hwnd);
        g_LoginDlgLink.hwnd.store({});
        g_LoginDlgLink.pending.store(0);
        g_LoginDlgLink.reconnect.store(0);
        g_LoginDlgLink.statusText.Clear();
        SetLinkUiHooks({});
        if (sandbox)
            sandbox->Stop();
    }

    void StartSandbox()
    {
        SandboxAddresses addresses;
        addresses.voice = ".SandboxVoice";  // the tests' own peer is the voice service
        sandbox = std::make_unique<SandboxPeer>(addresses);
        std::string error;
        // A failed assertion here leaves only this helper. Called from SetUp it keeps the test
        // body from running, but a test calling it directly carries on.
        ASSERT_TRUE(sandbox->Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
    }
    // The files must be written before OpenLink gets their paths. They are held in a member
    // because their temporary folder is deleted with the object, and the link uses them until
    // TearDown closes it.
    void Open(const std::string& profile)
    {
        files = std::make_unique<SessionFiles>(profile);
        OpenLink(files->files);
        SetLinkMainWindow(main.hwnd);
        SetReplProgressWindow(progress.hwnd);
        AddLinkStateWindow(linkState.hwnd);
        AddCommandersWindow(commanders.hwnd);
        g_LoginDlgLink.hwnd.store(loginDialog.hwnd);
    }
    // Connected alone is not enough: a login counts as finished when the tables are replicated as
    // well.
    static bool Online() { return g_bLinkConnected.load() && g_bLinkReplicated.load(); }
    // Exchange login of ALFA@trader1, accepted.
    void LogIn()
    {
        // A nonzero result says only that the login was sent; a wrong password gets one too. The
        // outcome arrives later, so the helper keeps running posts until both flags are set.
        ASSERT_NE(LoginLink("ALFA@trader1", "alfa-demo"), 0) << LinkLastError().toStdString();
        ASSERT_TRUE(WaitUntil(Online));
    }

    std::unique_ptr<SandboxPeer> sandbox;
    std::unique_ptr<SessionFiles> files;
    TestWindow main, progress, linkState, commanders, loginDialog;
};

// The saved delta of 5000 is far from the sandbox's real offset of about 0, so a login that failed
// to set the clock would show.
const char* const kExchangeProfile = "[Login]\nName1=ALFA\nName3=trader1\n[Time]\nDelta=5000\n";
// Messages pushed by the exchange are addressed to the user name plus the registered client name,
// so this must match the user each test registers.
const std::string kSandboxClient = "ALFA@trader1.GUI3";

TEST_F(SessionSandboxTest, ExchangeLoginConnectsReplicatesAndSetsTheClock)
{
    Open(kExchangeProfile);
    EXPECT_EQ(g_nClockDelta.load(), 5000);
    ASSERT_TRUE(RegisterLinkClient(GetLoginUserId().toStdString().c_str())) << LarnixGetLastError();
    EXPECT_EQ(UpdateConnectionStatus(), kStrNotConnected);
    LogIn();

    EXPECT_TRUE(loginDialog.WaitFor(WM_LOGIN_OK));
    EXPECT_TRUE(linkState.WaitFor(WM_LOGIN_OK));
    EXPECT_EQ(g_bVersionCompatible.load(), 1);
    EXPECT_EQ(UpdateConnectionStatus(), kStrOnLine);
    EXPECT_NEAR(g_nClockDelta.load(), 0, 2) << "the exchange's time replaced the saved delta";

    // The replication the exchange reported on the way reached the progress dialog and the main window.
    ASSERT_TRUE(main.WaitFor(WM_MAIN_PROGRESS, 4));
    // Main receives four progress messages and the dialog three percentages. Having waited for
    // main's fourth, the completion mark, the test can compare the dialog's whole list, so a
    // missing or repeated percentage fails.
    std::vector<WPARAM> percents;
    for (const Received& r : progress.Of(WM_MAIN_PROGRESS))
        percents.push_back(r.wParam);
    EXPECT_EQ(percents, (std::vector<WPARAM>{0, 50, 100}));
    EXPECT_TRUE(progress.Got(WM_COMMAND));
    EXPECT_EQ(main.Of(WM_MAIN_PROGRESS).back().wParam, kReplicationComplete);
    ASSERT_TRUE(main.Got(WM_FE_NOTIFY));
    EXPECT_EQ(main.Of(WM_FE_NOTIFY)[0].text, QStringLiteral("Replication of the exchange tables"));

    // A deliberately wrong delta, since the login already brought it near 0. Only the time message
    // sent next can bring it back within 2.
    g_nClockDelta.store(999);
    sandbox->Exchange().SendServerTime(kSandboxClient);
    EXPECT_TRUE(WaitUntil([] { return std::abs(g_nClockDelta.load()) <= 2; }));
    sandbox->Exchange().SendServerError(kSandboxClient, "Trading suspended");
    // The replication text was the first notification and recorded messages are never removed, so
    // the new error is the second and is read from the back.
    ASSERT_TRUE(main.WaitFor(WM_FE_NOTIFY, 2));
    EXPECT_EQ(main.Of(WM_FE_NOTIFY).back().wParam, 0x8700u);
    EXPECT_EQ(main.Of(WM_FE_NOTIFY).back().text, QStringLiteral("Trading suspended"));
    // The explicit length of 15 is 14 characters plus the terminating zero. Without it the string
    // would stop before the zero and the body would go out unterminated.
    sandbox->Exchange().SendCommandersNotice(kSandboxClient, std::string("Close at 18:00\0", 15));
    ASSERT_TRUE(commanders.WaitFor(WM_LINK_COMMANDERS));
    EXPECT_EQ(commanders.Of(WM_LINK_COMMANDERS)[0].sender, "ROOT.Commanders");
}

// Two kinds of refusal: an empty password fails in the call itself with a zero result, while a
// wrong one is sent and refused by the exchange through a message to the dialog.
TEST_F(SessionSandboxTest, ExchangeLoginWithAWrongPasswordIsRefusedInTheLoginDialog)
{
    Open(kExchangeProfile);
    ASSERT_TRUE(RegisterLinkClient("ALFA@trader1"));
    EXPECT_EQ(LoginLink("ALFA@trader1", ""), 0) << "an empty password would be a logout";
    EXPECT_FALSE(LinkLastError().isEmpty());
    ASSERT_NE(LoginLink("ALFA@trader1", "not-the-password"), 0);
    ASSERT_TRUE(loginDialog.WaitFor(WM_LOGIN_FAILED));
    EXPECT_EQ(loginDialog.Of(WM_LOGIN_FAILED)[0].text, QStringLiteral("Invalid user name or password"));
    EXPECT_EQ(g_bLinkConnected.load(), 0);
    EXPECT_EQ(UpdateConnectionStatus(), kStrNotConnected);
    EXPECT_EQ(files->Log().find("not-the-password"), std::string::npos) << "passwords are never logged";
}

TEST_F(SessionSandboxTest, LocalLoginLearnsTheUserThenLogsInByControlText)
{
    // The stale names are there to be ignored: the user id must stay empty until the exchange
    // sends an identity.
    Open("[Login]\nLocalLogin=1\nName1=STALE\nName3=stale\n");
    EXPECT_EQ(g_bLocalLogin.load(), 1);
    EXPECT_EQ(GetLoginUserId(), QString()) << "a local login takes its names from the exchange";
    ASSERT_TRUE(RegisterLinkClient(nullptr)) << LarnixGetLastError();
    // No user is known yet, so the identity goes to the bare client name. The login calls below
    // use the name learnt from it.
    sandbox->Exchange().SendIdentity("GUI3", "ALFA@trader1");
    ASSERT_TRUE(loginDialog.WaitFor(WM_LOGIN_IDENTITY));
    EXPECT_EQ(g_bIdentityReceived.load(), 1);
    const std::string user = GetLoginUserId().toStdString();
    EXPECT_EQ(user, "ALFA@trader1");

    // Refused before anything is sent, because the password would add a second NAME= word to the
    // control text. The reason is available at once, with no message to wait for.
    EXPECT_EQ(LoginLink(user.c_str(), "x NAME=BETA@trader2"), 0);
    EXPECT_TRUE(LinkLastError().contains(QStringLiteral("password"))) << LinkLastError().toStdString();

    ASSERT_NE(LoginLink(user.c_str(), "wrong"), 0);
    ASSERT_TRUE(loginDialog.WaitFor(WM_LOGIN_FAILED));
    EXPECT_EQ(loginDialog.Of(WM_LOGIN_FAILED)[0].text, QStringLiteral("Invalid user name or password"));
    EXPECT_EQ(g_bLinkConnected.load(), 0);

    ASSERT_NE(LoginLink(user.c_str(), "alfa-demo"), 0);
    ASSERT_TRUE(WaitUntil(Online));
    EXPECT_TRUE(loginDialog.WaitFor(WM_LOGIN_OK));

    // Both flags are checked without running posts, so the logout has to clear them before it
    // returns.
    LogoutLink();
    EXPECT_EQ(g_bLinkConnected.load(), 0);
    EXPECT_EQ(g_bLinkReplicated.load(), 0);
    // The profile is read after closing so that anything saved on close would be seen. TearDown
    // closes the link again, so a second close must be harmless.
    CloseLink();
    EXPECT_EQ(files->Profile().find("Name1=ALFA"), std::string::npos) << "a local login keeps no names";
}

TEST_F(SessionSandboxTest, LosingTheExchangeDisconnectsAndALoginReconnects)
{
    Open(kExchangeProfile);
    ASSERT_TRUE(RegisterLinkClient("ALFA@trader1"));
    LogIn();
    ASSERT_TRUE(linkState.WaitFor(WM_LOGIN_OK));
    g_LoginDlgLink.hwnd.store({});  // the dialog has closed

    sandbox->Stop();
    ASSERT_TRUE(linkState.WaitFor(WM_LOGIN_STATUS));
    EXPECT_EQ(g_bLinkConnected.load(), 0);
    EXPECT_EQ(g_bLinkReplicated.load(), 0);
    EXPECT_EQ(UpdateConnectionStatus(), kStrNotConnected);
    // The repeated call is intended: the first shows the loss, and the next one runs the dialog
    // hook with the reconnect flag set.
    EXPECT_EQ(UpdateConnectionStatus(), kStrNotConnected);
    EXPECT_EQ(g_sandboxLoginDialogRuns, 1) << "the status update after the one that showed the loss reopens the login dialog";
    EXPECT_EQ(g_sandboxReconnectWhenRun, 1);

    // Only the exchange is new. The link stays open and its client stays registered, so a plain
    // login is enough to get back online.
    StartSandbox();
    LogIn();
    // The first login's message is still in the record, so the reconnection is proved by a second
    // one.
    EXPECT_TRUE(linkState.WaitFor(WM_LOGIN_OK, 2));
    EXPECT_EQ(UpdateConnectionStatus(), kStrOnLine);
    EXPECT_EQ(g_sandboxLoginDialogRuns, 1);
}

} // namespace
