// The login dialog against the sandbox exchange: what it refuses itself, what the exchange answers,
// the local login's identity, reopening in wait mode after a refusal, and the version notice.
#include "shell/frame/LoginDlg.h"
#include "shell/frame/VersionDlg.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/Link.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/post/Post.h"
#include "sandbox/SandboxPeer.h"

#include <QFile>
#include <QTimer>

#include <functional>

namespace {

// A file that cannot be opened reads as empty.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One session over the sandbox, with its settings in the test's own folder.
class LoginDialogTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        // The hooks connect the link to the shell's dialogs; TearDown takes them out again.
        InstallLinkUiHooks();
    }
    void TearDown() override
    {
        // The link is closed before the shared login state is reset. That state is global: a
        // reconnect or pending value left behind would make a later test's dialog open waiting.
        CloseLink();
        g_LoginDlgLink.pending.store(0);
        g_LoginDlgLink.reconnect.store(0);
        g_LoginDlgLink.loginOnOk.store(0);
        g_LoginDlgLink.statusText.Clear();
        // The notice is a global object whose window would outlive the test; once it is destroyed,
        // the next Show creates it anew.
        g_VersionDlg.DestroyWindow();
        SetLinkUiHooks({});
        sandbox.Stop();
        LanguageFileTest::TearDown();
    }
    // Writes both settings files and points the profile writer at the test's own profile before
    // the link is opened with their paths. The transport is in-process, so no network is needed.
    void Open(const QByteArray& profile)
    {
        const QString ini = dir_.filePath(QStringLiteral("VAZUZO.ini"));
        WriteFileBytes(ini, "[ROOT]\nDS=.ds\nBackServ=ROOT.BackServ\n[LARNIX]\nTransport=inproc\nSendTimeout=20000\n");
        WriteFileBytes(Profile(), profile);
        GetProfileWriter().Reset(Profile());
        OpenLink(LinkFiles{ini.toStdString(), Profile().toStdString()});
    }
    QString Profile() const { return dir_.filePath(QStringLiteral("USER.ini")); }
    // Being connected is not enough: the replicated flag must be set as well.
    static bool Online() { return g_bLinkConnected.load() && g_bLinkReplicated.load(); }

    // Runs the login dialog the way the shell does; drive works the dialog while it is up.
    bool RunLogin(const std::function<void(Dialog&)>& drive)
    {
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_LOGIN))
                return std::nullopt;
            auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
            // Without a dialog to drive, the request is cancelled and RunLogin returns.
            if (!dialog)
                return IDCANCEL;
            drive(*dialog);
            // The dialog goes on after drive returns, so an answer from the exchange may still end
            // it. Tests rely on this when OK is the last thing they press.
            return std::nullopt;
        });
        return RunLoginDialog();
    }
    static void Type(Dialog& d, const char* name1, const char* name3, const QString& password)
    {
        d.SetDlgItemText(IDC_LOGIN_NAME1, QString::fromLatin1(name1));
        d.SetDlgItemText(IDC_LOGIN_NAME3, QString::fromLatin1(name3));
        d.SetDlgItemText(IDC_LOGIN_PASSWORD, password);
    }
    static void Press(Dialog& d, int id) { user_input::ClickButton(d.GetDlgItem(id)); }
    static bool IsEnabled(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }

    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
};

