/*
 * Builds two statistics records per instrument from a firm's quotes: what is required, and what
 * was achieved. Compose groups the quotes by instrument, derives the obligations from a hash of
 * the name, sums what the quotes hold, scales those sums with random draws and compares the result
 * with the first variant of the obligations. Figures carries plain doubles until Put converts them
 * into the record's packed fields. The random state lives in the reporter, so the achieved figures
 * depend on how many draws were made before.
 */
#include "sandbox/MMStatReport.h"

#include "link/Bcd.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Stable per instrument: the same name asks the same obligations in every report.
std::uint64_t NameHash(const std::string& name) {
  std::uint64_t hash = 1469598103934665603ull;
  // Reading the characters as unsigned keeps the hash the same whether char is signed or not;
  // overflow simply wraps.
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

void Percent(std::uint8_t (&field)[4], double value) {
  // A value the conversion refuses leaves zero bytes, never a half-written field.
  if (BcdFromDouble(field, kBcdPercent, std::clamp(value, 0.0, 9999.0)) != kResultOk) std::memset(field, 0, 4);
}

void Money(std::uint8_t (&field)[13], double value) {
  if (BcdFromDouble(field, kBcdMoney, value) != kResultOk) std::memset(field, 0, 13);
}

// The upper bound lies below 2^32, so the cast is defined for large values; fractions are cut,
// 12.9 becoming 12.
std::uint32_t Count(double value) { return static_cast<std::uint32_t>(std::clamp(value, 0.0, 4.0e9)); }

void Name(char (&field)[8], const std::string& name) {
  std::memset(field, 0, sizeof field);
  // At most seven characters are copied, so the zero set before remains as terminator.
  std::memcpy(field, name.data(), std::min(name.size(), sizeof field - 1));
}

// The figures of one spread variant, in plain numbers.
struct Figures {
  double spread = 0;        // percent of the mid price
  double volumeSpread = 0;  // percent, across every level quoted
  double bidVolume = 0, askVolume = 0;
  double bidAmount = 0, askAmount = 0;
  double bidNumber = 0, askNumber = 0;
};

// Variant 0 fills the members ending in 1, and variant 1 those ending in 2.
void Put(MsgMMStat& record, int variant, const Figures& f) {
  auto& spread = variant ? record.spread2 : record.spread1;
  auto& volumeSpread = variant ? record.volumeSpread2 : record.volumeSpread1;
  Percent(spread, f.spread);
  Percent(volumeSpread, f.volumeSpread);
  (variant ? record.askNumber2 : record.askNumber1) = Count(f.askNumber);
  Money(variant ? record.askAmount2 : record.askAmount1, f.askAmount);
  (variant ? record.askVolume2 : record.askVolume1) = Count(f.askVolume);
  (variant ? record.bidNumber2 : record.bidNumber1) = Count(f.bidNumber);
  Money(variant ? record.bidAmount2 : record.bidAmount1, f.bidAmount);
  (variant ? record.bidVolume2 : record.bidVolume1) = Count(f.bidVolume);
}

struct Book {
  std::string issue;
  std::vector<MMQuoteFact> quotes;
};

}  // namespace

double MMStatReporter::Between(double low, double high) {
  // xorshift64*
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const std::uint64_t draw = state_ * 2685821657736338717ull;
  // The upper 53 bits divided by 2^53 give a fraction from 0 to just under 1. A zero state would
  // stay zero for good, which is why Reseed replaces it with 1.
  return low + (high - low) * static_cast<double>(draw >> 11) / 9007199254740992.0;
}

