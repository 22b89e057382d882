#pragma once
// The other side of the bus: a peer that serves addresses (the sandbox exchange, tests). It
// receives requests and posts on its own delivery thread, replies at once or later
// (LarnixReplyMsg on a kept copy), posts and sends to any address, and can take an address away
// and bring it back, which clients see as "address gone" and as the address being reachable again.
// One peer may judge logins: the exchange. Peers may watch clients arrive, change address and leave.
#include "platform/comm/LarnixMsg.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace larnix {
class Endpoint;
class Transport;
}

class LarnixPeer {
public:
    // As the session's callback: msg is null on a ping tick; reply non-null when the sender waits.
    // Return kLarnixReplyLater to answer later with LarnixReplyMsg on a copy of msg.
    using Handler = std::function<std::uint32_t(LarnixMsg* msg, LarnixMsg* reply)>;
    using Completion = std::function<void(LarnixMsg* reply)>;

    struct LoginVerdict {
        // LoggedOut: the client logged out; it is not connected and is told nothing.
        enum Kind { None, Connected, Refused, Dropped, LoggedOut } kind = None;
        std::string text;  // server information ("msgcurver=88 ..."), or the reason
        std::string user;  // the user accepted, when not the one asked for
    };
    // Judges a login (password given) or a logout (empty password) of the client at `client`.
    using LoginHandler = std::function<void(const std::string& user, const std::string& password,
                                            const std::string& extra, const std::string& client,
                                            LoginVerdict& verdict)>;

    // A client session on the bus: registered its callback (Arrived), took its user's address on a
    // login (Renamed), or closed (Left).
    struct ClientEvent {
        enum Kind { Arrived, Renamed, Left } kind = Arrived;
        std::string address;   // the client's address; for Left, the last one it had
        std::string previous;  // Renamed: the address it had before
        std::string name;      // the name it registered under ("GUI3"); the address equals it
                               // when the client did not say which user it speaks for
    };
    using ClientWatch = std::function<void(const ClientEvent& event)>;

    // Peers created from now on in this process travel over the transport that the configuration
    // file names ([LARNIX] Transport and its settings; see the README); the in-process one until
    // this is called. False with the reason (LarnixGetLastError) when it cannot be opened; the
    // transport of later peers is then unchanged. Peers made before keep theirs.
    static bool UseTransport(const std::string& iniPath);
    // Back to the in-process transport for peers created from now on.
    static void UseInprocTransport();

    explicit LarnixPeer(Handler handler = {}, std::uint32_t pingMs = 0);
    ~LarnixPeer();
    LarnixPeer(const LarnixPeer&) = delete;
    LarnixPeer& operator=(const LarnixPeer&) = delete;

    void SetHandler(Handler handler);
    // Adds an address; false when another peer holds it, or when it is empty or holds a control
    // character (LarnixGetLastError says which).
    bool Register(const std::string& address);
    // Takes the address away: clients get "address gone"; requests to it fail "Address not found".
    // A peer left with no address cannot send until it registers one again.
    bool Drop(const std::string& address);
    bool Restore(const std::string& address) { return Register(address); }
    // Leaves the bus: every address is gone; when this peer judged logins, connected clients
    // are disconnected. Requests queued for it fail. Harmless twice.
    void Close();

    // Tells this peer of clients arriving, renamed and leaving, each event on the peer's own
    // delivery thread in the order it happened, after what the client sent before it and before
    // what it sends after. Clients already on the bus come first as arrivals. Empty: stop telling.
    void SetClientWatch(ClientWatch watch);

    void SetLoginHandler(LoginHandler handler);
    // Applies a verdict on the client at that address without a login request: a local login, where
    // the client logs in by a control text and learns its user from SysMsgIdentity. The same steps
    // as for a judged login: accepted, the client takes the address "user.<name>", gets the
    // reachable addresses and "connected"; refused or dropped, it is not connected and is told why;
    // logged out, it is not connected.
    // False when no client is there.
    bool ApplyLogin(const std::string& client, const std::string& user, const LoginVerdict& verdict);
    // Test aids: hold every reply this long; refuse every request with this error text ("" off).
    void SetReplyDelay(std::uint32_t milliseconds);
    void SetRefusal(const std::string& text);
    void SetSendTimeout(std::uint32_t milliseconds) { sendTimeoutMs_ = milliseconds; }

    // Sending, as LarnixPostMsg, LarnixSendMsg and LarnixAsynchSendMsg of the session; a post may
    // carry any class, system messages (127) included. What a peer sends arrives under its
    // (primary) address and never with the library's mark (LarnixMsg::fromLibrary). A peer that
    // holds no address sends nothing: 0, "The sender holds no address", and a line in the log.
    // System messages move a client's link state in the library only when the peer judges logins.
    int Post(LarnixMsg* msg);
    // Posts one after another, in order: as Post each, cheaper for a run to one address. How many
    // were posted (fewer when one fails; LarnixGetLastError says why).
    std::size_t PostAll(const LarnixMsg* const* msgs, std::size_t count);
    int Send(LarnixMsg* request, LarnixMsg* reply);
    int AsynchSend(LarnixMsg* request, Completion completion);
    // A system or control message with a body of 8-bit texts ("c" items) to a client address.
    int PostSystem(const std::string& to, std::uint16_t type, const std::string& text,
                   std::uint8_t msgClass = kLarnixClassSystem);

    std::string Address() const;

private:
    std::shared_ptr<larnix::Endpoint> endpoint_;
    std::shared_ptr<larnix::Transport> transport_;
    std::uint32_t sendTimeoutMs_ = 30000;
};
