// Calls between workstations through the sandbox's chat server: what each side sends, shows and
// keeps, and what the voice service hears.
#include "news/tests/ChatTestSupport.h"

#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using chat_test::ChatStation;
using chat_test::Le4;
using chat_test::Text;


// A call-state notice decoded from its ten-byte body, kept as plain numbers so that expected lists
// can be written as {event, flag, {callid, endSerial}}.
struct VoiceNotice {
    int event;
    int flag;
    // While a call lasts its endSerial is 0; ending it gives another value, so the same callid
    // then has a different key.
    CallKey key;
    friend bool operator==(const VoiceNotice&, const VoiceNotice&) = default;
};

// GoogleTest finds this operator when an expectation fails and prints a notice as, say, {0/1 40,0}
// for event 0, flag 1, call 40.
std::ostream& operator<<(std::ostream& out, const VoiceNotice& notice)
{
    return out << "{" << notice.event << "/" << notice.flag << " " << notice.key.callid << ","
               << notice.key.endSerial << "}";
}

// Gives each test a started sandbox and two registered, logged-in workstations. Messages stay
// queued at a station until the test pumps it, so a test decides when each side reacts, while the
// helpers below read what the sandbox received.
class ChatCallsTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        std::string error;
        // The sandbox must be up before the stations, which are already registered once
        // constructed. A fatal failure in SetUp makes GoogleTest skip the test body but still run
        // TearDown.
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        alfa = std::make_unique<ChatStation>("ALFA", "trader1");
        beta = std::make_unique<ChatStation>("BETA", "trader2");
        ASSERT_TRUE(alfa->registered && beta->registered);
        LogIn(*alfa);
        LogIn(*beta);
    }
    // The station's session at the exchange, as its login would start it.
    void LogIn(const ChatStation& station)
    {
        const std::string user = station.firm + "@" + station.user;
        const auto verdict = sandbox.Exchange().Login(station.address, user, DemoPassword(user));
        // A failed ASSERT here returns from LogIn alone; a test body that called it runs on with
        // the failure recorded.
        ASSERT_TRUE(verdict.accepted) << user << ": " << verdict.text;
    }
    void TearDown() override
    {
        alfa.reset();
        beta.reset();
        sandbox.Stop();
        LanguageFileTest::TearDown();
    }

    // What the chat server received from a station, of one type.
    std::vector<SandboxMessage> ChatFrom(const ChatStation& station, std::uint16_t type) const
    {
        std::vector<SandboxMessage> found;
        for (const SandboxMessage& m : sandbox.Exchange().ReceivedAt(kDefaultChatServer))
            if (m.from == station.address && m.type == type)
                found.push_back(m);
        return found;
    }
    // Call-state notices a station posted to the voice service, in order.
    std::vector<VoiceNotice> VoiceFrom(const ChatStation& station) const
    {
        std::vector<VoiceNotice> found;
        for (const SandboxMessage& m : sandbox.Exchange().ReceivedAt(kVoiceAddress)) {
            // The body is one byte of event, one of flag and two four-byte numbers, 10 bytes in
            // all; another length is skipped, so the copies below stay inside it.
            if (m.from != station.address || m.type != link_msg::VoiceCallState || m.body.size() != 10)
                continue;
            // The casts go through an unsigned byte because char may be signed, and a byte such as
            // 200 would turn negative.
            VoiceNotice notice{static_cast<std::uint8_t>(m.body[0]), static_cast<std::uint8_t>(m.body[1]), {}};
            std::memcpy(&notice.key.callid, m.body.data() + 2, 4);
            std::memcpy(&notice.key.endSerial, m.body.data() + 6, 4);
            found.push_back(notice);
        }
        return found;
    }
    // Voice notices since `from`, waited for until there are at least `count`.
    std::vector<VoiceNotice> VoiceSince(const ChatStation& station, std::size_t from, std::size_t count)
    {
        std::vector<VoiceNotice> all;
        // The wait's result is ignored: after a timeout the caller gets the notices that did come,
        // and its comparison shows what is different.
        WaitUntil([&] {
            all = VoiceFrom(station);
            return all.size() >= from + count;
        });
        // The slice runs to the end, so surplus notices are returned as well and fail an exact
        // comparison. min covers a short list: with from 3 and 2 notices it starts at 2, the end,
        // and yields an empty vector.
        return std::vector<VoiceNotice>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
    }
    std::vector<std::string> LinkOffsFrom(const ChatStation& station) const
    {
        std::vector<std::string> found;
        for (const SandboxMessage& m : sandbox.Exchange().ReceivedAt(kVoiceAddress))
            if (m.from == station.address && m.type == link_msg::VoicePeer)
                found.push_back(m.body);
        return found;
    }
    // `caller` chooses the callee's firm and user and presses "&Call".
    void Dial(ChatStation& caller, const ChatStation& callee, const QString& pending = {})
    {
        // The firm comes before the user because choosing a firm empties the user list. If a call
        // with that address still lasts, Call takes it instead of placing another, so the tests
        // also use Dial to answer and to take back a held call.
        caller.controller.ChooseFirm(QString::fromStdString(callee.firm));
        caller.controller.ChooseUser(QString::fromStdString(callee.user));
        caller.controller.Call(pending);
    }

    // mutable lets the const helpers go through Exchange(). Declared before the stations, the
    // sandbox is also destroyed after them.
    mutable SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    std::unique_ptr<ChatStation> alfa;
    std::unique_ptr<ChatStation> beta;
};

