#pragma once

#include "sandbox/KeyRangeFilter.h"
#include "sandbox/SandboxDataSet.h"
#include "sandbox/SandboxMessage.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The data server's side of the table-stream protocol: the scheme, streams in live (1) and snapshot
// (2) mode, each row projected onto the columns the client asked for in its order and filtered by the
// stream's key range; begin, rows and synchronized on open, then every change in replication batches.
// Not locked: the exchange that owns it serialises every call.
class DataServer {
 public:
  DataServer(const SandboxDataSet& data, SandboxOutbox& outbox, std::string address);

  const std::string& Address() const { return address_; }

  // The scheme reply: version, table count, then per table its name, column count and columns.
  SandboxReply Scheme() const;
  // Opens (or reopens) a client's stream. The initial rows are sent by SendPendingLoads, after the
  // reply has gone out.
  SandboxReply Open(const std::string& client, std::string_view body);
  void SendPendingLoads();
  // A close request; unknown streams are ignored.
  void Close(const std::string& client, std::string_view body);
  // The client went away: it loses its streams.
  void DropClient(const std::string& client);
  void DropAllStreams();

  // One replication batch: the changes each live stream sees, between its begin and end messages.
  void Replicate(const std::vector<RowChange>& changes);

  // Session messages to one client.
  void SendReplicationProgress(const std::string& client);
  void SendServerTime(const std::string& client);
  void SendServerError(const std::string& client, const std::string& text);
  void SendStreamError(const std::string& client, std::uint32_t connectionId, const std::string& text);

  std::size_t StreamCount() const { return streams_.size(); }
  bool HasStream(const std::string& client, std::uint32_t connectionId) const;

 private:
  struct Stream {
    std::string client;
    std::uint32_t id = 0;
    int mode = 1;
    std::string table;
    std::vector<int> columns;
    KeyRangeFilter filter;
    std::uint32_t value = 0;
    bool loaded = false;
  };
  using StreamKey = std::pair<std::string, std::uint32_t>;

  void SendLoad(Stream& stream);
  // Posts to a client; a client that cannot be reached is remembered and loses its streams at the
  // next DropUnreachable.
  void Send(const SandboxMessage& message);
  void DropUnreachable();
  void PostRow(const Stream& stream, std::uint16_t type, const SandboxRow& row);
  void PostId(const std::string& client, std::uint16_t type, std::uint32_t id);
  void PostText(const std::string& client, std::uint16_t type, const std::string& text);

  const SandboxDataSet& data_;
  SandboxOutbox& outbox_;
  std::string address_;
  std::map<StreamKey, Stream> streams_;
  std::vector<StreamKey> pendingLoads_;
  std::vector<std::string> unreachable_;
};
