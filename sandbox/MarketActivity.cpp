/*
 * Plays random market activity on the sandbox's tables and keeps the market's derived rows in step
 * with the quotes. Configure picks the firms to play and has Index build the books from the
 * tables; each Step then draws one event, a quote, change, cancel, trade or news item, and appends
 * the row changes it made. Observe carries quote changes into the in-memory books, and
 * RefreshMarket writes the Aggregate and Issue rows from those books, so it has to come after
 * Observe. The played instruments and the books of all instruments are held separately, and both
 * must see the same changes.
 */
#include "sandbox/MarketActivity.h"

#include "platform/os/Profile.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <tuple>

namespace {

// Prices move in cents; quantities in lots of ten (bonds: five).
constexpr __int128 kActivityTick = 1000;  // 0.01 in units of 10^-5
// A side with more quotes than this loses one rather than gains one.
constexpr std::size_t kActivityDeepestSide = 14;
constexpr const char* kActivitySection = "SANDBOX";

// Prices are whole numbers of 10^-5, so 12.34 is held as 1234000 and comparisons are exact.
std::string PriceText(__int128 units) { return UnitsText(units, 5); }
std::string QtyText(__int128 units) { return UnitsText(units, 0); }

// The text of a cell; a wide (UTF-16) column's as UTF-8, an 8-bit one's as it is ("" when absent).
std::string TextCell(const SandboxTable& table, const SandboxRow& row, int index) {
  // The sign is tested before the cast, which would turn a negative index into a huge one. A row
  // with fewer cells than the table has columns also gives an empty text.
  if (index < 0 || static_cast<std::size_t>(index) >= row.cells.size()) return std::string();
  return CellText(table.Shape().columns[static_cast<std::size_t>(index)], row.cells[static_cast<std::size_t>(index)]);
}

// Looks the column up by name on each call; the quote paths that run for every change use the
// indexes in quoteColumns_ instead.
std::string TextCell(const SandboxTable& table, const SandboxRow& row, std::string_view column) {
  return TextCell(table, row, table.Shape().FindColumn(column));
}


std::string ReadSettingText(const std::string& file, const char* key, const std::string& fallback) {
  if (file.empty()) return fallback;
  char value[1024] = "";
  GetPrivateProfileStringA(kActivitySection, key, fallback.c_str(), value, sizeof value, file.c_str());
  return value;
}

std::vector<std::string> SplitFirms(const std::string& text) {
  std::vector<std::string> firms;
  std::size_t start = 0;
  // Empty pieces are dropped, so "AB, CD;EF" gives AB, CD and EF. After the last piece start
  // becomes size + 1, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(",; ", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) firms.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return firms;
}

}  // namespace

ActivitySettings ActivitySettings::Read(const std::string& dataSetFolder, const std::string& settingsFile) {
  ActivitySettings settings;
  const std::string dataSetFile = dataSetFolder.empty() ? std::string() : dataSetFolder + "/Sandbox.ini";
  // The data set's file is read first and the settings file second, so a key present in both takes
  // the value of the settings file. An empty key changes nothing.
  for (const std::string& file : {dataSetFile, settingsFile}) {
    if (file.empty()) continue;
    const std::string rate = ReadSettingText(file, "Activity", "");
    if (!rate.empty()) {
      char* end = nullptr;
      const double value = std::strtod(rate.c_str(), &end);
      // A rate that is no number, negative or absurd plays nothing rather than flooding the bus.
      settings.rate = end != rate.c_str() && value > 0 && value <= 100000 ? value : 0;
    }
    const std::string seed = ReadSettingText(file, "Seed", "");
    // Digits are read up to the first other character; a text that starts with no number gives
    // seed 0.
    if (!seed.empty()) settings.seed = std::strtoull(seed.c_str(), nullptr, 10);
    const std::string firms = ReadSettingText(file, "Firms", "");
    if (!firms.empty()) settings.firms = SplitFirms(firms);
    const std::string others = ReadSettingText(file, "TradeOtherOrders", "");
    // Only a text that atoi reads as a nonzero number turns this on, so "1" does and "yes" does
    // not.
    if (!others.empty()) settings.tradeOtherOrders = std::atoi(others.c_str()) != 0;
    const std::string stats = ReadSettingText(file, "MMStatistics", "");
    if (!stats.empty()) {
      // Anything but a whole number of seconds up to a day sends no reports.
      char* end = nullptr;
      const unsigned long seconds = std::strtoul(stats.c_str(), &end, 10);
      // strtoul accepts a minus sign and wraps the value round, so the sign is looked for in the
      // text itself.
      settings.mmStatSeconds = *end == '\0' && stats[0] != '-' && seconds <= 86400 ? static_cast<unsigned>(seconds) : 0;
    }
  }
  return settings;
}