TEST_F(ChatCallsTest, AFirmsUsersAreAskedOfItsWorkstationsOnlyAndListedOnce)
{
    ChatStation beta2{"BETA", "TRADER2"};  // the same user, in other letter case
    ChatStation gamma{"GAMMA", "trader3"};
    ASSERT_TRUE(beta2.registered && gamma.registered);
    alfa->controller.ChooseFirm(QStringLiteral("BETA"));
    alfa->controller.AskForUsers();
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->view.users.size() == 1; }));
    EXPECT_EQ(alfa->view.users[0].toLower(), QStringLiteral("trader2"));
    ASSERT_TRUE(WaitUntil([&] { return beta2.Queued() == 1; })) << "both of BETA's workstations are asked";
    // A marker posted after the request reaches GAMMA after the request would have.
    LarnixMsg marker;
    marker.type = 1999;
    LarnixSetMsgToAddress(&marker, gamma.address.c_str());
    ASSERT_TRUE(alfa->peer.Post(&marker));
    ASSERT_TRUE(WaitUntil([&] { return gamma.Queued() >= 1; }));
    // The marker alone accounts for the 1; a request sent to GAMMA would have made it 2.
    EXPECT_EQ(gamma.Queued(), 1u) << "GAMMA is not asked";

    // Answers of another firm are not listed.
    alfa->controller.ChooseFirm(QStringLiteral("GAMMA"));
    EXPECT_TRUE(alfa->view.users.isEmpty());
    LarnixMsg stray;
    stray.type = link_msg::UserInfo;
    LarnixMsgCompose(&stray, "ccc", "BETA", "trader9", "");
    alfa->controller.OnUserInfo(&stray);
    EXPECT_TRUE(alfa->view.users.isEmpty());
}

