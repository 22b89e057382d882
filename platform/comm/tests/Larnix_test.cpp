/*
 * Runs client sessions and peers of the Larnix library against one another inside the test program
 * and checks what each side receives. The fixture writes a configuration, starts a peer at
 * "ROOT.BackServ", then opens the client session, and most tests are run once in process and once
 * over a NATS server. Messages to the client pass through ClientCallback and those to the peer
 * through its handler; both store a copy in an inbox first and then run the hook a test has set.
 * Tests wait on those inboxes instead of sleeping, and often post a marker message last, whose
 * arrival shows that anything sent before it has been delivered. Session, hook and inbox pointer
 * are global to the process, so a test must leave them closed or cleared for the next one.
 */
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"
#include "platform/comm/tests/LarnixTestSupport.h"
#include "platform/comm/tests/NatsTestServer.h"
#include "platform/os/CodePage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace larnix_test;

// The client session's callback forwards here; a test may set a hook while the session runs.
Inbox* g_clientInbox = nullptr;
using Hook = std::function<std::uint32_t(LarnixMsg*, LarnixMsg*)>;
// Guards g_clientHook, which a test may replace while ClientCallback is reading it.
std::mutex g_hookMutex;
Hook g_clientHook;

// Replaces the hook for callbacks that start from now on. One already running keeps the copy it
// took, so it may still finish after this returns. Passing nullptr yields an empty function, which
// clears the hook.
void SetClientHook(Hook hook)
{
    std::lock_guard lock(g_hookMutex);
    g_clientHook = std::move(hook);
}

// The message is recorded before the hook runs. A test woken by the inbox may therefore go on
// while the hook is still working, and a hook that needs to be waited for must signal its own end,
// for example with a post or a marker in the inbox.
std::uint32_t ClientCallback(LarnixMsg* msg, LarnixMsg* reply)
{
    // A null message is a tick of the ping interval, not a message, so it goes to the tick list
    // and leaves the message list and the hook alone.
    if (!msg) {
        g_clientInbox->Tick();
        return kLarnixReplyNow;
    }
    // Taken before the hook can alter the message, so the inbox shows what arrived.
    g_clientInbox->Add(Capture(msg, reply));
    Hook hook;
    {
        // Held just long enough to copy the function. Running the hook under the lock would make
        // SetClientHook wait for hooks that send, block for a reply or close the session.
        std::lock_guard lock(g_hookMutex);
        hook = g_clientHook;
    }
    return hook ? hook(msg, reply) : kLarnixReplyNow;
}

// The users of the tests' own NATS server: the exchange's, which the session and the peers use
// here, and two workstations whose permissions are those of the field.
std::vector<larnix::NatsUser> TestUsers()
{
    return {{larnix::NatsUser::Exchange, "exchange", "exchange-test"},
            {larnix::NatsUser::Workstation, "ALFA@trader1", "alfa-test"},
            {larnix::NatsUser::Workstation, "BETA@trader2", "beta-test"}};
}

// One server per test program, started by the first test over nats and stopped at its end.
nats_test::Server* TestServer()
{
    // A static local is initialised once, on the first call, even if several threads arrive
    // together. Runs that stay in process never call this function and so create no server object.
    static nats_test::Server* server = [] {
        auto* started = new nats_test::Server(TestUsers(), "larnix_test");
        // std::atexit takes a plain function, so the lambda captures nothing and fetches the
        // pointer through TestServer() again. By then the static is set, and the call just returns
        // it.
        std::atexit([] { delete TestServer(); });
        return started;
    }();
    return server;
}

// The [LARNIX] lines that put a session or peers on a transport.
std::string TransportLines(const std::string& transport, const std::string& user = "exchange")
{
    // Returns before TestServer() is touched; any name but "nats" ends here.
    if (transport != "nats")
        return "Transport=inproc\n";
    return "Transport=nats\nServers=" + TestServer()->Url() + "\nCredentialsFile=" + TestServer()->CredentialsFile(user) +
           "\nHeartbeat=500\n";
}

// A session opened on a configuration of its own, the client registered as "GUI3", and the
// exchange's back server as a peer at "ROOT.BackServ": over each transport.
class LarnixSession : public ::testing::TestWithParam<const char*> {
protected:
    // Derived fixtures override this to call Open with other arguments, while teardown stays
    // shared.
    void SetUp() override { Open(); }

    bool OverNats() const { return std::string(GetParam()) == "nats"; }

    // Builds the whole scene in a fixed order: transport, peer, session, client callback. An
    // ASSERT or a skip leaves just this function, but GoogleTest then does not run the test body,
    // so tests may rely on a complete scene. The extra text is appended after the [GROUPS] section
    // and must therefore open a section of its own.
    void Open(const std::string& extra = "", std::uint32_t sendTimeoutMs = 20000)
    {
        if (OverNats()) {
            // Skips before dir_ is set, which is why TearDown has to cope with an empty path.
            if (nats_test::ServerProgram().empty())
                GTEST_SKIP() << nats_test::kNotInstalled;
            ASSERT_TRUE(TestServer()->Start());
        }
        // A parameterised test's name holds a slash, as in "SomeTest/nats". Left in, it would
        // split the directory name into two levels; here it becomes "SomeTest_nats".
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps concurrent runs of the program apart, the test name keeps tests of
        // one run apart.
        dir_ = std::filesystem::temp_directory_path() / ("larnix_test_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::create_directories(dir_);
        ini_ = (dir_ / "VAZUZO.ini").string();
        log_ = (dir_ / "larnix.log").string();
        // Some tests count the lines of the log, so lines left from an earlier run under the same
        // process id would break them.
        std::filesystem::remove(log_);
        // The stream is a temporary: it is destroyed at the end of this statement, which flushes
        // and closes the file before UseTransport reads it below.
        std::ofstream(ini_) << "[LARNIX]\nLOGFILE=" << log_ << "\nSendTimeout=" << sendTimeoutMs << "\n"
                            << TransportLines(GetParam()) << "[GROUPS]\nCommanders=ROOT, ADMIN@EXCH\n"
                            << extra;
        // Chosen before the peer is constructed, and from the same file that the session opens
        // later, so both sides meet on one transport.
        ASSERT_TRUE(LarnixPeer::UseTransport(ini_)) << LarnixGetLastError();
        // Must be set before the callback is registered, because ClientCallback uses the pointer
        // without a check.
        g_clientInbox = &client_;
        // The peer's counterpart of ClientCallback: ticks are ignored, messages are stored and
        // then handed to serverHook_. That hook is read without a lock, so a test has to set it
        // while no message is on its way to the peer.
        peer_ = std::make_unique<LarnixPeer>([this](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
            if (!msg)
                return kLarnixReplyNow;
            server_.Add(Capture(msg, reply));
            return serverHook_ ? serverHook_(msg, reply) : kLarnixReplyNow;
        });
        // Registered ahead of the client, so that the first address list the client gets already
        // names this address; one of the tests checks exactly that.
        ASSERT_TRUE(peer_->Register("ROOT.BackServ"));
        ASSERT_TRUE(LarnixOpenPath(ini_.c_str())) << LarnixGetLastError();
        // Turns ticks off, so that a test sees them just when it asks for an interval itself.
        ASSERT_TRUE(LarnixSetPing(0));
        ASSERT_TRUE(LarnixRegisterCallback("GUI3", ClientCallback)) << LarnixGetLastError();
        // Without this wait a test's first post to "GUI3" could fail over nats with an unknown
        // address.
        ASSERT_TRUE(PeersHear("GUI3"));
    }

    // Waits until the peers have heard of the client at the address: a client in another process
    // is known only once it has announced itself.
    static bool PeersHear(const std::string& client)
    {
        // These locals are declared before the probe, so they outlive it even on an early exit;
        // its watch function refers to them.
        std::mutex mutex;
        std::condition_variable heard;
        bool known = false;
        LarnixPeer probe;
        // The probe needs no address of its own to watch. Clients that are there already are
        // reported as arrivals too, so it does not matter whether the client came before or after
        // this call.
        probe.SetClientWatch([&](const LarnixPeer::ClientEvent& event) {
            std::lock_guard lock(mutex);
            // Sticky: once the address has been heard, a later event does not unset it. A rename
            // to the address counts as well as an arrival; only news of leaving is passed over.
            known = known || (event.kind != LarnixPeer::ClientEvent::Left && event.address == client);
            heard.notify_all();
        });
        bool result;
        {
            // The scope ends before Close, so that an event still being delivered can take the
            // mutex and finish instead of waiting for this thread.
            std::unique_lock lock(mutex);
            result = heard.wait_for(lock, kPatience, [&] { return known; });
        }
        probe.Close();
        return result;
    }

    // Undoes Open from the outside in: first the client session, then the peer, then the transport
    // they shared. The inboxes are members and still exist while both sides shut down.
    void TearDown() override
    {
        LarnixClose();
        peer_.reset();
        // The transport is a static choice for peers of the whole process; tests that run
        // afterwards start from the in-process one again.
        LarnixPeer::UseInprocTransport();
        SetClientHook(nullptr);
        std::error_code ignored;
        // Empty when Open skipped the test before it made a directory. Errors in removing are
        // ignored, as they say nothing about the test.
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ignored);
    }

