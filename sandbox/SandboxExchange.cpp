/*
 * Plays all the servers a workstation talks to over one shared set of tables. Handle decides by
 * address and session who answers a message: data server, transactions, chat or another. Row
 * changes go through Publish, which shows them to the chart history, the books and the activity,
 * then replicates or batches them. Logins pass through Login, Judge and Tell, and delayed ones
 * come back through JudgeDueLogins. Methods that lock mutex_ call one another while holding it, so
 * the same thread must be able to lock it again.
 */
#include "sandbox/SandboxExchange.h"
#include "sandbox/MMStatMessage.h"

#include "sandbox/CellValues.h"
#include "sandbox/ChartServer.h"
#include "sandbox/WireBody.h"
#include "sandbox/YieldServer.h"

#include "platform/comm/Larnix.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// What a client without a session is told for every request but its login and the scheme.
constexpr const char* kNotLoggedIn = "Not logged in";
// Refusals of one client without a session are logged at most once in this time.
constexpr auto kUnheardLogGap = std::chrono::seconds(10);
// Clients whose refusals are remembered for the gap; more are forgotten at once.
constexpr std::size_t kUnheardKept = 4096;
// Logins that may wait at once; more are refused.
constexpr std::size_t kWaitingMost = 4096;
// What a workstation is told of a chat message on a call it is no party of or that has ended (one
// text for both, so that nobody learns which other pairs' calls exist), and of one that names a
// workstation other than the call's other party.
constexpr const char* kNoSuchCall = "This workstation has no such call";
constexpr const char* kNotTheContra = "The call is not with that workstation";

// The characters are overwritten before clear, which by itself only sets the length and leaves
// them in the buffer.
void Wipe(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

std::string FirstNode(const std::string& address) { return address.substr(0, address.find('.')); }

}  // namespace

std::vector<std::string> SandboxAddresses::All() const {
  return {ds, backServ, checkServSend, checkServSign, yieldServ, chatServ, voice, commanders, chart};
}

// The transactions and the activity work on the same tables and the same books, so an order
// entered by one can trade with an order of the other.
SandboxExchange::SandboxExchange(SandboxOutbox& outbox, SandboxAddresses addresses)
    : outbox_(outbox),
      addresses_(std::move(addresses)),
      dataServer_(data_, outbox, addresses_.ds),
      transactions_(data_, matching_),
      activity_(data_, matching_) {
  SetLog([](const std::string& line) { LarnixPrint("Sandbox: %s\n", line.c_str()); });
  // Called under the exchange's lock, as every transaction is.
  transactions_.SetAdministratorTest([this](const std::string& user) { return master_.IsAdministrator(user); });
}

// The tables come first, as the later steps read them: Index builds the books from Quote, and the
// activity and the chart history start from the loaded rows. Login limits begin with the current
// values and are applied only when all three reads have succeeded.
bool SandboxExchange::LoadDataSet(const std::string& folder, std::string* error) {
  std::lock_guard lock(mutex_);
  LoginGuard::Limits limits = guard_.CurrentLimits();
  if (!data_.LoadFolder(folder, error) || !master_.LoadAdministrators(folder, error) ||
      !LoginGuard::ReadLimits(folder, limits, error))
    return false;
  guard_.SetLimits(limits);
  matching_.Index();
  SetActivity(ActivitySettings::Read(folder, std::string()));
  LoadChartHistory(folder);
  return true;
}

void SandboxExchange::SetActivity(const ActivitySettings& settings) {
  std::lock_guard lock(mutex_);
  const std::string user = LocalUser();
  // The part before '@' in the local user is its firm, which the activity is told.
  activity_.Configure(settings, user.substr(0, user.find('@')));
  mmStats_.Reseed(settings.seed);
  // A changed interval drops the pending due time, so the next call of SendDueMMStats starts a
  // full new interval. The same interval keeps its rhythm.
  if (std::chrono::seconds(settings.mmStatSeconds) != mmStatInterval_) mmStatDue_.reset();
  mmStatInterval_ = std::chrono::seconds(settings.mmStatSeconds);
}

ActivitySettings SandboxExchange::Activity() const {
  std::lock_guard lock(mutex_);
  return activity_.Settings();
}

void SandboxExchange::SetActivityRandom(MarketActivity::Random random) {
  std::lock_guard lock(mutex_);
  activity_.SetRandom(std::move(random));
}

void SandboxExchange::SetActivityWallClock(MarketActivity::WallClock clock) {
  std::lock_guard lock(mutex_);
  activity_.SetWallClock(std::move(clock));
}

