#include "platform/comm/NatsTransport.h"

#include "platform/comm/Bus.h"
#include "platform/comm/Larnix.h"
#include "platform/comm/LogLimiter.h"
#include "platform/comm/NatsServerConfig.h"
#include "platform/comm/NatsWire.h"
#include "platform/comm/SpinUntil.h"

#include <nats/nats.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <utility>

namespace larnix {

namespace {

using namespace std::chrono_literals;
using namespace nats_wire;

// How long a newcomer listens to the answers of its roll call before it tells its client what
// is reachable: until nobody has answered for kSettleQuiet, and at the longest until everybody
// has announced itself once more by its heartbeat.
constexpr auto kSettleQuiet = 200ms;
constexpr auto kAnswerGap = 50ms;
// A connection the server refused for good (its credentials changed) is made anew with the
// credentials read again, after a wait that doubles from the first to the longest.
constexpr auto kFirstRebuildWait = 500ms;
constexpr auto kLongestRebuildWait = 15s;
// A login renewed after a loss that no verdict answered is sent again after a wait that doubles.
constexpr auto kFirstRenewWait = 2s;
constexpr auto kLongestRenewWait = 30s;

const std::string kUnreadable = "(unreadable)";
// A sending thread keeps its frame buffer up to this size between posts.
constexpr std::size_t kKeptFrameBytes = 64 * 1024;

// A message of the client library, let go when its holder is done with it.
struct NatsMsgFree {
    void operator()(natsMsg* msg) const { natsMsg_Destroy(msg); }
};
using NatsMsgPtr = std::unique_ptr<natsMsg, NatsMsgFree>;
// The message the client library's delivery thread is handing over: an endpoint's queue may take
// it, else it is let go when the handing over ends.
thread_local NatsMsgPtr t_received;

// A first-in first-out queue in one vector, its storage kept while it is in use: a stream costs
// no allocation per item, nor a stream of bursts one per burst. Storage far beyond what the last
// bursts needed goes once they have stayed small a while, so that what a slow receiver once held
// is not kept for ever.
template <typename T>
class InboundQueue {
public:
    bool empty() const { return head_ == items_.size(); }
    std::size_t size() const { return items_.size() - head_; }
    T& front() { return items_[head_]; }
    void push_back(T item)
    {
        // Taken items are moved out of the way once they are half the storage.
        if (head_ >= kCompactAfter && head_ * 2 >= items_.size()) {
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
        items_.push_back(std::move(item));
        peak_ = std::max(peak_, items_.size() - head_);
    }
    void pop_front()
    {
        items_[head_] = T();
        if (++head_ == items_.size()) {
            head_ = 0;
            items_.clear();
            if (items_.capacity() <= kKeptItems || peak_ * 4 > items_.capacity())
                smallBursts_ = 0;
            else if (++smallBursts_ >= kSmallBurstsBeforeShrink) {
                std::vector<T>().swap(items_);
                smallBursts_ = 0;
            }
            peak_ = 0;
        }
    }
    auto begin() { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
    auto end() { return items_.end(); }

private:
    static constexpr std::size_t kCompactAfter = 256;
    static constexpr std::size_t kKeptItems = 4096;
    static constexpr unsigned kSmallBurstsBeforeShrink = 64;
    std::vector<T> items_;
    std::size_t head_ = 0;
    std::size_t peak_ = 0;        // the most items held since the queue was last empty
    unsigned smallBursts_ = 0;    // bursts in a row that needed under a quarter of the storage
};

std::string Text(const std::string_view view)
{
    return std::string(view);
}

// The node of an address (the part before its first '.'): what one user of the server may send
// under, so what the bounds on a sender count by.
std::string NodeOf(const std::string& address)
{
    return address.substr(0, address.find('.'));
}

// An address read from the network: its two tokens decoded, and nothing in it that the library's
// own addresses may not hold. `shown` names it for the log either way.
std::optional<std::string> NetworkAddress(std::string_view node, std::string_view rest, std::string& shown)
{
    auto address = AddressFromTokens(node, rest);
    if (!address) {
        shown = kUnreadable;
        return std::nullopt;
    }
    shown = *address;
    if (!IsValidAddress(*address))
        return std::nullopt;
    return address;
}

// A login as it was asked; the password is wiped when it is let go.
struct LoginRequest {
    std::string user;
    std::string password;
    std::string extra;

    bool Empty() const { return password.empty(); }
    void Wipe()
    {
        std::fill(password.begin(), password.end(), '\0');
        password.clear();
        user.clear();
        extra.clear();
    }
};

class NatsTransport final : public Transport, public std::enable_shared_from_this<NatsTransport> {
public:
    explicit NatsTransport(const LarnixConfig& config) : config_(config) { instance_ = NewInstance(); }
    ~NatsTransport() override { Shutdown(); }

    bool Connect();

    bool AttachClient(const std::shared_ptr<Endpoint>& client, const std::string& clientName,
                      const std::string& address) override;
    bool Login(const std::shared_ptr<Endpoint>& client, const std::string& user, const std::string& password,
               const std::string& extra) override;
    bool Register(const std::shared_ptr<Endpoint>& endpoint, const std::string& address) override;
    bool Drop(const std::shared_ptr<Endpoint>& endpoint, const std::string& address) override;
    void Remove(const std::shared_ptr<Endpoint>& endpoint) override;
    std::string AddressOf(const std::shared_ptr<Endpoint>& endpoint) override;
    void SetClientWatch(const std::shared_ptr<Endpoint>& peer, LarnixPeer::ClientWatch watch) override;
    void SetAuthority(const std::shared_ptr<Endpoint>& peer, LarnixPeer::LoginHandler handler) override;
    bool ApplyLogin(const std::shared_ptr<Endpoint>& exchange, const std::string& client, const std::string& user,
                    const LarnixPeer::LoginVerdict& verdict) override;
    int Post(const std::shared_ptr<Endpoint>& from, const LarnixMsg* msg) override;
    int Send(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request, LarnixMsg* reply,
             std::uint32_t timeoutMs) override;
    int AsynchSend(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request,
                   std::function<void(LarnixMsg*)> completion, std::uint32_t timeoutMs) override;

private:
    // A message (or a watcher's event) for an endpoint of this process.
    struct Inbound {
        MsgPtr msg;
        // A message or request from the network as it came: read into a message on the endpoint's
        // delivery thread, whose message and buffers then serve it without leaving that thread.
        NatsMsgPtr network;
        std::shared_ptr<Pending> pending;
        std::function<void()> task;
        std::shared_ptr<std::uint64_t> queued; // its sender's bytes waiting, which it counts in
        std::size_t bytes = 0;
    };
    // An endpoint of this process on this transport.
    struct Local {
        std::shared_ptr<Endpoint> endpoint;
        std::vector<std::string> addresses; // the first is the one it sends under
        bool client = false;
        std::string clientName;
        bool connected = false; // client: the exchange accepted its login
        // Client: the login last asked, and the one the exchange accepted, which the library
        // renews by itself when the connection or the exchange comes back after a loss.
        LoginRequest asked;
        LoginRequest accepted;
        bool renewDue = false;
        Clock::time_point renewAt;
        Clock::duration renewWait = kFirstRenewWait;
        // Client: a list of the reachable addresses waits in its queue (made when it is handed over).
        bool listDue = false;
        LarnixPeer::LoginHandler judge;
        std::shared_ptr<const LarnixPeer::ClientWatch> watch;
        // Bytes waiting for delivery, by sender node (one user of the server, whatever addresses
        // of its node it sends under; guarded by the transport's lock); each waiting message holds
        // its node's count.
        std::map<std::string, std::shared_ptr<std::uint64_t>> queued;
        std::set<std::string> dropping;              // sender nodes whose messages are being dropped
        // What waits for its delivery thread, in the order it came: drained in batches by a task
        // on the thread, so that a burst costs one wake-up rather than one a message.
        InboundQueue<Inbound> inbound;
        bool draining = false;
        // Counts what was queued, so that a drain can look for more without the lock.
        std::shared_ptr<std::atomic<std::uint64_t>> arrivals = std::make_shared<std::atomic<std::uint64_t>>(0);
    };
    // A reachable address: this process's or another's.
    struct Entry {
        std::uint64_t instance = 0;
        bool client = false;
        std::string clientName;
        Clock::time_point expires;
        Clock::time_point seen;
    };
    struct Outgoing {
        std::shared_ptr<Pending> pending;
        std::string target;
        std::uint16_t type = 0;
    };
    using Actions = std::vector<std::function<void()>>;

    static void OnMessage(natsConnection*, natsSubscription*, natsMsg* msg, void* closure);
    static void OnSubscriptionDone(void* closure);
    static void OnDisconnected(natsConnection*, void* closure);
    static void OnReconnected(natsConnection*, void* closure);
    static void OnClosed(natsConnection*, void* closure);
    static void OnError(natsConnection* nc, natsSubscription*, natsStatus status, void* closure);

    void Shutdown();
    // A new connection with the settings and the credentials file as they are now; the reason
    // when it cannot be had. inBackground: a server not reachable yet is tried again by the client
    // library (NATS_NOT_YET_CONNECTED); else the first refusal is the answer.
    natsStatus OpenConnection(natsConnection** nc, std::string& reason, bool inBackground);
    // Replaces a connection the server closed for good (credentials refused) by a new one.
    void Rebuild();
    void Beat();
    void RenewLoginsLocked(Clock::time_point now);
    void WaitSettled();
    bool Subscribe(const std::string& subject, natsSubscription** sub);
    bool SubscribeAddress(const std::string& address);
    void UnsubscribeAddress(const std::string& address);
    void Publish(const std::string& subject, const std::string& data, const char* reply = nullptr, bool now = false);
    void Announce(const std::string& address, const Local& local, const std::string& previous = {},
                  bool answer = false);
    void AnnounceGone(const std::string& address, const Local& local, bool renaming);

    void Receive(natsMsg* msg);
    void ReceiveAddressed(const std::vector<std::string_view>& tokens, natsMsg* msg, std::string_view data);
    void ReceiveVerdict(const std::string& to, const std::string& from, std::string_view data);
    void ReceivePresence(const std::string& address, bool authority, std::string_view data);
    void LogDropped(const char* what, const std::string& sender, std::size_t bytes);

    // Directory changes; the caller holds mutex_ and runs the actions after releasing it.
    void ArrivedLocked(const std::string& address, const Entry& entry, const std::string& previous, Actions& later);
    void GoneLocked(const std::vector<std::string>& addresses, Actions& later);
    void TellWatchersLocked(const LarnixPeer::ClientEvent& event, Actions& later);
    void EnqueueLocked(Local& local, Inbound item);
    void EnqueueSystemLocked(Local& local, std::uint16_t type, const std::vector<std::string>& texts);
    // Makes one list of the reachable addresses due for a client that is not connected yet.
    void AddressListDueLocked(Local& local);
    void DeliverAddressList(Endpoint* key);
    void Drain(Endpoint* key);
    bool ReadQueued(natsMsg* network, LarnixMsg& msg);
    std::vector<std::string> AddressesLocked() const;
    Local* FindLocked(const std::shared_ptr<Endpoint>& endpoint);
    Local* OwnerLocked(const std::string& address);
    void ApplyVerdictLocked(Local& client, const std::string& user, LarnixPeer::LoginVerdict::Kind kind,
                            const std::string& text, Actions& later);
    static void ForgetLoginLocked(Local& client);
    bool RenameLocked(Local& local, const std::string& to, Actions& later);
    void FailOutgoingLocked(Actions& later);
    // Every address of another process is gone, and every request waiting for one fails.
    void ConnectionLostLocked(Actions& later);

    bool SendVerdict(const std::string& from, const std::string& to, const std::string& user,
                     const LarnixPeer::LoginVerdict& verdict);
    bool ConnectedNow() const
    {
        natsConnection* const conn = conn_.load();
        return conn && natsConnection_Status(conn) == NATS_CONN_STATUS_CONNECTED;
    }
    // True (with the thread's error) when another holder has the address.
    bool HeldLocked(const std::string& address, bool evenByThisProcess);
    // Checks a send; the sender's address, or null with the reason.
    const std::string* SenderLocked(const std::shared_ptr<Endpoint>& from, const LarnixMsg* msg, std::string& reason);
    bool RouteRequest(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request,
                      const std::shared_ptr<Pending>& pending, std::uint32_t timeoutMs, std::string& reason);

    std::uint64_t NewInstance() const
    {
        std::random_device random;
        return (std::uint64_t(random()) << 32) ^ random() ^ reinterpret_cast<std::uintptr_t>(this);
    }

    LarnixConfig config_;
    // Who holds this side's addresses, in its announcements: a new one after a loss (see OnReconnected).
    std::atomic<std::uint64_t> instance_{0};
    bool forgotOthers_ = false;  // the others' addresses were told gone here since the last connection
    // The connection; replaced only when the server closed it for good. The connections it
    // replaced are destroyed at the end, after their subscriptions.
    std::atomic<natsConnection*> conn_{nullptr};
    std::vector<natsConnection*> retiredConns_;
    std::atomic<std::int64_t> maxPayload_{1 << 20};
    LogLimiter dropLog_{"Larnix: ", "dropped from"};
    LogLimiter goneLog_{"Larnix: ", "stopped announcing themselves at"};

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<Endpoint*, Local> locals_;
    std::map<std::string, Endpoint*> owned_;
    std::map<std::string, std::pair<natsSubscription*, natsSubscription*>> subs_;
    std::vector<natsSubscription*> retired_;
    std::vector<natsSubscription*> fixedSubs_;
    int activeSubs_ = 0;
    bool closed_ = false;    // the current connection is closed
    natsConnection* lastClosed_ = nullptr;  // the connection OnClosed was last called for
    bool rebuildDue_ = false;
    Clock::time_point rebuildAt_;
    Clock::duration rebuildWait_ = kFirstRebuildWait;
    std::map<std::string, Entry, std::less<>> directory_;
    std::string credentialsUser_;               // the server's user this side connects as
    std::string authority_;                     // the address of the exchange's login judge
    std::map<std::uint64_t, std::string> renaming_; // holder -> the address it gave up for another
    std::map<std::uint64_t, Outgoing> outgoing_;
    std::uint64_t nextSeq_ = 1;
    bool online_ = false;
    bool rollDue_ = false;   // this process calls the roll (it has just connected)
    bool answerDue_ = false; // another process called it
    bool settled_ = false;
    Clock::time_point nextBeat_ = Clock::now();
    Clock::time_point lastAnnounce_;
    Clock::time_point rollAt_;
    Clock::time_point lastPresence_;
    bool stopping_ = false;
    std::thread heart_;
};

// ---------------------------------------------------------------------------------------------
// Connection

natsStatus NatsTransport::OpenConnection(natsConnection** nc, std::string& reason, bool inBackground)
{
    *nc = nullptr;
    struct {
        std::string user;
        std::string password;
    } credentials;
    if (!config_.credentialsFile.empty() &&
        !ReadNatsCredentials(config_.credentialsFile, credentials.user, credentials.password, reason))
        return NATS_ERR;
    std::vector<std::string> servers = config_.servers;
    if (servers.empty())
        servers.push_back("nats://127.0.0.1:4222");
    std::vector<const char*> urls;
    for (const auto& server : servers)
        urls.push_back(server.c_str());

    natsOptions* opts = nullptr;
    natsStatus s = natsOptions_Create(&opts);
    if (s == NATS_OK)
        s = natsOptions_SetServers(opts, urls.data(), static_cast<int>(urls.size()));
    if (s == NATS_OK && !credentials.user.empty())
        s = natsOptions_SetUserInfo(opts, credentials.user.c_str(), credentials.password.c_str());
    {
        std::lock_guard lock(mutex_);
        credentialsUser_ = credentials.user;
    }
    std::fill(credentials.password.begin(), credentials.password.end(), '\0');
    if (s == NATS_OK && !config_.tlsCa.empty()) {
        s = natsOptions_SetSecure(opts, true);
        if (s == NATS_OK)
            s = natsOptions_LoadCATrustedCertificates(opts, config_.tlsCa.c_str());
    }
    if (s == NATS_OK && !config_.tlsCertificate.empty())
        s = natsOptions_LoadCertificatesChain(opts, config_.tlsCertificate.c_str(), config_.tlsKey.c_str());
    if (s == NATS_OK)
        s = natsOptions_SetName(opts, "larnix");
    // One delivery thread for every subscription: messages of one sender reach this process in the
    // order they were sent, whatever subject they came on (its presence and its messages).
    if (s == NATS_OK)
        s = natsOptions_UseGlobalMessageDelivery(opts, true);
    // The servers in the order the settings list them, on the first connection and after a loss
    // (the client library would shuffle them): the order is how workstations spread over a cluster.
    if (s == NATS_OK)
        s = natsOptions_SetNoRandomize(opts, true);
    if (s == NATS_OK)
        s = natsOptions_SetMaxReconnect(opts, -1);
    if (s == NATS_OK)
        s = natsOptions_SetReconnectWait(opts, 250);
    if (s == NATS_OK)
        s = natsOptions_SetReconnectJitter(opts, 100, 500);
    if (s == NATS_OK)
        s = natsOptions_SetPingInterval(opts, std::max<std::int64_t>(1000, 2 * std::int64_t(config_.heartbeatMs)));
    if (s == NATS_OK)
        s = natsOptions_SetMaxPingsOut(opts, 3);
    if (s == NATS_OK)
        s = natsOptions_SetDisconnectedCB(opts, &OnDisconnected, this);
    if (s == NATS_OK)
        s = natsOptions_SetReconnectedCB(opts, &OnReconnected, this);
    if (s == NATS_OK)
        s = natsOptions_SetClosedCB(opts, &OnClosed, this);
    if (s == NATS_OK)
        s = natsOptions_SetErrorHandler(opts, &OnError, this);
    // A server not reachable yet is retried in the background, as a lost one is.
    if (s == NATS_OK && inBackground)
        s = natsOptions_SetRetryOnFailedConnect(opts, true, &OnReconnected, this);
    if (s != NATS_OK) {
        reason = std::string("The NATS settings are refused: ") + natsStatus_GetText(s);
        natsOptions_Destroy(opts);
        return s;
    }
    s = natsConnection_Connect(nc, opts);
    natsOptions_Destroy(opts);
    if (s != NATS_OK && s != NATS_NOT_YET_CONNECTED) {
        natsStatus last = NATS_OK;
        const char* text = nats_GetLastError(&last);
        reason = std::string("The NATS server cannot be reached: ") + (text && *text ? text : natsStatus_GetText(s));
        if (*nc)
            natsConnection_Destroy(*nc);
        *nc = nullptr;
        return s;
    }
    if (s == NATS_NOT_YET_CONNECTED && natsConnection_IsClosed(*nc)) {
        // Refused for good (a certificate not trusted, credentials refused): retrying cannot help.
        const char* text = nullptr;
        natsConnection_GetLastError(*nc, &text);
        reason = std::string("The NATS server cannot be reached: ") + (text && *text ? text : "refused");
        // The library calls OnClosed for it on a thread of its own, with this object: wait for
        // that call, or the object could be gone (a first connection refused) when it comes.
        {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, 5s, [&] { return lastClosed_ == *nc; }))
                LarnixPrint("Larnix: the refused NATS connection did not report its close in time\n");
        }
        natsConnection_Destroy(*nc);
        *nc = nullptr;
        return NATS_CONNECTION_CLOSED;
    }
    return s;
}

bool NatsTransport::Connect()
{
    for (const char* file : {config_.tlsCa.c_str(), config_.tlsCertificate.c_str(), config_.tlsKey.c_str()}) {
        if (*file && !std::ifstream(file)) {
            SetThreadError(std::string("The TLS file ") + file + " cannot be read");
            return false;
        }
    }
    if (config_.tlsCertificate.empty() != config_.tlsKey.empty()) {
        SetThreadError("A TLS certificate needs its key, and a key its certificate");
        return false;
    }
    natsConnection* nc = nullptr;
    std::string reason;
    const natsStatus s = OpenConnection(&nc, reason, true);
    if (!nc) {
        SetThreadError(reason);
        return false;
    }
    conn_ = nc;
    if (s == NATS_NOT_YET_CONNECTED)
        LarnixPrint("Larnix: the NATS server is not reachable yet; connecting in the background\n");
    for (const char* subject : {"lxp.>", "lxa.>", "lxroll"}) {
        natsSubscription* sub = nullptr;
        if (!Subscribe(subject, &sub))
            return false;
        std::lock_guard lock(mutex_);
        fixedSubs_.push_back(sub);
    }
    {
        std::lock_guard lock(mutex_);
        online_ = s == NATS_OK;
        rollAt_ = Clock::now();
        if (online_)
            maxPayload_ = std::min<std::int64_t>(config_.maxMessageBytes, natsConnection_GetMaxPayload(nc));
        else
            maxPayload_ = config_.maxMessageBytes;
    }
    if (s == NATS_OK)
        Publish("lxroll", {});
    heart_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            // A roll call is answered at once, unless an announcement has just gone out: then a
            // moment later, so that calling the roll again and again makes nobody announce more
            // often than every kAnswerGap.
            auto wake = answerDue_ ? std::min(nextBeat_, lastAnnounce_ + kAnswerGap) : nextBeat_;
            if (rebuildDue_)
                wake = std::min(wake, rebuildAt_);
            changed_.wait_until(lock, wake, [this] {
                const auto now = Clock::now();
                return stopping_ || rollDue_ || (answerDue_ && now >= lastAnnounce_ + kAnswerGap) ||
                       (rebuildDue_ && now >= rebuildAt_);
            });
            if (stopping_)
                break;
            const bool rebuild = rebuildDue_ && Clock::now() >= rebuildAt_;
            lock.unlock();
            if (rebuild)
                Rebuild();
            Beat();
            lock.lock();
        }
    });
    return true;
}