TEST_F(ChatCallsTest, ACallBetweenTwoWorkstationsRingsTalksHoldsAndHangsUp)
{
    Dial(*alfa, *beta);
    ASSERT_EQ(alfa->calls->GetCount(), 1) << alfa->view.view.toStdString();
    CCallsItem placed = alfa->Call(0);
    const std::uint32_t id = placed.callid;
    EXPECT_EQ(placed.state, kCallWaiting);
    EXPECT_EQ(placed.current, 1);
    EXPECT_EQ(placed.address, QStringLiteral("BETA@trader2.GUI3"));
    EXPECT_EQ(placed.trader, QStringLiteral("trader2"));
    EXPECT_TRUE(alfa->view.callControls);
    EXPECT_EQ(alfa->view.status, QString()) << "waiting until BETA takes it";
    const auto calls = ChatFrom(*alfa, link_msg::ChatCall);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].msgClass, kChatServerClass);
    EXPECT_EQ(calls[0].flags, kChatFlags);
    // A request has no call id yet, so four zero bytes stand in front of the callee's address.
    EXPECT_EQ(calls[0].body, Le4(0) + Text("BETA@trader2.GUI3"));
    EXPECT_EQ(VoiceSince(*alfa, 0, 2), (std::vector<VoiceNotice>{{0, 0, {id, 0}}, {1, 0, {id, 0}}}));

    // BETA rings (event 2) and takes the call: on line at both ends.
    ASSERT_TRUE(beta->PumpUntil([&] { return beta->calls->GetCount() == 1; }));
    CCallsItem rung = beta->Call(0);
    EXPECT_EQ(rung.callid, id);
    EXPECT_EQ(rung.state, kCallOnLine);
    EXPECT_EQ(rung.current, 0);
    EXPECT_EQ(rung.trader, QStringLiteral("trader1"));
    EXPECT_EQ(rung.conversation, QStringLiteral("09:05\r\n"));
    EXPECT_EQ(VoiceSince(*beta, 0, 1), (std::vector<VoiceNotice>{{2, 0, {id, 0}}}));
    Dial(*beta, *alfa);
    EXPECT_EQ(beta->calls->GetCount(), 1) << "the lasting call is taken, no new one placed";
    EXPECT_EQ(beta->view.status, QStringLiteral("ON LINE"));
    EXPECT_EQ(beta->view.view, QStringLiteral("09:05\r\n"));
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->Call(0).state == kCallOnLine; }));
    EXPECT_EQ(alfa->view.status, QStringLiteral("ON LINE"));
    const auto holds = ChatFrom(*beta, link_msg::ChatHold);
    ASSERT_EQ(holds.size(), 1u);
    // ChatHold serves both ways: the byte after the address is 0 when a call is taken and 1 when
    // it is held. It is built as std::string(1, '\0') because a "\0" literal would convert to an
    // empty string.
    EXPECT_EQ(holds[0].body, Le4(id) + Text("ALFA@trader1.GUI3") + std::string(1, '\0'));

    // Texts both ways, in order; the sender's own line once the server took it.
    alfa->controller.Send(QStringLiteral("hello"));
    alfa->controller.Send(QStringLiteral("second"));
    ASSERT_TRUE(beta->PumpUntil([&] { return beta->Call(0).conversation.endsWith(QStringLiteral("second")); }));
    // Each text is put after a line break, so behind the time line, which has its own, a blank
    // line appears. ALFA's conversation starts empty and therefore begins with its first line
    // directly.
    EXPECT_EQ(beta->view.view, QStringLiteral("09:05\r\n\r\nhello\r\nsecond"));
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->Call(0).conversation.endsWith(QStringLiteral("second")); }));
    EXPECT_EQ(alfa->view.view, QStringLiteral(" --> hello\r\n --> second"));
    beta->controller.Send(QStringLiteral("hi back"));
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->Call(0).conversation.endsWith(QStringLiteral("hi back")); }));
    EXPECT_EQ(alfa->view.view, QStringLiteral(" --> hello\r\n --> second\r\nhi back"));
    ASSERT_TRUE(beta->PumpUntil([&] { return beta->Call(0).conversation.endsWith(QStringLiteral(" --> hi back")); }));
    const auto texts = ChatFrom(*alfa, link_msg::ChatText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].msgClass, kChatServerClass);
    EXPECT_EQ(texts[0].flags, kChatFlags);
    EXPECT_EQ(texts[0].body, Le4(id) + Text("BETA@trader2.GUI3") + Text("hello"));

    // BETA holds: "HOLD" at ALFA and the voice link to BETA dropped; then takes it back.
    const std::size_t alfaVoice = VoiceFrom(*alfa).size();
    beta->controller.Hold();
    // Holding its own current call leaves BETA with none, so its call controls go off at once,
    // while ALFA keeps the call current and shows HOLD.
    EXPECT_FALSE(beta->view.callControls);
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->Call(0).state == kCallWaiting; }));
    EXPECT_EQ(alfa->view.status, QStringLiteral("HOLD"));
    EXPECT_EQ(VoiceSince(*alfa, alfaVoice, 1), (std::vector<VoiceNotice>{{6, 0, {id, 0}}}));
    ASSERT_TRUE(WaitUntil([&] { return !LinkOffsFrom(*alfa).empty(); }));
    EXPECT_EQ(LinkOffsFrom(*alfa)[0], Text("BETA@trader2"));
    Dial(*beta, *alfa);
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->Call(0).state == kCallOnLine; }));
    EXPECT_EQ(alfa->view.status, QStringLiteral("ON LINE"));

    // BETA hangs up: ended and current at ALFA, sending disabled, "Hang&up" removes it silently.
    ASSERT_TRUE(WaitUntil([&] {
        const auto notices = VoiceFrom(*alfa);
        return !notices.empty() && notices.back() == VoiceNotice{0, 1, {id, 0}};
    })) << "taken back: the voice link asked for again";
    // The count is taken after the take-back notice has arrived; otherwise that notice could slip
    // in behind it and be taken for one of the hang-up's.
    const std::size_t beforeHangup = VoiceFrom(*alfa).size();
    beta->controller.HangUpCurrentCall();
    EXPECT_EQ(beta->calls->GetCount(), 0);
    EXPECT_FALSE(beta->view.callControls);
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->Call(0).state == kCallEnded; }));
    const CCallsItem ended = alfa->Call(0);
    EXPECT_NE(ended.endSerial, 0u);
    EXPECT_EQ(ended.current, 1);
    // Ending changes the call's key, and the current call has to follow to the new one, or the
    // hang-up below would not find its row.
    EXPECT_EQ(alfa->controller.CurrentCall(), ended.Key());
    EXPECT_EQ(alfa->view.status, QStringLiteral("HANGUP"));
    EXPECT_FALSE(alfa->view.sendEnabled);
    EXPECT_TRUE(alfa->view.callControls);
    // The first notice still bears the key of the lasting call, the second the key it got on
    // ending.
    EXPECT_EQ(VoiceSince(*alfa, beforeHangup, 2),
              (std::vector<VoiceNotice>{{0, 1, {id, 0}}, {5, 0, ended.Key()}}));
    alfa->controller.HangUpCurrentCall();
    EXPECT_EQ(alfa->calls->GetCount(), 0);
    EXPECT_FALSE(alfa->controller.HasCurrentCall());
    EXPECT_TRUE(ChatFrom(*alfa, link_msg::ChatHangup).empty()) << "an ended call is removed without a message";
    const auto hangups = ChatFrom(*beta, link_msg::ChatHangup);
    ASSERT_EQ(hangups.size(), 1u);
    EXPECT_EQ(hangups[0].body, Le4(id) + Text("ALFA@trader1.GUI3"));
}

