// What only the network transport has: addresses that stop announcing themselves, bad messages
// from the network, a sender that floods a client, the server going away and coming back, and
// senders that try to pass for someone else.
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"
#include "platform/comm/NatsWire.h"
#include "platform/comm/tests/LarnixTestSupport.h"
#include "platform/comm/tests/NatsTestServer.h"

#include <gtest/gtest.h>
#include <nats/nats.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace larnix_test;
using larnix::NatsUser;
namespace wire = larnix::nats_wire;

Inbox* g_inbox = nullptr;
// While true, the client's callback waits. A global rather than a test's local: the callback can
// still be reading it while the test tears down.
std::atomic<bool> g_hold{false};
std::atomic<bool> g_holding{false};  // the callback waits inside a message of type 2 for g_hold to clear

// The client library's own threads outlive the last connection until the library is closed. Closed
// at the end of the run, they are gone before the exit handlers free what the TLS library shares
// with them.
class NatsLibrary : public testing::Environment {
public:
    void TearDown() override { nats_CloseAndWait(5000); }
};
[[maybe_unused]] const testing::Environment* const g_natsLibrary =
    testing::AddGlobalTestEnvironment(new NatsLibrary);

std::uint32_t Callback(LarnixMsg* msg, LarnixMsg* reply)
{
    if (!msg)
        return kLarnixReplyNow;
    if (msg->type == 2 && g_hold.load()) {
        g_holding = true;
        while (g_hold.load())
            std::this_thread::sleep_for(1ms);
    }
    g_inbox->Add(Capture(msg, reply));
    return kLarnixReplyNow;
}

// A connection of the NATS client library itself, as anyone holding credentials could make one,
// that records the errors the server reports to it.
class RawClient {
public:
    RawClient(const nats_test::Server& server, const NatsUser& user)
    {
        natsOptions* opts = nullptr;
        natsOptions_Create(&opts);
        natsOptions_SetURL(opts, server.Url().c_str());
        natsOptions_SetUserInfo(opts, user.name.c_str(), user.password.c_str());
        natsOptions_SetErrorHandler(opts, &OnError, this);
        connected = natsConnection_Connect(&conn_, opts) == NATS_OK;
        natsOptions_Destroy(opts);
    }
    ~RawClient()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (beat_.joinable())
            beat_.join();
        natsConnection_Close(conn_);
        if (roll_)
            natsSubscription_Destroy(roll_);
        natsConnection_Destroy(conn_);
    }
    // Holds the address as a running program does: answers every roll call with its presence and
    // announces itself by heartbeat.
    void HoldAddress(const std::string& subject, wire::Presence here, std::chrono::milliseconds heartbeat)
    {
        here.answer = true;
        answer_ = {subject, wire::WritePresence(here)};
        here.answer = false;
        natsConnection_Subscribe(&roll_, conn_, "lxroll", &OnRollCall, this);
        natsConnection_FlushTimeout(conn_, 5000);
        beat_ = std::thread([this, subject, beat = wire::WritePresence(here), heartbeat] {
            std::unique_lock lock(mutex_);
            while (!changed_.wait_for(lock, heartbeat, [this] { return stopping_; }))
                natsConnection_Publish(conn_, subject.c_str(), beat.data(), static_cast<int>(beat.size()));
        });
    }
    // Waits until this many roll calls are answered and the answers have reached the server.
    bool WaitForAnswers(std::size_t n)
    {
        {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, kPatience, [&] { return answered_ >= n; }))
                return false;
        }
        return natsConnection_FlushTimeout(conn_, 5000) == NATS_OK;
    }
    // flush: waits until the server has it (else it goes out with the next flush).
    void Publish(const std::string& subject, const std::string& data, bool flush = true)
    {
        natsConnection_Publish(conn_, subject.c_str(), data.data(), static_cast<int>(data.size()));
        if (flush)
            natsConnection_FlushTimeout(conn_, 5000);
    }
    // Waits until the server has reported this many errors.
    bool WaitForErrors(std::size_t n)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return errors_.size() >= n; });
    }
    std::vector<std::string> Errors()
    {
        std::lock_guard lock(mutex_);
        return errors_;
    }
    natsConnection* Connection() { return conn_; }

    bool connected = false;

private:
    // Only the status: the connection's last error text is written by the client library's reader
    // thread while this callback runs on another of its threads.
    static void OnError(natsConnection*, natsSubscription*, natsStatus status, void* closure)
    {
        auto* self = static_cast<RawClient*>(closure);
        std::lock_guard lock(self->mutex_);
        self->errors_.push_back(natsStatus_GetText(status));
        self->changed_.notify_all();
    }

    static void OnRollCall(natsConnection* nc, natsSubscription*, natsMsg* msg, void* closure)
    {
        auto* self = static_cast<RawClient*>(closure);
        natsConnection_Publish(nc, self->answer_.first.c_str(), self->answer_.second.data(),
                               static_cast<int>(self->answer_.second.size()));
        natsMsg_Destroy(msg);
        std::lock_guard lock(self->mutex_);
        ++self->answered_;
        self->changed_.notify_all();
    }

    natsConnection* conn_ = nullptr;
    natsSubscription* roll_ = nullptr;
    std::pair<std::string, std::string> answer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> errors_;
    std::size_t answered_ = 0;
    bool stopping_ = false;
    std::thread beat_;
};

wire::Presence Gone()
{
    wire::Presence gone;
    gone.op = wire::Presence::Gone;
    return gone;
}

std::string Subject(const std::string& kind, const std::string& to, const std::string& from)
{
    return "lx." + wire::AddressTokens(to) + "." + kind + "." + wire::AddressTokens(from);
}

