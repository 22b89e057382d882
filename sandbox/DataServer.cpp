/*
 * Serves table streams: Open checks a request and queues the stream, SendPendingLoads then sends
 * its begin message, the rows it carries and a synchronized message, and Replicate afterwards
 * turns table changes into inserts, updates and deletes for it. Carries decides in both paths
 * whether a row belongs to the stream, so a load and the later changes agree on the same set of
 * rows. Send notes unreachable clients instead of dropping them, because its callers may be
 * walking the stream map; DropUnreachable removes their streams once the walk is over.
 */
#include "sandbox/DataServer.h"

#include "sandbox/CellValues.h"
#include "sandbox/WireBody.h"

namespace {

constexpr std::uint32_t kSchemeVersion = 88;

}  // namespace

DataServer::DataServer(const SandboxDataSet& data, SandboxOutbox& outbox, std::string address)
    : data_(data), outbox_(outbox), address_(std::move(address)) {}

SandboxReply DataServer::Scheme() const {
  BodyWriter body;
  const auto& shapes = CatalogueShapes();
  body.Put4(kSchemeVersion);
  body.Put4(static_cast<std::uint32_t>(shapes.size()));
  for (const TableShape& shape : shapes) {
    body.PutText(shape.name);
    body.Put4(static_cast<std::uint32_t>(shape.columns.size()));
    for (const ColumnShape& column : shape.columns) {
      body.PutText(column.name);
      body.PutText(ColumnSchemeFormat(column));
    }
  }
  SandboxReply reply;
  reply.body = body.Take();
  return reply;
}

SandboxReply DataServer::Open(const std::string& client, std::string_view body, const StreamViewer& viewer) {
  SandboxReply reply;
  // Each refusal comes before the stream map is touched, so a refused reopen leaves the client's
  // earlier stream of that id running.
  auto refuse = [&reply](std::string text) {
    reply.error = true;
    reply.errorText = std::move(text);
    return reply;
  };
  std::vector<LayoutField> f;
  // The indexes into f below follow the order of this layout string, so the two must change
  // together.
  if (!ReadLayout(body, "41ccccc4c", {}, f)) return refuse("Malformed open request");
  const std::uint32_t id = f[0].number;
  const std::uint32_t mode = f[1].number;
  const std::string& table = f[2].bytes;
  const std::string& columns = f[3].bytes;
  const std::string& key = f[4].bytes;
  const std::string& from = f[5].bytes;
  const std::string& to = f[6].bytes;
  const std::uint32_t value = f[7].number;
  if (mode != 1 && mode != 2) return refuse("Unknown stream mode " + std::to_string(mode));
  const SandboxTable* source = data_.Table(table);
  if (source == nullptr) return refuse("Unknown table " + table);

  Stream stream;
  stream.client = client;
  stream.id = id;
  stream.mode = mode;
  stream.table = source->Shape().name;
  stream.value = value;
  for (const std::string& name : KeyRangeFilter::SplitNames(columns)) {
    const int index = source->Shape().FindColumn(name);
    if (index < 0) return refuse("Unknown column " + name + " of table " + stream.table);
    stream.columns.push_back(index);
  }
  if (stream.columns.empty()) return refuse("No columns requested of table " + stream.table);
  std::string why;
  if (!stream.filter.Init(source->Shape(), key, from, to, &why)) return refuse(why);
  stream.view = RowVisibility(source->Shape(), viewer);
  // Tested with standing 0: if a key column is cleared there, Carries has to filter on the row as
  // the viewer receives it.
  for (const std::string& name : KeyRangeFilter::SplitNames(key)) {
    const int index = source->Shape().FindColumn(name);
    if (index >= 0 && stream.view.Blanks(0, static_cast<std::size_t>(index))) stream.keyMayBlank = true;
  }

  const StreamKey streamKey(client, id);
  // Reopening replaces the stream with one neither loaded nor held, so Replicate passes over it
  // until its new load. Its key may then wait twice in the queue; SendPendingLoads skips the
  // second, as the stream is by then loaded, held or gone.
  streams_[streamKey] = std::move(stream);
  pendingLoads_.push_back(streamKey);
  return reply;
}

void DataServer::SendPendingLoads() {
  std::vector<StreamKey> pending;
  pending.swap(pendingLoads_);
  for (const StreamKey& key : pending) {
    // A stream closed or dropped since Open is still in the queue but no longer in the map, and is
    // skipped.
    auto it = streams_.find(key);
    if (it == streams_.end() || it->second.loaded || it->second.held) continue;
    SendLoad(it->second);
    if (it->second.mode == 2 && it->second.loaded) streams_.erase(it);  // a snapshot ends with its synchronized message
  }
  DropUnreachable();
}

void DataServer::HoldLoads(std::size_t rows) { loadPart_ = rows; }

void DataServer::ReleaseLoads() {
  // Cleared before the loop, so that SendRows runs to the end and cannot hold the same stream
  // again.
  loadPart_.reset();
  for (auto it = streams_.begin(); it != streams_.end();) {
    Stream& stream = it->second;
    if (stream.held) {
      stream.held = false;
      const std::uint32_t after = stream.sentThrough;
      SendRows(stream, &after);
      if (stream.mode == 2) {
        it = streams_.erase(it);
        continue;
      }
    }
    ++it;
  }
  DropUnreachable();
}