void NatsTransport::Rebuild()
{
    {
        std::lock_guard lock(mutex_);
        rebuildDue_ = false;
    }
    natsConnection* nc = nullptr;
    std::string reason;
    OpenConnection(&nc, reason, false);
    std::vector<std::string> addresses;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            if (nc)
                retiredConns_.push_back(nc);
            return;
        }
        if (!nc) {
            rebuildWait_ = std::min<Clock::duration>(2 * rebuildWait_, kLongestRebuildWait);
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(rebuildWait_);
            LarnixPrint("Larnix: %s; trying again in %lld ms\n", reason.c_str(), static_cast<long long>(wait.count()));
            rebuildAt_ = Clock::now() + rebuildWait_;
            rebuildDue_ = true;
            return;
        }
        retiredConns_.push_back(conn_.exchange(nc));
        closed_ = false;
        rebuildWait_ = kFirstRebuildWait;
        for (const auto& [address, pair] : subs_)
            addresses.push_back(address);
        for (auto* sub : fixedSubs_)
            retired_.push_back(sub);
        fixedSubs_.clear();
    }
    LarnixPrint("Larnix: a new connection to the NATS server is made with the credentials read again\n");
    for (const char* subject : {"lxp.>", "lxa.>", "lxroll"}) {
        natsSubscription* sub = nullptr;
        if (!Subscribe(subject, &sub)) {
            LarnixPrint("Larnix: %s\n", LarnixGetLastError());
            continue;
        }
        std::lock_guard lock(mutex_);
        fixedSubs_.push_back(sub);
    }
    for (const auto& address : addresses) {
        const std::string tokens = AddressTokens(address);
        natsSubscription* messages = nullptr;
        natsSubscription* verdicts = nullptr;
        if (!Subscribe("lx." + tokens + ".>", &messages) || !Subscribe("lxv." + tokens + ".>", &verdicts)) {
            LarnixPrint("Larnix: %s\n", LarnixGetLastError());
            if (messages) {
                natsSubscription_Unsubscribe(messages);
                std::lock_guard lock(mutex_);
                retired_.push_back(messages);
            }
            continue;
        }
        std::lock_guard lock(mutex_);
        auto it = subs_.find(address);
        if (it == subs_.end()) {
            // Dropped meanwhile.
            natsSubscription_Unsubscribe(messages);
            natsSubscription_Unsubscribe(verdicts);
            retired_.push_back(messages);
            retired_.push_back(verdicts);
            continue;
        }
        retired_.push_back(it->second.first);
        retired_.push_back(it->second.second);
        it->second = {messages, verdicts};
    }
    OnReconnected(nc, this);
}