std::string TextBody(std::uint16_t type, const std::string& text, std::uint8_t msgClass = 0)
{
    const std::string body = text + '\0';
    return wire::WriteFrame(msgClass, type, 0, nullptr, body.data(), static_cast<std::uint32_t>(body.size()));
}

// A server of the test's own; the peers ("ROOT.BackServ", the exchange's judge) on the exchange's
// credentials, and the client session on the credentials and with the settings a test chooses.
class LarnixOverNats : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (nats_test::ServerProgram().empty())
            GTEST_SKIP() << nats_test::kNotInstalled;
        ASSERT_TRUE(server_.Start());
        g_inbox = &client_;
        peerIni_ = Ini("peers", "exchange", "");
        ASSERT_TRUE(LarnixPeer::UseTransport(peerIni_)) << LarnixGetLastError();
        peer_ = std::make_unique<LarnixPeer>([this](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
            if (!msg)
                return kLarnixReplyNow;
            backServ_.Add(Capture(msg, reply));
            if (keep_ && reply) {
                auto copy = std::make_unique<LarnixMsg>();
                LarnixConstructMsgCopy(copy.get(), msg);
                std::lock_guard lock(keptMutex_);
                kept_.push_back(std::move(copy));
                return kLarnixReplyLater;
            }
            if (reply)
                LarnixMsgCompose(reply, "c", "answer");
            return kLarnixReplyNow;
        });
        ASSERT_TRUE(peer_->Register("ROOT.BackServ"));
        peer_->SetLoginHandler([](const std::string& user, const std::string& password, const std::string&,
                                  const std::string&, LarnixPeer::LoginVerdict& verdict) {
            if (password.empty())
                return;
            verdict.kind = LarnixPeer::LoginVerdict::Connected;
            verdict.text = "msgcurver=88";
            verdict.user = user;
        });
    }
    void TearDown() override
    {
        g_hold = false;
        LarnixClose();
        {
            std::lock_guard lock(keptMutex_);
            kept_.clear();
        }
        peer_.reset();
        LarnixPeer::UseInprocTransport();
    }

    std::string Ini(const std::string& name, const std::string& user, const std::string& extra)
    {
        const std::string path = server_.Dir() + "/" + name + ".ini";
        std::ofstream(path) << "[LARNIX]\nLOGFILE=" << Log() << "\nSendTimeout=20000\nTransport=nats\nServers="
                            << server_.Url() << "\nCredentialsFile=" << server_.CredentialsFile(user)
                            << "\nHeartbeat=300\n"
                            << extra;
        return path;
    }
    std::string Log() const { return server_.Dir() + "/larnix.log"; }
    // Waits until the log holds the text.
    bool WaitForLog(const std::string& text) const
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (ReadLog().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    std::string ReadLog() const
    {
        std::ifstream in(Log());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The session of the workstation `user` at "<user>.GUI3".
    void OpenClient(const std::string& user, const std::string& extra = "")
    {
        const std::string ini = Ini("client", user, extra);
        ASSERT_TRUE(LarnixOpenPath(ini.c_str())) << LarnixGetLastError();
        ASSERT_TRUE(LarnixIdentify(user.c_str(), nullptr, nullptr));
        ASSERT_TRUE(LarnixRegisterCallback("GUI3", Callback)) << LarnixGetLastError();
        client_address_ = user + ".GUI3";
    }
    void LogIn(const std::string& user)
    {
        const std::size_t before = client_.All().size();
        ASSERT_TRUE(LarnixIdentify(user.c_str(), "secret", "ZJQ")) << LarnixGetLastError();
        ASSERT_TRUE(client_.WaitFor([before](const auto& all) {
            return HasType({all.begin() + static_cast<std::ptrdiff_t>(before), all.end()}, kSysMsgConnected);
        }));
    }
    // Waits until the peers have heard of the client.
    bool PeersHear(const std::string& client)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        LarnixMsg probe;
        probe.type = 1;
        LarnixSetMsgToAddress(&probe, client.c_str());
        while (std::chrono::steady_clock::now() < deadline) {
            if (peer_->Post(&probe))
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // Holds the client's callback inside a message (type 2) from the peer until g_hold is cleared;
    // returns once the callback waits there, so that what is sent next queues behind it.
    void HoldClient()
    {
        g_holding = false;
        g_hold = true;
        LarnixMsg first;
        first.type = 2;
        LarnixSetMsgToAddress(&first, client_address_.c_str());
        ASSERT_TRUE(peer_->Post(&first));
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!g_holding.load()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the client never took the held message";
            std::this_thread::sleep_for(1ms);
        }
    }
    // Sends a marker from the peer and waits for it: whatever the client was sent before it has
    // arrived by then.
    void Marker(std::uint16_t type)
    {
        LarnixMsg marker;
        marker.type = type;
        LarnixSetMsgToAddress(&marker, client_address_.c_str());
        // A client held long on a loaded machine may miss its heartbeats and be known again only once
        // it announces itself after the hold.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!peer_->Post(&marker)) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the peer never knew the client again";
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(client_.WaitFor([type](const auto& all) { return HasType(all, type); }));
    }

    nats_test::Server server_{{{NatsUser::Exchange, "exchange", "exchange-test"},
                               {NatsUser::Workstation, "ALFA@trader1", "alfa-test"},
                               {NatsUser::Workstation, "BETA@trader2", "beta-test"}},
                              "larnix_nats"};
    std::string peerIni_;
    std::string client_address_;
    Inbox client_;
    Inbox backServ_;
    std::unique_ptr<LarnixPeer> peer_;
    std::atomic<bool> keep_{false};
    std::mutex keptMutex_;
    std::vector<std::unique_ptr<LarnixMsg>> kept_;
};

bool Lists(const std::vector<Seen>& all, const std::string& address, std::size_t from = 0)
{
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i].type == kSysMsgAddressList &&
            std::find(all[i].texts.begin(), all[i].texts.end(), address) != all[i].texts.end())
            return true;
    return false;
}

