/*
 * Turns one transaction message from a logged-in session into changes of the sandbox tables and
 * into the reply the sender gets. Handle picks a handler by the message type; the handler splits
 * the body by a layout string, checks the firm and the row's owner, writes the tables and lists
 * the row changes, which reach the caller only when the outcome is ok. A signed envelope is first
 * rewritten from its XML text into the same binary body and then goes through the same handler.
 * New, replaced and restored orders pass through matching_, while other rows are put straight into
 * their tables. Handlers finish their checks before the first write, because nothing here undoes a
 * write when the outcome is a refusal.
 */
#include "sandbox/TransactionServer.h"

#include "sandbox/CellValues.h"
#include "sandbox/OrderMatching.h"

#include "link/MsgRecord.h"

#include <cstring>

#include <map>

namespace {

using Cells = std::vector<std::pair<std::string, std::string>>;

// The code page of the reply's second text: 0, the workstation's own.
constexpr std::uint32_t kReplyCodePage = 0;

// The body of the connection test's record (one byte, 32), which a workstation that signs nothing sends as
// it is instead of its signed envelope.
bool IsPlainConnectionTest(std::string_view body) {
  // The length is given, so the body must be exactly this one byte. An envelope, which begins with
  // "PSTART~", does not match and goes on to Envelope.
  return body == std::string_view("\x20", 1);
}

// The Quote and SaveOrder columns an order carries, in the order's own words.
struct BcdField {
  const char* column;
  int digits;
  bool isSigned;
};

// Packed digits go two to a byte, rounded up: 16 digits need 8 bytes, 26 need 13 and 8 need 4, the
// same widths the handlers hand to ReadLayout. The length is tested first, so BcdIsValid sees only
// blocks of full size. Handlers run this on their decimals because the bytes are later stored in
// cells just as they came.
bool ValidBlock(const std::string& bytes, int digits, bool isSigned) {
  return static_cast<int>(bytes.size()) == (digits + 1) / 2 && BcdIsValid(bytes, digits, isSigned);
}

// The column is found by name in the table's shape; null means the table has no such column, and
// callers must test for it. The pointer leads into the shape itself, so the caller owns nothing.
const ColumnShape* Column(const SandboxTable& table, std::string_view name) {
  const int index = table.Shape().FindColumn(name);
  return index < 0 ? nullptr : &table.Shape().columns[static_cast<std::size_t>(index)];
}

// Puts a cell given in wire form into the row when the table has that column.
void PutCell(const SandboxTable& table, SandboxRow& row, std::string_view name, const std::string& cell) {
  const int index = table.Shape().FindColumn(name);
  // A name the table lacks is passed over without an error, so a misspelt column shows up only as
  // a value missing from the row.
  if (index >= 0) row.cells.Set(static_cast<std::size_t>(index), cell);
}

// The number is shaped by the column it is meant for, so the table passed must be the one the cell
// goes into. A missing column gives an empty string, which ApplyOrderAction reads as "not given"
// when it enters or replaces an order.
std::string NumberCell(const SandboxTable& table, std::string_view name, std::uint32_t value) {
  const ColumnShape* column = Column(table, name);
  return column ? CellFromNumber(*column, value) : std::string();
}

// Same contract as NumberCell, for text: the column decides the wire form, and a missing column
// gives an empty string.
std::string TextCell(const SandboxTable& table, std::string_view name, std::string_view text) {
  const ColumnShape* column = Column(table, name);
  return column ? CellFromBytes(*column, text) : std::string();
}

// Control bytes, zero among them, are stored as a blank, so an action that BodyFromXml wrote as 0
// for an empty element becomes ' ' in the row. The cast to unsigned matters: with a signed char,
// letters from 128 up would be negative, fall under 32 and be blanked too.
std::string CharCell(char c) { return std::string(1, (static_cast<unsigned char>(c) < 32 || c == 127) ? ' ' : c); }

// The size is passed along because a moment may hold zero bytes, at which a plain C string would
// end.
std::string MomentCell(const MomentBytes& moment) {
  return std::string(reinterpret_cast<const char*>(moment.data()), moment.size());
}

// The row of a table whose text column equals the text; null when none.
const SandboxRow* FindByText(const SandboxTable& table, std::string_view column, std::string_view text) {
  const int index = table.Shape().FindColumn(column);
  if (index < 0) return nullptr;
  // A linear scan in the table's row order, where the first match wins. The result points at the
  // table's own row, so callers read it before they change that table.
  for (const auto& [id, row] : table.Rows()) {
    if (CellText(row.cells[static_cast<std::size_t>(index)]) == text) return &row;
  }
  return nullptr;
}

// A value of the XML text form: the workstation writes &amp; &lt; &gt; &quot; &apos; and &#n; for
// characters that would break the text; any other '&' stands for itself.
std::string XmlValue(std::string_view text) {
  // The text is read once from left to right and what was replaced is not read again, so
  // "&amp;lt;" gives "&lt;" and not "<".
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      value.push_back(text[i]);
      continue;
    }
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      if (text.substr(i, entity.size()) == entity) {
        value.push_back(c);
        // Moves to the entity's last character, and the loop's own step goes past it: for "&lt;"
        // at 0, i becomes 3 and the next round starts at 4.
        i += entity.size() - 1;
        replaced = true;
        break;
      }
    }
    // Numeric references are decimal, with at most four digits read. For "&#39;" at i = 0 the ';'
    // is at 4, the loop reads '3' and '9', and code is 39 with digits 2.
    if (!replaced && text.substr(i, 2) == "&#") {
      const std::size_t end = text.find(';', i);
      unsigned code = 0;
      std::size_t digits = 0;
      for (std::size_t k = i + 2; end != std::string_view::npos && k < end && digits < 4; ++k, ++digits) {
        if (text[k] < '0' || text[k] > '9') {
          // A character that is no digit sets the count back to 0, which makes the test below
          // fail; "&#x41;" is therefore kept as plain text.
          digits = 0;
          break;
        }
        code = code * 10 + static_cast<unsigned>(text[k] - '0');
      }
      // The position test makes sure that the digits read reach right up to the ';': "&#00065;"
      // stops after four digits, short of its ';' at 7, and stays as text. Code 0 and codes above
      // 255 are refused because one char must hold the result. On failure only the '&' is written
      // here, and the following characters are copied by later rounds.
      if (end != std::string_view::npos && digits > 0 && end == i + 2 + digits && code > 0 && code < 256) {
        value.push_back(static_cast<char>(code));
        i = end;
        replaced = true;
      }
    }
    if (!replaced) value.push_back('&');
  }
  return value;
}

// Fields of an XML text form, "<name>value</name>" per line.
std::map<std::string, std::string> ReadXmlFields(std::string_view text) {
  // Keyed by element name, so when a name occurs twice the later value replaces the earlier one.
  std::map<std::string, std::string> fields;
  std::size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string_view::npos) {
    const std::size_t close = text.find('>', pos);
    if (close == std::string_view::npos) break;
    const std::string name(text.substr(pos + 1, close - pos - 1));
    const std::string endTag = "</" + name + ">";
    const std::size_t end = text.find(endTag, close + 1);
    // These tags are stepped over and the scan goes on just behind them, which lets fields inside
    // a wrapping element be found. In "<order>", a line break, "<id>5</id>", a line break and
    // "</order>", the first tag's value spans lines and is skipped, id is read as 5, and the last
    // tag is skipped for its '/'. The check for a missing end tag must stay ahead of the substr
    // that uses its position.
    if (name.empty() || name[0] == '/' || end == std::string_view::npos || text.substr(close + 1, end - close - 1).find('\n') != std::string_view::npos) {
      pos = close + 1;
      continue;
    }
    fields[name] = XmlValue(text.substr(close + 1, end - close - 1));
    // Goes on behind the end tag, so tags inside a one-line value stay part of that value and do
    // not become fields of their own.
    pos = end + endTag.size();
  }
  return fields;
}

// One field of a body written from its XML text form: element name, layout letter and, for BCD
// blocks, digits, decimals and sign.
struct XmlField {
  const char* name;
  // The letters are those of the layout strings given to ReadLayout: '1', '2' and '4' for numbers
  // of that many bytes, 'c' for text, 't' for a moment and '%' for a decimal block. BodyFromXml
  // looks at digits, decimals and sign only for '%'.
  char letter;
  int digits = 0;
  int decimals = 0;
  bool isSigned = false;
};

// The order of the entries is the contract: it must match the layout string in Order letter by
// letter, because the body written from it carries no names. A field added in one place must be
// added in the other, and the f[] indexes there move with it.
const XmlField kOrderXml[] = {
    {"msg_action", '1'}, {"id", '4'}, {"type", '1'}, {"issueID", '4'}, {"issue_name", 'c'}, {"i_code", 'c'},
    {"firmID", '4'}, {"firm_name", 'c'}, {"type_wks", '1'}, {"price", '%', 16, 5}, {"qty", '%', 16, 0},
    {"res_qty", '%', 16, 0}, {"paycond", '1'}, {"memo", 'c'}, {"ext_id", '4'}, {"settl_pair", 'c'},
    {"quote_order", '1'}, {"order_type", '1'}, {"catalyst", '1'}, {"all_non", '1'}, {"act_price", '%', 16, 5},
    {"max_asset", '%', 26, 2, true}, {"mm", '1'}, {"leave", '2'}, {"visible", '1'}, {"e_s", '1'}};
// Must match the layout string in Trade, 32 fields in the same order. Trade, Repo and
// PutAnswerBlock read them by index, for example "action" as f[19] and "memo" as f[29].
const XmlField kTradeXml[] = {
    {"msg_action", '1'}, {"id", '4'}, {"type", '1'}, {"type_ext", '1'}, {"status", '1'}, {"issueID", '4'},
    {"issue_name", 'c'}, {"i_code", 'c'}, {"init_quoteID", '4'}, {"conf_quoteID", '4'}, {"price", '%', 16, 5},
    {"qty", '%', 16, 0}, {"volume", '%', 26, 2, true}, {"repo_action", '1'}, {"new_delivery_date", 't'},
    {"incl_yield", '1'}, {"rate", '%', 16, 6}, {"new_price", '%', 16, 5}, {"nkd_1", '%', 16, 5}, {"action", '1'},
    {"price_currency", 'c'}, {"payment_currency", 'c'}, {"clear", '4'}, {"myID", '4'}, {"my_name", 'c'},
    {"my_type_wks", '1'}, {"contraID", '4'}, {"dcc", 'c'}, {"delivery_date", 't'}, {"memo", 'c'}, {"ext_id", '4'},
    {"settl_pair", 'c'}};