void NatsTransport::Shutdown()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (heart_.joinable())
        heart_.join();
    natsConnection* const conn = conn_.load();
    if (!conn)
        return;
    if (natsConnection_Status(conn) == NATS_CONN_STATUS_CONNECTED)
        natsConnection_FlushTimeout(conn, 1000);
    natsConnection_Close(conn);
    std::unique_lock lock(mutex_);
    // No callback may run once this object is gone: wait until the library has finished with
    // every subscription and the connection.
    const bool quiet =
        changed_.wait_for(lock, 10s, [this] { return closed_ && activeSubs_ == 0; });
    lock.unlock();
    if (!quiet) {
        LarnixPrint("Larnix: the NATS connection did not close in time; its resources are left\n");
        return;
    }
    for (auto& [address, pair] : subs_) {
        natsSubscription_Destroy(pair.first);
        natsSubscription_Destroy(pair.second);
    }
    for (auto* sub : retired_)
        natsSubscription_Destroy(sub);
    for (auto* sub : fixedSubs_)
        natsSubscription_Destroy(sub);
    natsConnection_Destroy(conn);
    for (auto* old : retiredConns_)
        natsConnection_Destroy(old);
    conn_ = nullptr;
}

bool NatsTransport::Subscribe(const std::string& subject, natsSubscription** sub)
{
    natsConnection* const conn = conn_.load();
    natsStatus s = natsConnection_Subscribe(sub, conn, subject.c_str(), &OnMessage, this);
    if (s == NATS_OK) {
        s = natsSubscription_SetPendingLimits(*sub, -1, -1);
        if (s == NATS_OK)
            s = natsSubscription_SetOnCompleteCB(*sub, &OnSubscriptionDone, this);
        std::lock_guard lock(mutex_);
        ++activeSubs_;
    }
    if (s != NATS_OK && natsConnection_IsClosed(conn)) {
        const char* text = nullptr;
        natsConnection_GetLastError(conn, &text);
        SetThreadError(std::string("The NATS server cannot be reached: ") + (text && *text ? text : "refused"));
        return false;
    }
    if (s != NATS_OK) {
        SetThreadError("The NATS server refused the subscription to " + subject + ": " + natsStatus_GetText(s));
        return false;
    }
    return true;
}

bool NatsTransport::SubscribeAddress(const std::string& address)
{
    const std::string tokens = AddressTokens(address);
    natsSubscription* messages = nullptr;
    natsSubscription* verdicts = nullptr;
    if (!Subscribe("lx." + tokens + ".>", &messages))
        return false;
    if (!Subscribe("lxv." + tokens + ".>", &verdicts)) {
        natsSubscription_Unsubscribe(messages);
        std::lock_guard lock(mutex_);
        retired_.push_back(messages);
        return false;
    }
    std::lock_guard lock(mutex_);
    subs_[address] = {messages, verdicts};
    return true;
}

void NatsTransport::UnsubscribeAddress(const std::string& address)
{
    std::pair<natsSubscription*, natsSubscription*> pair{};
    {
        std::lock_guard lock(mutex_);
        auto it = subs_.find(address);
        if (it == subs_.end())
            return;
        pair = it->second;
        subs_.erase(it);
        retired_.push_back(pair.first);
        retired_.push_back(pair.second);
    }
    natsSubscription_Unsubscribe(pair.first);
    natsSubscription_Unsubscribe(pair.second);
}

void NatsTransport::Publish(const std::string& subject, const std::string& data, const char* reply, bool now)
{
    natsConnection* const conn = conn_.load();
    const natsStatus s = reply ? natsConnection_PublishRequest(conn, subject.c_str(), reply, data.data(),
                                                               static_cast<int>(data.size()))
                               : natsConnection_Publish(conn, subject.c_str(), data.data(),
                                                        static_cast<int>(data.size()));
    if (s != NATS_OK)
        SetThreadError(std::string("Not sent: ") + natsStatus_GetText(s));
    // What is sent is buffered for throughput; a request or a reply, which somebody waits for,
    // goes out at once (with everything sent before it).
    if (s == NATS_OK && now && natsConnection_Status(conn) == NATS_CONN_STATUS_CONNECTED)
        natsConnection_FlushTimeout(conn, 1000);
}

void NatsTransport::Announce(const std::string& address, const Local& local, const std::string& previous,
                             bool answer)
{
    Presence presence;
    presence.op = Presence::Here;
    presence.answer = answer;
    presence.client = local.client;
    presence.instance = instance_;
    presence.leaseMs = 3 * config_.heartbeatMs;
    presence.clientName = local.clientName;
    presence.previous = previous;
    Publish("lxp." + AddressTokens(address), WritePresence(presence));
    if (local.judge && !local.addresses.empty() && address == local.addresses.front()) {
        presence.client = false;
        presence.clientName.clear();
        presence.previous.clear();
        Publish("lxa." + AddressTokens(address), WritePresence(presence));
    }
}

void NatsTransport::AnnounceGone(const std::string& address, const Local& local, bool renaming)
{
    Presence presence;
    presence.op = Presence::Gone;
    presence.client = local.client;
    presence.renaming = renaming;
    presence.instance = instance_;
    presence.clientName = local.clientName;
    Publish("lxp." + AddressTokens(address), WritePresence(presence));
    if (local.judge && !renaming)
        Publish("lxa." + AddressTokens(address), WritePresence(presence));
}

