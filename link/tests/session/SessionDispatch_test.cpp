// The session's callback driven by hand-made peers: who may say what, and which window hears it.
#include "link/DSDataSource.h"
#include "link/Link.h"
#include "link/Moment.h"
#include "link/VoiceNotice.h"
#include "link/tests/session/SessionTestSupport.h"
#include "link/tests/streams/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace session_test;

// Drives the session's message callback through peers registered on the bus and checks what
// reaches the test windows, the link's global state, the time sinks and the log. The fixture opens
// the link from a profile, gives it its windows and registers the client; the tests then speak as
// data server, chat server, voice service or foreign workstation. Posted messages are handled
// asynchronously, so a test that expects nothing first sends a numbered progress message through
// Marker and waits until the main window has it. This address must agree with the profile's names,
// ALFA and trader1, or the posts miss the client.
const std::string kClient = "ALFA@trader1.GUI3";

// Keeps the calls in order of arrival. The lock lets a test poll Calls() while the callback
// appends from another thread.
class RecordingSink final : public ITimeSink {
public:
    // The day comes before the month here, and the stored array keeps that order: 5 March 2024 is
    // recorded as {2024, 5, 3, ...}.
    void OnServerTime(std::uint32_t year, std::uint32_t day, std::uint32_t month, std::uint32_t hour,
                      std::uint32_t minute, std::uint32_t second) override
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({year, day, month, hour, minute, second});
    }
    // Returns a copy made under the lock, so the caller can look through it while further calls
    // arrive.
    std::vector<std::array<std::uint32_t, 6>> Calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    // Mutable because the const Calls() has to lock it too.
    mutable std::mutex mutex_;
    std::vector<std::array<std::uint32_t, 6>> calls_;
};

// Written by the hooks that SetUp installs, which capture nothing and so need globals. SetUp
// resets them, or a count from one test would carry into the next.
int g_loginDialogRuns = 0;
// Copied while the dialog hook runs, so it shows the flag as the dialog would find it, whatever
// happens to the flag afterwards.
int g_reconnectWhenRun = 0;
int g_versionDialogs = 0;
QString g_boxText;

// Files, peers and windows are members: they exist before SetUp uses them and still exist while
// TearDown withdraws their handles.
class SessionDispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        // A peer that did not get its address cannot send, and the tests would then fail later as
        // time-outs. A failure here skips the test body, though TearDown still runs.
        ASSERT_TRUE(ds.registered && chatServ.registered && intruder.registered && voice.registered);
        g_loginDialogRuns = g_reconnectWhenRun = g_versionDialogs = 0;
        g_boxText.clear();
        LinkUiHooks hooks;
        // Takes the place of the login dialog without opening one: it counts the run, notes the
        // reconnect flag and returns false at once.
        hooks.runLoginDialog = [] {
            ++g_loginDialogRuns;
            g_reconnectWhenRun = g_LoginDlgLink.reconnect.load();
            return false;
        };
        hooks.showVersionDialog = [] { ++g_versionDialogs; };
        hooks.messageBox = [](const QString& text) { g_boxText = text; };
        // Set before the link opens and the client registers, so an error text from registration
        // lands in g_boxText.
        SetLinkUiHooks(hooks);
        OpenLink(files.files);
        SetLinkMainWindow(main.hwnd);
        SetReplProgressWindow(progress.hwnd);
        AddLinkStateWindow(linkState.hwnd);
        AddChatWindow(chat.hwnd);
        AddCommandersWindow(commanders.hwnd);
        // Comes after the windows are set, so that no message can be handled before there is a
        // window to hear it. The id is built from the profile as ALFA@trader1; the client's bus
        // address is that id with ".GUI3" added.
        ASSERT_TRUE(RegisterLinkClient(GetLoginUserId().toStdString().c_str())) << LarnixGetLastError();
    }
    void TearDown() override
    {
        // The link closes before its windows are withdrawn. A test may have closed it already,
        // which does no harm. The globals below outlive the fixture and are put back by hand: a
        // local-login flag left at 1, for example, would let the next test's identity message
        // change the user.
        CloseLink();
        SetLinkMainWindow({});
        SetReplProgressWindow({});
        SetMarketMakingWindow({});
        RemoveLinkStateWindow(linkState.hwnd);
        RemoveChatWindow(chat.hwnd);
        RemoveCommandersWindow(commanders.hwnd);
        g_LoginDlgLink.hwnd.store({});
        g_LoginDlgLink.pending.store(0);
        g_LoginDlgLink.reconnect.store(0);
        g_LoginDlgLink.statusText.Clear();
        g_bLocalLogin.store(0);
        SetLinkUiHooks({});
    }

    // Everything posted to the client before this has been handled once the main window hears n.
    void Marker(int n)
    {
        // Sent by the data server because progress from a foreign peer is dropped. The number must
        // be new to the main window's record: after Marker(1), a second Marker(1) would find the
        // old entry and return before its own message was handled. The text must not be empty
        // either, since an empty one means that replication is complete.
        ASSERT_TRUE(ds.PostTexts(kClient, 0, link_msg::ReplProgress, {std::to_string(n)}));
        ASSERT_TRUE(WaitUntil([&] {
            for (const Received& r : main.Of(WM_MAIN_PROGRESS))
                if (r.wParam == static_cast<WPARAM>(n))
                    return true;
            return false;
        }));
    }
    void PostServerTime(RecordingPeer& from, const Moment& m)
    {
        // The message carries the month before the day, the reverse of the order in which the
        // sinks receive them. Hundredths are not sent, so a moment to be compared with the result
        // has to be in whole seconds.
        LarnixMsg msg;
        msg.type = link_msg::ServerTime;
        LarnixSetMsgToAddress(&msg, kClient.c_str());
        LarnixMsgCompose(&msg, "211111", int{m.year}, int{m.month}, int{m.day}, int{m.hour}, int{m.minute},
                         int{m.second});
        ASSERT_TRUE(from.Peer().Post(&msg));
    }

    // The names give the user id the tests expect, and the zero delta makes any server time that
    // is obeyed show up as a change.
    SessionFiles files{"[Login]\nName1=ALFA\nName3=trader1\n[Time]\nDelta=0\n"};
    RecordingPeer ds{".ds"};
    RecordingPeer chatServ{"ROOT.ChatServ"};
    // Has the form of a workstation address, so its request for user information is answered while
    // its other messages in these tests are dropped.
    RecordingPeer intruder{"BETA@trader2.GUI3"};
    RecordingPeer voice{".Voice"};
    TestWindow main, progress, linkState, chat, commanders, loginDialog;
};

