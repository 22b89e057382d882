#pragma once

#include "sandbox/ChartTradeHistory.h"
#include "sandbox/DataServer.h"
#include "sandbox/LoginGuard.h"
#include "sandbox/MarketActivity.h"
#include "sandbox/MasterServer.h"
#include "sandbox/MMStatReport.h"
#include "sandbox/OrderMatching.h"
#include "sandbox/SandboxDataSet.h"
#include "sandbox/SandboxMessage.h"
#include "sandbox/SandboxSession.h"
#include "sandbox/TransactionServer.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

// The exchange's addresses on the bus, as the workstation's messaging configuration names them.
struct SandboxAddresses {
  std::string ds = ".ds";                      // [ROOT] DS
  std::string backServ = "ROOT.BackServ";      // [ROOT] BackServ: unsigned transactions
  std::string checkServSend = "ROOT.master";   // [ROOT] CheckServSend: transactions when signing is off
  std::string checkServSign = "ROOT.check";    // [ROOT] CheckServSign: signed envelopes
  std::string yieldServ = "ROOT.YieldServ";    // [ROOT] YieldServ
  std::string chatServ = "ROOT.ChatServ";      // [Root] ChatServ
  std::string voice = ".Voice";                // the local voice service
  std::string commanders = "ROOT.Commanders";  // the sender of Commanders notices (group "Commanders")
  std::string chart = "<.chart";               // the chart server

  std::vector<std::string> All() const;
};

// Chat and voice message types, and the control and system messages of the local login.
inline constexpr std::uint16_t kMsgChatCall = 1313;
inline constexpr std::uint16_t kMsgChatText = 1314;
inline constexpr std::uint16_t kMsgChatHold = 1315;
inline constexpr std::uint16_t kMsgChatHangup = 1316;
inline constexpr std::uint16_t kMsgChatTextIn = 1317;
inline constexpr std::uint16_t kMsgCommandersNotice = 1328;
inline constexpr std::uint8_t kChatClass = 252;
inline constexpr std::uint8_t kClassSystem = 127;
inline constexpr std::uint8_t kClassControl = 126;
inline constexpr std::uint16_t kSysIdentity = 0xFF10;
inline constexpr std::uint16_t kSysConnected = 0xFF13;
inline constexpr std::uint16_t kSysRefused = 0xFF11;
inline constexpr std::uint16_t kSysAddressGone = 0xFF18;

struct MsgMMStat;

// The sandbox exchange, independent of the transport: the data server, the transaction servers,
// the chat and voice services and the logins over one data set, with the control operations
// tests use to change the market while streams are open. Every operation takes the exchange's one
// lock, so calls may come from the messaging library's threads and from tests at the same time.
//
// It judges by the session, as a real exchange does: a client is served only once its login was
// accepted, and a login is accepted only for the client's own user (ConnectionUser), with the
// data set's password, within the guessing limits. Before that a client gets the scheme and its
// login, nothing else: no stream, no transaction, no chat, no core command. A transaction is the
// session's firm's: one that names another firm is refused. A stream carries what the session's firm
// may see of its table (TableVisibility); an administrator's, every firm's rows. A chat call's texts,
// holds and hang-up pass only between the two workstations of the call. The core's master obeys only
// the sessions of the data set's administrators. Refusals are logged (those of clients without a
// session at most one line per client every ten seconds, with a count of the rest).
class SandboxExchange {
 public:
  SandboxExchange(SandboxOutbox& outbox, SandboxAddresses addresses = {});

  const SandboxAddresses& Addresses() const { return addresses_; }

  // Loads the data set folder (one "<Table>.txt" per table, the master's "Administrators.txt" and
  // the guessing limits of "Logins.ini"); false with the first reason. The chart server's history
  // ("ChartHistory.txt", when there is one) loads too; its malformed lines are logged and left out.
  bool LoadDataSet(const std::string& folder, std::string* error);

  // One incoming message for one of the exchange's addresses. Returns true when it answers: the
  // reply then holds the body or the error text. AfterReply must follow once the reply has gone out
  // (it sends the rows of streams just opened).
  bool Handle(const SandboxMessage& message, bool wantsReply, SandboxReply& reply);
  void AfterReply();

