/*
 * Keeps price-ordered books in memory beside the Quote table and turns an entering order into
 * trades against them. Index fills the books from the table and Observe keeps them in step with
 * row changes; both work through Add and Remove, which share books_ and places_. Enter walks the
 * opposite side of one book, and for each match WriteTrade records the trade, has MoveAssets shift
 * money and securities and has TradeStatistics update the instrument. Row changes are appended to
 * the caller's vector in the order made. Prices are whole numbers of 0.00001, volumes of 0.01, so
 * no step uses floating point.
 */
#include "sandbox/OrderMatching.h"

#include "sandbox/CellValues.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// The text of a cell: a wide column's as UTF-8, a character column's character, a text as it stands.
std::string MatchCellText(const SandboxTable& table, const SandboxRow& row, int index) {
  if (index < 0) return std::string();
  const ColumnShape& shape = table.Shape().columns[static_cast<std::size_t>(index)];
  const std::string_view cell = row.cells[static_cast<std::size_t>(index)];
  // Kinds 'o' and 'a' need the column's shape to become text; the other kinds are read from the
  // cell's bytes alone.
  if (shape.kind == 'o' || shape.kind == 'a') return CellKeyText(shape, cell);
  return CellText(cell);
}

std::string MatchCellText(const SandboxTable& table, const SandboxRow& row, std::string_view column) {
  return MatchCellText(table, row, table.Shape().FindColumn(column));
}


// An empty type cell gives ' ', which is neither 'B' nor 'A', so Add keeps such a row out of the
// books.
char MatchSide(const SandboxRow& row, const QuoteColumns& columns) {
  const std::string_view side = row.CellAt(columns.type);
  return side.empty() ? ' ' : side[0];
}

char MatchSide(const SandboxTable& quotes, const SandboxRow& row) {
  const std::string side = quotes.Cell(row, "type");
  return side.empty() ? ' ' : side[0];
}

std::uint32_t MatchNumber(const SandboxRow& row, int index) { return CellNumber(row.CellAt(index)); }

std::uint32_t MatchNumber(const SandboxTable& table, const SandboxRow& row, std::string_view column) {
  return CellNumber(table.Cell(row, column));
}

// The moment of a row as its sortable text ("yyyy/mm/dd hh:mm:ss.hh").
std::string MatchMoment(const SandboxRow& row, const QuoteColumns& columns) {
  const std::string_view cell = row.CellAt(columns.moment);
  MomentBytes bytes{};
  // A cell of another length gives an empty text. That sorts before every real moment, so in the
  // book such an order stands ahead of the others at its price.
  if (cell.size() != bytes.size()) return std::string();
  std::memcpy(bytes.data(), cell.data(), bytes.size());
  return MomentBytesToText(bytes);
}

// The settlement date: the trade's day and the instrument's delivery days, working days only.
std::string SettlementDate(const std::string& moment, unsigned deliveryDays) {
  int year = 0;
  unsigned month = 0, day = 0;
  // Only the date part is read. A text without three numbers, or an impossible day such as
  // 2023/02/30, gives an empty settlement date.
  if (std::sscanf(moment.c_str(), "%d/%u/%u", &year, &month, &day) != 3) return std::string();
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  if (!date.ok()) return std::string();
  std::chrono::sys_days settles{date};
  // Each turn moves one day on, but only Monday to Friday count (0 is Sunday, 6 is Saturday). Two
  // delivery days from a Friday pass the weekend uncounted and end on Tuesday. Zero delivery days
  // keep the trade's own day, and public holidays are not taken into account.
  for (unsigned left = deliveryDays; left > 0;) {
    settles += std::chrono::days{1};
    const unsigned weekday = std::chrono::weekday{settles}.c_encoding();
    if (weekday != 0 && weekday != 6) --left;
  }
  const std::chrono::year_month_day out{settles};
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02u/%02u 00:00:00.00", static_cast<int>(out.year()),
                static_cast<unsigned>(out.month()), static_cast<unsigned>(out.day()));
  return text;
}

