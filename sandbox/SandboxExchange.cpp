#include "sandbox/SandboxExchange.h"

#include "sandbox/CellValues.h"
#include "sandbox/WireBody.h"

std::vector<std::string> SandboxAddresses::All() const {
  return {ds, backServ, checkServSend, checkServSign, yieldServ, chatServ, voice, commanders};
}

SandboxExchange::SandboxExchange(SandboxOutbox& outbox, SandboxAddresses addresses)
    : outbox_(outbox),
      addresses_(std::move(addresses)),
      dataServer_(data_, outbox, addresses_.ds),
      transactions_(data_) {}

bool SandboxExchange::LoadDataSet(const std::string& folder, std::string* error) {
  std::lock_guard lock(mutex_);
  return data_.LoadFolder(folder, error) && master_.LoadAdministrators(folder, error);
}

void SandboxExchange::SetAdministrators(std::vector<std::string> users) {
  std::lock_guard lock(mutex_);
  master_.SetAdministrators(std::move(users));
}

std::vector<MasterCommandReceived> SandboxExchange::MasterCommands() const {
  std::lock_guard lock(mutex_);
  return master_.Received();
}

void SandboxExchange::ClearMasterCommands() {
  std::lock_guard lock(mutex_);
  master_.ClearReceived();
}

bool SandboxExchange::Handle(const SandboxMessage& message, bool wantsReply, SandboxReply& reply) {
  std::lock_guard lock(mutex_);
  reply = SandboxReply();
  if (message.msgClass == kClassSystem) {
    if (message.type == kSysAddressGone) {
      BodyReader reader(message.body);
      std::string_view gone;
      while (reader.GetText(gone) && !gone.empty()) dataServer_.DropClient(std::string(gone));
    }
    return false;
  }
  if (message.to == addresses_.ds) return HandleDataServer(message, wantsReply, reply);
  if (message.to == addresses_.checkServSend && message.msgClass == kClassControl && message.type == 0) {
    if (wantsReply) reply = master_.Handle(message);
    return wantsReply;
  }
  if (message.to == addresses_.backServ || message.to == addresses_.checkServSend ||
      message.to == addresses_.checkServSign) {
    if (!wantsReply) return false;  // a transaction nobody waits for changes nothing
    std::vector<RowChange> changes;
    reply = transactions_.Handle(message, changes);
    Publish(std::move(changes));
    return true;
  }
  if (message.to == addresses_.chatServ) return HandleChat(message, wantsReply, reply);
  // The voice service, the yield server and the Commanders sender take every notice and answer every
  // request with an empty body; nothing the workstation sends them changes the market.
  return wantsReply;
}

void SandboxExchange::AfterReply() {
  std::lock_guard lock(mutex_);
  dataServer_.SendPendingLoads();
}

bool SandboxExchange::HandleDataServer(const SandboxMessage& message, bool wantsReply, SandboxReply& reply) {
  if (message.msgClass == kClassControl) {
    HandleLoginText(message);
    return false;
  }
  switch (message.type) {
    case kMsgDsScheme:
      reply = dataServer_.Scheme();
      // A client that asks for the scheme is starting up: tell it the time and how replication goes.
      dataServer_.SendServerTime(message.from);
      dataServer_.SendReplicationProgress(message.from);
      return wantsReply;
    case kMsgDsOpen:
      reply = dataServer_.Open(message.from, message.body);
      if (!wantsReply) dataServer_.SendPendingLoads();
      return wantsReply;
    case kMsgDsClose:
      dataServer_.Close(message.from, message.body);
      return wantsReply;
    default:
      if (wantsReply) {
        reply.error = true;
        reply.errorText = "Unknown data server request " + std::to_string(message.type);
      }
      return wantsReply;
  }
}