// The client name joins the two login names: Name1 ALFA and Name3 trader1 make ALFA@trader1.
TEST_F(LoginDialogTest, AnAcceptedLoginEndsWithOkAndKeepsTheNames)
{
    Open("[Login]\nName1=ALFA\nName3=trader1\n");
    ASSERT_TRUE(RegisterLinkClient("ALFA@trader1"));
    QString shownName1;
    bool okDisabledWhileWaiting = false;
    const bool ok = RunLogin([&](Dialog& d) {
        shownName1 = d.GetDlgItemText(IDC_LOGIN_NAME1);
        SaveScreenshot(d.GetWidget(), QStringLiteral("login.png"));
        Type(d, "ALFA", "trader1", QStringLiteral("alfa-demo"));
        Press(d, IDOK);
        // Looked at straight after the click, while the login is under way; once it is accepted
        // the dialog is gone.
        okDisabledWhileWaiting = !IsEnabled(d, IDOK);
        EXPECT_EQ(d.GetDlgItemText(IDC_LOGIN_STATUS), QStringLiteral("Wait..."));
        EXPECT_TRUE(d.GetDlgItemText(IDC_LOGIN_PASSWORD).isEmpty()) << "the password is not kept";
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(shownName1, QStringLiteral("ALFA"));
    EXPECT_TRUE(okDisabledWhileWaiting);
    // The login result comes before the session is fully up, so the flags are waited for.
    EXPECT_TRUE(WaitUntil(Online));
    // The link posts to this window handle, so it must be empty once the dialog has ended.
    EXPECT_FALSE(g_LoginDlgLink.hwnd.load()) << "the session no longer posts to a closed dialog";
    const QByteArray profile = ReadFile(Profile());
    EXPECT_TRUE(profile.contains("Name1=ALFA")) << profile.constData();
    EXPECT_TRUE(profile.contains("Name3=trader1"));
    // The names are stored for the next login, the password is not.
    EXPECT_FALSE(profile.contains("alfa-demo"));
}

// Both tries happen in one run of the dialog: the refusal must leave it open and usable, and the
// second answer ends it.
TEST_F(LoginDialogTest, TheExchangesRefusalIsShownAndTheUserMayTryAgain)
{
    Open("[Login]\nName1=ALFA\nName3=trader1\n");
    ASSERT_TRUE(RegisterLinkClient("ALFA@trader1"));
    const bool ok = RunLogin([&](Dialog& d) {
        Type(d, "ALFA", "trader1", QStringLiteral("not-the-password"));
        Press(d, IDOK);
        // The answer arrives while the dialog is up, so the test waits here instead of returning
        // from drive.
        ASSERT_TRUE(WaitUntil([&] { return d.GetDlgItemText(IDC_LOGIN_STATUS) == QStringLiteral("Login Failed.  Try Again"); }));
        EXPECT_EQ(d.GetDlgItemText(IDC_LOGIN_REASON), QStringLiteral("Invalid user name or password"));
        EXPECT_TRUE(IsEnabled(d, IDOK));
        // The second try is accepted.
        Type(d, "ALFA", "trader1", QStringLiteral("alfa-demo"));
        Press(d, IDOK);
    });
    EXPECT_TRUE(ok);
}

// Passwords the dialog refuses before anything is sent: the first status line, and the edit emptied.
TEST_F(LoginDialogTest, RefusesAnEmptyPasswordAndCharactersOutsidePrintableAscii)
{
    struct Case {
        QString password;
        const char* firstLine;
    };
    // The cases lie on both sides of printable ASCII: 0x1f is just below the space (0x20), and
    // 0xe9 is above the tilde (0x7e). The first literal is split because a hex escape takes every
    // hex digit that follows; unsplit, "\x1f" and "de" would be read as the one character 0x1fde.
    const Case cases[] = {
        {QString(), "Error: password is empty"},
        {QStringLiteral("alfa\x1f" "demo"), "Non ASCII symbol in password"},
        {QStringLiteral("alfa-d\u00e9mo"), "Non ASCII symbol in password"},
    };
    Open("[Login]\nName1=ALFA\nName3=trader1\n");
    ASSERT_TRUE(RegisterLinkClient("ALFA@trader1"));
    for (const Case& c : cases) {
        const bool ok = RunLogin([&](Dialog& d) {
            Type(d, "ALFA", "trader1", c.password);
            Press(d, IDOK);
            EXPECT_EQ(d.GetDlgItemText(IDC_LOGIN_STATUS), QString::fromLatin1(c.firstLine));
            EXPECT_EQ(d.GetDlgItemText(IDC_LOGIN_REASON), QStringLiteral("Please, Check keyboard state"));
            EXPECT_TRUE(d.GetDlgItemText(IDC_LOGIN_PASSWORD).isEmpty());
            EXPECT_TRUE(IsEnabled(d, IDOK)) << "nothing was sent";
            // A refused password leaves the dialog open, so the test has to close it; RunLogin
            // then returns false.
            Press(d, IDCANCEL);
        });
        EXPECT_FALSE(ok);
    }
    EXPECT_EQ(g_bLinkConnected.load(), 0);
}

// Opens the dialog waiting, with OK and the password disabled, and lets the exchange name the
// user. The names come from the identity, not from the profile, and must not be written to it.
TEST_F(LoginDialogTest, ALocalLoginShowsTheIdentitysNamesAndKeepsNoNames)
{
    // The identity comes when the test sends it, not when the session happens to arrive.
    sandbox.Exchange().SetLocalUser(std::string());
    Open("[Login]\nLocalLogin=1\n");
    // No client name is given, because a local login learns its name from the exchange.
    ASSERT_TRUE(RegisterLinkClient(nullptr));
    g_LoginDlgLink.reconnect.store(1);  // opened waiting, as after a drop
    const bool ok = RunLogin([&](Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), QStringLiteral("Reconnecting..."));
        EXPECT_FALSE(IsEnabled(d, IDOK));
        EXPECT_FALSE(IsEnabled(d, IDC_LOGIN_PASSWORD));
        // The identity is split at the @: ALFA goes to the first name field, trader1 to the third.
        sandbox.Exchange().SendIdentity("GUI3", "ALFA@trader1");
        // OK becomes usable only through the identity, so this also shows that the waiting has
        // ended.
        ASSERT_TRUE(WaitUntil([&] { return IsEnabled(d, IDOK); }));
        EXPECT_EQ(d.GetDlgItemText(IDC_LOGIN_NAME1), QStringLiteral("ALFA"));
        EXPECT_EQ(d.GetDlgItemText(IDC_LOGIN_NAME3), QStringLiteral("trader1"));
        EXPECT_TRUE(IsEnabled(d, IDC_LOGIN_NAME1));
        d.SetDlgItemText(IDC_LOGIN_PASSWORD, QStringLiteral("alfa-demo"));
        Press(d, IDOK);
    });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(ReadFile(Profile()).contains("Name1")) << "a local login keeps no names";
}