TEST_F(ChatCallsTest, ACallHungUpBeforeAWordGoesAndOneWithATextStaysEnded)
{
    Dial(*beta, *alfa);
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->calls->GetCount() == 1; }));
    const CallKey first = alfa->Call(0).Key();
    beta->controller.HangUpCurrentCall();
    // No text passed in this call, so ALFA drops the row instead of keeping it as ended, and the
    // closing notice bears the unchanged key.
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->calls->GetCount() == 0; }));
    EXPECT_EQ(VoiceSince(*alfa, 0, 2), (std::vector<VoiceNotice>{{2, 0, first}, {0, 0, first}}));

    Dial(*beta, *alfa, QStringLiteral("typed before the call"));
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->Call(0).conversation.endsWith(QStringLiteral("call")); }));
    EXPECT_EQ(alfa->Call(0).conversation, QStringLiteral("09:05\r\n\r\ntyped before the call"));
    ASSERT_TRUE(beta->PumpUntil([&] { return beta->Call(0).conversation.contains(QStringLiteral("typed")); }));
    beta->controller.HangUpCurrentCall();
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->Call(0).state == kCallEnded; }));
    // One text is enough for the row to stay as ended; it is not current because ALFA never took
    // the call.
    EXPECT_EQ(alfa->calls->GetCount(), 1);
    EXPECT_EQ(alfa->Call(0).current, 0);
}

TEST_F(ChatCallsTest, LosingTheChatServerEndsEveryCallAndATextThenIsNotSent)
{
    Dial(*alfa, *beta);
    ASSERT_TRUE(beta->PumpUntil([&] { return beta->calls->GetCount() == 1; }));
    Dial(*beta, *alfa);  // BETA's second call, to ALFA, and ALFA's own stay
    ASSERT_TRUE(alfa->controller.HasCurrentCall());
    const CallKey placed = *alfa->controller.CurrentCall();
    // A null message stands for the loss of the chat server and ends the calls without naming one.
    alfa->controller.OnChatHangup(nullptr);
    const CCallsItem ended = alfa->Call(0);
    EXPECT_EQ(ended.state, kCallEnded);
    EXPECT_EQ(alfa->controller.CurrentCall(), ended.Key());
    EXPECT_NE(ended.Key(), placed);
    EXPECT_EQ(alfa->view.status, QStringLiteral("HANGUP"));
    EXPECT_FALSE(alfa->view.sendEnabled);
    const std::size_t textsBefore = ChatFrom(*alfa, link_msg::ChatText).size();
    alfa->controller.Send(QStringLiteral("too late"));
    // On an ended call Send writes an error into the conversation and posts no text. The first
    // error stands alone; the second follows a line break and has ERROR: in front.
    EXPECT_EQ(alfa->Call(0).conversation, QStringLiteral("Error: Connection closed"));
    EXPECT_EQ(alfa->view.view, QStringLiteral("Error: Connection closed"));
    alfa->controller.Send(QStringLiteral("again"));
    EXPECT_EQ(alfa->Call(0).conversation, QStringLiteral("Error: Connection closed\r\nERROR: Error: Connection closed"));
    Dial(*alfa, *beta);  // sends a call request: a marker behind which no text can hide
    EXPECT_EQ(ChatFrom(*alfa, link_msg::ChatText).size(), textsBefore);
    EXPECT_TRUE(WaitUntil([&] {
        const auto notices = VoiceFrom(*alfa);
        // The notices are searched for, not compared as a list, because the dials before and after
        // add their own.
        return std::find(notices.begin(), notices.end(), VoiceNotice{5, 1, ended.Key()}) != notices.end() &&
               std::find(notices.begin(), notices.end(), VoiceNotice{7, 1, ended.Key()}) != notices.end();
    })) << "the loss and the error line are told to the voice service";
}