// Must match the layout string "1ccccc1%4" in AssetOut. The amount is written with two decimals,
// which AssetOut counts on when it takes the block's units as hundredths.
const XmlField kAssetOutXml[] = {{"msg_action", '1'}, {"f_name", 'c'},       {"settl_pair", 'c'},
                                 {"depo_accounts", 'c'}, {"name", 'c'},         {"i_code", 'c'},
                                 {"active_type", '1'}, {"free", '%', 26, 2, true}, {"ext_id", '4'}};

// Writes the binary body of a transaction from its XML text form; false when a field is missing or
// does not read as its kind.
template <std::size_t N>
bool BodyFromXml(const std::map<std::string, std::string>& xml, const XmlField (&layout)[N], std::string& body) {
  // Walks the layout, not the text: elements may stand in any order in the XML and unknown ones
  // are ignored, but a missing one fails the whole body. The caller's body is assigned only at the
  // end, so a failure leaves it as it was.
  BodyWriter writer;
  for (const XmlField& field : layout) {
    const auto it = xml.find(field.name);
    if (it == xml.end()) return false;
    const std::string& value = it->second;
    switch (field.letter) {
      case '1':
        // One-byte fields come in two sorts that the letter alone does not tell apart. Those named
        // here, and those with "action" in their name, hold a character: a "type" of "B" is
        // written as 66, and an empty or blank value as 0. The others, such as "type_wks", hold a
        // number and go on to the next case, so "3" is written as 3. A new character field has to
        // be added to this test.
        if (std::string_view(field.name).find("action") != std::string_view::npos || std::string_view(field.name) == "type" ||
            std::string_view(field.name) == "type_ext" || std::string_view(field.name) == "paycond" ||
            std::string_view(field.name) == "repo_action" || std::string_view(field.name) == "active_type") {
          writer.Put1(value.empty() || value[0] == ' ' ? 0 : static_cast<unsigned char>(value[0]));
          break;
        }
        [[fallthrough]];
      case '2':
      case '4': {
        char* end = nullptr;
        const long long number = std::strtoll(value.c_str(), &end, 10);
        // The whole value must be a number, so "12x" fails. The test for an empty value is needed
        // because strtoll reads nothing there, gives 0 and also leaves end at the terminator.
        if (value.empty() || *end != '\0') return false;
        if (field.letter == '1') writer.Put1(static_cast<std::uint32_t>(number));
        else if (field.letter == '2') writer.Put2(static_cast<std::uint32_t>(number));
        else writer.Put4(static_cast<std::uint32_t>(number));
        break;
      }
      case 'c':
        writer.PutText(value);
        break;
      case 't': {
        MomentBytes moment{};
        if (!MomentBytesFromText(value, moment)) return false;
        writer.PutMoment(moment);
        break;
      }
      case '%': {
        std::string bytes;
        if (!BcdFromText(value, field.digits, field.decimals, field.isSigned, bytes)) return false;
        writer.PutBlock(bytes);
        break;
      }
      default:
        return false;
    }
  }
  body = writer.Take();
  return true;
}

}  // namespace

// The layout "14tcc42" is the status byte, the id, the moment, the two texts, the code and the
// value. Returns an empty string when the record cannot be composed.
std::string TransactionServer::ReplyBody(std::uint8_t status, std::uint32_t id, const std::string& text1,
                                         const std::string& text2, std::uint32_t code, std::uint16_t value) {
  MsgRecord record;
  ClearMsgRecord(record);
  const MomentBytes now = MomentNow();
  Moment moment{};
  // MomentNow gives plain bytes while ComposeMsgRecord takes a pointer to a Moment, so the bytes
  // are copied over rather than cast.
  std::memcpy(&moment, now.data(), sizeof moment);
  // Both texts are cut to 255 bytes, so a longer refusal reaches the workstation without its end.
  const std::string first = text1.substr(0, 255);
  const std::string second = text2.substr(0, 255);
  std::string body;
  if (ComposeMsgRecord(record, "14tcc42", static_cast<int>(status), id, &moment, first.c_str(), second.c_str(), code,
                       value) == kResultOk)
    body.assign(reinterpret_cast<const char*>(record.body), record.length);
  // The body has been copied out of the record by now; freeing must come after that copy, and it
  // runs whether or not the composing succeeded.
  FreeMsgRecord(record);
  return body;
}

// An empty result means "go on". An id of 0 and an empty name count as not named, and whatever is
// given must be the session's firm. For firm 7, "BETA": (0, "") and (7, "BETA") pass, while (7,
// "ACME") and (9, "BETA") are refused. The last argument of the refusal marks it as foreign, which
// makes Handle log it.
std::optional<TransactionServer::Outcome> TransactionServer::OtherFirm(const Who& who, std::uint32_t firmId,
                                                                       std::string_view firmName,
                                                                       std::uint32_t id) const {
  if ((firmId == 0 || firmId == who.firmId) && (firmName.empty() || firmName == who.firm)) return std::nullopt;
  std::string named(firmName);
  // A foreign id decides which firm the refusal names, even when the name given was the session's
  // own: (9, "BETA") reports the name of firm 9, or "#9" when the table has no such firm.
  if (firmId != 0 && firmId != who.firmId) {
    const SandboxTable& firms = *data_.Table("Firm");
    const SandboxRow* firm = firms.Find(firmId);
    named = firm ? CellText(firms.Cell(*firm, "name")) : "#" + std::to_string(firmId);
  }
  return Outcome{false, id, "Refused: the transaction names firm " + named + ", not the logged-in firm " + who.firm, true};
}

// Compares the firm id held in the given column with the session's; an empty result means the row
// is the session's. For a trade the callers look at "init_ID" themselves and ask here about
// "conf_ID" only when that differs, so both firms of a trade pass.
std::optional<TransactionServer::Outcome> TransactionServer::NotOwnRow(const SandboxTable& table, const SandboxRow& row,
                                                                       std::string_view column, const Who& who,
                                                                       std::string what) {
  if (CellNumber(table.Cell(row, column)) == who.firmId) return std::nullopt;
  return Outcome{false, row.id, "Refused: " + what + " " + std::to_string(row.id) + " is not the logged-in firm's", true};
}

SandboxReply TransactionServer::Handle(const SandboxMessage& message, const SandboxSession& session,
                                       std::vector<RowChange>& changes) {
  Outcome outcome;
  // The handlers collect their changes here and not in the caller's list, so a refused transaction
  // passes none on.
  std::vector<RowChange> made;
  switch (message.type) {
    case kMsgOrder:
    case kMsgOrderSigned:  // plain when signing is off
      outcome = Order(message.body, session, made);
      break;
    case kMsgQuoteOrder:
      outcome = QuoteOrder(message.body, session, made);
      break;
    case kMsgTrade:
    case kMsgTradeSigned:
      outcome = Trade(message.body, session, made);
      break;
    case kMsgTradeMarketFlag:
      outcome = MarketFlag(message.body, session, made);
      break;
    case kMsgSetLimit:
      outcome = SetLimit(message.body, session, made);
      break;
    case kMsgRepoOrder:
      outcome = RepoOrder(message.body, session, made);
      break;
    case kMsgWorkstation:
      outcome = Workstation(message.body, session, made);
      break;
    case kMsgAssetOut:
      outcome = AssetOut(message.body, session, made);
      break;
    case kMsgRightSale:
      outcome = RightSale(message.body, session, made);
      break;
    case kMsgSignedEnvelopeTest:
      // A workstation that signs nothing tests its connection with the test record itself, unsigned.
      if (IsPlainConnectionTest(message.body)) {
        outcome.text = "OK";
        break;
      }
      outcome = Envelope(message.body, true, session, made);
      break;
    case kMsgSignedEnvelope:
      outcome = Envelope(message.body, false, session, made);
      break;
    case kMsgCryptoTest:
      outcome.text = "OK";
      break;
    default:
      // The foreign mark is not set, so an unknown type is answered but not logged as one firm
      // reaching for another's business.
      outcome = {false, 0, "Unknown transaction type " + std::to_string(message.type)};
      break;
  }
  SandboxReply reply;
  if (outcome.ok) {
    const std::string text = outcome.text.empty() ? "Accepted" : outcome.text;
    // Status 0 stands for accepted and 1 for refused, and both texts of the record carry the same
    // words. A handler that leaves its text empty is answered with "Accepted".
    reply.body = ReplyBody(0, outcome.id, text, text, kReplyCodePage);
    // Appended behind what the list already holds and in the order the handler made them, so a
    // removal stays ahead of the row that takes its place.
    for (RowChange& change : made) changes.push_back(std::move(change));
  } else {
    reply.body = ReplyBody(1, outcome.id, outcome.text, outcome.text, kReplyCodePage);
    // Only refusals marked as foreign are logged: another firm or workstation named, a row of
    // another firm, a step that is the other firm's, or a report that does not match its quote.
    // Malformed bodies and unknown ids are answered without a log entry. log_ may be unset.
    if (outcome.foreign && log_)
      log_("transaction " + std::to_string(message.type) + " from " + Quoted(message.from) + " (user " + session.user +
           ") refused: " + Quoted(outcome.text));
  }
  return reply;
}