// A trade reads like "trade ABC B 10 20 F1<-F2 #7": instrument, side taken, price, quantity,
// taker, the firm taken from, and the quote's id. News stops after the instrument, as it has no
// quote.
std::string ActivityEvent::Describe() const {
  static const char* const kNames[] = {"none", "quote", "change", "cancel", "trade", "news"};
  // The kind is the index, so the names have to stand in the order of the enumerators.
  std::string text = kNames[kind];
  if (kind == kNone) return text;
  text += " " + issue;
  if (kind == kNews) return text;
  text += std::string(" ") + side + " " + price + " " + qty + " " + firm;
  if (kind == kTrade) text += "<-" + contra;
  return text + " #" + std::to_string(quoteId);
}

// Starts over with new settings: the random sequence returns to its seed and the players are
// rebuilt. Index comes last, because it asks PlayerOf which quotes belong to played firms.
void MarketActivity::Configure(const ActivitySettings& settings, const std::string& localFirm) {
  settings_ = settings;
  state_ = settings.seed;
  players_.clear();
  const SandboxTable& firms = *data_.Table("Firm");
  const SandboxTable& stations = *data_.Table("Workstation");
  const SandboxTable& pairs = *data_.Table("SettlPair");
  for (const auto& [id, row] : firms.Rows()) {
    const std::string name = TextCell(firms, row, "name");
    const bool named = std::find(settings.firms.begin(), settings.firms.end(), name) != settings.firms.end();
    const bool live = CellNumber(firms.Cell(row, "trade_on_off")) == '1' && firms.Cell(row, "deleted") != "D";
    // Without a list, every live firm but the local one is played. With a list, exactly the named
    // firms are, even one that is not live or is the local firm.
    if (settings.firms.empty() ? !live || name == localFirm : !named) continue;
    Player player;
    player.name = name;
    player.id = id;
    for (const auto& [stationId, station] : stations.Rows()) {
      if (TextCell(stations, station, "firm_name") != name) continue;
      // The first workstation row of the firm is taken; a firm without one plays with an empty
      // name.
      player.wks = TextCell(stations, station, "name");
      break;
    }
    for (const auto& [pairId, pair] : pairs.Rows()) {
      if (TextCell(pairs, pair, "firm_name") != name) continue;
      const std::string code = TextCell(pairs, pair, "settl_pair");
      // emplace keeps the first pair found for a currency. anyPair holds the first code that is
      // not empty, for currencies without a pair of their own.
      player.pairs.emplace(TextCell(pairs, pair, "curr_code"), code);
      if (player.anyPair.empty()) player.anyPair = code;
    }
    players_.push_back(std::move(player));
  }
  Index();
}

// Rebuilds the in-memory state from the tables. The order matters: the instruments must exist
// before Observe can place quotes in them, and the books must be filled before the touchable
// quotes can be picked from them.
void MarketActivity::Index() {
  instruments_.clear();
  byName_.clear();
  touchable_.clear();
  levels_.clear();
  books_.clear();
  booksByName_.clear();
  const SandboxTable& issues = *data_.Table("Issue");
  for (const auto& [id, row] : issues.Rows()) {
    // Every instrument's book, for its Aggregate levels.
    Instrument book;
    // These books carry just the id, name and listing, which is all that refreshing the Aggregate
    // and Issue rows needs.
    book.issueId = id;
    book.name = TextCell(issues, row, "name");
    book.lstg = TextCell(issues, row, "lstg");
    // The size before the push is the index the book is about to get.
    booksByName_[book.name] = books_.size();
    books_.push_back(std::move(book));
    const std::uint32_t issueType = CellNumber(issues.Cell(row, "issue_type"));
    const std::uint32_t type = CellNumber(issues.Cell(row, "type"));
    const bool live = CellNumber(issues.Cell(row, "trade_on_off")) == '1' && issues.Cell(row, "deleted") != "D";
    // Shares and bonds trade continuously; auction, IPO and repo instruments have sessions of their own.
    if (!live || (issueType != 1 && issueType != 12) || (type & 0x100) != 0) continue;
    Instrument instrument;
    instrument.issueId = id;
    instrument.name = TextCell(issues, row, "name");
    instrument.iCode = TextCell(issues, row, "ISIN");
    instrument.lstg = TextCell(issues, row, "lstg");
    instrument.currency = TextCell(issues, row, "currency");
    instrument.priceCurrency = TextCell(issues, row, "price_currency");
    instrument.fullName = TextCell(issues, row, "full_name");
    instrument.bond = issueType == 1;
    byName_[instrument.name] = instruments_.size();
    instruments_.push_back(std::move(instrument));
  }
  const SandboxTable& quotes = *data_.Table("Quote");
  // Quotes already in the table pass through Observe like later changes, so one piece of code
  // decides what enters a book.
  std::vector<RowChange> loaded;
  for (const auto& [id, row] : quotes.Rows()) {
    RowChange change;
    change.table = "Quote";
    change.after = row;
    loaded.push_back(std::move(change));
  }
  Observe(loaded);
  // Only quotes that stand here now under a played firm become touchable. One that arrives later
  // by another way stays untouched, even if its firm is played; NewQuote adds its own.
  for (const Instrument& instrument : instruments_)
    for (const auto& [id, resting] : instrument.book)
      if (PlayerOf(resting.firm) != nullptr) touchable_.insert(id);
  const SandboxTable& aggregate = *data_.Table("Aggregate");
  for (const auto& [id, row] : aggregate.Rows()) {
    const std::string type = aggregate.Cell(row, "type");
    // The key is instrument, side and price, and the value is the id of the Aggregate row that
    // shows the level.
    levels_[{TextCell(aggregate, row, "issue_name"), type.empty() ? ' ' : type[0], CellUnits(aggregate, row, "price")}] = id;
  }
}