    // Reads the file anew from its start on each call. A file that cannot be opened gives an empty
    // text, which then fails the caller's search.
    std::string ReadLog()
    {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Waits until the client (not connected) has been told that every one of the addresses is
    // reachable: a peer in another process is known only once it has announced itself.
    bool WaitReachable(const std::vector<std::string>& addresses, std::size_t after = 0)
    {
        // Goes backwards from the newest message and decides by the first address list it meets,
        // so an older list that named the addresses does not count once a newer one lacks them.
        // Messages before index "after" are not looked at: with 5 messages and after = 3, it
        // checks 4, then 3. A test takes that mark before it changes something. The condition runs
        // under the inbox's lock and must not call client_ itself.
        return client_.WaitFor([&](const auto& all) {
            for (std::size_t i = all.size(); i-- > after;) {
                if (all[i].type != kSysMsgAddressList)
                    continue;
                // With no addresses given, any list will do.
                bool every = true;
                for (const auto& a : addresses)
                    every = every && std::find(all[i].texts.begin(), all[i].texts.end(), a) != all[i].texts.end();
                return every;
            }
            return false;
        });
    }

    // Empty until Open has passed the check for an installed server.
    std::filesystem::path dir_;
    std::string ini_;
    std::string log_;
    // Both inboxes are declared before peer_, and members are destroyed in reverse order, so the
    // peer is gone before the inbox its handler writes to.
    Inbox client_;
    Inbox server_;
    // Optional; while it is empty the peer answers at once with whatever the reply holds, which is
    // nothing.
    std::function<std::uint32_t(LarnixMsg*, LarnixMsg*)> serverHook_;
    std::unique_ptr<LarnixPeer> peer_;
};

// Supplies the last part of the test name, such as "/nats". GoogleTest requires these to be unique
// and made of letters, digits and underscores, which both transport names are.
std::string TransportName(const ::testing::TestParamInfo<const char*>& info)
{
    return info.param;
}

// An echo server: request "4c" (id, text) is answered "4c" (id + 1, the text upper-cased).
std::uint32_t Echo(LarnixMsg* msg, LarnixMsg* reply)
{
    // In the format "4" is a four-byte number and "c" a text. A post has no reply, and a body of
    // another shape fails to parse; both are left without an answer text.
    std::uint32_t id = 0;
    const char* text = nullptr;
    if (!reply || !LarnixMsgParse(msg, "4c", &id, &text))
        return kLarnixReplyNow;
    std::string upper = text;
    // The cast matters: std::toupper is undefined for negative values, and a plain char above 0x7F
    // may be negative.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Changing both items lets a caller tell a real answer from its own request handed back: (41,
    // "bid") becomes (42, "BID").
    LarnixMsgCompose(reply, "4c", id + 1, upper.c_str());
    return kLarnixReplyNow;
}

// The whole round trip: the request reaches the handler once, Echo fills the reply on the peer's
// side, and the blocked sender gets it with the peer's address as its sender.
TEST_P(LarnixSession, BlockingSendReturnsThePeersReply)
{
    serverHook_ = Echo;
    LarnixMsg request, reply;
    request.type = 22;
    request.flags = 13;
    LarnixSetMsgToAddress(&request, "ROOT.BackServ");
    LarnixMsgCompose(&request, "4c", 41u, "bid");
    // A true result does not mean a good answer: a refusal or a timeout also returns true, so the
    // reply's error has to be read as well.
    ASSERT_TRUE(LarnixSendMsg(&request, &reply));
    EXPECT_EQ(LarnixGetReplyError(&reply), nullptr);
    EXPECT_STREQ(reply.sender, "ROOT.BackServ");
    std::uint32_t id = 0;
    const char* text = nullptr;
    ASSERT_TRUE(LarnixMsgParse(&reply, "4c", &id, &text));
    EXPECT_EQ(id, 42u);
    EXPECT_STREQ(text, "BID");

    const auto seen = server_.All();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, 22);
    EXPECT_TRUE(seen[0].hadReply);
    EXPECT_EQ(seen[0].sender, "GUI3"); // the library sets the sender, not the caller
    LarnixDestructMsg(&request);
    LarnixDestructMsg(&reply);
}

// Three failures and how each is told. An unknown address makes the send itself return false,
// while a refusal or a request left unanswered returns true and is seen in the reply's error
// alone. One reply object serves all three calls, so each must replace the error of the one
// before.
TEST_P(LarnixSession, RequestsThatCannotBeAnsweredCarryAReplyError)
{
    LarnixMsg request, reply;
    LarnixSetMsgToAddress(&request, "ROOT.Nobody");
    EXPECT_FALSE(LarnixSendMsg(&request, &reply)); // nothing was sent
    EXPECT_STREQ(LarnixGetReplyError(&reply), "Address not found");

    peer_->SetRefusal("Access denied");
    LarnixSetMsgToAddress(&request, "ROOT.BackServ");
    EXPECT_TRUE(LarnixSendMsg(&request, &reply));
    EXPECT_STREQ(LarnixGetReplyError(&reply), "Access denied");
    EXPECT_TRUE(server_.All().empty()); // refused without reaching the handler

    peer_->SetRefusal("");
    // Promises a later answer but keeps no copy that could be answered. This is told apart from a
    // slow answer: the error is not "Request timeout".
    serverHook_ = [](LarnixMsg*, LarnixMsg*) { return kLarnixReplyLater; }; // keeps no copy
    EXPECT_TRUE(LarnixSendMsg(&request, &reply));
    EXPECT_STREQ(LarnixGetReplyError(&reply), "Request not answered");
}

// Uses 300 ms in place of 20000 ms, so that a timeout can be awaited in a test.
class LarnixShortTimeout : public LarnixSession {
protected:
    void SetUp() override { Open("", 300); }
};

TEST_P(LarnixShortTimeout, AnUnansweredRequestTimesOutAndALateReplyIsDropped)
{
    // The handler stores the copy while the test thread may come to read it, so access to it goes
    // through this mutex.
    std::mutex keptMutex;
    std::unique_ptr<LarnixMsg> kept;
    // Because a copy of the request is kept, it still counts as answerable, and the sender waits
    // out its 300 ms.
    serverHook_ = [&](LarnixMsg* msg, LarnixMsg*) {
        auto copy = std::make_unique<LarnixMsg>();
        LarnixConstructMsgCopy(copy.get(), msg);
        std::lock_guard lock(keptMutex);
        kept = std::move(copy);
        return kLarnixReplyLater;
    };
    LarnixMsg request, reply;
    LarnixSetMsgToAddress(&request, "ROOT.BackServ");
    ASSERT_TRUE(LarnixSendMsg(&request, &reply));
    EXPECT_STREQ(LarnixGetReplyError(&reply), "Request timeout");

    LarnixMsg late;
    LarnixMsgCompose(&late, "c", "too late");
    std::lock_guard lock(keptMutex);
    ASSERT_TRUE(kept);
    // The copy is still usable, but the request it belongs to has expired: the reply is refused
    // and the caller is told so by the result.
    EXPECT_FALSE(LarnixReplyMsg(kept.get(), &late));
    LarnixDestructMsg(kept.get());
}

// As with the blocking send, the kept copy leaves the request open until the 300 ms are over. The
// call has long returned true by then, so the error can be delivered only in the reply handed to
// the completion.
TEST_P(LarnixShortTimeout, AnAsynchronousRequestTimesOutThroughItsCompletion)
{
    std::vector<std::unique_ptr<LarnixMsg>> kept;
    serverHook_ = [&](LarnixMsg* msg, LarnixMsg*) {
        kept.push_back(std::make_unique<LarnixMsg>());
        LarnixConstructMsgCopy(kept.back().get(), msg);
        return kLarnixReplyLater;
    };
    static Inbox done;
    LarnixMsg request;
    LarnixSetMsgToAddress(&request, "ROOT.BackServ");
    ASSERT_TRUE(AsynchSendInto(&request, done));
    ASSERT_TRUE(done.WaitFor([](const auto& all) { return !all.empty(); }));
    EXPECT_EQ(done.All()[0].texts[0], "Request timeout");
    LarnixClose(); // the peer's thread no longer touches `kept` once the session is gone
    peer_.reset();
}

// Here the handler answers at once, but the peer holds the reply for 1000 ms against a limit of
// 300 ms. The sender must get the timeout at its own limit.
TEST_P(LarnixShortTimeout, AReplyHeldPastTheTimeOutIsDropped)
{
    serverHook_ = Echo;
    peer_->SetReplyDelay(1000);
    LarnixMsg request, reply;
    LarnixSetMsgToAddress(&request, "ROOT.BackServ");
    LarnixMsgCompose(&request, "4c", 1u, "slow");
    ASSERT_TRUE(LarnixSendMsg(&request, &reply));
    EXPECT_STREQ(LarnixGetReplyError(&reply), "Request timeout");
    // None of the echoed body may show in a reply that reports a timeout.
    EXPECT_EQ(reply.length, 0u);
}

// What a completion reports to the waiting test. The mutex guards all the fields, and callReturned
// is set by the sending thread under that same lock, which is what makes the order of the two
// events visible.
struct AsyncResult {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool callReturned = false;
    bool ranAfterTheCallReturned = false;
    std::thread::id thread;
    std::uint64_t user = 0;
    std::uint32_t id = 0;
    std::string error;
};
// Lets OnAsyncReply find the result without using the user value, which is itself under test. It
// points to a local of the running test, so that test must wait for done before it ends.
AsyncResult* g_async = nullptr;

// Stores what the completion was given and wakes the test. The notify happens under the lock, so
// the test cannot return and destroy the result while it is still in use here.
void OnAsyncReply(LarnixMsg* reply, std::uint64_t user)
{
    // Waits here for as long as the sender holds the lock around its call.
    std::lock_guard lock(g_async->mutex);
    g_async->ranAfterTheCallReturned = g_async->callReturned;
    g_async->thread = std::this_thread::get_id();
    g_async->user = user;
    const char* text = nullptr;
    // Either the error or the parsed body is stored; id stays 0 when the request failed.
    if (LarnixGetReplyError(reply))
        g_async->error = LarnixGetReplyError(reply);
    else
        LarnixMsgParse(reply, "4c", &g_async->id, &text);
    g_async->done = true;
    g_async->cv.notify_all();
}

// Checks where and when a completion runs, and that it gets its own data: request 7 is answered
// with 8.
TEST_P(LarnixSession, AsynchronousCompletionRunsOnALibraryThreadAfterTheCallReturned)
{
    serverHook_ = Echo;
    AsyncResult result;
    g_async = &result;
    LarnixMsg request;
    LarnixSetMsgToAddress(&request, "ROOT.BackServ");
    LarnixMsgCompose(&request, "4c", 7u, "x");
    {
        // Holding the result's lock across the call: a completion run inside the call would
        // deadlock here, one run elsewhere waits until the call has returned.
        std::lock_guard lock(result.mutex);
        // The user value needs more than 32 bits, so a library that cut it to 32 would fail the
        // comparison below.
        ASSERT_TRUE(LarnixAsynchSendMsg(&request, OnAsyncReply, 0x1234567890ull));
        result.callReturned = true;
    }
    LarnixDestructMsg(&request); // the library keeps its own copy
    std::unique_lock lock(result.mutex);
    ASSERT_TRUE(result.cv.wait_for(lock, kPatience, [&] { return result.done; }));
    EXPECT_TRUE(result.ranAfterTheCallReturned);
    EXPECT_NE(result.thread, std::this_thread::get_id());
    EXPECT_EQ(result.user, 0x1234567890ull);
    EXPECT_EQ(result.id, 8u);
    EXPECT_TRUE(result.error.empty());
}

