#pragma once

#include "sandbox/SandboxDataSet.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

// The exchange's continuous market: an order (a Quote row) that reaches the other side of its
// instrument's book trades at once against the resting orders by price, then time (moment, then id),
// each at the resting order's own price, as far as its quantity and its terms go. A limit order's rest
// stays in the book for its duration; an immediate-or-cancel order (leave 0) and a market order
// (order_type 0) drop what does not trade at once; an all-or-none order (all_non 1) trades its whole
// quantity or nothing: it rests whole for its duration, and an order meeting it in the book takes it
// only whole (an order too small for it passes it by). Stop orders waiting for their price (catalyst 0) take
// no part. Each trade writes what the exchange's own does: the done trade in Trade (both firms, their
// workstations, settlement pairs, actions 'P' purchase and 'S' sale, the quotes' ids, the settlement
// date from the instrument's delivery days), both Quote rows reduced or gone, both firms' money and
// securities in Asset, and the instrument's trade statistics in Issue. The best prices and the
// Aggregate levels follow the Quote changes elsewhere (MarketActivity).
// Not locked: the exchange that owns it serialises every call.
// The Quote columns read on every change of an order, found once by name (-1 when absent).
struct QuoteColumns {
  explicit QuoteColumns(const TableShape& quote);
  int issueName, firmName, type, price, qty, catalyst, allNon, moment;
};

class OrderMatching {
 public:
  explicit OrderMatching(SandboxDataSet& data);

  // The books from the loaded Quote table.
  void Index();
  // Every published change passes here, so that the books stay the Quote table's whoever changed it.
  void Observe(const std::vector<RowChange>& changes);

  // Whether an order may take the resting order `id` of `firm` (the activity's trades aim only at the
  // orders its settings let it take); the first it may not take ends the order's walk of the book.
  using MayTake = std::function<bool(std::uint32_t id, const std::string& firm)>;

  struct Result {
    __int128 traded = 0;             // quantity traded
    __int128 left = 0;               // quantity left in the book (0 when the order does not rest)
    std::vector<std::uint32_t> trades;  // the Trade rows made, in order
    std::vector<std::uint32_t> taken;   // the resting orders traded against, in order
  };
  // Enters the order `row` into its book: `replacing` tells that a Quote row of that id is there
  // already (a replaced order). What trades is traded; the rest is put into Quote or, when it cannot
  // rest, the row is removed. `moment` ("yyyy/mm/dd hh:mm:ss.hh") is the trades' moment. The changes
  // are appended in the order made.
  Result Enter(SandboxRow row, bool replacing, const std::string& moment, std::vector<RowChange>& changes,
               const MayTake& mayTake = {});

  // The quantity of the other side that an order of `side` at `price` (0: any price) for `wanted`
  // (0: any quantity) would reach at once, stopping where `mayTake` says no; a resting all-or-none order
  // counts only where it fits whole into what is still wanted.
  __int128 Reachable(const std::string& issue, char side, __int128 price, const MayTake& mayTake = {},
                     __int128 wanted = 0) const;
  // The id of the first order in line on a side of an instrument's book; 0 when the side is empty.
  std::uint32_t FirstInLine(const std::string& issue, char side) const;

 private:
  // A resting order's place: better prices first (bids high to low, asks low to high), then moment, then id.
  using Key = std::tuple<__int128, std::string, std::uint32_t>;
  struct Resting {
    __int128 price = 0;
    __int128 qty = 0;
    std::string firm;
    bool allOrNone = false;
  };
  struct Book {
    std::map<Key, Resting> sides[2];  // 0 bids, 1 asks
  };
  struct Place {
    std::string issue;
    int side = 0;
    Key key;
  };

  void Add(const SandboxRow& row);
  void Remove(std::uint32_t id);
  // One trade of `qty` at `price` between the incoming order and the resting one.
  std::uint32_t WriteTrade(const SandboxRow& taker, const SandboxRow& resting, __int128 qty, __int128 price,
                           const std::string& moment, std::vector<RowChange>& changes);
  void MoveAssets(const SandboxRow& buyer, const SandboxRow& seller, const SandboxRow& issue, __int128 qty,
                  __int128 volumeCents, std::vector<RowChange>& changes);
  void TradeStatistics(const SandboxRow& issue, __int128 qty, __int128 price, __int128 volumeCents,
                       const std::string& moment, std::vector<RowChange>& changes);
  bool Put(SandboxTable& table, std::uint32_t id, const CellTexts& texts, std::vector<RowChange>& changes);

  SandboxDataSet& data_;
  const SandboxTable& quotes_;
  const QuoteColumns columns_;
  std::unordered_map<std::string, Book> books_;  // by instrument name
  std::unordered_map<std::uint32_t, Place> places_;  // by Quote row id
};

// Units of 10^-decimals as a cell text ("-12.50000").
std::string UnitsText(__int128 units, int decimals);
// A packed-decimal cell of a named column in units of 10^-decimals (0 when absent or bad).
__int128 CellUnits(const SandboxTable& table, const SandboxRow& row, std::string_view column);
// The same of the column at that index (-1: absent).
__int128 CellUnits(const SandboxTable& table, const SandboxRow& row, int column);