TEST_F(ChatCallsTest, ATextForAnUnknownCallIsNotAnsweredAndTheSenderLearnsItFailed)
{
    Dial(*alfa, *beta);
    ASSERT_TRUE(beta->PumpUntil([&] { return beta->calls->GetCount() == 1; }));
    // The row is removed directly in the table, so neither the server nor ALFA learns of it and
    // ALFA's text is still sent.
    beta->calls->RemoveCall(beta->Call(0).callid, 0);  // BETA no longer knows the call
    alfa->controller.Send(QStringLiteral("anyone?"));
    ASSERT_TRUE(beta->PumpUntil([&] { return beta->view.unknownCallers == 1; }));
    ASSERT_TRUE(alfa->PumpUntil([&] { return !alfa->Call(0).conversation.isEmpty(); }));
    EXPECT_FALSE(alfa->Call(0).conversation.contains(QStringLiteral(" --> anyone?")))
        << "a text nobody took is not shown as delivered";
    EXPECT_EQ(alfa->view.view, alfa->Call(0).conversation);
}

TEST_F(ChatCallsTest, AnAutoAnswerOfACallThatHasGoneDoesNothingAndOnlyTheLastRingIsAnswered)
{
    alfa->autoAnswer = true;
    ChatStation gamma{"GAMMA", "trader3"};
    ASSERT_TRUE(gamma.registered);
    LogIn(gamma);
    Dial(*beta, *alfa);
    Dial(gamma, *alfa);
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->calls->GetCount() == 2; }));
    // AutoAnswer is called by hand here. The later ring replaced the earlier one as the pending
    // answer, so row 1, GAMMA's call, becomes current and BETA's in row 0 stays unanswered.
    alfa->controller.AutoAnswer();
    ASSERT_TRUE(alfa->controller.HasCurrentCall());
    EXPECT_EQ(alfa->Call(1).current, 1) << "the second ring is answered";
    EXPECT_EQ(alfa->Call(0).current, 0);
    EXPECT_EQ(alfa->controller.ContraAddress(), QStringLiteral("GAMMA@trader3.GUI3"));
    EXPECT_FALSE(alfa->controller.HasPendingAutoAnswer());

    alfa->controller.HangUpCurrentCall();
    ChatStation delta{"ALFA", "admin"};
    ASSERT_TRUE(delta.registered);
    LogIn(delta);
    Dial(delta, *alfa);
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->calls->GetCount() == 2; }));
    delta.controller.HangUpCurrentCall();
    ASSERT_TRUE(alfa->PumpUntil([&] { return alfa->calls->GetCount() == 1; }));
    // The pending answer belongs to delta's removed call; BETA's call still lasts but is not taken
    // in its place.
    alfa->controller.AutoAnswer();
    EXPECT_FALSE(alfa->controller.HasCurrentCall());
}

} // namespace

