#pragma once

#include "sandbox/CellValues.h"
#include "sandbox/OrderMatching.h"
#include "sandbox/SandboxDataSet.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

// How the other traders act on a data set: [SANDBOX] of the data set's "Sandbox.ini", each key
// overridden by [SANDBOX] of the workstation's or exchange's settings file.
struct ActivitySettings {
  double rate = 0;          // Activity: events a second; 0 plays none
  std::uint64_t seed = 1;   // Seed: the same seed plays the same events on the same data set
  std::vector<std::string> firms;  // Firms: the firms played; none named: every live firm but the local user's
  bool tradeOtherOrders = false;   // TradeOtherOrders: trades may take the orders of firms not played
  unsigned mmStatSeconds = 0;      // MMStatistics: seconds between market-making statistics reports; 0 none

  // `settingsFile` may be empty (the data set's file alone); missing files and keys keep the defaults.
  static ActivitySettings Read(const std::string& dataSetFolder, const std::string& settingsFile);
};

// One event the other traders made.
struct ActivityEvent {
  enum Kind { kNone, kQuote, kChange, kCancel, kTrade, kNews };
  Kind kind = kNone;
  std::string issue;
  char side = ' ';        // of the quote made, changed, cancelled or taken
  std::string firm;       // who acted
  std::string contra;     // a trade: the firm whose quote was taken
  std::string price;      // the quote's (new) price, the trade's price
  std::string qty;        // the quote's (new) quantity, the trade's quantity
  std::uint32_t quoteId = 0;

  // "trade GOMIQ A 267.84000 20 KAPPA<-OMEGA #17"
  std::string Describe() const;
};

// The other firms' activity on the sandbox's market: new quotes around each instrument's price, changes
// and cancels, executions that print trades and move the instrument's last price and day volume, and
// news items now and then. Each event changes the tables as a transaction from a workstation would
// (the Quote, Trade, Asset, Issue, Aggregate and News rows), and the exchange publishes the changes like
// any other. Its quotes never reach the other side of the book, so it never leaves a book crossed or
// locked; its executions are immediate-or-cancel orders at the best price of the side they take, entered
// through the exchange's matching (OrderMatching) like a user's. It acts only for the firms it plays and
// changes or cancels only their quotes; its executions aim at the orders of firms it does not play (the
// user's among them) only when the settings allow it (TradeOtherOrders), and otherwise leave a side alone
// whose first order in time at the best price is one of theirs. It keeps each touched instrument's best
// prices and sizes (with the change directions 'U' and 'D') and the Aggregate levels equal to its book.
// Not locked: the exchange that owns it serialises every call.
class MarketActivity {
 public:
  using Random = std::function<std::uint64_t()>;
  using WallClock = std::function<MomentBytes()>;

  MarketActivity(SandboxDataSet& data, OrderMatching& matching)
      : data_(data), matching_(matching), quotes_(*data.Table("Quote")), quoteColumns_(quotes_.Shape()) {}

  // Takes the settings and indexes the loaded tables; `localFirm` is left out of the firms played
  // when the settings name none. The random source restarts from the seed.
  void Configure(const ActivitySettings& settings, const std::string& localFirm);
  const ActivitySettings& Settings() const { return settings_; }
  // The random source and the clock the events' moments come from (tests make both fixed).
  void SetRandom(Random random) { random_ = std::move(random); }
  void SetWallClock(WallClock clock) { wallClock_ = std::move(clock); }
  MomentBytes Now() const { return wallClock_(); }

  // Draws and applies one event; the changes made are appended. kNone when nothing can be played
  // (no instrument with a book, no firm to play).
  ActivityEvent Step(std::vector<RowChange>& changes);
  // Every change published by the exchange passes here, so that the books stay exact whoever made them.
  void Observe(const std::vector<RowChange>& changes);
  // The Aggregate levels of every instrument, side and price that the Quote changes touched, made equal
  // to the active quantity resting there (a level comes with its first active quote and goes with the
  // last; stop orders still waiting for their price count nothing), and those instruments' best prices
  // and sizes in their Issue rows; the changes are appended. For changes that did not come from this
  // activity's own events, which keep their levels themselves.
  void AdjustLevels(const std::vector<RowChange>& changes, std::vector<RowChange>& levelChanges);