TEST_F(SessionDispatchTest, ExitFromTheDataServerClosesTheMainWindowAndFromAnotherPeerIsIgnored)
{
    // Two near misses go first: the right word from the wrong peer and a longer word from the
    // right one. They must precede the real exit, because a close message stays in the window's
    // record and would not show which text caused it. The upper-case word afterwards shows that
    // case does not matter.
    ASSERT_TRUE(intruder.PostTexts(kClient, kLarnixClassControl, kCtlMsgText, {"exit"}));
    ASSERT_TRUE(ds.PostTexts(kClient, kLarnixClassControl, kCtlMsgText, {"exiting"}));
    Marker(1);
    EXPECT_FALSE(main.Got(WM_MAIN_CLOSENOW));
    EXPECT_NE(files.Log().find("from 'BETA@trader2.GUI3' dropped"), std::string::npos) << files.Log();

    ASSERT_TRUE(ds.PostTexts(kClient, kLarnixClassControl, kCtlMsgText, {"EXIT"}));
    EXPECT_TRUE(main.WaitFor(WM_MAIN_CLOSENOW));
}

// The body a layout composes.
template <typename... Args>
std::string Body(const char* layout, Args... args)
{
    // The bytes are copied out by length, since zero bytes belong to the body: "4c" with 7 and
    // "BETA" gives 07 00 00 00, the four letters and a closing zero, nine bytes in all. A message
    // without a body gives an empty string.
    LarnixMsg msg;
    LarnixMsgCompose(&msg, layout, args...);
    return std::string(reinterpret_cast<const char*>(msg.body), msg.body ? msg.length : 0);
}

// Matches how the log writes a type, padded to four upper-case digits as in 0x0524. A 16-bit value
// needs no more than four, so the text takes six characters and its terminator, which fits the
// eight bytes.
std::string Hex4(std::uint16_t type)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(type));
    return text;
}