bool TellsGone(const std::vector<Seen>& all, const std::string& address, std::size_t from = 0)
{
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i].type == kSysMsgAddressGone && all[i].texts == std::vector<std::string>{address})
            return true;
    return false;
}

TEST_F(LarnixOverNats, AnAddressWhoseHolderStopsAnnouncingItselfIsGoneWithinItsLeaseAtMostThreeHeartbeats)
{
    OpenClient("BETA@trader2");
    RawClient ghost(server_, *server_.User("exchange"));
    ASSERT_TRUE(ghost.connected);
    // The lease the holder asks for, and what this side grants: three of its own heartbeats (300 ms).
    const struct {
        std::uint32_t leaseMs;
        const char* address;
    } cases[] = {{300, "GHOST.Short"}, {46u * 24 * 3600 * 1000, "SQUATTER.Long"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        wire::Presence here;
        here.instance = 42;
        here.leaseMs = c.leaseMs;
        const auto announced = std::chrono::steady_clock::now();
        ghost.Publish("lxp." + wire::AddressTokens(c.address), wire::WritePresence(here));
        ASSERT_TRUE(client_.WaitFor([&](const auto& all) { return Lists(all, c.address); }));
        // Its connection stays up; it only stops announcing itself.
        ASSERT_TRUE(client_.WaitFor([&](const auto& all) { return TellsGone(all, c.address); }));
        EXPECT_LT(std::chrono::steady_clock::now() - announced, 5s) << "three heartbeats and one more, with room";
        EXPECT_NE(ReadLog().find("'" + std::string(c.address) + "' stopped announcing itself"), std::string::npos)
            << ReadLog();
    }
}

TEST_F(LarnixOverNats, AnAddressTakenOverByAnotherHolderIsGoneAndBackForItsClients)
{
    OpenClient("BETA@trader2");
    RawClient holder(server_, *server_.User("exchange"));
    wire::Presence here;
    here.instance = 42;
    here.leaseMs = 60000;
    holder.Publish("lxp." + wire::AddressTokens("ROOT.Restarted"), wire::WritePresence(here));
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return Lists(all, "ROOT.Restarted"); }));
    // The program holding it starts again at once: another instance announces the same address.
    const std::size_t mark = client_.All().size();
    here.instance = 43;
    holder.Publish("lxp." + wire::AddressTokens("ROOT.Restarted"), wire::WritePresence(here));
    ASSERT_TRUE(client_.WaitFor([&](const auto& all) { return TellsGone(all, "ROOT.Restarted", mark); }))
        << "what was opened at the old holder is gone with it";
    ASSERT_TRUE(client_.WaitFor([&](const auto& all) { return Lists(all, "ROOT.Restarted", mark + 1); }));
}

TEST_F(LarnixOverNats, ABurstOfNewAddressesGivesAWaitingClientOneListNotOneEach)
{
    OpenClient("BETA@trader2");
    ASSERT_TRUE(PeersHear(client_address_));
    HoldClient();
    RawClient holder(server_, *server_.User("exchange"));
    constexpr int kAddresses = 300;
    wire::Presence here;
    here.instance = 42;
    here.leaseMs = 60000;
    for (int i = 0; i < kAddresses; ++i)
        holder.Publish("lxp." + wire::AddressTokens("ROOT.N" + std::to_string(i)), wire::WritePresence(here), false);
    // Sent after the burst: once it is logged, the client has taken the whole burst.
    holder.Publish(Subject("m", client_address_, "SYNC.Point"), "x");
    ASSERT_TRUE(WaitForLog("from 'SYNC.Point'")) << ReadLog();
    g_hold = false;
    Marker(5);
    const auto all = client_.All();
    std::size_t lists = 0;
    std::size_t heldAt = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].type == 2)
            heldAt = i;
        if (heldAt && all[i].type == kSysMsgAddressList) {
            ++lists;
            EXPECT_GE(all[i].texts.size(), static_cast<std::size_t>(kAddresses)) << "a list holds every address";
        }
    }
    EXPECT_EQ(lists, 1u);
}

TEST_F(LarnixOverNats, AClientWhoseAddressIsTakenOrWhoseCredentialsAreAnothersIsToldWhichAndWhy)
{
    RawClient other(server_, *server_.User("exchange"));
    wire::Presence here;
    here.instance = 42;
    here.leaseMs = 60000;
    here.client = true;
    here.clientName = "GUI3";
    other.HoldAddress("lxp." + wire::AddressTokens("BETA@trader2.GUI3"), here, 300ms);
    const struct {
        const char* user;         // the user the workstation is set up for
        const char* credentials;  // whose credentials it has
        std::string error;
    } cases[] = {
        {"BETA@trader2", "BETA@trader2",
         "Address \"BETA@trader2.GUI3\" is in use: the running workstation of BETA@trader2 holds it, and an address "
         "has one holder on the exchange's server"},
        {"BETA@trader2", "ALFA@trader1",
         "The workstation is set up for the user \"BETA@trader2\" but its credentials (" +
             server_.CredentialsFile("ALFA@trader1") + ") are those of \"ALFA@trader1\""},
    };
    std::size_t rollCalls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.credentials);
        const std::string ini = Ini("client", c.credentials, "");
        ASSERT_TRUE(LarnixOpenPath(ini.c_str())) << LarnixGetLastError();
        // The holder has answered the newcomer's roll call: what is decided next is the newcomer's,
        // not how soon a loaded machine runs the holder.
        ASSERT_TRUE(other.WaitForAnswers(++rollCalls));
        ASSERT_TRUE(LarnixIdentify(c.user, nullptr, nullptr));
        EXPECT_FALSE(LarnixRegisterCallback("GUI3", Callback));
        EXPECT_EQ(LarnixGetLastError(), c.error);
        LarnixClose();
    }
}