void NatsTransport::Beat()
{
    Actions later;
    bool roll = false;
    dropLog_.Flush();
    goneLog_.Flush();
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        if (!online_) {
            nextBeat_ = now + std::chrono::milliseconds(config_.heartbeatMs);
            return;
        }
        const bool answer = answerDue_;
        roll = std::exchange(rollDue_, false);
        if (roll)
            rollAt_ = now;
        const bool due = now >= nextBeat_ || roll || (answer && now - lastAnnounce_ >= kAnswerGap);
        if (due) {
            answerDue_ = false;
            for (auto& [endpoint, local] : locals_)
                for (const auto& address : local.addresses)
                    Announce(address, local, {}, answer);
            lastAnnounce_ = now;
            nextBeat_ = now + std::chrono::milliseconds(config_.heartbeatMs);
        }
        std::vector<std::string> expired;
        for (auto& [address, entry] : directory_)
            if (entry.instance != instance_ && entry.expires < now)
                expired.push_back(address);
        for (const auto& address : expired)
            if (goneLog_.Allow(NodeOf(address)))
                LarnixPrint("Larnix: '%s' stopped announcing itself: it is gone\n", address.c_str());
        if (!expired.empty())
            GoneLocked(expired, later);
        // After the announcements: the exchange hears of the client before its login.
        RenewLoginsLocked(now);
        // Requests that timed out at their sender are forgotten.
        for (auto o = outgoing_.begin(); o != outgoing_.end();) {
            bool finished;
            {
                std::lock_guard pendingLock(o->second.pending->mutex);
                finished = o->second.pending->finished;
            }
            o = finished ? outgoing_.erase(o) : std::next(o);
        }
    }
    if (roll)
        Publish("lxroll", {});
    for (auto& action : later)
        action();
}

void NatsTransport::RenewLoginsLocked(Clock::time_point now)
{
    if (authority_.empty())
        return;
    for (auto& [endpoint, local] : locals_) {
        if (!local.client || local.connected || !local.renewDue || local.accepted.Empty() ||
            local.addresses.empty() || now < local.renewAt)
            continue;
        LarnixPrint("Larnix: logging '%s' in again at the exchange\n", local.accepted.user.c_str());
        LarnixMsg body;
        LarnixMsgCompose(&body, "ccc", local.accepted.user.c_str(), local.accepted.password.c_str(),
                         local.accepted.extra.c_str());
        Publish("lx." + AddressTokens(authority_) + ".l." + AddressTokens(local.addresses.front()),
                WriteFrame(kLarnixClassControl, 0, 0, nullptr, body.body, body.length));
        if (body.body)
            std::fill(body.body, body.body + body.length, 0);
        local.asked = local.accepted;
        local.renewAt = now + local.renewWait;
        local.renewWait = std::min<Clock::duration>(2 * local.renewWait, kLongestRenewWait);
    }
}

void NatsTransport::WaitSettled()
{
    std::unique_lock lock(mutex_);
    if (settled_)
        return;
    const auto most = std::chrono::milliseconds(config_.heartbeatMs) + 2 * kSettleQuiet;
    changed_.wait_until(lock, rollAt_ + most, [this] {
        const auto now = Clock::now();
        return stopping_ || (online_ && now - rollAt_ >= kSettleQuiet && now - lastPresence_ >= kSettleQuiet);
    });
    settled_ = online_;
}

// ---------------------------------------------------------------------------------------------
// Callbacks of the NATS client library

void NatsTransport::OnMessage(natsConnection*, natsSubscription*, natsMsg* msg, void* closure)
{
    t_received.reset(msg);
    static_cast<NatsTransport*>(closure)->Receive(msg);
    t_received.reset();
}

void NatsTransport::OnSubscriptionDone(void* closure)
{
    auto* self = static_cast<NatsTransport*>(closure);
    std::lock_guard lock(self->mutex_);
    --self->activeSubs_;
    self->changed_.notify_all();
}

void NatsTransport::OnDisconnected(natsConnection* nc, void* closure)
{
    auto* self = static_cast<NatsTransport*>(closure);
    Actions later;
    {
        std::lock_guard lock(self->mutex_);
        if (!self->online_ || nc != self->conn_.load())
            return;
        self->online_ = false;
        if (!self->stopping_)
            LarnixPrint("Larnix: the connection to the NATS server is lost; reconnecting\n");
        self->ConnectionLostLocked(later);
    }
    for (auto& action : later)
        action();
}

void NatsTransport::OnReconnected(natsConnection* nc, void* closure)
{
    auto* self = static_cast<NatsTransport*>(closure);
    {
        std::lock_guard lock(self->mutex_);
        if (self->stopping_ || nc != self->conn_.load())
            return;
        LarnixPrint("Larnix: connected to the NATS server\n");
        if (std::exchange(self->forgotOthers_, false)) {
            // This side forgot the others and what it had opened with them when the connection
            // went, but they may not have lost theirs (on other nodes of a cluster, or only this
            // side's connection broke): it comes back as a new holder of its addresses, so that
            // they forget in turn what they hold of it (a session at the exchange, a stream).
            const std::uint64_t before = self->instance_;
            self->instance_ = self->NewInstance();
            for (auto& [address, entry] : self->directory_)
                if (entry.instance == before)
                    entry.instance = self->instance_;
        }
        self->online_ = true;
        self->maxPayload_ = std::min<std::int64_t>(self->config_.maxMessageBytes, natsConnection_GetMaxPayload(nc));
        self->rollDue_ = true;
        self->settled_ = false;
        self->rollAt_ = Clock::now();
    }
    self->changed_.notify_all();
}

void NatsTransport::OnClosed(natsConnection* nc, void* closure)
{
    auto* self = static_cast<NatsTransport*>(closure);
    Actions later;
    {
        std::lock_guard lock(self->mutex_);
        self->lastClosed_ = nc;
        if (nc != self->conn_.load()) {
            self->changed_.notify_all();
            return;
        }
        self->closed_ = true;
        if (!self->stopping_) {
            // The client library gave up (the server refused the credentials again and again):
            // what was reachable is gone, and a new connection is tried with the credentials read
            // again.
            const char* text = nullptr;
            natsConnection_GetLastError(nc, &text);
            LarnixPrint("Larnix: the NATS server closed the connection (%s); connecting again\n",
                        text && *text ? text : "no reason given");
            if (self->online_)
                self->ConnectionLostLocked(later);
            self->rebuildDue_ = true;
            self->rebuildWait_ = kFirstRebuildWait;
            self->rebuildAt_ = Clock::now() + self->rebuildWait_;
        }
        self->online_ = false;
        self->changed_.notify_all();
    }
    for (auto& action : later)
        action();
}

void NatsTransport::OnError(natsConnection* nc, natsSubscription*, natsStatus status, void*)
{
    const char* text = nullptr;
    natsConnection_GetLastError(nc, &text);
    LarnixPrint("Larnix: the NATS server reports: %s (%s)\n", natsStatus_GetText(status), text ? text : "");
}

// ---------------------------------------------------------------------------------------------
// Receiving

void NatsTransport::LogDropped(const char* what, const std::string& sender, std::size_t bytes)
{
    if (dropLog_.Allow(NodeOf(sender)))
        LarnixPrint("Larnix: dropped %s from '%s' (%zu bytes)\n", what, sender.c_str(), bytes);
}

void NatsTransport::Receive(natsMsg* msg)
{
    const std::string_view subject = natsMsg_GetSubject(msg);
    const std::string_view data(natsMsg_GetData(msg), static_cast<std::size_t>(natsMsg_GetDataLength(msg)));
    thread_local std::vector<std::string_view> tokens;  // the delivery thread's, for every message
    SplitSubject(subject, tokens);
    if (tokens.empty())
        return;
    if (tokens[0] == "lxroll") {
        std::lock_guard lock(mutex_);
        answerDue_ = true;
        changed_.notify_all();
        return;
    }
    if ((tokens[0] == "lxp" || tokens[0] == "lxa") && tokens.size() == 3) {
        std::string shown;
        const auto address = NetworkAddress(tokens[1], tokens[2], shown);
        if (!address) {
            LogDropped("a presence announcement of an address that cannot be held", shown, data.size());
            return;
        }
        ReceivePresence(*address, tokens[0] == "lxa", data);
        return;
    }
    if (tokens[0] == "lxv" && tokens.size() == 5) {
        std::string shownTo, shownFrom;
        const auto to = NetworkAddress(tokens[1], tokens[2], shownTo);
        const auto from = NetworkAddress(tokens[3], tokens[4], shownFrom);
        if (!to || !from) {
            LogDropped("a login verdict", shownFrom, data.size());
            return;
        }
        ReceiveVerdict(*to, *from, data);
        return;
    }
    if (tokens[0] == "lx" && (tokens.size() == 6 || tokens.size() == 7)) {
        ReceiveAddressed(tokens, msg, data);
        return;
    }
    LogDropped("a message on an unknown subject", "(unreadable)", data.size());
}