// A refusal while the dialog is closed is kept; the connection pane's update reopens the dialog
// waiting, with the reason. "Close" stops the reopening.
TEST_F(LoginDialogTest, ARefusalWhileClosedReopensTheDialogWaitingUntilClosed)
{
    Open("[Login]\nName1=ALFA\nName3=trader1\n");
    ASSERT_TRUE(RegisterLinkClient("ALFA@trader1"));
    // A result other than 0 means only that the request went out. The wrong password is refused
    // later, and with no dialog open that refusal shows up as the pending mark.
    ASSERT_NE(LoginLink("ALFA@trader1", "not-the-password"), 0);
    ASSERT_TRUE(WaitUntil([] { return g_LoginDlgLink.pending.load() != 0; }));

    int runs = 0;
    QString caption, reason;
    bool okEnabled = true;
    QString pane;
    {
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_LOGIN))
                return std::nullopt;
            auto* d = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
            // Counts the openings over both updates below.
            ++runs;
            caption = d->GetWindowText();
            reason = d->GetDlgItemText(IDC_LOGIN_REASON);
            okEnabled = IsEnabled(*d, IDOK);
            Press(*d, IDCANCEL);
            return std::nullopt;
        });
        // This update runs the dialog and returns only after the hook has closed it; the next one
        // must find nothing left to open.
        pane = UpdateConnectionPaneText();
        EXPECT_EQ(UpdateConnectionPaneText(), QStringLiteral("NOT CONNECTED"));
    }
    EXPECT_EQ(pane, QStringLiteral("NOT CONNECTED"));
    EXPECT_EQ(runs, 1) << "Close stops the reopening";
    EXPECT_EQ(caption, QStringLiteral("Reconnecting..."));
    EXPECT_EQ(reason, QStringLiteral("Invalid user name or password"));
    // OK stays disabled while the dialog waits, even though a refusal reason is shown.
    EXPECT_FALSE(okEnabled);
}

// The session comes back between the decision to open the dialog waiting and the dialog being up:
// the link had no dialog to tell, and the dialog closes itself rather than wait for ever.
TEST_F(LoginDialogTest, TheReconnectingDialogClosesItselfWhenTheSessionCameBackBeforeItWasUp)
{
    // The flags are set by hand and no link is opened, so no message can reach the dialog: it has
    // to look at the connected flag itself.
    g_LoginDlgLink.reconnect.store(1);
    g_bLinkConnected.store(1);
    bool gaveUp = false;
    bool ok = false;
    {
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_LOGIN))
                return std::nullopt;
            auto* d = dynamic_cast<Dialog*>(Window::FromWidget(r.widget));
            EXPECT_EQ(d->GetWindowText(), QStringLiteral("Reconnecting..."));
            // A guard of ten seconds: a dialog that keeps waiting is cancelled and reported
            // instead of hanging the test. The timer is bound to the dialog's widget, so it goes
            // with the widget and never uses a dead dialog.
            QTimer::singleShot(10000, d->GetWidget(), [&gaveUp, d] {
                gaveUp = true;
                Press(*d, IDCANCEL);
            });
            return std::nullopt;
        });
        ok = RunLoginDialog();
    }
    // Set by hand above, so cleared by hand as well.
    g_bLinkConnected.store(0);
    EXPECT_FALSE(gaveUp) << "the dialog waited for a session that was there";
    // Closing because the session is back counts as a success, the same result as an accepted
    // login.
    EXPECT_TRUE(ok);
}

TEST_F(LoginDialogTest, AnIncompatibleExchangeShowsTheVersionNoticeOnceAndEnterClosesIt)
{
    // Makes the session look up and complete, with only the version check failing.
    g_bLinkConnected.store(1);
    g_bLinkReplicated.store(1);
    g_bVersionCompatible.store(0);
    // The pane still says ON LINE: a different version brings up the notice but does not count as
    // a lost connection.
    EXPECT_EQ(UpdateConnectionPaneText(), QStringLiteral("ON LINE"));
    ASSERT_TRUE(g_VersionDlg.GetSafeHwnd());
    EXPECT_TRUE(g_VersionDlg.IsWindowVisible());
    EXPECT_EQ(g_VersionDlg.GetWindowText(), QStringLiteral("Karvel Data Schema Control"));
    // Hidden first, so that a second showing by the next update would be seen.
    g_VersionDlg.ShowWindow(SW_HIDE);
    UpdateConnectionPaneText();
    EXPECT_FALSE(g_VersionDlg.IsWindowVisible()) << "once per connection";
    // The limit of once per connection lies with the status update, not with Show, so a direct
    // call brings the notice back.
    g_VersionDlg.Show();
    // Return reaches OnOK, which passes it on to OnCancel, and the notice disappears.
    QTest::keyClick(g_VersionDlg.GetWidget(), Qt::Key_Return);
    EXPECT_FALSE(g_VersionDlg.IsWindowVisible());
    g_bLinkConnected.store(0);
    g_bLinkReplicated.store(0);
}

}  // namespace
