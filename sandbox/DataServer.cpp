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

SandboxReply DataServer::Open(const std::string& client, std::string_view body) {
  SandboxReply reply;
  auto refuse = [&reply](std::string text) {
    reply.error = true;
    reply.errorText = std::move(text);
    return reply;
  };
  std::vector<LayoutField> f;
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

  const StreamKey streamKey(client, id);
  streams_[streamKey] = std::move(stream);
  pendingLoads_.push_back(streamKey);
  return reply;
}

void DataServer::SendPendingLoads() {
  std::vector<StreamKey> pending;
  pending.swap(pendingLoads_);
  for (const StreamKey& key : pending) {
    auto it = streams_.find(key);
    if (it == streams_.end() || it->second.loaded) continue;
    SendLoad(it->second);
    if (it->second.mode == 2) streams_.erase(it);  // a snapshot ends with its synchronized message
  }
  DropUnreachable();
}

void DataServer::Send(const SandboxMessage& message) {
  if (!outbox_.Post(message)) unreachable_.push_back(message.to);
}

void DataServer::DropUnreachable() {
  std::vector<std::string> gone;
  gone.swap(unreachable_);
  for (const std::string& client : gone) DropClient(client);
}

void DataServer::SendLoad(Stream& stream) {
  BodyWriter begin;
  begin.Put4(stream.id);
  begin.Put4(stream.value);
  begin.PutText(stream.table);
  Send({stream.client, address_, 0, kMsgDsBegin, 0, begin.Take()});
  const SandboxTable* table = data_.Table(stream.table);
  for (const auto& [id, row] : table->Rows()) {
    if (stream.filter.Accepts(row)) PostRow(stream, kMsgDsInsert, row);
  }
  PostId(stream.client, kMsgDsSynchronized, stream.id);
  stream.loaded = true;
}

void DataServer::PostRow(const Stream& stream, std::uint16_t type, const SandboxRow& row) {
  SandboxMessage message{stream.client, address_, 0, type, 0, std::string()};
  std::size_t size = 8;
  for (int index : stream.columns) size += row.cells[static_cast<std::size_t>(index)].size();
  message.body.reserve(size);
  BodyWriter head;
  head.Put4(stream.id);
  head.Put4(row.id);
  message.body = head.Take();
  for (int index : stream.columns) message.body += row.cells[static_cast<std::size_t>(index)];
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
    if (!stream.loaded || stream.mode != 1) continue;
    bool begun = false;
    auto send = [&](std::uint16_t type, const SandboxRow& row) {
      if (!begun) {
        PostId(stream.client, kMsgDsReplBegin, stream.id);
        begun = true;
      }
      PostRow(stream, type, row);
    };
    for (const RowChange& change : changes) {
      if (!SameName(change.table, stream.table)) continue;
      const bool before = change.kind != RowChange::kInsert && stream.filter.Accepts(change.before);
      const bool after = change.kind != RowChange::kDelete && stream.filter.Accepts(change.after);
      if (before && after) {
        send(kMsgDsUpdate, change.after);
      } else if (before) {
        send(kMsgDsDelete, change.before);
      } else if (after) {
        send(kMsgDsInsert, change.after);
      }
    }
    if (begun) PostId(stream.client, kMsgDsReplEnd, stream.id);
  }
  DropUnreachable();
}

void DataServer::SendReplicationProgress(const std::string& client) {
  PostText(client, kMsgServerStatus, "Replication of the exchange tables");
  for (const char* percent : {"0", "50", "100"}) PostText(client, kMsgReplProgress, percent);
  PostText(client, kMsgReplProgress, "");
}

void DataServer::SendServerTime(const std::string& client) {
  const MomentBytes now = MomentNow();
  BodyWriter body;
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