void NatsTransport::ReceiveAddressed(const std::vector<std::string_view>& tokens, natsMsg* msg,
                                     std::string_view data)
{
    // A stream of messages between two addresses repeats one subject: its addresses are read once.
    struct Decoded {
        std::string tokens;
        std::optional<std::string> to, from;
        std::string shownTo, shownFrom;
        std::string fromNode;
    };
    thread_local Decoded last;
    const std::string_view pair(tokens[1].data(), static_cast<std::size_t>(tokens[5].end() - tokens[1].begin()));
    if (last.tokens != pair) {
        last.tokens.assign(pair);
        last.to = NetworkAddress(tokens[1], tokens[2], last.shownTo);
        last.from = NetworkAddress(tokens[4], tokens[5], last.shownFrom);
        last.fromNode = last.from ? NodeOf(*last.from) : std::string();
    }
    const std::optional<std::string>& to = last.to;
    const std::optional<std::string>& from = last.from;
    const std::string_view kind = tokens[3];
    const std::string& sender = last.shownFrom;
    std::uint64_t seq = 0;
    if (tokens.size() == 7) {
        const std::string digits = Text(tokens[6]);
        if (digits.empty() || digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string::npos) {
            LogDropped("a malformed message", sender, data.size());
            return;
        }
        seq = std::stoull(digits);
    }
    const bool numbered = kind == "q" || kind == "r";
    if (!to || !from || (kind != "m" && kind != "q" && kind != "r" && kind != "l") || numbered != (tokens.size() == 7)) {
        LogDropped("a malformed message", sender, data.size());
        return;
    }
    if (kind == "r") {
        std::shared_ptr<Pending> pending;
        std::uint16_t type = 0;
        {
            std::lock_guard lock(mutex_);
            auto it = outgoing_.find(seq);
            if (it == outgoing_.end())
                return; // answered, timed out or failed already
            if (it->second.target != *from) {
                LogDropped("a reply from an address that was not asked", sender, data.size());
                return;
            }
            pending = std::move(it->second.pending);
            type = it->second.type;
            outgoing_.erase(it);
        }
        if (natsMsg_IsNoResponders(msg)) {
            pending->Finish(MakeErrorReply(kErrAddressNotFound, type));
            return;
        }
        const auto frame = ReadFrame(data);
        if (!frame) {
            LogDropped("a malformed reply", sender, data.size());
            pending->Finish(MakeErrorReply(kErrNotAnswered, type));
            return;
        }
        auto reply = std::make_unique<LarnixMsg>();
        reply->msgClass = frame->msgClass;
        reply->type = frame->type;
        reply->flags = frame->flags;
        reply->sender = DupText(from->c_str());
        if (frame->hasError)
            reply->error = DupText(frame->error.c_str());
        LarnixSetMsgBody(reply.get(), frame->body.data(), static_cast<std::uint32_t>(frame->body.size()));
        pending->Finish(std::move(reply));
        return;
    }

    if (static_cast<std::int64_t>(data.size()) > maxPayload_) {
        LogDropped("an oversized message", sender, data.size());
        return;
    }
    const auto frame = ReadFrame(data);
    if (!frame || frame->hasError) {
        LogDropped("a malformed message", sender, data.size());
        return;
    }
    std::unique_lock lock(mutex_, std::defer_lock);
    LockSpinning(lock);
    Local* local = OwnerLocked(*to);
    if (!local)
        return; // it left meanwhile
    std::shared_ptr<std::uint64_t> queuedCounter;  // the sender node's bytes waiting
    {
        if (kind == "l") {
            // A login (or logout) to the exchange's judge.
            auto judge = local->judge;
            const std::string client = *from;
            std::string body(frame->body);
            std::weak_ptr<NatsTransport> weak = weak_from_this();
            const std::string at = *to;
            if (!judge)
                return;
            Inbound login;
            login.task = [weak, judge, body, client, at] {
                LarnixMsg request;
                LarnixSetMsgBody(&request, body.data(), static_cast<std::uint32_t>(body.size()));
                const char* user = nullptr;
                const char* password = nullptr;
                const char* extra = nullptr;
                if (!LarnixMsgParse(&request, "ccc", &user, &password, &extra))
                    return;
                LarnixPeer::LoginVerdict verdict;
                judge(user, password, extra, client, verdict);
                if (auto self = weak.lock())
                    self->SendVerdict(at, client, verdict.user.empty() ? std::string(user) : verdict.user, verdict);
            };
            EnqueueLocked(*local, std::move(login));
            return;
        }
        const std::string& node = last.fromNode;
        auto& counter = local->queued[node];
        if (!counter)
            counter = std::make_shared<std::uint64_t>(0);
        std::uint64_t& queued = *counter;
        if (queued + data.size() > config_.peerQueueBytes) {
            if (local->dropping.insert(node).second && dropLog_.Allow(node))
                LarnixPrint("Larnix: '%s' holds %llu bytes from the addresses of '%s' not yet handled: dropping what "
                            "they send (first a message of %zu bytes from '%s')\n",
                            to->c_str(), static_cast<unsigned long long>(queued), node.c_str(), data.size(),
                            from->c_str());
            if (kind == "q") {
                // The sender learns it at once rather than at its time-out.
                Publish("lx." + AddressTokens(*from) + ".r." + AddressTokens(*to) + "." + std::to_string(seq),
                        WriteFrame(0, frame->type, 0, kErrNotAnswered, nullptr, 0));
            }
            return;
        }
        if (!local->dropping.empty())
            local->dropping.erase(node);
        queued += data.size();
        queuedCounter = counter;
        // The exchange speaking for itself keeps the client's link state in step with what it says.
        if (local->client && frame->msgClass == kLarnixClassSystem && *from == authority_) {
            if (frame->type == kSysMsgConnected)
                local->connected = true;
            else if (frame->type == kSysMsgRefused || frame->type == kSysMsgDropped ||
                     frame->type == kSysMsgDisconnected)
                local->connected = false;
        }
    }
    Inbound item;
    // Queued as it came: this thread copies nothing, and the message read from it on the delivery
    // thread stays in that thread's cache.
    item.network = std::move(t_received);
    item.queued = std::move(queuedCounter);
    item.bytes = data.size();
    if (kind == "q") {
        item.pending = std::make_shared<Pending>();
        // The replier gives up a little before its sender does: a reply is never taken for sent
        // when the sender may no longer take it.
        const std::uint32_t margin = std::min<std::uint32_t>(frame->timeoutMs / 4, 250);
        item.pending->deadline = frame->timeoutMs
                                     ? Clock::now() + std::chrono::milliseconds(frame->timeoutMs - margin)
                                     : Clock::time_point::max();
        std::weak_ptr<NatsTransport> weak = weak_from_this();
        const std::string subject =
            "lx." + AddressTokens(*from) + ".r." + AddressTokens(*to) + "." + std::to_string(seq);
        item.pending->sendBack = [weak, subject](MsgPtr reply) {
            auto self = weak.lock();
            if (!self || !reply)
                return;
            self->Publish(subject,
                          WriteFrame(reply->msgClass, reply->type, reply->flags, reply->error, reply->body, reply->length),
                          nullptr, true);
        };
    }
    EnqueueLocked(*local, std::move(item));
}

void NatsTransport::ReceiveVerdict(const std::string& to, const std::string& from, std::string_view data)
{
    const auto frame = ReadFrame(data);
    if (!frame || frame->type > LarnixPeer::LoginVerdict::LoggedOut) {
        LogDropped("a malformed login verdict", from, data.size());
        return;
    }
    LarnixMsg body;
    LarnixSetMsgBody(&body, frame->body.data(), static_cast<std::uint32_t>(frame->body.size()));
    const char* text = nullptr;
    const char* user = nullptr;
    if (!LarnixMsgParse(&body, "cc", &text, &user)) {
        LogDropped("a malformed login verdict", from, data.size());
        return;
    }
    Actions later;
    {
        std::lock_guard lock(mutex_);
        Local* local = OwnerLocked(to);
        if (!local || !local->client)
            return;
        ApplyVerdictLocked(*local, user, static_cast<LarnixPeer::LoginVerdict::Kind>(frame->type), text, later);
    }
    for (auto& action : later)
        action();
}

void NatsTransport::ReceivePresence(const std::string& address, bool authority, std::string_view data)
{
    const auto presence = ReadPresence(data);
    if (!presence) {
        LogDropped("a malformed presence announcement", address, data.size());
        return;
    }
    if (presence->instance == instance_)
        return; // our own, applied when it was made
    Actions later;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        if (presence->answer)
            lastPresence_ = now;
        changed_.notify_all();
        if (authority) {
            if (presence->op == Presence::Here)
                authority_ = address;
            else if (authority_ == address)
                authority_.clear();
            return;
        }
        // The holder's word on how long its announcement holds is taken up to three of this
        // side's heartbeats.
        const auto lease = std::chrono::milliseconds(std::min<std::uint64_t>(presence->leaseMs, 3ull * config_.heartbeatMs));
        auto it = directory_.find(address);
        if (presence->op == Presence::Here && it != directory_.end() && it->second.instance != presence->instance &&
            it->second.instance != instance_) {
            // Another process holds the address now (its holder started again): the old one is
            // gone, and what was opened at it with it.
            GoneLocked({address}, later);
            it = directory_.end();
        }
        if (presence->op == Presence::Gone) {
            if (it == directory_.end() || it->second.instance != presence->instance)
                return;
            if (presence->renaming) {
                // The holder takes another address next: no one is told this one went.
                renaming_[presence->instance] = address;
                directory_.erase(it);
                return;
            }
            GoneLocked({address}, later);
        } else if (it != directory_.end()) {
            it->second.expires = now + lease;
            it->second.seen = now;
        } else {
            Entry entry;
            entry.instance = presence->instance;
            entry.client = presence->client;
            entry.clientName = presence->clientName;
            entry.expires = now + lease;
            entry.seen = now;
            std::string previous;
            auto r = renaming_.find(presence->instance);
            if (r != renaming_.end() && r->second == presence->previous) {
                previous = r->second;
                renaming_.erase(r);
            }
            ArrivedLocked(address, entry, previous, later);
        }
    }
    for (auto& action : later)
        action();
}

// ---------------------------------------------------------------------------------------------
// The directory

std::vector<std::string> NatsTransport::AddressesLocked() const
{
    std::vector<std::string> all;
    for (const auto& [address, entry] : directory_)
        all.push_back(address);
    return all;
}

NatsTransport::Local* NatsTransport::FindLocked(const std::shared_ptr<Endpoint>& endpoint)
{
    auto it = locals_.find(endpoint.get());
    return it == locals_.end() ? nullptr : &it->second;
}

NatsTransport::Local* NatsTransport::OwnerLocked(const std::string& address)
{
    auto it = owned_.find(address);
    if (it == owned_.end())
        return nullptr;
    auto local = locals_.find(it->second);
    return local == locals_.end() ? nullptr : &local->second;
}

void NatsTransport::TellWatchersLocked(const LarnixPeer::ClientEvent& event, Actions&)
{
    for (auto& [endpoint, local] : locals_) {
        if (!local.watch)
            continue;
        Inbound item;
        item.task = [watch = local.watch, event] { (*watch)(event); };
        EnqueueLocked(local, std::move(item));
    }
}

void NatsTransport::EnqueueLocked(Local& local, Inbound item)
{
    local.inbound.push_back(std::move(item));
    // One writer at a time (under the lock): a plain store, where a locked add would wait for the
    // line the delivery thread keeps reading.
    local.arrivals->store(local.arrivals->load(std::memory_order_relaxed) + 1, std::memory_order_release);
    if (local.draining)
        return;
    local.draining = true;
    std::weak_ptr<NatsTransport> weak = weak_from_this();
    Endpoint* key = local.endpoint.get();
    local.endpoint->QueueTask([weak, key] {
        if (auto self = weak.lock())
            self->Drain(key);
    });
}

void NatsTransport::EnqueueSystemLocked(Local& local, std::uint16_t type, const std::vector<std::string>& texts)
{
    Inbound item;
    item.msg = Bus::MakeSystem(type, texts);
    EnqueueLocked(local, std::move(item));
}

