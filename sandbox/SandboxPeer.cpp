/*
 * Joins the exchange to the bus. One library peer per distinct exchange address takes in messages,
 * OnMessage turns them into SandboxMessage for the exchange, and what the exchange posts leaves
 * through the peer of its sending address. The constructor creates the peers, but they take their
 * addresses in Start, after the data set has loaded, so that no request meets an empty exchange.
 * The data server's peer also ticks, takes logins and watches clients come and go. A stream's open
 * request keeps its own order: the answer goes out first, then the rows.
 */
#include "sandbox/SandboxPeer.h"

#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// How often the data server looks for logins whose wait has ended.
constexpr std::uint32_t kLoginTickMs = 50;

// A missing key gives the fallback; a value longer than 255 characters is cut to fit the buffer.
std::string ReadKey(const std::string& iniPath, const char* section, const char* key, const std::string& fallback) {
  char value[256] = "";
  GetPrivateProfileStringA(section, key, fallback.c_str(), value, sizeof value, iniPath.c_str());
  return value;
}

// Copies a sandbox message into a library message.
void FillMessage(LarnixMsg& msg, const SandboxMessage& message) {
  // The message must be constructed before the setters touch it, and whoever calls this must
  // destruct it, as Request does.
  LarnixConstructMsg(&msg);
  msg.msgClass = message.msgClass;
  msg.type = message.type;
  msg.flags = message.flags;
  LarnixSetMsgToAddress(&msg, message.to.c_str());
  LarnixSetMsgBody(&msg, message.body.data(), static_cast<std::uint32_t>(message.body.size()));
}

void FillReply(LarnixMsg& reply, const SandboxReply& answer) {
  if (answer.error) {
    LarnixSetReplyError(&reply, answer.errorText.c_str());
    return;
  }
  LarnixSetMsgBody(&reply, answer.body.data(), static_cast<std::uint32_t>(answer.body.size()));
}

}  // namespace

// Each key falls back to the default already in the struct, so a partial file is enough. The yield
// and chat services are read too, while voice, commanders and chart keep their defaults.
SandboxAddresses SandboxPeer::ReadAddresses(const std::string& iniPath) {
  SandboxAddresses addresses;
  addresses.ds = ReadKey(iniPath, "ROOT", "DS", addresses.ds);
  addresses.backServ = ReadKey(iniPath, "ROOT", "BackServ", addresses.backServ);
  addresses.checkServSend = ReadKey(iniPath, "ROOT", "CheckServSend", addresses.checkServSend);
  addresses.checkServSign = ReadKey(iniPath, "ROOT", "CheckServSign", addresses.checkServSign);
  addresses.yieldServ = ReadKey(iniPath, "ROOT", "YieldServ", addresses.yieldServ);
  addresses.chatServ = ReadKey(iniPath, "Root", "ChatServ", addresses.chatServ);
  return addresses;
}

// The parameter is copied into addresses_ and then moved into exchange_. Members initialise in the
// order they are declared, so addresses_ has to stay declared ahead of exchange_, or it would copy
// from a moved-from value.
SandboxPeer::SandboxPeer(SandboxAddresses addresses)
    : addresses_(addresses),
      exchange_(*this, std::move(addresses)),
      pacer_([this](std::size_t count) { return exchange_.PlayActivity(count).size(); },
             [this](const std::string& line) { exchange_.LogLine(line); }) {
  for (const std::string& address : addresses_.All()) {
    if (peers_.count(address) != 0) continue;  // two roles on one address share its peer
    // The handler captures the address by value, since the loop's reference does not outlive the
    // constructor, and OnMessage learns from it which role was written to.
    peers_[address] = std::make_unique<LarnixPeer>(
        [this, address](LarnixMsg* msg, LarnixMsg* reply) { return OnMessage(address, msg, reply); },
        address == addresses_.ds ? kLoginTickMs : 0);
    // Every peer gets its entry now, so the at() calls in OnMessage and SetReplyDelay find one and
    // the map itself does not change while messages are handled.
    openDelays_[address] = 0;
  }
  // `client` is the sender's address as the transport proves it.
  peers_[addresses_.ds]->SetLoginHandler([this](const std::string& user, const std::string& password,
                                                const std::string&, const std::string& client,
                                                LarnixPeer::LoginVerdict& verdict) {
    // An empty password is how a logout arrives here, so it must be caught before Login, which
    // would refuse it as a wrong password.
    if (password.empty()) {
      exchange_.Logout(client);  // the library has told the client already
      return;
    }
    const SandboxExchange::LoginVerdict judged = exchange_.Login(client, user, password);
    if (judged.waiting) return;  // the verdict comes when the wait ends
    if (judged.accepted) exchange_.SendLoginAccepted(client);  // arrives before the library's "connected"
    verdict.kind = judged.accepted ? LarnixPeer::LoginVerdict::Connected : LarnixPeer::LoginVerdict::Refused;
    verdict.text = judged.text;
  });
}

