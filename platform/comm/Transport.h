#pragma once
// Where the messaging library's messages travel: the seam between the library's operations (the
// client session, the peers, their delivery threads) and a transport. "inproc" reaches every
// peer in this process through the address registry (Bus); "nats" reaches peers in other
// processes through a NATS server. Only the library's own files include this.
#include "platform/comm/Endpoint.h"
#include "platform/comm/LarnixConfig.h"
#include "platform/comm/LarnixPeer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace larnix {

// Every operation reports failure with false (or 0) and the reason in the thread's error.
class Transport {
public:
    virtual ~Transport() = default;

    // A client session registered its callback under `clientName` at `address`: it is told the
    // reachable addresses, then takes the address.
    virtual bool AttachClient(const std::shared_ptr<Endpoint>& client, const std::string& clientName,
                              const std::string& address) = 0;
    // A login (password given) or logout (empty password) of the client, judged by the exchange;
    // the verdict arrives later as system messages.
    virtual bool Login(const std::shared_ptr<Endpoint>& client, const std::string& user, const std::string& password,
                       const std::string& extra) = 0;

    virtual bool Register(const std::shared_ptr<Endpoint>& endpoint, const std::string& address) = 0;
    // Takes an address of the endpoint away; false when the endpoint does not hold it.
    virtual bool Drop(const std::shared_ptr<Endpoint>& endpoint, const std::string& address) = 0;
    // The endpoint leaves: every address it holds is gone.
    virtual void Remove(const std::shared_ptr<Endpoint>& endpoint) = 0;
    virtual std::string AddressOf(const std::shared_ptr<Endpoint>& endpoint) = 0;

    virtual void SetClientWatch(const std::shared_ptr<Endpoint>& peer, LarnixPeer::ClientWatch watch) = 0;
    virtual void SetAuthority(const std::shared_ptr<Endpoint>& peer, LarnixPeer::LoginHandler handler) = 0;
    // The exchange's verdict on the client at `client`, without a login request. False when no
    // client is there.
    virtual bool ApplyLogin(const std::shared_ptr<Endpoint>& exchange, const std::string& client,
                            const std::string& user, const LarnixPeer::LoginVerdict& verdict) = 0;

    // The three ways of sending (a timeout of 0 never expires).
    virtual int Post(const std::shared_ptr<Endpoint>& from, const LarnixMsg* msg) = 0;
    // Posts in order; how many were posted (fewer when one fails). One Post each unless the
    // transport does better.
    virtual std::size_t PostAll(const std::shared_ptr<Endpoint>& from, const LarnixMsg* const* msgs, std::size_t count)
    {
        std::size_t posted = 0;
        while (posted < count && Post(from, msgs[posted]))
            ++posted;
        return posted;
    }
    virtual int Send(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request, LarnixMsg* reply,
                     std::uint32_t timeoutMs) = 0;
    virtual int AsynchSend(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request,
                           std::function<void(LarnixMsg*)> completion, std::uint32_t timeoutMs) = 0;
};

// The in-process transport (one per process, never destroyed).
std::shared_ptr<Transport> InprocTransport();
// The transport the configuration names: inproc, or a new connection to a NATS server. Null with
// the thread's error when it is unknown or its settings are wrong.
std::shared_ptr<Transport> OpenTransport(const LarnixConfig& config);

} // namespace larnix
