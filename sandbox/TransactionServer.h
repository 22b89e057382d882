#pragma once

#include "sandbox/OrderMatching.h"
#include "sandbox/SandboxDataSet.h"
#include "sandbox/SandboxMessage.h"
#include "sandbox/SandboxSession.h"
#include "sandbox/WireBody.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Transaction types and the envelope types.
inline constexpr std::uint16_t kMsgWorkstation = 3;
inline constexpr std::uint16_t kMsgTrade = 5;
inline constexpr std::uint16_t kMsgTradeMarketFlag = 6;
inline constexpr std::uint16_t kMsgRightSale = 21;
inline constexpr std::uint16_t kMsgTradeSigned = 2053;
inline constexpr std::uint16_t kMsgOrder = 22;
inline constexpr std::uint16_t kMsgOrderSigned = 2070;
inline constexpr std::uint16_t kMsgQuoteOrder = 24;
inline constexpr std::uint16_t kMsgCryptoTest = 26;
inline constexpr std::uint16_t kMsgSetLimit = 33;
inline constexpr std::uint16_t kMsgRepoOrder = 34;
inline constexpr std::uint16_t kMsgAssetOut = 39320;
inline constexpr std::uint16_t kMsgSignedEnvelope = 0x8401;
inline constexpr std::uint16_t kMsgSignedEnvelopeTest = 0x8402;

// The exchange's transaction servers: every transaction is answered with the reply record
// (status, id, moment, two texts, code, value); orders, quotes, trade reports, repo orders, limit
// changes, workstation changes, IPO rights and asset withdrawals are applied to the sandbox's own tables.
// A transaction is the sending session's: its firm and workstation are the session's, whatever the
// body says. A body that names another firm (a firm id other than 0 and the session's, a firm name
// other than empty and the session's) or another workstation, or that acts on another firm's order,
// trade or record, is refused and logged. A body that does not parse, names an unknown instrument,
// firm or row, or holds a bad value gets a reply with status 1 and the reason in its first text, and
// changes nothing. The second text, which the workstation's dialogs show as their status, repeats
// the first (code page 0: the workstation's own). Signatures are not checked. A new, replaced
// or restored order or quote order meets its instrument's book (OrderMatching): what crosses the other
// side trades at once, the rest rests as its duration allows. A replace marks the Quote row's change
// 'U' when the price rose, 'D' when it fell, a blank when only the quantity or terms changed. A trade report starts in the status of its scheme
// (NEI for "HVN", NEO for "T+N", NEL for "LOA", ONE against the clearing counterparty "CS", COM
// against a quote, else NEW) and each later action ('A' affirm, 'T' next stage, 'D' delete) moves it
// one step; the sender's side of the report takes the action and its texts, and an action its status
// does not allow is refused. Each step is one firm's: sent by the other firm of the report it is
// refused and logged (a firm that reported with itself takes both). A report against a quote is taken
// only as the contra firm's live quote stands (instrument, side, price, and no more than its size);
// the quote itself is left as it is. A market flag (type 6) sets the "market" of a report of the
// session's firm to the value sent, whatever it is: the exchange core, not the sandbox, judges market
// statuses.
// IPO rights are the one exception to the session's firm: an administrator sets them for any firm of
// the Firm table.
// Not locked: the exchange that owns it serialises every call.
class TransactionServer {
 public:
  // Orders meet their books through `matching`.
  TransactionServer(SandboxDataSet& data, OrderMatching& matching) : data_(data), matching_(matching) {}

  // Handles one transaction of the session's client; changes made are appended.
  SandboxReply Handle(const SandboxMessage& message, const SandboxSession& session, std::vector<RowChange>& changes);
  void SetLog(SandboxLog log) { log_ = std::move(log); }
  // Says whether a user ("firm@workstation") is one of the exchange's administrators, who set the IPO
  // rights of every firm; without it nobody is.
  void SetAdministratorTest(std::function<bool(const std::string& user)> test) { isAdministrator_ = std::move(test); }

  // The reply record.
  static std::string ReplyBody(std::uint8_t status, std::uint32_t id, const std::string& text1,
                               const std::string& text2, std::uint32_t code, std::uint16_t value = 0);

 private:
  struct Outcome {
    bool ok = true;
    std::uint32_t id = 0;
    std::string text;
    bool foreign = false;  // refused for naming or touching what is not the session's: logged
  };
  using Who = SandboxSession;

  Outcome Order(std::string_view body, const Who& who, std::vector<RowChange>& changes);
  Outcome QuoteOrder(std::string_view body, const Who& who, std::vector<RowChange>& changes);
  Outcome Trade(std::string_view body, const Who& who, std::vector<RowChange>& changes);
  // A repo report's answer: affirm, new terms, their acceptance or rejection, delete.
  Outcome Repo(const std::vector<LayoutField>& f, const Who& who, std::vector<RowChange>& changes);
  Outcome MarketFlag(std::string_view body, const Who& who, std::vector<RowChange>& changes);
  Outcome SetLimit(std::string_view body, const Who& who, std::vector<RowChange>& changes);
  Outcome RepoOrder(std::string_view body, const Who& who, std::vector<RowChange>& changes);
  Outcome Workstation(std::string_view body, const Who& who, std::vector<RowChange>& changes);
  Outcome AssetOut(std::string_view body, const Who& who, std::vector<RowChange>& changes);
  Outcome RightSale(std::string_view body, const Who& who, std::vector<RowChange>& changes);
  Outcome Envelope(std::string_view body, bool test, const Who& who, std::vector<RowChange>& changes);

  // The order actions shared by orders and quote orders.
  // cells: the order's Quote cells by column name, already in wire form.
  Outcome ApplyOrderAction(char action, std::uint32_t id, const std::vector<std::pair<std::string, std::string>>& cells,
                           const Who& who, std::vector<RowChange>& changes);

  // A refusal when a body's firm fields name another firm than the session's (an id of 0 and an
  // empty name name none); nothing when they do not.
  std::optional<Outcome> OtherFirm(const Who& who, std::uint32_t firmId, std::string_view firmName,
                                   std::uint32_t id) const;
  // A refusal when the row's firm (its column `column`) is not the session's.
  static std::optional<Outcome> NotOwnRow(const SandboxTable& table, const SandboxRow& row, std::string_view column,
                                          const Who& who, std::string what);

  SandboxDataSet& data_;
  OrderMatching& matching_;
  std::function<bool(const std::string&)> isAdministrator_;
  SandboxLog log_;
};
