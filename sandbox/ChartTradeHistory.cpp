/*
 * Keeps two separate stores for the charts: history_, the trades of earlier days by instrument,
 * and quotes_, the bid and ask each done trade met, by trade id. Load reads the history file and
 * hands its text to LoadText, which turns each line's count of trading days into a date before the
 * anchor day and sorts the trades by time. ObserveLoaded fills quotes_ afresh from a whole data
 * set and Observe keeps it up to date from batches of row changes; both look the prices up through
 * Record. Loading a history leaves quotes_ alone.
 */
#include "sandbox/ChartTradeHistory.h"

#include "sandbox/CellValues.h"
#include "sandbox/SandboxDataSet.h"

#include "link/OleDate.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Trading days a history may count back (some years; a larger number is a mistake in the file).
constexpr long kHistoryMostDaysBack = 3000;

constexpr std::array<std::string_view, 7> kHistoryColumns = {"issue_name", "day", "time", "price", "qty", "bid", "ask"};
// Must stay in the order of kHistoryColumns, since these values index both the names and the
// positions found in the header.
enum HistoryColumn { kHistoryIssue, kHistoryDay, kHistoryTime, kHistoryPrice, kHistoryQty, kHistoryBid, kHistoryAsk };

// Empty cells are kept, so positions stay true to the header: two tabs in a row give an empty cell
// between them. The cells are views into the line and live no longer than its text.
std::vector<std::string_view> HistorySplitTabs(std::string_view line) {
  std::vector<std::string_view> cells;
  for (std::size_t from = 0;;) {
    const std::size_t tab = line.find('\t', from);
    cells.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
    if (tab == std::string_view::npos) return cells;
    from = tab + 1;
  }
}

bool HistoryNumber(std::string_view text, double& value) {
  if (text.empty()) return false;
  // The fixed format stops at an exponent, so "1e5" fails the test that the whole text was read.
  // "inf" and "nan" do parse, hence the test for a finite value.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value >= 0;
}

bool HistoryWhole(std::string_view text, long& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// "hh:mm:ss" into the moment's time.
bool HistoryTime(std::string_view text, Moment& moment) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  // The parts start at characters 0, 3 and 6. Two characters such as "-5" parse as a whole number,
  // hence the test for values below zero.
  long parts[3] = {};
  for (std::size_t i = 0; i < 3; ++i)
    if (!HistoryWhole(text.substr(i * 3, 2), parts[i]) || parts[i] < 0) return false;
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  moment.hour = static_cast<std::uint8_t>(parts[0]);
  moment.minute = static_cast<std::uint8_t>(parts[1]);
  moment.second = static_cast<std::uint8_t>(parts[2]);
  moment.hundredths = 0;
  return true;
}

bool HistoryWeekend(const Moment& day) {
  const int weekDay = GetWeekDay(day);
  return weekDay == 0 || weekDay == 6;
}

// The date `back` trading days before the day (time cleared); `days` keeps those found, days[0]
// being the day itself.
Moment HistoryTradingDaysBefore(std::vector<Moment>& days, long back) {
  // The list grows only as far as the largest count met so far, and later lines reuse it. Weekends
  // are stepped over, holidays are not: from a Monday, 1 back is the Friday before and 5 back the
  // Monday before. The caller must put the starting day in first.
  while (days.size() <= static_cast<std::size_t>(back)) {
    Moment m = days.back();
    do AddToMoment(m, kMomentDays, -1);
    while (HistoryWeekend(m));
    days.push_back(m);
  }
  return days[static_cast<std::size_t>(back)];
}

Moment HistoryMoment(const std::string& cell) {
  Moment m{};
  if (cell.size() == sizeof m) std::memcpy(&m, cell.data(), sizeof m);
  return m;
}

}  // namespace

double CellDecimal(const SandboxTable& table, const SandboxRow& row, std::string_view column) {
  const int index = table.Shape().FindColumn(column);
  if (index < 0) return 0;
  const ColumnShape& shape = table.Shape().columns[static_cast<std::size_t>(index)];
  __int128 units = 0;
  // A missing column and bytes that are no valid number both give 0, which a caller cannot tell
  // from a real zero. Otherwise 10125 units with two decimals become 101.25.
  if (!BcdToUnits(table.Cell(row, column), shape.p1, shape.kind == 's', units)) return 0;
  return static_cast<double>(units) / std::pow(10.0, shape.p2);
}