// Each step is published before the next is played, so that the next one sees its effects.
// AdjustLevels is not run for these changes. Play ends early when a step has nothing to do, but
// what that step changed is still published.
std::vector<ActivityEvent> SandboxExchange::PlayActivity(std::size_t count) {
  std::vector<ActivityEvent> events;
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<RowChange> changes;
    ActivityEvent event = activity_.Step(changes);
    Publish(changes, false);
    if (event.kind == ActivityEvent::kNone) break;
    events.push_back(std::move(event));
  }
  return events;
}

void SandboxExchange::LogLine(const std::string& line) const {
  std::lock_guard lock(mutex_);
  Log(line);
}

void SandboxExchange::SetLoginLimits(const LoginGuard::Limits& limits) {
  std::lock_guard lock(mutex_);
  guard_.SetLimits(limits);
}

// The exchange and the login guard must share one clock: due times are computed here from waits
// that the guard measures.
void SandboxExchange::SetClock(LoginGuard::Clock clock) {
  std::lock_guard lock(mutex_);
  clock_ = clock;
  guard_.SetClock(std::move(clock));
}

void SandboxExchange::SetLog(SandboxLog log) {
  std::lock_guard lock(mutex_);
  log_ = std::move(log);
  // The servers log through the exchange, so that they follow a later change of both.
  const auto relay = [this](const std::string& line) { Log(line); };
  transactions_.SetLog(relay);
  master_.SetLog(relay);
}

void SandboxExchange::Log(const std::string& line) const {
  if (log_) log_(line);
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

// The return value tells the transport whether `reply` is to be sent. The order of the tests
// matters: the data server and the master's commands come before the session check, because they
// deal with clients that are not logged in themselves. What follows that check can rely on a
// session.
bool SandboxExchange::Handle(const SandboxMessage& message, bool wantsReply, SandboxReply& reply) {
  std::lock_guard lock(mutex_);
  reply = SandboxReply();
  // Recorded before any decision, so refused messages are kept as well.
  Record(message);
  if (message.msgClass == kClassSystem) {
    if (message.type == kSysAddressGone) {
      // The body is a list of addresses, ended by an empty text or by the end of the body.
      BodyReader reader(message.body);
      std::string_view gone;
      while (reader.GetText(gone) && !gone.empty()) ClientGone(std::string(gone));
    }
    return false;
  }
  const auto found = sessions_.find(message.from);
  const SandboxSession* session = found == sessions_.end() ? nullptr : &found->second;
  if (message.to == addresses_.ds) return HandleDataServer(message, session, wantsReply, reply);
  if (message.to == addresses_.checkServSend && message.msgClass == kClassControl && message.type == 0) {
    // The master answers every command itself, and logs it.
    if (wantsReply) reply = master_.Handle(message, session);
    return wantsReply;
  }
  if (session == nullptr) return RefuseWithoutSession(message, wantsReply, reply);
  if (IsTransactionServer(message.to)) {
    if (!wantsReply) return false;  // a transaction nobody waits for changes nothing
    const auto script = scripted_.find(message.to);
    // A queued scripted reply takes the place of the transaction: nothing is executed or
    // published, and each one is used once, in the order queued.
    if (script != scripted_.end() && !script->second.empty()) {
      const ScriptedReply scripted = std::move(script->second.front());
      script->second.pop_front();
      reply.body = scripted.body ? *scripted.body
                                 : TransactionServer::ReplyBody(scripted.status, scripted.id, scripted.text1,
                                                                scripted.text2, scripted.codePage, scripted.value);
      return true;
    }
    std::vector<RowChange> changes;
    reply = transactions_.Handle(message, *session, changes);
    // Published before the reply is returned, so the tables, the books and the streams already
    // have the change when the client learns the outcome.
    Publish(changes);
    return true;
  }
  if (message.to == addresses_.chatServ) return HandleChat(message, wantsReply, reply);
  if (message.to == addresses_.yieldServ) {
    if (wantsReply) reply = AnswerYieldRequest(message);
    return wantsReply;
  }
  if (message.to == addresses_.chart && message.type == kMsgChartHistory) {
    if (wantsReply) reply = ChartServer::Answer(data_.Table("Trade"), message.body, &chartHistory_);
    return wantsReply;
  }
  // The voice service and the Commanders sender take every notice and answer every request with an
  // empty body; nothing the workstation sends them changes the market.
  return wantsReply;
}

bool SandboxExchange::IsTransactionServer(const std::string& address) const {
  return address == addresses_.backServ || address == addresses_.checkServSend || address == addresses_.checkServSign;
}

// Keeps the latest kReceivedKept messages; the oldest goes first. Control messages to the data
// server are kept without their body, which may hold a password.
void SandboxExchange::Record(const SandboxMessage& message) {
  SandboxMessage kept = message;
  kept.replyToken.reset();  // the transport's copy of the request is not the record's to hold
  if (message.to == addresses_.ds && message.msgClass == kClassControl) kept.body.clear();  // a login text
  if (received_.size() == kReceivedKept) received_.pop_front();
  received_.push_back(std::move(kept));
}

std::vector<SandboxMessage> SandboxExchange::Received() const {
  std::lock_guard lock(mutex_);
  return {received_.begin(), received_.end()};
}

std::vector<SandboxMessage> SandboxExchange::ReceivedAt(const std::string& address) const {
  std::lock_guard lock(mutex_);
  std::vector<SandboxMessage> at;
  for (const SandboxMessage& message : received_)
    if (message.to == address) at.push_back(message);
  return at;
}

void SandboxExchange::ClearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
}