bool SandboxExchange::HandleChat(const SandboxMessage& message, bool wantsReply, SandboxReply& reply) {
  BodyReader reader(message.body);
  std::uint32_t callId = 0;
  std::string_view contra;
  if (!reader.Get4(callId) || !reader.GetText(contra) || contra.empty()) {
    if (wantsReply) {
      reply.error = true;
      reply.errorText = "Malformed chat message";
    }
    return wantsReply;
  }
  const std::string to(contra);
  BodyWriter forward;
  switch (message.type) {
    case kMsgChatCall: {
      // The server gives the call its id and rings the callee with the caller's address.
      const std::uint32_t id = nextCallId_++;
      forward.Put4(id);
      forward.PutText(message.from);
      outbox_.Request({to, addresses_.chatServ, kChatClass, kMsgChatCall, 12, forward.Take()}, {});
      BodyWriter answer;
      answer.Put4(id);
      reply.body = answer.Take();
      return wantsReply;
    }
    case kMsgChatText: {
      std::string_view text;
      if (!reader.GetText(text)) break;
      forward.Put4(callId);
      forward.PutText(message.from);
      forward.PutText(text);
      // The contra's answer (1: its record of the call is waiting) goes back to the sender; when it
      // cannot come, the call is taken as not waiting.
      SandboxOutbox* outbox = &outbox_;
      const std::shared_ptr<void> token = wantsReply ? message.replyToken : nullptr;
      outbox_.Request({to, addresses_.chatServ, kChatClass, kMsgChatTextIn, 12, forward.Take()},
                      [outbox, token](bool answered, const std::string& body) {
                        if (!token) return;
                        SandboxReply late;
                        late.body = answered && !body.empty() ? body.substr(0, 1) : std::string(1, '\0');
                        outbox->AnswerLater(token, late);
                      });
      if (token) {
        reply.later = true;
      } else {
        reply.body.assign(1, '\0');
      }
      return wantsReply;
    }
    case kMsgChatHold: {
      std::uint8_t hold = 0;
      if (!reader.Get1(hold)) break;
      forward.Put4(callId);
      forward.PutText(message.from);
      forward.Put1(hold);
      outbox_.Post({to, addresses_.chatServ, kChatClass, kMsgChatHold, 12, forward.Take()});
      return wantsReply;
    }
    case kMsgChatHangup:
      forward.Put4(callId);
      forward.PutText(message.from);
      outbox_.Post({to, addresses_.chatServ, kChatClass, kMsgChatHangup, 12, forward.Take()});
      return wantsReply;
    default:
      return wantsReply;
  }
  if (wantsReply) {
    reply.error = true;
    reply.errorText = "Malformed chat message";
  }
  return wantsReply;
}

bool SandboxExchange::JudgeLogin(const std::string& user, const std::string& password, std::string& reason) const {
  std::lock_guard lock(mutex_);
  const std::size_t at = user.find('@');
  const std::string firm = at == std::string::npos ? std::string() : user.substr(0, at);
  const std::string name = at == std::string::npos ? user : user.substr(at + 1);
  const SandboxTable& stations = *data_.Table("Workstation");
  for (const auto& [id, row] : stations.Rows()) {
    if (::CellText(stations.Cell(row, "name")) != name || ::CellText(stations.Cell(row, "firm_name")) != firm) continue;
    if (::CellText(stations.Cell(row, "password")) == password) return true;
    break;
  }
  reason = "Invalid user name or password";
  return false;
}