// Brings levels_ and the books in line with changes already made to the tables; it writes to no
// table itself. Changes to tables other than Aggregate and Quote are passed over.
void MarketActivity::Observe(const std::vector<RowChange>& changes) {
  const SandboxTable& aggregate = *data_.Table("Aggregate");
  for (const RowChange& change : changes) {
    if (SameName(change.table, "Aggregate")) {
      // Levels put in or taken out by hand are the ones kept from then on.
      const auto levelKey = [&aggregate](const SandboxRow& row) {
        const std::string type = aggregate.Cell(row, "type");
        return std::make_tuple(TextCell(aggregate, row, "issue_name"), type.empty() ? ' ' : type[0],
                               CellUnits(aggregate, row, "price"));
      };
      if (change.kind != RowChange::kInsert) {
        const auto found = levels_.find(levelKey(change.before));
        // The level is forgotten only if it still belongs to this row; another row may have taken
        // over the same key since.
        if (found != levels_.end() && found->second == change.before.id) levels_.erase(found);
      }
      if (change.kind != RowChange::kDelete) levels_[levelKey(change.after)] = change.after.id;
      continue;
    }
    if (!SameName(change.table, "Quote")) continue;
    ObserveQuote(change);
  }
}

// Takes the quote out by its old row and puts it in by its new one, in the played instruments and
// in the full set of books. This way an update that moves a quote to another instrument leaves
// nothing behind in the first.
void MarketActivity::ObserveQuote(const RowChange& change) {
  const QuoteColumns& columns = quoteColumns_;
  // The instrument's index in the played instruments and in every book; nullopt where it has none.
  const auto find = [](const std::unordered_map<std::string, std::size_t>& byName, const std::string& name) {
    const auto found = byName.find(name);
    return found == byName.end() ? std::optional<std::size_t>() : std::optional<std::size_t>(found->second);
  };
  if (change.kind != RowChange::kInsert) {
    const std::string name = TextCell(quotes_, change.before, columns.issueName);
    if (const auto played = find(byName_, name)) RemoveResting(instruments_[*played], change.before.id);
    if (const auto book = find(booksByName_, name)) RemoveResting(books_[*book], change.before.id);
  }
  if (change.kind == RowChange::kDelete) {
    // The id loses its mark with the row, so a later quote under the same id is not taken for one
    // of the activity's own.
    touchable_.erase(change.before.id);
    return;
  }
  const std::string name = TextCell(quotes_, change.after, columns.issueName);
  const auto played = find(byName_, name);
  const auto book = find(booksByName_, name);
  if (!played && !book) return;
  Resting resting;
  const std::string_view side = change.after.CellAt(columns.type);
  resting.side = side.empty() ? ' ' : side[0];
  // A quote with any other side is left out of the books; its former state has already been
  // removed above.
  if (resting.side != 'B' && resting.side != 'A') return;
  resting.price = CellUnits(quotes_, change.after, columns.price);
  resting.qty = CellUnits(quotes_, change.after, columns.qty);
  resting.firm = TextCell(quotes_, change.after, columns.firmName);
  // An inactive quote stays in the book but counts in no level total, so it never shapes the best
  // price.
  resting.active = CellNumber(change.after.CellAt(columns.catalyst)) == 1;
  if (played) AddResting(instruments_[*played], change.after.id, resting);
  if (book) AddResting(books_[*book], change.after.id, resting);
}