// Bus attacks: peers that are neither the library nor the exchange say what only those may say.
// A peer without an address cannot send at all; a foreign peer is heard but not obeyed. Either
// way the log names the sender and the message type, and nothing changes.
TEST_F(SessionDispatchTest, NoPeerButTheLibraryAndTheExchangeIsObeyed)
{
    RecordingSink sink;
    AddTimeSink(&sink);
    // Takes the sink off the list on every way out, including an ASSERT that returns early;
    // otherwise the link would keep a pointer to a dead local. It is declared after the sink and
    // so is destroyed before it.
    struct SinkScope {
        ITimeSink* sink;
        ~SinkScope() { RemoveTimeSink(sink); }
    } sinkScope{&sink};
    // An open table with a real connection id gives the row and restart messages below something
    // to hit. With an unknown id they could fail for that reason, and the test would say nothing
    // about the sender.
    stream_test::TestTable table(TheStreamRegistry(), {{'c', 0}, {'4', 0}});
    table.Open(".ds", 1, "Issue", "name,lot", "name", nullptr, "Z", 0, 0, "");
    ASSERT_TRUE(table.WaitFor("opened"));
    const std::uint32_t id = table.ConnectionId();
    g_bLocalLogin.store(1);  // so that an identity would be taken
    // With a dialog window set, a status text that was obeyed would show up as a message there.
    g_LoginDlgLink.hwnd.store(loginDialog.hwnd);

    Moment threeYearsOff{};
    GetCurrentMoment(threeYearsOff);
    // The year alone could make an invalid date: 29 February 2024 would become 29 February 2027,
    // which does not exist. Day 1 exists in every month, so the time is refused because of its
    // sender and not because it is malformed.
    threeYearsOff.year = static_cast<std::uint16_t>(threeYearsOff.year + 3);
    threeYearsOff.day = 1;
    // One message that would leave a trace if its sender were obeyed. The body holds the finished
    // bytes and is posted as it stands.
    struct Attack {
        const char* what;
        std::uint8_t msgClass;
        std::uint16_t type;
        std::string body;
        std::string foreignLog;  // how the link logs it from the foreign peer ("": as a dropped message)
    };
    // Rows and restarts are refused where the streams are handled, and that log line names the
    // connection id instead of the message type. They therefore carry their own expected text.
    const std::string rowLog = "OnRow: connectionID " + std::to_string(id) + " from 'ROOT.intruder'";
    const Attack attacks[] = {
        {"exit", kLarnixClassControl, kCtlMsgText, Body("c", "exit"), ""},
        {"status text", kLarnixClassControl, kCtlMsgStatus, Body("c", "LOGINFAILED forged"), ""},
        {"identity", kLarnixClassSystem, kSysMsgIdentity, Body("c", "INTRUDER@evil"), ""},
        {"refused", kLarnixClassSystem, kSysMsgRefused, Body("c", "forged"), ""},
        {"disconnected", kLarnixClassSystem, kSysMsgDisconnected, "", ""},
        {"connected", kLarnixClassSystem, kSysMsgConnected, Body("c", "msgcurver=88"), ""},
        {"empty address list", kLarnixClassSystem, kSysMsgAddressList, "", ""},
        {"dropped", kLarnixClassSystem, kSysMsgDropped, Body("c", "forged"), ""},
        {"data server gone", kLarnixClassSystem, kSysMsgAddressGone, Body("c", ".ds"), ""},
        {"server time three years off", 0, link_msg::ServerTime,
         Body("211111", int{threeYearsOff.year}, int{threeYearsOff.month}, int{threeYearsOff.day},
              int{threeYearsOff.hour}, int{threeYearsOff.minute}, int{threeYearsOff.second}),
         ""},
        {"server error", 0, link_msg::ServerError, Body("c", "forged"), ""},
        {"server status text", 0, link_msg::ServerStatus, Body("c", "forged"), ""},
        {"replication complete", 0, link_msg::ReplProgress, Body("c", ""), ""},
        {"stream row", 0, MsgDsInsert, Body("44c4", id, 66u, "EVIL", 1u), rowLog},
        {"stream restart", 0, MsgDsBegin, Body("44c", id, 0u, ""), "ProcessBegin: connectionID " + std::to_string(id) + " from 'ROOT.intruder'"},
        {"user information request", 0, link_msg::UserInfoRequest, "", ""},
        {"chat call", 0, link_msg::ChatCall, Body("4c", 7u, "BETA@trader2.GUI3"), ""},
        {"chat text", 0, link_msg::ChatText, Body("4cc", 7u, "BETA@trader2.GUI3", "hi"), ""},
        {"incoming chat text", 0, link_msg::ChatTextIn, Body("4cc", 7u, "BETA@trader2.GUI3", "hi"), ""},
        {"chat hold", 0, link_msg::ChatHold, Body("4c1", 7u, "BETA@trader2.GUI3", 1), ""},
        {"chat hang-up", 0, link_msg::ChatHangup, Body("4c", 7u, "BETA@trader2.GUI3"), ""},
    };

    RecordingPeer nobody{""};  // never registered
    RecordingPeer former{"ROOT.Former"};
    // Giving the address up must lead to the same refusal as never having had one.
    ASSERT_TRUE(former.Peer().Drop("ROOT.Former"));
    // Would have passed for the exchange by its node before: "ROOT.ChatServ" is on "ROOT" too.
    RecordingPeer intruder{"ROOT.intruder"};
    // This local hides the fixture's peer of the same name. That one has a workstation's address
    // and would be given the user information; this one must get nothing.
    ASSERT_TRUE(intruder.registered);
    struct Attacker {
        const char* who;
        RecordingPeer* peer;
        bool canSend;
    };
    // canSend is the result expected from the post, and it also decides which log line is looked
    // for.
    const Attacker attackers[] = {
        {"a peer with no address", &nobody, false},
        {"a peer that dropped its address", &former, false},
        {"a registered foreign peer", &intruder, true},
    };

    TestWindow* const windows[] = {&main, &progress, &linkState, &chat, &commanders, &loginDialog};
    int marker = 1000;
    for (const Attacker& attacker : attackers) {
        for (const Attack& attack : attacks) {
            SCOPED_TRACE(std::string(attacker.who) + " sends " + attack.what);
            // Each round starts from values that obedience would change: connected is 1 so that a
            // loss or refusal would lower it, while the other flags and the delta are 0 so that a
            // completion, a version, an identity or a server time would raise them.
            g_bLinkConnected.store(1);
            g_bLinkReplicated.store(0);
            g_bVersionCompatible.store(0);
            g_bIdentityReceived.store(0);
            g_nClockDelta.store(0);
            g_LoginDlgLink.pending.store(0);
            for (TestWindow* window : windows)
                window->received.clear();
            table.ClearEvents();
            // Only text logged after this point counts. The two peers without an address expect
            // identical lines, so a line from the first could otherwise pass for the second.
            const std::size_t logBefore = files.Log().size();

            const int sent = attacker.peer->PostBody(kClient, attack.msgClass, attack.type, attack.body);
            EXPECT_EQ(sent != 0, attacker.canSend);
            if (!attacker.canSend) {
                // Read before Marker makes further library calls, which might change the last
                // error.
                EXPECT_STREQ(LarnixGetLastError(), "The sender holds no address");
            }
            // Needed even when nothing was sent: it proves that the client has handled whatever
            // did arrive. It also accounts for the one message expected in both the main and the
            // progress window.
            Marker(++marker);

            EXPECT_EQ(g_bLinkConnected.load(), 1);
            EXPECT_EQ(g_bLinkReplicated.load(), 0);
            EXPECT_EQ(g_bVersionCompatible.load(), 0);
            EXPECT_EQ(g_bIdentityReceived.load(), 0);
            EXPECT_EQ(g_nClockDelta.load(), 0);
            EXPECT_EQ(g_LoginDlgLink.pending.load(), 0);
            EXPECT_EQ(GetLoginUserId(), QStringLiteral("ALFA@trader1"));
            EXPECT_TRUE(sink.Calls().empty());
            EXPECT_EQ(main.received.size(), 1u) << "only the marker";
            EXPECT_EQ(progress.received.size(), 1u) << "only the marker";
            for (TestWindow* window : {&linkState, &chat, &commanders, &loginDialog})
                EXPECT_TRUE(window->received.empty());
            EXPECT_TRUE(table.Events().empty());
            EXPECT_EQ(table.State(), kDsOpened);
            EXPECT_TRUE(table.Rows().empty());
            EXPECT_TRUE(attacker.peer->Messages().empty()) << "no user information given";

            const std::string log = files.Log().substr(logBefore);
            const std::string expected =
                !attacker.canSend ? "message class " + std::to_string(attack.msgClass) + " type " + Hex4(attack.type) +
                                        " to '" + kClient + "' is not sent"
                : attack.foreignLog.empty() ? "type " + Hex4(attack.type) + " from 'ROOT.intruder' dropped"
                                            : attack.foreignLog;
            EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
            if (!attacker.canSend) {
                EXPECT_NE(log.find("holds no address"), std::string::npos) << log;
            }
        }
    }

    // A workstation of the form firm "@" user ".GUI3" is the one foreign peer whose user information
    // request is answered (to its own address); every other form stays unanswered.
    struct Asker {
        const char* address;
        bool answered;
    };
    // Each refused address breaks the form in its own way: no suffix, empty firm, empty user, a
    // longer suffix, a dot or a second "@" in the user, no "@", another suffix. The last begins
    // with the chat server's full address, so a comparison by prefix would wrongly accept it.
    const Asker askers[] = {
        {"GAMMA@trader3.GUI3", true},   {"GAMMA@trader3", false},     {"@trader3.GUI3", false},
        {"GAMMA@.GUI3", false},         {"GAMMA@trader3.GUI3x", false}, {"GAMMA@tra.der3.GUI3", false},
        {"GAMMA@tr@der3.GUI3", false}, {"GAMMA.trader3.GUI3", false}, {"GAMMA@trader3.Voice", false},
        {"ROOT.ChatServ2", false},
    };
    for (const Asker& asker : askers) {
        SCOPED_TRACE(asker.address);
        RecordingPeer peer{asker.address};
        ASSERT_TRUE(peer.registered);
        ASSERT_TRUE(peer.PostTexts(kClient, 0, link_msg::UserInfoRequest, {}));
        Marker(++marker);
        if (asker.answered) {
            // Marker shows that the client handled the request, not that the answer has reached
            // the peer, so the answer is waited for separately.
            ASSERT_TRUE(peer.WaitForCount(1));
            EXPECT_EQ(peer.Messages()[0].type, link_msg::UserInfo);
            EXPECT_EQ(Texts(peer.Messages()[0].body), (std::vector<std::string>{"ALFA", "trader1", ""}));
        } else {
            EXPECT_TRUE(peer.Messages().empty());
        }
    }
}

