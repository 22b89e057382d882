/*
 * Joins one endpoint, which holds the handler, to the transport that carries its addresses and
 * messages. The transport is chosen once per process, under a lock, and a new peer copies the
 * shared pointer when it is made, so a later UseTransport or UseInprocTransport leaves existing
 * peers where they are. Sending, addresses and logins go to the transport with the endpoint as the
 * caller's identity; the handler, reply delay and refusal text go to the endpoint directly. Close
 * ends both sides and also runs from the destructor.
 */
#include "platform/comm/LarnixPeer.h"

#include "platform/comm/Bus.h"
#include "platform/comm/LarnixLog.h"
#include "platform/comm/Transport.h"

#include <mutex>

using larnix::Endpoint;
using larnix::Transport;

namespace {

struct PeerTransport {
    std::mutex mutex;
    std::shared_ptr<Transport> transport;
};

PeerTransport& ThePeerTransport()
{
    static auto* chosen = new PeerTransport; // never destroyed: peers may outlive statics
    return *chosen;
}

std::shared_ptr<Transport> CurrentPeerTransport()
{
    PeerTransport& chosen = ThePeerTransport();
    std::lock_guard lock(chosen.mutex);
    // The in-process transport is filled in on first use, so a program that never calls
    // UseTransport still gets one.
    if (!chosen.transport)
        chosen.transport = larnix::InprocTransport();
    return chosen.transport;
}

} // namespace

bool LarnixPeer::UseTransport(const std::string& iniPath)
{
    const larnix::LarnixConfig config = larnix::ReadConfig(iniPath);
    auto transport = larnix::OpenTransport(config);
    if (!transport)
        return false;
    // The lock is taken only once the transport is open: a slow opening does not hold up peers
    // being made, and a failed one has already returned with the old choice in place.
    PeerTransport& chosen = ThePeerTransport();
    std::lock_guard lock(chosen.mutex);
    chosen.transport = std::move(transport);
    return true;
}

void LarnixPeer::UseInprocTransport()
{
    PeerTransport& chosen = ThePeerTransport();
    std::lock_guard lock(chosen.mutex);
    chosen.transport = larnix::InprocTransport();
}

LarnixPeer::LarnixPeer(Handler handler, std::uint32_t pingMs)
    : endpoint_(std::make_shared<Endpoint>(false, pingMs)), transport_(CurrentPeerTransport())
{
    // The handler is in place before Start, so the endpoint never runs without the one given here.
    endpoint_->SetHandler(std::move(handler));
    endpoint_->Start();
}

LarnixPeer::~LarnixPeer()
{
    Close();
}

void LarnixPeer::SetHandler(Handler handler)
{
    endpoint_->SetHandler(std::move(handler));
}

bool LarnixPeer::Register(const std::string& address)
{
    // Close has taken the endpoint off the transport for good; registering now would put a stopped
    // endpoint back on the bus.
    if (endpoint_->IsStopping())
        return false;
    return transport_->Register(endpoint_, address);
}

bool LarnixPeer::Drop(const std::string& address)
{
    return transport_->Drop(endpoint_, address);
}

void LarnixPeer::Close()
{
    if (endpoint_->IsStopping())
        return;
    // Off the transport first, so that nothing more is routed to the endpoint by the time it
    // stops.
    transport_->Remove(endpoint_);
    endpoint_->Stop();
}

void LarnixPeer::SetLoginHandler(LoginHandler handler)
{
    transport_->SetAuthority(endpoint_, std::move(handler));
}

void LarnixPeer::SetClientWatch(ClientWatch watch)
{
    // As in Register: the NATS transport makes an entry for an endpoint it does not know, so a
    // watch set after Close would bring this one back.
    if (endpoint_->IsStopping())
        return;
    transport_->SetClientWatch(endpoint_, std::move(watch));
}

bool LarnixPeer::ApplyLogin(const std::string& client, const std::string& user, const LoginVerdict& verdict)
{
    return transport_->ApplyLogin(endpoint_, client, user, verdict);
}

void LarnixPeer::SetReplyDelay(std::uint32_t milliseconds)
{
    endpoint_->SetReplyDelay(milliseconds);
}

void LarnixPeer::SetRefusal(const std::string& text)
{
    endpoint_->SetRefusal(text);
}

int LarnixPeer::Post(LarnixMsg* msg)
{
    return transport_->Post(endpoint_, msg);
}

std::size_t LarnixPeer::PostAll(const LarnixMsg* const* msgs, std::size_t count)
{
    return transport_->PostAll(endpoint_, msgs, count);
}

int LarnixPeer::Send(LarnixMsg* request, LarnixMsg* reply)
{
    return transport_->Send(endpoint_, request, reply, sendTimeoutMs_);
}

int LarnixPeer::AsynchSend(LarnixMsg* request, Completion completion)
{
    return transport_->AsynchSend(endpoint_, request, std::move(completion), sendTimeoutMs_);
}

int LarnixPeer::PostSystem(const std::string& to, std::uint16_t type, const std::string& text, std::uint8_t msgClass)
{
    LarnixMsg msg;
    msg.msgClass = msgClass;
    msg.type = type;
    LarnixSetMsgToAddress(&msg, to.c_str());
    LarnixMsgCompose(&msg, "c", text.c_str());
    return Post(&msg);
}

std::string LarnixPeer::Address() const
{
    return transport_->AddressOf(endpoint_);
}
