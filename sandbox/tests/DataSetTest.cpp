#include "sandbox/CellValues.h"
#include "sandbox/KeyRangeFilter.h"
#include "sandbox/SandboxDataSet.h"

#include "link/FormatText.h"
#include "link/Transactions.h"
#include "link/Moment.h"
#include "schema/RecordText.h"
#include "schema/TableColumns.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <vector>

namespace {

std::string ReadFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return std::string();
  return file.readAll().toStdString();
}

TEST(SandboxDataSet, DefaultDataSetLoadsAndTheSchemaReadsEveryFileAlike) {
  SandboxDataSet data;
  std::string error;
  ASSERT_TRUE(data.LoadFolder(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
  for (const TableShape& shape : CatalogueShapes()) {
    const std::string text = ReadFile(VANTOR_TESTDATA_DIR "/sandbox/" + shape.name + ".txt");
    if (text.empty()) continue;
    SCOPED_TRACE(shape.name);
    const schema::TableDescriptor* table = schema::FindTable(shape.name);
    ASSERT_NE(table, nullptr);
    std::vector<schema::RecordBytes> records;
    std::string why;
    EXPECT_EQ(schema::ReadTableText(*table, text, records, &why), 0u) << why;
    EXPECT_EQ(records.size(), data.Table(shape.name)->Rows().size());
  }
  // A believable market: several kinds of instruments, a book on several of them, firms and users.
  EXPECT_GE(data.Table("Issue")->Rows().size(), 4u);
  EXPECT_GE(data.Table("Quote")->Rows().size(), 8u);
  EXPECT_GE(data.Table("Workstation")->Rows().size(), 2u);
}

// A clearing code goes out as the settlement terms of quote orders, trades and repo orders, a field of
// three characters: a data set whose clearing list holds a longer name is one no exchange would serve.
TEST(SandboxDataSet, EveryClearingCodeFitsTheSettlementTermsOfAnOrder) {
  for (const char* folder : {VANTOR_TESTDATA_DIR "/sandbox", VANTOR_TESTDATA_DIR "/market"}) {
    SCOPED_TRACE(folder);
    SandboxDataSet data;
    std::string error;
    ASSERT_TRUE(data.LoadFolder(folder, &error)) << error;
    const SandboxTable& registry = *data.Table("Registry");
    std::size_t codes = 0;
    for (const auto& [id, row] : registry.Rows()) {
      if (CellText(registry.Cell(row, "section")) != "bl_depo") continue;
      ++codes;
      const std::string name = CellText(registry.Cell(row, "item_name"));
      EXPECT_LE(name.size(), sizeof(MsgQuoteOrder::dcc) - 1) << name;
      EXPECT_FALSE(name.empty()) << "row " << id;
    }
    EXPECT_GE(codes, 4u);
  }
}

TEST(SandboxDataSet, RowThatDoesNotFitItsTableIsRefusedWithItsLineAndColumn) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"id\tprice\n1\t12.3.4\n", "line 2: column price"},
      {"id\tissue_name\n1\tTOOLONGNAME\n", "line 2: column issue_name"},
      {"id\tqty\n1\t-5\n", "column qty"},
      {"id\tmoment\n1\t2026/02/30 10:00:00\n", "column moment"},
      {"id\tbogus\n1\tx\n", "unknown column bogus"},
      {"price\tid\n1\t2\n", "the first column must be id"},
      {"id\tprice\n1\n", "expected 2 cells"},
      {"id\n1\n1\n", "duplicate id 1"},
      {"# only a comment\n", "no header line"},
      {"id\tleave\n1\t70000\n", "column leave"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SandboxTable table(*FindTableShape("Quote"));
    std::string error;
    EXPECT_FALSE(table.LoadText(c.text, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(SandboxDataSet, CellTextsReadBackAsTheWorkstationWritesKeyBounds) {
  const TableShape& quote = *FindTableShape("Quote");
  SandboxTable table(quote);
  ASSERT_TRUE(table.LoadText("id\tprice\tcatalyst\tmoment\tmemo\ttype\tmax_asset\n"
                             "7\t12.5\t3\t2024/03/05 07:08:09.10\ttab\\there\tB\t-1234.56\n",
                             nullptr));
  const SandboxRow& row = *table.Find(7);
  auto key = [&](const char* column) {
    return CellKeyText(quote.columns[static_cast<std::size_t>(quote.FindColumn(column))], table.Cell(row, column));
  };
  EXPECT_EQ(key("id"), "7");
  EXPECT_EQ(key("price"), "12.50000");
  EXPECT_EQ(key("catalyst"), "3");
  EXPECT_EQ(key("moment"), "2024/03/05 07:08:09");
  EXPECT_EQ(key("memo"), "tab\there");
  EXPECT_EQ(key("type"), "B");
  EXPECT_EQ(key("max_asset"), "-1234.56");
  EXPECT_EQ(key("dcc"), "") << "a column left out keeps its cleared value";
}

// A row keeps its cells in one block: every change, growing, shrinking or in place, at the first,
// a middle or the last cell, leaves every other cell as it was.
TEST(SandboxDataSet, RowCellsChangeOneCellAndKeepTheOthers) {
  const std::vector<std::string> start = {std::string("\x07\0\0\0", 4), std::string("ACME\0", 5), std::string(),
                                          std::string("B"), std::string("ALF01\0", 6)};
  struct Edit {
    std::size_t index;
    std::string cell;
  };
  const std::vector<Edit> edits = {
      {0, std::string("\x08\0\0\0", 4)},  // same width: in place
      {1, std::string("NWNDX\0", 6)},       // grows
      {2, std::string("memo text", 9)},      // an empty cell fills
      {4, std::string()},                    // the last cell empties
      {1, std::string("\0", 1)},             // shrinks
      {3, std::string("A")},
      {4, std::string("pair-longer-than-before\0", 24)},
      {0, std::string()},                    // the first cell empties
      {0, std::string("\x09\0\0\0\0\0", 6)},
  };
  RowCells cells;
  EXPECT_TRUE(cells.empty());
  cells.Assign(start);
  std::vector<std::string> model = start;
  for (const Edit& edit : edits) {
    cells.Set(edit.index, edit.cell);
    model[edit.index] = edit.cell;
    ASSERT_EQ(cells.size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i)
      EXPECT_EQ(cells[i], model[i]) << "cell " << i << " after setting " << edit.index;
  }
  RowCells copy = cells;
  copy.Set(2, "other");
  EXPECT_EQ(cells[2], "memo text") << "a copy is a row of its own";
  const RowCells kept = cells;
  cells.Set(3, "B");  // same width, but the block is shared
  EXPECT_EQ(kept[3], "A") << "a row changed in place leaves its copy";
  EXPECT_EQ(cells[3], "B");
}

// Every change looks its row up by id: a row is found, as the table holds it, after each way rows come,
// change and go, and not once it is gone.
TEST(SandboxDataSet, RowsAreFoundByIdAfterLoadsInsertsChangesAndDeletes) {
  const TableShape& quote = *FindTableShape("Quote");
  SandboxTable table(quote);
  std::string error;
  ASSERT_TRUE(table.LoadText(quote.columns[0].name + "\n5\n6\n", &error)) << error;
  const auto put = [&](std::uint32_t id) {
    SandboxRow row;
    ASSERT_TRUE(table.MakeRow(id, {}, row, &error)) << error;
    table.Put(std::move(row));
  };
  for (std::uint32_t id : {1u, 2u, 3u}) put(id);
  const SandboxRow* two = table.Find(2);
  ASSERT_NE(two, nullptr);
  SandboxRow changed = *two;
  ASSERT_TRUE(table.ApplyTexts(changed, {{"qty", "700"}}, &error)) << error;
  table.Replace(*two, std::move(changed));
  RowChange gone;
  ASSERT_TRUE(table.Erase(5, gone));
  EXPECT_EQ(table.Find(5), nullptr);
  EXPECT_FALSE(table.Erase(5, gone));
  put(5);

  for (std::uint32_t id : {1u, 2u, 3u, 5u, 6u}) {
    const SandboxRow* row = table.Find(id);
    ASSERT_NE(row, nullptr) << id;
    EXPECT_EQ(row, &table.Rows().at(id)) << id;
    EXPECT_EQ(row->id, id);
  }
  for (std::uint32_t id : {0u, 4u, 7u}) EXPECT_EQ(table.Find(id), nullptr) << id;
  EXPECT_NE(table.Cell(*table.Find(2), "qty"), table.Cell(*table.Find(1), "qty"));
}

TEST(SandboxDataSet, KeyTextsAreWhatTheWorkstationsFormattedPrintingWrites) {
  const TableShape& trade = *FindTableShape("Trade");
  SandboxTable table(trade);
  ASSERT_TRUE(table.LoadText("id\tprice\tvolume\tqty\trate\ttrade_moment\n"
                             "1\t12.5\t-1234.56\t0\t0.000001\t2024/03/05 07:08:09.10\n"
                             "2\t99999999999.99999\t0.00\t9999999999999999\t1\t\n",
                             nullptr));
  for (const auto& [id, row] : table.Rows()) {
    for (const char* name : {"price", "volume", "qty", "rate", "trade_moment"}) {
      SCOPED_TRACE(name);
      const ColumnShape& column = trade.columns[static_cast<std::size_t>(trade.FindColumn(name))];
      const std::string cell = table.Cell(row, name);
      char printed[128];
      if (column.kind == 't') {
        Moment moment{};
        std::memcpy(&moment, cell.data(), sizeof moment);
        FormatText(printed, sizeof printed, "%t", &moment);
      } else {
        const std::uint32_t format = (static_cast<std::uint32_t>(column.p1) << 16) |
                                     (column.kind == 's' ? 0x8000u : 0u) | static_cast<std::uint32_t>(column.p2);
        FormatText(printed, sizeof printed, "%b", cell.data(), format);
      }
      EXPECT_EQ(CellKeyText(column, cell), printed);
    }
  }
}

TEST(SandboxDataSet, PackedDecimalsFollowTheExchangeByteLayout) {
  const struct {
    const char* text;
    int digits, decimals;
    bool isSigned;
    std::string bytes;
  } cases[] = {
      {"123.45", 16, 5, false, std::string("\x00\x00\x00\x00\x12\x34\x50\x00", 8)},
      {"1234.56", 26, 2, true, std::string("\x80\x00\x00\x00\x00\x00\x00\x00\x00\x00\x12\x34\x56", 13)},
      {"-1234.56", 26, 2, true, std::string("\x79\x99\x99\x99\x99\x99\x99\x99\x99\x99\x87\x65\x44", 13)},
      {"-0.01", 26, 2, true, std::string("\x79\x99\x99\x99\x99\x99\x99\x99\x99\x99\x99\x99\x99", 13)},
      {"5", 3, 0, false, std::string("\x00\x50", 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string bytes;
    ASSERT_TRUE(BcdFromText(c.text, c.digits, c.decimals, c.isSigned, bytes));
    EXPECT_EQ(bytes, c.bytes);
    std::string back = BcdToText(bytes, c.digits, c.decimals, c.isSigned);
    EXPECT_EQ(std::stod(back), std::stod(c.text));
  }
  std::string bytes;
  EXPECT_FALSE(BcdFromText("-1", 16, 5, false, bytes)) << "no negative values in an unsigned format";
  EXPECT_FALSE(BcdFromText("1.234", 26, 2, true, bytes)) << "no more decimals than the format keeps";
  EXPECT_FALSE(BcdFromText("1000", 3, 0, false, bytes)) << "no more digits than the format has";
  // Texts of more digits than any number holds are refused, never computed past 128 bits.
  EXPECT_FALSE(BcdFromText(std::string(40, '9'), 26, 2, true, bytes));
  std::string scaled(38, '0');
  scaled.front() = '9';
  scaled += ".5";
  EXPECT_FALSE(BcdFromText(scaled, 26, 5, true, bytes)) << "38 digits, then scaled past 128 bits";
  EXPECT_FALSE(BcdFromText(std::string(38, '7'), 16, 10, false, bytes));
  EXPECT_TRUE(BcdFromText("000000000000000000000000000000000000000001.5", 16, 5, false, bytes))
      << "leading zeros are no digits";
  EXPECT_FALSE(BcdIsValid(std::string("\x0A\x00", 2), 3, false));
  EXPECT_FALSE(BcdIsValid(std::string("\x00\x01", 2), 3, false)) << "the pad nibble stays 0";
}

TEST(KeyRangeFilter, BoundsCompareNumbersByValueTextsByBytesAndShortBoundsByTheirColumnsOnly) {
  const TableShape& quote = *FindTableShape("Quote");
  SandboxTable table(quote);
  ASSERT_TRUE(table.LoadText("id\tissue_name\ttype\tcatalyst\tprice\n"
                             "1\tNWND\tB\t0\t9.5\n"
                             "2\tNWND\tB\t3\t101.25\n"
                             "3\tNWND\tA\t0\t101.25\n"
                             "4\tnwnd\tB\t0\t1\n"
                             "5\tNWNDX\tB\t0\t1\n",
                             nullptr));
  auto accepted = [&](const char* key, const std::string& from, const std::string& to) {
    KeyRangeFilter filter;
    EXPECT_TRUE(filter.Init(quote, key, from, to, nullptr));
    std::vector<std::uint32_t> ids;
    for (const auto& [id, row] : table.Rows()) {
      if (filter.Accepts(row)) ids.push_back(id);
    }
    return ids;
  };
  using Ids = std::vector<std::uint32_t>;
  EXPECT_EQ(accepted("issue_name,type,catalyst,price", "NWND\x01" "B\x01" "0\x01" "0.00000",
                     "NWND\x01" "B\x01" "255\x01" "99999999999.99999"),
            (Ids{1, 2}))
      << "catalyst 3 lies below 255 and price 9.5 below 101.25 by value";
  EXPECT_EQ(accepted("issue_name", "NWND", "NWND"), (Ids{1, 2, 3})) << "texts match exactly, case included";
  EXPECT_EQ(accepted("issue_name,type", "NWND", "NWND"), (Ids{1, 2, 3})) << "a short bound bounds its columns only";
  EXPECT_EQ(accepted("issue_name", "", ""), (Ids{1, 2, 3, 4, 5}));
  EXPECT_EQ(accepted("issue_name", "NWNDA", ""), (Ids{4, 5}));
  EXPECT_EQ(accepted("price", "", "9.5"), (Ids{1, 4, 5}));

  KeyRangeFilter filter;
  std::string error;
  EXPECT_FALSE(filter.Init(quote, "nope", "a", "b", &error));
  EXPECT_NE(error.find("nope"), std::string::npos);
  EXPECT_EQ(KeyRangeFilter::SplitNames(" a,\tb ,, c\t"), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace

namespace {

// The text of a named cell as the workstation reads it: wide columns as UTF-16, the others as 8-bit text.
std::string Text(const SandboxTable& table, const SandboxRow& row, const char* column) {
  const int index = table.Shape().FindColumn(column);
  return index < 0 ? std::string("<no column>")
                   : CellText(table.Shape().columns[static_cast<std::size_t>(index)], table.Cell(row, column));
}

Moment MomentOf(const std::string& cell) {
  Moment moment{};
  if (cell.size() == sizeof moment) std::memcpy(&moment, cell.data(), sizeof moment);
  return moment;
}

Moment MomentAt(const char* text) {
  MomentBytes bytes{};
  EXPECT_TRUE(MomentBytesFromText(text, bytes)) << text;
  return MomentOf(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Found as the news window marks a name and a news rule finds an instrument: the first occurrence,
// case as it stands, neither a letter nor a digit right before or after it.
bool HoldsWord(const std::string& text, const std::string& word) {
  const std::size_t at = text.find(word);
  if (word.empty() || at == std::string::npos) return false;
  const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  return (at == 0 || !wordChar(text[at - 1])) && (at + word.size() == text.size() || !wordChar(text[at + word.size()]));
}

void LoadMarket(SandboxDataSet& data) {
  std::string error;
  ASSERT_TRUE(data.LoadFolder(VANTOR_TESTDATA_DIR "/market", &error)) << error;
}

}  // namespace

// A wide column holds a byte-order mark and UTF-16 units; its text reads back whole, whatever its
// units' zero bytes, and an 8-bit column's text as its bytes stand.
TEST(SandboxDataSet, TextColumnsReadBackWholeWideOrNot) {
  const TableShape& issue = *FindTableShape("Issue");
  const TableShape& news = *FindTableShape("News");
  const struct {
    const TableShape& shape;
    const char* column;
    const char* text;
  } cases[] = {
      {issue, "full_name", "Gomiq Motors AG"},
      {issue, "full_name", "Z\xC3\xBCrich \xD0\x96z \xF0\x9F\x98\x80"},
      {issue, "full_name", ""},
      {issue, "name", "GOMIQ"},
      {news, "subject", "Gomiq (GOMIQ) reports quarterly results"},
      {news, "keywords", "GOMIQ\nJUPAX\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.text);
    const ColumnShape& column = c.shape.columns[static_cast<std::size_t>(c.shape.FindColumn(c.column))];
    std::string cell;
    std::string error;
    ASSERT_TRUE(CellFromText(column, c.text, cell, &error)) << error;
    EXPECT_EQ(CellText(column, cell), c.text);
    EXPECT_EQ(CellKeyText(column, cell), c.text);
  }
}

// Every trade of the market says what each firm did: the initiator purchased ('P') or sold ('S'), the
// confirmer of a confirmed trade took the other side and one still to confirm has done nothing; the
// trade's kind is one the trade filters know, and it settles on a date, not before the trade.
TEST(SandboxDataSet, EveryTradeOfTheMarketHasItsFirmsActionsAKindAndASettleDate) {
  SandboxDataSet data;
  ASSERT_NO_FATAL_FAILURE(LoadMarket(data));
  const SandboxTable& trades = *data.Table("Trade");
  ASSERT_GT(trades.Rows().size(), 100u);
  std::map<std::string, std::size_t> seen;
  for (const auto& [id, row] : trades.Rows()) {
    SCOPED_TRACE("trade " + std::to_string(id));
    const std::string init = Text(trades, row, "init_action");
    const std::string conf = Text(trades, row, "conf_action");
    const std::uint32_t status = CellNumber(trades.Cell(row, "status"));
    EXPECT_TRUE(init == "P" || init == "S") << "'" << init << "'";
    if (status == 2 || status == 12)
      EXPECT_EQ(conf, init == "P" ? "S" : "P");
    else
      EXPECT_EQ(conf, " ") << "status " << status;
    const std::string kind = Text(trades, row, "type");
    EXPECT_NE(std::string("BQCAI").find(kind), std::string::npos) << "'" << kind << "'";
    const Moment traded = MomentOf(trades.Cell(row, "trade_moment"));
    const Moment settles = MomentOf(trades.Cell(row, "delivery_date"));
    EXPECT_FALSE(IsMomentNull(settles));
    EXPECT_GE(CompareMomentsToUnit(settles, traded, kMomentDays), 0);
    ++seen[init + conf];
  }
  EXPECT_GT(seen["PS"], 0u);
  EXPECT_GT(seen["SP"], 0u);
}

// A company news of the market names its instrument as traders write it, the way the news window marks
// it (the keywords' lines, each ended by a line feed, found as a word in the body) and a news rule on
// the instrument finds it (as a word in the subject); the keywords hold nothing else.
TEST(SandboxDataSet, TheMarketsCompanyNewsNameTheirInstrumentsWhereTheWindowAndTheRulesLook) {
  SandboxDataSet data;
  ASSERT_NO_FATAL_FAILURE(LoadMarket(data));
  const SandboxTable& issues = *data.Table("Issue");
  std::map<std::string, std::string> fullNames;
  for (const auto& [id, row] : issues.Rows()) fullNames[Text(issues, row, "name")] = Text(issues, row, "full_name");
  const SandboxTable& news = *data.Table("News");
  std::size_t company = 0;
  for (const auto& [id, row] : news.Rows()) {
    if (Text(news, row, "category") != "company") continue;
    SCOPED_TRACE("news " + std::to_string(id));
    ++company;
    const std::string keywords = Text(news, row, "keywords");
    const std::string subject = Text(news, row, "subject");
    const std::string body = Text(news, row, "body");
    ASSERT_FALSE(keywords.empty());
    EXPECT_EQ(keywords.back(), '\n') << "an unended last line is never looked up";
    std::size_t start = 0;
    for (std::size_t end; (end = keywords.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string name = keywords.substr(start, end - start);
      ASSERT_EQ(fullNames.count(name), 1u) << "'" << name << "' is no instrument";
      EXPECT_TRUE(HoldsWord(body, name)) << body;
      EXPECT_TRUE(HoldsWord(subject, name)) << subject;
      const std::string& full = fullNames[name];
      EXPECT_EQ(subject.rfind(full.substr(0, full.find(' ')) + " (" + name + ") ", 0), 0u) << subject;
    }
  }
  EXPECT_GE(company, 10u);
}

// The IPO bid dialog takes bids in an auction while the exchange clock is before its end (end_ipo,
// its Effective Date). The market's auctions run for years from before its day, so one is open at
// any hour it is run on; one more is upcoming, listed years after the data set's day and today.
TEST(SandboxDataSet, TheMarketHasAnAuctionOpenAtEveryHourAndOneUpcoming) {
  SandboxDataSet data;
  ASSERT_NO_FATAL_FAILURE(LoadMarket(data));
  const SandboxTable& issues = *data.Table("Issue");
  struct Auction {
    std::string name;
    Moment listed;
    Moment end;
  };
  std::vector<Auction> auctions;
  for (const auto& [id, row] : issues.Rows()) {
    // An auction instrument: type bit 0x100 and an auction kind among its properties.
    const std::string properties = Text(issues, row, "properties");
    bool kind = false;
    std::size_t start = 0;
    while (start <= properties.size()) {
      std::size_t end = properties.find_first_of(",;", start);
      if (end == std::string::npos) end = properties.size();
      std::string token = properties.substr(start, end - start);
      token.erase(0, token.find_first_not_of(' '));
      for (const char* k : {"AUC_A", "AUC_E", "AUC_M", "AUC_Y", "AUC_PO", "AUC_P"}) kind = kind || token == k;
      start = end + 1;
    }
    if ((CellNumber(issues.Cell(row, "type")) & 0x100) == 0 || !kind) continue;
    auctions.push_back({Text(issues, row, "name"), MomentOf(issues.Cell(row, "listlogdate")),
                        MomentOf(issues.Cell(row, "end_ipo"))});
  }
  ASSERT_GE(auctions.size(), 2u);
  for (const Auction& a : auctions) EXPECT_FALSE(IsMomentNull(a.end)) << a.name << " has no effective date";

  const MomentBytes nowBytes = MomentNow();
  const Moment today = MomentOf(std::string(reinterpret_cast<const char*>(nowBytes.data()), nowBytes.size()));
  Moment inAYear = today;
  inAYear.year = static_cast<std::uint16_t>(inAYear.year + 1);
  inAYear.day = 1;  // a day every month has
  for (Moment day : {MomentAt("2026/12/14"), today, inAYear}) {
    for (int hour = 0; hour < 24; ++hour) {
      day.hour = static_cast<std::uint8_t>(hour);
      day.minute = 30;
      const bool open = std::any_of(auctions.begin(), auctions.end(), [&](const Auction& a) {
        return CompareMomentsToUnit(a.listed, day, kMomentDays) <= 0 && CompareMoments(day, a.end) < 0;
      });
      EXPECT_TRUE(open) << "no auction open on " << day.year << "/" << int(day.month) << "/" << int(day.day) << " at "
                        << hour << ":30";
    }
  }
  const bool upcoming = std::any_of(auctions.begin(), auctions.end(), [&](const Auction& a) {
    return CompareMomentsToUnit(a.listed, today, kMomentDays) > 0 &&
           CompareMomentsToUnit(a.listed, MomentAt("2026/12/14"), kMomentDays) > 0 && CompareMoments(a.listed, a.end) < 0;
  });
  EXPECT_TRUE(upcoming) << "no auction upcoming";
}