TransactionServer::Outcome TransactionServer::Order(std::string_view body, const Who& who,
                                                    std::vector<RowChange>& changes) {
  std::vector<LayoutField> f;
  // The braces give the byte width of each '%' in turn: price, quantity and remaining quantity at
  // f[9] to f[11], the activation price at f[20] with 8 bytes each, and max_asset at f[21] with
  // 13. The f[] indexes below count the letters of this string, so changing a letter moves those
  // behind it.
  if (!ReadLayout(body, "1414cc4c1%%%1c4c1111%%1211", {8, 8, 8, 8, 13}, f))
    return {false, 0, "Malformed order body"};
  // Read before the decimals are checked, so that a refusal can name the order it concerns.
  const std::uint32_t id = f[1].number;
  const char action = static_cast<char>(f[0].number);
  if (!ValidBlock(f[9].bytes, 16, false) || !ValidBlock(f[10].bytes, 16, false) || !ValidBlock(f[11].bytes, 16, false) ||
      !ValidBlock(f[20].bytes, 16, false) || !ValidBlock(f[21].bytes, 26, true))
    return {false, id, "Malformed order body: bad decimal"};
  if (auto refused = OtherFirm(who, f[6].number, f[7].bytes, id)) return *refused;
  const SandboxTable& quote = *data_.Table("Quote");
  // Pairs of Quote column and cell in wire form. Type 'S' becomes 'A', since a new order is
  // accepted only as 'A' or 'B'; other letters stay and are judged there. The firm is left out on
  // purpose: ApplyOrderAction takes it from the session, and the workstation too is the session's.
  Cells cells = {
      {"type", CharCell(static_cast<char>(f[2].number) == 'S' ? 'A' : static_cast<char>(f[2].number))},
      {"issueID", NumberCell(quote, "issueID", f[3].number)},
      {"issue_name", TextCell(quote, "issue_name", f[4].bytes)},
      {"i_code", TextCell(quote, "i_code", f[5].bytes)},
      {"wks", TextCell(quote, "wks", who.workstation)},
      {"type_wks", NumberCell(quote, "type_wks", f[8].number)},
      {"price", f[9].bytes},
      {"qty", f[10].bytes},
      {"res_qty", f[11].bytes},
      {"paycond", CharCell(static_cast<char>(f[12].number))},
      {"memo", TextCell(quote, "memo", f[13].bytes)},
      {"ext_id", NumberCell(quote, "ext_id", f[14].number)},
      {"settl_pair", TextCell(quote, "settl_pair", f[15].bytes)},
      {"quote_order", NumberCell(quote, "quote_order", f[16].number)},
      {"order_type", NumberCell(quote, "order_type", f[17].number)},
      {"catalyst", NumberCell(quote, "catalyst", f[18].number)},
      {"all_non", NumberCell(quote, "all_non", f[19].number)},
      {"act_price", f[20].bytes},
      {"max_asset", f[21].bytes},
      {"mm", NumberCell(quote, "mm", f[22].number)},
      {"leave", NumberCell(quote, "leave", f[23].number)},
      {"visible", NumberCell(quote, "visible", f[24].number)},
      {"e_s", NumberCell(quote, "e_s", f[25].number)},
  };
  return ApplyOrderAction(action, id, cells, who, changes);
}

TransactionServer::Outcome TransactionServer::QuoteOrder(std::string_view body, const Who& who,
                                                         std::vector<RowChange>& changes) {
  // The indexes differ from Order's: the order's id is f[2] here, the side f[3] and the first
  // decimal f[8]. f[1] and f[17] are parsed to keep the positions right but are not used.
  std::vector<LayoutField> f;
  if (!ReadLayout(body, "14414c41%%%1c1c4c11211", {8, 8, 8}, f)) return {false, 0, "Malformed quote order body"};
  const std::uint32_t id = f[2].number;
  if (!ValidBlock(f[8].bytes, 16, false) || !ValidBlock(f[9].bytes, 16, false) || !ValidBlock(f[10].bytes, 16, false))
    return {false, id, "Malformed quote order body: bad decimal"};
  // This body names the firm by id only, hence the empty name.
  if (auto refused = OtherFirm(who, f[6].number, {}, id)) return *refused;
  const SandboxTable& quote = *data_.Table("Quote");
  // The side is taken as sent, without the change from 'S' to 'A' that Order makes. Columns that
  // this body does not carry, such as act_price, max_asset and i_code, are simply not listed, so a
  // replacement leaves them as they were in the book.
  Cells cells = {
      {"type", CharCell(static_cast<char>(f[3].number))},
      {"issueID", NumberCell(quote, "issueID", f[4].number)},
      {"issue_name", TextCell(quote, "issue_name", f[5].bytes)},
      {"wks", TextCell(quote, "wks", who.workstation)},
      {"type_wks", NumberCell(quote, "type_wks", f[7].number)},
      {"price", f[8].bytes},
      {"qty", f[9].bytes},
      {"res_qty", f[10].bytes},
      {"paycond", CharCell(static_cast<char>(f[11].number))},
      {"dcc", TextCell(quote, "dcc", f[12].bytes)},
      {"delivery_days", NumberCell(quote, "delivery_days", f[13].number)},
      {"memo", TextCell(quote, "memo", f[14].bytes)},
      {"ext_id", NumberCell(quote, "ext_id", f[15].number)},
      {"settl_pair", TextCell(quote, "settl_pair", f[16].bytes)},
      {"quote_order", NumberCell(quote, "quote_order", 1)},
      // A quote order is a limit order at its price.
      {"order_type", NumberCell(quote, "order_type", 1)},
      // A quote order is an active quote, never a stop order waiting for its price.
      {"catalyst", NumberCell(quote, "catalyst", 1)},
      {"mm", NumberCell(quote, "mm", f[18].number)},
      {"leave", NumberCell(quote, "leave", f[19].number)},
      {"visible", NumberCell(quote, "visible", f[20].number)},
      {"e_s", NumberCell(quote, "e_s", f[21].number)},
  };
  return ApplyOrderAction(static_cast<char>(f[0].number), id, cells, who, changes);
}

// The common end of Order and QuoteOrder: 'N' enters an order, 'U' replaces it, 'D' deletes it,
// 'S' moves it from Quote to SaveOrder and 'R' brings it back. The id is the order's for 'U', 'D'
// and 'S', the deactivated order's for 'R', and plays no part in 'N'.
TransactionServer::Outcome TransactionServer::ApplyOrderAction(char action, std::uint32_t id, const Cells& cells,
                                                               const Who& who, std::vector<RowChange>& changes) {
  SandboxTable& quote = *data_.Table("Quote");
  SandboxTable& saved = *data_.Table("SaveOrder");
  const SandboxTable& issues = *data_.Table("Issue");
  const SandboxTable& firms = *data_.Table("Firm");
  const MomentBytes now = MomentNow();

  // Gives an empty string both for a column that is not listed and for one listed with an empty
  // cell, so the two cases count alike as "not given".
  auto cellOf = [&cells](std::string_view name) -> std::string {
    for (const auto& [column, cell] : cells) {
      if (column == name) return cell;
    }
    return std::string();
  };

  switch (action) {
    case 'N': {
      // The instrument by id, else by name; the firm is the session's.
      const SandboxRow* issue = issues.Find(CellNumber(cellOf("issueID")));
      if (issue == nullptr) issue = FindByText(issues, "name", CellText(cellOf("issue_name")));
      if (issue == nullptr) return {false, 0, "Unknown instrument " + CellText(cellOf("issue_name"))};
      const SandboxRow* firm = firms.Find(who.firmId);
      if (firm == nullptr) return {false, 0, "Unknown firm " + who.firm};
      // The empty test comes first because a side cell with no bytes has no first character to
      // read.
      const char side = cellOf("type").empty() ? ' ' : cellOf("type")[0];
      if (side != 'A' && side != 'B') return {false, 0, "Unknown order side"};

      SandboxRow row;
      quote.MakeRow(quote.NextId(), {}, row, nullptr);
      for (const auto& [column, cell] : cells) {
        // Empty cells are left out, so the value MakeRow gave the column stays.
        if (!cell.empty()) PutCell(quote, row, column, cell);
      }
      PutCell(quote, row, "moment", MomentCell(now));
      // From here on the tables and the session overrule the message, so these lines must follow
      // the loop. An order found by name with a wrong id gets the right id here, and the firm is
      // the session's whatever the body said.
      PutCell(quote, row, "issueID", NumberCell(quote, "issueID", issue->id));
      PutCell(quote, row, "issue_name", issues.Cell(*issue, "name"));
      // The instrument's ISIN stands in only when the message brought no code of its own.
      if (CellText(cellOf("i_code")).empty()) PutCell(quote, row, "i_code", TextCell(quote, "i_code", CellText(issues.Cell(*issue, "ISIN"))));
      PutCell(quote, row, "firmID", NumberCell(quote, "firmID", firm->id));
      PutCell(quote, row, "firm_name", firms.Cell(*firm, "name"));
      PutCell(quote, row, "lstg", issues.Cell(*issue, "lstg"));
      // A quote order carries its own delivery days; a plain order has none in its cells and takes
      // the instrument's.
      if (cellOf("delivery_days").empty()) PutCell(quote, row, "delivery_days", issues.Cell(*issue, "delivery_days"));
      // Keeps the quantity the order was entered with. It copies the row's qty, so it has to come
      // after the message's cells were put.
      PutCell(quote, row, "init_qty", quote.Cell(row, "qty"));
      PutCell(quote, row, "change", "N");
      // Taken now, because the row is moved away in the next statement.
      const std::uint32_t newId = row.id;
      matching_.Enter(std::move(row), false, MomentBytesToText(now), changes);
      return {true, newId, "Order accepted"};
    }
    case 'U': {
      const SandboxRow* old = quote.Find(id);
      if (old == nullptr) return {false, id, "Order not found"};
      if (auto refused = NotOwnRow(quote, *old, "firmID", who, "order")) return *refused;
      // Works on a copy, so the book still holds the old values while the new ones are prepared.
      SandboxRow row = *old;
      for (const char* column : {"price", "qty", "res_qty", "paycond", "memo", "act_price", "max_asset", "leave",
                                 "visible", "order_type", "all_non", "catalyst", "settl_pair", "dcc"}) {
        // The columns in this list are the ones a replacement may change; side, instrument and
        // firm are not among them and stay as entered. An empty cell keeps the old value.
        const std::string cell = cellOf(column);
        if (!cell.empty()) PutCell(quote, row, column, cell);
      }
      PutCell(quote, row, "moment", MomentCell(now));
      // The change tells which way the price went; a new quantity alone is neither.
      const __int128 was = CellUnits(quote, *old, "price");
      // Both prices are compared as whole units and not as packed bytes. From 100 to 101 gives
      // "U", from 101 to 100 gives "D", and an equal price gives a blank. The old price is read
      // through a pointer into the table, so this must be done before the row goes to matching_.
      const __int128 price = CellUnits(quote, row, "price");
      PutCell(quote, row, "change", price > was ? "U" : price < was ? "D" : " ");
      // The second argument is true for a row that replaces one in the book, and false for the new
      // and restored orders, which come with a fresh id.
      matching_.Enter(std::move(row), true, MomentBytesToText(now), changes);
      return {true, id, "Order replaced"};
    }
    case 'D': {
      const SandboxRow* old = quote.Find(id);
      if (old == nullptr) return {false, id, "Order not found"};
      if (auto refused = NotOwnRow(quote, *old, "firmID", who, "order")) return *refused;
      RowChange change;
      quote.Erase(id, change);
      changes.push_back(std::move(change));
      return {true, id, "Order deleted"};
    }
    case 'S': {
      const SandboxRow* old = quote.Find(id);
      if (old == nullptr) return {false, id, "Order not found"};
      if (auto refused = NotOwnRow(quote, *old, "firmID", who, "order")) return *refused;
      // Copies the order by column name, so the two tables need not have the same column order.
      // The loop starts at 2: the first two columns keep what MakeRow gave them.
      SandboxRow keep;
      saved.MakeRow(saved.NextId(), {}, keep, nullptr);
      for (std::size_t i = 2; i < saved.Shape().columns.size(); ++i) {
        const std::string cell = quote.Cell(*old, saved.Shape().columns[i].name);
        if (!cell.empty()) keep.cells.Set(i, cell);
      }
      // Ties the saved row to the order's id, which is the id that 'R' is sent with. The saved row
      // has a number of its own from SaveOrder.
      PutCell(saved, keep, "quoteID", NumberCell(saved, "quoteID", id));
      RowChange removed;
      // The order is erased only after it was copied, since the copy was read through a pointer to
      // the erased row. The removal is listed ahead of the saved row.
      quote.Erase(id, removed);
      changes.push_back(std::move(removed));
      changes.push_back(saved.Put(std::move(keep)));
      return {true, id, "Order deactivated"};
    }
    case 'R': {
      // The id is the deactivated order's ("quoteID"); a saved row's own id is taken only when no
      // saved row names that order, so another saved order whose id happens to match is never restored.
      const SandboxRow* kept = nullptr;
      // The saved row's own id is tried only after the whole table was searched. If order 12 was
      // saved as row 5 and order 5 as row 9, the id 5 restores row 9, not row 5.
      for (const auto& [savedId, row] : saved.Rows()) {
        if (CellNumber(saved.Cell(row, "quoteID")) == id) {
          kept = &row;
          break;
        }
      }
      if (kept == nullptr) kept = saved.Find(id);
      if (kept == nullptr) return {false, id, "Deactivated order not found"};
      if (auto refused = NotOwnRow(saved, *kept, "firmID", who, "deactivated order")) return *refused;
      SandboxRow row;
      // The order returns under a fresh id, not the one it had before; the reply tells the sender
      // the new one.
      quote.MakeRow(quote.NextId(), {}, row, nullptr);
      for (std::size_t i = 2; i < quote.Shape().columns.size(); ++i) {
        const std::string cell = saved.Cell(*kept, quote.Shape().columns[i].name);
        if (!cell.empty()) row.cells.Set(i, cell);
      }
      // The order comes back with the values its message carries (the trader may have edited them),
      // and as the plain or stop order it says it is: the saved order keeps no catalyst.
      for (const char* column : {"price", "qty", "res_qty", "paycond", "i_code", "memo", "settl_pair", "all_non",
                                 "visible", "leave", "e_s", "catalyst"}) {
        // Cells are put even when empty, unlike in a replacement, so a memo the trader cleared
        // comes back cleared. A column that the body does not list, such as i_code in a quote
        // order, keeps the saved value.
        for (const auto& [name, cell] : cells) {
          if (name == column) PutCell(quote, row, column, cell);
        }
      }
      PutCell(quote, row, "moment", MomentCell(now));
      const std::uint32_t newId = row.id;
      RowChange removed;
      // The saved row is dropped after its values were copied and before the order is entered, so
      // the order is not held in both tables. The pointer to it must not be used after this.
      saved.Erase(kept->id, removed);
      changes.push_back(std::move(removed));
      matching_.Enter(std::move(row), false, MomentBytesToText(now), changes);
      return {true, newId, "Order restored"};
    }
    default:
      return {false, id, std::string("Unknown order action '") + action + "'"};
  }
}