TEST_F(LarnixOverNats, MalformedAndOversizedMessagesAreDroppedWithALogLineNamingSenderAndSize)
{
    OpenClient("BETA@trader2", "MaxMessageBytes=4096\n");
    ASSERT_TRUE(PeersHear(client_address_));
    RawClient exchange(server_, *server_.User("exchange"));
    const std::string to = client_address_;
    const std::string secret = "SECRET-BODY-TEXT";
    struct Case {
        std::string subject;
        std::string data;
        std::string logged;
    };
    const std::string big = TextBody(700, secret + std::string(6000, 'x'));
    // Each from a node of its own: the log names each sender once a second.
    const Case cases[] = {
        {Subject("m", to, "ROOT.BackServ"), std::string("\x09" "garbage", 8) + secret,
         "dropped a malformed message from 'ROOT.BackServ' (" + std::to_string(8 + secret.size()) + " bytes)"},
        {Subject("m", to, "NODE1.BackServ"), std::string("\x01\x00", 2),
         "dropped a malformed message from 'NODE1.BackServ' (2 bytes)"},
        {Subject("m", to, "NODE2.BackServ"), big,
         "dropped an oversized message from 'NODE2.BackServ' (" + std::to_string(big.size()) + " bytes)"},
        {Subject("z", to, "NODE3.BackServ"), TextBody(701, secret),
         "dropped a malformed message from 'NODE3.BackServ' (" + std::to_string(TextBody(701, secret).size()) + " bytes)"},
        {"lx." + wire::AddressTokens(to) + ".m.%ZZ.%", TextBody(702, secret),
         "dropped a malformed message from '(unreadable)' (" + std::to_string(TextBody(702, secret).size()) + " bytes)"},
        // Senders whose addresses the library would not hold: a line break, and a byte the code
        // page makes a C1 control; the log shows them escaped.
        {Subject("m", to, "NODE4.Bad\nLine"), TextBody(704, secret),
         "dropped a malformed message from 'NODE4.Bad\\nLine' (" + std::to_string(TextBody(704, secret).size()) + " bytes)"},
        {Subject("m", to, "NODE5.Bad\x81"), TextBody(705, secret),
         "dropped a malformed message from 'NODE5.Bad\\u0081' (" + std::to_string(TextBody(705, secret).size()) + " bytes)"},
    };
    for (const Case& c : cases)
        exchange.Publish(c.subject, c.data);
    exchange.Publish(Subject("m", to, "ROOT.BackServ"), TextBody(703, "fine"));
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, 703); }));
    for (std::uint16_t type : {700, 701, 702, 704, 705})
        EXPECT_FALSE(HasType(client_.All(), type)) << type;
    const std::string log = ReadLog();
    for (const Case& c : cases)
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.logged << "\n" << log;
    EXPECT_EQ(log.find(secret), std::string::npos) << "a body is never logged";

    // What is too big is not sent either.
    LarnixMsg huge;
    LarnixSetMsgToAddress(&huge, "ROOT.BackServ");
    const std::string text(5000, 'y');
    LarnixMsgCompose(&huge, "c", text.c_str());
    EXPECT_FALSE(LarnixPostMsg(&huge));
    EXPECT_STREQ(LarnixGetLastError(), "The message is bigger than the server takes");
}

TEST_F(LarnixOverNats, ASenderThatFloodsAClientIsCutOffAtItsQueueBoundAndOthersStillReachIt)
{
    OpenClient("BETA@trader2", "PeerQueueBytes=65536\n");
    ASSERT_TRUE(PeersHear(client_address_));
    // The client's callback waits inside the first message while the rest queue up.
    HoldClient();
    constexpr int kSent = 200;
    const std::string filler(1000, 'f');
    for (int i = 0; i < kSent; ++i) {
        LarnixMsg flood;
        flood.type = 3;
        LarnixSetMsgToAddress(&flood, client_address_.c_str());
        LarnixMsgCompose(&flood, "c", filler.c_str());
        ASSERT_TRUE(peer_->Post(&flood));
    }
    // Another sender is not held back by the first one's bound.
    LarnixPeer other([](LarnixMsg*, LarnixMsg*) { return kLarnixReplyNow; });
    ASSERT_TRUE(other.Register("ROOT.Other"));
    LarnixMsg note;
    note.type = 4;
    LarnixSetMsgToAddress(&note, client_address_.c_str());
    ASSERT_TRUE(other.Post(&note));
    ASSERT_TRUE(WaitForLog("dropping what they send")) << ReadLog();
    g_hold = false;
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, 4); }));
    Marker(5);
    int flooded = 0;
    for (const Seen& seen : client_.All())
        flooded += seen.type == 3;
    EXPECT_LT(flooded, kSent);
    EXPECT_GT(flooded, 10);
    EXPECT_NE(ReadLog().find("'BETA@trader2.GUI3' holds"), std::string::npos) << ReadLog();
    EXPECT_NE(ReadLog().find("from the addresses of 'ROOT' not yet handled: dropping what they send"),
              std::string::npos);
    other.Close();
}