namespace {

// A message as the link hands it to the page.
std::unique_ptr<LarnixMsg> ChatMessage(std::uint16_t type, const std::string& body)
{
    auto msg = std::make_unique<LarnixMsg>();
    msg->type = type;
    LarnixSetMsgBody(msg.get(), body.data(), static_cast<std::uint32_t>(body.size()));
    return msg;
}

// Drives ALFA's controller with hand-made messages for call 40, so a received call can be set up
// without going through the chat server.
class ChatStateTableTest : public ChatCallsTest {
protected:
    // BETA's call id 40 rings at ALFA.
    void Ring(std::uint32_t id = 40)
    {
        alfa->controller.OnChatCall(ChatMessage(link_msg::ChatCall, Le4(id) + Text("BETA@trader2.GUI3")).get(), false);
    }
    // Hands ALFA a message from the other side: id, BETA's address and then the tail, which is the
    // flag byte for a hold or the words for a text. A type other than hold and hang-up goes to
    // OnChatText.
    void Contra(std::uint16_t type, std::uint32_t id, const std::string& tail = {})
    {
        const auto msg = ChatMessage(type, Le4(id) + Text("BETA@trader2.GUI3") + tail);
        if (type == link_msg::ChatHold)
            alfa->controller.OnChatHold(msg.get());
        else if (type == link_msg::ChatHangup)
            alfa->controller.OnChatHangup(msg.get());
        else
            alfa->controller.OnChatText(msg.get());
    }
};

TEST_F(ChatStateTableTest, EveryTransitionLeavesTheCallInItsStateAndTellsTheVoiceService)
{
    enum Start { None, Received, ReceivedCurrent, Placed, ReceivedTalked };
    struct Row {
        const char* what;
        Start start;
        // Runs after the stations have been rebuilt for the row. The lambdas capture this and look
        // alfa up when run, so they do not hold on to a station already destroyed.
        std::function<void()> event;
        int rows;            // calls in the table afterwards
        int state;           // of call 0 (when there is one)
        int current;         // of call 0
        bool ended;          // call 0 has an end serial
        std::vector<std::pair<int, int>> notices;  // event/flag posted by the transition
        // Read through its first character: "\0" is a valid pointer to a zero byte, meaning a hold
        // message with flag 0, and differs from null.
        const char* holdSent;  // the hold flag sent to the chat server, or null for none
    };
    // Two pairs of rows show what decides the outcome. A hang-up of a call that is not current
    // removes it when no word was exchanged, and leaves it ended with an end serial after one
    // text. A hold received for the current call posts event 6, for another call nothing.
    const Row rows[] = {
        {"own call accepted", None, [this] { Dial(*alfa, *beta); }, 1, kCallWaiting, 1, false,
         {{0, 0}, {1, 0}}, "\0"},
        {"call received", None, [this] { Ring(); }, 1, kCallOnLine, 0, false, {{2, 0}}, nullptr},
        {"hold received for the current call", ReceivedCurrent,
         [this] { Contra(link_msg::ChatHold, 40, std::string(1, '\1')); }, 1, kCallWaiting, 1, false, {{6, 0}},
         nullptr},
        {"take-back received for the current call", Placed,
         [this] { Contra(link_msg::ChatHold, alfa->Call(0).callid, std::string(1, '\0')); }, 1, kCallOnLine,
         1, false, {{0, 1}}, nullptr},
        {"hold received for another call", Received,
         [this] { Contra(link_msg::ChatHold, 40, std::string(1, '\1')); }, 1, kCallWaiting, 0, false, {},
         nullptr},
        {"hang-up of a short call that is not current", Received,
         [this] { Contra(link_msg::ChatHangup, 40); }, 0, 0, 0, false, {{0, 0}}, nullptr},
        {"hang-up of a longer call that is not current", ReceivedTalked,
         [this] { Contra(link_msg::ChatHangup, 40); }, 1, kCallEnded, 0, true, {}, nullptr},
        {"hang-up of the current call", ReceivedCurrent, [this] { Contra(link_msg::ChatHangup, 40); }, 1,
         kCallEnded, 1, true, {{0, 1}, {5, 0}}, nullptr},
        {"chat server gone", ReceivedCurrent, [this] { alfa->controller.OnChatHangup(nullptr); }, 1, kCallEnded,
         1, true, {{5, 1}}, nullptr},
        {"own hang-up", ReceivedCurrent, [this] { alfa->controller.HangUpCurrentCall(); }, 0, 0, 0, false,
         {{0, 0}}, nullptr},
        {"hold pressed", ReceivedCurrent, [this] { alfa->controller.Hold(); }, 1, kCallOnLine, 0, false,
         {{0, 0}}, "\1"},
        {"made current", Received, [this] { alfa->controller.MakeCurrent({40, 0}, "BETA@trader2.GUI3"); }, 1,
         kCallOnLine, 1, false, {{0, 1}}, "\0"},
        {"unknown call's hold and hang-up ignored", Received,
         [this] {
             // Call 41 does not exist, so call 40 must come out unchanged.
             Contra(link_msg::ChatHold, 41, std::string(1, '\1'));
             Contra(link_msg::ChatHangup, 41);
         },
         1, kCallOnLine, 0, false, {}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both old stations go before new ones are made: assignment alone would construct the new
        // station while the old one of the same name still exists.
        alfa.reset();
        beta.reset();
        alfa = std::make_unique<ChatStation>("ALFA", "trader1");
        beta = std::make_unique<ChatStation>("BETA", "trader2");
        ASSERT_TRUE(alfa->registered && beta->registered);
        LogIn(*alfa);
        LogIn(*beta);
        sandbox.Exchange().ClearReceived();
        switch (row.start) {
        case None: break;
        case Received: Ring(); break;
        case ReceivedCurrent:
            Ring();
            alfa->controller.MakeCurrent({40, 0}, "BETA@trader2.GUI3");
            break;
        case Placed: Dial(*alfa, *beta); break;
        case ReceivedTalked:
            Ring();
            // This one text makes the call a longer one, which a hang-up leaves in the table.
            Contra(link_msg::ChatTextIn, 40, Text("a word"));
            break;
        }
        // Everything the start posted has arrived before the transition.
        LarnixMsg marker;
        marker.type = link_msg::VoiceCallState;
        marker.flags = kLinkNoticeFlags;
        LarnixSetMsgToAddress(&marker, kVoiceAddress);
        // The format gives 1, 1, 4 and 4 bytes, the length VoiceFrom accepts, and event 99 is
        // expected in no row. As the notices come in order, seeing it last shows that the earlier
        // ones have arrived.
        LarnixMsgCompose(&marker, "1144", 99, 0, 0u, 0u);
        ASSERT_TRUE(alfa->peer.Post(&marker));
        ASSERT_TRUE(WaitUntil([&] {
            const auto all = VoiceFrom(*alfa);
            return !all.empty() && all.back().event == 99;
        }));
        const std::size_t before = VoiceFrom(*alfa).size();
        // Making a call current (the start's own) sends one hold; it has arrived before the transition.
        const std::size_t holdsBefore = row.start == ReceivedCurrent || row.start == Placed ? 1 : 0;
        // The holds go to the chat server and the marker to the voice service, so their arrival
        // has to be waited for separately.
        ASSERT_TRUE(WaitUntil([&] { return ChatFrom(*alfa, link_msg::ChatHold).size() == holdsBefore; }));
        row.event();
        ASSERT_TRUE(alfa->peer.Post(&marker));
        std::vector<VoiceNotice> after;
        ASSERT_TRUE(WaitUntil([&] {
            after = VoiceFrom(*alfa);
            // The size check keeps the first marker from being taken for the second.
            return after.size() > before && after.back().event == 99;
        }));
        std::vector<std::pair<int, int>> notices;
        // Cuts out what lies between the markers. For a call placed from the empty start, before
        // is 1 and four notices are there in the end, so indexes 1 and 2 give {0, 0} and {1, 0}.
        for (std::size_t i = before; i + 1 < after.size(); ++i)
            notices.push_back({after[i].event, after[i].flag});
        EXPECT_EQ(notices, row.notices);
        ASSERT_EQ(alfa->calls->GetCount(), row.rows);
        if (row.rows) {
            const CCallsItem call = alfa->Call(0);
            EXPECT_EQ(call.state, row.state);
            EXPECT_EQ(call.current, row.current);
            EXPECT_EQ(call.endSerial != 0, row.ended);
        }
        if (row.holdSent) {
            std::vector<SandboxMessage> holds;
            ASSERT_TRUE(WaitUntil([&] {
                holds = ChatFrom(*alfa, link_msg::ChatHold);
                return holds.size() == holdsBefore + 1;
            }));
            EXPECT_EQ(holds.back().body.back(), row.holdSent[0]);
        } else {
            EXPECT_EQ(ChatFrom(*alfa, link_msg::ChatHold).size(), holdsBefore);
        }
    }
}

} // namespace

namespace {

// A chat server that numbers calls as the test says: what the controller sends is kept, call
// requests are answered with the next scripted id (or refused when none is left).
class ScriptedChatServer final : public IChatTransport {
public:
    struct Sent {
        std::uint16_t type;
        std::string body;
    };
    int Post(LarnixMsg* msg) override
    {
        // Sorts by destination class: chat messages are kept whole, ten-byte call-state notices as
        // event and flag; the rest is dropped and still reported as posted.
        if (msg->msgClass == kChatServerClass)
            sent.push_back({msg->type, std::string(reinterpret_cast<const char*>(msg->body), msg->length)});
        else if (msg->type == link_msg::VoiceCallState && msg->length == 10)
            voice.push_back({msg->body[0], msg->body[1]});
        return 1;
    }
    int Send(LarnixMsg* request, LarnixMsg* reply) override
    {
        Post(request);
        // A refusal is an error inside the reply; the return value stays 1 as for an answered
        // request, so the controller has to look at the reply.
        if (ids.empty()) {
            LarnixSetReplyError(reply, "Callee unreachable");
            return 1;
        }
        LarnixMsgCompose(reply, "4", ids.front());
        ids.pop_front();
        return 1;
    }
    // The callback is never run, so a text's result does not come back to the controller.
    int AsynchSend(LarnixMsg* request, std::function<void(LarnixMsg*)>) override { return Post(request); }
    QString LastError() override { return QStringLiteral("failed"); }
    void DeliverTextSent(std::unique_ptr<ChatTextResult>) override {}
    void WatchChatServer() override {}
    std::string ChatServer() override { return kDefaultChatServer; }
    void ClockTime(int& hours, int& minutes) override { hours = minutes = 0; }