// 'P' for the side that buys, 'S' for the side that sells.
const char* ActionOf(char side) { return side == 'B' ? "P" : "S"; }

}  // namespace

// Digits are taken off from the right, at least one even for zero, then padded until one stands
// before the point: 5 units with 5 decimals go from "5" to "000005" to "0.00005". The sign is set
// aside first, so that padding and point placement see digits only.
std::string UnitsText(__int128 units, int decimals) {
  const bool negative = units < 0;
  if (negative) units = -units;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(units % 10)));
    units /= 10;
  } while (units > 0);
  if (decimals > 0) {
    if (digits.size() <= static_cast<std::size_t>(decimals))
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
  }
  return negative ? "-" + digits : digits;
}

__int128 CellUnits(const SandboxTable& table, const SandboxRow& row, std::string_view column) {
  return CellUnits(table, row, table.Shape().FindColumn(column));
}

// Zero stands for an absent column and for a cell that does not decode as well as for a real zero,
// and callers cannot tell them apart. As a price, none of the three gets into a book.
__int128 CellUnits(const SandboxTable& table, const SandboxRow& row, int index) {
  if (index < 0) return 0;
  const ColumnShape& shape = table.Shape().columns[static_cast<std::size_t>(index)];
  __int128 units = 0;
  if (!BcdToUnits(row.cells[static_cast<std::size_t>(index)], shape.p1, shape.kind == 's', units)) return 0;
  return units;
}

QuoteColumns::QuoteColumns(const TableShape& quote)
    : issueName(quote.FindColumn("issue_name")),
      firmName(quote.FindColumn("firm_name")),
      type(quote.FindColumn("type")),
      price(quote.FindColumn("price")),
      qty(quote.FindColumn("qty")),
      catalyst(quote.FindColumn("catalyst")),
      allNon(quote.FindColumn("all_non")),
      moment(quote.FindColumn("moment")) {}

// The Quote table must exist in the data set, which has to outlive this object because references
// to it are kept. columns_ is built from quotes_, so quotes_ must stay declared before it.
OrderMatching::OrderMatching(SandboxDataSet& data)
    : data_(data), quotes_(*data.Table("Quote")), columns_(quotes_.Shape()) {}

// Starts from empty maps, so it can be run again after another load. Rows already in Quote are
// unknown to the books until it has run.
void OrderMatching::Index() {
  books_.clear();
  places_.clear();
  const SandboxTable& quotes = *data_.Table("Quote");
  for (const auto& [id, row] : quotes.Rows()) Add(row);
}

// An update is a removal of the old row followed by an addition of the new one, so a changed
// price, side or instrument moves the order to its right place. An insert has no old row to
// remove.
void OrderMatching::Observe(const std::vector<RowChange>& changes) {
  for (const RowChange& change : changes) {
    if (!SameName(change.table, "Quote")) continue;
    if (change.kind != RowChange::kInsert) Remove(change.before.id);
    if (change.kind != RowChange::kDelete) Add(change.after);
  }
}

void OrderMatching::Add(const SandboxRow& row) {
  // Dropping any earlier place of the id keeps one entry per row at most and lets the same change
  // be observed twice. This happens in normal use: Enter observes its changes at once, and the
  // exchange observes them again when it publishes them.
  Remove(row.id);
  const char side = MatchSide(row, columns_);
  const __int128 price = CellUnits(quotes_, row, columns_.price);
  // Stop orders wait outside the book; a row without a price or a side is no order.
  if ((side != 'B' && side != 'A') || price <= 0 || MatchNumber(row, columns_.catalyst) != 1) return;
  Place place;
  place.issue = MatchCellText(quotes_, row, columns_.issueName);
  place.side = side == 'B' ? 0 : 1;
  // The map sorts its keys upwards, so a bid's price is negated: bids of 101 and 100 become -101
  // and -100, and the higher one comes first. Asks keep their price. At equal prices the moment's
  // text decides, then the row id.
  place.key = Key{side == 'B' ? -price : price, MatchMoment(row, columns_), row.id};
  books_[place.issue].sides[place.side][place.key] =
      Resting{price, CellUnits(quotes_, row, columns_.qty), MatchCellText(quotes_, row, columns_.firmName),
              MatchNumber(row, columns_.allNon) == 1};
  places_[row.id] = std::move(place);
}