TEST_F(LarnixOverNats, FortyAddressesOfOneSenderShareOneQueueBound)
{
    constexpr std::uint32_t kBound = 65536;
    OpenClient("BETA@trader2", "PeerQueueBytes=" + std::to_string(kBound) + "\n");
    ASSERT_TRUE(PeersHear(client_address_));
    // Another workstation's credentials, and never-announced addresses of its own node.
    RawClient alfa(server_, *server_.User("ALFA@trader1"));
    ASSERT_TRUE(alfa.connected);
    g_hold = true;
    const std::string filler(1000, 'f');
    const std::string frame = TextBody(3, filler);
    alfa.Publish(Subject("m", client_address_, "ALFA@trader1.S0"), TextBody(2, ""));
    constexpr int kAddresses = 40;
    constexpr int kEach = 100;
    for (int round = 0; round < kEach; ++round)
        for (int a = 0; a < kAddresses; ++a)
            alfa.Publish(Subject("m", client_address_, "ALFA@trader1.S" + std::to_string(a)), frame, false);
    ASSERT_EQ(natsConnection_FlushTimeout(alfa.Connection(), 10000), NATS_OK);
    // A malformed message sent after the flood reached the server reaches the client after it:
    // once its line is in the log, the client has taken or dropped the whole flood.
    RawClient exchange(server_, *server_.User("exchange"));
    exchange.Publish(Subject("m", client_address_, "SYNC.Point"), "x");
    ASSERT_TRUE(WaitForLog("from 'SYNC.Point'")) << ReadLog();
    g_hold = false;
    Marker(5);
    int flooded = 0;
    for (const Seen& seen : client_.All())
        flooded += seen.type == 3;
    EXPECT_GT(flooded, 10);
    EXPECT_LE(flooded * frame.size(), kBound) << flooded << " messages of " << frame.size() << " bytes";
    EXPECT_NE(ReadLog().find("from the addresses of 'ALFA@trader1' not yet handled"), std::string::npos) << ReadLog();
}

TEST_F(LarnixOverNats, AFloodOfMalformedMessagesLeavesAFewLinesAndTheirCount)
{
    OpenClient("BETA@trader2");
    ASSERT_TRUE(PeersHear(client_address_));
    RawClient exchange(server_, *server_.User("exchange"));
    const std::string subject = Subject("m", client_address_, "ROOT.BackServ");
    constexpr int kSent = 200000;
    for (int i = 0; i < kSent; ++i)
        exchange.Publish(subject, "x", false);
    // On a loaded machine the flood can fill the client's queue for its sender, which then drops
    // what follows until it has drained: the closing message is sent again until one arrives.
    const auto patience = std::chrono::steady_clock::now() + 3 * kPatience;
    bool after = false;
    while (!after && std::chrono::steady_clock::now() < patience) {
        exchange.Publish(subject, TextBody(703, "after"));
        after = client_.WaitFor([](const auto& all) { return HasType(all, 703); }, 1s);
    }
    ASSERT_TRUE(after);
    // The count of what was not named comes within a second or two.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::string log = ReadLog();
    std::uint64_t counted = 0;
    for (;;) {
        counted = 0;
        int named = 0;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t more = line.find(" more dropped from 'ROOT' in the last second");
            if (more != std::string::npos)
                counted += std::stoull(line.substr(line.rfind(' ', more - 1) + 1));
            named += line.find("dropped a malformed message from 'ROOT.BackServ' (1 bytes)") != std::string::npos;
        }
        if (counted + named == kSent || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(50ms);
        log = ReadLog();
    }
    EXPECT_LT(std::count(log.begin(), log.end(), '\n'), 100) << log.substr(0, 4000);
    EXPECT_GT(counted, 0u) << log;
}