void SandboxExchange::HandleLoginText(const SandboxMessage& message) {
  // "RELOGIN PWD=<password> EPWD=<extra> NAME=<user>" logs in; "RELOGIN NAME=<user>" logs out.
  BodyReader reader(message.body);
  std::string_view text;
  if (!reader.GetText(text) || text.substr(0, 8) != "RELOGIN ") return;
  if (text.substr(8, 5) == "NAME=") {
    outbox_.ApplyLogout(message.from);
    return;
  }
  const std::size_t pwd = text.find("PWD=");
  const std::size_t epwd = text.find(" EPWD=");
  const std::size_t name = text.rfind(" NAME=");
  if (pwd != 8 || epwd == std::string_view::npos || name == std::string_view::npos || name < epwd) return;
  const std::string password(text.substr(pwd + 4, epwd - pwd - 4));
  const std::string user(text.substr(name + 6));
  std::string reason;
  const bool accepted = JudgeLogin(user, password, reason);
  if (accepted) SendLoginAccepted(message.from);
  const std::string said = accepted ? "msgcurver=88 msgprevver=88" : reason;
  if (outbox_.ApplyLogin(message.from, user, accepted, said)) return;
  BodyWriter body;
  body.PutText(said);
  outbox_.Post({message.from, addresses_.ds, kClassSystem, accepted ? kSysConnected : kSysRefused, 0, body.Take()});
}

void SandboxExchange::ClientArrived(const std::string& address, const std::string& name) {
  if (address != name) return;
  const std::string user = LocalUser();
  if (!user.empty()) SendIdentity(address, user);
}

void SandboxExchange::ClientGone(const std::string& client) {
  std::lock_guard lock(mutex_);
  dataServer_.DropClient(client);
}

void SandboxExchange::SetLocalUser(const std::string& user) {
  std::lock_guard lock(mutex_);
  localUser_ = user;
}

std::string SandboxExchange::LocalUser() const {
  std::lock_guard lock(mutex_);
  if (localUser_) return *localUser_;
  const SandboxTable* stations = data_.Table("Workstation");
  if (stations == nullptr || stations->Rows().empty()) return std::string();
  const SandboxRow& first = stations->Rows().begin()->second;
  return ::CellText(stations->Cell(first, "firm_name")) + "@" + ::CellText(stations->Cell(first, "name"));
}

void SandboxExchange::DropAllStreams() {
  std::lock_guard lock(mutex_);
  dataServer_.DropAllStreams();
}

void SandboxExchange::Publish(std::vector<RowChange> changes) {
  if (changes.empty()) return;
  if (batchDepth_ > 0) {
    for (RowChange& change : changes) batch_.push_back(std::move(change));
    return;
  }
  dataServer_.Replicate(changes);
}

void SandboxExchange::HoldLoads(std::size_t rows) {
  std::lock_guard lock(mutex_);
  dataServer_.HoldLoads(rows);
}

void SandboxExchange::ReleaseLoads() {
  std::lock_guard lock(mutex_);
  dataServer_.ReleaseLoads();
}

void SandboxExchange::BeginBatch() {
  mutex_.lock();
  ++batchDepth_;
}

void SandboxExchange::EndBatch() {
  if (--batchDepth_ == 0) {
    std::vector<RowChange> changes;
    changes.swap(batch_);
    dataServer_.Replicate(changes);
  }
  mutex_.unlock();
}

bool SandboxExchange::InsertRow(const std::string& table, const CellTexts& cells, std::uint32_t* id,
                                std::string* error) {
  std::lock_guard lock(mutex_);
  SandboxTable* target = data_.Table(table);
  if (target == nullptr) {
    if (error) *error = "Unknown table " + table;
    return false;
  }
  SandboxRow row;
  if (!target->MakeRow(target->NextId(), cells, row, error)) return false;
  if (row.id == 0 || target->Find(row.id) != nullptr) {
    if (error) *error = "Row id " + std::to_string(row.id) + " is taken";
    return false;
  }
  if (id) *id = row.id;
  Publish({target->Put(std::move(row))});
  return true;
}

bool SandboxExchange::ChangeRow(const std::string& table, std::uint32_t id, const CellTexts& cells,
                                std::string* error) {
  std::lock_guard lock(mutex_);
  SandboxTable* target = data_.Table(table);
  const SandboxRow* old = target ? target->Find(id) : nullptr;
  if (old == nullptr) {
    if (error) *error = "No row " + std::to_string(id) + " in " + table;
    return false;
  }
  SandboxRow row = *old;
  if (!target->ApplyTexts(row, cells, error)) return false;
  if (row.id != id) {
    if (error) *error = "The id of a row does not change";
    return false;
  }
  Publish({target->Put(std::move(row))});
  return true;
}