    // The last message of `type` sent for call `id`, or an empty body.
    std::string LastFor(std::uint16_t type, std::uint32_t id) const
    {
        // Searches from the newest backwards and matches the first four body bytes, where the chat
        // messages carry their id; a shorter body simply does not match.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->type == type && it->body.compare(0, 4, Le4(id)) == 0)
                return it->body;
        return {};
    }

    std::deque<std::uint32_t> ids;
    std::vector<Sent> sent;
    std::vector<std::pair<int, int>> voice;  // event, flag
};

// Runs the controller against the scripted server with no sandbox between, so results can be
// checked right after a call without waiting.
class ChatCallIdsTest : public LanguageFileTest {
protected:
    void Dial(const char* firm, const char* user)
    {
        controller.ChooseFirm(QString::fromLatin1(firm));
        controller.ChooseUser(QString::fromLatin1(user));
        controller.Call({});
    }
    int CurrentCalls() const
    {
        int current = 0;
        for (int i = 0; i < calls.GetCount(); ++i) {
            CCallsItem call;
            calls.GetCall(i, call);
            // current is 0 or 1, so the sum is the number of current calls; 2 would mean that
            // switching left the old call current.
            current += call.current;
        }
        return current;
    }
    CCallsItem Call(std::uint32_t id) const
    {
        CCallsItem call;
        calls.GetCall(calls.FindCall(id, 0), call);
        return call;
    }

