// The communications page offscreen: the workstation under test (ALFA@trader1) logged in through the
// link at the sandbox, a second workstation BETA@trader2 as a controller over its own bus peer; the page's
// timers are fired by the test.
#include "news/ChatDlg.h"
#include "news/resources/ChatSymbols.h"
#include "news/tests/ChatTestSupport.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/ComboTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "link/Link.h"
#include "link/tests/session/SessionTestSupport.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/Print.h"
#include "platform/ui/post/Post.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/DataDriver.h"
#include "tables/Firm.h"
#include "tables/WholeTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>

namespace {

using chat_test::ChatStation;
using chat_test::Le4;
using chat_test::Text;


// Gives posts already queued a chance to arrive (before checking that nothing came).
void DrainPosts()
{
    // Waiting for the count to reach zero covers posts still under way; the extra processEvents
    // then gives whatever they left in the event loop its turn. Callers use this before checking
    // that something did not happen, where there is no visible change to wait for.
    WaitUntil([] { return PendingPostCount() == 0; }, 5000);
    QCoreApplication::processEvents();
}

// Installed as the link's login dialog hook, so no dialog is run in the offscreen test; SetUp logs
// in by calling LoginLink itself.
bool NoLoginDialog()
{
    return false;
}

// SetUp builds from the bottom up: sandbox, link and login, BETA's workstation, firm table, host
// window. The page itself is left to MakePage, so that a test can write profile keys or start more
// stations before the page exists. The helpers that reach for page need MakePage to have run
// first.
class ChatPageTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        std::string error;
        // A failed ASSERT in SetUp skips the test body, but googletest still runs TearDown, so
        // TearDown has to cope with members that were never created.
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        LinkUiHooks hooks;
        hooks.runLoginDialog = &NoLoginDialog;
        // The hooks are set before the link opens and cleared after it closes, so the link never
        // runs without them.
        SetLinkUiHooks(hooks);
        // Name1 and Name3 hold the firm and the user; they match the "ALFA@trader1" of the login
        // below and the address in kAlfa.
        files = std::make_unique<session_test::SessionFiles>("[Login]\nName1=ALFA\nName3=trader1\n");
        OpenLink(files->files);
        // Points the profile writer at this test's own profile, so the [Chat] and [Print] keys
        // that some tests write land there.
        GetProfileWriter().Reset(QString::fromStdString(files->files.profile));
        ASSERT_TRUE(RegisterLinkClient(GetLoginUserId().toStdString().c_str())) << LarnixGetLastError();
        ASSERT_NE(LoginLink("ALFA@trader1", "alfa-demo"), 0) << LinkLastError().toStdString();
        // A non-zero result of LoginLink is not taken as connected; the flag is waited for
        // separately before anything else uses the link.
        ASSERT_TRUE(WaitUntil([] { return g_bLinkConnected.load() != 0; }));

        beta = std::make_unique<ChatStation>("BETA", "trader2");
        ASSERT_TRUE(beta->registered);
        LogIn(*beta);

        // The table is filled before a page exists, because MakePage waits for exactly these three
        // firms to show up in the combo. The global is a plain pointer; the fixture keeps the
        // ownership.
        firms = std::make_unique<WholeTable<CParticipantsDataObject>>(false);
        // The three phone numbers are the cases of the dial test: brackets, spaces and hyphens to
        // strip, a leading plus to keep, and a text with no digit at all.
        AddFirm("ALFA", "Alfa Brokers Ltd   ", "(495) 123-45-67");
        AddFirm("BETA", "Beta Capital", "+1 555 0101");
        AddFirm("GAMMA", "Gamma Invest", "n/a");
        g_pParticipantsDataObject = firms.get();