TEST_F(SessionDispatchTest, StatusTextsFailTheLoginOrTheConnectionByTheirWord)
{
    struct Case {
        const char* text;
        UINT posted;        // 0: nothing reaches the login dialog
        const char* shown;  // what it shows
        int connectedAfter;
    };
    // The text is split at its first blank, and the blank stays with the part shown: "LOGINFAILED
    // Bad password" shows " Bad password". The word's case is ignored. A failure word with nothing
    // after it, or a text that begins with a blank, leaves the connection alone.
    const Case cases[] = {
        {"LOGINFAILED Bad password", WM_LOGIN_FAILED, " Bad password", 0},
        {"loginfailed no such user", WM_LOGIN_FAILED, " no such user", 0},
        {"LOGIN cut short", WM_LOGIN_FAILED, " cut short", 0},
        {"CONNECTFAILED No route", WM_LOGIN_STATUS, " No route", 0},
        {"LOGINFAILED", 0, "", 1},
        {" begins with a blank", 0, "", 1},
        {"LOGGEDIN fine", 0, "", 1},
    };
    g_LoginDlgLink.hwnd.store(loginDialog.hwnd);
    int marker = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        loginDialog.received.clear();
        // An earlier case may have lowered the flag, and the cases that expect 1 need it raised
        // again.
        g_bLinkConnected.store(1);
        ASSERT_TRUE(ds.PostTexts(kClient, kLarnixClassControl, kCtlMsgStatus, {c.text}));
        Marker(++marker);
        EXPECT_EQ(g_bLinkConnected.load(), c.connectedAfter);
        if (!c.posted) {
            EXPECT_TRUE(loginDialog.received.empty());
            continue;
        }
        ASSERT_EQ(loginDialog.received.size(), 1u);
        EXPECT_EQ(loginDialog.received[0].message, c.posted);
        EXPECT_EQ(loginDialog.received[0].text, QString::fromLatin1(c.shown));
    }

    loginDialog.received.clear();
    g_bLinkConnected.store(1);
    // The word is one that fails the login when the data server sends it, so the sender makes the
    // difference here.
    ASSERT_TRUE(intruder.PostTexts(kClient, kLarnixClassControl, kCtlMsgStatus, {"LOGINFAILED forged"}));
    Marker(++marker);
    EXPECT_EQ(g_bLinkConnected.load(), 1);
    EXPECT_TRUE(loginDialog.received.empty());
}

TEST_F(SessionDispatchTest, RefusalWhileTheLoginDialogIsClosedReopensItOnceInReconnectMode)
{
    g_bLinkConnected.store(1);
    // No dialog window is set in this test, so the refusal cannot be shown at once; it is kept as
    // a pending status together with its text.
    ASSERT_TRUE(ds.PostTexts(kClient, kLarnixClassSystem, kSysMsgRefused, {"Account locked"}));
    Marker(1);
    EXPECT_EQ(g_bLinkConnected.load(), 0);
    EXPECT_EQ(g_LoginDlgLink.pending.load(), 1);
    EXPECT_EQ(g_LoginDlgLink.statusText.Get(), QStringLiteral("Account locked"));

    // The first update reports the lost connection, the second runs the dialog, and the third
    // finds the pending status used up: the count goes 0, 1, 1.
    EXPECT_EQ(UpdateConnectionStatus(), kStrNotConnected);
    EXPECT_EQ(g_loginDialogRuns, 0) << "the pane shows the state before the dialog opens";
    EXPECT_EQ(UpdateConnectionStatus(), kStrNotConnected);
    EXPECT_EQ(g_loginDialogRuns, 1);
    EXPECT_EQ(g_reconnectWhenRun, 1);
    EXPECT_EQ(UpdateConnectionStatus(), kStrNotConnected);
    EXPECT_EQ(g_loginDialogRuns, 1) << "the pending status opens the dialog once";

    // Connected again before the next update: no dialog.
    ASSERT_TRUE(ds.PostTexts(kClient, kLarnixClassSystem, kSysMsgRefused, {"Account locked"}));
    Marker(2);
    EXPECT_EQ(UpdateConnectionStatus(), kStrNotConnected);
    // The update just after the second refusal runs no dialog yet. The connection is back before
    // the next one, which would have run it, so the count stays at 1.
    g_bLinkConnected.store(1);
    UpdateConnectionStatus();
    EXPECT_EQ(g_loginDialogRuns, 1);
}

TEST_F(SessionDispatchTest, ServerTimeFromTheDataServerSetsTheClockDeltaAndTellsTheTimeSinks)
{
    RecordingSink sink;
    AddTimeSink(&sink);
    const Moment opened = g_LinkOpenMoment;
    Moment ahead{};
    GetCurrentMoment(ahead);
    // The message carries whole seconds, so a remainder here would be lost on the way.
    ahead.hundredths = 0;
    AddToMoment(ahead, kMomentSeconds, 3600);

    // Two times that must be refused for different reasons. This one is valid but comes from the
    // wrong peer; one hour ahead less five would set the delta near -14400. The other comes from
    // the data server but has a thirteenth month.
    Moment behind = ahead;
    AddToMoment(behind, kMomentHours, -5);
    PostServerTime(intruder, behind);
    Moment broken = ahead;
    broken.month = 13;
    PostServerTime(ds, broken);
    Marker(1);
    EXPECT_EQ(g_nClockDelta.load(), 0);
    EXPECT_TRUE(sink.Calls().empty());

    PostServerTime(ds, ahead);
    ASSERT_TRUE(WaitUntil([&] { return !sink.Calls().empty(); }));
    // Must happen before the sink goes out of scope, since the link holds its address.
    RemoveTimeSink(&sink);
    // The tolerance covers the dropped hundredths and the time until the message is handled. Taken
    // at 10:00:00.90, the server time is 11:00:00; handled at 10:00:01, it gives 3599.
    EXPECT_NEAR(g_nClockDelta.load(), 3600, 2);
    const std::array<std::uint32_t, 6> expected{ahead.year, ahead.day, ahead.month, ahead.hour, ahead.minute, ahead.second};
    EXPECT_EQ(sink.Calls().front(), expected) << "day before month";
    EXPECT_EQ(CompareMoments(g_LinkOpenMoment, opened), 0) << "the open moment stays";
}