  // What the judge said of a login.
  struct LoginVerdict {
    bool accepted = false;
    bool waiting = false;  // it is judged when its wait ends (JudgeDueLogins tells the client)
    std::string text;      // accepted: the server information; refused: the reason
  };
  // Judges a login of `user` with `password` from the client at the address `client`. While the
  // guessing limits make the client or the user wait after a failure, the login waits (one per
  // client: a newer one takes its place); while they lock them, it is refused. Refused when `user`
  // is not the client's own user and for a wrong (or empty) password; accepted, the client's session
  // starts as that user. A refusal ends the session the client had. Every verdict is logged with
  // the user and the address, never with the password.
  LoginVerdict Login(const std::string& client, const std::string& user, const std::string& password);
  // Judges the logins whose wait has ended and tells each client its verdict; the transport calls it
  // on every tick of its clock.
  void JudgeDueLogins();
  // The client logged out: its session ends.
  void Logout(const std::string& client);
  // The user a client speaks for, as the bus proves it: the part of its address before the first
  // '.' (the node the NATS server lets its credentials send under; in-process, the user it
  // registered as). A client under its bare name that the exchange told who it is (a local login)
  // speaks for that user. Empty for the exchange's own addresses (".ds", none with an empty node).
  std::string ConnectionUser(const std::string& client) const;
  // The session of the client at this address; nullopt before its login is accepted.
  std::optional<SandboxSession> SessionOf(const std::string& client) const;
  // The guessing limits (the data set's "Logins.ini" sets them when it loads), the clock they run
  // on, and where the log lines go.
  void SetLoginLimits(const LoginGuard::Limits& limits);
  void SetClock(LoginGuard::Clock clock);
  void SetLog(SandboxLog log);

  // A client arrived on the bus under `address`, registered as `name`. One that did not say which
  // user it speaks for (its address is its bare name) is a local login: it is told its user.
  void ClientArrived(const std::string& address, const std::string& name);
  // A client took its user's address on a login: its session follows it; its streams do not.
  void ClientRenamed(const std::string& previous, const std::string& address);
  // A client's address went away: it loses its session and its streams.
  void ClientGone(const std::string& client);
  // The user ("firm@workstation") a local-login client is told it is; the data set's first
  // workstation unless set. Empty: nobody is told.
  void SetLocalUser(const std::string& user);
  std::string LocalUser() const;
  // The data server's address was taken away: every stream is dropped (clients reopen).
  void DropAllStreams();

  // The other traders' activity on the loaded data set (see MarketActivity): the settings, the
  // random source and the clock of the events' moments, which is also the day the chart history of a
  // data set loaded afterwards leads up to. PlayActivity plays `count` events, each one
  // replication batch, and returns them; the firms played leave out the local user's unless named.
  void SetActivity(const ActivitySettings& settings);
  ActivitySettings Activity() const;
  void SetActivityRandom(MarketActivity::Random random);
  void SetActivityWallClock(MarketActivity::WallClock clock);
  std::vector<ActivityEvent> PlayActivity(std::size_t count);
  // A line in the exchange's log.
  void LogLine(const std::string& line) const;