TEST_F(LarnixOverNats, TheServerGoingAwayIsALossAndItsReturnBringsTheAddressesBack)
{
    OpenClient("BETA@trader2");
    LogIn("BETA@trader2");
    // A request the peer keeps unanswered when the server goes.
    keep_ = true;
    static Inbox done;
    LarnixMsg request;
    LarnixSetMsgToAddress(&request, "ROOT.BackServ");
    ASSERT_TRUE(AsynchSendInto(&request, done));
    ASSERT_TRUE(backServ_.WaitFor([](const auto& all) { return !all.empty(); }));

    const std::size_t before = client_.All().size();
    server_.Stop();
    ASSERT_TRUE(client_.WaitFor([&](const auto& all) {
        return HasType({all.begin() + static_cast<std::ptrdiff_t>(before), all.end()}, kSysMsgDisconnected);
    }));
    auto all = client_.All();
    std::vector<std::uint16_t> told;
    for (std::size_t i = before; i < all.size(); ++i)
        told.push_back(all[i].type);
    EXPECT_EQ(told, (std::vector<std::uint16_t>{kSysMsgAddressGone, kSysMsgDisconnected}));
    EXPECT_NE(std::find(all[before].texts.begin(), all[before].texts.end(), "ROOT.BackServ"), all[before].texts.end());
    // The unanswered request is not left waiting, nor taken for answered.
    ASSERT_TRUE(done.WaitFor([](const auto& got) { return !got.empty(); }));
    EXPECT_EQ(done.All()[0].texts[0], "Address not found");
    // Nothing goes out while the server is away, and the caller is told so.
    keep_ = false;
    LarnixMsg reply;
    EXPECT_FALSE(LarnixSendMsg(&request, &reply));
    EXPECT_STREQ(LarnixGetReplyError(&reply), "Address not found");
    EXPECT_FALSE(LarnixPostMsg(&request));

    // Back: the library logs the client in again by itself with the login the exchange accepted
    // before, and the client hears the reachable addresses before "connected".
    const std::size_t lost = client_.All().size();
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(client_.WaitFor([&](const auto& seen) {
        for (std::size_t i = lost; i < seen.size(); ++i)
            if (seen[i].type == kSysMsgConnected)
                return Lists(seen, "ROOT.BackServ", lost);
        return false;
    }));
    ASSERT_TRUE(LarnixSendMsg(&request, &reply));
    EXPECT_EQ(LarnixGetReplyError(&reply), nullptr);
    const std::string log = ReadLog();
    EXPECT_NE(log.find("connection to the NATS server is lost"), std::string::npos);
    EXPECT_NE(log.find("logging 'BETA@trader2' in again at the exchange"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << "the password is never logged";

    // A logout ends that: after the next loss nobody logs the client in.
    ASSERT_TRUE(LarnixIdentify("BETA@trader2", "", "ZJQ"));
    const std::size_t out = client_.All().size();
    server_.Stop();
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(client_.WaitFor([&](const auto& seen) { return Lists(seen, "ROOT.BackServ", out); }));
    ASSERT_TRUE(PeersHear(client_address_));
    Marker(6);
    for (std::size_t i = out; i < client_.All().size(); ++i)
        EXPECT_NE(client_.All()[i].type, kSysMsgConnected);
}

TEST_F(LarnixOverNats, TheServersAreTriedInTheOrderTheSettingsListThem)
{
    // A second server with the same users, where the exchange's addresses are not: a client that
    // listed it second yet connected to it never hears of them. Picked at random, one start in two
    // would land there.
    nats_test::Server second{{{NatsUser::Exchange, "exchange", "exchange-test"},
                              {NatsUser::Workstation, "BETA@trader2", "beta-test"}},
                             "larnix_nats_second"};
    ASSERT_TRUE(second.Start());
    const std::string ini = server_.Dir() + "/in-turn.ini";
    std::ofstream(ini) << "[LARNIX]\nLOGFILE=" << Log() << "\nTransport=nats\nServers=" << server_.Url() << ", "
                       << second.Url() << "\nCredentialsFile=" << server_.CredentialsFile("BETA@trader2")
                       << "\nHeartbeat=300\n";
    for (int start = 0; start < 8; ++start) {
        SCOPED_TRACE(start);
        const std::size_t before = client_.All().size();
        ASSERT_TRUE(LarnixOpenPath(ini.c_str())) << LarnixGetLastError();
        ASSERT_TRUE(LarnixIdentify("BETA@trader2", nullptr, nullptr));
        ASSERT_TRUE(LarnixRegisterCallback("GUI3", Callback)) << LarnixGetLastError();
        EXPECT_TRUE(client_.WaitFor([&](const auto& all) { return Lists(all, "ROOT.BackServ", before); }, 5s))
            << "connected to the second server first";
        LarnixClose();
    }
}

TEST_F(LarnixOverNats, ClientReadsItsCredentialsAgainWhenTheServerRefusesThemAndConnectsWithTheNewOnes)
{
    OpenClient("BETA@trader2");
    LogIn("BETA@trader2");
    // The server comes back with a new password for the workstation; its credentials file is
    // rewritten only a little later, as an administrator would.
    server_.Stop();
    server_.SetPassword("BETA@trader2", "beta-new");
    const std::string credentials = server_.CredentialsFile("BETA@trader2");
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(WaitForLog("the NATS server closed the connection")) << ReadLog();
    // A new connection with the old credentials is refused as well, and tried again later.
    ASSERT_TRUE(WaitForLog("trying again in")) << ReadLog();
    const std::size_t refused = client_.All().size();
    std::ofstream(credentials) << "user=BETA@trader2\npassword=beta-new\n";
    ASSERT_TRUE(client_.WaitFor([&](const auto& seen) {
        for (std::size_t i = refused; i < seen.size(); ++i)
            if (seen[i].type == kSysMsgConnected)
                return true;
        return false;
    })) << ReadLog();
    LarnixMsg request, reply;
    LarnixSetMsgToAddress(&request, "ROOT.BackServ");
    ASSERT_TRUE(LarnixSendMsg(&request, &reply));
    EXPECT_EQ(LarnixGetReplyError(&reply), nullptr);
    const std::string log = ReadLog();
    EXPECT_NE(log.find("Authorization Violation; trying again in 1000 ms"), std::string::npos) << log;
    EXPECT_EQ(log.find("beta-new"), std::string::npos) << "a password is never logged";
}

TEST_F(LarnixOverNats, ASenderPassingForTheExchangeOrAnotherWorkstationIsRefusedByTheServer)
{
    OpenClient("BETA@trader2");
    LogIn("BETA@trader2");
    ASSERT_TRUE(PeersHear(client_address_));
    RawClient alfa(server_, *server_.User("ALFA@trader1"));
    ASSERT_TRUE(alfa.connected);
    const std::string victim = client_address_;
    const struct {
        std::string subject;
        std::string data;
    } forgeries[] = {
        // As the data server, as the back server and as another workstation.
        {Subject("m", victim, ".ds"), TextBody(kSysMsgConnected, "msgcurver=88", kLarnixClassSystem)},
        {Subject("m", victim, "ROOT.BackServ"), TextBody(1281, "")},
        {Subject("m", victim, "GAMMA@trader3.GUI3"), TextBody(1314, "hello")},
        // A verdict, the exchange's judge, and the data server's address going away.
        {"lxv." + wire::AddressTokens(victim) + "." + wire::AddressTokens(".ds"),
         wire::WriteFrame(0, 1, 0, nullptr, "\0\0", 2)},
        {"lxa." + wire::AddressTokens("ALFA@trader1.GUI3"), wire::WritePresence({})},
        {"lxp." + wire::AddressTokens("ROOT.BackServ"), wire::WritePresence(Gone())},
    };
    for (const auto& forgery : forgeries)
        alfa.Publish(forgery.subject, forgery.data);
    // Listening to what is sent to another: refused as well.
    natsSubscription* sub = nullptr;
    natsConnection_SubscribeSync(&sub, alfa.Connection(), ("lx." + wire::AddressTokens(victim) + ".>").c_str());
    natsConnection_FlushTimeout(alfa.Connection(), 5000);
    ASSERT_TRUE(alfa.WaitForErrors(std::size(forgeries) + 1));
    for (const std::string& error : alfa.Errors())
        EXPECT_EQ(error, natsStatus_GetText(NATS_NOT_PERMITTED));
    natsSubscription_Destroy(sub);

    // Under its own address the same workstation reaches the victim, and the victim saw nothing
    // of the forgeries before it.
    alfa.Publish(Subject("m", victim, "ALFA@trader1.GUI3"), TextBody(1282, "ALFA"));
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, 1282); }));
    for (const Seen& seen : client_.All()) {
        EXPECT_NE(seen.type, 1281);
        EXPECT_NE(seen.type, 1314);
        if (seen.type == 1282) {
            EXPECT_EQ(seen.sender, "ALFA@trader1.GUI3");
        }
        if (seen.type == kSysMsgConnected) {
            EXPECT_TRUE(seen.fromLibrary);
        }
        EXPECT_NE(seen.type, kSysMsgAddressGone);
    }
    LarnixMsg request, reply;
    LarnixSetMsgToAddress(&request, "ROOT.BackServ");
    ASSERT_TRUE(LarnixSendMsg(&request, &reply)) << "the back server is still there";
    EXPECT_EQ(LarnixGetReplyError(&reply), nullptr);
}

