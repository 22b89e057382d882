#pragma once
// The client side of the data server's table streams.
//
// DSDataSource is the base of every table object: it holds one stream's request (address, mode,
// table, columns, key, key range) and its state, and receives the server's events through its
// overridable operations. The stream registry gives every stream a connection id, sends the open
// request (and sends it again every 10 s while it fails or after the server's address went away),
// and routes the server's messages to the right source under its one re-entrant lock, which also
// guards every table object's rows.
//
// Only messages from the address a stream was opened at reach it; others are logged and dropped.
//
// Threads: Open and Close run on any thread; every event, OnStreamLost included, runs on the
// messaging library's thread with the registry lock held. An event handler must never wait for the
// user or for the user-interface thread (that thread takes the same lock to read rows): OnError in
// particular shows nothing itself, it posts. A derived class must Close() in its own destructor,
// before its part of the object is gone.
#include "link/AddressWatch.h"
#include "link/RowCursor.h"
#include "platform/comm/LarnixMsg.h"
#include "platform/os/Sync.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Messages of the table-stream protocol.
enum DsMessageType : std::uint16_t {
    MsgDsOpen = 0x8601,          // to the server, "41ccccc4c", asynchronous
    MsgDsClose = 0x8602,         // to the server, "4", posted
    MsgDsScheme = 0x8603,        // to the server, empty; reply "44" then "c4" per table, "cc" per column
    MsgDsBegin = 0x860A,         // "44c" connection id, value, text
    MsgDsInsert = 0x860B,        // "4" connection id, "4" row id, the requested columns in order
    MsgDsUpdate = 0x860C,
    MsgDsDelete = 0x860D,
    MsgDsBarrier = 0x8614,
    MsgDsSynchronized = 0x8615,  // "4"
    MsgDsError = 0x8616,         // "4c"
    MsgDsReplBegin = 0x8617,     // "4"
    MsgDsReplEnd = 0x8618,       // "4"
};

inline constexpr std::uint8_t kDsRequestFlags = 8;
inline constexpr std::uint32_t kDsRetryInterval = 10000;  // ms between open attempts

// States of a stream.
enum DsStreamState : int {
    kDsClosed = 0,
    kDsOpenWanted = 1,  // an open request is due at the retry time
    kDsOpenSent = 2,    // waiting for the reply
    kDsOpened = 3,      // rows flow
};

struct StreamRegistryState;
class DSDataSource;

// The registry of every stream of the process (tests may make their own). Sources find it through
// shared state, so a late reply or address loss after a registry is gone is simply dropped.
class StreamRegistry {
public:
    // Milliseconds that wrap like GetTickCount.
    using Clock = std::function<std::uint32_t()>;

    // clock: GetTickCount when empty; watch: the process's address watch when null.
    explicit StreamRegistry(Clock clock = {}, AddressWatch* watch = nullptr);
    ~StreamRegistry();
    StreamRegistry(const StreamRegistry&) = delete;
    StreamRegistry& operator=(const StreamRegistry&) = delete;

    // The session's callback hands every call here first (also without a message): retries the
    // opens that are due and handles the stream messages. Returns 0.
    std::uint32_t Dispatch(LarnixMsg* msg, LarnixMsg* reply);
    // Dispatch, then the address lists to the address watch: the whole of what the stream client
    // needs of the session's callback.
    std::uint32_t DispatchLinkMessage(LarnixMsg* msg, LarnixMsg* reply);

    std::uint32_t NewConnectionId();
    DSDataSource* Find(std::uint32_t connectionId);
    void Register(DSDataSource* source);
    void Unregister(DSDataSource* source);
    void RetryPending();

    CriticalSection& Lock();
    AddressWatch& Watch();
    std::uint32_t Now() const;
    std::size_t SourceCount() const;

private:
    friend class DSDataSource;
    std::shared_ptr<StreamRegistryState> state_;
};

// The process's registry, made at first use and never destroyed.
StreamRegistry& TheStreamRegistry();

class DSDataSource {
public:
    explicit DSDataSource(StreamRegistry& registry = TheStreamRegistry());
    virtual ~DSDataSource();
    DSDataSource(const DSDataSource&) = delete;
    DSDataSource& operator=(const DSDataSource&) = delete;