  // Control operations. Each change is one replication batch unless inside BeginBatch/EndBatch.
  bool InsertRow(const std::string& table, const CellTexts& cells, std::uint32_t* id, std::string* error);
  bool ChangeRow(const std::string& table, std::uint32_t id, const CellTexts& cells, std::string* error);
  bool DeleteRow(const std::string& table, std::uint32_t id, std::string* error);
  // The changes between BeginBatch and EndBatch travel as one replication batch; the exchange's lock
  // is held in between, so other clients' requests wait. Batch does both for a scope.
  void BeginBatch();
  void EndBatch();
  class Batch {
   public:
    explicit Batch(SandboxExchange& exchange) : exchange_(exchange) { exchange_.BeginBatch(); }
    ~Batch() { exchange_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SandboxExchange& exchange_;
  };
  // Changes wait from now on as inside a batch, until ReleaseChanges sends them as one; unlike a batch
  // the lock is not held meanwhile, so transactions are answered ahead of the rows they changed.
  void HoldChanges();
  void ReleaseChanges();
  // Loads opened from now on stop after their first `rows` rows; a change meanwhile reaches a held
  // stream at once for the rows it has been sent (before its synchronized message). ReleaseLoads
  // finishes every held load and lets later loads run whole.
  void HoldLoads(std::size_t rows);
  void ReleaseLoads();
  // A cell as the workstation would write it for a key bound; nullopt when there is no such row or column.
  std::optional<std::string> CellText(const std::string& table, std::uint32_t id, const std::string& column) const;
  // Ids of the rows whose column reads as the text, in id order.
  std::vector<std::uint32_t> FindRows(const std::string& table, const std::string& column,
                                      const std::string& text) const;
  std::size_t RowCount(const std::string& table) const;
  // The highest id each table has held (tables that held none are left out), and floors under the ids
  // still to come: a program that restarts on the same data set gives no id twice.
  std::map<std::string, std::uint32_t> HighestIds() const;
  void KeepIdsAbove(const std::map<std::string, std::uint32_t>& ids);
  // Ids of every row of the table, in id order.
  std::vector<std::uint32_t> RowIds(const std::string& table) const;
  std::size_t StreamCount() const;
  // The users ("firm@workstation") whose sessions the core's master obeys, in place of the data set's.
  void SetAdministrators(std::vector<std::string> users);
  // The control texts the core's master received, in order, and forgetting them.
  std::vector<MasterCommandReceived> MasterCommands() const;
  void ClearMasterCommands();

  // What the exchange received at any of its addresses (the data server, the transaction and check
  // servers, the voice, chat and chart services, and every address added later): each message as it
  // came, with its address, sender, class, type, flags and body, in arrival order. Only the latest
  // kReceivedKept are kept; a login text keeps no body (it holds the password). Tests read the bodies
  // the workstation sent here.
  static constexpr std::size_t kReceivedKept = 4096;
  std::vector<SandboxMessage> Received() const;
  std::vector<SandboxMessage> ReceivedAt(const std::string& address) const;
  void ClearReceived();

  // A reply a test sets for the next transaction of one transaction server's address, in place of
  // the exchange's own answer; that transaction is not applied.
  struct ScriptedReply {
    std::uint8_t status = 0;
    std::uint32_t id = 0;
    std::string text1;
    std::string text2;
    std::uint32_t codePage = 0;
    std::uint16_t value = 0;
    std::optional<std::string> body;  // sent as it stands instead of the record (a body too short to parse)
  };
  // Queues the reply for the next transaction a logged-in client sends to the address ([ROOT]
  // BackServ, CheckServSend or CheckServSign); several queued for one address answer in turn. False,
  // queueing nothing, for an address that is no transaction server's.
  bool ScriptReply(const std::string& address, ScriptedReply reply);

  // Session messages a test may push to a client.
  void SendServerTime(const std::string& client);
  void SendServerError(const std::string& client, const std::string& text);
  void SendReplicationProgress(const std::string& client);
  void SendCommandersNotice(const std::string& client, const std::string& body);
  // The market-making statistics of one instrument (type 32), from the data server, all 82 fields.
  void SendMMStat(const std::string& client, const MsgMMStat& stat);
  // The statistics reports: every `interval` (the activity settings' MMStatistics; zero sends none)
  // each logged-in client gets the requirement and actual records of every instrument on which its
  // firm keeps market-making quotes. SendDueMMStats sends them when the exchange's clock says they
  // are due (the data server's tick calls it; the first report is due one interval after the first
  // call); a report missed by more than an interval is not made up. SendMMStatReport sends one now.
  void SendDueMMStats();
  void SendMMStatReport();
  std::chrono::seconds MMStatInterval() const;
  // A stream's error text, shown by the workstation's table object.
  void SendStreamError(const std::string& client, std::uint32_t connectionId, const std::string& text);
  // A control text from the data server: "exit" closes the workstation; type 0xFFFE carries a status
  // word and its reason ("LOGINFAILED Password expired").
  void SendControlText(const std::string& client, std::uint16_t type, const std::string& text);
  // Tells a client that registered without identifying itself who its user is ("firm@workstation");
  // that user is the client's own from then on.
  void SendIdentity(const std::string& client, const std::string& user);
  // What a client hears once its login is accepted: the exchange's time and replication complete
  // (a login clears the workstation's replicated state, so every login needs it again).
  void SendLoginAccepted(const std::string& client);