std::vector<std::string> ChartTradeHistory::LoadText(std::string_view text, const std::string& fileName,
                                                      const Moment& anchor, const Moment& leaveOut) {
  history_.clear();
  std::vector<std::string> errors;
  std::array<int, kHistoryColumns.size()> at{};
  bool header = false;
  Moment day = anchor;
  day.hour = day.minute = day.second = day.hundredths = 0;
  std::vector<Moment> days = {day};
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> cells = HistorySplitTabs(line);
    const auto fail = [&](const std::string& reason) {
      errors.push_back(fileName + ":" + std::to_string(lineNumber) + ": " + reason);
    };
    if (!header) {
      for (std::size_t c = 0; c < kHistoryColumns.size(); ++c) {
        const auto found = std::find(cells.begin(), cells.end(), kHistoryColumns[c]);
        // Columns may stand in any order and unknown ones are ignored; of two with the same name
        // the first counts.
        at[c] = found == cells.end() ? -1 : static_cast<int>(found - cells.begin());
      }
      const auto missing = std::find(at.begin(), at.end(), -1);
      if (missing != at.end()) {
        const auto column = static_cast<std::size_t>(missing - at.begin());
        fail("the header has no column " + std::string(kHistoryColumns[column]));
        return errors;  // no line can be read without it
      }
      header = true;
      continue;
    }
    // A line shorter than the header yields empty cells, which the checks below refuse with a
    // message, so bid and ask must be written even when they are 0.
    const auto cell = [&](HistoryColumn c) {
      const auto index = static_cast<std::size_t>(at[c]);
      return index < cells.size() ? cells[index] : std::string_view();
    };
    ChartTrade trade;
    long back = 0;
    const std::string_view instrument = cell(kHistoryIssue);
    if (instrument.empty()) {
      fail("no instrument");
      continue;
    }
    if (!HistoryWhole(cell(kHistoryDay), back) || back < 1 || back > kHistoryMostDaysBack) {
      fail("the day \"" + std::string(cell(kHistoryDay)) + "\" is not a number of trading days back from 1 to " +
           std::to_string(kHistoryMostDaysBack));
      continue;
    }
    trade.moment = HistoryTradingDaysBefore(days, back);
    // Trades of the day to leave out are passed over without a message, before their time and
    // numbers are looked at.
    if (trade.moment.year == leaveOut.year && trade.moment.month == leaveOut.month && trade.moment.day == leaveOut.day)
      continue;
    if (!HistoryTime(cell(kHistoryTime), trade.moment)) {
      fail("the time \"" + std::string(cell(kHistoryTime)) + "\" is not hh:mm:ss");
      continue;
    }
    // Prices and quantities as large as the chart's reply carries them (16 digits, prices with 5 decimals).
    const struct {
      HistoryColumn column;
      double* value;
      double limit;
    } numbers[] = {{kHistoryPrice, &trade.price, 1e11},
                   {kHistoryQty, &trade.qty, 1e16},
                   {kHistoryBid, &trade.bid, 1e11},
                   {kHistoryAsk, &trade.ask, 1e11}};
    bool read = true;
    // A good number goes on to the next through the `continue`; a bad one ends the loop, so a line
    // reports one error at most. The limits follow from 16 digits: five decimals leave eleven for
    // the whole part, hence 1e11 for prices.
    for (const auto& number : numbers) {
      const std::string quoted = "the " + std::string(kHistoryColumns[number.column]) + " \"" +
                                 std::string(cell(number.column)) + "\"";
      if (!HistoryNumber(cell(number.column), *number.value)) {
        fail(quoted + " is not a number");
      } else if (*number.value >= number.limit) {
        fail(quoted + " is too large");
      } else {
        continue;
      }
      read = false;
      break;
    }
    if (!read) continue;
    if (trade.price <= 0) {
      fail("the price is 0");
      continue;
    }
    // Needs both the date and the time in the moment, so it comes after HistoryTime.
    trade.when = MomentToOleDate(trade.moment);
    history_[std::string(instrument)].push_back(trade);
  }
  // Text with nothing but comments or blank lines is reported too, while an entirely empty text is
  // not.
  if (!header && lineNumber > 0) errors.push_back(fileName + ": no header line");
  for (auto& [instrument, trades] : history_)
    std::stable_sort(trades.begin(), trades.end(),
                     [](const ChartTrade& a, const ChartTrade& b) { return a.when < b.when; });
  return errors;
}

std::vector<std::string> ChartTradeHistory::Load(const std::string& folder, const Moment& day,
                                                  const Moment& leaveOut) {
  // Cleared here as well as in LoadText, so that a file that is absent or cannot be read leaves no
  // trades of an earlier load. An absent file is no error.
  history_.clear();
  QFile file(QString::fromStdString(folder + "/" + kFileName));
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) return {"cannot read " + file.fileName().toStdString()};
  const QByteArray text = file.readAll();
  return LoadText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                  file.fileName().toStdString(), day, leaveOut);
}