        ASSERT_TRUE(host.Create(QStringLiteral("ChatStrip"), QStringLiteral("Communications"), WS_POPUP,
                                RECT{0, 0, 1000, 200}, nullptr));
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of their use: the page before the host window it
        // was created in, the global pointer before the table it points to, BETA's station before
        // the link and the sandbox.
        page.reset();
        host.DestroyWindow();
        g_pParticipantsDataObject = nullptr;
        firms.reset();
        beta.reset();
        CloseLink();
        SetLinkUiHooks({});
        sandbox.Stop();
        LanguageFileTest::TearDown();
    }

    // Logs a station in at the sandbox's exchange directly, under its own bus address, without the
    // link that ALFA goes through. For BETA the user is "BETA@trader2". An ASSERT that fails here
    // leaves this helper and marks the test failed, but does not stop the caller.
    void LogIn(const ChatStation& station)
    {
        const std::string user = station.firm + "@" + station.user;
        const auto verdict = sandbox.Exchange().Login(station.address, user, DemoPassword(user));
        ASSERT_TRUE(verdict.accepted) << user << ": " << verdict.text;
    }
    void AddFirm(const char* name, const char* fullName, const char* phone)
    {
        CParticipantItem firm(QString::fromLatin1(name));
        // Ids follow the number of rows already present, so the firms get 1, 2 and 3 in the order
        // they are added.
        firm.id = firms->GetCount() + 1;
        firm.full_name = QString::fromLatin1(fullName);
        firm.phone = QString::fromLatin1(phone);
        // The lock is held until the end of the function and so covers the insertion.
        const TableLock lock = firms->LockRows();
        firms->InsertItem(firm);
    }

    // Creates and shows the page, then forces a paint, since the combo is filled by painting and
    // not by Create. The host is made the active window because keyboard focus, which the refresh
    // test depends on, needs one. The checks are EXPECTs, as the ASSERT macros work only in
    // functions that return void.
    CChatDlg& MakePage()
    {
        page = std::make_unique<CChatDlg>(nullptr);
        EXPECT_TRUE(page->Create(&host));
        page->MoveWindow(0, 0, 1000, 200);
        host.ShowWindow(SW_SHOW);
        page->ShowWindow(SW_SHOW);
        host.GetWidget()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(host.GetWidget()));
        page->UpdateWindow();
        EXPECT_TRUE(WaitUntil([&] { return Firms().GetCount() == 3; })) << "the firm combo is filled on paint";
        return *page;
    }

    ComboBox& Firms() { return *dynamic_cast<ComboBox*>(page->GetDlgItem(IDC_CHAT_FIRM)); }
    ListBox& Users() { return *dynamic_cast<ListBox*>(page->GetDlgItem(IDC_CHAT_USERS)); }
    QString Item(UINT id) const { return page->GetDlgItemText(static_cast<int>(id)); }
    bool Enabled(UINT id) const { return page->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Keeps the order of the list box, so a test can compare the whole list at once.
    QStringList UserTexts()
    {
        QStringList users;
        for (int i = 0; i < Users().GetCount(); ++i)
            users << Users().GetText(i);
        return users;
    }
    // Goes through a simulated mouse click and not through a command message, so a disabled button
    // does nothing here just as it would for the trader.
    void Press(UINT id) { user_input::ClickButton(page->GetDlgItem(id)); }
    // The trader picks a firm in the combo.
    void ChooseFirm(const char* firm)
    {
        combo_test::Choose(qobject_cast<QComboBox*>(Firms().GetWidget()), QString::fromLatin1(firm));
    }
    // The firm's users as the page lists them once asked (timer 1000 fired).
    void AskAndWaitForUser(const char* user)
    {
        // The message stands for the timer running out, which saves the real delay. The request
        // goes out at once but the list fills only as answers arrive, hence the wait. Letter case
        // is ignored because stations that differ only in case may answer in either order.
        page->SendMessage(WM_TIMER, kChatAskTimer);
        ASSERT_TRUE(WaitUntil([&] { return UserTexts().contains(QString::fromLatin1(user), Qt::CaseInsensitive); })) << user;
    }
    void ChooseUser(const char* user)
    {
        // The search starts at the top (-1) and gives a negative row when the user is not listed,
        // which is caught before the click.
        const int row = Users().FindStringExact(-1, QString::fromLatin1(user));
        ASSERT_GE(row, 0) << user;
        user_input::ClickRow(Users(), row);
    }
    void Type(const QString& text) { page->SetDlgItemText(IDC_CHAT_INPUT, text); }
    // ALFA calls BETA's trader2 from the page.
    void CallBeta(const QString& typed = {})
    {
        // The order matters: the users are listed for the chosen firm, the user must be listed
        // before a row can be clicked, and the text must be in the input box before "Call" is
        // pressed for it to go along with the call.
        ChooseFirm("BETA");
        AskAndWaitForUser("trader2");
        ChooseUser("trader2");
        Type(typed);
        Press(IDC_CHAT_CALL);
    }
    // BETA takes ALFA's call (makes it current): on line at both ends.
    void BetaTakesTheCall()
    {
        // BETA's messages are handled while the test pumps its station, so the call is not in its
        // table until this succeeds. Choosing ALFA's trader1 and calling then picks up that
        // waiting call. Exactly one call at BETA is expected, so this helper suits a test's first
        // call.
        ASSERT_TRUE(beta->PumpUntil([&] { return beta->calls->GetCount() == 1; }));
        beta->controller.ChooseFirm(QStringLiteral("ALFA"));
        beta->controller.ChooseUser(QStringLiteral("trader1"));
        beta->controller.Call(QString());
        ASSERT_TRUE(WaitUntil([&] { return Item(IDC_CHAT_STATUS) == QLatin1String("ON LINE"); }));
    }
    // Returns a copy of the row as it is now; a test has to fetch it again after each change it
    // wants to see.
    CCallsItem AlfaCall(int index)
    {
        CCallsItem call;
        page->CallsTable().GetCall(index, call);
        return call;
    }
    // Picks out, in the order received, what the sandbox recorded at the chat server's address
    // from one sender and of one type. This shows what really left the page, whatever its controls
    // say.
    std::vector<SandboxMessage> ChatFrom(const std::string& address, std::uint16_t type) const
    {
        std::vector<SandboxMessage> found;
        for (const SandboxMessage& m : sandbox.Exchange().ReceivedAt(kDefaultChatServer))
            if (m.from == address && m.type == type)
                found.push_back(m);
        return found;
    }
    // The same kind of search at the voice address, limited to ALFA's messages and reduced to
    // their bodies.
    std::vector<std::string> VoiceBodies(std::uint16_t type) const
    {
        std::vector<std::string> found;
        for (const SandboxMessage& m : sandbox.Exchange().ReceivedAt(kVoiceAddress))
            if (m.from == kAlfa && m.type == type)
                found.push_back(m.body);
        return found;
    }

    static constexpr const char* kAlfa = "ALFA@trader1.GUI3";
    // Mutable so that the const helpers above can go through Exchange().
    mutable SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    std::unique_ptr<session_test::SessionFiles> files;
    std::unique_ptr<ChatStation> beta;
    std::unique_ptr<WholeTable<CParticipantsDataObject>> firms;
    Window host;
    // Declared last and therefore destroyed first, before the host window and the firm table,
    // should TearDown not have released it.
    std::unique_ptr<CChatDlg> page;
};