bool SandboxExchange::DeleteRow(const std::string& table, std::uint32_t id, std::string* error) {
  std::lock_guard lock(mutex_);
  SandboxTable* target = data_.Table(table);
  RowChange change;
  if (target == nullptr || !target->Erase(id, change)) {
    if (error) *error = "No row " + std::to_string(id) + " in " + table;
    return false;
  }
  Publish({std::move(change)});
  return true;
}

std::optional<std::string> SandboxExchange::CellText(const std::string& table, std::uint32_t id,
                                                     const std::string& column) const {
  std::lock_guard lock(mutex_);
  const SandboxTable* source = data_.Table(table);
  const SandboxRow* row = source ? source->Find(id) : nullptr;
  const int index = source ? source->Shape().FindColumn(column) : -1;
  if (row == nullptr || index < 0) return std::nullopt;
  return CellKeyText(source->Shape().columns[static_cast<std::size_t>(index)], row->cells[static_cast<std::size_t>(index)]);
}

std::vector<std::uint32_t> SandboxExchange::FindRows(const std::string& table, const std::string& column,
                                                     const std::string& text) const {
  std::lock_guard lock(mutex_);
  std::vector<std::uint32_t> ids;
  const SandboxTable* source = data_.Table(table);
  const int index = source ? source->Shape().FindColumn(column) : -1;
  if (index < 0) return ids;
  const ColumnShape& shape = source->Shape().columns[static_cast<std::size_t>(index)];
  for (const auto& [id, row] : source->Rows()) {
    if (CellKeyText(shape, row.cells[static_cast<std::size_t>(index)]) == text) ids.push_back(id);
  }
  return ids;
}

std::size_t SandboxExchange::RowCount(const std::string& table) const {
  std::lock_guard lock(mutex_);
  const SandboxTable* source = data_.Table(table);
  return source ? source->Rows().size() : 0;
}

std::size_t SandboxExchange::StreamCount() const {
  std::lock_guard lock(mutex_);
  return dataServer_.StreamCount();
}

void SandboxExchange::SendServerTime(const std::string& client) {
  std::lock_guard lock(mutex_);
  dataServer_.SendServerTime(client);
}

void SandboxExchange::SendServerError(const std::string& client, const std::string& text) {
  std::lock_guard lock(mutex_);
  dataServer_.SendServerError(client, text);
}

void SandboxExchange::SendReplicationProgress(const std::string& client) {
  std::lock_guard lock(mutex_);
  dataServer_.SendReplicationProgress(client);
}

void SandboxExchange::SendCommandersNotice(const std::string& client, const std::string& body) {
  std::lock_guard lock(mutex_);
  outbox_.Post({client, addresses_.commanders, 0, kMsgCommandersNotice, 12, body});
}

void SandboxExchange::SendIdentity(const std::string& client, const std::string& user) {
  std::lock_guard lock(mutex_);
  BodyWriter body;
  body.PutText(user);
  outbox_.Post({client, addresses_.ds, kClassSystem, kSysIdentity, 0, body.Take()});
}

void SandboxExchange::SendLoginAccepted(const std::string& client) {
  std::lock_guard lock(mutex_);
  dataServer_.SendServerTime(client);
  dataServer_.SendReplicationProgress(client);
}

void SandboxExchange::SendStreamError(const std::string& client, std::uint32_t connectionId, const std::string& text) {
  std::lock_guard lock(mutex_);
  dataServer_.SendStreamError(client, connectionId, text);
}

void SandboxExchange::SendControlText(const std::string& client, std::uint16_t type, const std::string& text) {
  std::lock_guard lock(mutex_);
  BodyWriter body;
  body.PutText(text);
  outbox_.Post({client, addresses_.ds, kClassControl, type, 12, body.Take()});
}