// Two servers joined in a cluster: the exchange's peer on the first, the client on the second. The
// first goes; the peer reaches the second within a moment, having forgotten its clients and their
// logins with its connection. The client, whose connection never broke, sees the exchange go and come
// back and is logged in again by the library: left alone it would send as logged in to an exchange
// that no longer knows it.
TEST(LarnixNatsCluster, APeerWhoseConnectionWentComesBackAsANewHolderAndItsClientsLogInAgain)
{
    if (nats_test::ServerProgram().empty())
        GTEST_SKIP() << nats_test::kNotInstalled;
    const std::vector<NatsUser> users{{NatsUser::Exchange, "exchange", "exchange-test"},
                                      {NatsUser::Workstation, "BETA@trader2", "beta-test"}};
    const int routes[2] = {nats_test::FreePort(), nats_test::FreePort()};
    auto cluster = [&](int own, int other) {
        return "cluster { name: \"larnix\", listen: \"127.0.0.1:" + std::to_string(own) +
               "\", routes: [\"nats-route://127.0.0.1:" + std::to_string(other) + "\"] }\n";
    };
    nats_test::Server first(users, "larnix_cluster_a", cluster(routes[0], routes[1]));
    nats_test::Server second(users, "larnix_cluster_b", cluster(routes[1], routes[0]));
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    auto ini = [&](const std::string& name, const std::string& servers, const std::string& user) {
        const std::string path = first.Dir() + "/" + name + ".ini";
        std::ofstream(path) << "[LARNIX]\nLOGFILE=" << first.Dir() << "/larnix.log\nTransport=nats\nServers="
                            << servers << "\nCredentialsFile=" << first.CredentialsFile(user) << "\nHeartbeat=300\n";
        return path;
    };
    std::atomic<int> logins{0};
    ASSERT_TRUE(LarnixPeer::UseTransport(ini("peer", first.Url() + "," + second.Url(), "exchange")));
    auto peer = std::make_unique<LarnixPeer>([](LarnixMsg*, LarnixMsg*) -> std::uint32_t { return kLarnixReplyNow; });
    ASSERT_TRUE(peer->Register("ROOT.BackServ"));
    peer->SetLoginHandler([&logins](const std::string& user, const std::string&, const std::string&,
                                    const std::string&, LarnixPeer::LoginVerdict& verdict) {
        ++logins;
        verdict.kind = LarnixPeer::LoginVerdict::Connected;
        verdict.user = user;
    });
    Inbox client;
    g_inbox = &client;
    ASSERT_TRUE(LarnixOpenPath(ini("client", second.Url(), "BETA@trader2").c_str())) << LarnixGetLastError();
    ASSERT_TRUE(LarnixIdentify("BETA@trader2", nullptr, nullptr));
    ASSERT_TRUE(LarnixRegisterCallback("GUI3", Callback)) << LarnixGetLastError();
    // Through the route: the client hears of the peer on the other server, and logs in there.
    ASSERT_TRUE(client.WaitFor([](const auto& all) { return Lists(all, "ROOT.BackServ"); }));
    ASSERT_TRUE(LarnixIdentify("BETA@trader2", "secret", "ZJQ")) << LarnixGetLastError();
    ASSERT_TRUE(client.WaitFor([](const auto& all) { return HasType(all, kSysMsgConnected); }));
    ASSERT_EQ(logins.load(), 1);

    const std::size_t before = client.All().size();
    first.Stop();
    EXPECT_TRUE(client.WaitFor([&](const auto& all) {
        std::size_t i = before;
        while (i < all.size() && !(all[i].type == kSysMsgAddressGone &&
                                   std::find(all[i].texts.begin(), all[i].texts.end(), "ROOT.BackServ") !=
                                       all[i].texts.end()))
            ++i;
        for (; i < all.size(); ++i)
            if (all[i].type == kSysMsgConnected)
                return true;
        return false;
    }, 10s)) << "the client was not logged in again";
    EXPECT_EQ(logins.load(), 2);
    LarnixMsg request, reply;
    LarnixSetMsgToAddress(&request, "ROOT.BackServ");
    EXPECT_TRUE(LarnixSendMsg(&request, &reply)) << LarnixGetLastError();

    LarnixClose();
    peer.reset();
    LarnixPeer::UseInprocTransport();
    g_inbox = nullptr;
}