// Follows one call through its whole life and compares three views of it at each stage: the row in
// the calls table, the page's controls, and the messages recorded at the sandbox.
TEST_F(ChatPageTest, ACallWithBetaRingsTalksHoldsAndEndsAsEachSideSeesIt)
{
    MakePage();
    EXPECT_FALSE(Enabled(IDC_CHAT_CALL));
    EXPECT_FALSE(Enabled(IDC_CHAT_SEND));
    CallBeta();
    ASSERT_EQ(page->CallsTable().GetCount(), 1);
    CCallsItem placed = AlfaCall(0);
    const std::uint32_t id = placed.callid;
    // Waiting and current are separate: a call just placed is current on the page while its state
    // is still waiting.
    EXPECT_EQ(placed.state, kCallWaiting);
    EXPECT_EQ(placed.current, 1);
    EXPECT_EQ(Item(IDC_CHAT_STATUS), QString()) << "waiting until BETA takes it";
    EXPECT_EQ(Item(IDC_CHAT_USER), QStringLiteral("trader2"));
    EXPECT_EQ(Item(IDC_CHAT_FULLNAME), QStringLiteral("Beta Capital"));
    EXPECT_TRUE(Enabled(IDC_CHAT_HOLD) && Enabled(IDC_CHAT_HANGUP) && Enabled(IDC_CHAT_SEND));
    EXPECT_FALSE(Enabled(IDC_CHAT_FIRM) || Enabled(IDC_CHAT_USERS) || Enabled(IDC_CHAT_CALL));
    const auto calls = ChatFrom(kAlfa, link_msg::ChatCall);
    ASSERT_EQ(calls.size(), 1u);
    // The request has 0 in the place where the texts of the call later carry its id.
    EXPECT_EQ(calls[0].body, Le4(0) + Text("BETA@trader2.GUI3"));

    BetaTakesTheCall();
    EXPECT_EQ(beta->view.status, QStringLiteral("ON LINE"));

    // Texts both ways, in order; ALFA's own lines once the server took them.
    Type(QStringLiteral("hello"));
    Press(IDC_CHAT_SEND);
    EXPECT_EQ(Item(IDC_CHAT_INPUT), QString());
    Type(QStringLiteral("second"));
    Press(IDC_CHAT_SEND);
    // Waits for the last text only; the exact comparison that follows then proves that the first
    // one came before it.
    ASSERT_TRUE(beta->PumpUntil([&] { return beta->Call(0).conversation.endsWith(QStringLiteral("second")); }));
    // BETA's side starts with the clock line, "09:05" and a line break, and a further break goes
    // before each text. ALFA placed the call and has no such line, so its conversation below
    // starts directly with the first text.
    EXPECT_EQ(beta->view.view, QStringLiteral("09:05\r\n\r\nhello\r\nsecond"));
    // ALFA's own lines carry the " --> " mark and are added after the server's reply, so they have
    // to be waited for although the input box empties at once.
    ASSERT_TRUE(WaitUntil([&] { return Item(IDC_CHAT_VIEW).endsWith(QStringLiteral(" --> second")); }));
    beta->controller.Send(QStringLiteral("hi back"));
    ASSERT_TRUE(WaitUntil([&] { return Item(IDC_CHAT_VIEW).endsWith(QStringLiteral("hi back")); }));
    EXPECT_EQ(AlfaCall(0).conversation, QStringLiteral(" --> hello\r\n --> second\r\nhi back"));
    EXPECT_EQ(Item(IDC_CHAT_VIEW), QStringLiteral(" --> hello\n --> second\nhi back")) << "the view shows it whole";
    const auto texts = ChatFrom(kAlfa, link_msg::ChatText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].body, Le4(id) + Text("BETA@trader2.GUI3") + Text("hello"));
    EXPECT_EQ(texts[1].body, Le4(id) + Text("BETA@trader2.GUI3") + Text("second"));
    SaveScreenshot(page->GetWidget(), QStringLiteral("communications-page.png"));

    // BETA holds: "HOLD" here and the voice link to BETA dropped; then takes it back.
    beta->controller.Hold();
    ASSERT_TRUE(WaitUntil([&] { return Item(IDC_CHAT_STATUS) == QLatin1String("HOLD"); }));
    EXPECT_EQ(AlfaCall(0).state, kCallWaiting);
    // The voice message is recorded independently of the page's status, so it gets a wait of its
    // own. Its body names BETA without the ".GUI3" ending that the chat messages use.
    EXPECT_TRUE(WaitUntil([&] { return !VoiceBodies(link_msg::VoicePeer).empty(); }));
    EXPECT_EQ(VoiceBodies(link_msg::VoicePeer).back(), Text("BETA@trader2"));
    beta->controller.Call(QString());
    ASSERT_TRUE(WaitUntil([&] { return Item(IDC_CHAT_STATUS) == QLatin1String("ON LINE"); }));

    // BETA hangs up: the call stays ended and current here; "Hang&up" removes it without a message.
    beta->controller.HangUpCurrentCall();
    ASSERT_TRUE(WaitUntil([&] { return Item(IDC_CHAT_STATUS) == QLatin1String("HANGUP"); }));
    // The row survives because words were exchanged; the next test shows that a call without any
    // disappears.
    EXPECT_EQ(AlfaCall(0).state, kCallEnded);
    EXPECT_EQ(AlfaCall(0).current, 1);
    EXPECT_FALSE(Enabled(IDC_CHAT_SEND));
    EXPECT_TRUE(Enabled(IDC_CHAT_HOLD) && Enabled(IDC_CHAT_HANGUP));
    Press(IDC_CHAT_HANGUP);
    EXPECT_EQ(page->CallsTable().GetCount(), 0);
    EXPECT_TRUE(ChatFrom(kAlfa, link_msg::ChatHangup).empty()) << "an ended call is not hung up again";
    EXPECT_TRUE(Enabled(IDC_CHAT_FIRM) && Enabled(IDC_CHAT_CALL));
    EXPECT_EQ(Item(IDC_CHAT_VIEW), QString());
}