SandboxPeer::~SandboxPeer() { Stop(); }

// Fails with nothing left registered: if one address is taken, Stop also closes the peers that had
// registered before it.
bool SandboxPeer::Start(const std::string& dataSetFolder, std::string* error) {
  if (!exchange_.LoadDataSet(dataSetFolder, error)) return false;
  for (auto& [address, peer] : peers_) {
    if (!peer->Register(address)) {
      if (error) *error = "The address " + address + " is held by another peer";
      Stop();
      return false;
    }
  }
  // Watched from the data server's address, so that what arriving clients are told comes from it.
  peers_[addresses_.ds]->SetClientWatch([this](const LarnixPeer::ClientEvent& event) { OnClient(event); });
  started_ = true;
  if (!settingsFile_.empty()) exchange_.SetActivity(ActivitySettings::Read(dataSetFolder, settingsFile_));
  // Read back from the exchange, so that without a settings file the settings it already has
  // decide the rate; a rate of zero leaves the pacer idle.
  const ActivitySettings activity = exchange_.Activity();
  if (activity.rate > 0) {
    char rate[32];
    // %g writes a rate of 2.5 as "2.5", where std::to_string would log "2.500000".
    std::snprintf(rate, sizeof rate, "%g", activity.rate);
    exchange_.LogLine("activity: " + std::string(rate) + " events a second, seed " + std::to_string(activity.seed));
    pacer_.Start(activity.rate);
  }
  return true;
}

// A rename passes both addresses, because the exchange keys sessions by client address and must
// move the entry.
void SandboxPeer::OnClient(const LarnixPeer::ClientEvent& event) {
  switch (event.kind) {
    case LarnixPeer::ClientEvent::Arrived:
      exchange_.ClientArrived(event.address, event.name);
      break;
    case LarnixPeer::ClientEvent::Renamed:
      exchange_.ClientRenamed(event.previous, event.address);
      break;
    case LarnixPeer::ClientEvent::Left:
      exchange_.ClientGone(event.address);
      break;
  }
}

bool SandboxPeer::ApplyLogin(const std::string& client, const std::string& user, bool accepted,
                             const std::string& text) {
  LarnixPeer::LoginVerdict verdict;
  verdict.kind = accepted ? LarnixPeer::LoginVerdict::Connected : LarnixPeer::LoginVerdict::Refused;
  verdict.text = text;
  return peers_[addresses_.ds]->ApplyLogin(client, user, verdict);
}

void SandboxPeer::ApplyLogout(const std::string& client) {
  LarnixPeer::LoginVerdict verdict;
  verdict.kind = LarnixPeer::LoginVerdict::LoggedOut;
  peers_[addresses_.ds]->ApplyLogin(client, std::string(), verdict);
}

// The pacer stops first because its events post through the peers closed next. Start's failure
// path and the destructor both come here, so each step must bear being repeated.
void SandboxPeer::Stop() {
  pacer_.Stop();
  for (auto& [address, peer] : peers_) peer->Close();
  started_ = false;
}

// Looks up with find so that an unknown sender adds no empty entry to the map; such a message
// leaves through the data server's peer.
LarnixPeer* SandboxPeer::PeerOf(const std::string& address) {
  const auto it = peers_.find(address);
  return it != peers_.end() ? it->second.get() : peers_[addresses_.ds].get();
}