namespace {

// The status a new trade report starts in: by its scheme, its clearing counterparty and whether it
// answers a quote.
std::uint32_t NewTradeStatus(const std::string& scheme, char type, bool clearing) {
  // The order of the tests matters, because the first that holds decides. The scheme goes ahead of
  // the rest: a report against a quote with scheme "T+N" starts in 24, and only without one of the
  // three schemes does type 'Q' give 2.
  if (scheme == "HVN") return 14;  // NEI
  if (scheme == "T+N") return 24;  // NEO
  if (scheme == "LOA") return 32;  // NEL
  if (clearing) return 12;         // ONE
  if (type == 'Q') return 2;       // COM
  return 1;                        // NEW
}

// Which firm of a report takes a step.
enum class Turn { kEither, kInitiator, kConfirmer };

// Whose step it is on a trade report: a new report is affirmed by the firm it names and withdrawn only
// by the firm that entered it, and a cancel asked by one side is answered by the other. A T+N report
// is affirmed by the named firm, which also answers the entering firm's stage (EOA); once both have
// affirmed it (EOM) either firm moves it on, and only the entering firm takes its stage back. A step
// that the status does not allow is left to NextTradeStatus.
Turn TradeTurn(char action, std::uint32_t status) {
  // Tells only who may act, not whether the action fits. Pairs of action and status without a rule
  // give kEither, so the sender is then told by NextTradeStatus that the action does not apply and
  // not that it is the other firm's turn.
  switch (action) {
    case 'A':
      return status == 1 || status == 14 || status == 32 ? Turn::kConfirmer : Turn::kEither;  // NEW, NEI, NEL
    case 'T':
      return status == 24 || status == 26 ? Turn::kConfirmer : Turn::kEither;  // NEO, EOA
    case 'D':
      if (status == 1 || status == 12 || status == 14 || status == 24 || status == 32) return Turn::kInitiator;
      if (status == 3) return Turn::kConfirmer;                  // VXI: the initiator asked
      if (status == 4 || status == 26) return Turn::kInitiator;  // VXC: the confirmer asked; EOA
      return Turn::kEither;                                      // COM: either side asks
    default:
      return Turn::kEither;
  }
}

// Whose step it is on a repo report: the named firm affirms the report, proposes new terms and
// answers the entering firm's acceptances (BAA, BAY); the entering firm accepts the terms (BAC) or
// rejects them, affirms the second part (BAX) and deletes.
Turn RepoTurn(char action, std::uint32_t status) {
  switch (action) {
    case 'A':
      // The two firms affirm by turns: from 19 the entering firm's 'A' leads to 21 and the named
      // firm's 'A' then to 18; from 22 the same pair of steps goes through 23 to 18.
      return status == 19 || status == 22 ? Turn::kInitiator : Turn::kConfirmer;
    case 'U':
      return Turn::kConfirmer;
    case 'M':
    case 'R':
    case 'D':
      return Turn::kInitiator;
    default:
      return Turn::kEither;
  }
}

// Whoever is not the initiator is taken for the confirmer, so callers must first have refused
// firms that are neither. kEither gives false for both sides.
bool OtherSidesTurn(Turn turn, bool initiator) {
  return (turn == Turn::kInitiator && !initiator) || (turn == Turn::kConfirmer && initiator);
}

std::string NotYourTurn(char action, std::uint32_t status, const char* what) {
  return std::string("Action '") + action + "' on a " + what + " in status " + std::to_string(status) +
         " is the other firm's to take";
}

// Why a report against a quote differs from the live quote it names, which must be the contra firm's
// in the same instrument, on the side the report takes, at its price and for no more than its size;
// empty when it does not differ.
std::string OffTheQuote(const SandboxTable& quotes, std::uint32_t quoteId, const SandboxTable& issues,
                        const SandboxRow& issue, const std::string& contra, std::uint32_t contraId, char side,
                        const std::string& price, const std::string& qty) {
  // The checks run from the quote itself to its size, and the first difference found is the one
  // reported. A missing quote must be ruled out first because the later checks read its row.
  const SandboxRow* quote = quotes.Find(quoteId);
  if (quote == nullptr) return "it is not in the book";
  if (CellNumber(quotes.Cell(*quote, "firmID")) != contraId)
    return "it is " + CellText(quotes.Cell(*quote, "firm_name")) + "'s, not " + contra + "'s";
  if (CellNumber(quotes.Cell(*quote, "issueID")) != issue.id)
    return "it is in " + CellText(quotes.Cell(*quote, "issue_name")) + ", not " + CellText(issues.Cell(issue, "name"));
  const bool ask = quotes.Cell(*quote, "type") == "A";
  if (side != 'P' && side != 'S') return "the report is neither a purchase nor a sale";
  // A purchase must meet an ask and a sale a bid, so the two truths have to agree: 'P' on an ask
  // is true and true and passes, 'S' on a bid is false and false and passes, while 'P' on a bid is
  // true and false and is refused. The side was limited to these two letters just above.
  if ((side == 'P') != ask)
    return side == 'P' ? "a purchase takes an ask, and it is a bid" : "a sale takes a bid, and it is an ask";
  __int128 quoted = 0, reported = 0;
  // Prices are compared as numbers, and a block that cannot be read counts as a difference and not
  // as zero.
  if (!BcdToUnits(quotes.Cell(*quote, "price"), 16, false, quoted) || !BcdToUnits(price, 16, false, reported) ||
      quoted != reported)
    return "its price is " + BcdToText(quotes.Cell(*quote, "price"), 16, 5, false) + ", not " +
           BcdToText(price, 16, 5, false);
  // A part of the quote may be taken: with 500 quoted, a report of 200 or 500 passes, while 0 and
  // 600 are refused.
  if (!BcdToUnits(quotes.Cell(*quote, "qty"), 16, false, quoted) || !BcdToUnits(qty, 16, false, reported) ||
      reported <= 0 || reported > quoted)
    return "the size " + BcdToText(qty, 16, 0, false) + " is not within its " +
           BcdToText(quotes.Cell(*quote, "qty"), 16, 0, false);
  return {};
}

// The status an action moves a trade report to; 0 when the action does not apply to the status.
std::uint32_t NextTradeStatus(char action, std::uint32_t status, bool initiator) {
  // The return value 0 means "no step", so 0 cannot serve as a target status. A T+N report climbs
  // by 'T' from 24 through 25 and 26 to 18, and a 'D' in 26 takes it back to 25.
  switch (action) {
    case 'A':
      if (status == 1) return 2;    // NEW -> COM
      if (status == 14) return 18;  // NEI -> COB
      if (status == 32) return 33;  // NEL -> COL
      return 0;
    case 'T':
      if (status == 24) return 25;  // NEO -> EOM
      if (status == 25) return 26;  // EOM -> EOA
      if (status == 26) return 18;  // EOA -> COB
      return 0;
    case 'D':
      if (status == 1 || status == 12 || status == 14 || status == 32 || status == 24) return 11;  // -> DEL
      // A completed trade needs both firms to cancel it. The initiator's 'D' moves 2 to 3, where
      // TradeTurn lets only the confirmer send the next 'D', which gives 5. When the confirmer
      // asks first, the way is 2, 4, 5.
      if (status == 2) return initiator ? 3 : 4;  // COM -> VXI or VXC
      if (status == 3 || status == 4) return 5;   // VXI, VXC -> CXL
      if (status == 26) return 25;                // EOA -> EOM
      return 0;
    default:
      return 0;
  }
}

// The answering firm's block of a report: its action, workstation, memo, ext id and pair, and the moment.
void PutAnswerBlock(const SandboxTable& trades, SandboxRow& row, const std::string& side,
                    const std::vector<LayoutField>& f, const SandboxSession& who) {
  // The prefix "init_" or "conf_" picks the columns, and f must have been split by Trade's layout.
  // The stored action is f[19], the report's own side, and not the message's action in f[0].
  // affirm_moment has no prefix, so both sides share it and a later answer overwrites it.
  PutCell(trades, row, side + "action", CharCell(static_cast<char>(f[19].number)));
  PutCell(trades, row, side + "wks", TextCell(trades, side + "wks", who.workstation));
  PutCell(trades, row, side + "memo", TextCell(trades, side + "memo", f[29].bytes));
  PutCell(trades, row, side + "ext_id", NumberCell(trades, side + "ext_id", f[30].number));
  PutCell(trades, row, side + "pair", TextCell(trades, side + "pair", f[31].bytes));
  PutCell(trades, row, "affirm_moment", MomentCell(MomentNow()));
}

// The status an action moves a repo report to; 0 when the action does not apply to the status. A
// proposal ('U'), its acceptance with a new date ('M') and its rejection ('R') keep the repo in 19.
std::uint32_t NextRepoStatus(char action, std::uint32_t status, bool hasNewDate) {
  switch (action) {
    case 'A':
      if (status == 14 || status == 21 || status == 23) return 18;  // UNI, BAA, BAY -> COB
      // While a new date is stored, a plain 'A' does not apply in 19, so proposed terms cannot be
      // passed over by affirming the repo. A rejection in Repo zeroes the date, and after that 'A'
      // applies again.
      if (status == 19 && !hasNewDate) return 21;                   // BAC -> BAA
      if (status == 22) return 23;                                  // BAX -> BAY
      return 0;
    case 'U':
    case 'M':
    case 'R':
      return status == 19 ? 19 : 0;
    case 'D':
      if (status == 1 || status == 14) return 11;  // -> DEL
      // Takes back an acceptance that has not been answered yet: 21 returns to 19 and 23 to 22, so
      // the repo is kept where an earlier status would be deleted.
      if (status == 21) return 19;                 // BAA -> BAC
      if (status == 23) return 22;                 // BAY -> BAX
      return 0;
    default:
      return 0;
  }
}

// The confirming firm's block of a report against a quote, which completes at once: the quote's
// firm takes the other side from its own workstation and pair, at the moment of the report.
void PutQuoteOwnerBlock(const SandboxTable& trades, SandboxRow& row, const SandboxTable& quotes, const SandboxRow& quote,
                        char initAction) {
  // Takes the opposite side: 'P' becomes 'S' and whatever else becomes 'P'. That is right only
  // because OffTheQuote has already limited the report's side to 'P' or 'S'.
  PutCell(trades, row, "conf_action", CharCell(initAction == 'P' ? 'S' : 'P'));
  PutCell(trades, row, "conf_wks", TextCell(trades, "conf_wks", CellText(quotes.Cell(quote, "wks"))));
  PutCell(trades, row, "conf_pair", TextCell(trades, "conf_pair", CellText(quotes.Cell(quote, "settl_pair"))));
  PutCell(trades, row, "affirm_moment", MomentCell(MomentNow()));
}

}  // namespace