void DataServer::Send(const SandboxMessage& message) {
  if (bursting_) {
    SandboxMessage& slot = Compose();
    // A row from PostRow was composed in this very slot, since Compose returns the same one until
    // burstSize_ grows; other messages are copied in.
    if (&slot != &message) slot = message;
    if (++burstSize_ == kBurst) Flush();
    return;
  }
  if (!outbox_.Post(message)) unreachable_.push_back(message.to);
}

SandboxMessage& DataServer::Compose() {
  if (!bursting_) return rowMessage_;
  // Growing may move the slots, so a returned reference holds only until the next message is
  // composed.
  if (burst_.size() <= burstSize_) burst_.resize(burstSize_ + 1);
  return burst_[burstSize_];
}

void DataServer::Flush() {
  const std::size_t count = std::exchange(burstSize_, 0);
  if (count == 0) return;
  const std::size_t posted = outbox_.PostAll(burst_.data(), count);
  // A burst holds the messages of one stream, so the first one not posted names the client for the
  // rest too.
  if (posted < count) unreachable_.push_back(burst_[posted].to);
}

void DataServer::DropUnreachable() {
  std::vector<std::string> gone;
  gone.swap(unreachable_);
  for (const std::string& client : gone) DropClient(client);
}

void DataServer::SendLoad(Stream& stream) {
  BodyWriter begin;
  begin.Put4(stream.id);
  // The client's own number from the open request, handed back unchanged.
  begin.Put4(stream.value);
  begin.PutText(stream.table);
  Send({stream.client, address_, 0, kMsgDsBegin, 0, begin.Take()});
  SendRows(stream, nullptr);
}

bool DataServer::SendRows(Stream& stream, const std::uint32_t* after) {
  const auto& rows = data_.Table(stream.table)->Rows();
  std::size_t sent = 0;
  for (auto it = after ? rows.upper_bound(*after) : rows.begin(); it != rows.end(); ++it) {
    const std::uint32_t owned = stream.view.Owned(it->second);
    if (!Carries(stream, it->second, owned)) continue;
    // Tested only once another carried row turns up, so a load of exactly loadPart_ rows ends
    // synchronized instead of held.
    if (loadPart_ && sent == *loadPart_) {
      // Every row before this one has been sent or passed over.
      stream.held = true;
      // With a part of 2 and carried rows 3, 7 and 12, rows 3 and 7 go out and this becomes 11. A
      // change to row 9 is then sent at once, while row 12 waits for the resumed load, which
      // starts above 11.
      stream.sentThrough = it->first - 1;
      return false;
    }
    // The rows live apart on the heap: the next one is fetched while this one is written.
    if (const auto next = std::next(it); next != rows.end()) next->second.cells.Prefetch();
    PostRow(stream, kMsgDsInsert, it->second, owned);
    ++sent;
  }
  PostId(stream.client, kMsgDsSynchronized, stream.id);
  stream.loaded = true;
  return true;
}

bool DataServer::Carries(const Stream& stream, const SandboxRow& row, std::uint32_t owned) const {
  if (!stream.view.Sees(row, owned)) return false;
  if (stream.filter.IsOpen()) return true;
  // A range over a column the viewer receives cleared must not tell which rows hold what in it.
  if (stream.keyMayBlank && stream.view.BlanksAny(owned)) return stream.filter.Accepts(stream.view.Visible(row, owned));
  return stream.filter.Accepts(row);
}

void DataServer::PostRow(const Stream& stream, std::uint16_t type, const SandboxRow& row, std::uint32_t owned) {
  SandboxMessage& message = Compose();
  message.to = stream.client;
  message.from = address_;
  message.type = type;
  BodyWriter body(std::move(message.body));
  body.Put4(stream.id);
  body.Put4(row.id);
  for (int index : stream.columns) {
    const auto column = static_cast<std::size_t>(index);
    body.PutBlock(stream.view.Blanks(owned, column) ? stream.view.Cleared(column) : row.cells[column]);
  }
  message.body = body.Take();
  Send(message);
}

void DataServer::PostId(const std::string& client, std::uint16_t type, std::uint32_t id) {
  BodyWriter body;
  body.Put4(id);
  Send({client, address_, 0, type, 0, body.Take()});
}

void DataServer::PostText(const std::string& client, std::uint16_t type, const std::string& text) {
  BodyWriter body;
  body.PutText(text);
  Send({client, address_, 0, type, 0, body.Take()});
}

void DataServer::Close(const std::string& client, std::string_view body) {
  BodyReader reader(body);
  std::uint32_t id = 0;
  if (!reader.Get4(id)) return;
  streams_.erase(StreamKey(client, id));
}

void DataServer::DropClient(const std::string& client) {
  for (auto it = streams_.begin(); it != streams_.end();) {
    it = it->first.first == client ? streams_.erase(it) : std::next(it);
  }
}