    std::shared_ptr<ScriptedChatServer> server = std::make_shared<ScriptedChatServer>();
    WholeTable<CCallsDataObject> calls;
    chat_test::RecordingChatView view;
    // Declared last, so it is built after the table and view it works on and destroyed before
    // them.
    CChatCalls controller{server, calls, view};
};

// 0 is an id the chat server may give like any other; "no current call" is not a call id.
TEST_F(ChatCallIdsTest, ACallNumberedZeroIsHeldSwitchedToAndHungUpLikeAnyOther)
{
    // The first dial gets id 0, the second 5, and the third finds the queue empty and is refused.
    server->ids = {0, 5};
    Dial("BETA", "trader2");
    EXPECT_TRUE(controller.HasCurrentCall());
    EXPECT_EQ(controller.CurrentCall(), (CallKey{0, 0}));

    // A second call puts call 0 on hold: one current call.
    Dial("GAMMA", "trader3");
    EXPECT_EQ(controller.CurrentCall(), (CallKey{5, 0}));
    EXPECT_EQ(CurrentCalls(), 1);
    EXPECT_EQ(Call(0).current, 0);
    EXPECT_EQ(server->LastFor(link_msg::ChatHold, 0), Le4(0) + Text("BETA@trader2.GUI3") + std::string(1, '\1'));

    // Switching back takes call 0 back and holds call 5.
    controller.MakeCurrent({0, 0}, QStringLiteral("BETA@trader2.GUI3"));
    EXPECT_EQ(controller.CurrentCall(), (CallKey{0, 0}));
    EXPECT_EQ(CurrentCalls(), 1);
    EXPECT_EQ(Call(0).current, 1);
    EXPECT_EQ(server->LastFor(link_msg::ChatHold, 0), Le4(0) + Text("BETA@trader2.GUI3") + std::string(1, '\0'));

    // Held, there is no current call; a text in call 0 then is not shown as the current one's.
    controller.Hold();
    EXPECT_FALSE(controller.HasCurrentCall());
    EXPECT_EQ(CurrentCalls(), 0);
    // The view and the notice list are emptied, so that the text arriving next can be seen to add
    // one notice and nothing to the view.
    view.ShowConversation(QString());
    server->voice.clear();
    controller.OnChatText(ChatMessage(link_msg::ChatTextIn, Le4(0) + Text("BETA@trader2.GUI3") + Text("psst")).get());
    EXPECT_EQ(Call(0).conversation.toStdString(), "psst");
    EXPECT_EQ(view.view.toStdString(), "") << "no call is current";
    EXPECT_EQ(server->voice, (std::vector<std::pair<int, int>>{{4, 0}}));

    // A call request refused while no call is current is not written into call 0.
    Dial("ALFA", "admin");
    // With no current call the refusal is written to the view alone. If "none" were kept as id 0,
    // the error would have ended up in call 0's conversation behind "psst".
    EXPECT_EQ(Call(0).conversation.toStdString(), "psst");
    EXPECT_EQ(view.view.toStdString(), "\r\nERROR: Callee unreachable");

    // Its own hang-up goes out with id 0 and removes it.
    controller.MakeCurrent({0, 0}, QStringLiteral("BETA@trader2.GUI3"));
    ASSERT_EQ(controller.CurrentCall(), (CallKey{0, 0}));
    controller.HangUpCurrentCall();
    EXPECT_EQ(server->LastFor(link_msg::ChatHangup, 0), Le4(0) + Text("BETA@trader2.GUI3"));
    // FindCall gives -1 for an absent call, since 0 is a valid row.
    EXPECT_EQ(calls.FindCall(0, 0), -1);
    EXPECT_FALSE(controller.HasCurrentCall());
}

// A chat server that gives an id twice gets no second lasting call of that id.
TEST_F(ChatCallIdsTest, AnIdGivenTwiceIsNotPlacedASecondTime)
{
    server->ids = {7, 7};
    Dial("BETA", "trader2");
    Dial("GAMMA", "trader3");
    EXPECT_EQ(calls.GetCount(), 1);
    EXPECT_EQ(controller.CurrentCall(), (CallKey{7, 0}));
    // The second answer adds no row and leaves BETA's address; the refusal appears in the
    // conversation of call 7, which is still current.
    EXPECT_EQ(Call(7).address.toStdString(), "BETA@trader2.GUI3");
    EXPECT_EQ(Call(7).conversation.toStdString(), "Call 7 is already on line");
}

} // namespace