// Replies queue up per address, and addresses other than those of the transaction servers are
// turned down, as Handle looks for scripts only there.
bool SandboxExchange::ScriptReply(const std::string& address, ScriptedReply reply) {
  std::lock_guard lock(mutex_);
  if (!IsTransactionServer(address)) return false;
  scripted_[address].push_back(std::move(reply));
  return true;
}

// Answers a client without a session and keeps its log lines few. Five requests within the gap
// write one line; the next request after the gap writes another that says "and 4 more".
bool SandboxExchange::RefuseWithoutSession(const SandboxMessage& message, bool wantsReply, SandboxReply& reply) {
  const LoginGuard::TimePoint now = clock_();
  // Only a new client can make the map grow. Entries whose gap is over are dropped first; if that
  // frees nothing, all are forgotten, which costs at most some repeated log lines.
  if (unheard_.size() >= kUnheardKept && unheard_.count(message.from) == 0) {
    for (auto it = unheard_.begin(); it != unheard_.end();)
      it = now - it->second.logged >= kUnheardLogGap ? unheard_.erase(it) : std::next(it);
    if (unheard_.size() >= kUnheardKept) unheard_.clear();
  }
  const auto [it, first] = unheard_.try_emplace(message.from);
  Unheard& unheard = it->second;
  if (first || now - unheard.logged >= kUnheardLogGap) {
    std::string line = "request " + std::to_string(message.type) + " to " + Quoted(message.to) + " from " +
                       Quoted(message.from) + " refused: not logged in";
    if (unheard.more > 0) line += " (and " + std::to_string(unheard.more) + " more since the last line)";
    Log(line);
    unheard.logged = now;
    unheard.more = 0;
  } else {
    ++unheard.more;
  }
  if (!wantsReply) return false;
  if (IsTransactionServer(message.to)) {
    // The workstation's transaction dialogs show the reply record's texts.
    reply.body = TransactionServer::ReplyBody(1, 0, kNotLoggedIn, kNotLoggedIn, 0);
  } else {
    reply.error = true;
    reply.errorText = kNotLoggedIn;
  }
  return true;
}

// To be called once the reply to an open request has gone out, so that a stream's rows do not
// overtake the answer that opens it.
void SandboxExchange::AfterReply() {
  std::lock_guard lock(mutex_);
  dataServer_.SendPendingLoads();
}