// The date of the latest valid affirm moment among the trades, or that of `now` when there is
// none, with the time cleared.
Moment ChartTradeHistory::DataSetDay(const SandboxTable& trades, const Moment& now) {
  Moment latest{};
  for (const auto& [id, row] : trades.Rows()) {
    const Moment m = HistoryMoment(trades.Cell(row, "affirm_moment"));
    if (IsMomentNull(m) || ValidateMoment(m) != kResultOk) continue;
    if (IsMomentNull(latest) || CompareMoments(m, latest) > 0) latest = m;
  }
  Moment day = IsMomentNull(latest) ? now : latest;
  day.hour = day.minute = day.second = day.hundredths = 0;
  return day;
}

// The pointer leads into history_, so it must not be kept across another Load or LoadText.
const std::vector<ChartTrade>* ChartTradeHistory::TradesOf(std::string_view instrument) const {
  const auto found = history_.find(instrument);
  return found == history_.end() ? nullptr : &found->second;
}

void ChartTradeHistory::Observe(const std::vector<RowChange>& changes, const SandboxDataSet& data) {
  const SandboxTable* trades = data.Table("Trade");
  if (trades == nullptr) return;
  for (const RowChange& change : changes) {
    if (change.table != trades->Shape().name) continue;
    if (change.kind == RowChange::kDelete) {
      quotes_.erase(change.before.id);
      continue;
    }
    // A trade is done when it gets its affirm moment (a report only once it is confirmed).
    const std::string affirmed = trades->Cell(change.after, "affirm_moment");
    if (IsMomentNull(HistoryMoment(affirmed))) continue;
    // An update that leaves the affirm moment as it was must not record again: the quotes the
    // trade met would be replaced by those of the later update.
    if (change.kind == RowChange::kUpdate && trades->Cell(change.before, "affirm_moment") == affirmed) continue;
    Record(change.after.id, CellText(trades->Cell(change.after, "issue_name")), data, &changes);
  }
}

// With no batch to look back into, each trade gets the prices its instrument's row holds now.
void ChartTradeHistory::ObserveLoaded(const SandboxDataSet& data) {
  quotes_.clear();
  const SandboxTable* trades = data.Table("Trade");
  if (trades == nullptr) return;
  for (const auto& [id, row] : trades->Rows())
    if (!IsMomentNull(HistoryMoment(trades->Cell(row, "affirm_moment"))))
      Record(id, CellText(trades->Cell(row, "issue_name")), data, nullptr);
}

// On false, bid and ask keep the values the caller gave them.
bool ChartTradeHistory::QuotesOf(std::uint32_t tradeId, double& bid, double& ask) const {
  const auto found = quotes_.find(tradeId);
  if (found == quotes_.end()) return false;
  bid = found->second.first;
  ask = found->second.second;
  return true;
}

void ChartTradeHistory::Record(std::uint32_t tradeId, const std::string& instrument, const SandboxDataSet& data,
                               const std::vector<RowChange>* batch) {
  const SandboxTable* issues = data.Table("Issue");
  if (issues == nullptr) return;
  const SandboxRow* issue = nullptr;
  // The instrument's row before the batch changed it, when the batch did.
  if (batch != nullptr) {
    // The batch that completes a trade may also move the quotes. If it changes the bid from 99.5
    // to 99.4, the trade met 99.5, which is found in the row before the change. The first matching
    // change is taken; an insert has no earlier row to offer.
    for (const RowChange& change : *batch) {
      if (change.table == issues->Shape().name && change.kind != RowChange::kInsert &&
          CellText(issues->Cell(change.before, "name")) == instrument) {
        issue = &change.before;
        break;
      }
    }
  }
  if (issue == nullptr) {
    for (const auto& [id, row] : issues->Rows()) {
      if (CellText(issues->Cell(row, "name")) == instrument) {
        issue = &row;
        break;
      }
    }
  }
  if (issue == nullptr) {
    // An instrument without an Issue row is recorded with zeros, so QuotesOf returns true for it.
    // Without an Issue table nothing is recorded.
    quotes_[tradeId] = {0, 0};
    return;
  }
  quotes_[tradeId] = {CellDecimal(*issues, *issue, "bid_inside_price"),
                      CellDecimal(*issues, *issue, "ask_inside_price")};
}
