#pragma once
// The address registry of the inproc transport and the ways of sending through it. Only the
// library's own files include this.
#include "platform/comm/Endpoint.h"
#include "platform/comm/LarnixMsg.h"
#include "platform/comm/LarnixPeer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace larnix {

// A number no bus of the process has used for its addresses' state.
std::uint64_t NextBusGeneration();

// The address registry of the process. Endpoints are held weakly by their owners' sessions and
// strongly here while an address points at them.
class Bus {
public:
    static Bus& Instance();

    // Adds an address of the endpoint. False when another endpoint holds it, or when it is no valid
    // address (the thread's error then says so).
    bool Register(const std::shared_ptr<Endpoint>& endpoint, const std::string& address);
    // Removes the address; clients are told it is gone (SysMsgAddressGone). False when unknown.
    bool Drop(const std::string& address);
    // Moves an endpoint from one address to another without telling anyone. False when the new
    // address is taken or no valid address.
    bool Rename(const std::shared_ptr<Endpoint>& endpoint, const std::string& from, const std::string& to);
    // Removes every address of the endpoint (as Drop) and forgets it.
    void Remove(const std::shared_ptr<Endpoint>& endpoint);
    void AddClient(const std::shared_ptr<Endpoint>& client, const std::string& clientName);

    std::shared_ptr<Endpoint> Find(const std::string& address);
    // The endpoint at the address and the sender's own address ("" when it holds none), under one
    // hold of the lock: a post's two look-ups. A thread keeps its last answer until an address
    // changes, so that a stream of posts to one address takes no lock here.
    std::shared_ptr<Endpoint> Find(std::string_view address, const std::shared_ptr<Endpoint>& from, std::string& sender);
    // Endpoints whose address matches a pattern with '$' standing for one name (no '.' or '@').
    std::vector<std::shared_ptr<Endpoint>> FindMatching(const std::string& pattern);
    std::vector<std::string> Addresses();
    std::string AddressOf(const std::shared_ptr<Endpoint>& endpoint);
    std::string ClientNameOf(const std::shared_ptr<Endpoint>& client);
    void SetConnected(const std::shared_ptr<Endpoint>& client, bool connected);

    // Peers told of clients arriving, renamed and leaving (on the peer's delivery thread).
    using ClientWatch = LarnixPeer::ClientWatch;
    void SetClientWatch(const std::shared_ptr<Endpoint>& peer, ClientWatch watch);

    // The peer that judges logins, and its judge (runs on that peer's delivery thread).
    using LoginHandler = LarnixPeer::LoginHandler;
    void SetAuthority(const std::shared_ptr<Endpoint>& endpoint, LoginHandler handler);
    std::shared_ptr<Endpoint> Authority(LoginHandler& handler);
    bool IsAuthority(const std::shared_ptr<Endpoint>& endpoint);

    // Sends a system message with an 8-bit text list body to a client: the library's own, marked
    // as such (LarnixMsg::fromLibrary).
    static void SendSystem(const std::shared_ptr<Endpoint>& client, std::uint16_t type,
                           const std::vector<std::string>& texts, std::uint8_t msgClass = kLarnixClassSystem);
    // Such a message, to be delivered by the caller.
    static MsgPtr MakeSystem(std::uint16_t type, const std::vector<std::string>& texts,
                             std::uint8_t msgClass = kLarnixClassSystem);

private:
    void NotifyGone(const std::vector<std::string>& gone, bool authorityGone);
    // Queues the event onto every watcher. Called under the lock, so that each watcher sees the
    // events in the order they happened and a new watcher neither misses nor repeats one.
    void TellWatchersLocked(const LarnixPeer::ClientEvent& event);

    struct Watcher {
        std::weak_ptr<Endpoint> peer;
        std::shared_ptr<const ClientWatch> watch;
    };

    std::mutex mutex_;
    // Changed under the lock with every address (added, dropped, renamed, an endpoint's first).
    std::atomic<std::uint64_t> generation_{NextBusGeneration()};
    std::map<std::string, std::shared_ptr<Endpoint>, std::less<>> addresses_;
    std::vector<std::weak_ptr<Endpoint>> clients_;
    std::weak_ptr<Endpoint> authority_;
    LoginHandler loginHandler_;
    std::vector<Watcher> watchers_;
};

// An address a peer or client may hold, and a sender from the network must have: not empty, and no
// control character (C0, DEL, and what the code page makes a C1 control, U+2028 or U+2029: a line
// break in an address would forge lines in every log that names it).
bool IsValidAddress(std::string_view address);
inline constexpr const char* kErrBadAddress = "An address may not be empty or hold a control character";

// Applies the exchange's verdict on a login of the client: on acceptance the client takes the
// user's address ("user.GUI3") and gets the reachable addresses, then "connected".
void ApplyVerdict(const std::shared_ptr<Endpoint>& client, const std::string& askedUser,
                  const LarnixPeer::LoginVerdict& verdict);

// Routes a message from `from` (its address becomes the sender) to its destination.
// pending: the sender waits for a reply. Returns false with a reason when nothing was sent; a
// sender that holds no address sends nothing (kErrNoSenderAddress, and a line in the log).
bool Route(const std::shared_ptr<Endpoint>& from, const LarnixMsg& msg, std::shared_ptr<Pending> pending,
           std::string& reason);

// The three ways of sending, shared by the client session and the peers. A timeout of 0 never
// expires.
int SendBlocking(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request, LarnixMsg* reply,
                 std::uint32_t timeoutMs);
int SendAsync(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request,
              std::function<void(LarnixMsg*)> completion, std::uint32_t timeoutMs);
int PostFrom(const std::shared_ptr<Endpoint>& from, const LarnixMsg* msg);
// Posts the messages in order, as PostFrom each; a run of them to one plain address (no pattern,
// not a system message) is routed once and queued under one hold of the target's lock. How many
// were posted: fewer when one fails (the reason in the thread's error).
std::size_t PostAllFrom(const std::shared_ptr<Endpoint>& from, const LarnixMsg* const* msgs, std::size_t count);
// As SendBlocking and SendAsync, with the request sent by `route` (false with the reason when
// nothing was sent).
int SendBlockingBy(const LarnixMsg* request, LarnixMsg* reply, std::uint32_t timeoutMs,
                   const std::function<bool(const std::shared_ptr<Pending>&, std::string&)>& route);
int SendAsyncBy(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request,
                std::function<void(LarnixMsg*)> completion, std::uint32_t timeoutMs,
                const std::function<bool(const std::shared_ptr<Pending>&, std::string&)>& route);
// Waits for the reply of a sent request (or its time-out) and moves it into `reply`; 1.
int AwaitReply(Pending& pending, std::uint16_t type, LarnixMsg* reply, std::uint32_t timeoutMs);
// '$' in the pattern stands for one name: a run of characters without '.' or '@'. A pattern that
// begins "$@F." names every workstation of firm F: "F@", one name, then the rest as written.
bool AddressMatches(const char* pattern, const char* text);
// Answers a kept request.
int ReplyTo(const LarnixMsg* request, const LarnixMsg* reply);
// Moves every field of src into dst (dst's old content released).
void MoveMsg(LarnixMsg* dst, LarnixMsg* src);

} // namespace larnix