TEST_F(ChatPageTest, ACallHungUpBeforeAWordGoesAndOneWithATextStaysEnded)
{
    MakePage();
    // Waits for a single row at ALFA, so the table must be empty each time this is used.
    const auto betaCalls = [&] {
        beta->controller.ChooseFirm(QStringLiteral("ALFA"));
        beta->controller.ChooseUser(QStringLiteral("trader1"));
        beta->controller.Call(QString());
        ASSERT_TRUE(WaitUntil([&] { return page->CallsTable().GetCount() == 1; }));
    };
    betaCalls();
    // Five characters of the time and two of the line break make 7, so nothing has been written
    // yet.
    EXPECT_EQ(AlfaCall(0).conversation.size(), 7) << "the clock line alone";
    EXPECT_EQ(AlfaCall(0).state, kCallOnLine);
    // An incoming call is on line from BETA's side but does not become ALFA's current call by
    // itself.
    EXPECT_EQ(AlfaCall(0).current, 0);
    beta->controller.HangUpCurrentCall();
    ASSERT_TRUE(WaitUntil([&] { return page->CallsTable().GetCount() == 0; }));

    betaCalls();
    beta->controller.Send(QStringLiteral("are you there?"));
    ASSERT_TRUE(WaitUntil([&] { return AlfaCall(0).conversation.endsWith(QStringLiteral("are you there?")); }));
    beta->controller.HangUpCurrentCall();
    ASSERT_TRUE(WaitUntil([&] { return AlfaCall(0).state == kCallEnded; }));
    // The text is what keeps the row: the same hang-up removed the first call, whose conversation
    // was just the clock line.
    EXPECT_EQ(page->CallsTable().GetCount(), 1);
    EXPECT_FALSE(page->Calls().HasCurrentCall());
}