TEST_F(SessionDispatchTest, ReplicationProgressReachesTheProgressDialogAndTheMainWindow)
{
    // The empty text means completion, so it would set the replicated flag if it were obeyed. It
    // is sent before the 57, which makes 57 the first progress the main window may show.
    ASSERT_TRUE(intruder.PostTexts(kClient, 0, link_msg::ReplProgress, {""}));
    ASSERT_TRUE(ds.PostTexts(kClient, 0, link_msg::ReplProgress, {"57"}));
    ASSERT_TRUE(progress.WaitFor(WM_MAIN_PROGRESS));
    EXPECT_EQ(progress.Of(WM_MAIN_PROGRESS).front().wParam, 57u);
    ASSERT_TRUE(main.WaitFor(WM_MAIN_PROGRESS));
    EXPECT_EQ(main.Of(WM_MAIN_PROGRESS).front().wParam, 57u) << "the forged completion never arrived";
    EXPECT_EQ(g_bLinkReplicated.load(), 0);

    ASSERT_TRUE(ds.PostTexts(kClient, 0, link_msg::ReplProgress, {""}));
    ASSERT_TRUE(progress.WaitFor(WM_COMMAND));
    // On completion the progress dialog gets a command instead of another progress value, while
    // the main window gets the special value kReplicationComplete.
    EXPECT_EQ(progress.Of(WM_COMMAND).front().wParam, 1u);
    ASSERT_TRUE(main.WaitFor(WM_MAIN_PROGRESS, 2));
    EXPECT_EQ(main.Of(WM_MAIN_PROGRESS).back().wParam, kReplicationComplete);
    // Reading the flag right after the message arrives relies on the callback setting it before it
    // tells the main window.
    EXPECT_EQ(g_bLinkReplicated.load(), 1);
}

TEST_F(SessionDispatchTest, ServerErrorsAndStatusTextsArriveAsTexts)
{
    ASSERT_TRUE(intruder.PostTexts(kClient, 0, link_msg::ServerError, {"forged"}));
    ASSERT_TRUE(ds.PostTexts(kClient, 0, link_msg::ServerError, {"Disk full"}));
    ASSERT_TRUE(ds.PostTexts(kClient, 0, link_msg::ServerStatus, {"Loading Quote"}));
    // Both kinds arrive under one window message and are told apart by wParam, which holds the
    // message type. The error goes to the main window alone; the status text also goes to the
    // progress dialog.
    ASSERT_TRUE(main.WaitFor(WM_FE_NOTIFY, 2));
    const auto mainTexts = main.Of(WM_FE_NOTIFY);
    EXPECT_EQ(mainTexts[0].wParam, link_msg::ServerError);
    EXPECT_EQ(mainTexts[0].text, QStringLiteral("Disk full"));
    EXPECT_EQ(mainTexts[1].wParam, link_msg::ServerStatus);
    EXPECT_EQ(mainTexts[1].text, QStringLiteral("Loading Quote"));
    ASSERT_EQ(progress.Of(WM_FE_NOTIFY).size(), 1u);
    EXPECT_EQ(progress.Of(WM_FE_NOTIFY)[0].text, QStringLiteral("Loading Quote"));
}

TEST_F(SessionDispatchTest, ConnectedChecksTheServersMessageVersions)
{
    struct Case {
        const char* info;
        int compatible;
    };
    // In these cases 88 is accepted as either the current or the previous version, other words are
    // passed over, and a text without versions counts as incompatible. The compatible cases come
    // first, so the later zeros must overwrite a 1.
    const Case cases[] = {
        {"msgcurver=87 msgprevver=88", 1},
        {"server=x msgcurver=88", 1},
        {"msgcurver=87", 0},
        {"", 0},
    };
    int marker = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        ASSERT_TRUE(ds.PostTexts(kClient, kLarnixClassSystem, kSysMsgConnected, {c.info}));
        Marker(++marker);
        EXPECT_EQ(g_bLinkConnected.load(), 1);
        EXPECT_EQ(g_bVersionCompatible.load(), c.compatible);
    }
    // Incompatible: the notice comes at the first status update after replication, once.
    EXPECT_EQ(UpdateConnectionStatus(), kStrConnected);
    EXPECT_EQ(g_versionDialogs, 0);
    ASSERT_TRUE(ds.PostTexts(kClient, 0, link_msg::ReplProgress, {""}));
    ASSERT_TRUE(WaitUntil([] { return g_bLinkReplicated.load() == 1; }));
    EXPECT_EQ(UpdateConnectionStatus(), kStrOnLine);
    EXPECT_EQ(UpdateConnectionStatus(), kStrOnLine);
    EXPECT_EQ(g_versionDialogs, 1);
    // The connection is announced for every case, compatible or not, even though the link was
    // already up after the first.
    EXPECT_EQ(linkState.Of(WM_LOGIN_OK).size(), std::size(cases));
}