// Works from the place noted by Add, not from the row, whose price or instrument may have changed
// since. An id that is in no book is ignored.
void OrderMatching::Remove(std::uint32_t id) {
  const auto found = places_.find(id);
  if (found == places_.end()) return;
  const auto book = books_.find(found->second.issue);
  if (book != books_.end()) book->second.sides[found->second.side].erase(found->second.key);
  places_.erase(found);
}

// Follows the same rules as the walk in Enter, so that an all-or-none order can learn beforehand
// whether it would be filled. With `wanted` given, the last order counted adds its whole quantity:
// wanting 10 from orders of 6 and 7 returns 13, so callers compare with >= and not with ==.
__int128 OrderMatching::Reachable(const std::string& issue, char side, __int128 price, const MayTake& mayTake,
                                  __int128 wanted) const {
  const auto book = books_.find(issue);
  if (book == books_.end()) return 0;
  __int128 total = 0;
  for (const auto& [key, resting] : book->second.sides[side == 'B' ? 1 : 0]) {
    // The side is sorted best price first, so nothing behind the first price past the limit can
    // qualify.
    if (price > 0 && (side == 'B' ? resting.price > price : resting.price < price)) break;
    if (mayTake && !mayTake(std::get<2>(key), resting.firm)) break;
    // With 10 wanted and 6 found, a resting all-or-none order of 8 does not fit into the remaining
    // 4. It is passed by, not a reason to stop, as smaller orders may follow.
    if (resting.allOrNone && wanted > 0 && resting.qty > wanted - total) continue;
    total += resting.qty;
    if (wanted > 0 && total >= wanted) break;
  }
  return total;
}

// Unlike Reachable, this looks at the given side itself, not at the one opposite.
std::uint32_t OrderMatching::FirstInLine(const std::string& issue, char side) const {
  const auto book = books_.find(issue);
  if (book == books_.end()) return 0;
  const auto& line = book->second.sides[side == 'B' ? 0 : 1];
  return line.empty() ? 0 : std::get<2>(line.begin()->first);
}