// Unlike a blocking send or a post, the asynchronous call returns true for an unknown address and
// reports the error through the completion. Even with the failure known at once, the completion
// must not run inside the call.
TEST_P(LarnixSession, AsynchronousRequestToAnUnknownAddressCompletesWithAddressNotFound)
{
    AsyncResult result;
    g_async = &result;
    LarnixMsg request;
    LarnixSetMsgToAddress(&request, ".chart");
    {
        std::lock_guard lock(result.mutex);
        ASSERT_TRUE(LarnixAsynchSendMsg(&request, OnAsyncReply, 5));
        result.callReturned = true;
    }
    std::unique_lock lock(result.mutex);
    ASSERT_TRUE(result.cv.wait_for(lock, kPatience, [&] { return result.done; }));
    EXPECT_TRUE(result.ranAfterTheCallReturned);
    EXPECT_EQ(result.error, "Address not found");
}

// Each body carries its index as text, so a lost, repeated or swapped post shows up in the
// comparison.
TEST_P(LarnixSession, PostReachesThePeerWithoutAReplyAndInOrder)
{
    for (int i = 0; i < 50; ++i) {
        LarnixMsg msg;
        msg.msgClass = kLarnixClassControl;
        msg.type = 1292;
        msg.flags = 12;
        LarnixSetMsgToAddress(&msg, "ROOT.BackServ");
        LarnixMsgCompose(&msg, "c", std::to_string(i).c_str());
        ASSERT_TRUE(LarnixPostMsg(&msg));
    }
    // An exact count works because nothing else is sent to this peer here.
    ASSERT_TRUE(server_.WaitFor([](const auto& all) { return all.size() == 50; }));
    const auto seen = server_.All();
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(seen[i].hadReply);
        EXPECT_EQ(seen[i].msgClass, kLarnixClassControl);
        ASSERT_EQ(seen[i].texts.size(), 1u);
        EXPECT_EQ(seen[i].texts[0], std::to_string(i));
    }

    LarnixMsg nowhere;
    LarnixSetMsgToAddress(&nowhere, "ROOT.Nobody");
    // A post has no reply to carry an error, so the reason is left in LarnixGetLastError.
    EXPECT_FALSE(LarnixPostMsg(&nowhere));
    EXPECT_STREQ(LarnixGetLastError(), "Address not found");
}

// The handler hands a copy of the request to another thread and returns, and the answer given
// there must release the blocked sender. The copy carries what LarnixReplyMsg needs to find its
// way back.
TEST_P(LarnixSession, AKeptRequestIsAnsweredLaterFromAnotherThread)
{
    std::mutex keptMutex;
    std::condition_variable keptChanged;
    std::unique_ptr<LarnixMsg> kept;
    serverHook_ = [&](LarnixMsg* msg, LarnixMsg*) {
        auto copy = std::make_unique<LarnixMsg>();
        EXPECT_TRUE(LarnixConstructMsgCopy(copy.get(), msg));
        // Notified under the lock: the test may end, and the condition go, as soon as the answer is in.
        std::lock_guard lock(keptMutex);
        kept = std::move(copy);
        keptChanged.notify_all();
        return kLarnixReplyLater;
    };
    // Started before the request is sent, since the main thread is blocked in the send until this
    // one has answered. An ASSERT in the lambda leaves just the lambda; the send would then end by
    // its timeout and the join still succeed.
    std::thread answerer([&] {
        std::unique_lock lock(keptMutex);
        ASSERT_TRUE(keptChanged.wait_for(lock, kPatience, [&] { return kept != nullptr; }));
        std::uint32_t callId = 0;
        const char* text = nullptr;
        ASSERT_TRUE(LarnixMsgParse(kept.get(), "4c", &callId, &text));
        LarnixMsg answer;
        LarnixMsgCompose(&answer, "1", 1);
        EXPECT_TRUE(LarnixReplyMsg(kept.get(), &answer));
        // One request takes one answer; the copy remembers, or the library does, that it has been
        // used.
        EXPECT_FALSE(LarnixReplyMsg(kept.get(), &answer)); // answered already
        LarnixDestructMsg(kept.get());
    });
    LarnixMsg request, reply;
    request.type = 1314;
    LarnixSetMsgToAddress(&request, "ROOT.BackServ");
    LarnixMsgCompose(&request, "4c", 3u, "hello");
    ASSERT_TRUE(LarnixSendMsg(&request, &reply));
    // Joined before the checks, because the thread uses locals of this test and a failed check
    // would return past the join.
    answerer.join();
    EXPECT_EQ(LarnixGetReplyError(&reply), nullptr);
    std::uint8_t waiting = 0;
    // "1" is a one-byte number, so it is read into an 8-bit variable.
    ASSERT_TRUE(LarnixMsgParse(&reply, "1", &waiting));
    EXPECT_EQ(waiting, 1);
    EXPECT_STREQ(reply.sender, "ROOT.BackServ");
}

// Calls back into the library from its own callbacks. A blocking send inside the callback would
// hang until its timeout if replies could be taken in by nobody but the thread that runs the
// callback.
TEST_P(LarnixSession, CallbacksAndCompletionsMaySendAndPost)
{
    serverHook_ = Echo;
    // The peer posts to the client; the client's callback asks the peer with a blocking send and
    // posts the answer back; a completion of an asynchronous send also posts.
    static std::atomic<std::uint32_t> answerInCallback{0};
    // The types chain the steps: 777 starts the hook, 778 shows that it got past the blocking
    // send, 779 that a completion could post too. Returning early for other types matters, because
    // address news reaches this hook as well.
    SetClientHook([](LarnixMsg* msg, LarnixMsg*) -> std::uint32_t {
        if (msg->type != 777)
            return kLarnixReplyNow;
        LarnixMsg request, reply;
        LarnixSetMsgToAddress(&request, "ROOT.BackServ");
        LarnixMsgCompose(&request, "4c", 100u, "inner");
        if (LarnixSendMsg(&request, &reply)) {
            std::uint32_t id = 0;
            const char* text = nullptr;
            if (LarnixMsgParse(&reply, "4c", &id, &text))
                answerInCallback = id;
        }
        LarnixMsg note;
        note.type = 778;
        LarnixSetMsgToAddress(&note, "ROOT.BackServ");
        LarnixPostMsg(&note);
        // Sends the same request again, still holding id 100; its answer is ignored, as just the
        // post from the completion counts.
        LarnixAsynchSendMsg(
            &request,
            [](LarnixMsg*, std::uint64_t) {
                LarnixMsg after;
                after.type = 779;
                LarnixSetMsgToAddress(&after, "ROOT.BackServ");
                LarnixPostMsg(&after);
            },
            0);
        return kLarnixReplyNow;
    });
    LarnixMsg poke;
    poke.type = 777;
    LarnixSetMsgToAddress(&poke, "GUI3");
    ASSERT_TRUE(peer_->Post(&poke));
    // Waits for both without assuming which comes first.
    ASSERT_TRUE(server_.WaitFor([](const auto& all) { return HasType(all, 778) && HasType(all, 779); }));
    // The inner request carried 100, so Echo answers 101.
    EXPECT_EQ(answerInCallback.load(), 101u);
}

TEST_P(LarnixSession, TicksArriveOncePerPingIntervalWithoutAMessage)
{
    ASSERT_TRUE(LarnixSetPing(40));
    ASSERT_TRUE(client_.WaitForTicks(5));
    ASSERT_TRUE(LarnixSetPing(0));
    const auto ticks = client_.Ticks();
    // A steady rate: a late tick does not shift the later ones, and missed ones are not made up
    // in a burst, so n ticks never come faster than n - 1 intervals after the first.
    for (std::size_t i = 2; i < ticks.size(); ++i)
        EXPECT_GE(ticks[i] - ticks[0], 38ms * (i - 1)) << "tick " << i;
    // Ticks also come while messages keep arriving.
    ASSERT_TRUE(LarnixSetPing(40));
    // Counted after the interval is set, so the wait below asks for two ticks more than these.
    const std::size_t before = client_.Ticks().size();
    for (int i = 0; i < 30; ++i) {
        LarnixMsg msg;
        LarnixSetMsgToAddress(&msg, "GUI3");
        peer_->Post(&msg);
        std::this_thread::sleep_for(5ms); // a steady stream of posts, not a synchronisation
    }
    ASSERT_TRUE(client_.WaitForTicks(before + 2));
}

// Memory that completions write to through their user value. It is atomic because it may be
// touched by a thread other than the one that made it.
struct FloodState {
    std::atomic<int> completions{0};
};