TEST_F(SessionDispatchTest, AnAddressListIsNoDisconnectButALossIsReportedOnce)
{
    ASSERT_TRUE(ds.PostTexts(kClient, kLarnixClassSystem, kSysMsgConnected, {"msgcurver=88"}));
    ASSERT_TRUE(ds.PostTexts(kClient, 0, link_msg::ReplProgress, {""}));
    ASSERT_TRUE(ds.PostTexts(kClient, kLarnixClassSystem, kSysMsgAddressList, {"ROOT"}));
    Marker(1);
    EXPECT_EQ(g_bLinkConnected.load(), 1);
    EXPECT_EQ(g_bLinkReplicated.load(), 1);
    EXPECT_FALSE(linkState.Got(WM_LOGIN_STATUS));

    ASSERT_TRUE(intruder.PostTexts(kClient, kLarnixClassSystem, kSysMsgDisconnected, {}));
    Marker(2);
    EXPECT_EQ(g_bLinkConnected.load(), 1) << "only the library or the data server reports a loss";

    ASSERT_TRUE(ds.PostTexts(kClient, kLarnixClassSystem, kSysMsgDisconnected, {}));
    ASSERT_TRUE(ds.PostTexts(kClient, kLarnixClassSystem, kSysMsgDisconnected, {}));
    Marker(3);
    EXPECT_EQ(g_bLinkConnected.load(), 0);
    EXPECT_EQ(g_bLinkReplicated.load(), 0);
    ASSERT_EQ(linkState.Of(WM_LOGIN_STATUS).size(), 1u) << "a second loss while not connected says nothing";
    // The notice carries no message copy, so a window that handles it must expect an empty
    // payload.
    EXPECT_FALSE(linkState.Of(WM_LOGIN_STATUS)[0].payload);
    EXPECT_EQ(g_LoginDlgLink.pending.load(), 1);
}

TEST_F(SessionDispatchTest, IdentityNamesTheUserOnlyForALocalLogin)
{
    g_LoginDlgLink.hwnd.store(loginDialog.hwnd);
    ASSERT_TRUE(ds.PostTexts(kClient, kLarnixClassSystem, kSysMsgIdentity, {"BETA@trader2"}));
    Marker(1);
    EXPECT_EQ(GetLoginUserId(), QStringLiteral("ALFA@trader1"));
    EXPECT_EQ(g_bIdentityReceived.load(), 0);

    g_bLocalLogin.store(1);
    // The identity is the same as before; only the local-login flag has changed.
    ASSERT_TRUE(ds.PostTexts(kClient, kLarnixClassSystem, kSysMsgIdentity, {"BETA@trader2"}));
    ASSERT_TRUE(loginDialog.WaitFor(WM_LOGIN_IDENTITY));
    EXPECT_EQ(g_bIdentityReceived.load(), 1);
    EXPECT_EQ(g_strLoginName1.Get(), QStringLiteral("BETA"));
    EXPECT_EQ(GetLoginSecondName(), QStringLiteral("trader2"));

    // Without an "@" the whole text becomes the second name and the first is emptied, not left at
    // BETA. The user id then begins with the "@".
    ASSERT_TRUE(ds.PostTexts(kClient, kLarnixClassSystem, kSysMsgIdentity, {"trader9"}));
    Marker(2);
    EXPECT_EQ(g_strLoginName1.Get(), QString());
    EXPECT_EQ(g_strLoginName3.Get(), QStringLiteral("trader9"));
    EXPECT_EQ(GetLoginUserId(), QStringLiteral("@trader9"));
}

TEST_F(SessionDispatchTest, UserInformationIsGivenToTheExchangeAndToWorkstationsOnly)
{
    RecordingPeer outsider{"ROOT.intruder"};
    ASSERT_TRUE(outsider.PostTexts(kClient, 0, link_msg::UserInfoRequest, {}));
    ASSERT_TRUE(intruder.PostTexts(kClient, 0, link_msg::UserInfoRequest, {}));  // BETA@trader2.GUI3
    ASSERT_TRUE(chatServ.PostTexts(kClient, 0, link_msg::UserInfoRequest, {}));
    ASSERT_TRUE(chatServ.WaitForCount(1));
    ASSERT_TRUE(intruder.WaitForCount(1));
    // The requests were posted, not sent for a reply, so the answers come as posts of their own
    // and carry the notice flags.
    for (const PeerMessage& answer : {chatServ.Messages()[0], intruder.Messages()[0]}) {
        EXPECT_EQ(answer.type, link_msg::UserInfo);
        EXPECT_EQ(answer.flags, kLinkNoticeFlags);
        EXPECT_EQ(Texts(answer.body), (std::vector<std::string>{"ALFA", "trader1", ""}));
    }
    Marker(7);
    EXPECT_TRUE(outsider.Messages().empty());
}

TEST_F(SessionDispatchTest, ChatMessagesAreTakenOnlyFromTheChatServer)
{
    // A workstation calling directly gets no call id and reaches no chat window.
    LarnixMsg request, reply;
    request.type = link_msg::ChatCall;
    LarnixSetMsgToAddress(&request, kClient.c_str());
    LarnixMsgCompose(&request, "4c", std::uint32_t{42}, "BETA@trader2.GUI3");
    // The foreign caller still gets a reply, so it does not wait in vain, but an empty one instead
    // of the four-byte call id.
    ASSERT_TRUE(intruder.Peer().Send(&request, &reply));
    EXPECT_EQ(reply.length, 0u);
    const std::size_t logBefore = files.Log().size();
    ASSERT_TRUE(intruder.PostBody(kClient, 0, link_msg::ChatHangup, Body("4c", 42u, "BETA@trader2.GUI3")));
    Marker(8);
    EXPECT_TRUE(chat.received.empty());
    EXPECT_NE(files.Log().find("type 0x0524 from 'BETA@trader2.GUI3' dropped", logBefore), std::string::npos)
        << files.Log();
}