TransactionServer::Outcome TransactionServer::Trade(std::string_view body, const Who& who,
                                                    std::vector<RowChange>& changes) {
  std::vector<LayoutField> f;
  // 32 fields, read by index here, in Repo and in PutAnswerBlock. The widths belong to price,
  // quantity, volume, rate, new_price and nkd_1 in that order. The status in f[4] is not used: the
  // server works out the status itself.
  if (!ReadLayout(body, "141114cc44%%%1t1%%%1cc44c14ctc4c", {8, 8, 13, 8, 8, 8}, f))
    return {false, 0, "Malformed trade body"};
  const std::uint32_t id = f[1].number;
  if (!ValidBlock(f[10].bytes, 16, false) || !ValidBlock(f[11].bytes, 16, false) || !ValidBlock(f[12].bytes, 26, true) ||
      !ValidBlock(f[16].bytes, 16, false) || !ValidBlock(f[17].bytes, 16, false) || !ValidBlock(f[18].bytes, 16, false))
    return {false, id, "Malformed trade body: bad decimal"};
  MomentBytes newDelivery{}, delivery{};
  // The arrays have a fixed size and the copies take whatever the fields hold, so this rests on
  // ReadLayout giving a 't' field the length of a moment.
  std::copy(f[14].bytes.begin(), f[14].bytes.end(), newDelivery.begin());
  std::copy(f[28].bytes.begin(), f[28].bytes.end(), delivery.begin());
  if (!MomentBytesValid(newDelivery) || !MomentBytesValid(delivery)) return {false, id, "Malformed trade body: bad moment"};

  SandboxTable& trades = *data_.Table("Trade");
  const char action = static_cast<char>(f[0].number);
  const bool repo = static_cast<char>(f[3].number) == 'R';
  // Later steps of a repo follow their own table of statuses, so they leave here with the fields
  // already checked. A new repo report stays in this method and is created like other reports.
  if (action != 'N' && repo) return Repo(f, who, changes);
  if (action != 'N') {
    // Any other action moves a reported trade on by the step its status allows, and only one of the
    // trade's two firms may send it; the sender's block takes the action and its texts.
    const SandboxRow* old = trades.Find(id);
    if (old == nullptr) return {false, id, "Trade not found"};
    const bool initiator = CellNumber(trades.Cell(*old, "init_ID")) == who.firmId;
    if (!initiator)
      if (auto refused = NotOwnRow(trades, *old, "conf_ID", who, "trade")) return *refused;
    const std::uint32_t status = CellNumber(trades.Cell(*old, "status"));
    // A firm that reported a trade with itself takes both sides' steps.
    const bool bothSides = initiator && CellNumber(trades.Cell(*old, "conf_ID")) == who.firmId;
    // The turn is judged before the step, so a firm that acts too early hears that the other one
    // must act, and this refusal is marked for the log.
    if (!bothSides && OtherSidesTurn(TradeTurn(action, status), initiator))
      return {false, id, NotYourTurn(action, status, "trade"), true};
    const std::uint32_t next = NextTradeStatus(action, status, initiator);
    if (next == 0)
      return {false, id, std::string("Action '") + action + "' does not apply to a trade in status " + std::to_string(status)};
    SandboxRow row = *old;
    // The prefix sends the answer into the sender's own block and leaves the other firm's action,
    // memo and pair as they were. A firm that is both sides writes into the "init_" block.
    const std::string side = initiator ? "init_" : "conf_";
    PutCell(trades, row, "status", NumberCell(trades, "status", next));
    PutAnswerBlock(trades, row, side, f, who);
    changes.push_back(trades.Put(std::move(row)));
    return {true, id, "Trade answered"};
  }
  // Applies to new reports. An answer does not read the firm in its body at all; there the ids
  // stored in the trade decide.
  if (auto refused = OtherFirm(who, f[23].number, f[24].bytes, id)) return *refused;
  const SandboxTable& issues = *data_.Table("Issue");
  const SandboxTable& firms = *data_.Table("Firm");
  const SandboxRow* issue = issues.Find(f[5].number);
  if (issue == nullptr) issue = FindByText(issues, "name", f[6].bytes);
  if (issue == nullptr) return {false, 0, "Unknown instrument " + f[6].bytes};
  // A report against the clearing counterparty names no contra firm.
  const char type = static_cast<char>(f[2].number);
  // Both parts are needed: a 'C' report that names a contra id is looked up like others and
  // refused when the firm is unknown. Only with clearing set may contra be null from here on.
  const bool clearing = type == 'C' && f[26].number == 0;
  const SandboxRow* contra = firms.Find(f[26].number);
  if (contra == nullptr && !clearing) return {false, 0, "Unknown contra firm"};
  // A report against a quote completes at once, so it must match the quote it names.
  const SandboxTable& quotes = *data_.Table("Quote");
  const SandboxRow* quote = nullptr;
  if (!repo && type == 'Q') {
    // contra can be read here: type 'Q' makes clearing false, so a null contra has already been
    // refused.
    const std::string off = OffTheQuote(quotes, f[8].number, issues, *issue, CellText(firms.Cell(*contra, "name")),
                                        contra->id, static_cast<char>(f[19].number), f[10].bytes, f[11].bytes);
    if (!off.empty())
      return {false, 0, "Refused: the report does not match quote " + std::to_string(f[8].number) + ": " + off, true};
    // Found again for PutQuoteOwnerBlock, which fills the quote owner's side from it; for reports
    // of other kinds it stays null.
    quote = quotes.Find(f[8].number);
  }

  SandboxRow row;
  trades.MakeRow(trades.NextId(), {}, row, nullptr);
  const std::uint32_t newId = row.id;
  PutCell(trades, row, "type", CharCell(static_cast<char>(f[2].number)));
  PutCell(trades, row, "type_ext", CharCell(static_cast<char>(f[3].number)));
  // A repo starts unaffirmed in the HVN regime when its instrument trades there.
  const std::uint32_t status = !repo ? NewTradeStatus(f[27].bytes, type, clearing)
                               : (CellNumber(issues.Cell(*issue, "type")) & 0x4) != 0 ? 14
                                                                                      : 1;
  // The status follows from the report and its instrument. For a repo, bit 0x4 of the instrument's
  // type decides: a type of 6 (binary 110) has it and gives 14, a type of 3 (binary 011) lacks it
  // and gives 1.
  PutCell(trades, row, "status", NumberCell(trades, "status", status));
  PutCell(trades, row, "issueID", NumberCell(trades, "issueID", issue->id));
  PutCell(trades, row, "issue_name", issues.Cell(*issue, "name"));
  PutCell(trades, row, "i_code", TextCell(trades, "i_code", f[7].bytes));
  PutCell(trades, row, "price", f[10].bytes);
  PutCell(trades, row, "qty", f[11].bytes);
  PutCell(trades, row, "volume", f[12].bytes);
  PutCell(trades, row, "repo_action", CharCell(static_cast<char>(f[13].number)));
  PutCell(trades, row, "new_delivery_date", f[14].bytes);
  PutCell(trades, row, "incl_yield", NumberCell(trades, "incl_yield", f[15].number));
  PutCell(trades, row, "rate", f[16].bytes);
  PutCell(trades, row, "new_price", f[17].bytes);
  PutCell(trades, row, "nkd_1", f[18].bytes);
  PutCell(trades, row, "trade_moment", MomentCell(MomentNow()));
  PutCell(trades, row, "price_currency", TextCell(trades, "price_currency", f[20].bytes));
  PutCell(trades, row, "payment_currency", TextCell(trades, "payment_currency", f[21].bytes));
  PutCell(trades, row, "clear", NumberCell(trades, "clear", f[22].number));
  PutCell(trades, row, "dcc", TextCell(trades, "dcc", f[27].bytes));
  PutCell(trades, row, "delivery_date", f[28].bytes);
  PutCell(trades, row, "init_quoteID", NumberCell(trades, "init_quoteID", f[8].number));
  // The entering side is the session's firm and workstation, not the names in the body, which
  // OtherFirm has only compared.
  PutCell(trades, row, "init_ID", NumberCell(trades, "init_ID", who.firmId));
  PutCell(trades, row, "init_name", TextCell(trades, "init_name", who.firm));
  PutCell(trades, row, "init_wks", TextCell(trades, "init_wks", who.workstation));
  PutCell(trades, row, "init_action", CharCell(static_cast<char>(f[19].number)));
  PutCell(trades, row, "init_memo", TextCell(trades, "init_memo", f[29].bytes));
  PutCell(trades, row, "init_ext_id", NumberCell(trades, "init_ext_id", f[30].number));
  PutCell(trades, row, "init_pair", TextCell(trades, "init_pair", f[31].bytes));
  PutCell(trades, row, "init_type_wks", NumberCell(trades, "init_type_wks", f[25].number));
  PutCell(trades, row, "conf_quoteID", NumberCell(trades, "conf_quoteID", f[9].number));
  // Without a contra firm the report is against the clearing counterparty: id 0 and the name "CS".
  // Because of that 0, no session with another firm id can pass as the confirmer later on.
  PutCell(trades, row, "conf_ID", NumberCell(trades, "conf_ID", contra ? contra->id : 0));
  PutCell(trades, row, "conf_name", contra ? firms.Cell(*contra, "name") : TextCell(trades, "conf_name", "CS"));
  if (quote != nullptr) PutQuoteOwnerBlock(trades, row, quotes, *quote, static_cast<char>(f[19].number));
  PutCell(trades, row, "lot_volume", issues.Cell(*issue, "lot_volume"));
  PutCell(trades, row, "lstg", issues.Cell(*issue, "lstg"));
  PutCell(trades, row, "visible", NumberCell(trades, "visible", 1));
  changes.push_back(trades.Put(std::move(row)));
  return {true, newId, "Trade reported"};
}