void DataServer::DropAllStreams() {
  streams_.clear();
  pendingLoads_.clear();
}

bool DataServer::HasStream(const std::string& client, std::uint32_t connectionId) const {
  return streams_.count(StreamKey(client, connectionId)) != 0;
}

void DataServer::Replicate(const std::vector<RowChange>& changes) {
  if (changes.empty()) return;
  for (auto& entry : streams_) {
    Stream& stream = entry.second;
    if (stream.held) {
      // Only the rows already sent: the rest of the load carries the others as they are then.
      for (const RowChange& change : changes) {
        const std::uint32_t id = change.kind == RowChange::kInsert ? change.after.id : change.before.id;
        if (id <= stream.sentThrough && SameName(change.table, stream.table)) SendChange(stream, change, {});
      }
      continue;
    }
    // A stream whose load is still to come needs no changes: the load reads the rows as they stand
    // then.
    if (!stream.loaded || stream.mode != 1) continue;
    bursting_ = true;
    bool begun = false;
    // SendChange calls this before each message but only the first call posts, so a batch with
    // nothing for this stream sends neither begin nor end. 300 carried changes make 302 messages:
    // 256 go out when the burst fills and 46 at the Flush below.
    const std::function<void()> begin = [&] {
      if (begun) return;
      PostId(stream.client, kMsgDsReplBegin, stream.id);
      begun = true;
    };
    for (const RowChange& change : changes) {
      if (SameName(change.table, stream.table)) SendChange(stream, change, begin);
    }
    if (begun) PostId(stream.client, kMsgDsReplEnd, stream.id);
    Flush();
    bursting_ = false;
  }
  DropUnreachable();
}

void DataServer::SendChange(const Stream& stream, const RowChange& change, const std::function<void()>& first) {
  // Standing is taken for each side, since an update can change what the viewer owns.
  const std::uint32_t ownedBefore = change.kind != RowChange::kInsert ? stream.view.Owned(change.before) : 0;
  const std::uint32_t ownedAfter = change.kind != RowChange::kDelete ? stream.view.Owned(change.after) : 0;
  const bool before = change.kind != RowChange::kInsert && Carries(stream, change.before, ownedBefore);
  const bool after = change.kind != RowChange::kDelete && Carries(stream, change.after, ownedAfter);
  if (!before && !after) return;
  if (before && after && ChangesOnlyWithheld(stream, change, ownedBefore, ownedAfter)) return;
  // Comes before PostRow composes its message, because begin takes the burst's next slot itself.
  if (first) first();
  // With a key range of 10 to 20, a key going from 15 to 18 is an update, from 15 to 25 a delete
  // and from 25 to 15 an insert. The delete carries the old row, the one the client knew.
  if (before && after) {
    PostRow(stream, kMsgDsUpdate, change.after, ownedAfter);
  } else if (before) {
    PostRow(stream, kMsgDsDelete, change.before, ownedBefore);
  } else {
    PostRow(stream, kMsgDsInsert, change.after, ownedAfter);
  }
}

bool DataServer::ChangesOnlyWithheld(const Stream& stream, const RowChange& change, std::uint32_t ownedBefore,
                                     std::uint32_t ownedAfter) const {
  // An update that the viewer could not tell from the row it has would still say that what it does
  // not see has changed.
  if (!stream.view.BlanksAny(ownedBefore) && !stream.view.BlanksAny(ownedAfter)) return false;
  bool withheld = false;
  for (std::size_t column = 0; column < change.after.cells.size(); ++column) {
    if (change.before.cells[column] == change.after.cells[column]) continue;
    // A changed cell that is cleared on only one side still counts as visible, because the viewer
    // receives its value on the other.
    if (!stream.view.Blanks(ownedBefore, column) || !stream.view.Blanks(ownedAfter, column)) return false;
    withheld = true;
  }
  // Stays false when no cell differs at all, so such an update is still sent.
  return withheld;
}

void DataServer::SendReplicationProgress(const std::string& client) {
  PostText(client, kMsgServerStatus, "Replication of the exchange tables");
  for (const char* percent : {"0", "50", "100"}) PostText(client, kMsgReplProgress, percent);
  PostText(client, kMsgReplProgress, "");
}

void DataServer::SendServerTime(const std::string& client) {
  const MomentBytes now = MomentNow();
  BodyWriter body;
  // The first two bytes go as one number, low byte first: 0xE8 and 0x07 make 0x07E8, which is
  // 2024. The other five go one by one.
  body.Put2(static_cast<std::uint32_t>(now[0] | (now[1] << 8)));
  for (int i = 2; i < 7; ++i) body.Put1(now[static_cast<std::size_t>(i)]);
  Send({client, address_, 0, kMsgServerTime, 0, body.Take()});
}

void DataServer::SendServerError(const std::string& client, const std::string& text) {
  PostText(client, kMsgServerError, text);
}

void DataServer::SendStreamError(const std::string& client, std::uint32_t connectionId, const std::string& text) {
  BodyWriter body;
  body.Put4(connectionId);
  body.PutText(text);
  Send({client, address_, 0, kMsgDsError, 0, body.Take()});
}