void NatsTransport::Drain(Endpoint* key)
{
    // At most this many a call: ticks and completions of the endpoint keep their turn.
    constexpr std::size_t kBatch = 256;
    // A stream that outpaces the thread is taken in rounds of about this many, or what came within
    // kGatherTime, or what came before the stream paused for kGatherGap.
    constexpr std::size_t kGather = 64;
    constexpr auto kGatherTime = std::chrono::microseconds(100);
    constexpr auto kGatherGap = std::chrono::microseconds(20);
    // The delivery thread's, for every batch (a handler never drains on its own thread).
    thread_local std::vector<Inbound> batch;
    thread_local MsgPtr work;
    // What the round read from the network, let go together after it: the client library frees
    // messages on a thread of its own, woken by the first let go while it waits, so one at a time
    // would cost a wake-up each on this thread, which the stream waits for.
    thread_local std::vector<NatsMsgPtr> read;
    thread_local const bool look = CpusToRunOn() > 1;
    batch.clear();
    std::shared_ptr<Endpoint> endpoint;
    std::shared_ptr<std::atomic<std::uint64_t>> arrivals;
    std::size_t handled = 0;
    std::unique_lock lock(mutex_, std::defer_lock);
    LockSpinning(lock);
    for (;;) {
        // Under one hold of the lock: what the last round handled is given back, the next taken.
        auto it = locals_.find(key);
        if (it == locals_.end()) {
            batch.clear();
            return;
        }
        Local& local = it->second;
        if (!endpoint) {
            endpoint = local.endpoint;
            arrivals = local.arrivals;
        }
        for (Inbound& item : batch)
            if (item.queued)
                *item.queued -= std::min<std::uint64_t>(*item.queued, item.bytes);
        batch.clear();
        if (local.inbound.empty()) {
            local.draining = false;
            return;
        }
        if (handled >= kBatch)
            break;
        const std::uint64_t seen = arrivals->load(std::memory_order_acquire);
        while (!local.inbound.empty() && handled + batch.size() < kBatch) {
            batch.push_back(std::move(local.inbound.front()));
            local.inbound.pop_front();
        }
        lock.unlock();
        bool onlyPosts = true;  // no sender waits for a reply to the round's messages
        for (Inbound& item : batch) {
            // Closed meanwhile (perhaps by the handler itself): nothing more is handed to it.
            if (endpoint->IsStopping()) {
                endpoint->EndHandling();
                batch.clear();
                read.clear();
                return;
            }
            if (item.task) {
                item.task();
                item.task = nullptr;
            } else {
                onlyPosts = onlyPosts && !item.pending;
                // What came from the network is read into the one message this thread keeps for it.
                MsgPtr& msg = item.network ? work : item.msg;
                if (item.network) {
                    if (!work)
                        work = std::make_unique<LarnixMsg>();
                    const bool readable = ReadQueued(item.network.get(), *work);
                    read.push_back(std::move(item.network));
                    if (!readable) {
                        if (item.pending)
                            item.pending->Finish(MakeErrorReply(kErrNotAnswered, work->type));
                        continue;
                    }
                }
                endpoint->HandleMessage(msg, std::move(item.pending));
                // The kept message serves the next one read from the network; a queued one just goes.
                if (&msg == &work && work)
                    ReadyForReuse(*work);
            }
        }
        endpoint->EndHandling();
        read.clear();
        handled += batch.size();
        // In a stream the next message is usually a few microseconds away: looking for it a moment
        // saves putting the thread to sleep and waking it for every message, and a round for every
        // few. With one core to run on, the receiving thread cannot run while this one looks; after
        // the first microseconds the look gives way to any thread waiting for the core.
        const std::uint64_t arrived = arrivals->load(std::memory_order_acquire) - seen;
        if (look && handled < kBatch && arrived && arrived < batch.size() && onlyPosts && batch.size() < kGather) {
            // A small round of posts, and more came while it was handled, though fewer than it
            // held: a stream this thread keeps ahead of. The next round is let grow while the
            // receiving thread has the lock to itself; taken a message or two at a time, the two
            // would fight for it at every message. A pause in the stream ends the wait: what came
            // is not held for the rest. A thread that falls behind (as many came as it handled)
            // never waits: it takes what came at once.
            const auto start = Clock::now();
            std::uint64_t last = arrivals->load(std::memory_order_acquire);
            auto lastCame = start;
            SpinUntil(start + kGatherTime, [&, looks = 0u]() mutable {
                const std::uint64_t now = arrivals->load(std::memory_order_acquire);
                if (now - seen >= kGather)
                    return true;
                if (now != last) {
                    last = now;
                    lastCame = Clock::now();
                    return false;
                }
                return ++looks % 16 == 0 && Clock::now() - lastCame >= kGatherGap;
            });
        } else if (look && handled < kBatch && !arrived) {
            const auto start = Clock::now();
            const auto yieldAfter = start + std::chrono::microseconds(5);
            const auto until = start + std::chrono::microseconds(50);
            for (unsigned i = 1; arrivals->load(std::memory_order_acquire) == seen; ++i) {
                if (i % 16 != 0) {
                    SpinPause();
                    continue;
                }
                const auto now = Clock::now();
                if (now >= until)
                    break;
                if (now >= yieldAfter)
                    std::this_thread::yield();
            }
        }
        LockSpinning(lock);
    }
    lock.unlock();
    std::weak_ptr<NatsTransport> weak = weak_from_this();
    endpoint->QueueTask([weak, key] {
        if (auto self = weak.lock())
            self->Drain(key);
    });
}

bool NatsTransport::ReadQueued(natsMsg* network, LarnixMsg& msg)
{
    // The delivery thread's: a stream between two addresses repeats one subject, read once.
    struct Route {
        std::string tokens, to, from;
    };
    thread_local std::vector<std::string_view> tokens;
    thread_local Route last;
    const std::string_view data(natsMsg_GetData(network), static_cast<std::size_t>(natsMsg_GetDataLength(network)));
    const auto frame = ReadFrame(data);
    if (!frame)
        return false;
    // Receive checked the subject and the frame before it queued them: "lx.", the two addresses'
    // tokens, and a request's number.
    const std::string_view subject = natsMsg_GetSubject(network);
    const std::string_view rest = subject.substr(std::min<std::size_t>(3, subject.size()));
    const std::size_t n = last.tokens.size();
    if (n == 0 || rest.substr(0, n) != last.tokens || (rest.size() > n && rest[n] != '.')) {
        SplitSubject(subject, tokens);
        if (tokens.size() < 6)
            return false;
        last.tokens.assign(tokens[1].data(), static_cast<std::size_t>(tokens[5].end() - tokens[1].begin()));
        last.to = AddressFromTokens(tokens[1], tokens[2]).value_or(std::string());
        last.from = AddressFromTokens(tokens[4], tokens[5]).value_or(std::string());
    }
    if (SetWireFields(msg, frame->msgClass, frame->type, frame->flags, last.to.c_str(), last.from.c_str(),
                      frame->body.data(), static_cast<std::uint32_t>(frame->body.size())))
        return true;
    LogDropped("a message (out of memory)", last.from, data.size());
    return false;
}

void NatsTransport::ArrivedLocked(const std::string& address, const Entry& entry, const std::string& previous,
                                  Actions& later)
{
    directory_[address] = entry;
    if (entry.client && !entry.clientName.empty()) {
        if (previous.empty())
            TellWatchersLocked({LarnixPeer::ClientEvent::Arrived, address, {}, entry.clientName}, later);
        else
            TellWatchersLocked({LarnixPeer::ClientEvent::Renamed, address, previous, entry.clientName}, later);
    }
    if (!previous.empty())
        return; // a rename tells no one but the watchers
    // A client that is not connected yet learns every new address; a connected one would take a
    // list for a lost connection.
    for (auto& [endpoint, local] : locals_)
        if (local.client && !local.connected && !local.addresses.empty() && local.addresses.front() != address)
            AddressListDueLocked(local);
}

void NatsTransport::AddressListDueLocked(Local& local)
{
    // One list waits at a time, made when it is handed over: a burst of arrivals costs one list,
    // not a list per arrival.
    if (local.listDue)
        return;
    local.listDue = true;
    Inbound item;
    item.task = [weak = weak_from_this(), key = local.endpoint.get()] {
        if (auto self = weak.lock())
            self->DeliverAddressList(key);
    };
    EnqueueLocked(local, std::move(item));
}

void NatsTransport::DeliverAddressList(Endpoint* key)
{
    MsgPtr list;
    std::shared_ptr<Endpoint> endpoint;
    {
        std::lock_guard lock(mutex_);
        auto it = locals_.find(key);
        if (it == locals_.end())
            return;
        Local& local = it->second;
        local.listDue = false;
        if (local.connected)
            return; // it has had its list before "connected"
        endpoint = local.endpoint;
        list = Bus::MakeSystem(kSysMsgAddressList, AddressesLocked());
    }
    endpoint->HandleMessage(list, nullptr);
    endpoint->EndHandling();
}

void NatsTransport::GoneLocked(const std::vector<std::string>& addresses, Actions& later)
{
    if (addresses.empty())
        return;
    bool authorityGone = false;
    for (const auto& address : addresses) {
        auto it = directory_.find(address);
        if (it == directory_.end())
            continue;
        if (it->second.client && !it->second.clientName.empty())
            TellWatchersLocked({LarnixPeer::ClientEvent::Left, address, {}, it->second.clientName}, later);
        directory_.erase(it);
        if (address == authority_) {
            authority_.clear();
            authorityGone = true;
        }
        // Requests to it are not answered any more.
        for (auto o = outgoing_.begin(); o != outgoing_.end();) {
            if (o->second.target == address) {
                later.push_back([pending = o->second.pending, type = o->second.type] {
                    pending->Finish(MakeErrorReply(kErrAddressNotFound, type));
                });
                o = outgoing_.erase(o);
            } else {
                ++o;
            }
        }
    }
    for (auto& [endpoint, local] : locals_) {
        if (!local.client)
            continue;
        const bool disconnect = authorityGone && local.connected;
        if (disconnect) {
            local.connected = false;
            // The login the exchange accepted is renewed once it is back.
            local.renewDue = !local.accepted.Empty();
            local.renewAt = Clock::now();
            local.renewWait = kFirstRenewWait;
        }
        EnqueueSystemLocked(local, kSysMsgAddressGone, addresses);
        if (disconnect)
            EnqueueSystemLocked(local, kSysMsgDisconnected, {});
    }
}