// Gets the fields Trade has split and checked, so decimals and moments are not looked at again. It
// walks the same path as the answer in Trade, with the statuses and turns of a repo.
TransactionServer::Outcome TransactionServer::Repo(const std::vector<LayoutField>& f, const Who& who,
                                                   std::vector<RowChange>& changes) {
  SandboxTable& trades = *data_.Table("Trade");
  const std::uint32_t id = f[1].number;
  const char action = static_cast<char>(f[0].number);
  const SandboxRow* old = trades.Find(id);
  if (old == nullptr) return {false, id, "Trade not found"};
  const bool initiator = CellNumber(trades.Cell(*old, "init_ID")) == who.firmId;
  if (!initiator)
    if (auto refused = NotOwnRow(trades, *old, "conf_ID", who, "trade")) return *refused;
  const std::uint32_t status = CellNumber(trades.Cell(*old, "status"));
  const bool bothSides = initiator && CellNumber(trades.Cell(*old, "conf_ID")) == who.firmId;
  if (!bothSides && OtherSidesTurn(RepoTurn(action, status), initiator))
    return {false, id, NotYourTurn(action, status, "repo"), true};
  MomentBytes newDate{};
  const std::string& stored = trades.Cell(*old, "new_delivery_date");
  // A stored cell of another length is not copied and leaves the array at zero, which counts as
  // "no new date".
  if (stored.size() == newDate.size()) std::copy(stored.begin(), stored.end(), newDate.begin());
  // Uses the date stored before this action, not the one the message brings, because the terms
  // being answered are those already in the row.
  const std::uint32_t next = NextRepoStatus(action, status, newDate != MomentBytes{});
  if (next == 0)
    return {false, id, std::string("Action '") + action + "' does not apply to a repo in status " + std::to_string(status)};
  SandboxRow row = *old;
  const std::string side = initiator ? "init_" : "conf_";
  PutCell(trades, row, "status", NumberCell(trades, "status", next));
  // A proposal and its acceptance both store the date and price that come with the message, so the
  // accepting firm's message sets the final terms.
  if (action == 'U' || action == 'M') {
    PutCell(trades, row, "new_delivery_date", f[14].bytes);
    PutCell(trades, row, "new_price", f[17].bytes);
  } else if (action == 'R') {
    // A rejection wipes the proposed terms. The date becomes zero bytes of full length, which the
    // test above reads as no date, and the price becomes a proper packed zero rather than an empty
    // cell.
    std::string zero;
    BcdFromUnits(0, 16, false, zero);
    PutCell(trades, row, "new_delivery_date", std::string(newDate.size(), '\0'));
    PutCell(trades, row, "new_price", zero);
  }
  PutAnswerBlock(trades, row, side, f, who);
  changes.push_back(trades.Put(std::move(row)));
  return {true, id, "Repo answered"};
}

TransactionServer::Outcome TransactionServer::MarketFlag(std::string_view body, const Who& who,
                                                         std::vector<RowChange>& changes) {
  std::vector<LayoutField> f;
  if (!ReadLayout(body, "41", {}, f)) return {false, 0, "Malformed market flag body"};
  const std::uint32_t id = f[0].number;
  SandboxTable& trades = *data_.Table("Trade");
  const SandboxRow* old = trades.Find(id);
  if (old == nullptr) return {false, id, "Trade " + std::to_string(id) + " not found"};
  // Either firm of the trade may change the flag: the second look at "conf_ID" runs only when the
  // sender is not the initiator. The status and the rest of the row are not touched.
  if (CellNumber(trades.Cell(*old, "init_ID")) != who.firmId)
    if (auto refused = NotOwnRow(trades, *old, "conf_ID", who, "trade")) return *refused;
  SandboxRow row = *old;
  PutCell(trades, row, "market", NumberCell(trades, "market", f[1].number));
  changes.push_back(trades.Put(std::move(row)));
  return {true, id, "Market status changed"};
}

TransactionServer::Outcome TransactionServer::SetLimit(std::string_view body, const Who& who,
                                                       std::vector<RowChange>& changes) {
  std::vector<LayoutField> f;
  if (!ReadLayout(body, "cc1%1%1111%1%11", {13, 13, 13, 13}, f)) return {false, 0, "Malformed limit body"};
  // These are the positions of the four '%' letters in the layout: total_vol, shs_vol, bon_vol and
  // repo_vol. They must move along when the layout changes.
  for (int i : {3, 5, 10, 12}) {
    if (!ValidBlock(f[static_cast<std::size_t>(i)].bytes, 26, true)) return {false, 0, "Malformed limit body: bad decimal"};
  }
  if (f[0].bytes.empty() || f[1].bytes.empty()) return {false, 0, "Limit without its two firms"};
  // The first name is the firm that sets the limit and must be the session's; the second is the
  // firm it is set against. The body has no firm id, hence the 0.
  if (auto refused = OtherFirm(who, 0, f[0].bytes, 0)) return *refused;
  // A limit for a firm the exchange does not know would never apply to a trade.
  const SandboxTable* firms = data_.Table("Firm");
  if (firms == nullptr || FindByText(*firms, "name", f[1].bytes) == nullptr)
    return {false, 0, "Unknown firm " + f[1].bytes};
  SandboxTable& limits = *data_.Table("Limit");
  SandboxRow row;
  const SandboxRow* existing = nullptr;
  // There is one limit for a pair of firms, in this direction: a second message for the same two
  // names finds this row and overwrites it under its old id. BETA against ACME and ACME against
  // BETA are two different limits.
  for (const auto& [id, candidate] : limits.Rows()) {
    if (CellText(limits.Cell(candidate, "my_firm")) == f[0].bytes &&
        CellText(limits.Cell(candidate, "contra_firm")) == f[1].bytes) {
      existing = &candidate;
      break;
    }
  }
  if (existing) {
    row = *existing;
  } else {
    limits.MakeRow(limits.NextId(), {}, row, nullptr);
  }
  // One name for each layout letter, in the same order. The loop below pairs them by index, so the
  // list must have as many entries as the layout has fields.
  static const char* const kColumns[] = {"my_firm",       "contra_firm", "total_unlimited", "total_vol", "shs_unlimited",
                                         "shs_vol",       "shs_bid",     "shs_ask",         "shs_dvp",   "bon_unlimited",
                                         "bon_vol",       "repo_unlimited", "repo_vol",     "repo_bid",  "repo_ask"};
  for (std::size_t i = 0; i < f.size(); ++i) {
    const LayoutField& field = f[i];
    std::string cell = field.letter == 'c'   ? TextCell(limits, kColumns[i], field.bytes)
                       : field.letter == '%' ? field.bytes
                                             : NumberCell(limits, kColumns[i], field.number);
    PutCell(limits, row, kColumns[i], cell);
  }
  const std::uint32_t id = row.id;
  changes.push_back(limits.Put(std::move(row)));
  return {true, id, "Limit set"};
}