std::vector<MsgMMStat> MMStatReporter::Compose(const std::vector<MMQuoteFact>& quotes, const Moment& now) {
  std::vector<Book> books;
  std::map<std::string, std::size_t> byIssue;
  for (const MMQuoteFact& quote : quotes) {
    // emplace keeps an index already there, so books.size() is used just for a new name, whose
    // book is pushed next.
    const auto [it, added] = byIssue.emplace(quote.issue, books.size());
    if (added) books.push_back({quote.issue, {}});
    books[it->second].quotes.push_back(quote);
  }
  std::vector<MsgMMStat> records;
  for (const Book& book : books) {
    // The obligations: fixed by the instrument, the second variant looser than the first.
    const std::uint64_t h = NameHash(book.issue);
    Figures required[2];
    // A hash with h % 5 equal to 3 asks a spread of 2.5 % and a volume spread of 3.75 %.
    required[0].spread = 1.0 + static_cast<double>(h % 5) * 0.5;  // 1 % to 3 %
    required[0].volumeSpread = required[0].spread * 1.5;
    required[0].bidVolume = required[0].askVolume = 100.0 * static_cast<double>(1 + (h >> 8) % 4);
    required[0].askNumber = static_cast<double>(1 + (h >> 16) % 3);  // the required number, either side
    required[0].bidNumber = 0;
    required[0].askAmount = 0;
    // The required amount, either side: what the required volume is worth at the instrument's prices.
    double mid = 0;
    for (const MMQuoteFact& q : book.quotes) mid = std::max(mid, q.price);
    // mid holds the highest quoted price here, not an average. A volume of 200 at a highest price
    // of 50 asks an amount of 10000; without a positive price 100 is used.
    required[0].bidAmount = required[0].bidVolume * (mid > 0 ? mid : 100.0);
    required[1] = required[0];
    required[1].spread *= 2;
    required[1].volumeSpread *= 2;
    required[1].bidVolume = required[1].askVolume = required[0].bidVolume / 2;
    required[1].bidAmount = required[0].bidAmount / 2;

    // What the quotes hold now, then what the period held.
    Figures held;
    double bestBid = 0, bestAsk = 0, worstBid = 0, worstAsk = 0;
    for (const MMQuoteFact& q : book.quotes) {
      if (q.qty <= 0 || q.price <= 0) continue;
      // Any side other than 'B' is counted as an ask.
      const bool bid = q.side == 'B';
      (bid ? held.bidVolume : held.askVolume) += q.qty;
      (bid ? held.bidAmount : held.askAmount) += q.qty * q.price;
      (bid ? held.bidNumber : held.askNumber) += 1;
      if (bid) {
        bestBid = std::max(bestBid, q.price);
        worstBid = worstBid == 0 ? q.price : std::min(worstBid, q.price);
      } else {
        bestAsk = bestAsk == 0 ? q.price : std::min(bestAsk, q.price);
        worstAsk = std::max(worstAsk, q.price);
      }
    }
    if (bestBid > 0 && bestAsk > 0) {
      // The difference over the average of both prices, in percent: bid 99 and ask 101 give 2 *
      // 200 / 200 = 2.
      held.spread = (bestAsk - bestBid) * 200.0 / (bestAsk + bestBid);
      held.volumeSpread = (worstAsk - worstBid) * 200.0 / (worstAsk + worstBid);
    }
    // The draws for size, width and time are taken in this order for each instrument; changing it
    // changes the reports a seed gives.
    const double size = Between(0.4, 1.3);
    const double width = Between(0.7, 2.5);
    Figures actual = held;
    for (double* value : {&actual.bidVolume, &actual.askVolume, &actual.bidAmount, &actual.askAmount})
      *value *= size;
    // A side without quotes keeps no spread: the widest the maker may quote is reported.
    if (held.spread == 0) actual.spread = actual.volumeSpread = required[1].volumeSpread * 2;
    actual.spread = std::max(actual.spread * width, 0.01);
    // The spread over all levels is never reported narrower than the one at the best prices.
    actual.volumeSpread = std::max(actual.volumeSpread * width, actual.spread);
    const double timeShare = Between(55, 100);
    const double requiredTime = 80;

    const Figures& r = required[0];
    // Both sides are held against bidAmount and askNumber, because the other two requirements are
    // left at 0.
    const bool met = actual.bidVolume >= r.bidVolume && actual.askVolume >= r.askVolume &&
                     actual.bidAmount >= r.bidAmount && actual.askAmount >= r.bidAmount &&
                     actual.spread <= r.spread && actual.volumeSpread <= r.volumeSpread &&
                     actual.bidNumber >= r.askNumber && actual.askNumber >= r.askNumber && timeShare >= requiredTime;

    MsgMMStat requirement{};
    Name(requirement.name, book.issue);
    requirement.kind = 'R';
    Put(requirement, 0, required[0]);
    Put(requirement, 1, required[1]);
    Percent(requirement.timeShare, requiredTime);
    Percent(requirement.periodValue, requiredTime);
    std::strcpy(requirement.periodName, "Main session");
    requirement.field82 = now;
    records.push_back(requirement);

    // Starting from the requirement keeps the name, the period and the moment the same in both
    // records.
    MsgMMStat achieved = requirement;
    achieved.kind = met ? 'Y' : 'N';
    // What was achieved does not depend on the variant, so both get the same figures.
    Put(achieved, 0, actual);
    Put(achieved, 1, actual);
    Percent(achieved.timeShare, timeShare);
    Percent(achieved.periodValue, timeShare);
    records.push_back(achieved);
  }
  return records;
}