void NatsTransport::ConnectionLostLocked(Actions& later)
{
    forgotOthers_ = true;
    std::vector<std::string> gone;
    for (auto& [address, entry] : directory_)
        if (entry.instance != instance_)
            gone.push_back(address);
    GoneLocked(gone, later);
    FailOutgoingLocked(later);
}

void NatsTransport::FailOutgoingLocked(Actions& later)
{
    for (auto& [seq, outgoing] : outgoing_)
        later.push_back([pending = outgoing.pending, type = outgoing.type] {
            pending->Finish(MakeErrorReply(kErrAddressNotFound, type));
        });
    outgoing_.clear();
}

bool NatsTransport::RenameLocked(Local& local, const std::string& to, Actions& later)
{
    const std::string from = local.addresses.front();
    if (from == to)
        return true;
    auto held = directory_.find(to);
    if (!IsValidAddress(to) || (held != directory_.end()))
        return false;
    // Subscribing takes the server's word; done outside our lock by the caller's actions would
    // reorder it behind later messages, so it is done here (the library's calls do not call back).
    const std::string tokens = AddressTokens(to);
    natsSubscription* messages = nullptr;
    natsSubscription* verdicts = nullptr;
    natsConnection* const conn = conn_.load();
    if (natsConnection_Subscribe(&messages, conn, ("lx." + tokens + ".>").c_str(), &OnMessage, this) != NATS_OK)
        return false;
    natsSubscription_SetPendingLimits(messages, -1, -1);
    natsSubscription_SetOnCompleteCB(messages, &OnSubscriptionDone, this);
    ++activeSubs_;
    if (natsConnection_Subscribe(&verdicts, conn, ("lxv." + tokens + ".>").c_str(), &OnMessage, this) == NATS_OK) {
        natsSubscription_SetPendingLimits(verdicts, -1, -1);
        natsSubscription_SetOnCompleteCB(verdicts, &OnSubscriptionDone, this);
        ++activeSubs_;
    }
    auto old = subs_.find(from);
    if (old != subs_.end()) {
        natsSubscription_Unsubscribe(old->second.first);
        natsSubscription_Unsubscribe(old->second.second);
        retired_.push_back(old->second.first);
        retired_.push_back(old->second.second);
        subs_.erase(old);
    }
    subs_[to] = {messages, verdicts};
    AnnounceGone(from, local, true);
    local.addresses.front() = to;
    owned_.erase(from);
    owned_[to] = local.endpoint.get();
    auto entry = directory_[from];
    directory_.erase(from);
    directory_[to] = entry;
    Announce(to, local, from);
    if (local.client && !local.clientName.empty())
        TellWatchersLocked({LarnixPeer::ClientEvent::Renamed, to, from, local.clientName}, later);
    return true;
}

void NatsTransport::ApplyVerdictLocked(Local& client, const std::string& user, LarnixPeer::LoginVerdict::Kind kind,
                                       const std::string& text, Actions& later)
{
    switch (kind) {
    case LarnixPeer::LoginVerdict::Connected: {
        if (!client.addresses.empty() && !client.clientName.empty() && !user.empty()) {
            const std::string wanted = user + "." + client.clientName;
            if (!RenameLocked(client, wanted, later))
                LarnixPrint("Larnix: the client at '%s' cannot take the address '%s': it is taken or no valid "
                            "address; the client keeps its address\n",
                            client.addresses.front().c_str(), wanted.c_str());
        }
        // The reachable addresses go before "connected": once connected, a list means a lost link.
        client.connected = true;
        client.renewDue = false;
        if (!client.asked.Empty()) {
            client.accepted.Wipe();
            client.accepted = std::move(client.asked);
            client.asked = LoginRequest();
        }
        EnqueueSystemLocked(client, kSysMsgAddressList, AddressesLocked());
        EnqueueSystemLocked(client, kSysMsgConnected, {text});
        break;
    }
    case LarnixPeer::LoginVerdict::Refused:
        // A refused login is never renewed, nor one the exchange dropped or the user ended.
        client.connected = false;
        ForgetLoginLocked(client);
        EnqueueSystemLocked(client, kSysMsgRefused, {text});
        break;
    case LarnixPeer::LoginVerdict::Dropped:
        client.connected = false;
        ForgetLoginLocked(client);
        EnqueueSystemLocked(client, kSysMsgDropped, {text});
        break;
    case LarnixPeer::LoginVerdict::LoggedOut:
        client.connected = false;
        ForgetLoginLocked(client);
        break;
    case LarnixPeer::LoginVerdict::None:
        break;
    }
}

void NatsTransport::ForgetLoginLocked(Local& client)
{
    client.asked.Wipe();
    client.accepted.Wipe();
    client.renewDue = false;
}