TEST_F(SessionDispatchTest, ChatTextsGoToEveryChatWindowWhichAnswersLater)
{
    chat.onCopy = [](UINT message, LarnixMsg* copy) {
        if (message != WM_LINK_CHATTEXT)
            return;
        LarnixMsg reply;
        LarnixMsgCompose(&reply, "c", "1");
        LarnixReplyMsg(copy, &reply);
    };
    // The explicit length keeps the zero bytes: 4 for the number, 5 for "BETA" and 6 for "hello",
    // each text with its terminator, make 15. Without it the string would end after the first
    // byte.
    ASSERT_TRUE(chatServ.PostBody(kClient, 0, link_msg::ChatText, std::string("\x07\0\0\0BETA\0hello\0", 15)));
    std::mutex mutex;
    std::string replyBody;
    bool replied = false;
    LarnixMsg request;
    request.type = link_msg::ChatTextIn;
    LarnixSetMsgToAddress(&request, kClient.c_str());
    LarnixMsgCompose(&request, "4cc", std::uint32_t{7}, "BETA", "hello");
    // The reply comes to this function on another thread, hence the lock. The flag is set after
    // the body and under the same lock, so the waiting test sees both together; a reply that
    // carries an error leaves it false.
    ASSERT_TRUE(chatServ.Peer().AsynchSend(&request, [&](LarnixMsg* reply) {
        std::lock_guard lock(mutex);
        replyBody.assign(reinterpret_cast<const char*>(reply->body), reply->body ? reply->length : 0);
        replied = !LarnixGetReplyError(reply);
    }));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return replied;
    }));
    EXPECT_EQ(replyBody, std::string("1\0", 2));
    ASSERT_EQ(chat.Of(WM_LINK_CHATTEXT).size(), 1u) << "a chat text nobody waits for is not handed on";
    EXPECT_EQ(chat.Of(WM_LINK_CHATTEXT)[0].sender, "ROOT.ChatServ");
}

TEST_F(SessionDispatchTest, ChatCallIsAnsweredWithItsCallIdAndHandedToTheChatWindows)
{
    LarnixMsg request, reply;
    request.type = link_msg::ChatCall;
    LarnixSetMsgToAddress(&request, kClient.c_str());
    LarnixMsgCompose(&request, "4c", std::uint32_t{42}, "BETA@trader2.GUI3");
    ASSERT_TRUE(chatServ.Peer().Send(&request, &reply));
    ASSERT_EQ(LarnixGetReplyError(&reply), nullptr);
    ASSERT_EQ(reply.length, 4u);
    std::uint32_t id = 0;
    // Copied by bytes, because the body is a plain byte buffer and need not be aligned for a
    // 32-bit read.
    std::memcpy(&id, reply.body, 4);
    EXPECT_EQ(id, 42u);
    ASSERT_TRUE(chat.WaitFor(WM_LINK_CHATCALL));
    EXPECT_EQ(chat.Of(WM_LINK_CHATCALL)[0].type, link_msg::ChatCall);
}

TEST_F(SessionDispatchTest, VoiceEchoIsAnsweredOnlyToTheVoiceService)
{
    // Both peers send the same request and both get a reply; the foreign one's is empty. The echo
    // returns the text with its terminator, five bytes for "ping".
    for (RecordingPeer* from : {&voice, &intruder}) {
        LarnixMsg request, reply;
        request.type = link_msg::VoiceEcho;
        LarnixSetMsgToAddress(&request, kClient.c_str());
        LarnixMsgCompose(&request, "c", "ping");
        ASSERT_TRUE(from->Peer().Send(&request, &reply));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.body), reply.body ? reply.length : 0),
                  from == &voice ? std::string("ping\0", 5) : std::string());
    }
}

TEST_F(SessionDispatchTest, VoiceNoticesArriveAtTheVoiceService)
{
    PostVoiceMode(2);
    PostVoiceBeep();
    PostVoiceCallState(VoiceCallId{5, 6}, 8, 1);
    // With true as its first argument the call sends nothing. The five notices are therefore mode,
    // beep, call state, the named peer, and the mode again, which shows that the last mode is
    // remembered.
    PostVoicePeer(true, "nobody");
    PostVoicePeer(false, "BETA@trader2");
    ASSERT_TRUE(voice.WaitForCount(5));
    const auto got = voice.Messages();
    ASSERT_EQ(got.size(), 5u);
    for (const PeerMessage& m : got)
        EXPECT_EQ(m.flags, kLinkNoticeFlags);
    EXPECT_EQ(got[0].type, link_msg::VoiceMode);
    EXPECT_EQ(got[0].body, std::string("\x02", 1));
    EXPECT_EQ(got[1].type, link_msg::VoiceBeep);
    EXPECT_EQ(got[1].body, std::string("\x10\0\0\0", 4));
    EXPECT_EQ(got[2].type, link_msg::VoiceCallState);
    // The two small values come first, one byte each, then the two halves of the call id as four
    // bytes each, lowest byte first: 1 + 1 + 4 + 4 = 10.
    EXPECT_EQ(got[2].body, std::string("\x08\x01\x05\0\0\0\x06\0\0\0", 10));
    EXPECT_EQ(got[3].type, link_msg::VoicePeer);
    EXPECT_EQ(got[3].body, std::string("BETA@trader2\0", 13));
    EXPECT_EQ(got[4].type, link_msg::VoiceMode) << "the peer's name is followed by the last mode";
    EXPECT_EQ(got[4].body, std::string("\x02", 1));
}

TEST_F(SessionDispatchTest, CommandersNoticesComeOnlyFromTheGroupAndMarketMakingOnlyFromTheDataServerToItsPage)
{
    ASSERT_TRUE(intruder.PostTexts(kClient, 0, link_msg::CommandersNotice, {"forged"}));
    ASSERT_TRUE(chatServ.PostTexts(kClient, 0, link_msg::CommandersNotice, {"Trading halted"}));
    ASSERT_TRUE(commanders.WaitFor(WM_LINK_COMMANDERS));
    // Sent while no page is set. The single message counted at the end shows that it was not kept
    // back and delivered to the page later.
    ASSERT_TRUE(ds.PostTexts(kClient, 0, link_msg::MMStat, {"no page"}));
    Marker(1);
    TestWindow page;
    SetMarketMakingWindow(page.hwnd);
    // Statistics are the data server's: another peer's are dropped.
    ASSERT_TRUE(chatServ.PostTexts(kClient, 0, link_msg::MMStat, {"forged"}));
    ASSERT_TRUE(intruder.PostTexts(kClient, 0, link_msg::MMStat, {"forged"}));
    ASSERT_TRUE(ds.PostTexts(kClient, 0, link_msg::MMStat, {"stat"}));
    ASSERT_TRUE(page.WaitFor(WM_LINK_MMSTAT));
    Marker(2);
    ASSERT_EQ(commanders.Of(WM_LINK_COMMANDERS).size(), 1u);
    EXPECT_EQ(Texts(commanders.Of(WM_LINK_COMMANDERS)[0].body), std::vector<std::string>{"Trading halted"});
    ASSERT_EQ(page.Of(WM_LINK_MMSTAT).size(), 1u);
    EXPECT_EQ(Texts(page.Of(WM_LINK_MMSTAT)[0].body), std::vector<std::string>{"stat"});
    // The page is a local window, so its handle is withdrawn here, before it is destroyed;
    // TearDown would come too late.
    SetMarketMakingWindow({});
}

