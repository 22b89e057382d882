#pragma once

#include "sandbox/KeyRangeFilter.h"
#include "sandbox/SandboxDataSet.h"
#include "sandbox/SandboxMessage.h"
#include "sandbox/TableVisibility.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The data server's side of the table-stream protocol: the scheme, streams in live (1) and snapshot
// (2) mode, each row projected onto the columns the client asked for in its order and filtered by the
// stream's key range; begin, rows and synchronized on open, then every change in replication batches.
// A load may be held part way (HoldLoads), as a server streaming a large table serves other work
// between its parts: the changes of rows the stream has already been sent then reach it at once, as
// bare row messages before its synchronized message; the rest of the load carries the others.
// Each stream is its viewer's: a member firm receives of every table what TableVisibility gives it,
// in the load and in every change (a row leaving its view arrives as a delete, one entering it as an
// insert), and its key ranges read the rows as it receives them.
// Not locked: the exchange that owns it serialises every call.
class DataServer {
 public:
  DataServer(const SandboxDataSet& data, SandboxOutbox& outbox, std::string address);

  const std::string& Address() const { return address_; }

  // The scheme reply: version, table count, then per table its name, column count and columns.
  SandboxReply Scheme() const;
  // Opens (or reopens) a client's stream for the viewer whose session the client is. The initial rows
  // are sent by SendPendingLoads, after the reply has gone out.
  SandboxReply Open(const std::string& client, std::string_view body, const StreamViewer& viewer);
  void SendPendingLoads();
  // Every load from now on stops after its first `rows` rows, until ReleaseLoads sends the rest of
  // every held load and its synchronized message (and lets later loads run whole).
  void HoldLoads(std::size_t rows);
  void ReleaseLoads();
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
    RowVisibility view;
    bool keyMayBlank = false;  // a key column may go out cleared
    std::uint32_t value = 0;
    bool loaded = false;   // synchronized sent
    bool held = false;     // the load stopped part way
    std::uint32_t sentThrough = 0;  // held: the rows up to this id have been sent
  };
  using StreamKey = std::pair<std::string, std::uint32_t>;

  void SendLoad(Stream& stream);
  // Sends the stream's rows after `after` (all when null), holding the load when its part is full;
  // true when the load ended (synchronized sent).
  bool SendRows(Stream& stream, const std::uint32_t* after);
  // Whether the stream carries the row: its viewer sees it, and the row as the viewer receives it is
  // inside the key range. `owned` is the viewer's standing to the row (RowVisibility::Owned).
  bool Carries(const Stream& stream, const SandboxRow& row, std::uint32_t owned) const;
  // A change as the stream sees it: an update, a delete, an insert, or nothing (also for a change
  // only of what the viewer does not receive).
  void SendChange(const Stream& stream, const RowChange& change, const std::function<void()>& first);
  // Whether the change lies only in what the viewer does not receive: some cell withheld from it
  // changed, and none that it receives (requested or not).
  bool ChangesOnlyWithheld(const Stream& stream, const RowChange& change, std::uint32_t ownedBefore,
                           std::uint32_t ownedAfter) const;
  // Posts to a client; a client that cannot be reached is remembered and loses its streams at the
  // next DropUnreachable. Inside a burst the message waits in it.
  void Send(const SandboxMessage& message);
  // The message to compose a row in: the burst's next, or the one kept for single posts.
  SandboxMessage& Compose();
  // Posts what waits in the burst, together.
  void Flush();
  void DropUnreachable();
  // Posts the row's requested columns; each one the viewer does not receive goes as its cleared value.
  void PostRow(const Stream& stream, std::uint16_t type, const SandboxRow& row, std::uint32_t owned);
  void PostId(const std::string& client, std::uint16_t type, std::uint32_t id);
  void PostText(const std::string& client, std::uint16_t type, const std::string& text);

  const SandboxDataSet& data_;
  SandboxOutbox& outbox_;
  std::string address_;
  std::map<StreamKey, Stream> streams_;
  std::vector<StreamKey> pendingLoads_;
  std::vector<std::string> unreachable_;
  std::optional<std::size_t> loadPart_;  // HoldLoads' rows
  SandboxMessage rowMessage_;             // every row is composed in it, reusing its memory
  // A replication batch's messages to one stream go out together, kBurst at a time: one route
  // and one hold of the client's queue for many changes. The messages keep their memory.
  static constexpr std::size_t kBurst = 256;
  bool bursting_ = false;
  std::vector<SandboxMessage> burst_;
  std::size_t burstSize_ = 0;
};