// Matches first and stores afterwards, so the entering order is never in the book while it trades.
// Example: a limit buy of 10 at 100 meets asks of 4 at 99, 3 at 100 and 5 at 101. It trades 4 at
// 99 and 3 at 100, stops at 101, and the remaining 3 rest as a bid at 100.
OrderMatching::Result OrderMatching::Enter(SandboxRow row, bool replacing, const std::string& moment,
                                           std::vector<RowChange>& changes, const MayTake& mayTake) {
  SandboxTable& quotes = *data_.Table("Quote");
  Result result;
  const char side = MatchSide(quotes, row);
  const bool market = MatchNumber(quotes, row, "order_type") == 0;
  const bool active = MatchNumber(quotes, row, "catalyst") == 1 && (side == 'B' || side == 'A');
  // Price 0 switches off the limit tests here and in Reachable, so a market order accepts any
  // resting price.
  const __int128 price = market ? 0 : CellUnits(quotes, row, "price");
  __int128 left = CellUnits(quotes, row, "qty");
  const std::string issue = MatchCellText(quotes, row, "issue_name");
  // Neither an immediate-or-cancel order nor a market order ever rests.
  const bool allOrNone = MatchNumber(quotes, row, "all_non") == 1;
  // An inactive order counts as resting, so it is stored in Quote without trading; Add then leaves
  // it out of the books.
  const bool rests = !active || (!market && MatchNumber(quotes, row, "leave") != 0);

  // The old version of a replaced order leaves the book before the new one meets it.
  if (active) Remove(row.id);
  // An all-or-none order is checked in full before the first trade, because trades already written
  // are not taken back.
  if (active && left > 0 && (!allOrNone || Reachable(issue, side, price, mayTake, left) >= left)) {
    while (left > 0) {
      const auto book = books_.find(issue);
      if (book == books_.end()) break;
      auto& other = book->second.sides[side == 'B' ? 1 : 0];
      // The first order in line that this one may take: a resting all-or-none order larger than
      // what is left is passed by.
      auto best = other.begin();
      bool stop = false;
      for (; best != other.end(); ++best) {
        const Resting& resting = best->second;
        // A price past the limit or an order that mayTake turns down ends the whole walk, while an
        // all-or-none order that does not fit is only stepped over.
        if ((price > 0 && (side == 'B' ? resting.price > price : resting.price < price)) ||
            (mayTake && !mayTake(std::get<2>(best->first), resting.firm))) {
          stop = true;
          break;
        }
        if (!resting.allOrNone || resting.qty <= left) break;
      }
      if (stop || best == other.end()) break;
      const std::uint32_t restingId = std::get<2>(best->first);
      const Resting resting = best->second;
      const SandboxRow* found = quotes.Find(restingId);
      // A book entry without its Quote row cannot trade. It is dropped from both maps and the
      // search starts again.
      if (found == nullptr) {
        other.erase(best);
        places_.erase(restingId);
        continue;
      }
      const SandboxRow restingRow = *found;
      const __int128 qty = std::min(left, resting.qty);
      result.trades.push_back(WriteTrade(row, restingRow, qty, resting.price, moment, changes));
      result.taken.push_back(restingId);
      result.traded += qty;
      left -= qty;
      // The resting order keeps what is left of it; a quantity change, not a new price.
      if (qty == resting.qty) {
        RowChange gone;
        quotes.Erase(restingId, gone);
        changes.push_back(std::move(gone));
      } else {
        // Only the quantity and the change mark are written. The moment stays, and with it the
        // order's place in line.
        Put(quotes, restingId, {{"qty", UnitsText(resting.qty - qty, 0)}, {"change", " "}}, changes);
      }
      // The book must reflect this trade before the next turn, or the loop would meet the same
      // order again with its old quantity.
      Observe({changes.back()});
    }
  }

  if (left > 0 && rests) {
    // The row still carries the quantity the order came in with, so after a partial trade it is
    // set to the remainder before it is stored.
    if (result.traded > 0) quotes.ApplyTexts(row, {{"qty", UnitsText(left, 0)}}, nullptr);
    changes.push_back(quotes.Put(std::move(row)));
    Observe({changes.back()});
    result.left = left;
  } else if (replacing) {
    RowChange gone;
    if (quotes.Erase(row.id, gone)) {
      changes.push_back(std::move(gone));
      Observe({changes.back()});
    }
  } else if (row.id >= quotes.NextId()) {
    // An order that never rests still took its id: the next order gets another.
    quotes.KeepIdsAbove(row.id);
  }
  return result;
}