// What a handler does to a message it received (a longer body, another address) and what an
// earlier message carried (another sender, a longer body) never shows in a later one.
TEST_P(LarnixSession, EachMessageCarriesOnlyItsOwnFieldsWhateverCameBefore)
{
    // Damages the received message after it has been recorded, with a body longer than any that is
    // sent, so that leftovers in a reused message would show in later ones.
    serverHook_ = [](LarnixMsg* msg, LarnixMsg*) -> std::uint32_t {
        const std::string scribble(5000, 'x');
        LarnixSetMsgBody(msg, scribble.data(), static_cast<std::uint32_t>(scribble.size()));
        LarnixSetMsgToAddress(msg, "ROOT.Elsewhere");
        return kLarnixReplyNow;
    };
    LarnixPeer other;
    ASSERT_TRUE(other.Register("ROOT.Other"));
    constexpr int kMessages = 300;
    for (int i = 0; i < kMessages; ++i) {
        LarnixMsg msg;
        msg.type = static_cast<std::uint16_t>(i);
        LarnixSetMsgToAddress(&msg, "ROOT.BackServ");
        // Bodies long and short, and now and then none.
        if (i % 7 != 3)
            LarnixMsgCompose(&msg, "c", std::string(static_cast<std::size_t>(i % 5 == 0 ? 900 : i % 11), 'a').c_str());
        // Even numbers go out from the client, odd ones from the other peer, so messages with
        // different senders are mixed on the way in.
        ASSERT_TRUE(i % 2 ? other.Post(&msg) : LarnixPostMsg(&msg)) << LarnixGetLastError();
    }
    // Waits for the total alone, since no order is promised between two senders.
    ASSERT_TRUE(server_.WaitFor([](const auto& all) { return all.size() == kMessages; }));
    std::vector<Seen> fromClient;
    std::vector<Seen> fromOther;
    // Splitting by sender keeps the order of arrival within each group.
    for (const Seen& seen : server_.All())
        (seen.sender == "ROOT.Other" ? fromOther : fromClient).push_back(seen);
    ASSERT_EQ(fromClient.size(), static_cast<std::size_t>(kMessages / 2));
    ASSERT_EQ(fromOther.size(), static_cast<std::size_t>(kMessages / 2));
    for (int i = 0; i < kMessages; ++i) {
        // Number i is the (i / 2)th message of its sender: 7 is odd, and after 1, 3 and 5 it sits
        // at index 3 of the other peer's list.
        const Seen& seen = (i % 2 ? fromOther : fromClient)[static_cast<std::size_t>(i / 2)];
        EXPECT_EQ(seen.type, i) << "each sender's messages in its order";
        EXPECT_FALSE(seen.fromLibrary);
        if (i % 7 == 3) {
            EXPECT_TRUE(seen.texts.empty()) << i;
            continue;
        }
        ASSERT_EQ(seen.texts.size(), 1u) << i;
        EXPECT_EQ(seen.texts[0], std::string(static_cast<std::size_t>(i % 5 == 0 ? 900 : i % 11), 'a')) << i;
    }
    EXPECT_EQ(fromClient[0].sender, "GUI3");
    other.Close();
}

// Closes the session under load from both directions: a thread floods the client with posts while
// 2000 requests wait for their completions. After LarnixClose returns, no callback may run and no
// completion may touch the freed state.
TEST_P(LarnixSession, CloseWhileMessagesAreInFlightDropsThem)
{
    serverHook_ = Echo;
    static std::atomic<int> callbacksAfterClose{0};
    static std::atomic<bool> closed{false};
    // Both are static and keep their values between the two transports, so they are reset here,
    // before the hook that reads them is set.
    closed = false;
    callbacksAfterClose = 0;
    SetClientHook([](LarnixMsg*, LarnixMsg*) -> std::uint32_t {
        if (closed)
            ++callbacksAfterClose;
        return kLarnixReplyNow;
    });
    // A heap object that the completions touch: freed right after the close, so that a
    // completion delivered later would be a use after free.
    auto* state = new FloodState;
    std::atomic<bool> stop{false};
    // Goes on posting after the close, when the address may be gone; the result is ignored, as the
    // thread is there for the pressure alone.
    std::thread flooder([&] {
        LarnixMsg msg;
        LarnixSetMsgToAddress(&msg, "GUI3");
        LarnixMsgCompose(&msg, "c", "flood");
        while (!stop)
            peer_->Post(&msg);
    });
    for (int i = 0; i < 2000; ++i) {
        LarnixMsg request;
        LarnixSetMsgToAddress(&request, "ROOT.BackServ");
        LarnixMsgCompose(&request, "4c", std::uint32_t(i), "x");
        LarnixAsynchSendMsg(
            &request,
            [](LarnixMsg*, std::uint64_t user) { ++reinterpret_cast<FloodState*>(user)->completions; },
            reinterpret_cast<std::uint64_t>(state));
    }
    // Must not return while a callback or completion is still running: the flag set next would
    // otherwise count that callback, and the delete would pull its memory away.
    LarnixClose();
    closed = true;
    delete state;
    LarnixClose(); // harmless twice
    std::this_thread::sleep_for(100ms); // let in-flight replies arrive at the closed session
    stop = true;
    // The thread uses peer_ and the local flag, so it has to end before the test does.
    flooder.join();
    EXPECT_EQ(callbacksAfterClose.load(), 0);

    LarnixMsg request, reply;
    LarnixSetMsgToAddress(&request, "ROOT.BackServ");
    // With the session closed, a request fails in the call but still fills in a reply error, and a
    // post just fails.
    EXPECT_FALSE(LarnixSendMsg(&request, &reply));
    EXPECT_NE(LarnixGetReplyError(&reply), nullptr);
    EXPECT_FALSE(LarnixPostMsg(&request));
}

// The callback closes the session that is calling it, so the close cannot wait for that callback
// to return. It must still stop further deliveries: a message already queued behind the first must
// not reach the hook.
TEST_P(LarnixSession, ClosingFromInsideTheCallbackEndsTheSession)
{
    static std::atomic<int> after{0};
    static std::atomic<bool> closedInside{false};
    after = 0;
    closedInside = false;
    SetClientHook([](LarnixMsg* msg, LarnixMsg*) -> std::uint32_t {
        // Counts calls made after the close; the test expects none.
        if (closedInside) {
            ++after;
        } else if (msg->type == 99) {
            LarnixClose();
            closedInside = true;
            // The session is gone, and this callback may still send nothing.
            LarnixMsg note;
            LarnixSetMsgToAddress(&note, "ROOT.BackServ");
            EXPECT_FALSE(LarnixPostMsg(&note));
            Seen closed;
            closed.type = 1000;
            // Not a received message: the entry is added by hand to wake the test thread, which
            // has no other sign that the close is done. It is put in last, after the flag is set
            // and the post has been tried.
            g_clientInbox->Add(closed);
        }
        return kLarnixReplyNow;
    });
    LarnixMsg bye;
    bye.type = 99;
    LarnixSetMsgToAddress(&bye, "GUI3");
    ASSERT_TRUE(peer_->Post(&bye));
    peer_->Post(&bye); // queued behind the first and dropped by the close, or finds it gone
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, 1000); }));
    LarnixMsg ping;
    LarnixSetMsgToAddress(&ping, "GUI3");
    // The client's address went away with the session (a peer elsewhere hears it a moment later).
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Posts until the address is refused. The deadline keeps a lasting address from looping for
    // ever; the check after the loop then fails.
    while (peer_->Post(&ping) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(peer_->Post(&ping));
    EXPECT_EQ(after.load(), 0);
    // A new session opens as usual.
    ASSERT_TRUE(LarnixOpenPath(ini_.c_str())) << LarnixGetLastError();
    ASSERT_TRUE(LarnixRegisterCallback("GUI3", ClientCallback)) << LarnixGetLastError();
}

// Shares one session among eight blocking senders and checks that replies are not mixed up between
// them. Ids are spaced so that no two requests share one, and the text names the thread as a
// second check.
TEST_P(LarnixSession, EveryReplyOfEightBusyThreadsMatchesItsRequest)
{
    serverHook_ = Echo;
    constexpr int kThreads = 8;
    // Each request crosses the network twice over nats: fewer of them keep the run short.
    const int kRequests = OverNats() ? 1000 : 10000;
    std::atomic<int> mismatches{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The threads count problems in atomics, and the test compares the totals once after the
        // joins rather than reporting failures request by request.
        threads.emplace_back([t, kRequests, &mismatches, &failures] {
            const std::string tag = "t" + std::to_string(t);
            LarnixMsg request, reply;
            LarnixSetMsgToAddress(&request, "ROOT.BackServ");
            for (int i = 0; i < kRequests; ++i) {
                // Thread 3's request 5 has id 3000010 and expects 3000011. The step of 2 keeps an
                // answer from equaling another request's id, and since i * 2 stays below 20000 the
                // threads' ranges do not meet.
                const std::uint32_t id = std::uint32_t(t) * 1000000u + std::uint32_t(i) * 2u;
                // The request is reused, so its body is emptied and then holds just this round's
                // two items.
                LarnixSetMsgBody(&request, nullptr, 0);
                LarnixMsgCompose(&request, "4c", id, tag.c_str());
                if (!LarnixSendMsg(&request, &reply) || LarnixGetReplyError(&reply)) {
                    ++failures;
                    // A failed request has no body to compare and is not counted as a mismatch
                    // too.
                    continue;
                }
                std::uint32_t got = 0;
                const char* text = nullptr;
                // Echo turns the tag "t3" into "T3"; it is rebuilt here from the part after the
                // first letter.
                if (!LarnixMsgParse(&reply, "4c", &got, &text) || got != id + 1 || std::string(text) != "T" + tag.substr(1))
                    ++mismatches;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(mismatches.load(), 0);
}

// Looks at index 0 and not merely for some list: a client must learn whom it can reach before it
// hears anything else.
TEST_P(LarnixSession, TheFirstMessageListsTheReachableAddresses)
{
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return !all.empty(); }));
    const Seen first = client_.All()[0];
    EXPECT_EQ(first.msgClass, kLarnixClassSystem);
    EXPECT_EQ(first.type, kSysMsgAddressList);
    EXPECT_NE(std::find(first.texts.begin(), first.texts.end(), "ROOT.BackServ"), first.texts.end());
}

// The peer object stays alive and just gives up its address, then takes it back. In between, the
// client is told of the loss and its requests fail at once instead of timing out.
TEST_P(LarnixSession, AnAddressThatGoesAwayIsReportedAndWorksAgainWhenItReturns)
{
    serverHook_ = Echo;
    ASSERT_TRUE(peer_->Drop("ROOT.BackServ"));
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, kSysMsgAddressGone); }));
    for (const auto& s : client_.All())
        if (s.type == kSysMsgAddressGone) {
            EXPECT_EQ(s.msgClass, kLarnixClassSystem);
            // Compares the whole body, so the notice must name this one address and nothing more.
            EXPECT_EQ(s.texts, std::vector<std::string>{"ROOT.BackServ"});
        }
    LarnixMsg request, reply;
    LarnixSetMsgToAddress(&request, "ROOT.BackServ");
    LarnixMsgCompose(&request, "4c", 1u, "a");
    EXPECT_FALSE(LarnixSendMsg(&request, &reply));
    EXPECT_STREQ(LarnixGetReplyError(&reply), "Address not found");

    // Taken before the address returns; without it the list from the session's opening would
    // satisfy the wait, and the send below could come too early.
    const std::size_t mark = client_.All().size();
    ASSERT_TRUE(peer_->Restore("ROOT.BackServ"));
    ASSERT_TRUE(WaitReachable({"ROOT.BackServ"}, mark));
    ASSERT_TRUE(LarnixSendMsg(&request, &reply));
    EXPECT_EQ(LarnixGetReplyError(&reply), nullptr);
}