bool SandboxExchange::HandleDataServer(const SandboxMessage& message, const SandboxSession* session, bool wantsReply,
                                       SandboxReply& reply) {
  // Login texts get no direct reply; their outcome reaches the client through Tell.
  if (message.msgClass == kClassControl) {
    HandleLoginText(message);
    return false;
  }
  if (message.type == kMsgDsScheme) {
    // The catalogue of tables holds no row, and a local login asks for it before it logs in.
    reply = dataServer_.Scheme();
    // A client that asks for the scheme is starting up: tell it the time and how replication goes.
    dataServer_.SendServerTime(message.from);
    dataServer_.SendReplicationProgress(message.from);
    return wantsReply;
  }
  if (session == nullptr) return RefuseWithoutSession(message, wantsReply, reply);
  switch (message.type) {
    case kMsgDsOpen:
      // The stream is the session's firm's; an administrator's sees every firm's rows.
      reply = dataServer_.Open(message.from, message.body,
                               {session->firm, master_.IsAdministrator(session->user)});
      // With no reply to wait for, AfterReply has nothing to follow, so the rows are sent at once.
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

// Relays between two workstations. A body starts with the call id and the other party's address,
// then the fields of its type. A call is known from kMsgChatCall until one side hangs up or a
// party's session or address goes. A `break` in the switch means a body that ended too soon and
// leads to the error at the end.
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
  if (message.type == kMsgChatText || message.type == kMsgChatHold || message.type == kMsgChatHangup) {
    // Only the call's parties speak in it, each to the other.
    const auto call = calls_.find(callId);
    if (call == calls_.end() || (message.from != call->second.caller && message.from != call->second.callee))
      return RefuseChat(message, callId, to, kNoSuchCall, wantsReply, reply);
    if (to != (message.from == call->second.caller ? call->second.callee : call->second.caller))
      return RefuseChat(message, callId, to, kNotTheContra, wantsReply, reply);
  }
  BodyWriter forward;
  switch (message.type) {
    // The id in the request is not used; the new one goes both to the callee and, as the reply, to
    // the caller.
    case kMsgChatCall: {
      // The server gives the call its id and rings the callee with the caller's address.
      const std::uint32_t id = NewCallId();
      calls_[id] = {message.from, to};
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
      // The contra's answer (1: its record of the call is waiting) goes back to the sender; a text
      // the contra did not take (an unknown call, a workstation gone) fails at the sender too.
      SandboxOutbox* outbox = &outbox_;
      // The token stands for the sender's open request. The callback may run after this method has
      // returned, so it captures the token and the outbox by value and nothing that lives on the
      // stack.
      const std::shared_ptr<void> token = wantsReply ? message.replyToken : nullptr;
      outbox_.Request({to, addresses_.chatServ, kChatClass, kMsgChatTextIn, 12, forward.Take()},
                      [outbox, token](bool answered, const std::string& body) {
                        if (!token) return;
                        SandboxReply late;
                        if (answered) {
                          // Only the first byte of the contra's answer is passed on; an empty
                          // answer counts as a zero byte.
                          late.body = body.empty() ? std::string(1, '\0') : body.substr(0, 1);
                        } else {
                          late.error = true;
                          late.errorText = body.empty() ? std::string("The text was not delivered") : body;
                        }
                        outbox->AnswerLater(token, late);
                      });
      // With a token the reply is put off until the contra answers. Without one nothing can be
      // answered later, so a zero byte is given now.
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
      // Forgotten before the notice goes out: from here on messages on this call are refused, also
      // those of the other party.
      calls_.erase(callId);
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

bool SandboxExchange::RefuseChat(const SandboxMessage& message, std::uint32_t callId, const std::string& contra,
                                 const char* why, bool wantsReply, SandboxReply& reply) {
  Log("chat message " + std::to_string(message.type) + " on call " + std::to_string(callId) + " from " +
      Quoted(message.from) + " to " + Quoted(contra) + " refused: " + why);
  if (wantsReply) {
    reply.error = true;
    reply.errorText = why;
  }
  return wantsReply;
}

// Draws again on 0 and on the id of a running call, so an id found in calls_ belongs to exactly
// one call.
std::uint32_t SandboxExchange::NewCallId() {
  for (;;) {
    const std::uint32_t id = callIds_();
    if (id != 0 && calls_.count(id) == 0) return id;
  }
}

// The other party gets no notice from here; its next message on the call is refused as an unknown
// call.
void SandboxExchange::DropCalls(const std::string& client) {
  std::erase_if(calls_, [&](const auto& call) { return call.second.caller == client || call.second.callee == client; });
}

// The user is "firm@workstation", split at the first '@'. The first row with that name and firm
// decides, and an empty password is refused even if the row's is empty too. `session` is filled
// only on success.
bool SandboxExchange::CheckPassword(const std::string& user, const std::string& password,
                                    SandboxSession& session) const {
  const std::size_t at = user.find('@');
  if (at == std::string::npos) return false;
  const std::string firm = user.substr(0, at);
  const std::string name = user.substr(at + 1);
  const SandboxTable& stations = *data_.Table("Workstation");
  for (const auto& [id, row] : stations.Rows()) {
    // The leading :: picks the free function, as the class has a CellText of its own that would
    // hide it.
    if (::CellText(stations.Cell(row, "name")) != name || ::CellText(stations.Cell(row, "firm_name")) != firm) continue;
    if (password.empty() || ::CellText(stations.Cell(row, "password")) != password) return false;
    session.user = user;
    session.firm = firm;
    session.firmId = CellNumber(stations.Cell(row, "firmID"));
    session.workstation = name;
    session.workstationId = id;
    return true;
  }
  return false;
}

std::string SandboxExchange::ConnectionUser(const std::string& client) const {
  std::lock_guard lock(mutex_);
  if (client.empty() || client.front() == '.') return std::string();
  const auto told = told_.find(client);
  return told != told_.end() ? told->second : FirstNode(client);
}

std::optional<SandboxSession> SandboxExchange::SessionOf(const std::string& client) const {
  std::lock_guard lock(mutex_);
  const auto it = sessions_.find(client);
  if (it == sessions_.end()) return std::nullopt;
  return it->second;
}

// Three outcomes: judged now, put aside until the guard's pause is over (`waiting` set, nothing
// told yet), or refused because the guard has locked it or too many logins wait. A refusal also
// ends a session the client already had.
SandboxExchange::LoginVerdict SandboxExchange::Login(const std::string& client, const std::string& user,
                                                     const std::string& password) {
  std::lock_guard lock(mutex_);
  // A client has one waiting login at most; a new attempt replaces the older one, which is then
  // never judged.
  const auto older = waiting_.find(client);
  if (older != waiting_.end()) {
    Wipe(older->second.password);
    waiting_.erase(older);
  }
  // A user asked from a connection that is not its own never counts against that user.
  const LoginGuard::Pause pause = guard_.Wait(client, user == ConnectionUser(client) ? user : std::string());
  if (pause.wait.count() > 0 && !pause.locked && waiting_.size() < kWaitingMost) {
    waiting_[client] = {user, password, clock_() + pause.wait};
    return {false, true, {}};
  }
  if (pause.wait.count() > 0) {
    // Rounded up, so the client is not told too short a time: 1200 ms become (1200 + 999) / 1000 =
    // 2 s.
    const long long seconds = (pause.wait.count() + 999) / 1000;
    Log("login of " + Quoted(user) + " from " + Quoted(client) + " refused: too many failed logins, " +
        std::to_string(pause.wait.count()) + " ms to wait");
    EndSession(client);
    return {false, false, "Too many failed logins: try again in " + std::to_string(seconds) + " s"};
  }
  return Judge(client, user, password);
}

void SandboxExchange::JudgeDueLogins() {
  std::lock_guard lock(mutex_);
  if (waiting_.empty()) return;
  const LoginGuard::TimePoint now = clock_();
  // Due logins are taken out of the map first, because Login changes waiting_ itself and would
  // disturb a loop over it.
  std::vector<std::pair<std::string, WaitingLogin>> due;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->second.due > now) {
      ++it;
      continue;
    }
    due.emplace_back(it->first, std::move(it->second));
    it = waiting_.erase(it);
  }
  for (auto& [client, login] : due) {
    // Another failure meanwhile may make it wait again.
    const LoginVerdict verdict = Login(client, login.user, login.password);
    Wipe(login.password);
    if (!verdict.waiting) Tell(client, login.user, verdict);
  }
}

// The time and the replication state go out before the verdict. If the outbox applies the login
// itself, no system message is posted; otherwise the client gets kSysConnected or kSysRefused with
// the text.
void SandboxExchange::Tell(const std::string& client, const std::string& user, const LoginVerdict& verdict) {
  if (verdict.accepted) SendLoginAccepted(client);
  if (outbox_.ApplyLogin(client, user, verdict.accepted, verdict.text)) return;
  BodyWriter body;
  body.PutText(verdict.text);
  outbox_.Post({client, addresses_.ds, kClassSystem, verdict.accepted ? kSysConnected : kSysRefused, 0, body.Take()});
}

SandboxExchange::LoginVerdict SandboxExchange::Judge(const std::string& client, const std::string& user,
                                                     const std::string& password) {
  const std::string what = "login of " + Quoted(user) + " from " + Quoted(client);
  const std::string own = ConnectionUser(client);
  // The log gets the exact reason and the client a shorter one. Every refusal made here also ends
  // the client's session.
  const auto refuse = [&](const std::string& why, const std::string& told) {
    Log(what + " refused: " + why);
    EndSession(client);
    return LoginVerdict{false, false, told};
  };
  if (own.empty() || user != own) {
    // Counted against the connection only: the empty user keeps a client from running up failures
    // on somebody else's name.
    const unsigned failures = guard_.Failed(client, std::string());
    return refuse("not the connection's own user" + (own.empty() ? std::string() : " " + Quoted(own)) + " (failure " +
                      std::to_string(failures) + ")",
                  own.empty() ? "This connection cannot log in" : "This connection logs in only as " + own);
  }
  SandboxSession session;
  if (!CheckPassword(user, password, session)) {
    // This failure counts against both the connection and its user. The text is the same for an
    // unknown user and a wrong password.
    const unsigned failures = guard_.Failed(client, user);
    return refuse("wrong user name or password (failure " + std::to_string(failures) + ")",
                  "Invalid user name or password");
  }
  guard_.Succeeded(client, user);
  // A session that logs in again keeps its streams. A client under its bare name takes its user's
  // address on the login, unless another client holds it.
  std::string at = client;
  if (client.find('.') == std::string::npos && clients_.count(user + "." + client) == 0) at = user + "." + client;
  sessions_[at] = std::move(session);
  Log(what + " accepted");
  return {true, false, "msgcurver=88 msgprevver=88"};
}

void SandboxExchange::Logout(const std::string& client) {
  std::lock_guard lock(mutex_);
  const auto it = sessions_.find(client);
  if (it == sessions_.end()) return;
  // Logged before EndSession, which erases the entry that `it` points to.
  Log("logout of " + Quoted(it->second.user) + " from " + Quoted(client));
  EndSession(client);
}

// Does nothing for a client without a session, so the refusal paths can call it freely. Otherwise
// it drops the client's calls and streams and then reports the data server's address as gone to
// the client.
void SandboxExchange::EndSession(const std::string& client) {
  if (sessions_.erase(client) == 0) return;
  DropCalls(client);
  dataServer_.DropClient(client);
  BodyWriter body;
  body.PutText(addresses_.ds);
  outbox_.Post({client, addresses_.ds, kClassSystem, kSysAddressGone, 0, body.Take()});
}

void SandboxExchange::HandleLoginText(const SandboxMessage& message) {
  // "RELOGIN PWD=<password> EPWD=<extra> NAME=<user>" logs in; "RELOGIN NAME=<user>" logs out.
  BodyReader reader(message.body);
  std::string_view text;
  if (!reader.GetText(text) || text.substr(0, 8) != "RELOGIN ") return;
  // The name given at logout is not compared with anything: the connection that sent the text is
  // the one logged out.
  if (text.substr(8, 5) == "NAME=") {
    Logout(message.from);
    outbox_.ApplyLogout(message.from);
    return;
  }
  // In "RELOGIN PWD=abc EPWD=x NAME=F@W" PWD= is at 8 and " EPWD=" at 15, so the password is the
  // 15 - 8 - 4 = 3 characters from 12. The name is searched from the end, so " NAME=" inside an
  // earlier field does not cut it short. A text without this order is ignored, with no answer.
  const std::size_t pwd = text.find("PWD=");
  const std::size_t epwd = text.find(" EPWD=");
  const std::size_t name = text.rfind(" NAME=");
  if (pwd != 8 || epwd == std::string_view::npos || name == std::string_view::npos || name < epwd) return;
  const std::string password(text.substr(pwd + 4, epwd - pwd - 4));
  const std::string user(text.substr(name + 6));
  const LoginVerdict verdict = Login(message.from, user, password);
  if (!verdict.waiting) Tell(message.from, user, verdict);
}

void SandboxExchange::ClientArrived(const std::string& address, const std::string& name) {
  {
    std::lock_guard lock(mutex_);
    clients_.insert(address);
  }
  // Equal address and name mean that the client came under its bare name; it is then sent the
  // local user as its identity, if there is one.
  if (address != name) return;
  const std::string user = LocalUser();
  if (!user.empty()) SendIdentity(address, user);
}

// Streams and calls are bound to the old address and end here, but the session moves to the new
// one. If Judge has already stored the session under the new address, none is found under the old
// and the new one stays.
void SandboxExchange::ClientRenamed(const std::string& previous, const std::string& address) {
  std::lock_guard lock(mutex_);
  clients_.erase(previous);
  clients_.insert(address);
  told_.erase(previous);
  dataServer_.DropClient(previous);  // nothing sent to the old address arrives any more
  DropCalls(previous);
  const auto it = sessions_.find(previous);
  if (it == sessions_.end()) return;
  sessions_[address] = std::move(it->second);
  sessions_.erase(previous);
}

// Forgets what is held for the client, including a login still waiting. Unlike EndSession it posts
// nothing, as there is nobody left to read it.
void SandboxExchange::ClientGone(const std::string& client) {
  std::lock_guard lock(mutex_);
  clients_.erase(client);
  told_.erase(client);
  unheard_.erase(client);
  sessions_.erase(client);
  DropCalls(client);
  const auto waiting = waiting_.find(client);
  if (waiting != waiting_.end()) {
    Wipe(waiting->second.password);
    waiting_.erase(waiting);
  }
  dataServer_.DropClient(client);
}

void SandboxExchange::SetLocalUser(const std::string& user) {
  std::lock_guard lock(mutex_);
  localUser_ = user;
}

// A user set by SetLocalUser wins. Otherwise the first Workstation row supplies "firm@name", and
// with no such row the result is empty.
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

void SandboxExchange::LoadChartHistory(const std::string& folder) {
  const MomentBytes now = activity_.Now();
  Moment today{};
  std::memcpy(&today, now.data(), sizeof today);
  // The history leads up to the day the exchange runs, whatever day the data set's own trades were done:
  // a week's chart is a week of days on any day. Their day keeps its own trades, not the history's.
  Moment tradesDay = ChartTradeHistory::DataSetDay(*data_.Table("Trade"), today);
  // A zero moment stands for no day to leave out: trades dated today or later reserve no past day
  // for themselves.
  if (CompareMoments(tradesDay, today) >= 0) tradesDay = Moment{};
  // A history that cannot be read is logged and does not fail the load of the data set.
  for (const std::string& error : chartHistory_.Load(folder, today, tradesDay)) Log("chart history: " + error);
  chartHistory_.ObserveLoaded(data_);
}

// Each published change must pass here once, with the tables already changed. The chart history,
// the books and the activity see it before anything is sent. The level changes made in answer are
// shown to the activity too and are added after the changes that caused them, so clients receive
// them in that order.
void SandboxExchange::Publish(std::vector<RowChange>& changes, bool adjustLevels) {
  if (changes.empty()) return;
  chartHistory_.Observe(changes, data_);
  matching_.Observe(changes);
  activity_.Observe(changes);
  if (adjustLevels) {
    // The Aggregate levels and the instruments' best prices follow every order, quote and Quote row
    // changed by hand.
    std::vector<RowChange> levels;
    activity_.AdjustLevels(changes, levels);
    activity_.Observe(levels);
    for (RowChange& level : levels) changes.push_back(std::move(level));
  }
  // Inside a batch the changes are moved to batch_ and wait for EndBatch; the observers above have
  // seen them already.
  if (batchDepth_ > 0) {
    std::move(changes.begin(), changes.end(), std::back_inserter(batch_));
    return;
  }
  dataServer_.Replicate(changes);
}

void SandboxExchange::Publish(RowChange change) {
  // Moved into a vector that keeps its memory: a braced list would copy the change, and a vector of
  // its own allocate for it.
  std::vector<RowChange> changes;
  // single_ is empty while its memory is in use, so a nested call would work on a vector of its
  // own.
  changes.swap(single_);
  changes.clear();
  changes.push_back(std::move(change));
  Publish(changes, true);
  changes.clear();
  single_.swap(changes);
}

void SandboxExchange::HoldLoads(std::size_t rows) {
  std::lock_guard lock(mutex_);
  dataServer_.HoldLoads(rows);
}

void SandboxExchange::ReleaseLoads() {
  std::lock_guard lock(mutex_);
  dataServer_.ReleaseLoads();
}

// Returns with the mutex still locked: the same thread has to call EndBatch, and other threads
// wait until then. HoldChanges is the form that does not block them.
void SandboxExchange::BeginBatch() {
  mutex_.lock();
  ++batchDepth_;
}

void SandboxExchange::EndBatch() {
  // Batches may nest; only the end of the outermost one sends, as a single replication of all the
  // changes collected.
  if (--batchDepth_ == 0) {
    std::vector<RowChange> changes;
    changes.swap(batch_);
    dataServer_.Replicate(changes);
    // The next batch grows into the same memory.
    changes.clear();
    if (batch_.empty()) batch_.swap(changes);
  }
  mutex_.unlock();
}

// Raises the batch depth but gives the lock back, so other threads go on working while their
// changes collect in batch_. Each call needs one ReleaseChanges.
void SandboxExchange::HoldChanges() {
  std::lock_guard lock(mutex_);
  ++batchDepth_;
}

void SandboxExchange::ReleaseChanges() {
  // EndBatch unlocks the mutex, so it is locked here without a guard, which would unlock it a
  // second time.
  mutex_.lock();
  EndBatch();
}

// Tables that have given out no id are left out. The map has the form that KeepIdsAbove takes, so
// ids already used can be kept from being given again.
std::map<std::string, std::uint32_t> SandboxExchange::HighestIds() const {
  std::lock_guard lock(mutex_);
  std::map<std::string, std::uint32_t> ids;
  for (const TableShape& shape : CatalogueShapes()) {
    const SandboxTable* table = data_.Table(shape.name);
    if (table != nullptr && table->HighestId() > 0) ids[shape.name] = table->HighestId();
  }
  return ids;
}

void SandboxExchange::KeepIdsAbove(const std::map<std::string, std::uint32_t>& ids) {
  std::lock_guard lock(mutex_);
  for (const auto& [name, id] : ids)
    if (SandboxTable* table = data_.Table(name)) table->KeepIdsAbove(id);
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
  // The id is tested on the finished row and not on the one proposed. An occupied id is refused
  // here because Put would otherwise be handed a row that already exists.
  if (row.id == 0 || target->Find(row.id) != nullptr) {
    if (error) *error = "Row id " + std::to_string(row.id) + " is taken";
    return false;
  }
  // Read before the row is moved into the table.
  if (id) *id = row.id;
  Publish(target->Put(std::move(row)));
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
  // The texts are applied to a copy, so a cell that does not fit or a changed id leaves the stored
  // row untouched.
  SandboxRow row = *old;
  if (!target->ApplyTexts(row, cells, error)) return false;
  if (row.id != id) {
    if (error) *error = "The id of a row does not change";
    return false;
  }
  Publish(target->Replace(*old, std::move(row)));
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
  Publish(std::move(change));
  return true;
}

// No value means that the table, the row or the column is missing, which an empty cell's text
// could not express.
std::optional<std::string> SandboxExchange::CellText(const std::string& table, std::uint32_t id,
                                                     const std::string& column) const {
  std::lock_guard lock(mutex_);
  const SandboxTable* source = data_.Table(table);
  const SandboxRow* row = source ? source->Find(id) : nullptr;
  const int index = source ? source->Shape().FindColumn(column) : -1;
  if (row == nullptr || index < 0) return std::nullopt;
  return CellKeyText(source->Shape().columns[static_cast<std::size_t>(index)], row->cells[static_cast<std::size_t>(index)]);
}

// Goes through the whole table and compares texts, so `text` must be written in the form
// CellKeyText gives.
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

std::vector<std::uint32_t> SandboxExchange::RowIds(const std::string& table) const {
  std::lock_guard lock(mutex_);
  std::vector<std::uint32_t> ids;
  if (const SandboxTable* source = data_.Table(table))
    for (const auto& [id, row] : source->Rows()) ids.push_back(id);
  return ids;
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

void SandboxExchange::SendMMStat(const std::string& client, const MsgMMStat& stat) {
  MsgRecord record{};
  const bool composed = ComposeMsgMMStat(stat, record) == kResultOk;
  // The body is copied before FreeMsgRecord releases it, and the record is freed before the result
  // is tested, so a failed composition is cleaned up as well.
  std::string body(reinterpret_cast<const char*>(record.body), record.length);
  FreeMsgRecord(record);
  if (!composed) return;
  std::lock_guard lock(mutex_);
  outbox_.Post({client, addresses_.ds, 0, kMsgTypeMMStat, 0, std::move(body)});
}

std::chrono::seconds SandboxExchange::MMStatInterval() const {
  std::lock_guard lock(mutex_);
  return mmStatInterval_;
}

// Meant to be called repeatedly. An interval of 0 turns the reports off, and the first call only
// sets the due time.
void SandboxExchange::SendDueMMStats() {
  std::lock_guard lock(mutex_);
  if (mmStatInterval_.count() == 0) return;
  const LoginGuard::TimePoint now = clock_();
  if (!mmStatDue_) {
    mmStatDue_ = now + mmStatInterval_;
    return;
  }
  // The next due time counts from the last one, not from now, so late calls do not shift the
  // rhythm. With an interval of 10 and due at 100, a call at 103 sets 110; a call at 125 finds
  // even 120 past, sets 135 and sends one report, not several.
  if (now < *mmStatDue_) return;
  *mmStatDue_ += mmStatInterval_;
  if (*mmStatDue_ <= now) *mmStatDue_ = now + mmStatInterval_;
  SendMMStatReport();
}

void SandboxExchange::SendMMStatReport() {
  std::lock_guard lock(mutex_);
  // One composition per firm, so that every workstation of a firm reads the same figures.
  std::map<std::string, std::vector<MsgMMStat>> byFirm;
  const MomentBytes nowBytes = MomentNow();
  Moment now{};
  static_assert(sizeof now == sizeof nowBytes);
  std::memcpy(&now, nowBytes.data(), sizeof now);
  for (const auto& [client, session] : sessions_) {
    auto it = byFirm.find(session.firm);
    if (it == byFirm.end()) {
      std::vector<MMQuoteFact> quotes;
      for (std::uint32_t id : FindRows("Quote", "firm_name", session.firm)) {
        const auto text = [&](const char* column) { return CellText("Quote", id, column).value_or(std::string()); };
        const int mm = std::atoi(text("mm").c_str());
        // Only quotes with mm from 1 to 3 go into the figures; a missing or unreadable value
        // counts as 0 and is skipped.
        if (mm < 1 || mm > 3) continue;
        const std::string side = text("type");
        quotes.push_back({text("issue_name"), side.empty() ? 'B' : side[0], std::strtod(text("price").c_str(), nullptr),
                          std::strtod(text("qty").c_str(), nullptr)});
      }
      it = byFirm.emplace(session.firm, mmStats_.Compose(quotes, now)).first;
    }
    for (const MsgMMStat& stat : it->second) SendMMStat(client, stat);
  }
}

// For a bare name the user is noted, and ConnectionUser later accepts a login only as that user.
// An address with a dot already carries its user in its first node.
void SandboxExchange::SendIdentity(const std::string& client, const std::string& user) {
  std::lock_guard lock(mutex_);
  if (client.find('.') == std::string::npos) told_[client] = user;
  BodyWriter body;
  body.PutText(user);
  outbox_.Post({client, addresses_.ds, kClassSystem, kSysIdentity, 0, body.Take()});
}

// The same two messages follow a request for the scheme, so a client that logs in later gets fresh
// ones.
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