TransactionServer::Outcome TransactionServer::RepoOrder(std::string_view body, const Who& who,
                                                        std::vector<RowChange>& changes) {
  std::vector<LayoutField> f;
  // The widths are 8 bytes for the quantity, 13 for the volume and 4 each for the rate and the
  // haircut, which have 8 digits. f[18] is parsed to keep the later indexes in place but is not
  // stored.
  if (!ReadLayout(body, "144cc1cc%%c%%2cc1c421", {8, 13, 4, 4}, f)) return {false, 0, "Malformed repo order body"};
  const std::uint32_t id = f[1].number;
  if (!ValidBlock(f[8].bytes, 16, false) || !ValidBlock(f[9].bytes, 26, true) || !ValidBlock(f[11].bytes, 8, false) ||
      !ValidBlock(f[12].bytes, 8, false))
    return {false, id, "Malformed repo order body: bad decimal"};
  if (auto refused = OtherFirm(who, f[2].number, f[3].bytes, id)) return *refused;
  // An empty workstation counts as not named, in the same way as an empty firm in OtherFirm.
  if (!f[4].bytes.empty() && f[4].bytes != who.workstation)
    return {false, id, "Refused: the transaction names workstation " + f[4].bytes + ", not the logged-in " + who.workstation,
            true};
  SandboxTable& repo = *data_.Table("RepoQuotes");
  const char action = static_cast<char>(f[0].number);
  if (action == 'D') {
    const SandboxRow* old = repo.Find(id);
    if (old == nullptr) return {false, id, "Repo order not found"};
    if (auto refused = NotOwnRow(repo, *old, "firmID", who, "repo order")) return *refused;
    RowChange change;
    repo.Erase(id, change);
    changes.push_back(std::move(change));
    return {true, id, "Repo order deleted"};
  }
  // 'U' starts from the stored row and 'N' from a fresh one; the writes below serve both. Unlike
  // an order's replacement, they also store empty texts, so a replacement has to bring the full
  // set of fields. It also sets the workstation to the one that sent it.
  SandboxRow row;
  if (action == 'U') {
    const SandboxRow* old = repo.Find(id);
    if (old == nullptr) return {false, id, "Repo order not found"};
    if (auto refused = NotOwnRow(repo, *old, "firmID", who, "repo order")) return *refused;
    row = *old;
  } else if (action == 'N') {
    repo.MakeRow(repo.NextId(), {}, row, nullptr);
  } else {
    return {false, id, std::string("Unknown repo order action '") + action + "'"};
  }
  PutCell(repo, row, "moment", MomentCell(MomentNow()));
  PutCell(repo, row, "firmID", NumberCell(repo, "firmID", who.firmId));
  PutCell(repo, row, "firm_name", TextCell(repo, "firm_name", who.firm));
  PutCell(repo, row, "wks", TextCell(repo, "wks", who.workstation));
  PutCell(repo, row, "repo_action", CharCell(static_cast<char>(f[5].number)));
  PutCell(repo, row, "issue_name", TextCell(repo, "issue_name", f[6].bytes));
  PutCell(repo, row, "list_issues", TextCell(repo, "list_issues", f[7].bytes));
  PutCell(repo, row, "qty", f[8].bytes);
  PutCell(repo, row, "volume", f[9].bytes);
  PutCell(repo, row, "payment_currency", TextCell(repo, "payment_currency", f[10].bytes));
  PutCell(repo, row, "rate", f[11].bytes);
  PutCell(repo, row, "haircut", f[12].bytes);
  PutCell(repo, row, "repo_days", NumberCell(repo, "repo_days", f[13].number));
  PutCell(repo, row, "settl_pair", TextCell(repo, "settl_pair", f[14].bytes));
  PutCell(repo, row, "dcc", TextCell(repo, "dcc", f[15].bytes));
  PutCell(repo, row, "delivery_days", NumberCell(repo, "delivery_days", f[16].number));
  PutCell(repo, row, "memo", TextCell(repo, "memo", f[17].bytes));
  PutCell(repo, row, "leave", NumberCell(repo, "leave", f[19].number));
  PutCell(repo, row, "non_standart", CharCell(static_cast<char>(f[20].number)));
  const std::uint32_t newId = row.id;
  changes.push_back(repo.Put(std::move(row)));
  return {true, newId, "Repo order accepted"};
}

TransactionServer::Outcome TransactionServer::Workstation(std::string_view body, const Who& who,
                                                          std::vector<RowChange>& changes) {
  std::vector<LayoutField> f;
  if (!ReadLayout(body, "144cccccc1", {}, f)) return {false, 0, "Malformed workstation body"};
  if (auto refused = OtherFirm(who, f[2].number, f[3].bytes, f[1].number)) return *refused;
  // The id must be the session's own workstation, and the name too when one is given. Other
  // workstations of the same firm are refused as well, which OtherFirm alone would let through.
  if (f[1].number != who.workstationId || (!f[4].bytes.empty() && f[4].bytes != who.workstation))
    return {false, f[1].number, "Refused: a workstation changes only its own record", true};
  SandboxTable& stations = *data_.Table("Workstation");
  const SandboxRow* old = stations.Find(f[1].number);
  if (old == nullptr) return {false, f[1].number, "Workstation not found"};
  SandboxRow row = *old;
  // The language is the one thing a workstation can change about itself; the other texts in the
  // body are parsed and left aside.
  PutCell(stations, row, "language_id", NumberCell(stations, "language_id", f[9].number));
  changes.push_back(stations.Put(std::move(row)));
  return {true, f[1].number, "Workstation changed"};
}