// A null msg is a tick, and a null reply means the sender expects no answer. Returning
// kLarnixReplyNow leaves sending the reply to the library; kLarnixReplyLater means the answer is
// sent by other means.
std::uint32_t SandboxPeer::OnMessage(const std::string& address, LarnixMsg* msg, LarnixMsg* reply) {
  if (msg == nullptr) {
    // The data server's tick: logins whose wait has ended are judged, statistics reports that are due go out.
    if (address == addresses_.ds) {
      exchange_.JudgeDueLogins();
      exchange_.SendDueMMStats();
    }
    return kLarnixReplyNow;
  }
  SandboxMessage in;
  in.to = address;
  in.from = msg->sender ? msg->sender : "";
  in.msgClass = msg->msgClass;
  in.type = msg->type;
  in.flags = msg->flags;
  // Copied by length, so zero bytes inside a binary body survive.
  if (msg->body && msg->length) in.body.assign(reinterpret_cast<const char*>(msg->body), msg->length);
  if (reply != nullptr && address == addresses_.chatServ) {
    // The chat server answers some requests once the contra has answered: keep a copy to reply on.
    auto* kept = new LarnixMsg;
    LarnixConstructMsgCopy(kept, msg);
    // The token hides the library type from the exchange. Its deleter pairs the destruct call with
    // the delete, so the copy is freed when the last holder lets go, answered or not.
    in.replyToken = std::shared_ptr<void>(kept, [](void* copy) {
      LarnixDestructMsg(static_cast<LarnixMsg*>(copy));
      delete static_cast<LarnixMsg*>(copy);
    });
  }
  SandboxReply answer;
  const bool answers = exchange_.Handle(in, reply != nullptr, answer);
  if (reply == nullptr) {
    exchange_.AfterReply();
    return kLarnixReplyNow;
  }
  if (answer.later) return kLarnixReplyLater;
  if (answers) FillReply(*reply, answer);
  // Returning kLarnixReplyNow would send the answer only after this function ends, too late for
  // rows that must follow it, so an open request answers by hand below.
  if (address != addresses_.ds || in.type != kMsgDsOpen) return kLarnixReplyNow;
  // A stream's rows follow the answer to its open request: answer now, then send them.
  if (const std::uint32_t delay = openDelays_.at(address).load())
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  LarnixMsg kept;
  LarnixConstructMsgCopy(&kept, msg);
  LarnixReplyMsg(&kept, reply);
  LarnixDestructMsg(&kept);
  exchange_.AfterReply();
  // The answer has gone out already; kLarnixReplyNow here would have the library answer a second
  // time.
  return kLarnixReplyLater;
}

bool SandboxPeer::Post(const SandboxMessage& message) {
  LarnixPeer* peer = PeerOf(message.from);
  if (message.msgClass == kClassSystem) {
    // Going through c_str() ends the text at the first zero byte of the body.
    const std::string text(message.body.c_str());
    return peer->PostSystem(message.to, message.type, text, message.msgClass) != 0;
  }
  // One message per posting thread, its address and body buffers kept: a stream's load posts row
  // after row to one client, and so each post allocates nothing of its own. The transport only
  // reads the message.
  struct KeptMessage {
    // Zeroed, so the address is null on a thread's first post and the check below sets it.
    LarnixMsg msg{};
    ~KeptMessage() { LarnixDestructMsg(&msg); }
  };
  thread_local KeptMessage kept;
  LarnixMsg& msg = kept.msg;
  msg.msgClass = message.msgClass;
  msg.type = message.type;
  msg.flags = message.flags;
  if (msg.address == nullptr || message.to != msg.address) LarnixSetMsgToAddress(&msg, message.to.c_str());
  if (!LarnixSetMsgBody(&msg, message.body.data(), static_cast<std::uint32_t>(message.body.size()))) return false;
  return peer->Post(&msg) != 0;
}