 private:
  // A login that waits for the end of the wait its failures set.
  struct WaitingLogin {
    std::string user;
    std::string password;
    LoginGuard::TimePoint due;
  };
  // Refusals of a client without a session, logged at most once per gap with a count of the rest.
  struct Unheard {
    LoginGuard::TimePoint logged{};
    unsigned more = 0;
  };

  bool IsTransactionServer(const std::string& address) const;
  void Record(const SandboxMessage& message);
  bool HandleDataServer(const SandboxMessage& message, const SandboxSession* session, bool wantsReply,
                        SandboxReply& reply);
  bool HandleChat(const SandboxMessage& message, bool wantsReply, SandboxReply& reply);
  // Answers a chat message that is not the sender's to send, and logs it; nothing is forwarded.
  bool RefuseChat(const SandboxMessage& message, std::uint32_t callId, const std::string& contra, const char* why,
                  bool wantsReply, SandboxReply& reply);
  // An id for a new call: random, never 0 and never one in use, so that no call's id tells another's.
  std::uint32_t NewCallId();
  // The calls of a client whose session ended or that left the bus end with it.
  void DropCalls(const std::string& client);
  void HandleLoginText(const SandboxMessage& message);
  // The login judged now, whatever the guessing limits say.
  LoginVerdict Judge(const std::string& client, const std::string& user, const std::string& password);
  // Tells a client the verdict on its login: accepted, the exchange's time and replication complete,
  // then connected under its user's address; refused, the reason.
  void Tell(const std::string& client, const std::string& user, const LoginVerdict& verdict);
  // Answers a request of a client without a session: refused, and logged.
  bool RefuseWithoutSession(const SandboxMessage& message, bool wantsReply, SandboxReply& reply);
  // The session's workstation row for the user; false with the reason when the password is wrong.
  bool CheckPassword(const std::string& user, const std::string& password, SandboxSession& session) const;
  // Ends the client's session: it loses its streams, and is told that the data server's address is
  // gone for it, so that they open again after its next login.
  void EndSession(const std::string& client);
  void Log(const std::string& line) const;
  // The folder's chart history, counted back from the day of its trades, and the bid and ask of the
  // trades loaded.
  void LoadChartHistory(const std::string& folder);
  // Activity events keep their Aggregate levels and best prices themselves; every other change
  // adjusts them here.
  void Publish(std::vector<RowChange>& changes, bool adjustLevels = true);
  void Publish(RowChange change);

  SandboxOutbox& outbox_;
  SandboxAddresses addresses_;
  mutable std::recursive_mutex mutex_;
  SandboxDataSet data_;
  OrderMatching matching_{data_};  // the books the orders and the activity trade on
  ChartTradeHistory chartHistory_;  // the chart server's earlier days and each trade's bid and ask
  DataServer dataServer_;
  TransactionServer transactions_;
  MasterServer master_;
  MarketActivity activity_;
  LoginGuard guard_;
  LoginGuard::Clock clock_ = &std::chrono::steady_clock::now;
  SandboxLog log_;
  std::map<std::string, SandboxSession> sessions_;  // by client address
  std::set<std::string> clients_;                    // the addresses of the clients on the bus
  std::map<std::string, std::string> told_;          // bare client address -> the user it was told
  std::map<std::string, Unheard> unheard_;           // by client address
  std::map<std::string, WaitingLogin> waiting_;      // by client address
  std::deque<SandboxMessage> received_;                          // the latest kReceivedKept
  std::map<std::string, std::deque<ScriptedReply>> scripted_;    // by transaction server address
  int batchDepth_ = 0;
  std::vector<RowChange> batch_;
  std::vector<RowChange> single_;  // Publish's one change, its memory kept
  // A call the chat server gave an id, between the workstation that placed it and the one it rang.
  struct ChatCall {
    std::string caller;
    std::string callee;
  };
  std::map<std::uint32_t, ChatCall> calls_;  // by call id, until a party hangs up or goes
  std::random_device callIds_;
  std::optional<std::string> localUser_;  // unset: the data set's first workstation
  MMStatReporter mmStats_;
  std::chrono::seconds mmStatInterval_{0};
  std::optional<LoginGuard::TimePoint> mmStatDue_;
};