namespace {

// A text field of a withdrawal without its padding blanks (an issue code of twelve blanks is none).
std::string AssetOutText(std::string_view text) {
  // Only blanks at the end are cut: "AB  " becomes "AB", while " AB" keeps its leading blank. A
  // text of nothing but blanks becomes empty.
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

// An amount cell of the table in hundredths; false when the cell is no number.
bool CellHundredths(const SandboxTable& table, const SandboxRow& row, std::string_view name, __int128& value) {
  const ColumnShape* column = Column(table, name);
  if (column == nullptr || !BcdToUnits(table.Cell(row, name), column->p1, column->kind == 's', value)) return false;
  // At most one of the two loops runs, depending on whether the column has fewer or more than two
  // decimals. With none, 5 becomes 500; with five, 1.23456 is held as 123456 and becomes 123, the
  // rest being cut off.
  for (int d = column->p2; d < 2; ++d) value *= 10;
  for (int d = 2; d < column->p2; ++d) value /= 10;
  return true;
}

// The amount in hundredths as a cell of the column; empty when it does not fit.
std::string HundredthsCell(const SandboxTable& table, std::string_view name, __int128 value) {
  const ColumnShape* column = Column(table, name);
  if (column == nullptr) return {};
  // The way back from CellHundredths: 123 becomes 123000 in a column with five decimals. In a
  // column with fewer than two, the digits that have no place there are cut off.
  for (int d = column->p2; d < 2; ++d) value /= 10;
  for (int d = 2; d < column->p2; ++d) value *= 10;
  std::string bytes;
  return BcdFromUnits(value, column->p1, column->kind == 's', bytes) ? bytes : std::string();
}

}  // namespace

// A withdrawal ('o'), a delivery to the derivatives market ('f') or the return of a delivery ('r'), applied
// to the firm's asset of the named pair as the exchange would: the free amount goes down (or back up for a
// return) and the movement is journalled (a delivery "DF", status 14; a return "RF", status 15). Money
// ('M') sits in the pair's bank account, instruments ('I') and fixed assets ('L', held as money under the
// currency's name) in its depository account.
TransactionServer::Outcome TransactionServer::AssetOut(std::string_view body, const Who& who,
                                                       std::vector<RowChange>& changes) {
  std::vector<LayoutField> f;
  if (!ReadLayout(body, "1ccccc1%4", {13}, f)) return {false, 0, "Malformed asset withdrawal body"};
  if (!ValidBlock(f[7].bytes, 26, true)) return {false, 0, "Malformed asset withdrawal body: bad decimal"};
  if (auto refused = OtherFirm(who, 0, f[1].bytes, 0)) return *refused;
  const char action = static_cast<char>(f[0].number);
  const char kind = static_cast<char>(f[6].number);
  if (action != 'o' && action != 'f' && action != 'r') return {false, 0, std::string("Unknown withdrawal action '") + action + "'"};
  if (kind != 'M' && kind != 'I' && kind != 'L') return {false, 0, std::string("Unknown asset kind '") + kind + "'"};
  __int128 amount = 0;
  // A negative amount would raise the free balance when it is subtracted below, so zero and less
  // are refused here. The units of this block are hundredths: 150.00 is 15000.
  if (!BcdToUnits(f[7].bytes, 26, true, amount) || amount <= 0) return {false, 0, "The amount must be above zero"};
  const std::string pair = AssetOutText(f[2].bytes);
  const std::string depo = AssetOutText(f[3].bytes);
  const std::string name = AssetOutText(f[4].bytes);
  const std::string iCode = AssetOutText(f[5].bytes);

  const SandboxTable& pairs = *data_.Table("SettlPair");
  const SandboxRow* pairRow = nullptr;
  // The pair is known by three texts together: firm, pair name and depository accounts. Matching
  // the session's firm here also keeps a sender away from the accounts of others.
  for (const auto& [id, row] : pairs.Rows()) {
    if (CellText(pairs.Cell(row, "firm_name")) == who.firm && CellText(pairs.Cell(row, "settl_pair")) == pair &&
        CellText(pairs.Cell(row, "depo_accounts")) == depo) {
      pairRow = &row;
      break;
    }
  }
  if (pairRow == nullptr) return {false, 0, "Settlement pair " + pair + " not found"};
  // This follows the kind in the message: 'L' is not money here and so takes the depository
  // account, although the row it looks for below is a money row.
  const bool money = kind == 'M';
  const std::string code = CellText(pairs.Cell(*pairRow, money ? "bank_code" : "depo_code"));
  const std::string account = CellText(pairs.Cell(*pairRow, money ? "bank_num" : "depo_num"));

  SandboxTable& assets = *data_.Table("Asset");
  const SandboxRow* assetRow = nullptr;
  for (const auto& [id, row] : assets.Rows()) {
    // For 'M' and 'L' the row must be of type "M", for 'I' it must not be. The account found above
    // tells 'M' from 'L', since one sits in the bank account and the other in the depository
    // account.
    const std::string rowKind = CellText(assets.Cell(row, "active_type"));
    const bool moneyRow = rowKind == "M";
    if (CellText(assets.Cell(row, "firm_name")) != who.firm || CellText(assets.Cell(row, "code")) != code ||
        CellText(assets.Cell(row, "acct_num")) != account || CellText(assets.Cell(row, "name")) != name ||
        moneyRow != (kind != 'I'))
      continue;
    // Instruments need their code as well as their name. Both sides are cut of padding, so a code
    // of blanks equals an empty one.
    if (kind == 'I' && AssetOutText(CellText(assets.Cell(row, "i_code"))) != iCode) continue;
    assetRow = &row;
    break;
  }
  if (assetRow == nullptr) return {false, 0, "Asset " + name + " not found in account " + account};
  __int128 free = 0;
  if (!CellHundredths(assets, *assetRow, "free", free)) return {false, 0, "Asset " + name + " has no free amount"};

  SandboxTable& journal = *data_.Table("AssetIO");
  if (action == 'r') {
    // Only what was delivered and not yet returned comes back.
    int outstanding = 0;
    // Counts deliveries of exactly this amount, plus one for status 14 and minus one for status
    // 15. Two deliveries of 100 and one return leave 1, so one more return of 100 is accepted and
    // a third is refused. A return of 40 out of a delivery of 100 matches no row and is refused.
    // Plain withdrawals are journalled with status 0 and count for nothing.
    for (const auto& [id, row] : journal.Rows()) {
      __int128 moved = 0;
      if (CellText(journal.Cell(row, "firm_name")) != who.firm || CellText(journal.Cell(row, "settl_pair")) != pair ||
          CellText(journal.Cell(row, "depo_accounts")) != depo || CellText(journal.Cell(row, "name")) != name ||
          AssetOutText(CellText(journal.Cell(row, "i_code"))) != iCode ||
          CellText(journal.Cell(row, "active_type")) != std::string(1, kind) ||
          !CellHundredths(journal, row, "free", moved) || moved != amount)
        continue;
      const std::uint32_t status = CellNumber(journal.Cell(row, "status"));
      outstanding += status == 14 ? 1 : status == 15 ? -1 : 0;
    }
    if (outstanding <= 0) return {false, 0, "No delivery of " + name + " to return"};
    free += amount;
  } else {
    // Both numbers are in hundredths, and taking out the whole free amount is allowed.
    if (amount > free) return {false, 0, "Not enough free " + name + " in account " + account};
    free -= amount;
  }
  // The last check, made before anything is written: once the balance is stored, the journal row
  // follows without a further refusal, so the two stay in step.
  const std::string freeCell = HundredthsCell(assets, "free", free);
  if (freeCell.empty()) return {false, 0, "The free amount of " + name + " would not fit"};

  // A copy is changed and put back, since the row found in the table is read-only here. The
  // balance change is listed ahead of the journal entry.
  SandboxRow changed = *assetRow;
  PutCell(assets, changed, "free", freeCell);
  changes.push_back(assets.Put(std::move(changed)));

  SandboxRow row;
  journal.MakeRow(journal.NextId(), {}, row, nullptr);
  PutCell(journal, row, "moment", MomentCell(MomentNow()));
  PutCell(journal, row, "firm_name", TextCell(journal, "firm_name", who.firm));
  PutCell(journal, row, "settl_pair", TextCell(journal, "settl_pair", f[2].bytes));
  PutCell(journal, row, "depo_accounts", TextCell(journal, "depo_accounts", f[3].bytes));
  PutCell(journal, row, "name", TextCell(journal, "name", f[4].bytes));
  PutCell(journal, row, "i_code", TextCell(journal, "i_code", f[5].bytes));
  PutCell(journal, row, "active_type", CharCell(kind));
  PutCell(journal, row, "code", TextCell(journal, "code", code));
  PutCell(journal, row, "acct_num", TextCell(journal, "acct_num", account));
  PutCell(journal, row, "free", f[7].bytes);
  PutCell(journal, row, "opcode", CharCell(action));
  PutCell(journal, row, "ext_id", NumberCell(journal, "ext_id", f[8].number));
  PutCell(journal, row, "status", NumberCell(journal, "status", action == 'f' ? 14u : action == 'r' ? 15u : 0u));
  const std::uint32_t newId = row.id;
  changes.push_back(journal.Put(std::move(row)));
  return {true, newId, action == 'r' ? "Return accepted" : "Withdrawal accepted"};
}

TransactionServer::Outcome TransactionServer::RightSale(std::string_view body, const Who& who,
                                                        std::vector<RowChange>& changes) {
  std::vector<LayoutField> f;
  if (!ReadLayout(body, "144c4c11", {}, f)) return {false, 0, "Malformed rights body"};
  const char action = static_cast<char>(f[0].number);
  const char sale = static_cast<char>(f[6].number);
  const char purchase = static_cast<char>(f[7].number);
  if ((sale != 'Y' && sale != 'N') || (purchase != 'Y' && purchase != 'N')) return {false, f[1].number, "Rights must be Y or N"};
  // Without a callback nobody is an administrator, and the rules for ordinary firms apply.
  const bool administrator = isAdministrator_ && isAdministrator_(who.user);
  if (!administrator)
    if (auto refused = OtherFirm(who, f[4].number, f[5].bytes, f[1].number)) return *refused;
  // The firm whose rights change: the body's for an administrator (by id, its name agreeing), else the session's.
  std::uint32_t firmId = who.firmId;
  std::string firmName = who.firm;
  if (administrator) {
    const SandboxTable& firms = *data_.Table("Firm");
    const SandboxRow* firm = firms.Find(f[4].number);
    // An administrator must give an id and a name that belong together, so a mistyped id does not
    // change another firm's rights.
    if (firm == nullptr || CellText(firms.Cell(*firm, "name")) != f[5].bytes)
      return {false, f[1].number, "Unknown firm " + f[5].bytes};
    firmId = f[4].number;
    firmName = f[5].bytes;
  }
  SandboxTable& rights = *data_.Table("RightSale");
  SandboxRow row;
  if (action == 'U') {
    const SandboxRow* old = rights.Find(f[1].number);
    if (old == nullptr) return {false, f[1].number, "Rights record not found"};
    if (!administrator)
      if (auto refused = NotOwnRow(rights, *old, "firmID", who, "rights record")) return *refused;
    // Instrument and firm stay as stored; a change touches just the two rights written below.
    row = *old;
  } else if (action == 'N') {
    // The instrument must exist under its id. There is no search by name as for orders and trades,
    // and the name is stored as the message gives it.
    if (data_.Table("Issue")->Find(f[2].number) == nullptr) return {false, 0, "Unknown instrument " + f[3].bytes};
    if (data_.Table("Firm")->Find(firmId) == nullptr) return {false, 0, "Unknown firm " + firmName};
    rights.MakeRow(rights.NextId(), {}, row, nullptr);
    PutCell(rights, row, "issueID", NumberCell(rights, "issueID", f[2].number));
    PutCell(rights, row, "issue_name", TextCell(rights, "issue_name", f[3].bytes));
    PutCell(rights, row, "firmID", NumberCell(rights, "firmID", firmId));
    PutCell(rights, row, "firm_name", TextCell(rights, "firm_name", firmName));
  } else {
    return {false, f[1].number, std::string("Unknown rights action '") + action + "'"};
  }
  PutCell(rights, row, "r_sale", CharCell(sale));
  PutCell(rights, row, "r_purchase", CharCell(purchase));
  const std::uint32_t id = row.id;
  changes.push_back(rights.Put(std::move(row)));
  return {true, id, "Rights changed"};
}

TransactionServer::Outcome TransactionServer::Envelope(std::string_view body, bool test, const Who& who,
                                                       std::vector<RowChange>& changes) {
  // Header lines "TAG~value~" up to the line of two '~', then the signed text and its zero byte.
  const std::size_t separator = body.find("~~\r\n");
  if (body.substr(0, 8) != "PSTART~\r" || separator == std::string_view::npos)
    return {false, 0, "Malformed envelope"};
  std::string_view headers = body.substr(0, separator);
  std::string_view text = body.substr(separator + 4);
  // One closing zero byte is dropped when present; a text without it is taken as it is.
  if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  std::uint32_t type = 0;
  // The line break in front makes sure that the tag starts a line and is not found inside another
  // header's value. The 8 used below is the length of this search text, so "PTYPE~7~" gives the
  // value "7". Without the header, type stays 0.
  const std::size_t ptype = headers.find("\r\nPTYPE~");
  if (ptype != std::string_view::npos) {
    const std::string value(headers.substr(ptype + 8, headers.find('~', ptype + 8) - (ptype + 8)));
    type = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
  }
  // A test envelope is answered from its headers alone; its text is not read and no table is
  // touched.
  if (test) {
    if (type != kMsgCryptoTest) return {false, 0, "Malformed envelope test"};
    return {true, 0, "OK"};
  }
  // The text form is turned into the binary body of the same transaction, and the ordinary handler
  // parses it again. The checks of decimals, firm and ownership therefore live in one place and
  // hold for both forms.
  const auto xml = ReadXmlFields(text);
  std::string binary;
  switch (type) {
    case kMsgOrderSigned:
      if (!BodyFromXml(xml, kOrderXml, binary)) return {false, 0, "Malformed signed order"};
      return Order(binary, who, changes);
    case kMsgTradeSigned:
      if (!BodyFromXml(xml, kTradeXml, binary)) return {false, 0, "Malformed signed trade"};
      return Trade(binary, who, changes);
    case kMsgAssetOut:
      if (!BodyFromXml(xml, kAssetOutXml, binary)) return {false, 0, "Malformed signed withdrawal"};
      return AssetOut(binary, who, changes);
    // A test sent as an ordinary signed envelope gets the same answer as one sent through the test
    // message.
    case kMsgCryptoTest:
      return {true, 0, "OK"};
    default:
      return {false, 0, "Unknown signed transaction type " + std::to_string(type)};
  }
}