TEST_F(ChatPageTest, LosingTheChatServerEndsTheCallsAndATextIsThenRefused)
{
    MakePage();
    CallBeta();
    BetaTakesTheCall();
    // Sent straight to the page with both parameters zero, as the notice that the chat server is
    // lost; the sandbox itself keeps running, so the messages it recorded can still be checked.
    page->SendMessage(WM_LINK_CHATHANGUP, 0, 0);
    EXPECT_EQ(Item(IDC_CHAT_STATUS), QStringLiteral("HANGUP"));
    EXPECT_EQ(AlfaCall(0).state, kCallEnded);
    EXPECT_FALSE(Enabled(IDC_CHAT_SEND));
    Type(QStringLiteral("still there?"));
    Press(IDC_CHAT_SEND);
    EXPECT_EQ(Item(IDC_CHAT_INPUT), QStringLiteral("still there?")) << "the disabled button takes no click";
    // The command itself, which no click gives now, refuses the text with the error line.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHAT_SEND, BN_CLICKED), page->GetDlgItem(IDC_CHAT_SEND)->GetSafeHwnd().ToParam());
    // The refusal is written into the conversation view and follows what was there, so only the
    // end is compared.
    EXPECT_TRUE(Item(IDC_CHAT_VIEW).endsWith(QStringLiteral("Error: Connection closed")))
        << Item(IDC_CHAT_VIEW).toStdString();
    EXPECT_TRUE(ChatFrom(kAlfa, link_msg::ChatText).empty()) << "nothing is sent";
}

TEST_F(ChatPageTest, AFirmsUsersAreAskedASecondAfterTheChoiceAndListedOnce)
{
    // Registered on the bus but not logged in at the sandbox; being on the bus is enough to be
    // asked for its user.
    ChatStation beta2{"BETA", "TRADER2"};  // the same user, in other letter case
    ASSERT_TRUE(beta2.registered);
    MakePage();
    ChooseFirm("BETA");
    // One choice starts both timers: the short one for the first request, the long one for
    // repeating it.
    EXPECT_TRUE(page->IsTimerRunning(kChatAskTimer));
    EXPECT_TRUE(page->IsTimerRunning(kChatRefreshTimer));
    EXPECT_EQ(Item(IDC_CHAT_FULLNAME), QStringLiteral("Beta Capital"));
    EXPECT_EQ(Item(IDC_CHAT_PHONE), QStringLiteral(" +1 555 0101"));
    // Nothing is listed until the ask timer fires, so passing quickly over several firms does not
    // ask each of them.
    EXPECT_EQ(Users().GetCount(), 0);
    AskAndWaitForUser("trader2");
    // The ask timer stops after firing once; the repeats belong to the refresh timer.
    EXPECT_FALSE(page->IsTimerRunning(kChatAskTimer));
    ASSERT_TRUE(WaitUntil([&] { return beta2.Queued() >= 1; })) << "both of BETA's workstations are asked";

    // Answers posted after BETA's two: another firm's is not listed; the last one marks that all came.
    LarnixPeer other;
    ASSERT_TRUE(other.Register("BETA@trader9.GUI3"));
    // Builds a user-information answer by hand, with firm and user as its first two fields, so
    // that the same peer can answer for BETA and for a firm that is not chosen.
    const auto answer = [&](const char* firm, const char* user) {
        LarnixMsg msg;
        msg.type = link_msg::UserInfo;
        msg.flags = kLinkNoticeFlags;
        LarnixSetMsgToAddress(&msg, kAlfa);
        LarnixMsgCompose(&msg, "ccc", firm, user, "");
        return other.Post(&msg) != 0;
    };
    ASSERT_TRUE(answer("GAMMA", "trader3"));
    ASSERT_TRUE(answer("BETA", "trader9"));
    ASSERT_TRUE(WaitUntil([&] { return UserTexts().contains(QStringLiteral("trader9")); }));
    // Lower case is compared because either "trader2" or "TRADER2" may have been listed, depending
    // on which answer came first.
    EXPECT_EQ(UserTexts().join(QLatin1Char(',')).toLower(), QStringLiteral("trader2,trader9"))
        << "trader2 once whatever the letter case, GAMMA's user not at all";
    other.Close();

    // The 60 s request only while the firm combo has the focus.
    page->GetDlgItem(IDC_CHAT_INPUT)->SetFocus();
    page->SendMessage(WM_TIMER, kChatRefreshTimer);
    EXPECT_EQ(Users().GetCount(), 2) << "not asked: the list stays";
    Firms().SetFocus();
    ASSERT_EQ(Window::GetFocus(), &Firms());
    page->SendMessage(WM_TIMER, kChatRefreshTimer);
    EXPECT_EQ(Users().GetCount(), 0) << "asked again: emptied and refilled";
    // The refill holds one row: the two BETA stations count as one user, and trader9 was only a
    // posted answer with no station behind it to reply again.
    ASSERT_TRUE(WaitUntil([&] { return Users().GetCount() == 1; }));
}