TEST_P(LarnixSession, APostStreamFollowsItsAddressToTheNextHolder)
{
    // One thread posting a stream: whatever it found at the address before, each post goes where
    // the address is now.
    const auto post = [](const char* text) {
        LarnixMsg msg;
        LarnixSetMsgToAddress(&msg, "ROOT.BackServ");
        LarnixMsgCompose(&msg, "c", text);
        // The library returns a number, turned into a plain bool here for the assertions.
        return LarnixPostMsg(&msg) != 0;
    };
    ASSERT_TRUE(post("first"));
    ASSERT_TRUE(server_.WaitFor([](const auto& all) { return all.size() == 1; }));
    ASSERT_TRUE(peer_->Drop("ROOT.BackServ"));
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, kSysMsgAddressGone); }));
    EXPECT_FALSE(post("nobody"));
    EXPECT_STREQ(LarnixGetLastError(), "Address not found");

    // Declared before the peer that writes to it, so it is destroyed after that peer.
    Inbox next;
    LarnixPeer other([&next](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
        if (msg)
            next.Add(Capture(msg, reply));
        return kLarnixReplyNow;
    });
    const std::size_t mark = client_.All().size();
    ASSERT_TRUE(other.Register("ROOT.BackServ"));
    // Waits for a list newer than the mark: a post sent before the client has heard of the new
    // holder would be refused.
    ASSERT_TRUE(WaitReachable({"ROOT.BackServ"}, mark));
    ASSERT_TRUE(post("second"));
    ASSERT_TRUE(next.WaitFor([](const auto& all) { return all.size() == 1; }));
    EXPECT_EQ(next.All()[0].texts, std::vector<std::string>{"second"});
    EXPECT_EQ(next.All()[0].sender, "GUI3");
    // Still just "first": nothing sent later went to the former holder.
    EXPECT_EQ(server_.All().size(), 1u);
    other.Close();
}

// Follows a login from no judge through a refusal and an acceptance to the exchange's departure.
// The state shows in three ways: the system messages, the sender address that peers see, and
// whether a new address is still announced with a list.
TEST_P(LarnixSession, LoginVerdictsArriveAsSystemMessagesAndAListOnlyBeforeConnected)
{
    // Without a judge the login cannot go out.
    EXPECT_FALSE(LarnixIdentify("FIRM@desk2", "secret", "ZJQ"));
    EXPECT_STREQ(LarnixGetLastError(), "The exchange is not reachable");

    // Setting this handler makes the peer the judge of logins. It answers by filling in the
    // verdict; returning early for an empty password leaves the verdict as it was passed in.
    peer_->SetLoginHandler([](const std::string& user, const std::string& password, const std::string& extra,
                              const std::string& client, LarnixPeer::LoginVerdict& verdict) {
        if (password.empty())
            return;
        if (password == "secret" && extra == "ZJQ" && client == "GUI3") {
            verdict.kind = LarnixPeer::LoginVerdict::Connected;
            verdict.text = "msgcurver=88 msgprevver=87";
        } else {
            verdict.kind = LarnixPeer::LoginVerdict::Refused;
            verdict.text = "Wrong password for " + user;
        }
    });
    ASSERT_TRUE(LarnixIdentify("FIRM@desk2", "wrong", "ZJQ"));
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, kSysMsgRefused); }));

    ASSERT_TRUE(LarnixIdentify("FIRM@desk2", "secret", "ZJQ"));
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, kSysMsgConnected); }));
    auto all = client_.All();
    std::size_t connectedAt = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].type == kSysMsgConnected)
            connectedAt = i;
    // Guards the index below: at 0 the subtraction would wrap to a huge unsigned value.
    ASSERT_GT(connectedAt, 0u);
    // The list comes directly before the acceptance, as the client's last one while it is not yet
    // connected.
    EXPECT_EQ(all[connectedAt - 1].type, kSysMsgAddressList);
    EXPECT_EQ(all[connectedAt].texts, std::vector<std::string>{"msgcurver=88 msgprevver=87"});

    // Now known by the user's address; a new peer does not send a list to a connected client.
    LarnixMsg note;
    LarnixSetMsgToAddress(&note, "ROOT.BackServ");
    ASSERT_TRUE(LarnixPostMsg(&note));
    ASSERT_TRUE(server_.WaitFor([](const auto& seen) { return !seen.empty(); }));
    // The address of a logged-in client is the user's name, a dot and the name it registered with.
    EXPECT_EQ(server_.All().back().sender, "FIRM@desk2.GUI3");
    const std::size_t before = client_.All().size();
    LarnixPeer chat;
    ASSERT_TRUE(chat.Register("ROOT.ChatServ"));
    chat.Close();
    // Something still arrives, namely the news that the address has gone, so the loop below looks
    // at new messages and not at an empty range.
    ASSERT_TRUE(client_.WaitFor([&](const auto& seen) { return seen.size() > before; }));
    for (std::size_t i = before; i < client_.All().size(); ++i)
        EXPECT_NE(client_.All()[i].type, kSysMsgAddressList);

    // The exchange leaving: its addresses are gone and the client is disconnected.
    peer_->Close();
    ASSERT_TRUE(client_.WaitFor([](const auto& seen) { return HasType(seen, kSysMsgDisconnected); }));
}

// The login travels here as an ordinary control message, and the peer carries it out by hand from
// within its handler. It gives the same result as a login handler: connected, renamed, and no more
// lists.
TEST_P(LarnixSession, ALocalLoginIsJudgedByThePeerThatReadsTheControlText)
{
    serverHook_ = [this](LarnixMsg* msg, LarnixMsg*) -> std::uint32_t {
        const char* text = nullptr;
        // Other messages pass through this hook too, such as the note posted at the end, so class,
        // body and first word are all checked. The 8 characters compared include the space after
        // the word.
        if (msg->msgClass == kLarnixClassControl && LarnixMsgParse(msg, "c", &text) &&
            std::strncmp(text, "RELOGIN ", 8) == 0) {
            // Goes first, while msg->sender is still the client's address; ApplyLogin then moves
            // the client to the user's address. The order check below depends on this as well.
            peer_->PostSystem(msg->sender, kSysMsgIdentity, "FIRM@desk2");
            LarnixPeer::LoginVerdict verdict;
            verdict.kind = LarnixPeer::LoginVerdict::Connected;
            verdict.text = "msgcurver=88";
            peer_->ApplyLogin(msg->sender, "FIRM@desk2", verdict);
        }
        return kLarnixReplyNow;
    };
    LarnixMsg relogin;
    relogin.msgClass = kLarnixClassControl;
    relogin.flags = 12;
    LarnixSetMsgToAddress(&relogin, "ROOT.BackServ");
    LarnixMsgCompose(&relogin, "c", "RELOGIN PWD=secret EPWD=ZJQ NAME=FIRM@desk2");
    ASSERT_TRUE(LarnixPostMsg(&relogin));
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, kSysMsgConnected); }));
    std::vector<std::uint16_t> order;
    // Picks out the two types of interest, since address news may come in between.
    for (const auto& seen : client_.All())
        if (seen.type == kSysMsgIdentity || seen.type == kSysMsgConnected)
            order.push_back(seen.type);
    EXPECT_EQ(order, (std::vector<std::uint16_t>{kSysMsgIdentity, kSysMsgConnected}));

    // Connected: a new address no longer comes as a list; the client speaks as the user now.
    const std::size_t before = client_.All().size();
    LarnixPeer later;
    ASSERT_TRUE(later.Register("ROOT.ChatServ"));
    later.Close();
    ASSERT_TRUE(client_.WaitFor([&](const auto& all) { return all.size() > before; }));
    for (std::size_t i = before; i < client_.All().size(); ++i)
        EXPECT_NE(client_.All()[i].type, kSysMsgAddressList);
    LarnixMsg note;
    LarnixSetMsgToAddress(&note, "ROOT.BackServ");
    ASSERT_TRUE(LarnixPostMsg(&note));
    // The first message is the login text itself, so the note is the second.
    ASSERT_TRUE(server_.WaitFor([](const auto& all) { return all.size() >= 2; }));
    EXPECT_EQ(server_.All().back().sender, "FIRM@desk2.GUI3");
}

// What a watching peer heard of clients, with the thread each event ran on.
struct Heard {
    LarnixPeer::ClientEvent::Kind kind;
    std::string address;
    // The address before a rename; empty for an arrival or a departure.
    std::string previous;
    // The name the client registered with. It stays "GUI3" when a login changes the address.
    std::string name;
    std::thread::id thread;
};

// Collects client events as Inbox does messages. Add notes the thread it runs on, so it has to be
// called straight from the watch function, not handed to another thread.
class ClientLog {
public:
    void Add(const LarnixPeer::ClientEvent& event)
    {
        std::lock_guard lock(mutex_);
        heard_.push_back({event.kind, event.address, event.previous, event.name, std::this_thread::get_id()});
        // Sent under the lock, so a waiter cannot wake, return and destroy the log while the
        // notify is still running.
        changed_.notify_all();
    }
    bool WaitForCount(std::size_t n)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return heard_.size() >= n; });
    }
    std::vector<Heard> All()
    {
        std::lock_guard lock(mutex_);
        return heard_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Heard> heard_;
};