// Writes the Trade row first, then the assets and the statistics. Without a matching instrument
// the trade is still recorded, with a lot of 1 and no currencies or settlement date, and the other
// two steps are left out.
std::uint32_t OrderMatching::WriteTrade(const SandboxRow& taker, const SandboxRow& resting, __int128 qty,
                                        __int128 price, const std::string& moment, std::vector<RowChange>& changes) {
  const SandboxTable& quotes = *data_.Table("Quote");
  const SandboxTable& issues = *data_.Table("Issue");
  SandboxTable& trades = *data_.Table("Trade");
  const char side = MatchSide(quotes, taker);
  const std::string issueName = MatchCellText(quotes, resting, "issue_name");
  const SandboxRow* issue = issues.Find(MatchNumber(quotes, resting, "issueID"));
  // The id in the order is trusted only if the instrument's name agrees; otherwise the first
  // instrument with that name is taken.
  if (issue == nullptr || MatchCellText(issues, *issue, "name") != issueName) {
    issue = nullptr;
    for (const auto& [id, row] : issues.Rows()) {
      if (MatchCellText(issues, row, "name") == issueName) {
        issue = &row;
        break;
      }
    }
  }
  // Bonds are priced in percent of their nominal.
  __int128 volumeCents = price * qty / 1000;
  std::string lot = "1", currency, priceCurrency, iCode = MatchCellText(quotes, resting, "i_code"), settles;
  std::uint32_t issueId = MatchNumber(quotes, resting, "issueID");
  if (issue != nullptr) {
    issueId = issue->id;
    if (MatchNumber(issues, *issue, "issue_type") == 1) {
      const __int128 nominal = CellUnits(issues, *issue, "nominal") / 100000;
      // A bond at 98.50000 percent is 9850000 units: with a nominal of 1000 and quantity 10 this
      // gives 9850000 * 1000 * 10 / 100000 = 985000, or 9850.00. A nominal that is missing or
      // below 1 counts as 1000. For the rest the plain formula above holds: 12.50000 times 10 is
      // 1250000 * 10 / 1000 = 12500, or 125.00.
      volumeCents = price * (nominal > 0 ? nominal : 1000) * qty / 100000;
    }
    const __int128 lotVolume = CellUnits(issues, *issue, "lot_volume");
    if (lotVolume > 0) lot = UnitsText(lotVolume, 0);
    currency = MatchCellText(issues, *issue, "currency");
    priceCurrency = MatchCellText(issues, *issue, "price_currency");
    if (iCode.empty() || iCode.find_first_not_of(' ') == std::string::npos) iCode = MatchCellText(issues, *issue, "ISIN");
    settles = SettlementDate(moment, MatchNumber(issues, *issue, "delivery_days"));
  }
  // Both firms fill the same set of columns, told apart by prefix: "init_" for the incoming order,
  // "conf_" for the resting one.
  const auto party = [&](const SandboxRow& order, const std::string& prefix) {
    return CellTexts{{prefix + "quoteID", std::to_string(order.id)},
                     {prefix + "ID", std::to_string(MatchNumber(quotes, order, "firmID"))},
                     {prefix + "name", MatchCellText(quotes, order, "firm_name")},
                     {prefix + "wks", MatchCellText(quotes, order, "wks")},
                     {prefix + "action", ActionOf(MatchSide(quotes, order))},
                     {prefix + "pair", MatchCellText(quotes, order, "settl_pair")},
                     {prefix + "ext_id", std::to_string(MatchNumber(quotes, order, "ext_id"))},
                     {prefix + "type_wks", std::to_string(MatchNumber(quotes, order, "type_wks"))}};
  };
  CellTexts texts{{"type", std::string(1, side)},
                  {"type_ext", " "},
                  {"status", "2"},
                  {"issueID", std::to_string(issueId)},
                  {"issue_name", issueName},
                  {"i_code", iCode},
                  {"price", UnitsText(price, 5)},
                  {"qty", UnitsText(qty, 0)},
                  {"lot_volume", lot},
                  {"volume", UnitsText(volumeCents, 2)},
                  {"repo_action", " "},
                  {"trade_moment", moment},
                  {"affirm_moment", moment},
                  {"price_currency", priceCurrency},
                  {"price_rate", "1"},
                  {"payment_currency", currency},
                  {"payment_rate", "1"},
                  {"dcc", MatchCellText(quotes, resting, "dcc")},
                  {"delivery_date", settles},
                  {"visible", "1"},
                  {"lstg", MatchCellText(quotes, resting, "lstg")}};
  for (CellTexts block : {party(taker, "init_"), party(resting, "conf_")})
    texts.insert(texts.end(), block.begin(), block.end());
  const std::uint32_t tradeId = trades.NextId();
  Put(trades, tradeId, texts, changes);
  if (issue != nullptr) {
    // TradeStatistics replaces this row in the Issue table, so the steps work on a copy of their
    // own.
    const SandboxRow issueRow = *issue;
    MoveAssets(side == 'B' ? taker : resting, side == 'B' ? resting : taker, issueRow, qty, volumeCents, changes);
    TradeStatistics(issueRow, qty, price, volumeCents, moment, changes);
  }
  return tradeId;
}