TEST_F(ChatPageTest, CallingAUserWithALastingCallSwitchesToItAndATypedTextGoesWithANewCall)
{
    MakePage();
    CallBeta(QStringLiteral("ready?"));
    ASSERT_EQ(page->CallsTable().GetCount(), 1);
    const std::uint32_t id = AlfaCall(0).callid;
    // The typed text goes out as a message of its own, already carrying the id of the new call.
    ASSERT_TRUE(WaitUntil([&] { return ChatFrom(kAlfa, link_msg::ChatText).size() == 1; }));
    EXPECT_EQ(ChatFrom(kAlfa, link_msg::ChatText)[0].body, Le4(id) + Text("BETA@trader2.GUI3") + Text("ready?"));
    EXPECT_EQ(Item(IDC_CHAT_INPUT), QString());

    // An empty "&Send" sends nothing.
    Press(IDC_CHAT_SEND);
    // Nothing changes on the page when nothing is sent, so the queue is emptied before the count
    // is compared.
    DrainPosts();
    EXPECT_EQ(ChatFrom(kAlfa, link_msg::ChatText).size(), 1u);

    Press(IDC_CHAT_HOLD);
    EXPECT_FALSE(page->Calls().HasCurrentCall());
    ChooseUser("trader2");
    Press(IDC_CHAT_CALL);
    // The same id shows that the held call was taken up again; a single row and a single recorded
    // request show that no second call was made.
    EXPECT_EQ(page->Calls().CurrentCall(), (CallKey{id, 0}));
    EXPECT_EQ(page->CallsTable().GetCount(), 1);
    EXPECT_EQ(ChatFrom(kAlfa, link_msg::ChatCall).size(), 1u) << "no new call placed";
}

TEST_F(ChatPageTest, WithAutoAnswerOnlyTheLastOfTwoRingsIsAnsweredAndAGoneOneNotAtAll)
{
    // Written before MakePage, so the setting is in place when the page is created.
    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("Chat"), QStringLiteral("AutoAnsw"),
                                                      QStringLiteral("1")));
    ChatStation gamma{"GAMMA", "trader3"};
    ASSERT_TRUE(gamma.registered);
    LogIn(gamma);
    MakePage();
    const auto rings = [&](ChatStation& caller) {
        caller.controller.ChooseFirm(QStringLiteral("ALFA"));
        caller.controller.ChooseUser(QStringLiteral("trader1"));
        caller.controller.Call(QString());
    };
    rings(*beta);
    // The first ring must be in the table before the second is made; that fixes BETA as row 0 and
    // GAMMA as row 1 for the checks below.
    ASSERT_TRUE(WaitUntil([&] { return page->CallsTable().GetCount() == 1; }));
    EXPECT_TRUE(page->IsTimerRunning(kChatAnswerTimer));
    rings(gamma);
    ASSERT_TRUE(WaitUntil([&] { return page->CallsTable().GetCount() == 2; }));
    // Fired once after two rings: there is one timer for both, and it answers the later caller.
    page->SendMessage(WM_TIMER, kChatAnswerTimer);
    EXPECT_FALSE(page->IsTimerRunning(kChatAnswerTimer));
    ASSERT_TRUE(page->Calls().HasCurrentCall());
    EXPECT_EQ(AlfaCall(1).current, 1) << "the second ring is answered";
    EXPECT_EQ(AlfaCall(0).current, 0);
    EXPECT_EQ(Item(IDC_CHAT_USER), QStringLiteral("trader3"));

    // A ring that is gone before the timer fires is not answered.
    Press(IDC_CHAT_HANGUP);
    // BETA's call was never answered and holds no text, so hanging up removes its row, as does
    // ALFA's own hang-up of GAMMA's call. The table has to be empty before the next ring is
    // counted.
    beta->controller.HangUpCurrentCall();
    ASSERT_TRUE(WaitUntil([&] { return page->CallsTable().GetCount() == 0; }));
    rings(*beta);
    ASSERT_TRUE(WaitUntil([&] { return page->CallsTable().GetCount() == 1; }));
    beta->controller.HangUpCurrentCall();
    ASSERT_TRUE(WaitUntil([&] { return page->CallsTable().GetCount() == 0; }));
    // Sent by hand although the ring is gone, to show that firing late finds nothing to answer.
    page->SendMessage(WM_TIMER, kChatAnswerTimer);
    EXPECT_FALSE(page->Calls().HasCurrentCall());
    EXPECT_TRUE(Enabled(IDC_CHAT_FIRM));
}