    // The server's error text for this stream (logged before it comes here).
    virtual void OnError(const char* text);
    // A stream (re)starts: ClearRows, OnStreamRestart, then OnBegin.
    virtual void ClearRows() = 0;
    virtual void OnBegin(std::uint32_t value, const char* text);
    virtual void OnInsertRow(RowCursor& row) = 0;
    virtual void OnUpdateRow(RowCursor& row) = 0;
    virtual void OnDeleteRow(RowCursor& row) = 0;
    virtual void OnSynchronized() = 0;
    virtual void OnStreamOpened();
    // The server's address went away; the stream is opened again after the retry interval.
    virtual void OnStreamLost();
    virtual void OnReplBegin();
    virtual void OnReplEnd();
    virtual void OnStreamRestart();

    // Opens the stream (closing what was open). Null key bounds are open ends; connection id 0
    // asks for a new one. Returns 0.
    int Open(const char* address, int mode, const char* table, const char* columns, const char* key,
             const char* keyFrom, const char* keyTo, std::uint32_t value, std::uint32_t connectionId,
             const char* extra);
    // Closes the stream and leaves the registry; harmless when closed.
    void Close();

    // The registry lock: table objects hold it while they read their rows.
    CriticalSection& Lock() const;
    int State() const;
    std::uint32_t ConnectionId() const;
    int Mode() const;
    std::string Address() const;
    std::string Table() const;

private:
    friend class StreamRegistry;
    friend struct StreamRegistryState;
    friend struct StreamCallbacks;

    void SendOpen();
    void SendClose();
    void OnOpened(LarnixMsg* reply);
    std::uint64_t WatchKey() const;

    std::shared_ptr<StreamRegistryState> registry_;
    std::string address_;
    int mode_ = 0;
    std::string table_;
    std::string columns_;
    std::string key_;
    std::string keyFrom_;
    std::string keyTo_;
    std::string extra_;
    std::uint32_t value_ = 0;
    int state_ = kDsClosed;
    std::uint32_t connectionId_ = 0;
    std::uint32_t retryTime_ = 0;
};

// The data server's scheme: its tables and their columns.
struct DsSchemeColumn {
    char name[64];    // at most 63 characters
    char format[32];  // at most 31; the first letter is a layout letter
};
struct DsSchemeTable {
    char name[64];
    std::uint32_t columnCount = 0;
    std::vector<DsSchemeColumn> columns;
};
struct DsScheme {
    std::uint32_t version = 0;
    std::uint32_t tableCount = 0;
    std::vector<DsSchemeTable*> tables;
};

// Asks the data server for its scheme and waits for it; null (logged) when none came back.
DsScheme* OpenScheme(const char* address);
// Reads a scheme reply; null (logged) when it does not parse.
DsScheme* ParseDsScheme(LarnixMsg* reply);
void FreeDsScheme(DsScheme* scheme);

// The one loaded scheme of the data server, for the tables that need to know how a column is
// encoded (the news body). Load and FieldType may be called from any thread.
class SchemeWrapper {
public:
    SchemeWrapper() = default;
    ~SchemeWrapper();
    SchemeWrapper(const SchemeWrapper&) = delete;
    SchemeWrapper& operator=(const SchemeWrapper&) = delete;

    // Asks ".ds" for the scheme; true when one came back (a failed request keeps the scheme
    // loaded before). With mustLoad, no scheme throws XHandle (kind 1).
    bool Load(bool mustLoad);
    // The layout letter of the column "body" of the table (names compared without letter case).
    // Throws XHandle (kind 1) when no scheme is loaded, or the table or the column is absent.
    char FieldType(const char* table) const;
    bool IsLoaded() const;
    // The format text of a column ("%d16.5", "oo255"; names compared without letter case); empty
    // when no scheme is loaded or the table or the column is absent. Never throws.
    std::string ColumnFormat(const char* table, const char* column) const;
    // Forgets the loaded scheme (a later Load asks again).
    void Unload();

private:
    mutable std::mutex mutex_;
    DsScheme* scheme_ = nullptr;
};

extern SchemeWrapper g_SchemeWrapper;

// A log line of the stream client, "ERROR! Qorlin: " and the formatted text (FormatText's directives).
void LogStreamError(const char* format, ...);