void OrderMatching::MoveAssets(const SandboxRow& buyer, const SandboxRow& seller, const SandboxRow& issue,
                               __int128 qty, __int128 volumeCents, std::vector<RowChange>& changes) {
  const SandboxTable& quotes = *data_.Table("Quote");
  const SandboxTable& issues = *data_.Table("Issue");
  const SandboxTable& pairs = *data_.Table("SettlPair");
  SandboxTable& assets = *data_.Table("Asset");
  const std::string name = MatchCellText(issues, issue, "name");
  const std::string isin = MatchCellText(issues, issue, "ISIN");
  std::string money = MatchCellText(issues, issue, "settl_currency");
  // The settlement currency wins; the trading currency is used only when there is none.
  if (money.empty()) money = MatchCellText(issues, issue, "currency");
  const auto blank = [](const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; };

  // Money moves against securities on each firm's depository account: the account of the order's
  // settlement pair, else the firm's own account that holds the money.
  const auto move = [&](const SandboxRow& order, __int128 securities, __int128 cents) {
    const std::string firm = MatchCellText(quotes, order, "firm_name");
    const std::string pairCode = MatchCellText(quotes, order, "settl_pair");
    std::string depo, depoNum, accounts;
    for (const auto& [id, pair] : pairs.Rows()) {
      if (MatchCellText(pairs, pair, "firm_name") != firm || MatchCellText(pairs, pair, "settl_pair") != pairCode) continue;
      depo = MatchCellText(pairs, pair, "depo_code");
      depoNum = MatchCellText(pairs, pair, "depo_num");
      accounts = MatchCellText(pairs, pair, "depo_accounts");
      break;
    }
    bool issueRow = false, summaryRow = false;
    // The rows to change are collected first and written after the loop, so that the Asset table
    // is not altered while it is being walked.
    std::vector<std::pair<std::uint32_t, __int128>> moves;
    for (const auto& [id, row] : assets.Rows()) {
      if (MatchCellText(assets, row, "firm_name") != firm) continue;
      const std::string code = MatchCellText(assets, row, "code");
      // With a known depository both its code and its account number must match. Without one, the
      // firm's rows count whatever their account, except those with code "BANK".
      if (!depo.empty() && (code != depo || MatchCellText(assets, row, "acct_num") != depoNum)) continue;
      if (depo.empty() && code == "BANK") continue;
      const std::string type = MatchCellText(assets, row, "active_type");
      const std::string iCode = MatchCellText(assets, row, "i_code");
      if (type == "M" && blank(iCode) && MatchCellText(assets, row, "name") == money) {
        moves.emplace_back(id, cents);
      } else if (type == "I" && MatchCellText(assets, row, "name") == name) {
        // An instrument has two kinds of row: one with a blank i_code as a summary and one under
        // its ISIN. Both get the amount; rows with a different i_code are left alone.
        if (blank(iCode)) summaryRow = true;
        else if (iCode == isin) issueRow = true;
        else continue;
        // Balances have two decimals, so a quantity of 10 is moved as 1000 and written as "10.00".
        moves.emplace_back(id, securities * 100);
      }
    }
    for (const auto& [id, amount] : moves) {
      const SandboxRow& row = *assets.Find(id);
      Put(assets, id, {{"free", UnitsText(CellUnits(assets, row, "free") + amount, 2)}}, changes);
    }
    // A buyer without the instrument on its account gets its rows.
    if (securities > 0 && !depo.empty()) {
      // Each of the two rows is made only if the loop above did not find it. It starts with the
      // bought quantity as free balance, and twelve blanks mark the summary row.
      for (const auto& [missing, code] : {std::pair{!issueRow, isin}, std::pair{!summaryRow, std::string(12, ' ')}}) {
        if (!missing) continue;
        Put(assets, assets.NextId(),
            {{"code", depo}, {"acct_num", depoNum}, {"name", name}, {"i_code", code}, {"firm_name", firm},
             {"active_type", "I"}, {"initial", "0.00"}, {"free", UnitsText(securities * 100, 2)}, {"blocked", "0.00"},
             {"accounts", accounts}},
            changes);
      }
    }
  };
  move(buyer, qty, -volumeCents);
  move(seller, -qty, volumeCents);
}

