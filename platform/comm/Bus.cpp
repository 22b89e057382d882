/*
 * Keeps the process-wide table of addresses and carries messages between the endpoints registered
 * in it. A single send goes through Route, which finds the sender's name and the target and hands
 * the target a copy; for a request, a Pending then joins the answer from ReplyTo with the waiting
 * thread or the completion. One mutex guards the table. System messages go out after it is
 * released, to clients collected under it. Each change of the table takes a new generation, which
 * lets a thread repeat its last look-up without the lock.
 */
#include "platform/comm/Bus.h"

#include "platform/comm/Larnix.h"

#include "platform/os/CodePage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace larnix {

// Generations are unique across every bus of the process, so that a thread's kept look-up can never
// match a bus other than the one that gave it, nor a later bus made where a removed one stood.
std::uint64_t NextBusGeneration()
{
    // The first value given is 1. Relaxed order is enough because only uniqueness counts here; the
    // release store into a bus's own generation does the publishing.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// ---------------------------------------------------------------------------------------------
// Bus

Bus& Bus::Instance()
{
    // Never destroyed: delivery threads may still run while static objects are torn down.
    static Bus* bus = new Bus;
    return *bus;
}

// Decides what may become an address. Plain ASCII needs only the byte loop: "A\nB" fails there on
// 0x0A. The costlier conversion runs only when a byte of 0x80 or above was seen, because only then
// can the code page produce one of the refused characters.
bool IsValidAddress(std::string_view address)
{
    if (address.empty())
        return false;
    bool high = false;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
        high = high || byte >= 0x80;
    }
    if (!high)
        return true;
    // What the code page makes of the bytes: C1 controls (the undefined bytes of CP1252 among
    // them) and the line and paragraph separators break lines as surely as a line feed does.
    for (const char16_t unit : CodePageToUtf16(address))
        if ((unit >= 0x80 && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029)
            return false;
    return true;
}

// Registering the same address again for the same endpoint succeeds and changes nothing. If
// another endpoint holds it, the result is false and the table stays as it was. An endpoint may
// hold several addresses; the first becomes its main one, under which it sends.
bool Bus::Register(const std::shared_ptr<Endpoint>& endpoint, const std::string& address)
{
    if (!IsValidAddress(address)) {
        SetThreadError(kErrBadAddress);
        return false;
    }
    // Both lists are filled under the lock and used after it. The shared pointers keep the clients
    // alive until their message is delivered.
    std::vector<std::shared_ptr<Endpoint>> tell;
    std::vector<std::string> all;
    {
        std::lock_guard lock(mutex_);
        auto [it, added] = addresses_.emplace(address, endpoint);
        if (!added)
            return it->second == endpoint;
        // Stored while the lock is held, so a look-up that reads this generation under the lock
        // also sees the finished change.
        generation_.store(NextBusGeneration(), std::memory_order_release);
        endpoint->addresses.push_back(address);
        if (endpoint->address.empty()) {
            endpoint->address = address;
            if (endpoint->isClient && !endpoint->clientName.empty())
                TellWatchersLocked({LarnixPeer::ClientEvent::Arrived, address, {}, endpoint->clientName});
        }
        // A client that is not connected yet learns every new address; a connected one would
        // take a list for a lost connection.
        for (auto& weak : clients_)
            if (auto client = weak.lock(); client && client != endpoint && !client->connected)
                tell.push_back(client);
        // The list of names is the same for all receivers and is built only if there is one.
        if (!tell.empty())
            for (auto& [name, owner] : addresses_)
                all.push_back(name);
    }
    for (auto& client : tell)
        SendSystem(client, kSysMsgAddressList, all);
    return true;
}

// If the main address is dropped, the oldest remaining one takes its place: with A and B
// registered in that order, dropping A makes B the sender name. With none left the name is empty,
// and Route refuses to send for the endpoint.
bool Bus::Drop(const std::string& address)
{
    {
        std::lock_guard lock(mutex_);
        auto it = addresses_.find(address);
        if (it == addresses_.end())
            return false;
        auto& list = it->second->addresses;
        list.erase(std::remove(list.begin(), list.end(), address), list.end());
        if (it->second->address == address)
            it->second->address = list.empty() ? std::string() : list.front();
        // Erased last, because the lines before still reach the endpoint through this entry, which
        // may hold the last reference to it.
        addresses_.erase(it);
        generation_.store(NextBusGeneration(), std::memory_order_release);
    }
    // Called after the block has ended, since NotifyGone takes the lock itself.
    NotifyGone({address}, false);
    return true;
}

// The exchange happens in one locked step, so no look-up finds the endpoint under neither or both
// names. Clients are not sent a list or a notice about it; watchers hear of it when the main
// address of a named client changes.
bool Bus::Rename(const std::shared_ptr<Endpoint>& endpoint, const std::string& from, const std::string& to)
{
    std::lock_guard lock(mutex_);
    if (from == to)
        return true;
    // Everything that can fail is checked before the table is touched, so a false result leaves
    // the old address in force. A target name already taken is refused even if the same endpoint
    // holds it.
    if (!IsValidAddress(to) || addresses_.count(to))
        return false;
    auto it = addresses_.find(from);
    if (it == addresses_.end() || it->second != endpoint)
        return false;
    addresses_.erase(it);
    addresses_.emplace(to, endpoint);
    generation_.store(NextBusGeneration(), std::memory_order_release);
    // Replaced in place, so the address keeps its rank in the list from which Drop picks the next
    // main address.
    std::replace(endpoint->addresses.begin(), endpoint->addresses.end(), from, to);
    if (endpoint->address == from) {
        endpoint->address = to;
        if (endpoint->isClient && !endpoint->clientName.empty())
            TellWatchersLocked({LarnixPeer::ClientEvent::Renamed, to, from, endpoint->clientName});
    }
    return true;
}

// Takes out every trace of the endpoint: its watch, its addresses, its place among the clients and
// its role as authority. A second call finds nothing more and tells nobody.
void Bus::Remove(const std::shared_ptr<Endpoint>& endpoint)
{
    std::vector<std::string> gone;
    bool authorityGone = false;
    {
        std::lock_guard lock(mutex_);
        // The departure is announced first, because the event needs the address and the name, and
        // the address is cleared further down.
        if (endpoint->isClient && !endpoint->address.empty() && !endpoint->clientName.empty())
            TellWatchersLocked({LarnixPeer::ClientEvent::Left, endpoint->address, {}, endpoint->clientName});
        watchers_.erase(std::remove_if(watchers_.begin(), watchers_.end(),
                                       [&](const Watcher& watcher) {
                                           auto peer = watcher.peer.lock();
                                           return !peer || peer == endpoint;
                                       }),
                        watchers_.end());
        for (auto it = addresses_.begin(); it != addresses_.end();) {
            if (it->second == endpoint) {
                gone.push_back(it->first);
                it = addresses_.erase(it);
            } else {
                ++it;
            }
        }
        // With the main address empty, Route turns down whatever the endpoint still tries to send.
        endpoint->addresses.clear();
        endpoint->address.clear();
        generation_.store(NextBusGeneration(), std::memory_order_release);
        clients_.erase(std::remove_if(clients_.begin(), clients_.end(),
                                      [&](const std::weak_ptr<Endpoint>& weak) {
                                          auto client = weak.lock();
                                          return !client || client == endpoint;
                                      }),
                       clients_.end());
        // The login handler goes together with its owner, so that no login is handed to an
        // authority that has left.
        if (authority_.lock() == endpoint) {
            authority_.reset();
            loginHandler_ = nullptr;
            authorityGone = true;
        }
    }
    if (!gone.empty() || authorityGone)
        NotifyGone(gone, authorityGone);
}

// A client has to be added before its first Register: an arrival is announced there, and only for
// a client that already has a name.
void Bus::AddClient(const std::shared_ptr<Endpoint>& client, const std::string& clientName)
{
    std::lock_guard lock(mutex_);
    client->clientName = clientName;
    clients_.push_back(client);
}

// Returns a copy made under the lock, as AddClient writes the name under it.
std::string Bus::ClientNameOf(const std::shared_ptr<Endpoint>& client)
{
    std::lock_guard lock(mutex_);
    return client->clientName;
}

// Carries out the authority's answer to a login. Each call on the bus locks for itself, so other
// threads may act between the steps. A refused or dropped client is marked as not connected before
// it is told; a logged-out one is only marked, without a message.
void ApplyVerdict(const std::shared_ptr<Endpoint>& client, const std::string& askedUser,
                  const LarnixPeer::LoginVerdict& verdict)
{
    Bus& bus = Bus::Instance();
    switch (verdict.kind) {
    case LarnixPeer::LoginVerdict::Connected: {
        const std::string user = verdict.user.empty() ? askedUser : verdict.user;
        const std::string name = bus.ClientNameOf(client);
        const std::string current = bus.AddressOf(client);
        // A failed rename does not undo the login: the client is still told that it is connected
        // and goes on under its old address. If it already has the wanted address, Rename reports
        // success and nothing is printed.
        if (!name.empty() && !current.empty() && !user.empty() && !bus.Rename(client, current, user + "." + name))
            LarnixPrint("Larnix: the client at '%s' cannot take the address '%s.%s': it is taken or no valid "
                        "address; the client keeps its address\n",
                        current.c_str(), user.c_str(), name.c_str());
        // The reachable addresses go before "connected": once connected, a list means a lost link.
        Bus::SendSystem(client, kSysMsgAddressList, bus.Addresses());
        bus.SetConnected(client, true);
        Bus::SendSystem(client, kSysMsgConnected, {verdict.text});
        break;
    }
    case LarnixPeer::LoginVerdict::Refused:
        bus.SetConnected(client, false);
        Bus::SendSystem(client, kSysMsgRefused, {verdict.text});
        break;
    case LarnixPeer::LoginVerdict::Dropped:
        bus.SetConnected(client, false);
        Bus::SendSystem(client, kSysMsgDropped, {verdict.text});
        break;
    case LarnixPeer::LoginVerdict::LoggedOut:
        bus.SetConnected(client, false);
        break;
    case LarnixPeer::LoginVerdict::None:
        break;
    }
}

// Tells the clients which addresses went away and, if the authority went too, that the link is
// lost. The lost link is told only to clients that were connected.
void Bus::NotifyGone(const std::vector<std::string>& gone, bool authorityGone)
{
    std::vector<std::pair<std::shared_ptr<Endpoint>, bool>> tell;
    {
        std::lock_guard lock(mutex_);
        for (auto& weak : clients_) {
            auto client = weak.lock();
            if (!client)
                continue;
            const bool disconnect = authorityGone && client->connected;
            // Cleared in the same locked step that reads it, so two calls at once cannot both
            // report the same lost link.
            if (disconnect)
                client->connected = false;
            tell.emplace_back(client, disconnect);
        }
    }
    // The addresses go first, so a client knows what is gone by the time it hears of the lost
    // link. An authority without addresses leaves the first list empty, and that message is
    // skipped.
    for (auto& [client, disconnect] : tell) {
        if (!gone.empty())
            SendSystem(client, kSysMsgAddressGone, gone);
        if (disconnect)
            SendSystem(client, kSysMsgDisconnected, {});
    }
}

std::shared_ptr<Endpoint> Bus::Find(const std::string& address)
{
    std::lock_guard lock(mutex_);
    auto it = addresses_.find(address);
    return it == addresses_.end() ? nullptr : it->second;
}

std::shared_ptr<Endpoint> Bus::Find(std::string_view address, const std::shared_ptr<Endpoint>& from, std::string& sender)
{
    // The thread's last answer holds while no address changed: the generation it was read under is
    // still the bus's. The target is held weakly, so that a thread keeps no endpoint alive.
    struct Kept {
        // The counter starts at 1, so this start value does not match and a thread's first look-up
        // goes through the lock.
        std::uint64_t generation = ~std::uint64_t(0);
        const Endpoint* from = nullptr;
        std::string address;
        std::string sender;
        std::weak_ptr<Endpoint> target;
    };
    thread_local Kept kept;
    // The acquire load pairs with the release stores made at each change of the table. The sender
    // pointer is only compared here, not followed.
    if (kept.generation == generation_.load(std::memory_order_acquire) && kept.from == from.get() &&
        kept.address == address) {
        // The kept sender name is as current as the target, because main addresses change only
        // together with the generation.
        sender = kept.sender;
        // Gives null when the target has died meanwhile, and also when the kept answer was "no
        // such address". A later Register brings a new generation and ends that answer.
        return kept.target.lock();
    }
    std::lock_guard lock(mutex_);
    sender = from ? from->address : std::string();
    auto it = addresses_.find(address);
    std::shared_ptr<Endpoint> target = it == addresses_.end() ? nullptr : it->second;
    // Relaxed is enough here: the stores are made under the same lock, which is held.
    kept.generation = generation_.load(std::memory_order_relaxed);
    kept.from = from.get();
    kept.address.assign(address);
    kept.sender = sender;
    kept.target = target;
    return target;
}

namespace {

// "$@F.rest" (every workstation of firm F): workstations hold "F@user.rest", the firm before the '@'
// and the user after it, so the '$' stands for the user, behind the firm.
bool BusFirmPatternMatches(const char* pattern, const char* text)
{
    const char* firm = pattern + 2;
    const char* firmEnd = firm;
    while (*firmEnd && *firmEnd != '.' && *firmEnd != '@' && *firmEnd != '$')
        ++firmEnd;
    const std::size_t firmLength = static_cast<std::size_t>(firmEnd - firm);
    if (firmLength == 0 || std::strncmp(text, firm, firmLength) != 0 || text[firmLength] != '@')
        return false;
    std::string rest = "$";
    rest += firmEnd;
    return AddressMatches(rest.c_str(), text + firmLength + 1);
}

} // namespace

// A '$' stands for a run of characters, possibly empty, without '.' or '@'; the rest must be equal
// character by character, and the whole text must be used up. So "A.$" matches "A.b" but not
// "A.b.c", because the run stops at the second dot.
bool AddressMatches(const char* pattern, const char* text)
{
    if (pattern[0] == '$' && pattern[1] == '@')
        return BusFirmPatternMatches(pattern, text);
    for (; *pattern; ++pattern) {
        if (*pattern == '$') {
            const char* end = text;
            while (*end && *end != '.' && *end != '@')
                ++end;
            // Tries the longest run first and then shorter ones down to none. The recursive call
            // matches the whole rest of the pattern, so this loop settles the result either way.
            for (const char* p = end; p >= text; --p)
                if (AddressMatches(pattern + 1, p))
                    return true;
            return false;
        }
        if (*pattern != *text)
            return false;
        ++text;
    }
    return *text == 0;
}

// An endpoint with several matching addresses is listed once, so it receives a message to the
// pattern only once. The endpoints are returned as shared pointers for use after the lock is
// released.
std::vector<std::shared_ptr<Endpoint>> Bus::FindMatching(const std::string& pattern)
{
    std::vector<std::shared_ptr<Endpoint>> found;
    std::lock_guard lock(mutex_);
    for (auto& [name, endpoint] : addresses_)
        if (AddressMatches(pattern.c_str(), name.c_str()) &&
            std::find(found.begin(), found.end(), endpoint) == found.end())
            found.push_back(endpoint);
    return found;
}

std::vector<std::string> Bus::Addresses()
{
    std::vector<std::string> all;
    std::lock_guard lock(mutex_);
    for (auto& [name, endpoint] : addresses_)
        all.push_back(name);
    return all;
}

// Gives the main address, or an empty text for a null endpoint or one that holds no address.
std::string Bus::AddressOf(const std::shared_ptr<Endpoint>& endpoint)
{
    std::lock_guard lock(mutex_);
    return endpoint ? endpoint->address : std::string();
}

void Bus::SetConnected(const std::shared_ptr<Endpoint>& client, bool connected)
{
    std::lock_guard lock(mutex_);
    client->connected = connected;
}

// A peer has at most one watch: a new one replaces the old, and an empty one just ends it. Watches
// of peers that no longer exist are cleared out on the way.
void Bus::SetClientWatch(const std::shared_ptr<Endpoint>& peer, ClientWatch watch)
{
    std::lock_guard lock(mutex_);
    watchers_.erase(std::remove_if(watchers_.begin(), watchers_.end(),
                                   [&](const Watcher& watcher) {
                                       auto other = watcher.peer.lock();
                                       return !other || other == peer;
                                   }),
                    watchers_.end());
    if (!watch)
        return;
    // Shared and not copied into each task, so events already queued keep the function alive even
    // after the watch is replaced or removed.
    auto shared = std::make_shared<const ClientWatch>(std::move(watch));
    // The clients already present are reported as arrivals. This happens under the same lock that
    // adds the watch, so a client arriving meanwhile is neither missed nor reported twice.
    for (auto& weak : clients_) {
        auto client = weak.lock();
        if (!client || client->address.empty() || client->clientName.empty())
            continue;
        LarnixPeer::ClientEvent event{LarnixPeer::ClientEvent::Arrived, client->address, {}, client->clientName};
        peer->QueueTask([shared, event] { (*shared)(event); });
    }
    watchers_.push_back({peer, std::move(shared)});
}

// The caller must hold the bus lock, which guards the list of watchers. The functions are queued
// and not called here, and the event is copied into each task.
void Bus::TellWatchersLocked(const LarnixPeer::ClientEvent& event)
{
    // Only the watcher's own queue lock is taken here; no endpoint takes the bus lock under it.
    for (auto& watcher : watchers_)
        if (auto peer = watcher.peer.lock())
            peer->QueueTask([watch = watcher.watch, event] { (*watch)(event); });
}

void Bus::SetAuthority(const std::shared_ptr<Endpoint>& endpoint, LoginHandler handler)
{
    std::lock_guard lock(mutex_);
    authority_ = endpoint;
    loginHandler_ = std::move(handler);
}

bool Bus::IsAuthority(const std::shared_ptr<Endpoint>& endpoint)
{
    std::lock_guard lock(mutex_);
    return endpoint && authority_.lock() == endpoint;
}

// Handler and endpoint are read in one step, so they belong together. Check the returned pointer:
// if the authority has expired without Remove, it is null while the handler may still be set.
std::shared_ptr<Endpoint> Bus::Authority(LoginHandler& handler)
{
    std::lock_guard lock(mutex_);
    handler = loginHandler_;
    return authority_.lock();
}

void Bus::SendSystem(const std::shared_ptr<Endpoint>& client, std::uint16_t type, const std::vector<std::string>& texts,
                     std::uint8_t msgClass)
{
    if (!client)
        return;
    client->Deliver(MakeSystem(type, texts, msgClass), nullptr);
}

// The empty sender and the library mark set these messages apart from a peer's, which Route does
// not let through without a sender name. Each text becomes a field of its own in the body, in the
// order given.
MsgPtr Bus::MakeSystem(std::uint16_t type, const std::vector<std::string>& texts, std::uint8_t msgClass)
{
    auto msg = std::make_unique<LarnixMsg>();
    msg->msgClass = msgClass;
    msg->type = type;
    msg->fromLibrary = true;
    msg->sender = DupText("");
    for (const auto& text : texts)
        LarnixMsgCompose(msg.get(), "c", text.c_str());
    return msg;
}

// ---------------------------------------------------------------------------------------------
// Routing

bool Route(const std::shared_ptr<Endpoint>& from, const LarnixMsg& msg, std::shared_ptr<Pending> pending,
           std::string& reason)
{
    if (!msg.address || !*msg.address) {
        reason = "The message has no address";
        return false;
    }
    // A peer is known by its address alone: one that holds none (never registered, or dropped
    // its last) has no name to send under, and an empty sender must never pass for the library.
    std::string sender;
    // One look-up gives both the sender's name and the target, so the two come from the same state
    // of the table.
    auto target = Bus::Instance().Find(msg.address, from, sender);
    if (sender.empty()) {
        reason = kErrNoSenderAddress;
        LarnixPrint("Larnix: connection %llu holds no address: its message class %u type 0x%04X to '%s' is "
                    "not sent\n",
                    static_cast<unsigned long long>(from->connection), static_cast<unsigned>(msg.msgClass),
                    static_cast<unsigned>(msg.type), msg.address);
        return false;
    }
    // The copy is the library's own: nothing of the sender's struct but the wire fields is taken,
    // so the library's mark never travels with a peer's message.
    if (std::strchr(msg.address, '$')) {
        // One Pending can take only one answer, while a pattern may reach many endpoints, so a
        // request to a pattern is refused.
        if (pending) {
            reason = kErrAddressNotFound;
            return false;
        }
        auto copy = std::make_unique<LarnixMsg>();
        if (!CopyWireFields(*copy, msg, sender)) {
            reason = "Out of memory";
            return false;
        }
        // A pattern that matches nobody still counts as sent. Each target gets a message of its
        // own, because Deliver takes ownership; a target whose copy fails is passed over.
        for (auto& target : Bus::Instance().FindMatching(msg.address)) {
            auto each = CopyMsg(*copy);
            if (each)
                target->Deliver(std::move(each), nullptr);
        }
        return true;
    }
    if (target && target->isClient && msg.msgClass == kLarnixClassSystem && Bus::Instance().IsAuthority(from)) {
        // The exchange speaking for itself: keep the client's link state in step with what it says.
        // Any other peer's word changes nothing here.
        if (msg.type == kSysMsgConnected)
            Bus::Instance().SetConnected(target, true);
        else if (msg.type == kSysMsgRefused || msg.type == kSysMsgDropped || msg.type == kSysMsgDisconnected)
            Bus::Instance().SetConnected(target, false);
    }
    // A missing target is treated like one that is stopping, so both end in the same "address not
    // found" below.
    const auto result = target ? target->DeliverCopy(msg, sender, pending) : Endpoint::CopyResult::Stopping;
    if (result == Endpoint::CopyResult::OutOfMemory) {
        reason = "Out of memory";
        return false;
    }
    if (result != Endpoint::CopyResult::Delivered) {
        reason = kErrAddressNotFound;
        return false;
    }
    return true;
}

} // namespace larnix

