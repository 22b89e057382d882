/*
 * Keeps table streams open against a server and routes its messages to the object behind each
 * stream. Open enters a source under a connection id and sends the request; a good reply makes it
 * opened and watches its address, while an error reply or a lost address sets it waiting again,
 * and Dispatch retries those that are due. Rows and events are matched by id and sender before a
 * source sees them. One lock per registry guards its sources. The last part fetches the table
 * scheme and answers lookups under a separate mutex.
 */
#include "link/DSDataSource.h"

#include "link/FormatText.h"
#include "link/MsgRecord.h"
#include "link/XHandle.h"
#include "platform/comm/Larnix.h"
#include "platform/os/SystemServices.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <strings.h>

struct StreamRegistryState {
    // Must be re-entrant: Dispatch holds it while SourceFor calls StreamRegistry::Find and the
    // sources' getters, which take it again on the same thread.
    CriticalSection lock;
    StreamRegistry::Clock clock;
    // Not owned. Sources keep this state alive and call the watch when they close, so the watch
    // must outlive them too, not just the registry.
    AddressWatch* watch = nullptr;
    std::uint32_t generation = 0;
    std::uint32_t counter = 0;
    // Holds the same sources as the list below; entering or removing one has to change both.
    std::map<std::uint32_t, DSDataSource*> ids;
    std::vector<DSDataSource*> sources;  // in registration order

    std::uint32_t Now() const { return clock ? clock() : GetTickCount(); }
    DSDataSource* Find(std::uint32_t id) const
    {
        const auto it = ids.find(id);
        return it == ids.end() ? nullptr : it->second;
    }
    // A new id: never 0 and never one in use, so that a wrapped counter cannot hand out a live id.
    std::uint32_t NewId()
    {
        // After id 0xFFFFFFFF the counter wraps to 0 and the next call restarts it at 1, since 0
        // stands for "no connection" in Open, Close and Unregister. Ids still in the map are
        // stepped over.
        for (;;) {
            if (counter == 0)
                counter = 1;
            const std::uint32_t id = counter++;
            if (!ids.count(id))
                return id;
        }
    }
    // Takes the source out of the map and the list, whatever id it was entered under.
    bool Remove(DSDataSource* source)
    {
        const auto it = std::find_if(ids.begin(), ids.end(), [source](const auto& e) { return e.second == source; });
        if (it == ids.end())
            return false;
        ids.erase(it);
        const auto place = std::find(sources.begin(), sources.end(), source);
        if (place != sources.end())
            sources.erase(place);
        return true;
    }
};

namespace {

// Live registries by generation, so that a completion or an address loss finds its registry, or
// learns that it is gone, without touching freed memory.
struct Registries {
    std::mutex mutex;
    std::uint32_t nextGeneration = 1;
    // Weak pointers, so that this table does not prolong a registry's life; the sources hold the
    // strong ones besides the registry itself.
    std::map<std::uint32_t, std::weak_ptr<StreamRegistryState>> live;
};

Registries& TheRegistries()
{
    static Registries* registries = new Registries;  // never destroyed: library threads may outlive statics
    return *registries;
}

// Returns a strong pointer, which keeps the lock and the maps valid for as long as the caller
// works on them. The table's mutex is released on return, so it is never held while a registry
// lock is being taken.
std::shared_ptr<StreamRegistryState> FindRegistry(std::uint32_t generation)
{
    Registries& registries = TheRegistries();
    std::lock_guard lock(registries.mutex);
    const auto it = registries.live.find(generation);
    return it == registries.live.end() ? nullptr : it->second.lock();
}

// Compares ticks by their wrapped difference, so it holds across the 32-bit rollover: now 5 and
// when 0xFFFFFFFB differ by 10, which is reached, though 5 is the smaller number. The two must lie
// less than 2^31 ticks apart.
bool TickReached(std::uint32_t now, std::uint32_t when)
{
    return static_cast<std::int32_t>(now - when) >= 0;
}

// Needed wherever message or caller text goes into a std::string or a C string function, as
// neither accepts a null pointer.
const char* TextOr(const char* text, const char* fallback = "")
{
    return text ? text : fallback;
}

} // namespace

