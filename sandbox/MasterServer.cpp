/*
 * Checks each control text against a fixed word table and a list of administrators, and turns the
 * outcome into a reply record. Handle unpacks the body, keeps the text in a bounded history, and
 * lets Judge decide; the log line and the reply are both built from that one verdict. Judge
 * changes no state. The administrators' list must be filled before any command can be obeyed,
 * because an empty list matches nobody.
 */
#include "sandbox/MasterServer.h"

#include "sandbox/TransactionServer.h"
#include "sandbox/WireBody.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The words of the core's daily commands, with the arguments the core reads after them.
struct CoreWord {
  std::string_view word;
  std::string_view arguments;
};

// The order here is the order of the help list, so a new word shifts the help positions after it.
// The array size must equal the number of entries: a larger size would leave empty entries that
// print as bare commas.
constexpr std::array<CoreWord, 25> kCoreWords = {{
    {"asset_clear", ""},
    {"asset_grp_clear", "<group> <type>"},
    {"exit", ""},
    {"global_par", ""},
    {"grnt_clear", ""},
    {"help", "<position>"},
    {"hvn_quote_clear", "<accounts group> <type>"},
    {"hvn_trade_clear", "<accounts group> <type>"},
    {"list_rights", "<parameter> <user|firm|group>"},
    {"perform_new_day_issue", ""},
    {"recalc_BQ", ""},
    {"recalc_BQB", ""},
    {"recalc_aggregate_issue", "<instrument>"},
    {"recalc_previous_close_issue", "<listing>"},
    {"refresh", "[1]"},
    {"repl", "info|export <file>"},
    {"set_best_bid_ask", "<instrument>"},
    {"settlpair_clear", ""},
    {"settlpair_grp_clear", "<depo group> <bank group>"},
    {"start_hvn_kvz", ""},
    {"start_kvz", ""},
    {"stop_hvn_kvz", ""},
    {"stop_kvz", ""},
    {"table_clear", "<table>"},
    {"update_rev", "<table> <rows>"},
}};

constexpr std::uint32_t kCodeOk = 0;
constexpr std::uint32_t kCodeRefused = 1;

SandboxReply Answer(std::uint8_t status, const std::string& text1, const std::string& text2) {
  SandboxReply reply;
  reply.body = TransactionServer::ReplyBody(status, 0, text1, text2, status == 0 ? kCodeOk : kCodeRefused);
  return reply;
}

// A decimal position of at most five digits; false for anything else.
bool ReadPosition(std::string_view text, std::size_t& position) {
  // Five digits match the width of the header field in HelpPage and keep the value at 99999 or
  // less.
  if (text.empty() || text.size() > 5) return false;
  position = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    // "205" goes 2, 20, 205. A bad character later in the text leaves a partial value behind, so
    // callers must test the result first.
    position = position * 10 + static_cast<std::size_t>(c - '0');
  }
  return true;
}

std::string_view Trimmed(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

bool MasterServer::IsCoreWord(std::string_view word) {
  return std::any_of(kCoreWords.begin(), kCoreWords.end(), [&](const CoreWord& w) { return w.word == word; });
}

std::string MasterServer::HelpList() {
  std::string list;
  for (const CoreWord& w : kCoreWords) {
    if (!list.empty()) list += ',';
    list += w.word;
    // The parentheses make both appends act on the list, giving "asset_clear,asset_grp_clear
    // <group> <type>,exit".
    if (!w.arguments.empty()) (list += ' ') += w.arguments;
  }
  return list;
}

std::string MasterServer::HelpPage(std::size_t position) {
  const std::string list = HelpList();
  char header[16];
  // The remainders hold each number to five digits, so the header is exactly ten characters and
  // fits the buffer.
  std::snprintf(header, sizeof header, "%5zu%5zu", list.size() % 100000, position % 100000);
  return header + (position < list.size() ? list.substr(position, kHelpPageLength) : std::string());
}

bool MasterServer::LoadAdministrators(const std::string& folder, std::string* error) {
  // Cleared before the file is looked at, so a missing or unreadable file leaves no administrators
  // rather than the previous ones.
  administrators_.clear();
  QFile file(QString::fromStdString(folder + "/Administrators.txt"));
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = "cannot read " + file.fileName().toStdString();
    return false;
  }
  const QByteArray text = file.readAll();
  std::string_view rest(text.constData(), static_cast<std::size_t>(text.size()));
  while (!rest.empty()) {
    // Without a final newline, find returns npos and the minimum takes the rest of the text; the
    // minimum below likewise stops the removal at the end.
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = Trimmed(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (line.empty() || line.front() == '#') continue;
    administrators_.emplace_back(line);
  }
  return true;
}

bool MasterServer::IsAdministrator(std::string_view user) const {
  return !user.empty() && std::find(administrators_.begin(), administrators_.end(), user) != administrators_.end();
}

SandboxReply MasterServer::Handle(const SandboxMessage& message, const SandboxSession* session) {
  BodyReader reader(message.body);
  std::string_view text;
  const bool readable = reader.GetText(text);
  if (readable) {
    // The oldest text goes before the new one is added, so the history never exceeds
    // kKeptCommands.
    if (received_.size() >= kKeptCommands) received_.erase(received_.begin());
    received_.push_back({message.from, std::string(text)});
  }
  // An unreadable body skips the history and Judge, but is still logged and answered.
  const Verdict verdict = readable ? Judge(text, session) : Verdict{false, "Malformed command", ""};
  if (log_) {
    const std::string what = readable ? Quoted(text) : std::string("(unreadable)");
    const std::string who =
        Quoted(message.from) + " (" + (session ? "user " + session->user : std::string("not logged in")) + ")";
    log_("core command " + what + " from " + who + (verdict.obeyed ? " obeyed" : " refused: " + Quoted(verdict.text1)));
  }
  return Answer(verdict.obeyed ? 0 : 1, verdict.text1, verdict.text2);
}

MasterServer::Verdict MasterServer::Judge(std::string_view text, const SandboxSession* session) const {
  const auto refuse = [](std::string reason) { return Verdict{false, std::move(reason), ""}; };
  constexpr std::string_view kCore = "core ";
  if (text.substr(0, kCore.size()) != kCore) return refuse("Not a core command");
  const std::string_view rest = text.substr(kCore.size());
  const std::string_view word = rest.substr(0, rest.find(' '));
  if (word.empty()) return refuse("Not a core command");
  // The null test must precede the use of session->user below. Unknown words are reported only
  // after both sender checks, so other senders don't learn which words exist.
  if (session == nullptr) return refuse("Not allowed: the sender has not logged in");
  if (!IsAdministrator(session->user)) return refuse("Not allowed: the sender is not an administrator");
  if (!IsCoreWord(word)) return refuse("Unknown command " + std::string(word));
  if (word == "help") {
    // "core help" means position 0, while "core help " has an empty argument and is refused.
    const std::string_view argument = word.size() < rest.size() ? rest.substr(word.size() + 1) : std::string_view("0");
    std::size_t position = 0;
    // A position equal to the list's length is accepted and returns the header alone.
    if (!ReadPosition(argument, position) || position > HelpList().size()) return refuse("Bad help position");
    return {true, HelpPage(position), ""};
  }
  return {true, "OK", std::string(word) + ": "};
}