void MarketActivity::AddResting(Instrument& instrument, std::uint32_t id, const Resting& resting) {
  // Without this, adding an id twice would count its quantity twice in the level's total.
  RemoveResting(instrument, id);
  instrument.book[id] = resting;
  if (resting.active) instrument.levelTotals[{resting.side, resting.price}] += resting.qty;
}

// Subtracts by the stored side, price and quantity, not by the incoming row, so the total loses
// exactly what AddResting gave it.
void MarketActivity::RemoveResting(Instrument& instrument, std::uint32_t id) {
  const auto found = instrument.book.find(id);
  if (found == instrument.book.end()) return;
  const Resting& resting = found->second;
  if (resting.active) {
    const auto level = instrument.levelTotals.find({resting.side, resting.price});
    // A level at 30 + 20 = 50 falls to 20 when the 30 leaves. At zero the entry itself must go, or
    // Best would return a price with nothing behind it.
    if (level != instrument.levelTotals.end() && (level->second -= resting.qty) == 0) instrument.levelTotals.erase(level);
  }
  // Last, because resting refers into this entry.
  instrument.book.erase(found);
}

std::uint64_t MarketActivity::Draw() {
  // A supplied generator replaces the built-in one entirely, and state_ then stands still.
  if (random_) return random_();
  // splitmix64: the same sequence from the same seed on every platform
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::string MarketActivity::NowText() const { return MomentBytesToText(wallClock_()); }

// The pointer leads into players_ and becomes invalid when Configure rebuilds that list.
const MarketActivity::Player* MarketActivity::PlayerOf(const std::string& firm) const {
  for (const Player& player : players_)
    if (player.name == firm) return &player;
  return nullptr;
}

std::string MarketActivity::PairOf(const Player& player, const Instrument& instrument) const {
  const auto it = player.pairs.find(instrument.currency);
  return it != player.pairs.end() ? it->second : player.anyPair;
}

// Both conditions count: the mark on the id, and that the quote's current firm is still a played
// one.
bool MarketActivity::Touchable(std::uint32_t id, const Resting& resting) const {
  return touchable_.count(id) != 0 && PlayerOf(resting.firm) != nullptr;
}

// With forTrade set and trading on other orders allowed, quotes of any firm qualify, not just the
// touchable ones.
std::vector<std::uint32_t> MarketActivity::TouchableIds(const Instrument& instrument, char side, bool forTrade) const {
  std::vector<std::uint32_t> ids;
  for (const auto& [id, resting] : instrument.book)
    if (resting.side == side && (Touchable(id, resting) || (forTrade && settings_.tradeOtherOrders))) ids.push_back(id);
  return ids;
}

// Gives the best active price of a side and the total quantity there, or two zeros when the side
// is empty. Callers therefore read a price of 0 as no price.
std::pair<__int128, __int128> MarketActivity::Best(const Instrument& instrument, char side) const {
  // From the active levels' totals, kept as the book changes: a walk of the book on every change made
  // a large book's loading quadratic.
  const auto& levels = instrument.levelTotals;
  if (side == 'A') {
    // The entries are sorted by side and then price, so the lowest ask is the first 'A' entry;
    // starting at price 1 skips prices of zero or less.
    const auto best = levels.lower_bound({'A', 1});
    if (best != levels.end() && best->first.first == 'A') return {best->first.second, best->second};
    return {0, 0};
  }
  // Past every entry of the side: the sides are only A and B, so no key of the next letter exists.
  auto above = levels.lower_bound({static_cast<char>(side + 1), 0});
  // Stepping back from the first entry is not allowed, so an empty range has to leave here.
  if (above == levels.begin()) return {0, 0};
  --above;
  // The entry before 'C' is the highest bid if there is one: with bids at 1000000 and 1005000 it
  // is 1005000. In a book of asks alone the step lands on an 'A' entry, which this test turns
  // away.
  if (above->first.first != side || above->first.second <= 0) return {0, 0};
  return {above->first.second, above->second};
}

// Draws one event. Rolls 0 and 1 are news and 2 to 15 a trade; with own quotes on the side, 16 to
// 39 cancel one, 40 to 57 change one and 58 to 99 add one. The order of the draws is part of what
// a seed reproduces, so a draw added or moved changes every later event.
ActivityEvent MarketActivity::Step(std::vector<RowChange>& changes) {
  if (instruments_.empty() || players_.empty()) return {};
  const std::uint64_t roll = Below(100);
  if (roll < 2) return News(changes);
  Instrument& instrument = instruments_[Below(instruments_.size())];
  const char side = Below(2) == 0 ? 'B' : 'A';
  const std::vector<std::uint32_t> mine = TouchableIds(instrument, side, false);
  std::size_t depth = 0;
  // The depth counts the quotes of all firms on the side, inactive ones included.
  for (const auto& [id, resting] : instrument.book) depth += resting.side == side ? 1 : 0;
  if (roll < 16) {
    ActivityEvent traded = Trade(instrument, side, changes);
    // A trade that found nothing to take falls through, and its low roll then leads to a cancel,
    // or to a new quote when there is none to cancel.
    if (traded.kind != ActivityEvent::kNone) return traded;
  }
  // Without a quote of its own on the side, the activity can only add one, however deep the side
  // is.
  if (mine.empty() || (roll >= 58 && depth < kActivityDeepestSide)) return NewQuote(instrument, side, changes);
  const std::uint32_t id = mine[Below(mine.size())];
  // A full side turns the rolls for changing and adding into cancels, so it thins out again.
  if (roll < 40 || depth >= kActivityDeepestSide) return CancelQuote(instrument, id, changes);
  return ChangeQuote(instrument, id, changes);
}

// Enters a quote for a random player near the best price, then updates the books and the market
// rows. An empty event means that the row could not be written.
ActivityEvent MarketActivity::NewQuote(Instrument& instrument, char side, std::vector<RowChange>& changes) {
  const Player& player = players_[Below(players_.size())];
  const auto [bid, bidSize] = Best(instrument, 'B');
  const auto [ask, askSize] = Best(instrument, 'A');
  (void)bidSize;
  (void)askSize;
  // Around the middle of the book (or the side that is there), never crossing the other side.
  const __int128 steps = static_cast<__int128>(Below(6));
  __int128 price = 0;
  if (side == 'B') {
    // With bid 1000000 and ask 1005000, zero steps improve the bid by a tick to 1001000, and three
    // steps give 997000. Without a bid the price starts a tick or more under the ask, and in an
    // empty book at 100.00.
    price = bid > 0 ? bid - steps * kActivityTick + (steps == 0 && ask - bid > kActivityTick ? kActivityTick : 0)
                    : (ask > 0 ? ask - (steps + 1) * kActivityTick : 100 * 100000);
    // Needed when the book itself is crossed or the bid stands at the ask.
    if (ask > 0 && price >= ask) price = ask - kActivityTick;
  } else {
    // The mirror image for asks: with the same book, zero steps give 1004000 and three give
    // 1008000. With no bid the gap is the whole ask price, so zero steps still undercut the ask.
    price = ask > 0 ? ask + steps * kActivityTick - (steps == 0 && ask - bid > kActivityTick ? kActivityTick : 0)
                    : (bid > 0 ? bid + (steps + 1) * kActivityTick : 100 * 100000);
    if (bid > 0 && price <= bid) price = bid + kActivityTick;
  }
  // Subtracting steps from a very low price can reach zero or less; one tick is the lowest price
  // entered.
  if (price <= 0) price = kActivityTick;
  // One to 60 lots, which is 10 to 600 shares or 5 to 300 for a bond.
  const __int128 qty = static_cast<__int128>(1 + Below(60)) * (instrument.bond ? 5 : 10);
  SandboxTable& quotes = *data_.Table("Quote");
  const std::uint32_t id = quotes.NextId();
  const std::string moment = NowText();
  const CellTexts texts{{"moment", moment},
                        {"type", std::string(1, side)},
                        {"issueID", std::to_string(instrument.issueId)},
                        {"issue_name", instrument.name},
                        {"i_code", instrument.iCode},
                        {"firmID", std::to_string(player.id)},
                        {"firm_name", player.name},
                        {"wks", player.wks},
                        {"price", PriceText(price)},
                        {"qty", QtyText(qty)},
                        {"init_qty", QtyText(qty)},
                        {"paycond", "U"},
                        {"delivery_days", "2"},
                        {"change", " "},
                        {"settl_pair", PairOf(player, instrument)},
                        {"visible", "1"},
                        {"lstg", instrument.lstg},
                        {"order_type", "1"},
                        {"catalyst", "1"},
                        {"leave", "1"}};
  if (!Put("Quote", id, texts, changes)) return {};
  // The mark lets later steps change, cancel or trade this quote.
  touchable_.insert(id);
  // Put appended the quote's change last, so back() is that change. It must reach the books before
  // RefreshMarket, which reads their totals and appends changes of its own.
  Observe({changes.back()});
  RefreshMarket(instrument, {{side, price}}, changes);
  return {ActivityEvent::kQuote, instrument.name, side, player.name, {}, PriceText(price), QtyText(qty), id};
}

// Alters either the quantity or the price of a quote, never both. The id must be in the
// instrument's book, since at() throws otherwise; Step takes it from TouchableIds.
ActivityEvent MarketActivity::ChangeQuote(Instrument& instrument, std::uint32_t id, std::vector<RowChange>& changes) {
  // A copy, because Observe replaces the entry while the old price is still needed.
  const Resting before = instrument.book.at(id);
  Resting after = before;
  if (Below(2) == 0) {
    after.qty = static_cast<__int128>(1 + Below(60)) * (instrument.bond ? 5 : 10);
  } else {
    // A step towards or away from the other side, never onto it.
    const auto [bid, bidSize] = Best(instrument, 'B');
    const auto [ask, askSize] = Best(instrument, 'A');
    (void)bidSize;
    (void)askSize;
    const __int128 step = Below(2) == 0 ? kActivityTick : -kActivityTick;
    after.price = std::max<__int128>(kActivityTick, before.price + step);
    // A bid at 10.00 under an ask of 10.01 cannot step up, so it steps down to 9.99 instead.
    if (before.side == 'B' && ask > 0 && after.price >= ask) after.price = before.price - kActivityTick;
    if (before.side == 'A' && bid > 0 && after.price <= bid) after.price = before.price + kActivityTick;
    // A bid at 0.01 that is turned back from the ask would land on zero, so it stays where it is.
    if (after.price <= 0) after.price = before.price;
  }
  if (!Put("Quote", id, {{"price", PriceText(after.price)}, {"qty", QtyText(after.qty)}, {"moment", NowText()},
                         {"change", after.price > before.price ? "U" : after.price < before.price ? "D" : " "}},
           changes))
    return {};
  Observe({changes.back()});
  // The old level may have lost quantity or emptied, and the new one gained; when the price stayed
  // the same, the set holds just one entry.
  RefreshMarket(instrument, {{before.side, before.price}, {after.side, after.price}}, changes);
  return {ActivityEvent::kChange, instrument.name, before.side, before.firm, {}, PriceText(after.price),
          QtyText(after.qty), id};
}

ActivityEvent MarketActivity::CancelQuote(Instrument& instrument, std::uint32_t id, std::vector<RowChange>& changes) {
  // Copied first, as Observe takes the entry out of the book and the side and price are needed
  // after that.
  const Resting resting = instrument.book.at(id);
  RowChange change;
  if (!data_.Table("Quote")->Erase(id, change)) return {};
  changes.push_back(std::move(change));
  Observe({changes.back()});
  RefreshMarket(instrument, {{resting.side, resting.price}}, changes);
  return {ActivityEvent::kCancel, instrument.name, resting.side, resting.firm, {}, PriceText(resting.price),
          QtyText(resting.qty), id};
}

// Here side is the side of the resting quotes, and the incoming order stands on the opposite one.
ActivityEvent MarketActivity::Trade(Instrument& instrument, char side, std::vector<RowChange>& changes) {
  // An order of a played firm that takes the best price of the side, as far as the firms it may take
  // stand there first; what it cannot take at that price is dropped.
  const auto [best, bestSize] = Best(instrument, side);
  (void)bestSize;
  if (best == 0) return {};
  // The first order in line at that price.
  const std::uint32_t first = matching_.FirstInLine(instrument.name, side);
  // If matching names an order that this book does not hold, there is no trade.
  if (instrument.book.count(first) == 0) return {};
  const std::string contra = instrument.book.at(first).firm;
  std::vector<const Player*> takers;
  for (const Player& player : players_)
    if (player.name != contra) takers.push_back(&player);
  if (takers.empty()) return {};
  const Player& init = *takers[Below(takers.size())];
  // Lets the order take quotes of played firms that are marked touchable, or of any firm when the
  // settings allow it, but never one of the taker's own. The same test goes to Reachable and
  // Enter, so the quantity is sized by the rule it is later matched by.
  const OrderMatching::MayTake mayTake = [this, &init](std::uint32_t id, const std::string& firm) {
    return firm != init.name && ((touchable_.count(id) != 0 && PlayerOf(firm) != nullptr) || settings_.tradeOtherOrders);
  };
  const __int128 reachable = matching_.Reachable(instrument.name, side == 'B' ? 'A' : 'B', best, mayTake);
  // One to 30 lots, cut down to what can be reached at the best price; zero means that nothing
  // there may be taken.
  const __int128 qty = std::min<__int128>(reachable, static_cast<__int128>(1 + Below(30)) * (instrument.bond ? 5 : 10));
  if (qty <= 0) return {};

  SandboxTable& table = *data_.Table("Quote");
  const std::string moment = NowText();
  SandboxRow order;
  // The row is only built here and handed to the matching; its price is the best price, so that is
  // the limit it trades at.
  if (!table.MakeRow(table.NextId(), {{"moment", moment},
                                      {"type", side == 'B' ? "A" : "B"},
                                      {"issueID", std::to_string(instrument.issueId)},
                                      {"issue_name", instrument.name},
                                      {"i_code", instrument.iCode},
                                      {"firmID", std::to_string(init.id)},
                                      {"firm_name", init.name},
                                      {"wks", init.wks},
                                      {"price", PriceText(best)},
                                      {"qty", QtyText(qty)},
                                      {"init_qty", QtyText(qty)},
                                      {"paycond", "U"},
                                      {"delivery_days", "2"},
                                      {"change", "N"},
                                      {"settl_pair", PairOf(init, instrument)},
                                      {"visible", "1"},
                                      {"lstg", instrument.lstg},
                                      {"order_type", "1"},
                                      {"catalyst", "1"},
                                      {"leave", "0"}},
                     order, nullptr))
    return {};
  // The caller's list may already hold changes. Remembering its length lets Observe be given just
  // those that the matching adds.
  const std::size_t from = changes.size();
  const OrderMatching::Result result = matching_.Enter(std::move(order), false, moment, changes, mayTake);
  if (result.traded == 0) return {};
  Observe(std::vector<RowChange>(changes.begin() + static_cast<std::ptrdiff_t>(from), changes.end()));
  RefreshMarket(instrument, {{side, best}}, changes);
  // contra names the firm that stood first in line, even when the order went on to take quotes of
  // others as well.
  return {ActivityEvent::kTrade, instrument.name, side, init.name, contra, PriceText(best), QtyText(result.traded),
          result.taken.front()};
}

ActivityEvent MarketActivity::News(std::vector<RowChange>& changes) {
  static const char* const kSubjects[] = {"%s raises its outlook", "%s signs a supply contract",
                                          "%s appoints a new chief executive", "%s reports quarterly results",
                                          "%s opens a new plant", "%s plans a share buyback"};
  const Instrument& instrument = instruments_[Below(instruments_.size())];
  // The company by the first word of the full name, and the instrument by its code as traders write
  // it, which the news window marks in the text and news rules look for as a word. Keywords name the
  // instrument on a line of its own, ended by a line feed as every keyword line is.
  const std::string company = instrument.fullName.substr(0, instrument.fullName.find(' '));
  // Each subject has to contain "%s", since replace throws when find comes back empty-handed. For
  // the full name "Alpha Beta" and the name "AB" it yields "Alpha (AB) opens a new plant".
  std::string subject = kSubjects[Below(std::size(kSubjects))];
  subject.replace(subject.find("%s"), 2, company + " (" + instrument.name + ")");
  SandboxTable& news = *data_.Table("News");
  if (!Put("News", news.NextId(),
           {{"moment", NowText()},
            {"source_id", "WIRE"},
            {"priority", "0"},
            {"category", "company"},
            {"subject", subject},
            {"keywords", instrument.name + "\n"},
            {"body", subject + "."}},
           changes))
    return {};
  ActivityEvent event;
  event.kind = ActivityEvent::kNews;
  event.issue = instrument.name;
  return event;
}

// Refreshes the market rows for quote changes made elsewhere. The books must have observed those
// changes already, because the totals are read from them and not from the rows passed in.
void MarketActivity::AdjustLevels(const std::vector<RowChange>& changes, std::vector<RowChange>& levelChanges) {
  const QuoteColumns& columns = quoteColumns_;
  // Levels are gathered per book first, so one touched by many changes is refreshed once.
  std::map<std::size_t, std::set<std::pair<char, __int128>>> touched;
  const auto touch = [&](const SandboxRow& row) {
    const auto found = booksByName_.find(TextCell(quotes_, row, columns.issueName));
    const std::string_view side = row.CellAt(columns.type);
    if (found == booksByName_.end() || side.empty() || (side[0] != 'A' && side[0] != 'B')) return;
    touched[found->second].insert({side[0], CellUnits(quotes_, row, columns.price)});
  };
  for (const RowChange& change : changes) {
    if (!SameName(change.table, "Quote")) continue;
    // An update touches both its old and its new level, an insert only the new one and a delete
    // only the old one.
    if (change.kind != RowChange::kInsert) touch(change.before);
    if (change.kind != RowChange::kDelete) touch(change.after);
  }
  for (const auto& [index, levels] : touched) RefreshMarket(books_[index], levels, levelChanges);
}

void MarketActivity::RefreshMarket(Instrument& instrument, const std::set<std::pair<char, __int128>>& levels,
                                   std::vector<RowChange>& changes) {
  RefreshLevels(instrument, levels, changes);
  RefreshIssue(instrument, changes);
}

// Makes the Aggregate row of each given level match the book's total: erased at zero, updated if
// there is one, otherwise created. levels_ is kept up here directly, so these changes need not go
// through Observe.
void MarketActivity::RefreshLevels(Instrument& instrument, const std::set<std::pair<char, __int128>>& levels,
                                   std::vector<RowChange>& changes) {
  const std::string moment = NowText();
  for (const auto& [side, price] : levels) {
    const auto tallied = instrument.levelTotals.find({side, price});
    const __int128 total = tallied == instrument.levelTotals.end() ? 0 : tallied->second;
    const auto key = std::make_tuple(instrument.name, side, price);
    const auto found = levels_.find(key);
    if (total == 0) {
      RowChange change;
      // The id is dropped only after the table gave up the row; if the erase fails, the level
      // stays known.
      if (found != levels_.end() && data_.Table("Aggregate")->Erase(found->second, change)) {
        changes.push_back(std::move(change));
        levels_.erase(found);
      }
      continue;
    }
    const CellTexts texts{{"moment", moment}, {"qty", QtyText(total)}};
    if (found != levels_.end()) {
      // An existing row already has its side, instrument and price, so just the moment and
      // quantity are written.
      Put("Aggregate", found->second, texts, changes);
      continue;
    }
    const std::uint32_t id = data_.Table("Aggregate")->NextId();
    CellTexts fresh = texts;
    fresh.insert(fresh.end(), {{"type", std::string(1, side)},
                               {"issueID", std::to_string(instrument.issueId)},
                               {"issue_name", instrument.name},
                               {"lstg", instrument.lstg},
                               {"price", PriceText(price)}});
    // Remembered only once the row is written, or later refreshes would update an id that does not
    // exist.
    if (Put("Aggregate", id, fresh, changes)) levels_[key] = id;
  }
}

// Writes the best price and size of both sides into the instrument's Issue row, by comparing the
// book with what the row shows now.
void MarketActivity::RefreshIssue(Instrument& instrument, std::vector<RowChange>& changes) {
  const std::string moment = NowText();
  SandboxTable& issues = *data_.Table("Issue");
  const SandboxRow* row = issues.Find(instrument.issueId);
  if (row == nullptr) return;
  CellTexts texts;
  CellTexts still;
  for (const char side : {'B', 'A'}) {
    const std::string prefix = side == 'B' ? "bid_" : "ask_";
    const auto [best, size] = Best(instrument, side);
    const __int128 was = CellUnits(issues, *row, prefix + "inside_price");
    // Price and size must both be the same for a side to count as unmoved.
    if (best == was && size == CellUnits(issues, *row, prefix + "inside_size")) {
      // A side that did not move tells the alerts nothing new.
      still.emplace_back(prefix + "change_alert", " ");
      continue;
    }
    texts.insert(texts.end(), {{prefix + "inside_price", PriceText(best)},
                               {prefix + "best_price", PriceText(best)},
                               {prefix + "inside_size", QtyText(size)},
                               {prefix + "changed", moment}});
    if (best != was) {
      // The direction stays with the side for the market windows; the alert column says it moved now.
      const char* direction = best > was ? "U" : "D";
      texts.insert(texts.end(), {{prefix + "change", direction}, {prefix + "change_alert", direction}});
    } else {
      texts.emplace_back(prefix + "change_alert", " ");
    }
  }
  // still is kept apart for this test: blank alert texts alone must not cause a write. When the
  // other side did move, they are added so that an old alert on this one is cleared.
  if (texts.empty()) return;
  texts.insert(texts.end(), still.begin(), still.end());
  Put("Issue", instrument.issueId, texts, changes);
}

// Updates the row with this id, or creates it, and records the change. Columns not named in texts
// keep their values in an existing row.
bool MarketActivity::Put(const std::string& table, std::uint32_t id, const CellTexts& texts,
                         std::vector<RowChange>& changes) {
  SandboxTable& target = *data_.Table(table);
  SandboxRow row;
  if (const SandboxRow* existing = target.Find(id)) {
    // The texts are applied to a copy, so a refused text returns false with the table and the list
    // of changes as they were.
    row = *existing;
    if (!target.ApplyTexts(row, texts, nullptr)) return false;
  } else if (!target.MakeRow(id, texts, row, nullptr)) {
    return false;
  }
  changes.push_back(target.Put(std::move(row)));
  return true;
}