// Follows one client through arrival, login, departure and return as another peer sees it. The
// test waits for each event before it causes the next, so the order in the log is fixed.
TEST_P(LarnixSession, APeerHearsClientsArriveChangeAddressAndLeaveOnItsOwnThread)
{
    // The log and the inbox are declared before the watcher, whose functions write to them, and so
    // outlive it.
    ClientLog log;
    Inbox watchBox;
    LarnixPeer watcher([&](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
        if (msg)
            watchBox.Add(Capture(msg, reply));
        return kLarnixReplyNow;
    });
    ASSERT_TRUE(watcher.Register("ROOT.Watch"));
    // The client is on the bus already: it comes first, as an arrival.
    watcher.SetClientWatch([&](const LarnixPeer::ClientEvent& event) { log.Add(event); });
    ASSERT_TRUE(log.WaitForCount(1));

    // A login moves the client to its user's address.
    LarnixPeer::LoginVerdict verdict;
    verdict.kind = LarnixPeer::LoginVerdict::Connected;
    ASSERT_TRUE(peer_->ApplyLogin("GUI3", "FIRM@desk2", verdict));
    ASSERT_TRUE(log.WaitForCount(2));

    // What the client sent before it closed reaches the peer before the news that it left.
    LarnixMsg note;
    note.type = 7;
    LarnixSetMsgToAddress(&note, "ROOT.Watch");
    ASSERT_TRUE(LarnixPostMsg(&note));
    // Remembered to show below that the departure was not reported from inside the LarnixClose
    // call made on this thread.
    const std::thread::id closer = std::this_thread::get_id();
    LarnixClose();
    ASSERT_TRUE(log.WaitForCount(3));
    ASSERT_TRUE(watchBox.WaitFor([](const auto& all) { return HasType(all, 7); }));

    // A new session arriving without a user is known by its bare name.
    ASSERT_TRUE(LarnixOpenPath(ini_.c_str())) << LarnixGetLastError();
    ASSERT_TRUE(LarnixRegisterCallback("GUI3", ClientCallback)) << LarnixGetLastError();
    ASSERT_TRUE(log.WaitForCount(4));

    using Kind = LarnixPeer::ClientEvent::Kind;
    const auto heard = log.All();
    ASSERT_EQ(heard.size(), 4u);
    const struct {
        Kind kind;
        const char* address;
        const char* previous;
    } expected[] = {
        {Kind::Arrived, "GUI3", ""},
        {Kind::Renamed, "FIRM@desk2.GUI3", "GUI3"},
        {Kind::Left, "FIRM@desk2.GUI3", ""},
        {Kind::Arrived, "GUI3", ""},
    };
    // The thread on which the watcher's handler got the client's note; the events have to come on
    // the same one, so the peer's code needs no lock between them.
    const std::thread::id delivery = watchBox.All().front().thread;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard[i].kind, expected[i].kind);
        EXPECT_EQ(heard[i].address, expected[i].address);
        EXPECT_EQ(heard[i].previous, expected[i].previous);
        EXPECT_EQ(heard[i].name, "GUI3");
        EXPECT_EQ(heard[i].thread, delivery) << "events run on the peer's delivery thread";
        EXPECT_NE(heard[i].thread, closer) << "never inside the client's call";
    }

    // A watcher that stops watching hears nothing more; one that closed is not called.
    watcher.SetClientWatch({});
    LarnixClose();
    ASSERT_TRUE(LarnixOpenPath(ini_.c_str())) << LarnixGetLastError();
    ASSERT_TRUE(LarnixRegisterCallback("GUI3", ClientCallback)) << LarnixGetLastError();
    LarnixMsg again;
    // A marker sent after the client has left and returned: once it is in, news of those two
    // changes would have been in the log as well, so a count still at 4 means the watch really
    // ended.
    again.type = 8;
    LarnixSetMsgToAddress(&again, "ROOT.Watch");
    ASSERT_TRUE(LarnixPostMsg(&again));
    ASSERT_TRUE(watchBox.WaitFor([](const auto& all) { return HasType(all, 8); }));
    EXPECT_EQ(log.All().size(), 4u);
    watcher.Close();
}

// Runs four verdicts one after another on the same client, so each starts from the state the one
// before has left. The order of the table therefore matters: logging out follows connecting, and
// leaves the user's address in place while lists come again.
TEST_P(LarnixSession, ApplyLoginConnectsAndRenamesTheClientOnlyWhenAccepted)
{
    using Kind = LarnixPeer::LoginVerdict::Kind;
    const struct {
        Kind kind;
        std::uint16_t told;      // the system message the client gets
        const char* address;     // the client's address afterwards
        bool connected;          // a new address then no longer comes as a list
    } cases[] = {
        {Kind::Refused, kSysMsgRefused, "GUI3", false},
        {Kind::Dropped, kSysMsgDropped, "GUI3", false},
        {Kind::Connected, kSysMsgConnected, "FIRM@desk2.GUI3", true},
        {Kind::LoggedOut, 0, "FIRM@desk2.GUI3", false}, // told nothing
    };
    serverHook_ = [](LarnixMsg*, LarnixMsg*) { return kLarnixReplyNow; };
    std::size_t notes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        LarnixPeer::LoginVerdict verdict;
        verdict.kind = c.kind;
        verdict.text = "because";
        // Where the client is before the verdict. It equals the address afterwards except for the
        // acceptance, which is what moves it from "GUI3".
        const std::string at = c.kind == Kind::Connected ? "GUI3" : c.address;
        const std::size_t before = client_.All().size();
        ASSERT_TRUE(peer_->ApplyLogin(at, "FIRM@desk2", verdict));
        ASSERT_TRUE(client_.WaitFor([&](const auto& all) {
            for (std::size_t i = before; i < all.size(); ++i)
                if (all[i].type == c.told)
                    return true;
            // A verdict that tells the client nothing has nothing to wait for, so the condition
            // holds at once.
            return c.told == 0;
        }));
        for (const auto& seen : client_.All()) {
            if (c.told != 0 && seen.type == c.told) {
                EXPECT_EQ(seen.texts, std::vector<std::string>{"because"});
            }
        }

        LarnixMsg note;
        LarnixSetMsgToAddress(&note, "ROOT.BackServ");
        ASSERT_TRUE(LarnixPostMsg(&note));
        ++notes;
        // The peer's inbox grows through all the cases, so the wait is for the running total of
        // notes.
        ASSERT_TRUE(server_.WaitFor([&](const auto& seen) { return seen.size() >= notes; }));
        EXPECT_EQ(server_.All().back().sender, c.address);

        const std::size_t mark = client_.All().size();
        LarnixPeer later;
        ASSERT_TRUE(later.Register("ROOT.Later"));
        later.Close();
        // The later peer registers and closes at once. Its departure is announced to connected and
        // unconnected clients alike, so once that has arrived it is settled whether a list came
        // before it. The mark keeps notices from earlier cases out.
        ASSERT_TRUE(client_.WaitFor([&](const auto& all) { return HasType({all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()}, kSysMsgAddressGone);
        }));
        const auto all = client_.All();
        EXPECT_EQ(HasType({all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()}, kSysMsgAddressList),
                  !c.connected);
    }
    LarnixPeer::LoginVerdict verdict;
    verdict.kind = Kind::Connected;
    EXPECT_FALSE(peer_->ApplyLogin("NOBODY.GUI3", "FIRM@desk2", verdict));
    EXPECT_FALSE(peer_->ApplyLogin("ROOT.BackServ", "FIRM@desk2", verdict)) << "a peer is no client";
}

TEST_P(LarnixSession, PostsToAFirmPatternReachEveryWorkstationOfTheFirmAndNoOther)
{
    // A workstation holds firm "@" user ".GUI3"; "$@FIRM.GUI3" must reach FIRM's and nobody else,
    // neither another firm's, nor a firm whose name begins with FIRM, nor the reversed form.
    const std::vector<std::string> firm = {"FIRM@desk1.GUI3", "FIRM@desk2.GUI3"};
    const std::vector<std::string> others = {"OTHER@desk3.GUI3", "FIRMA@desk4.GUI3", "desk5@FIRM.GUI3",
                                             "FIRM@desk6.Voice", "FIRM.GUI3"};
    std::vector<std::unique_ptr<Inbox>> boxes;
    std::vector<std::unique_ptr<LarnixPeer>> peers;
    std::vector<std::string> all = firm;
    all.insert(all.end(), others.begin(), others.end());
    for (const std::string& address : all) {
        boxes.push_back(std::make_unique<Inbox>());
        // The inboxes are held by pointer, so this address stays valid when the vector grows; the
        // handler keeps it for as long as the peer lives.
        Inbox* box = boxes.back().get();
        peers.push_back(std::make_unique<LarnixPeer>([box](LarnixMsg* m, LarnixMsg* r) -> std::uint32_t {
            if (m)
                box->Add(Capture(m, r));
            return kLarnixReplyNow;
        }));
        ASSERT_TRUE(peers.back()->Register(address)) << address;
    }
    // The client must know all seven addresses first, or a workstation could be missed just
    // because its arrival had not been heard yet.
    ASSERT_TRUE(WaitReachable(all));
    LarnixMsg ask;
    ask.type = 1281;
    LarnixSetMsgToAddress(&ask, "$@FIRM.GUI3");
    ASSERT_TRUE(LarnixPostMsg(&ask));
    // A marker posted to each address afterwards arrives after the request would have.
    for (const std::string& address : all) {
        LarnixMsg marker;
        marker.type = 1999;
        LarnixSetMsgToAddress(&marker, address.c_str());
        ASSERT_TRUE(LarnixPostMsg(&marker));
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_TRUE(boxes[i]->WaitFor([](const auto& seen) { return HasType(seen, 1999); })) << all[i];
        // The firm's two addresses were put in first, so indexes 0 and 1 must have the request and
        // 2 to 6 must not.
        EXPECT_EQ(HasType(boxes[i]->All(), 1281), i < firm.size()) << all[i];
    }
    for (auto& peer : peers)
        peer->Close();
}

// A client cannot post or send a message of the system class, even to an address that exists. The
// call itself refuses it, and no completion is given to report to.
TEST_P(LarnixSession, OnlyTheLibrarySendsSystemMessages)
{
    LarnixMsg fake;
    fake.msgClass = kLarnixClassSystem;
    fake.type = kSysMsgConnected;
    LarnixSetMsgToAddress(&fake, "ROOT.BackServ");
    EXPECT_FALSE(LarnixPostMsg(&fake));
    EXPECT_FALSE(LarnixAsynchSendMsg(&fake, nullptr, 0));
}