 private:
  struct Resting {
    char side = 'B';
    __int128 price = 0;  // in units of 10^-5
    __int128 qty = 0;
    std::string firm;
    bool active = true;  // not a stop order waiting for its price
  };
  struct Instrument {
    std::uint32_t issueId = 0;
    std::string name;
    std::string iCode;
    std::string lstg;
    std::string currency;
    std::string priceCurrency;
    std::string fullName;
    bool bond = false;
    std::map<std::uint32_t, Resting> book;  // every quote of the instrument, by row id
    // The active quantity at each side and price of the book, kept with it: a level is refreshed
    // without walking a deep book.
    std::map<std::pair<char, __int128>, __int128> levelTotals;
  };
  struct Player {
    std::string name;
    std::uint32_t id = 0;
    std::string wks;
    std::map<std::string, std::string> pairs;  // settlement pair by currency
    std::string anyPair;
  };

  std::uint64_t Draw();
  std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : Draw() % n; }
  std::string NowText() const;
  const Player* PlayerOf(const std::string& firm) const;
  std::string PairOf(const Player& player, const Instrument& instrument) const;
  bool Touchable(std::uint32_t id, const Resting& resting) const;
  std::vector<std::uint32_t> TouchableIds(const Instrument& instrument, char side, bool forTrade) const;
  // The best price and its total on a side (0, 0 for an empty side).
  std::pair<__int128, __int128> Best(const Instrument& instrument, char side) const;

  ActivityEvent NewQuote(Instrument& instrument, char side, std::vector<RowChange>& changes);
  ActivityEvent ChangeQuote(Instrument& instrument, std::uint32_t id, std::vector<RowChange>& changes);
  ActivityEvent CancelQuote(Instrument& instrument, std::uint32_t id, std::vector<RowChange>& changes);
  ActivityEvent Trade(Instrument& instrument, char side, std::vector<RowChange>& changes);
  ActivityEvent News(std::vector<RowChange>& changes);

  // The Aggregate levels of the prices an event touched.
  void RefreshLevels(Instrument& instrument, const std::set<std::pair<char, __int128>>& levels,
                     std::vector<RowChange>& changes);
  // The instrument's best prices and sizes in its Issue row.
  void RefreshIssue(Instrument& instrument, std::vector<RowChange>& changes);
  // The instrument's best prices and the Aggregate levels of the prices an event touched.
  void RefreshMarket(Instrument& instrument, const std::set<std::pair<char, __int128>>& levels,
                     std::vector<RowChange>& changes);
  // A quote put into or taken out of its instrument's book, with the level totals.
  static void AddResting(Instrument& instrument, std::uint32_t id, const Resting& resting);
  static void RemoveResting(Instrument& instrument, std::uint32_t id);
  // One Quote change applied to both sets of books, its cells read once.
  void ObserveQuote(const RowChange& change);
  bool Put(const std::string& table, std::uint32_t id, const CellTexts& texts, std::vector<RowChange>& changes);
  void Index();

  SandboxDataSet& data_;
  OrderMatching& matching_;
  const SandboxTable& quotes_;
  const QuoteColumns quoteColumns_;
  ActivitySettings settings_;
  Random random_;
  std::uint64_t state_ = 0;
  WallClock wallClock_ = &MomentNow;
  std::vector<Instrument> instruments_;
  std::unordered_map<std::string, std::size_t> byName_;  // instrument index by name
  // Every instrument's book (also those the activity does not play), for the Aggregate levels.
  std::vector<Instrument> books_;
  std::unordered_map<std::string, std::size_t> booksByName_;
  std::vector<Player> players_;
  std::set<std::uint32_t> touchable_;  // quotes of played firms the activity may change
  std::map<std::tuple<std::string, char, __int128>, std::uint32_t> levels_;  // Aggregate row by level
};