TEST_F(ChatPageTest, DropsAndTheTradePagesFirmChooseAFirmAndAskAtOnceAndNothingElse)
{
    MakePage();
    CallBeta();
    BetaTakesTheCall();
    // The count before the drop is the baseline; switching to another call would put the current
    // one on hold and raise it.
    const std::size_t holds = ChatFrom(kAlfa, link_msg::ChatHold).size();
    // A calls record of the current call: the users are asked again, the focus comes to the page.
    CDataDriver record;
    AlfaCall(0).ExportRecord(record, 0);
    page->GetDlgItem(IDC_CHAT_INPUT)->SetFocus();
    EXPECT_EQ(page->OnDataDropped(&record, 0, 0), 1);
    ASSERT_TRUE(WaitUntil([&] { return Users().GetCount() == 1; }));
    EXPECT_EQ(page->Calls().CurrentCall(), AlfaCall(0).Key());
    EXPECT_EQ(Item(IDC_CHAT_STATUS), QStringLiteral("ON LINE"));
    DrainPosts();
    EXPECT_EQ(ChatFrom(kAlfa, link_msg::ChatHold).size(), holds) << "the call is not switched";
    // With a current call the firm combo is disabled, so the call is put on hold before other
    // firms are chosen below.
    Press(IDC_CHAT_HOLD);

    // What OpenEntryPage hands over without the drop test: a set a drop refuses changes nothing.
    CDataDriver issue;
    issue.SetTableName(QStringLiteral("Issue"));
    issue.AddColumn(QStringLiteral("firm_name"), kColTextW, 0, 0);
    issue.AddRows(1);
    issue.SetStringW(QStringLiteral("GAMMA"), 0, 0);
    // The firm column and its value are the same in both attempts; only the table name differs.
    // "Issue" is refused with 0 and BETA stays, "Firm" is taken with 1 and GAMMA is chosen.
    EXPECT_EQ(page->OnDataDropped(&issue, 0, 0), 0);
    EXPECT_EQ(page->Calls().SelectedFirm(), QStringLiteral("BETA"));
    issue.SetTableName(QStringLiteral("Firm"));
    EXPECT_EQ(page->OnDataDropped(&issue, 0, 0), 1);
    EXPECT_EQ(page->Calls().SelectedFirm(), QStringLiteral("GAMMA"));

    // 1240 from a trade page: a listed firm is chosen and asked for at once; an unknown one changes nothing.
    ASSERT_TRUE(PostOwned(page->GetSafeHwnd(), WM_CHAT_SELECTFIRM, 0, std::make_unique<QString>(QStringLiteral("BETA"))));
    // The post takes ownership of the string and arrives later, so the result is waited for. The
    // ask timer is checked after it, to show that the users were asked without the usual delay.
    ASSERT_TRUE(WaitUntil([&] { return UserTexts() == QStringList{QStringLiteral("trader2")}; }));
    EXPECT_EQ(Firms().GetLBText(Firms().GetCurSel()), QStringLiteral("BETA"));
    EXPECT_FALSE(page->IsTimerRunning(kChatAskTimer));
    ASSERT_TRUE(PostOwned(page->GetSafeHwnd(), WM_CHAT_SELECTFIRM, 0, std::make_unique<QString>(QStringLiteral("ZETA"))));
    // An unlisted firm leaves no trace to wait for, so the queue is emptied before checking that
    // BETA and its user are still there.
    DrainPosts();
    EXPECT_EQ(page->Calls().SelectedFirm(), QStringLiteral("BETA"));
    EXPECT_EQ(Users().GetCount(), 1);
    EXPECT_FALSE(page->Calls().HasCurrentCall()) << "no call is placed";
}

TEST_F(ChatPageTest, OnlyTheChatServerReachesThePageAndOnlyAWorkstationLearnsWhoIsOnLine)
{
    MakePage();
    LarnixPeer intruder;
    ASSERT_TRUE(intruder.Register("ROOT.Intruder"));
    // Each message has the chat server's class and the page's address, so what sets it apart from
    // a real one is its sender.
    for (const std::uint16_t type : {link_msg::ChatCall, link_msg::ChatText, link_msg::ChatHold, link_msg::ChatHangup}) {
        LarnixMsg msg;
        msg.type = type;
        msg.msgClass = kChatServerClass;
        LarnixSetMsgToAddress(&msg, kAlfa);
        LarnixMsgCompose(&msg, "4c1", std::uint32_t{7}, "BETA@trader2.GUI3", 0);
        ASSERT_TRUE(intruder.Post(&msg)) << type;
    }
    DrainPosts();
    EXPECT_EQ(page->CallsTable().GetCount(), 0);

    // A user-information request: answered to a workstation, not to any other address.
    std::atomic<int> answers{0};
    // Gives the peer a handler that counts user-information answers, then posts the request to
    // ALFA. The handler must be set first, or an early answer would go uncounted. The counter is
    // atomic, so it may be raised from whatever thread delivers the message.
    const auto asker = [&](LarnixPeer& peer) {
        peer.SetHandler([&](LarnixMsg* msg, LarnixMsg*) -> std::uint32_t {
            if (msg && msg->type == link_msg::UserInfo)
                ++answers;
            return kLarnixReplyNow;
        });
        LarnixMsg ask;
        ask.type = link_msg::UserInfoRequest;
        ask.flags = kLinkNoticeFlags;
        LarnixSetMsgToAddress(&ask, kAlfa);
        return peer.Post(&ask) != 0;
    };
    ASSERT_TRUE(asker(intruder));
    LarnixPeer gamma;
    ASSERT_TRUE(gamma.Register("GAMMA@trader3.GUI3"));
    ASSERT_TRUE(asker(gamma));
    // The foreign peer asked first, so by the time GAMMA has its answer the other request has had
    // its chance; draining then catches a late second answer.
    ASSERT_TRUE(WaitUntil([&] { return answers.load() == 1; }));
    DrainPosts();
    EXPECT_EQ(answers.load(), 1) << "the foreign peer gets nothing";
    // Both peers are closed while the counter their handlers refer to still exists; intruder was
    // declared before it and would otherwise be destroyed after it.
    gamma.Close();
    intruder.Close();
}