TEST_P(LarnixSession, OnlyTheLibrarysOwnMessagesCarryItsMark)
{
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, kSysMsgAddressList); }));
    const Seen list = client_.All()[0];
    EXPECT_TRUE(list.fromLibrary);
    // Capture turns a missing sender into an empty text, so this covers both.
    EXPECT_EQ(list.sender, "");

    // A peer may post system messages, but it cannot make them the library's.
    LarnixMsg forged;
    forged.msgClass = kLarnixClassSystem;
    forged.type = kSysMsgConnected;
    // Set by hand to show that posting does not carry the mark over; the message still arrives,
    // but under the peer's address and without it.
    forged.fromLibrary = true;
    LarnixSetMsgToAddress(&forged, "GUI3");
    LarnixMsgCompose(&forged, "c", "msgcurver=88");
    ASSERT_TRUE(peer_->Post(&forged));
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, kSysMsgConnected); }));
    for (const Seen& seen : client_.All())
        if (seen.type == kSysMsgConnected) {
            EXPECT_FALSE(seen.fromLibrary);
            EXPECT_EQ(seen.sender, "ROOT.BackServ");
        }

    // A copy kept of a library message is still the library's.
    LarnixMsg original, copy;
    original.fromLibrary = true;
    // A handler that keeps a message for later must still be able to tell who made it, so the copy
    // takes the mark along.
    ASSERT_TRUE(LarnixConstructMsgCopy(&copy, &original));
    EXPECT_TRUE(copy.fromLibrary);
}

// A peer's run of posts arrives whole and in order under its address, each message with only its
// own fields; a post that cannot go stops the run there, and what follows it is not sent.
TEST_P(LarnixSession, PostAllDeliversARunInOrderAndStopsAtTheFirstThatCannotGo)
{
    // Owns the messages of the run; the plain pointers collected below borrow them, so it must
    // stay unchanged and alive until PostAll has returned.
    std::vector<std::unique_ptr<LarnixMsg>> run;
    const auto add = [&run](const char* to, std::uint16_t type, const char* text) {
        run.push_back(std::make_unique<LarnixMsg>());
        run.back()->type = type;
        run.back()->flags = static_cast<std::uint8_t>(type % 7);
        LarnixSetMsgToAddress(run.back().get(), to);
        if (text)
            LarnixMsgCompose(run.back().get(), "c", text);
    };
    // Every third message has no body, so that a text left over from its neighbour would be
    // noticed.
    for (std::uint16_t i = 0; i < 300; ++i)
        add("GUI3", static_cast<std::uint16_t>(5000 + i), i % 3 ? std::to_string(i).c_str() : nullptr);
    add("ROOT.Nobody", 5400, "lost");
    add("GUI3", 5401, "after the failure");
    std::vector<const LarnixMsg*> msgs;
    for (const auto& msg : run)
        msgs.push_back(msg.get());

    // The result counts the posts that went out, which is also the index of the one that failed: 0
    // to 299 went, 300 had no address to go to.
    EXPECT_EQ(peer_->PostAll(msgs.data(), msgs.size()), 300u);
    EXPECT_STREQ(LarnixGetLastError(), "Address not found");
    LarnixMsg marker;
    marker.type = 5402;
    LarnixSetMsgToAddress(&marker, "GUI3");
    // Posted after the run: had the message behind the failure been sent, it would be in before
    // this marker.
    ASSERT_TRUE(peer_->Post(&marker));
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, 5402); }));
    std::vector<Seen> seen;
    for (const Seen& one : client_.All())
        if (one.type >= 5000 && one.type <= 5401)
            seen.push_back(one);
    ASSERT_EQ(seen.size(), 300u);
    for (std::uint16_t i = 0; i < 300; ++i) {
        EXPECT_EQ(seen[i].type, 5000 + i);
        EXPECT_EQ(seen[i].sender, peer_->Address());
        EXPECT_FALSE(seen[i].fromLibrary);
        EXPECT_EQ(seen[i].texts, i % 3 ? std::vector<std::string>{std::to_string(i)} : std::vector<std::string>{});
    }
}

// Tries a peer that never had an address and one that gave its only one up. Post, Send and
// AsynchSend must all fail and say why, leaving nothing for the client to receive.
TEST_P(LarnixSession, APeerWithoutAnAddressCannotSend)
{
    LarnixPeer never;
    LarnixPeer dropped;
    ASSERT_TRUE(dropped.Register("ROOT.Former"));
    ASSERT_TRUE(dropped.Drop("ROOT.Former"));
    LarnixPeer* const senders[] = {&never, &dropped};
    for (LarnixPeer* sender : senders) {
        SCOPED_TRACE(sender == &never ? "never registered" : "dropped its address");
        LarnixMsg msg, reply;
        // The message would tell the client it is connected, so one that slipped through would be
        // easy to see in the inbox.
        msg.msgClass = kLarnixClassSystem;
        msg.type = kSysMsgConnected;
        LarnixSetMsgToAddress(&msg, "GUI3");
        LarnixMsgCompose(&msg, "c", "msgcurver=88");
        EXPECT_FALSE(sender->Post(&msg));
        EXPECT_STREQ(LarnixGetLastError(), "The sender holds no address");
        EXPECT_FALSE(sender->Send(&msg, &reply));
        EXPECT_STREQ(LarnixGetReplyError(&reply), "The sender holds no address");
        EXPECT_FALSE(sender->AsynchSend(&msg, [](LarnixMsg*) {}));
    }
    // Everything sent before this has arrived once the marker has.
    LarnixMsg marker;
    marker.type = 4242;
    LarnixSetMsgToAddress(&marker, "GUI3");
    ASSERT_TRUE(peer_->Post(&marker));
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, 4242); }));
    EXPECT_FALSE(HasType(client_.All(), kSysMsgConnected));
    const std::string log = ReadLog();
    std::size_t lines = 0;
    // Counts the matching lines; each search starts one character past the last match, or it would
    // find the same one again.
    for (std::size_t at = 0; (at = log.find("message class 127 type 0xFF13 to 'GUI3' is not sent", at)) != std::string::npos;
         ++at)
        ++lines;
    // Two senders with three calls each give six lines.
    EXPECT_EQ(lines, 2u * 3u) << log;
    EXPECT_NE(log.find("holds no address"), std::string::npos) << log;

    // A peer that still holds another address sends under that one.
    LarnixPeer twice;
    ASSERT_TRUE(twice.Register("ROOT.First"));
    ASSERT_TRUE(twice.Register("ROOT.Second"));
    // The address registered first is given up, so the one left has to take its place as the
    // sender.
    ASSERT_TRUE(twice.Drop("ROOT.First"));
    marker.type = 4243;
    ASSERT_TRUE(twice.Post(&marker));
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, 4243); }));
    EXPECT_EQ(client_.All().back().sender, "ROOT.Second");
}

TEST_P(LarnixSession, OnlyTheExchangeMovesAClientsLinkStateBySystemMessages)
{
    // Whether the library counts the client as connected shows in whether a new address still
    // comes to it as a list.
    auto listsANewAddress = [&](const char* address) {
        const std::size_t before = client_.All().size();
        LarnixPeer arriving;
        EXPECT_TRUE(arriving.Register(address));
        arriving.Close();
        EXPECT_TRUE(client_.WaitFor(
            [&](const auto& all) { return all.size() > before && all.back().type == kSysMsgAddressGone; }));
        const auto all = client_.All();
        return std::any_of(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(),
                           [](const Seen& seen) { return seen.type == kSysMsgAddressList; });
    };
    // The post succeeds and the client receives the text; what is tested is whether the library
    // acts on it.
    ASSERT_TRUE(peer_->PostSystem("GUI3", kSysMsgConnected, "msgcurver=88"));
    EXPECT_TRUE(listsANewAddress("ROOT.A")) << "a peer's word does not connect the client";

    // An empty handler is enough: having one is what makes this peer the exchange.
    peer_->SetLoginHandler([](const std::string&, const std::string&, const std::string&, const std::string&,
                              LarnixPeer::LoginVerdict&) {});
    ASSERT_TRUE(peer_->PostSystem("GUI3", kSysMsgConnected, "msgcurver=88"));
    EXPECT_FALSE(listsANewAddress("ROOT.B")) << "the exchange's does";
}

// Such characters could break a line in the log or make two addresses look alike, so they are
// refused at each entrance: a peer's address, a login's user, a client's name, and a user name
// handed back in a verdict.
TEST_P(LarnixSession, AddressesAndNamesWithControlCharactersAreRefused)
{
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case cases[] = {
        {"ROOT.Line\n2024-01-01 00:00:00.000 Larnix: forged", false},
        {"ROOT.Return\r", false},
        {"\tROOT.Tab", false},
        {"ROOT.\x1B[2J", false},
        {"ROOT.\x7F", false},
        {"", false},
        // CP1252 leaves 0x81 and 0x9D undefined: they read as the C1 controls U+0081 and U+009D.
        {"ROOT.\x81", false},
        {"ROOT.Next\x9D", false},
        {"ROOT.Fine-Name_1", true},
        {"ROOT.Euro\x80", true},  // the euro sign in CP1252, no control
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        LarnixPeer peer;
        EXPECT_EQ(peer.Register(c.address), c.accepted);
        if (!c.accepted) {
            EXPECT_STREQ(LarnixGetLastError(), "An address may not be empty or hold a control character");
        }
    }

    EXPECT_FALSE(LarnixIdentify("FIRM@desk2\nX", nullptr, nullptr));
    EXPECT_STREQ(LarnixGetLastError(), "The user name holds a control character");
    EXPECT_FALSE(LarnixIdentify("FIRM@desk2\r", "secret", "ZJQ"));
    // The session is reopened to try registering a client name. The refused attempt leaves it
    // usable, as the proper name is accepted right after it.
    LarnixClose();
    ASSERT_TRUE(LarnixOpenPath(ini_.c_str()));
    EXPECT_FALSE(LarnixRegisterCallback("GUI3\n", ClientCallback));
    EXPECT_STREQ(LarnixGetLastError(), "The client name holds a control character");
    ASSERT_TRUE(LarnixRegisterCallback("GUI3", ClientCallback)) << LarnixGetLastError();

    // A user name the exchange hands back is no address either: the client keeps the one it has.
    peer_->SetLoginHandler([](const std::string&, const std::string& password, const std::string&,
                              const std::string&, LarnixPeer::LoginVerdict& verdict) {
        if (password.empty())
            return;
        verdict.kind = LarnixPeer::LoginVerdict::Connected;
        verdict.user = "FIRM@desk2\nX";
    });
    ASSERT_TRUE(LarnixIdentify("FIRM@desk2", "secret", "ZJQ"));
    ASSERT_TRUE(client_.WaitFor([](const auto& all) { return HasType(all, kSysMsgConnected); }));
    LarnixMsg note;
    LarnixSetMsgToAddress(&note, "ROOT.BackServ");
    ASSERT_TRUE(LarnixPostMsg(&note));
    ASSERT_TRUE(server_.WaitFor([](const auto& all) { return !all.empty(); }));
    // The client is connected all the same and just keeps its old address.
    EXPECT_EQ(server_.All().back().sender, "GUI3");
    // The log shows the break as a backslash and an "n", so the entry stays on one line.
    EXPECT_NE(ReadLog().find("cannot take the address 'FIRM@desk2\\nX.GUI3'"), std::string::npos) << ReadLog();
}