// Reads the old figures before writing, since the averages and extremes build on them. A stored 0
// means that there is no figure yet: the first trade then sets the low and the opening price. The
// average is weighted by quantity: 10 at an average of 100, then 5 at 103, give (100 * 10 + 103 *
// 5) / 15 = 101.
void OrderMatching::TradeStatistics(const SandboxRow& issue, __int128 qty, __int128 price, __int128 volumeCents,
                                    const std::string& moment, std::vector<RowChange>& changes) {
  SandboxTable& issues = *data_.Table("Issue");
  const __int128 last = CellUnits(issues, issue, "trade_price");
  const __int128 close = CellUnits(issues, issue, "previous_close");
  const __int128 low = CellUnits(issues, issue, "min_trade_price");
  const __int128 high = CellUnits(issues, issue, "max_trade_price");
  const __int128 size = CellUnits(issues, issue, "day_size");
  const __int128 volume = CellUnits(issues, issue, "day_vol");
  const __int128 average = CellUnits(issues, issue, "average_price");
  const __int128 open = CellUnits(issues, issue, "open_price");
  // A trade at the last price moves nothing: no direction for the alerts.
  const char* change = last == 0 || price == last ? " " : price > last ? "U" : "D";
  Put(issues, issue.id,
      {{"trade_moment", moment},
       {"trade_changed", moment},
       {"trade_price", UnitsText(price, 5)},
       {"trade_size", UnitsText(qty, 0)},
       {"trade_change", change},
       // A trade moves no bid or ask by itself: the alerts hear of those when they move.
       {"bid_change_alert", " "},
       {"ask_change_alert", " "},
       {"trade_change_delta", UnitsText(close > 0 ? price - close : 0, 5)},
       {"min_trade_price", UnitsText(low == 0 ? price : std::min(low, price), 5)},
       {"max_trade_price", UnitsText(std::max(high, price), 5)},
       {"day_size", UnitsText(size + qty, 0)},
       {"day_vol", UnitsText(volume + volumeCents, 2)},
       {"open_price", UnitsText(open == 0 ? price : open, 5)},
       {"average_price", UnitsText((average * size + price * qty) / (size + qty), 5)},
       {"market_price", UnitsText(price, 5)}},
      changes);
}

// Changes an existing row or makes a new one under the given id. The edit is done on a copy, so
// texts that do not fit leave the table as it was and add no change. The books are not touched
// here; Enter calls Observe for Quote rows.
bool OrderMatching::Put(SandboxTable& table, std::uint32_t id, const CellTexts& texts,
                        std::vector<RowChange>& changes) {
  SandboxRow row;
  if (const SandboxRow* existing = table.Find(id)) {
    row = *existing;
    if (!table.ApplyTexts(row, texts, nullptr)) return false;
  } else if (!table.MakeRow(id, texts, row, nullptr)) {
    return false;
  }
  changes.push_back(table.Put(std::move(row)));
  return true;
}
