#include "sandbox/MasterServer.h"

#include "sandbox/TransactionServer.h"
#include "sandbox/WireBody.h"

#include <algorithm>
#include <array>

namespace {

// The words of the core's daily commands.
constexpr std::array<std::string_view, 24> kCoreWords = {
    "asset_clear",    "asset_grp_clear",     "exit",          "global_par",     "grnt_clear",
    "hvn_quote_clear", "hvn_trade_clear",    "list_rights",   "perform_new_day_issue",
    "recalc_BQ",      "recalc_BQB",          "recalc_aggregate_issue", "recalc_previous_close_issue",
    "refresh",        "repl",                "set_best_bid_ask", "settlpair_clear", "settlpair_grp_clear",
    "start_hvn_kvz",  "start_kvz",           "stop_hvn_kvz",  "stop_kvz",       "table_clear",
    "update_rev",
};

constexpr std::uint32_t kCodeOk = 0;
constexpr std::uint32_t kCodeRefused = 1;

SandboxReply Refuse(const std::string& reason) {
  SandboxReply reply;
  reply.body = TransactionServer::ReplyBody(1, 0, reason, "", kCodeRefused);
  return reply;
}

}  // namespace

bool MasterServer::IsCoreWord(std::string_view word) {
  return std::find(kCoreWords.begin(), kCoreWords.end(), word) != kCoreWords.end();
}

SandboxReply MasterServer::Handle(const SandboxMessage& message) const {
  BodyReader reader(message.body);
  std::string_view text;
  if (!reader.GetText(text)) return Refuse("Malformed command");
  constexpr std::string_view kCore = "core ";
  if (text.substr(0, kCore.size()) != kCore) return Refuse("Not a core command");
  std::string_view rest = text.substr(kCore.size());
  const std::string_view word = rest.substr(0, rest.find(' '));
  if (word.empty()) return Refuse("Not a core command");
  if (!IsCoreWord(word)) return Refuse("Unknown command " + std::string(word));
  SandboxReply reply;
  reply.body = TransactionServer::ReplyBody(0, 0, "OK", std::string(word) + ": ", kCodeOk);
  return reply;
}