TEST_F(SessionDispatchTest, LosingTheChatServerHangsUpEveryChatWindow)
{
    WatchChatServer();
    WatchChatServer();
    // This window is destroyed while it is still on the chat list. The hang-up must pass over it
    // and still reach the live one.
    TestWindow closed;
    const Hwnd gone = closed.hwnd;
    AddChatWindow(gone);
    closed.Destroy();
    ASSERT_TRUE(chatServ.Peer().Drop("ROOT.ChatServ"));
    ASSERT_TRUE(chat.WaitFor(WM_LINK_CHATHANGUP));
    Marker(1);
    ASSERT_EQ(chat.Of(WM_LINK_CHATHANGUP).size(), 1u) << "watched once";
    EXPECT_FALSE(chat.Of(WM_LINK_CHATHANGUP)[0].payload);
    RemoveChatWindow(gone);
}

TEST_F(SessionDispatchTest, ASecondRegistrationShowsTheLibrarysError)
{
    // SetUp has already registered the client, so this is the second registration.
    EXPECT_FALSE(RegisterLinkClient("ALFA@trader1"));
    EXPECT_EQ(g_boxText, QStringLiteral("A callback is registered already"));
}

TEST_F(SessionDispatchTest, AUserIdWithALineBreakIsRefusedAtRegistration)
{
    // Opening the link afresh leaves no client registered. Otherwise the call would fail because
    // of the earlier registration and not because of the line break.
    CloseLink();
    OpenLink(files.files);
    EXPECT_FALSE(RegisterLinkClient("ALFA@trader1\n2024-01-01 00:00:00.000 Link: forged"));
    EXPECT_EQ(g_boxText, QStringLiteral("The user name holds a control character"));
    // The refusal must not use up the registration: a proper id is still accepted afterwards.
    ASSERT_TRUE(RegisterLinkClient("ALFA@trader1")) << LarnixGetLastError();
}

TEST_F(SessionDispatchTest, ClosingTwiceIsHarmlessAndKeepsTheDeltaAndNames)
{
    // Differs from the profile's starting value of 0, so finding it in the file proves that
    // closing wrote it. The profile is read after the repeated closes, which must not spoil what
    // was saved.
    g_nClockDelta.store(-42);
    CloseLink();
    CloseLink();
    LarnixClose();
    const std::string profile = files.Profile();
    EXPECT_NE(profile.find("Delta=-42"), std::string::npos) << profile;
    EXPECT_NE(profile.find("Name1=ALFA"), std::string::npos) << profile;
    EXPECT_NE(profile.find("Name3=trader1"), std::string::npos) << profile;
    EXPECT_EQ(LarnixPostMsg(nullptr), 0);
}

} // namespace

namespace {

// The callback's answer to the library: reply now, or later for a chat text somebody waits for.
TEST_F(SessionDispatchTest, ChatTextsAreAnsweredLaterOnlyWhenTheSenderWaits)
{
    RemoveChatWindow(chat.hwnd);  // also without any chat window
    struct Case {
        std::uint16_t type;
        bool waits;
        std::uint32_t result;
    };
    // A later reply takes both a chat text type and a sender that waits. With either missing, the
    // callback answers now; having no chat window changes nothing.
    const Case cases[] = {
        {link_msg::ChatText, true, kLarnixReplyLater},   {link_msg::ChatTextIn, true, kLarnixReplyLater},
        {link_msg::ChatText, false, kLarnixReplyNow},    {link_msg::ChatCall, false, kLarnixReplyNow},
        {link_msg::ServerError, true, kLarnixReplyNow},  {0x1234, true, kLarnixReplyNow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LarnixMsg msg, reply;
        msg.type = c.type;
        // The callback is called directly, so the sender that the bus would supply is filled in by
        // hand. sizeof counts the literal's terminator, giving the 14 bytes that strcpy writes.
        msg.sender = static_cast<char*>(std::malloc(sizeof "ROOT.ChatServ"));
        std::strcpy(msg.sender, "ROOT.ChatServ");
        LarnixMsgCompose(&msg, "4cc", std::uint32_t{1}, "BETA", "hi");
        EXPECT_EQ(OnLinkMessage(&msg, c.waits ? &reply : nullptr), c.result);
    }
    // Without a message the callback has nothing to look at and answers at once.
    EXPECT_EQ(OnLinkMessage(nullptr, nullptr), kLarnixReplyNow);
}

} // namespace

namespace {

TEST_F(SessionDispatchTest, ChatNoticesReachEveryChatWindowOnScreenAsCopies)
{
    TestWindow second, closed;
    AddChatWindow(second.hwnd);
    const Hwnd gone = closed.hwnd;
    AddChatWindow(gone);
    // Stays on the list after its destruction, so each notice below meets a dead handle between
    // the live windows' deliveries and must still reach both of them.
    closed.Destroy();
    const std::pair<std::uint16_t, UINT> notices[] = {{link_msg::UserInfo, WM_LINK_USERINFO},
                                                     {link_msg::ChatHold, WM_LINK_CHATHOLD},
                                                     {link_msg::ChatHangup, WM_LINK_CHATHANGUP}};
    for (const auto& [type, message] : notices)
        ASSERT_TRUE(chatServ.PostTexts(kClient, 0, type, {"BETA", "trader2"}));
    Marker(1);
    for (TestWindow* window : {&chat, &second}) {
        // The exact count rules out repeats and strays, and comparing by position shows that the
        // notices keep the order in which they were posted.
        ASSERT_EQ(window->received.size(), std::size(notices));
        for (std::size_t i = 0; i < std::size(notices); ++i) {
            EXPECT_EQ(window->received[i].message, notices[i].second);
            EXPECT_EQ(window->received[i].type, notices[i].first);
            EXPECT_EQ(Texts(window->received[i].body), (std::vector<std::string>{"BETA", "trader2"}));
        }
    }
    RemoveChatWindow(second.hwnd);
    RemoveChatWindow(gone);
}

} // namespace