TEST(LarnixNatsTls, OnlyAClientThatTrustsTheServersCertificateReachesItsPeers)
{
    if (nats_test::ServerProgram().empty())
        GTEST_SKIP() << nats_test::kNotInstalled;
    const auto dir = std::filesystem::temp_directory_path() / ("larnix_tls_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string d = dir.string();
    // An authority of the test's own, and the server's certificate for 127.0.0.1 signed by it.
    const std::string make =
        "cd '" + d + "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
        "-subj '/CN=Vantor Test CA' && openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr "
        "-subj '/CN=127.0.0.1' && printf 'subjectAltName=IP:127.0.0.1\\n' > san.txt && openssl x509 -req "
        "-in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 -extfile san.txt";
    ASSERT_EQ(std::system((make + " >/dev/null 2>&1").c_str()), 0) << "openssl";
    nats_test::Server server({{NatsUser::Exchange, "exchange", "exchange-test"}}, "larnix_tls",
                             "tls { cert_file: \"" + d + "/server.pem\", key_file: \"" + d + "/server.key\" }\n");
    ASSERT_TRUE(server.Start());
    const std::string url = "tls://127.0.0.1:" + std::to_string(server.Port());
    auto ini = [&](const std::string& name, const std::string& lines) {
        const std::string path = d + "/" + name + ".ini";
        std::ofstream(path) << "[LARNIX]\nTransport=nats\nSendTimeout=20000\nHeartbeat=300\nLOGFILE=" << d
                            << "/larnix.log\nCredentialsFile=" << server.CredentialsFile("exchange") << "\n"
                            << lines;
        return path;
    };
    ASSERT_TRUE(LarnixPeer::UseTransport(ini("peers", "Servers=" + url + "\nTLSCA=" + d + "/ca.pem\n")))
        << LarnixGetLastError();
    {
        LarnixPeer echo([](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
            if (msg && reply)
                LarnixMsgCompose(reply, "c", "over tls");
            return kLarnixReplyNow;
        });
        ASSERT_TRUE(echo.Register("ROOT.BackServ"));
        Inbox inbox;
        g_inbox = &inbox;
        const struct {
            std::string lines;
            bool reaches;
        } cases[] = {
            {"Servers=" + url + "\nTLSCA=" + d + "/ca.pem\n", true},
            {"Servers=" + url + "\n", false},                                            // no authority named
            {"Servers=nats://127.0.0.1:" + std::to_string(server.Port()) + "\n", false}, // no TLS at all
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.lines);
            // Refused for good, at once or as soon as the connection is given up, and said why.
            const bool opened = LarnixOpenPath(ini("client", c.lines).c_str()) != 0;
            if (!opened || !LarnixRegisterCallback("GUI3", Callback)) {
                EXPECT_FALSE(c.reaches) << LarnixGetLastError();
                EXPECT_NE(std::string(LarnixGetLastError()).find("The NATS server cannot be reached"),
                          std::string::npos)
                    << LarnixGetLastError();
                LarnixClose();
                continue;
            }
            LarnixMsg request, reply;
            LarnixSetMsgToAddress(&request, "ROOT.BackServ");
            const char* text = nullptr;
            if (c.reaches) {
                ASSERT_TRUE(inbox.WaitFor([](const auto& all) { return Lists(all, "ROOT.BackServ"); }));
                ASSERT_TRUE(LarnixSendMsg(&request, &reply)) << LarnixGetReplyError(&reply);
                ASSERT_TRUE(LarnixMsgParse(&reply, "c", &text));
                EXPECT_STREQ(text, "over tls");
            } else {
                EXPECT_FALSE(LarnixSendMsg(&request, &reply));
                EXPECT_STREQ(LarnixGetReplyError(&reply), "Address not found");
            }
            LarnixClose();
        }
        echo.Close();
    }
    LarnixPeer::UseInprocTransport();
    std::filesystem::remove_all(dir);
}

TEST(LarnixNatsSettings, MissingCredentialsOrTlsFilesAreRefusedWithoutTheirContent)
{
    const auto dir = std::filesystem::temp_directory_path() / ("larnix_nats_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string ini = (dir / "VAZUZO.ini").string();
    const struct {
        std::string lines;
        std::string error;
    } cases[] = {
        {"CredentialsFile=absent.creds\n", "The credentials file " + (dir / "absent.creds").string() + " cannot be read"},
        {"CredentialsFile=nouser.creds\n", "The credentials file " + (dir / "nouser.creds").string() + " names no user"},
        {"TLSCA=absent-ca.pem\n", "The TLS file " + (dir / "absent-ca.pem").string() + " cannot be read"},
        {"TLSCertificate=nouser.creds\n", "A TLS certificate needs its key, and a key its certificate"},
    };
    std::ofstream(dir / "nouser.creds") << "password=not-logged\n";
    for (const auto& c : cases) {
        std::ofstream(ini) << "[LARNIX]\nTransport=nats\nServers=nats://127.0.0.1:1\n" << c.lines;
        EXPECT_FALSE(LarnixOpenPath(ini.c_str()));
        EXPECT_EQ(LarnixGetLastError(), c.error);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
