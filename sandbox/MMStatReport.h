#pragma once
// The market-making statistics the exchange reports to a market maker: for each instrument on which
// the firm keeps market-making quotes, the obligations (a requirement record, kind 'R') and what the
// maker achieved (an actual record, 'Y' when every obligation is met, 'N' when one is not).
#include "link/Moment.h"
#include "link/Transactions.h"

#include <cstdint>
#include <string>
#include <vector>

// One market-making quote of the firm as the Quote table holds it.
struct MMQuoteFact {
  std::string issue;
  char side = 'B';  // 'B' bid, 'A' ask
  double price = 0;
  double qty = 0;
};

// Composes the records from the firm's quotes. The obligations of an instrument are fixed by its name;
// the achieved figures follow the quotes, scaled by a draw of the reporter's random sequence each report
// (what the maker held over the period rather than at this moment), so that obligations come and go.
class MMStatReporter {
 public:
  explicit MMStatReporter(std::uint64_t seed = 1) { Reseed(seed); }
  void Reseed(std::uint64_t seed) { state_ = seed ? seed : 1; }

  // The requirement record, then the actual record, of each instrument the quotes are on, in the order
  // of the instruments' first quote.
  std::vector<MsgMMStat> Compose(const std::vector<MMQuoteFact>& quotes, const Moment& now);

 private:
  // A draw in [low, high).
  double Between(double low, double high);

  std::uint64_t state_ = 1;
};