// Returns the length of the prefix that went out. With two rows from ".ds", a system message and
// two more rows, the passes send 2, 1 and 2; if the last run sends only one, the result is 4.
std::size_t SandboxPeer::PostAll(const SandboxMessage* messages, std::size_t count) {
  // A run from one address goes out together, in library messages the posting thread keeps (their
  // address and body buffers reused, as Post's); system messages one by one.
  thread_local std::vector<std::unique_ptr<LarnixMsg>> kept;
  thread_local std::vector<const LarnixMsg*> run;
  std::size_t posted = 0;
  while (posted < count) {
    const SandboxMessage& first = messages[posted];
    if (first.msgClass == kClassSystem) {
      if (!Post(first)) return posted;
      ++posted;
      continue;
    }
    run.clear();
    for (std::size_t at = posted;
         at < count && messages[at].msgClass != kClassSystem && messages[at].from == first.from; ++at) {
      const SandboxMessage& message = messages[at];
      // Slot n serves the nth message of a run, so the pool grows to the thread's longest run. The
      // slots are held by pointer because run keeps raw pointers to them, which must stay valid
      // when the pool's vector reallocates.
      if (kept.size() <= run.size()) kept.push_back(std::make_unique<LarnixMsg>());
      LarnixMsg& msg = *kept[run.size()];
      msg.msgClass = message.msgClass;
      msg.type = message.type;
      msg.flags = message.flags;
      if (msg.address == nullptr || message.to != msg.address) LarnixSetMsgToAddress(&msg, message.to.c_str());
      // What was gathered before the failure still goes out. The next pass starts at the message
      // that failed, and if it fails again the run is empty and the loop ends.
      if (!LarnixSetMsgBody(&msg, message.body.data(), static_cast<std::uint32_t>(message.body.size()))) break;
      run.push_back(&msg);
    }
    if (run.empty()) return posted;  // out of memory
    const std::size_t sent = PeerOf(first.from)->PostAll(run.data(), run.size());
    posted += sent;
    // A short send ends the whole call, since going on would put later messages ahead of the one
    // that failed.
    if (sent < run.size()) return posted;
  }
  return posted;
}

void SandboxPeer::Request(const SandboxMessage& message, Answered done) {
  LarnixMsg msg;
  FillMessage(msg, message);
  // The callback holds its own copy of done, as it may run after this call has returned.
  const bool sent = PeerOf(message.from)->AsynchSend(&msg, [done](LarnixMsg* reply) {
    if (!done) return;
    // No reply at all gives an empty reason, an error reply gives its text.
    if (reply == nullptr || LarnixGetReplyError(reply) != nullptr) {
      done(false, reply ? std::string(LarnixGetReplyError(reply)) : std::string());
      return;
    }
    done(true, reply->body ? std::string(reinterpret_cast<const char*>(reply->body), reply->length) : std::string());
  });
  LarnixDestructMsg(&msg);
  // When the send is not accepted, the caller still hears of it through done, here on its own
  // thread.
  if (!sent && done) done(false, LarnixGetLastError());
}

// The token must be one made in OnMessage, as the cast relies on it. The answer takes the
// request's type and is destructed here, while the request belongs to the token.
void SandboxPeer::AnswerLater(const std::shared_ptr<void>& token, const SandboxReply& reply) {
  if (!token) return;
  auto* request = static_cast<LarnixMsg*>(token.get());
  LarnixMsg answer;
  LarnixConstructMsg(&answer);
  answer.type = request->type;
  FillReply(answer, reply);
  LarnixReplyMsg(request, &answer);
  LarnixDestructMsg(&answer);
}

// Streams are dropped before the address goes, and RestoreDataServer brings back the address
// alone, so clients must open theirs again.
bool SandboxPeer::DropDataServer() {
  exchange_.DropAllStreams();
  return peers_[addresses_.ds]->Drop(addresses_.ds);
}

bool SandboxPeer::RestoreDataServer() { return peers_[addresses_.ds]->Restore(addresses_.ds); }

void SandboxPeer::SetReplyDelay(const std::string& address, std::uint32_t milliseconds) {
  const auto it = peers_.find(address);
  if (it == peers_.end()) return;
  it->second->SetReplyDelay(milliseconds);
  // The delay is kept twice: the peer has it for its own replies, and OnMessage sleeps for it
  // before answering a stream's open request by hand.
  openDelays_.at(address) = milliseconds;
}

void SandboxPeer::SetRefusal(const std::string& address, const std::string& text) {
  const auto it = peers_.find(address);
  if (it != peers_.end()) it->second->SetRefusal(text);
}