bool NatsTransport::SendVerdict(const std::string& from, const std::string& to, const std::string& user,
                                const LarnixPeer::LoginVerdict& verdict)
{
    if (verdict.kind == LarnixPeer::LoginVerdict::None)
        return true;
    LarnixMsg body;
    LarnixMsgCompose(&body, "cc", verdict.text.c_str(), user.c_str());
    Publish("lxv." + AddressTokens(to) + "." + AddressTokens(from),
            WriteFrame(0, static_cast<std::uint16_t>(verdict.kind), 0, nullptr, body.body, body.length));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Operations

bool NatsTransport::AttachClient(const std::shared_ptr<Endpoint>& client, const std::string& clientName,
                                 const std::string& address)
{
    {
        // A workstation's credentials (its user "firm@workstation") let it send only under its
        // own node: a client set up for another user could take no address of its own.
        std::lock_guard lock(mutex_);
        const std::string node = NodeOf(address);
        if (credentialsUser_.find('@') != std::string::npos && address.find('.') != std::string::npos &&
            node != credentialsUser_) {
            SetThreadError("The workstation is set up for the user \"" + node + "\" but its credentials (" +
                           config_.credentialsFile + ") are those of \"" + credentialsUser_ + "\"");
            return false;
        }
    }
    WaitSettled();
    {
        std::lock_guard lock(mutex_);
        if (HeldLocked(address, true))
            return false;
    }
    if (!SubscribeAddress(address))
        return false;
    Actions later;
    {
        std::lock_guard lock(mutex_);
        Local& local = locals_[client.get()];
        local.endpoint = client;
        local.client = true;
        local.clientName = clientName;
        local.addresses = {address};
        owned_[address] = client.get();
        std::vector<std::string> reachable = AddressesLocked();
        reachable.push_back(address);
        std::sort(reachable.begin(), reachable.end());
        reachable.erase(std::unique(reachable.begin(), reachable.end()), reachable.end());
        EnqueueSystemLocked(local, kSysMsgAddressList, reachable);
        Entry entry;
        entry.instance = instance_;
        entry.client = true;
        entry.clientName = clientName;
        ArrivedLocked(address, entry, {}, later);
        if (online_)
            Announce(address, local);
    }
    for (auto& action : later)
        action();
    return true;
}

bool NatsTransport::Login(const std::shared_ptr<Endpoint>& client, const std::string& user,
                          const std::string& password, const std::string& extra)
{
    std::string subject;
    {
        std::unique_lock lock(mutex_);
        // Not heard of yet: the exchange announces itself within a heartbeat.
        changed_.wait_for(lock, std::chrono::milliseconds(config_.heartbeatMs) + 2 * kSettleQuiet,
                          [this] { return stopping_ || !authority_.empty(); });
        Local* local = FindLocked(client);
        if (password.empty() && local) {
            local->connected = false;
            ForgetLoginLocked(*local);
        }
        if (authority_.empty() || !online_) {
            SetThreadError("The exchange is not reachable");
            return false;
        }
        if (!local || local->addresses.empty()) {
            SetThreadError(kErrNoSenderAddress);
            return false;
        }
        subject = "lx." + AddressTokens(authority_) + ".l." + AddressTokens(local->addresses.front());
        if (!password.empty()) {
            local->asked.Wipe();
            local->asked = {user, password, extra};
        }
    }
    LarnixMsg body;
    LarnixMsgCompose(&body, "ccc", user.c_str(), password.c_str(), extra.c_str());
    Publish(subject, WriteFrame(kLarnixClassControl, 0, 0, nullptr, body.body, body.length));
    return true;
}

bool NatsTransport::Register(const std::shared_ptr<Endpoint>& endpoint, const std::string& address)
{
    if (!IsValidAddress(address)) {
        SetThreadError(kErrBadAddress);
        return false;
    }
    WaitSettled();
    {
        std::lock_guard lock(mutex_);
        auto owner = owned_.find(address);
        if (owner != owned_.end())
            return owner->second == endpoint.get();
        if (HeldLocked(address, false))
            return false;
    }
    if (!SubscribeAddress(address))
        return false;
    Actions later;
    {
        std::lock_guard lock(mutex_);
        Local& local = locals_[endpoint.get()];
        local.endpoint = endpoint;
        local.addresses.push_back(address);
        owned_[address] = endpoint.get();
        if (local.judge && local.addresses.size() == 1)
            authority_ = address;
        Entry entry;
        entry.instance = instance_;
        ArrivedLocked(address, entry, {}, later);
        if (online_)
            Announce(address, local);
    }
    for (auto& action : later)
        action();
    return true;
}

bool NatsTransport::Drop(const std::shared_ptr<Endpoint>& endpoint, const std::string& address)
{
    Actions later;
    {
        std::lock_guard lock(mutex_);
        auto owner = owned_.find(address);
        Local* local = FindLocked(endpoint);
        if (owner == owned_.end() || owner->second != endpoint.get() || !local)
            return false;
        owned_.erase(owner);
        const bool primary = local->addresses.front() == address;
        if (online_)
            AnnounceGone(address, *local, false);
        local->addresses.erase(std::remove(local->addresses.begin(), local->addresses.end(), address),
                               local->addresses.end());
        if (primary && local->judge && !local->addresses.empty())
            authority_ = local->addresses.front();
        GoneLocked({address}, later);
    }
    UnsubscribeAddress(address);
    for (auto& action : later)
        action();
    return true;
}

void NatsTransport::Remove(const std::shared_ptr<Endpoint>& endpoint)
{
    Actions later;
    std::vector<std::string> addresses;
    {
        std::lock_guard lock(mutex_);
        Local* local = FindLocked(endpoint);
        if (!local)
            return;
        addresses = local->addresses;
        ForgetLoginLocked(*local);
        // Requests that had not reached the handler yet are not answered: their senders learn it.
        for (Inbound& item : local->inbound)
            if (item.pending)
                later.push_back([pending = std::move(item.pending), type = item.msg ? item.msg->type : 0] {
                    pending->Finish(MakeErrorReply(kErrAddressNotFound, type));
                });
        for (const auto& address : addresses) {
            if (online_)
                AnnounceGone(address, *local, false);
            owned_.erase(address);
        }
        locals_.erase(endpoint.get());
        GoneLocked(addresses, later);
        for (auto o = outgoing_.begin(); o != outgoing_.end();) {
            if (o->second.pending && o->second.pending->owner.lock() == endpoint)
                o = outgoing_.erase(o);
            else
                ++o;
        }
    }
    for (const auto& address : addresses)
        UnsubscribeAddress(address);
    // What this endpoint announced last goes out before a closing connection is torn down.
    natsConnection* const conn = conn_.load();
    if (conn && natsConnection_Status(conn) == NATS_CONN_STATUS_CONNECTED)
        natsConnection_FlushTimeout(conn, 500);
    for (auto& action : later)
        action();
}

std::string NatsTransport::AddressOf(const std::shared_ptr<Endpoint>& endpoint)
{
    std::lock_guard lock(mutex_);
    Local* local = FindLocked(endpoint);
    return local && !local->addresses.empty() ? local->addresses.front() : std::string();
}

void NatsTransport::SetClientWatch(const std::shared_ptr<Endpoint>& peer, LarnixPeer::ClientWatch watch)
{
    std::lock_guard lock(mutex_);
    Local& local = locals_[peer.get()];
    local.endpoint = peer;
    local.watch.reset();
    if (!watch)
        return;
    local.watch = std::make_shared<const LarnixPeer::ClientWatch>(std::move(watch));
    for (const auto& [address, entry] : directory_) {
        if (!entry.client || entry.clientName.empty())
            continue;
        LarnixPeer::ClientEvent event{LarnixPeer::ClientEvent::Arrived, address, {}, entry.clientName};
        Inbound item;
        item.task = [watch = local.watch, event] { (*watch)(event); };
        EnqueueLocked(local, std::move(item));
    }
}

void NatsTransport::SetAuthority(const std::shared_ptr<Endpoint>& peer, LarnixPeer::LoginHandler handler)
{
    std::lock_guard lock(mutex_);
    Local& local = locals_[peer.get()];
    local.endpoint = peer;
    local.judge = std::move(handler);
    if (!local.addresses.empty()) {
        authority_ = local.addresses.front();
        if (online_)
            Announce(local.addresses.front(), local);
    }
}

bool NatsTransport::ApplyLogin(const std::shared_ptr<Endpoint>& exchange, const std::string& client,
                               const std::string& user, const LarnixPeer::LoginVerdict& verdict)
{
    std::string from;
    {
        std::lock_guard lock(mutex_);
        auto it = directory_.find(client);
        if (it == directory_.end() || !it->second.client)
            return false;
        Local* local = FindLocked(exchange);
        if (!local || local->addresses.empty())
            return false;
        from = local->addresses.front();
    }
    return SendVerdict(from, client, user, verdict);
}

bool NatsTransport::HeldLocked(const std::string& address, bool evenByThisProcess)
{
    auto held = directory_.find(address);
    if (held == directory_.end())
        return false;
    // A holder that stopped announcing itself (a workstation started again at once) gives way.
    if ((evenByThisProcess && held->second.instance == instance_) ||
        Clock::now() - held->second.seen < std::chrono::milliseconds(3 * config_.heartbeatMs / 2)) {
        const std::string who = held->second.instance == instance_ ? "this program"
                                : held->second.client      ? "the running workstation of " + NodeOf(address)
                                                           : "another running program";
        SetThreadError("Address \"" + address + "\" is in use: " + who +
                       " holds it, and an address has one holder on the exchange's server");
        return true;
    }
    return false;
}

const std::string* NatsTransport::SenderLocked(const std::shared_ptr<Endpoint>& from, const LarnixMsg* msg,
                                               std::string& reason)
{
    if (!msg->address || !*msg->address) {
        reason = "The message has no address";
        return nullptr;
    }
    Local* local = FindLocked(from);
    if (!local || local->addresses.empty()) {
        reason = kErrNoSenderAddress;
        LarnixPrint("Larnix: connection %llu holds no address: its message class %u type 0x%04X to '%s' is "
                    "not sent\n",
                    static_cast<unsigned long long>(from->connection), static_cast<unsigned>(msg->msgClass),
                    static_cast<unsigned>(msg->type), msg->address);
        return nullptr;
    }
    return &local->addresses.front();
}

int NatsTransport::Post(const std::shared_ptr<Endpoint>& from, const LarnixMsg* msg)
{
    if (!msg) {
        SetThreadError("No message");
        return 0;
    }
    // A sender's buffers serve each of its posts: a stream of posts allocates nothing here.
    thread_local std::vector<std::string> targets;
    thread_local std::string frame;
    std::size_t count = 0;
    const auto target = [&](const char* address) {
        if (count < targets.size())
            targets[count].assign(address);
        else
            targets.emplace_back(address);
        ++count;
    };
    thread_local std::string sender;
    {
        std::lock_guard lock(mutex_);
        std::string reason;
        const std::string* held = SenderLocked(from, msg, reason);
        if (!held) {
            SetThreadError(reason);
            return 0;
        }
        sender.assign(*held);
        // A connection that is down (noticed or not yet) takes nothing: the client library would
        // keep it and send it after a reconnect, to whoever holds the address by then.
        const bool up = online_ && ConnectedNow();
        if (std::strchr(msg->address, '$')) {
            for (const auto& [address, entry] : directory_)
                if (up && AddressMatches(msg->address, address.c_str()))
                    target(address.c_str());
        } else {
            if (!up || !directory_.count(msg->address)) {
                SetThreadError(kErrAddressNotFound);
                return 0;
            }
            target(msg->address);
        }
    }
    WriteFrame(frame, msg->msgClass, msg->type, msg->flags, nullptr, msg->body, msg->length);
    const bool fits = static_cast<std::int64_t>(frame.size()) <= maxPayload_;
    // A sender posting a stream to one address repeats one subject: it is made once.
    struct Made {
        std::string sender, target, subject;
    };
    thread_local Made last;
    for (std::size_t i = 0; fits && i < count; ++i) {
        if (last.sender != sender || last.target != targets[i]) {
            last.sender = sender;
            last.target = targets[i];
            last.subject = "lx." + AddressTokens(targets[i]) + ".m." + AddressTokens(sender);
        }
        Publish(last.subject, frame);
    }
    // A rare large message leaves no large buffer behind in the thread.
    if (frame.capacity() > kKeptFrameBytes)
        std::string().swap(frame);
    if (!fits) {
        SetThreadError("The message is bigger than the server takes");
        return 0;
    }
    return 1;
}

bool NatsTransport::RouteRequest(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request,
                                 const std::shared_ptr<Pending>& pending, std::uint32_t timeoutMs,
                                 std::string& reason)
{
    std::string sender;
    std::uint64_t seq = 0;
    const std::string frame = WriteFrame(request->msgClass, request->type, request->flags, nullptr, request->body,
                                         request->length, timeoutMs);
    {
        std::lock_guard lock(mutex_);
        const std::string* held = SenderLocked(from, request, reason);
        if (!held)
            return false;
        sender = *held;
        if (std::strchr(request->address, '$') || !online_ || !ConnectedNow() || !directory_.count(request->address)) {
            reason = kErrAddressNotFound;
            return false;
        }
        if (static_cast<std::int64_t>(frame.size()) > maxPayload_) {
            reason = "The message is bigger than the server takes";
            return false;
        }
        seq = nextSeq_++;
        outgoing_[seq] = {pending, request->address, request->type};
    }
    const std::string to = AddressTokens(request->address);
    const std::string me = AddressTokens(sender);
    const std::string number = std::to_string(seq);
    const std::string reply = "lx." + me + ".r." + to + "." + number;
    Publish("lx." + to + ".q." + me + "." + number, frame, reply.c_str(), true);
    return true;
}

int NatsTransport::Send(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request, LarnixMsg* reply,
                        std::uint32_t timeoutMs)
{
    if (!request || !reply) {
        SetThreadError("No message");
        return 0;
    }
    std::shared_ptr<Pending> sent;
    const int result = SendBlockingBy(request, reply, timeoutMs,
                                      [&](const std::shared_ptr<Pending>& pending, std::string& reason) {
                                          sent = pending;
                                          return RouteRequest(from, request, pending, timeoutMs, reason);
                                      });
    // A request that timed out forgets its number: a late reply finds nothing to answer.
    std::lock_guard lock(mutex_);
    for (auto it = outgoing_.begin(); it != outgoing_.end(); ++it)
        if (it->second.pending == sent) {
            outgoing_.erase(it);
            break;
        }
    return result;
}

int NatsTransport::AsynchSend(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request,
                              std::function<void(LarnixMsg*)> completion, std::uint32_t timeoutMs)
{
    if (!request) {
        SetThreadError("No message");
        return 0;
    }
    return SendAsyncBy(from, request, std::move(completion), timeoutMs,
                       [&](const std::shared_ptr<Pending>& pending, std::string& reason) {
                           return RouteRequest(from, request, pending, timeoutMs, reason);
                       });
}

} // namespace

std::shared_ptr<Transport> OpenNatsTransport(const LarnixConfig& config)
{
    auto transport = std::make_shared<NatsTransport>(config);
    if (!transport->Connect())
        return nullptr;
    return transport;
}

} // namespace larnix