TEST_F(ChatPageTest, DialHandsOnlyTheNumbersDialableCharactersToTheDesktop)
{
    MakePage();
    std::vector<QUrl> opened;
    // The hook records the address and reports success, so no real dialler is opened; it stays in
    // place until the end of the test.
    ScopedDesktopHook desktop({[&](const QUrl& url) {
                                   opened.push_back(url);
                                   return true;
                               },
                               {}});
    // Digits and a leading plus remain: "(495) 123-45-67" gives 4951234567 and "+1 555 0101" gives
    // +15550101. From "n/a" nothing remains, so nothing is opened.
    const struct {
        const char* firm;
        const char* url;  // null: nothing opened
    } cases[] = {
        {"ALFA", "tel:4951234567"},
        {"BETA", "tel:+15550101"},
        {"GAMMA", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firm);
        // Cleared per case, so that an address left from the firm before cannot pass for this
        // one's.
        opened.clear();
        ChooseFirm(c.firm);
        Press(IDC_CHAT_DIAL);
        if (!c.url) {
            EXPECT_TRUE(opened.empty());
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].toString(), QString::fromLatin1(c.url));
    }
}

TEST_F(ChatPageTest, PrintingNeedsACurrentCallPaginatesAndWritesLongLinesWhole)
{
    MakePage();
    // The printed files go beside the test's own profile.
    const QString folder = QFileInfo(QString::fromStdString(files->files.profile)).path();
    const QString printFile = QDir(folder).filePath(QStringLiteral("print.txt"));
    for (const auto& [key, value] : {std::pair{"Filename", printFile}, std::pair{"File", QStringLiteral("1")},
                                     std::pair{"Hardcopy", QStringLiteral("0")}})
        ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("Print"), QString::fromLatin1(key), value));
    // "&Print..." of the page's own menu, which the right button opens beside the page's controls.
    const QPoint beside = user_input::BackgroundPoint(*page);
    // Opens the menu and picks "Print", then hands back the menu as it was shown. The result may
    // be empty if no menu came up, so it is tested before its items are read.
    const auto choosePrint = [&] { return user_input::RightClick(*page, beside, UINT(ID_FILE_PRINT)); };
    const auto before = choosePrint();
    ASSERT_TRUE(before && before->Has(ID_FILE_PRINT));
    EXPECT_FALSE(before->Enabled(ID_FILE_PRINT)) << "no current call";
    // A pick that wrongly led to printing could act late, so the queue is emptied before the file
    // is looked for.
    DrainPosts();
    EXPECT_FALSE(QFile::exists(printFile));

    CallBeta();
    QString conversation;
    // The view is filled directly, without sending 300 texts: enough lines for more than one page,
    // then one of 300 characters with no line break after it.
    for (int i = 0; i < 300; ++i)
        conversation += QStringLiteral("line %1 of the talk\r\n").arg(i);
    const QString longLine(300, QLatin1Char('x'));
    page->SetDlgItemText(IDC_CHAT_VIEW, conversation + longLine);
    const auto during = choosePrint();
    EXPECT_TRUE(during && during->Enabled(ID_FILE_PRINT));
    // The file begins with a two-byte mark, so more than 2 bytes means that text has been written.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(printFile).size() > 2; })) << "printed to the file";
    QFile file(printFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Skips the two-byte mark and counts in 16-bit units: a file of 602 bytes would give 300
    // characters.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n") + longLine)) << "the last line whole";

    // The second route prints to a PDF by calling PrintConversation directly, since the text file
    // written above says nothing about pages.
    PrinterSetup setup;
    setup.outputFileName = QDir(folder).filePath(QStringLiteral("chat.pdf"));
    PrinterDc dc(setup);
    const int pages = page->PrintConversation(dc);
    EXPECT_GE(pages, 2) << "the talk goes on to further pages";
    // The count returned has to agree with the pages the device context saw finished, so a last
    // page left open would show up here.
    EXPECT_EQ(dc.PagesEnded(), pages);
    EXPECT_TRUE(QFile::exists(setup.outputFileName));
}

}  // namespace