void LogStreamError(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    FormatTextV(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign that came in with server text is not
    // read as a format again.
    LarnixPrint("ERROR! Qorlin: %s\n", text);
}

// The library's callbacks into the stream client, keyed by registry generation and connection id.
struct StreamCallbacks {
    // Compares the sender with the address the stream was opened at, character for character; a
    // message without a sender never matches.
    static bool FromStreamServer(const DSDataSource& source, const char* sender)
    {
        return sender && source.address_ == sender;
    }

    static void OnOpenReply(LarnixMsg* reply, std::uint64_t user)
    {
        // The upper half of the key is the generation and the lower half the connection id, as
        // WatchKey packs them. The strong pointer is declared before the lock guard, so the lock
        // is released before the state can be freed.
        const auto registry = FindRegistry(static_cast<std::uint32_t>(user >> 32));
        if (!registry)
            return;
        std::lock_guard lock(registry->lock);
        if (DSDataSource* source = registry->Find(static_cast<std::uint32_t>(user)))
            source->OnOpened(reply);
    }

    // Runs outside the watch lock (the watch fires without it), so taking the registry lock keeps
    // the lock order: registry first, then watch.
    static void OnStreamAddressLost(const char* address, std::uint64_t user)
    {
        const auto registry = FindRegistry(static_cast<std::uint32_t>(user >> 32));
        if (!registry)
            return;
        std::lock_guard lock(registry->lock);
        DSDataSource* source = registry->Find(static_cast<std::uint32_t>(user));
        // A loss reported for an address the source has since left, or for a closed stream, must
        // not reopen it.
        if (!source || source->state_ == kDsClosed || source->address_ != TextOr(address))
            return;
        // State and retry time are set before OnStreamLost, so that the handler sees a stream
        // already waiting. The request itself goes out from a later RetryPending, under the same
        // connection id.
        source->retryTime_ = registry->Now() + kDsRetryInterval;
        source->state_ = kDsOpenWanted;
        source->OnStreamLost();
    }
};

// ---- StreamRegistry ----

StreamRegistry::StreamRegistry(Clock clock, AddressWatch* watch) : state_(std::make_shared<StreamRegistryState>())
{
    state_->clock = std::move(clock);
    state_->watch = watch ? watch : &TheAddressWatch();
    // Numbering starts at the current tick, so the first id depends on the clock passed in. The
    // clock and the watch have to be set before anything uses them.
    state_->counter = state_->Now();
    Registries& registries = TheRegistries();
    std::lock_guard lock(registries.mutex);
    state_->generation = registries.nextGeneration++;
    // Generation 0 is skipped when the number wraps.
    if (registries.nextGeneration == 0)
        registries.nextGeneration = 1;
    registries.live[state_->generation] = state_;
}

StreamRegistry::~StreamRegistry()
{
    Registries& registries = TheRegistries();
    std::lock_guard lock(registries.mutex);
    // Once the entry is gone, late callbacks find no registry and do nothing, even if sources
    // still hold the state.
    registries.live.erase(state_->generation);
}

StreamRegistry& TheStreamRegistry()
{
    static StreamRegistry* registry = new StreamRegistry;  // never destroyed: table objects may outlive statics
    return *registry;
}

CriticalSection& StreamRegistry::Lock() { return state_->lock; }
AddressWatch& StreamRegistry::Watch() { return *state_->watch; }
std::uint32_t StreamRegistry::Now() const { return state_->Now(); }

std::size_t StreamRegistry::SourceCount() const
{
    std::lock_guard lock(state_->lock);
    return state_->sources.size();
}

std::uint32_t StreamRegistry::NewConnectionId()
{
    std::lock_guard lock(state_->lock);
    // The id is not reserved: it counts as in use only once Open or Register has entered a source
    // under it.
    return state_->NewId();
}

// The pointer is protected only while the caller itself holds Lock(); after this returns, another
// thread may close the source.
DSDataSource* StreamRegistry::Find(std::uint32_t connectionId)
{
    std::lock_guard lock(state_->lock);
    return state_->Find(connectionId);
}

void StreamRegistry::Register(DSDataSource* source)
{
    std::lock_guard lock(state_->lock);
    auto& ids = state_->ids;
    // Searches by pointer, not by id, because the source's id may have changed since it was
    // entered.
    const auto old = std::find_if(ids.begin(), ids.end(), [source](const auto& e) { return e.second == source; });
    const bool listed = old != ids.end();
    if (listed)
        ids.erase(old);  // entered again under its current id; its place in the list stays
    ids[source->connectionId_] = source;
    if (!listed)
        state_->sources.push_back(source);
}

void StreamRegistry::Unregister(DSDataSource* source)
{
    std::lock_guard lock(state_->lock);
    // A source with id 0 was never entered or is already closed, so there is nothing to remove and
    // nothing to log.
    if (source->connectionId_ == 0)
        return;
    if (!state_->Remove(source))
        LogStreamError("can`t unregister DSDataSource ID=%d", static_cast<int>(source->connectionId_));
}

void StreamRegistry::RetryPending()
{
    std::lock_guard lock(state_->lock);
    // SendOpen calls no operation of a source, so the list cannot change under this walk.
    for (DSDataSource* source : state_->sources)
        if (source->state_ == kDsOpenWanted)
            source->SendOpen();
}

namespace {

// The stream of the message's connection id, when the message comes from the address that stream
// was opened at; anything else is ignored (a foreign sender is logged).
DSDataSource* SourceFor(StreamRegistry& registry, const LarnixMsg* msg, std::uint32_t id, const char* handler)
{
    // An id that is not registered gives null without a log line; only a known id from the wrong
    // sender is reported.
    DSDataSource* source = registry.Find(id);
    if (!source || StreamCallbacks::FromStreamServer(*source, msg->sender))
        return source;
    LogStreamError("%s: connectionID %u from '%s', not from the stream's server '%s'", handler, id,
                   TextOr(msg->sender), source->Address().c_str());
    return nullptr;
}

void ProcessRow(StreamRegistry& registry, LarnixMsg* msg)
{
    LarnixParseState state;
    if (!LarnixMsgBeginPartialParse(msg, &state)) {
        LogStreamError("OnRow: cannot parse");
        return;
    }
    std::uint32_t id = 0;
    // Reads just the id and leaves the parse state at the row data, from where RowCursor goes on.
    // The id has to come first, as it decides which source may read the rest.
    if (!PartialParseMessage(msg, &state, "4", &id)) {
        LogStreamError("OnRow: cannot parse");
    } else if (DSDataSource* source = SourceFor(registry, msg, id, "OnRow")) {
        RowCursor cursor(msg, &state);
        // A row that fails its pre-parse reaches no handler. Dispatch passes in only three types,
        // so the last branch below is the delete.
        if (cursor.PreParse()) {
            if (msg->type == MsgDsInsert)
                source->OnInsertRow(cursor);
            else if (msg->type == MsgDsUpdate)
                source->OnUpdateRow(cursor);
            else
                source->OnDeleteRow(cursor);
        }
    }
    LarnixMsgEndPartialParse(msg, &state);
}

// One parser for the events that carry nothing but a connection id; the member pointer selects the
// handler and the name serves the log.
void ProcessIdEvent(StreamRegistry& registry, LarnixMsg* msg, const char* name, void (DSDataSource::*event)())
{
    std::uint32_t id = 0;
    if (!ParseMessage(msg, "4", &id)) {
        LogStreamError("%s: cannot parse", name);
        return;
    }
    if (DSDataSource* source = SourceFor(registry, msg, id, name))
        (source->*event)();
}

void ProcessBegin(StreamRegistry& registry, LarnixMsg* msg)
{
    std::uint32_t id = 0, value = 0;
    const char* text = nullptr;
    if (!ParseMessage(msg, "44c", &id, &value, &text)) {
        LogStreamError("ProcessBegin: cannot parse");
        return;
    }
    if (DSDataSource* source = SourceFor(registry, msg, id, "ProcessBegin")) {
        // The old rows go first, so that OnStreamRestart and OnBegin both find the table empty.
        // The source is used again after each call, so these handlers must not destroy it.
        source->ClearRows();
        source->OnStreamRestart();
        source->OnBegin(value, text);
    }
}

void ProcessError(StreamRegistry& registry, LarnixMsg* msg)
{
    std::uint32_t id = 0;
    const char* text = nullptr;
    if (!ParseMessage(msg, "4c", &id, &text)) {
        LogStreamError("ProcessError: cannot parse");
        return;
    }
    if (DSDataSource* source = SourceFor(registry, msg, id, "ProcessError")) {
        LogStreamError("ProcessError: table=%s - '%s'", source->Table().c_str(), TextOr(text));
        // The handler gets the text as parsed, which may be null; only the log line replaces it.
        source->OnError(text);
    }
}

} // namespace

std::uint32_t StreamRegistry::Dispatch(LarnixMsg* msg, LarnixMsg* /*reply*/)
{
    // Incoming calls are what drives the retries: this runs for unrelated and null messages too,
    // and each waiting source checks its own retry time.
    RetryPending();
    if (!msg)
        return 0;
    // Other message types leave here, before the registry lock is taken for dispatching.
    switch (msg->type) {
    case MsgDsBegin:
    case MsgDsInsert:
    case MsgDsUpdate:
    case MsgDsDelete:
    case MsgDsBarrier:
    case MsgDsSynchronized:
    case MsgDsError:
    case MsgDsReplBegin:
    case MsgDsReplEnd:
        break;
    default:
        return 0;
    }
    // The table objects' operations run here; none of them may take a library thread down.
    std::lock_guard lock(state_->lock);
    try {
        switch (msg->type) {
        case MsgDsBegin:
            ProcessBegin(*this, msg);
            break;
        case MsgDsInsert:
        case MsgDsUpdate:
        case MsgDsDelete:
            ProcessRow(*this, msg);
            break;
        case MsgDsSynchronized:
            ProcessIdEvent(*this, msg, "ProcessSychronized", &DSDataSource::OnSynchronized);
            break;
        case MsgDsError:
            ProcessError(*this, msg);
            break;
        case MsgDsReplBegin:
            ProcessIdEvent(*this, msg, "ProcessReplBegin", &DSDataSource::OnReplBegin);
            break;
        case MsgDsReplEnd:
            ProcessIdEvent(*this, msg, "ProcessReplEnd", &DSDataSource::OnReplEnd);
            break;
        default:  // the barrier: holding the lock once is all it asks
            break;
        }
    } catch (const std::exception& error) {
        LogStreamError("Dispatch: message 0x%X: %s", static_cast<unsigned>(msg->type), error.what());
    } catch (...) {
        LogStreamError("Dispatch: message 0x%X: unexpected exception", static_cast<unsigned>(msg->type));
    }
    return 0;
}

std::uint32_t StreamRegistry::DispatchLinkMessage(LarnixMsg* msg, LarnixMsg* reply)
{
    Dispatch(msg, reply);
    // Called after Dispatch has released the registry lock. A loss found here calls back into
    // OnStreamAddressLost, which takes that lock itself.
    if (msg)
        state_->watch->OnAddressListMessage(msg);
    return 0;
}

// ---- DSDataSource ----

DSDataSource::DSDataSource(StreamRegistry& registry) : registry_(registry.state_) {}

// The source shares ownership of the registry state, so closing here works even after the
// StreamRegistry object is gone.
DSDataSource::~DSDataSource() { Close(); }

void DSDataSource::OnError(const char*) {}
void DSDataSource::OnBegin(std::uint32_t, const char*) {}
void DSDataSource::OnStreamOpened() {}
void DSDataSource::OnStreamLost() {}
void DSDataSource::OnReplBegin() {}
void DSDataSource::OnReplEnd() {}
void DSDataSource::OnStreamRestart() {}

CriticalSection& DSDataSource::Lock() const { return registry_->lock; }

int DSDataSource::State() const
{
    std::lock_guard lock(registry_->lock);
    return state_;
}

std::uint32_t DSDataSource::ConnectionId() const
{
    std::lock_guard lock(registry_->lock);
    return connectionId_;
}

int DSDataSource::Mode() const
{
    std::lock_guard lock(registry_->lock);
    return mode_;
}

// Returns a copy made under the lock, so a reopening on another thread cannot change the text in
// the caller's hands.
std::string DSDataSource::Address() const
{
    std::lock_guard lock(registry_->lock);
    return address_;
}

std::string DSDataSource::Table() const
{
    std::lock_guard lock(registry_->lock);
    return table_;
}

std::uint64_t DSDataSource::WatchKey() const
{
    // Takes no lock, so callers must hold it. Generation 3 and id 0x10 give 0x0000000300000010;
    // the cast comes first because a 32-bit value cannot be shifted by 32.
    return (static_cast<std::uint64_t>(registry_->generation) << 32) | connectionId_;
}

// Closes the current stream and opens another in its place; connectionId 0 asks for a new id. The
// return value is 0 on both ways out, so the outcome shows in State() and ConnectionId().
int DSDataSource::Open(const char* address, int mode, const char* table, const char* columns, const char* key,
                       const char* keyFrom, const char* keyTo, std::uint32_t value, std::uint32_t connectionId,
                       const char* extra)
{
    StreamRegistryState& registry = *registry_;
    std::lock_guard lock(registry.lock);
    // Has to run before the fields change: the close message and the unwatch need the old address,
    // mode and id.
    SendClose();
    // Leave the registry under the old id first: a source must never stay entered under an id it
    // no longer carries (messages for that id would reach it after it is gone).
    registry.Remove(this);
    address_ = TextOr(address);
    mode_ = mode;
    table_ = TextOr(table);
    columns_ = TextOr(columns);
    key_ = TextOr(key);
    keyFrom_ = TextOr(keyFrom);
    keyTo_ = TextOr(keyTo);
    extra_ = TextOr(extra);
    value_ = value;

    const std::uint32_t id = connectionId ? connectionId : registry.NewId();
    // Only an id supplied by the caller can collide, as NewId skips those in use. The source then
    // stays closed with id 0 and outside the registry, and the stream that holds the id is
    // untouched.
    if (registry.Find(id)) {
        LogStreamError("connectionID %d is duplicated in DSDataSource::Open", static_cast<int>(id));
        connectionId_ = 0;
        return 0;
    }
    connectionId_ = id;
    registry.ids[id] = this;
    registry.sources.push_back(this);
    state_ = kDsOpenWanted;
    // Due at once, so the SendOpen below does not wait for a retry interval.
    retryTime_ = registry.Now();
    SendOpen();
    return 0;
}

void DSDataSource::Close()
{
    StreamRegistryState& registry = *registry_;
    std::lock_guard lock(registry.lock);
    SendClose();
    // Id 0 skips the removal, so closing twice, or closing after a refused Open, neither sends nor
    // logs anything.
    if (connectionId_ != 0 && !registry.Remove(this))
        LogStreamError("can`t unregister DSDataSource ID=%d", static_cast<int>(connectionId_));
    connectionId_ = 0;
}

// Sends the open request if the source is waiting and its time has come; otherwise it does
// nothing, which lets RetryPending call it freely. The caller holds the registry lock.
void DSDataSource::SendOpen()
{
    if (state_ != kDsOpenWanted)
        return;
    const std::uint32_t now = registry_->Now();
    if (!TickReached(now, retryTime_))
        return;
    LarnixMsg msg;
    LarnixConstructMsg(&msg);
    msg.type = MsgDsOpen;
    msg.flags = kDsRequestFlags;
    LarnixSetMsgToAddress(&msg, address_.c_str());
    ComposeMessage(&msg, "41ccccc4c", connectionId_, mode_, table_.c_str(), columns_.c_str(), key_.c_str(),
                   keyFrom_.c_str(), keyTo_.c_str(), value_, extra_.c_str());
    // Set before the send, so a request that cannot be sent also waits a full interval. The state
    // then stays kDsOpenWanted and a later RetryPending tries again.
    retryTime_ = now + kDsRetryInterval;
    // The lock held here keeps a reply arriving on another thread waiting in OnOpenReply until the
    // state is kDsOpenSent; OnOpened would drop it in any other state.
    if (LarnixAsynchSendMsg(&msg, &StreamCallbacks::OnOpenReply, WatchKey()))
        state_ = kDsOpenSent;
    else
        LogStreamError("SendOpen: table=%s - cannot send: '%s'", table_.c_str(), LarnixGetLastError());
    LarnixDestructMsg(&msg);
}

void DSDataSource::SendClose()
{
    if (state_ == kDsClosed)
        return;
    // Mode 2 sends the server no close message; the unwatch and the state change below still
    // apply.
    if (mode_ != 2) {
        LarnixMsg msg;
        LarnixConstructMsg(&msg);
        msg.type = MsgDsClose;
        msg.flags = kDsRequestFlags;
        LarnixSetMsgToAddress(&msg, address_.c_str());
        ComposeMessage(&msg, "4", connectionId_);
        LarnixPostMsg(&msg);
        LarnixDestructMsg(&msg);
    }
    // Also reached from the waiting and sent states, so the address may not be watched at this
    // point. The key must still carry the id that was used for watching.
    registry_->watch->UnwatchAddress(address_.c_str(), WatchKey());
    state_ = kDsClosed;
}

void DSDataSource::OnOpened(LarnixMsg* reply)
{
    // Only the reply to the request in flight counts; one that finds the stream in another state
    // (closed, lost and waiting again) is stale.
    if (state_ != kDsOpenSent)
        return;
    if (const char* error = LarnixGetReplyError(reply)) {
        LogStreamError("OnOpened: table=%s - error '%s'", table_.c_str(), error);
        retryTime_ = registry_->Now() + kDsRetryInterval;
        state_ = kDsOpenWanted;
        return;
    }
    // Watching starts only with a good reply. Retries after an error reply or a failed send are
    // timed by retryTime_ alone.
    registry_->watch->WatchAddress(address_.c_str(), &StreamCallbacks::OnStreamAddressLost, WatchKey());
    state_ = kDsOpened;
    OnStreamOpened();
}

// ---- Scheme ----

namespace {

// Copies at most size - 1 characters and terminates by hand, since strncpy writes no terminator
// when the text fills the field: size 4 and "price" give "pri". Null gives an empty name.
void CopyName(char* field, std::size_t size, const char* text)
{
    std::strncpy(field, TextOr(text), size - 1);
    field[size - 1] = '\0';
}

} // namespace

// The scheme owns its tables through raw pointers, so deleting the scheme alone would leak them.
void FreeDsScheme(DsScheme* scheme)
{
    if (!scheme)
        return;
    for (DsSchemeTable* table : scheme->tables)
        delete table;
    delete scheme;
}

// All or nothing: the result is a complete scheme that the caller must free with FreeDsScheme, or
// null after any parse error.
DsScheme* ParseDsScheme(LarnixMsg* reply)
{
    LarnixParseState state;
    if (!reply || !LarnixMsgBeginPartialParse(reply, &state)) {
        LogStreamError("OpenScheme cannot parse version, tablesCount");
        return nullptr;
    }
    // Frees a partly read scheme on every way out until release() hands it over.
    std::unique_ptr<DsScheme, void (*)(DsScheme*)> scheme(new DsScheme, &FreeDsScheme);
    bool ok = PartialParseMessage(reply, &state, "44", &scheme->version, &scheme->tableCount) != 0;
    if (!ok)
        LogStreamError("OpenScheme cannot parse version, tablesCount");
    // Counts come from outside: places are made as tables are read, never reserved up front.
    for (std::uint32_t i = 0; ok && i < scheme->tableCount; ++i) {
        const char* name = nullptr;
        std::uint32_t columns = 0;
        if (!PartialParseMessage(reply, &state, "c4", &name, &columns)) {
            LogStreamError("ParseTables cannot parse name, columnsCount for table %d", static_cast<int>(i));
            ok = false;
            break;
        }
        auto* table = new DsSchemeTable;
        // Entered before its columns are read, so that a table cut short by an error is freed
        // along with the scheme.
        scheme->tables.push_back(table);
        CopyName(table->name, sizeof table->name, name);
        table->columnCount = columns;
        for (std::uint32_t j = 0; j < columns; ++j) {
            const char* columnName = nullptr;
            const char* format = nullptr;
            if (!PartialParseMessage(reply, &state, "cc", &columnName, &format)) {
                LogStreamError("ParseColumn cannot parse name, format for column %s.%d", table->name,
                               static_cast<int>(j));
                // The break leaves only the column loop; the cleared flag is what stops the table
                // loop.
                ok = false;
                break;
            }
            DsSchemeColumn column{};
            CopyName(column.name, sizeof column.name, columnName);
            CopyName(column.format, sizeof column.format, format);
            table->columns.push_back(column);
        }
    }
    LarnixMsgEndPartialParse(reply, &state);
    return ok ? scheme.release() : nullptr;
}

DsScheme* OpenScheme(const char* address)
{
    LarnixMsg request, reply;
    LarnixConstructMsg(&request);
    LarnixConstructMsg(&reply);
    request.type = MsgDsScheme;
    request.flags = kDsRequestFlags;
    LarnixSetMsgToAddress(&request, TextOr(address));
    LarnixSendMsg(&request, &reply);
    DsScheme* scheme = nullptr;
    if (const char* error = LarnixGetReplyError(&reply))
        LogStreamError("OpenScheme cannot get scheme - '%s'", error);
    else
        scheme = ParseDsScheme(&reply);
    // The names were copied into the scheme's own arrays, so it does not depend on the reply
    // destroyed here.
    LarnixDestructMsg(&request);
    LarnixDestructMsg(&reply);
    return scheme;
}

// ---- Scheme wrapper ----

SchemeWrapper g_SchemeWrapper;

SchemeWrapper::~SchemeWrapper() { FreeDsScheme(scheme_); }

bool SchemeWrapper::Load(bool mustLoad)
{
    // The request waits for the server: never under the wrapper's lock.
    DsScheme* scheme = OpenScheme(".ds");
    // A failed load leaves a scheme loaded earlier in place; with mustLoad it throws instead of
    // returning false.
    if (!scheme) {
        if (mustLoad)
            throw XHandle(1, 620, "::DS DB SchemeWrapper: No DS !");
        return false;
    }
    std::lock_guard lock(mutex_);
    // The old scheme can be freed here because lookups hold the mutex and hand out copies, never
    // pointers into it.
    FreeDsScheme(scheme_);
    scheme_ = scheme;
    return true;
}

bool SchemeWrapper::IsLoaded() const
{
    std::lock_guard lock(mutex_);
    return scheme_ != nullptr;
}

// Names match without regard to case. An empty string means no scheme, no such table or no such
// column alike.
std::string SchemeWrapper::ColumnFormat(const char* table, const char* column) const
{
    std::lock_guard lock(mutex_);
    if (!scheme_)
        return {};
    for (const DsSchemeTable* t : scheme_->tables) {
        if (!t || strcasecmp(t->name, TextOr(table)) != 0)
            continue;
        for (const DsSchemeColumn& c : t->columns)
            if (strcasecmp(c.name, TextOr(column)) == 0)
                return c.format;
        // The first table of that name decides; later ones are not searched.
        return {};
    }
    return {};
}

void SchemeWrapper::Unload()
{
    std::lock_guard lock(mutex_);
    FreeDsScheme(scheme_);
    scheme_ = nullptr;
}

// The type is the first character of the format of the table's "body" column, or '\0' if that
// format is empty. Unlike ColumnFormat, it throws when the scheme, the table or the column is not
// there.
char SchemeWrapper::FieldType(const char* table) const
{
    std::lock_guard lock(mutex_);
    if (!scheme_)
        throw XHandle(1, 643, "::DS DB SchemeWrapper: No Scheme !");
    for (const DsSchemeTable* t : scheme_->tables) {
        if (!t || strcasecmp(t->name, TextOr(table)) != 0)
            continue;
        for (const DsSchemeColumn& column : t->columns)
            if (strcasecmp(column.name, "body") == 0)
                return column.format[0];
        throw XHandle(1, 668, "DS SchemeWrapper:FieldType: No field !");
    }
    throw XHandle(1, 657, "DS SchemeWrapper:Table: No Table !");
}