namespace larnix {

// ---------------------------------------------------------------------------------------------
// Sending

void MoveMsg(LarnixMsg* dst, LarnixMsg* src)
{
    // The old content of the destination is released first, so source and destination must be two
    // different messages. Afterwards the source holds null pointers and zero sizes, and destroying
    // it frees nothing that has moved.
    LarnixDestructMsg(dst);
    dst->msgClass = src->msgClass;
    dst->type = src->type;
    dst->flags = src->flags;
    dst->fromLibrary = std::exchange(src->fromLibrary, false);
    dst->sender = std::exchange(src->sender, nullptr);
    dst->address = std::exchange(src->address, nullptr);
    dst->body = std::exchange(src->body, nullptr);
    dst->length = std::exchange(src->length, 0);
    dst->capacity = std::exchange(src->capacity, 0);
    dst->error = std::exchange(src->error, nullptr);
    dst->replyContext = std::exchange(src->replyContext, nullptr);
}

namespace {

// Leaves a reply that carries only the request's type and the reason, so a caller that looks at
// the reply alone also sees the failure.
void FailReply(LarnixMsg* reply, const std::string& reason, std::uint16_t type)
{
    if (!reply)
        return;
    LarnixDestructMsg(reply);
    reply->type = type;
    reply->error = DupText(reason.c_str());
}

// A timeout of 0 means no deadline, expressed as the latest time point; AwaitReply looks for
// exactly that value.
Clock::time_point DeadlineAfter(std::uint32_t timeoutMs)
{
    return timeoutMs ? Clock::now() + std::chrono::milliseconds(timeoutMs) : Clock::time_point::max();
}

} // namespace

int SendBlocking(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request, LarnixMsg* reply,
                 std::uint32_t timeoutMs)
{
    if (!request || !reply) {
        SetThreadError("No message");
        return 0;
    }
    return SendBlockingBy(request, reply, timeoutMs, [&](const std::shared_ptr<Pending>& pending, std::string& reason) {
        return Route(from, *request, pending, reason);
    });
}

// Returns 0 only if the request could not be sent. Once it is on its way the result is 1, even
// after a timeout, and the caller must look at the reply's error. The route function is called
// before this returns, so it may refer to the caller's locals.
int SendBlockingBy(const LarnixMsg* request, LarnixMsg* reply, std::uint32_t timeoutMs,
                   const std::function<bool(const std::shared_ptr<Pending>&, std::string&)>& route)
{
    auto pending = std::make_shared<Pending>();
    std::string reason;
    if (!route(pending, reason)) {
        SetThreadError(reason);
        FailReply(reply, reason, request->type);
        return 0;
    }
    return AwaitReply(*pending, request->type, reply, timeoutMs);
}

int AwaitReply(Pending& waiting, std::uint16_t type, LarnixMsg* reply, std::uint32_t timeoutMs)
{
    Pending* pending = &waiting;
    MsgPtr result;
    {
        std::unique_lock lock(pending->mutex);
        const auto deadline = DeadlineAfter(timeoutMs);
        // The endless case has its own wait, which keeps the maximum time point out of the timed
        // wait, where converting it could overflow. In both, the condition covers an answer that
        // came before the wait began as well as a wake-up without cause.
        if (deadline == Clock::time_point::max())
            pending->done.wait(lock, [&] { return pending->finished; });
        else
            pending->done.wait_until(lock, deadline, [&] { return pending->finished; });
        if (!pending->finished) {
            // A reply that comes later finds the request finished and is dropped.
            pending->finished = true;
            pending->reply = MakeErrorReply(kErrTimeout, type);
        }
        result = std::move(pending->reply);
    }
    // Finished without a reply means that the request was given up unanswered; the caller still
    // gets a message with an error.
    if (!result)
        result = MakeErrorReply(kErrNotAnswered, type);
    MoveMsg(reply, result.get());
    return 1;
}

int SendAsync(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request,
              std::function<void(LarnixMsg*)> completion, std::uint32_t timeoutMs)
{
    if (!request) {
        SetThreadError("No message");
        return 0;
    }
    return SendAsyncBy(from, request, std::move(completion), timeoutMs,
                       [&](const std::shared_ptr<Pending>& pending, std::string& reason) {
                           return Route(from, *request, pending, reason);
                       });
}

// A result of 1 means that the outcome goes to the completion; 0 means that the request was not
// accepted, and the completion is not called here. An unknown address counts as accepted, though
// the thread's error is set as well.
int SendAsyncBy(const std::shared_ptr<Endpoint>& from, const LarnixMsg* request,
                std::function<void(LarnixMsg*)> completion, std::uint32_t timeoutMs,
                const std::function<bool(const std::shared_ptr<Pending>&, std::string&)>& route)
{
    auto pending = std::make_shared<Pending>();
    // Completion, owner and deadline are set before routing, because the answer may come on
    // another thread as soon as the message is delivered.
    pending->completion = std::move(completion);
    pending->owner = from;
    pending->deadline = DeadlineAfter(timeoutMs);
    std::string reason;
    if (!route(pending, reason)) {
        SetThreadError(reason);
        // The text of the reason decides the case, so Route has to report an unknown address with
        // this very constant.
        if (reason != kErrAddressNotFound)
            return 0;
        // Accepted: the completion tells that nobody is at the address, as a reply would.
        pending->Finish(MakeErrorReply(kErrAddressNotFound, request->type));
        return 1;
    }
    // Only requests with a deadline are handed to the sender for tracking. With a timeout of 0
    // nothing has to be watched, and the request just waits for its answer.
    if (timeoutMs)
        from->TrackAsync(std::move(pending));
    return 1;
}

int PostFrom(const std::shared_ptr<Endpoint>& from, const LarnixMsg* msg)
{
    if (!msg) {
        SetThreadError("No message");
        return 0;
    }
    std::string reason;
    if (!Route(from, *msg, nullptr, reason)) {
        SetThreadError(reason);
        return 0;
    }
    return 1;
}

// Posts in order and returns how many messages from the front were accepted, stopping at the first
// failure; the message at that index is the one that failed. Neighbours with the same address go
// to the target in one call: for targets A, A, B, A there are three calls, of two, one and one.
std::size_t PostAllFrom(const std::shared_ptr<Endpoint>& from, const LarnixMsg* const* msgs, std::size_t count)
{
    // The messages left out need the single path: system messages may change a client's link state
    // in Route, patterns have many targets, and null or unaddressed ones get their error text
    // there.
    const auto plain = [](const LarnixMsg* msg) {
        return msg && msg->address && *msg->address && msg->msgClass != kLarnixClassSystem &&
               !std::strchr(msg->address, '$');
    };
    std::size_t posted = 0;
    while (posted < count) {
        const LarnixMsg* first = msgs[posted];
        if (!plain(first)) {
            if (!PostFrom(from, first))
                return posted;
            ++posted;
            continue;
        }
        std::size_t end = posted + 1;
        while (end < count && plain(msgs[end]) && std::strcmp(msgs[end]->address, first->address) == 0)
            ++end;
        std::string sender;
        const auto target = Bus::Instance().Find(first->address, from, sender);
        // Going through the single post sets the right error. If the address has been registered
        // meanwhile, that post succeeds and the loop carries on.
        if (sender.empty() || !target) {
            // As a single post says it: no sender address, or no such address.
            if (!PostFrom(from, first))
                return posted;
            ++posted;
            continue;
        }
        const std::size_t queued = target->DeliverCopies(msgs + posted, end - posted, sender);
        posted += queued;
        // The target may take only part of a run. With none taken it is reported as not found;
        // with 2 of 3 taken memory ran out, and the count returned includes those 2.
        if (posted < end) {
            SetThreadError(queued == 0 ? kErrAddressNotFound : "Out of memory");
            return posted;
        }
    }
    return posted;
}

// Answers a request through the Pending in its reply context; a message that was only posted has
// none and cannot be answered. The reply is copied, so the caller keeps its own.
int ReplyTo(const LarnixMsg* request, const LarnixMsg* reply)
{
    if (!request || !reply) {
        SetThreadError("No message");
        return 0;
    }
    LarnixReplyContext* context = request->replyContext;
    if (!context || !context->pending) {
        SetThreadError("The message expects no reply");
        return 0;
    }
    auto answer = std::make_unique<LarnixMsg>();
    answer->msgClass = reply->msgClass;
    answer->type = reply->type;
    answer->flags = reply->flags;
    // The name comes from the request's context and not from the reply, so what the replier wrote
    // as sender has no effect.
    answer->sender = DupText(context->replier.c_str());
    answer->error = DupText(reply->error);
    if ((reply->length && !LarnixSetMsgBody(answer.get(), reply->body, reply->length)) || !answer->sender) {
        SetThreadError("Out of memory");
        return 0;
    }
    // Finish accepts one answer only. If AwaitReply has timed out and marked the request finished,
    // or another reply was faster, this one is discarded and the replier gets 0.
    if (!context->pending->Finish(std::move(answer))) {
        SetThreadError("The request was answered or timed out already");
        return 0;
    }
    return 1;
}

} // namespace larnix
