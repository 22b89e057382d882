// The in-process transport: every operation goes to the process's address registry (Bus).
#include "platform/comm/Bus.h"
#include "platform/comm/NatsTransport.h"
#include "platform/comm/Transport.h"

namespace larnix {

namespace {

// Serves peers that live in the same process: operations go to the process-wide Bus or to the
// shared send functions, so the class keeps no state of its own. Attaching a client and logging
// one in are the operations with steps that must keep their order. A login is judged later on the
// exchange's delivery thread, and its verdict reaches the client through ApplyVerdict. The
// functions after the class hand out the single instance and pick the transport that the
// configuration names.
class Inproc final : public Transport {
public:
    bool AttachClient(const std::shared_ptr<Endpoint>& client, const std::string& clientName,
                      const std::string& address) override
    {
        Bus& bus = Bus::Instance();
        // An early look, so that a client whose address is taken is neither added to the bus nor
        // sent a list. Register below still decides, as another peer may take the address in
        // between.
        if (bus.Find(address)) {
            SetThreadError("Address \"" + address + "\" is in use");
            return false;
        }
        bus.AddClient(client, clientName);
        std::vector<std::string> reachable = bus.Addresses();
        // The client is not registered yet, so its own address is added by hand: with A and B on
        // the bus, GUI3 is told A, B and GUI3. Sending the list before Register puts it ahead of
        // messages that peers address to the newcomer.
        reachable.push_back(address);
        Bus::SendSystem(client, kSysMsgAddressList, reachable);
        if (!bus.Register(client, address)) {
            SetThreadError("Address \"" + address + "\" is in use");
            return false;
        }
        return true;
    }

    bool Login(const std::shared_ptr<Endpoint>& client, const std::string& user, const std::string& password,
               const std::string& extra) override
    {
        Bus& bus = Bus::Instance();
        LarnixPeer::LoginHandler judge;
        auto exchange = bus.Authority(judge);
        // An empty password is a logout: the client counts as disconnected at once, even when no
        // exchange can be reached below.
        if (password.empty())
            bus.SetConnected(client, false);
        if (!exchange || !judge) {
            SetThreadError("The exchange is not reachable");
            return false;
        }
        const std::string at = bus.AddressOf(client);
        // The queued task holds the client weakly, so a login still waiting does not keep a closed
        // client alive; its verdict is then dropped.
        std::weak_ptr<Endpoint> weakClient = client;
        const bool queued = exchange->QueueTask([judge, weakClient, user, password, extra, at] {
            LarnixPeer::LoginVerdict verdict;
            judge(user, password, extra, at, verdict);
            if (auto target = weakClient.lock())
                ApplyVerdict(target, user, verdict);
        });
        if (!queued) {
            SetThreadError("The exchange is not reachable");
            return false;
        }
        // Success means only that the request was queued, not that the user was accepted.
        return true;
    }

    bool Register(const std::shared_ptr<Endpoint>& endpoint, const std::string& address) override
    {
        return Bus::Instance().Register(endpoint, address);
    }

    bool Drop(const std::shared_ptr<Endpoint>& endpoint, const std::string& address) override
    {
        // A peer can drop only an address it holds itself; an unknown address or another peer's
        // gives false.
        if (Bus::Instance().Find(address) != endpoint)
            return false;
        return Bus::Instance().Drop(address);
    }

    void Remove(const std::shared_ptr<Endpoint>& endpoint) override { Bus::Instance().Remove(endpoint); }

    std::string AddressOf(const std::shared_ptr<Endpoint>& endpoint) override
    {
        return Bus::Instance().AddressOf(endpoint);
    }

    void SetClientWatch(const std::shared_ptr<Endpoint>& peer, LarnixPeer::ClientWatch watch) override
    {
        Bus::Instance().SetClientWatch(peer, std::move(watch));
    }

    void SetAuthority(const std::shared_ptr<Endpoint>& peer, LarnixPeer::LoginHandler handler) override
    {
        Bus::Instance().SetAuthority(peer, std::move(handler));
    }

    bool ApplyLogin(const std::shared_ptr<Endpoint>&, const std::string& client, const std::string& user,
                    const LarnixPeer::LoginVerdict& verdict) override
    {
        // The verdict is applied only to a client; an address that is unknown or belongs to
        // another kind of peer gives false.
        auto target = Bus::Instance().Find(client);
        if (!target || !target->isClient)
            return false;
        ApplyVerdict(target, user, verdict);
        return true;
    }

    int Post(const std::shared_ptr<Endpoint>& from, const LarnixMsg* msg) override { return PostFrom(from, msg); }
    std::size_t PostAll(const std::shared_ptr<Endpoint>& from, const LarnixMsg* const* msgs, std::size_t count) override
    {
        return PostAllFrom(from, msgs, count);
    }

    int Send(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request, LarnixMsg* reply,
             std::uint32_t timeoutMs) override
    {
        return SendBlocking(from, request, reply, timeoutMs);
    }

    int AsynchSend(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request,
                   std::function<void(LarnixMsg*)> completion, std::uint32_t timeoutMs) override
    {
        return SendAsync(from, request, std::move(completion), timeoutMs);
    }
};

} // namespace

std::shared_ptr<Transport> InprocTransport()
{
    // Never destroyed, as the bus it stands for.
    static auto* transport = new std::shared_ptr<Transport>(std::make_shared<Inproc>());
    return *transport;
}

// Gives null, with the reason in the thread's error text, for a name that is neither of the two.
std::shared_ptr<Transport> OpenTransport(const LarnixConfig& config)
{
    if (config.transport == "inproc")
        return InprocTransport();
    if (config.transport == "nats")
        return OpenNatsTransport(config);
    SetThreadError("Transport \"" + config.transport + "\" is not supported");
    return nullptr;
}

} // namespace larnix