// Uses the group written by Open, "Commanders=ROOT, ADMIN@EXCH". A member matches an address as a
// whole or its part before the dot, not just its beginning: "ROOT" covers "ROOT.master" but not
// "ROOTS.master". An unknown group has no members.
TEST_P(LarnixSession, GroupMembershipComesFromTheConfiguration)
{
    struct Case {
        const char* group;
        const char* address;
        bool member;
    };
    const Case cases[] = {
        {"Commanders", "ROOT.master", true},       // a member naming the part before the dot
        {"Commanders", "ADMIN@EXCH.GUI3", true},
        {"Commanders", "ADMIN@EXCH", true},
        {"Commanders", "admin@EXCH.GUI3", false},  // addresses compare exactly
        {"Commanders", "ROOTS.master", false},
        {"Traders", "ROOT.master", false},
        {"Commanders", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LarnixGroupContainsUser(c.group, c.address) != 0, c.member) << c.group << " " << c.address;
}

TEST_P(LarnixSession, PrintAppendsLinesToTheLogFile)
{
    LarnixPrint("ERROR! Qorlin: %s\n", "OpenScheme cannot get scheme - 'timeout'");
    // Has no line end, so the next call goes on with the same line and no second date and time is
    // put in between.
    LarnixPrint("TRACE: Send order. id:[%d] ", 12);
    LarnixPrint("price:[%s]\n", "10.5");
    // The log is written in UTF-8: the first letter, U+041F, becomes the bytes D0 9F.
    LarnixPrintW(u"TRACE: Got reply to sended order. %s.\n", u"\u041f\u0440\u0438\u043d\u044f\u0442\u043e");
    LarnixPrintW(u"%d%% of %hs\n", 57, "replication");
    const std::string log = ReadLog();
    EXPECT_NE(log.find("ERROR! Qorlin: OpenScheme cannot get scheme - 'timeout'\n"), std::string::npos) << log;
    EXPECT_NE(log.find("TRACE: Send order. id:[12] price:[10.5]\n"), std::string::npos) << log;
    EXPECT_NE(log.find("TRACE: Got reply to sended order. \xD0\x9F\xD1\x80\xD0\xB8\xD0\xBD\xD1\x8F\xD1\x82\xD0\xBE.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("57% of replication\n"), std::string::npos) << log;
    // Every line starts with its date and time.
    std::istringstream lines(log);
    // A stamp like "2024-01-01 00:00:00.000" has a dash at index 4 and a colon at index 13. It is
    // 23 characters long and followed by a space, so a line longer than 24 also holds some text.
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.size() > 24 && line[4] == '-' && line[13] == ':') << line;
}

// Control characters in the arguments are written as visible escapes, while the line end in the
// format itself still ends the line. A text taken from outside thus cannot start a log line of its
// own.
TEST_P(LarnixSession, PrintEscapesControlCharactersInTheTextsItIsGiven)
{
    struct Case {
        std::function<void()> print;
        const char* logged;
    };
    // The padded case shows the order of the steps: "a", tab, "b" is escaped to four characters
    // first, and the width of 6 then adds two spaces. Padding first would have added three.
    const Case cases[] = {
        {[] { LarnixPrint("Link: from '%s' dropped\n", "x\n2024-01-01 00:00:00.000 Link: forged"); },
         "Link: from 'x\\n2024-01-01 00:00:00.000 Link: forged' dropped\n"},
        {[] { LarnixPrint("crlf %s|%c|\n", "a\r\nb", '\n'); }, "crlf a\\r\\nb|\\n|\n"},
        {[] { LarnixPrint("escape [%s]\n", "\x1B[31mred\x7F"); }, "escape [\\x1B[31mred\\x7F]\n"},
        {[] { LarnixPrint("padded [%-6s]\n", "a\tb"); }, "padded [a\\tb  ]\n"},
        // CP1252 leaves 0x81 undefined: it reads as the control character U+0081.
        {[] { LarnixPrint("undefined [%s]\n", "\x81"); }, "undefined [\\u0081]\n"},
        // %hd narrows its int to a short, as printf does (clang's format check calls that a mismatch).
        {[] {
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat"
#endif
             // 70000 does not fit into 16 bits and leaves 70000 - 65536 = 4464. 2.25 lies exactly
             // halfway and is rounded to the even digit, 2.2, then padded to a width of 5.
             LarnixPrint("numbers %5.1f %d %x %lu %hd %%\n", 2.25, -7, 255u, 9ul, 70000);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
         },
         "numbers   2.2 -7 ff 9 4464 %\n"},
        {[] { LarnixPrintW(u"wide %s|%hs\n", u"w\nx", "n\ny"); }, "wide w\\nx|n\\ny\n"},
        // The line and paragraph separators end a line for some readers.
        {[] { LarnixPrintW(u"separators [%s]\n", u"a\u2028b\u2029c\u0085d"); },
         "separators [a\\u2028b\\u2029c\\u0085d]\n"},
    };
    // All the cases print before the log is read, so the count of lines below covers the whole
    // table.
    for (const Case& c : cases)
        c.print();
    const std::string log = ReadLog();
    for (const Case& c : cases)
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.logged << "\n" << log;
    // One stamped line per call: no text started a line of its own.
    std::istringstream lines(log);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_TRUE(line.size() > 24 && line[4] == '-' && line[13] == ':') << line;
    // Holds just because Open removes an old log and opening the session writes no line of its
    // own.
    EXPECT_EQ(count, std::size(cases)) << log;
}

class LarnixCyrillic : public LarnixSession {
protected:
    // The extra text repeats the section header, because it lands after [GROUPS] and the setting
    // would otherwise belong there.
    void SetUp() override { Open("[LARNIX]\nCodePage=CP1251\n"); }
    void TearDown() override
    {
        LarnixSession::TearDown();
        // The code page is set for the whole process and outlasts the session. Other tests read
        // 0x80 as the euro sign of CP1252, so it is put back once the session is closed.
        SetCodePage("CP1252");
    }
};

TEST_P(LarnixCyrillic, TheConfiguredCodePageReadsTheLogsEightBitTexts)
{
    // The fixture's file has a second [LARNIX] section with the code page; it reads as one.
    EXPECT_EQ(GetCodePage(), "CP1251");
    // In CP1251 the byte CF is the letter U+041F, written to the log as D0 9F; under CP1252 the
    // same byte would be another letter.
    LarnixPrint("%s\n", "\xCF\xF0\xE8\xED\xFF\xF2\xEE");
    EXPECT_NE(ReadLog().find("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBD\xD1\x8F\xD1\x82\xD0\xBE\n"), std::string::npos);
}

// Each fixture needs its own instantiation: tests declared for LarnixSession are not run again for
// the classes derived from it.
INSTANTIATE_TEST_SUITE_P(Transports, LarnixSession, ::testing::Values("inproc", "nats"), TransportName);
INSTANTIATE_TEST_SUITE_P(Transports, LarnixShortTimeout, ::testing::Values("inproc", "nats"), TransportName);
INSTANTIATE_TEST_SUITE_P(Transports, LarnixCyrillic, ::testing::Values("inproc", "nats"), TransportName);

TEST(LarnixClosed, CallsBeforeOpeningFailWithAReason)
{
    // Makes sure that no session is open, whichever tests ran before; closing a closed session
    // does no harm.
    LarnixClose();
    LarnixMsg msg, reply;
    LarnixSetMsgToAddress(&msg, "ROOT.BackServ");
    EXPECT_FALSE(LarnixPostMsg(&msg));
    EXPECT_STRNE(LarnixGetLastError(), "");
    EXPECT_FALSE(LarnixSendMsg(&msg, &reply));
    EXPECT_NE(LarnixGetReplyError(&reply), nullptr);
    EXPECT_FALSE(LarnixRegisterCallback("GUI3", ClientCallback));
    // A null path is reported as a failure like any other.
    EXPECT_FALSE(LarnixOpenPath(nullptr));
}

TEST(LarnixConfigFile, TheSampleConfigurationOpens)
{
    const std::string sample = std::string(VANTOR_TESTDATA_DIR) + "/comm/VAZUZO.ini";
    // Remembered because the working directory belongs to the whole process and is changed below.
    const auto cwd = std::filesystem::current_path();
    const auto dir = std::filesystem::temp_directory_path() / ("larnix_sample_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir); // the log file is named relative to the working directory
    ASSERT_TRUE(LarnixOpenPath(sample.c_str())) << LarnixGetLastError();
    EXPECT_EQ(std::string(LarnixGetIniPath()), sample);
    EXPECT_EQ(GetCodePage(), "CP1251");
    EXPECT_TRUE(LarnixGroupContainsUser("Commanders", "ROOT.master"));
    LarnixPrint("sample\n");
    LarnixClose();
    EXPECT_TRUE(std::filesystem::exists(dir / "vantor.log"));
    // The sample file switched the process to CP1251, and closing does not switch it back.
    SetCodePage("CP1252");
    // Leaves the directory before it is removed.
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
}

TEST(LarnixConfigFile, AnUnknownTransportIsRefused)
{
    const auto path = std::filesystem::temp_directory_path() / ("larnix_transport_" + std::to_string(::getpid()) + ".ini");
    std::ofstream(path) << "[LARNIX]\nTransport=tcp\n";
    EXPECT_FALSE(LarnixOpenPath(path.c_str()));
    // The message has to name the value that was refused, so that whoever wrote the file can find
    // it.
    EXPECT_NE(std::string(LarnixGetLastError()).find("tcp"), std::string::npos);
    std::filesystem::remove(path);
}

} // namespace
