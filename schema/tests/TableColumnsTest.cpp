// Serving a stream from catalogue records: tables and columns by name, scheme type texts, row bodies.
#include "TestMessage.h"
#include "link/Bcd.h"
#include "link/MsgRecord.h"
#include "schema/SchemaRecords.h"
#include "schema/TableColumns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace schema {
namespace {

using testing::TestMessage;

// Lookup ignores case, but the descriptor found keeps the catalogue's own spelling, so
// "TRADE_HIST" comes back as "Trade_hist". The whole name has to match: "Quotes" and the empty
// name find nothing.
TEST(TableColumns, FindsTablesAndFieldsByNameWithoutRegardToCase) {
  // This must be an ASSERT, because the next line dereferences the same lookup.
  ASSERT_NE(FindTable("Quote"), nullptr);
  EXPECT_STREQ(FindTable("quote")->name, "Quote");
  EXPECT_STREQ(FindTable("TRADE_HIST")->name, "Trade_hist");
  EXPECT_EQ(FindTable("Quotes"), nullptr);
  EXPECT_EQ(FindTable(""), nullptr);
  const TableDescriptor& issue = *FindTable("Issue");
  EXPECT_EQ(FindField(issue, "isin"), 5);
  EXPECT_EQ(FindField(issue, "lot_dbq"), 71);
  // "lot" is a prefix of "lot_dbq", its neighbour at 71, and must still resolve to 70. The shorter
  // "lo" matches neither and gives -1.
  EXPECT_EQ(FindField(issue, "lot"), 70);
  EXPECT_EQ(FindField(issue, "lo"), -1);
}

TEST(TableColumns, ResolvesAColumnListInTheOrderAsked) {
  const TableDescriptor& issue = *FindTable("Issue");
  std::vector<int> fields;
  // Blanks around the commas are ignored, and a repeated name is kept: name, id, bid_best_price,
  // name become 2, 0, 32, 2.
  ASSERT_EQ(ResolveColumns(issue, "name, id ,bid_best_price,name", fields), kResultOk);
  EXPECT_EQ(fields, (std::vector<int>{2, 0, 32, 2}));
}

TEST(TableColumns, UnknownOrMissingColumnNameIsAnErrorNamingIt) {
  const TableDescriptor& quote = *FindTable("Quote");
  struct Case {
    const char* columns;
    const char* unknown;
  };
  // An empty list counts as one empty name, and a trailing comma leaves an empty name after it.
  // Both therefore fail with "" as the unknown column.
  const Case cases[] = {{"id,issue_nmae,price", "issue_nmae"}, {"id,,price", ""}, {"", ""}, {"id,", ""},
                        {"is_Ask", "is_Ask"}};
  for (const Case& c : cases) {
    // The vector starts filled so that the emptiness check below proves a failed call clears it.
    // The "?" likewise tells a reported empty name from a string left untouched.
    std::vector<int> fields = {1, 2, 3};
    std::string unknown = "?";
    EXPECT_EQ(ResolveColumns(quote, c.columns, fields, &unknown), kResultInvalidValue) << c.columns;
    EXPECT_EQ(unknown, c.unknown) << c.columns;
    EXPECT_TRUE(fields.empty());
  }
}

TEST(TableColumns, SchemeTypeTextGivesTheLetterWithWidthOrDigits) {
  struct Case {
    const char* table;
    const char* field;
    const char* text;
  };
  // For u and i the number is the width in bytes; for d and s it is digits and decimals, with a
  // zero scale written out as in "d16.0". The letters a, c, w, o and t stand alone.
  const Case cases[] = {
      {"Issue", "id", "u4"},           {"Issue", "delivery_days", "u1"},  {"Quote", "leave", "u2"},
      {"Issue", "frac", "i1"},         {"Issue", "deleted", "a"},          {"Issue", "name", "c"},
      {"Issue", "registration_number", "w"}, {"Issue", "full_name", "o"}, {"Issue", "end_ipo", "t"},
      {"Issue", "nominal", "d16.5"},   {"Issue", "total_amt", "d16.0"},   {"Issue", "aisle", "d3.0"},
      {"Issue", "trade_change_delta", "s16.5"}, {"Issue", "day_vol", "s26.2"}, {"Trade", "rate", "d16.6"},
      {"RepoQuotes", "haircut", "d8.4"},
  };
  for (const Case& c : cases) {
    const TableDescriptor& t = *FindTable(c.table);
    // Each field name in the cases must exist, since FindField's -1 would be used directly as an
    // array index.
    EXPECT_EQ(ColumnTypeText(t.fields[FindField(t, c.field)]), c.text) << c.table << "." << c.field;
  }
}

TEST(TableColumns, RowBodyHoldsTheAskedColumnsInOrderAsTheRowCursorReadsThem) {
  QuoteRecord q;
  ZeroRecord(q);
  q.id = 77;
  q.type = 'B';
  // The two bytes differ, so a swapped byte order would show. The parts of the moment below are
  // all different for the same reason.
  q.leave = 0x1234;
  CopyFixedText(q.issue_name, "NWND", sizeof q.issue_name);
  ASSERT_EQ(BcdFromTextA(q.price, 0x00100005, "123.45"), kResultOk);
  ASSERT_EQ(BcdFromTextA(q.yield, 0x00108005, "-1.5"), kResultOk);
  q.moment = Moment{2024, 3, 5, 7, 8, 9, 10};

  const TableDescriptor& t = *FindTable("Quote");
  std::vector<int> fields;
  ASSERT_EQ(ResolveColumns(t, "price,id,issue_name,type,moment,leave,yield", fields), kResultOk);
  TestMessage m;
  ASSERT_EQ(ComposeColumns(*m, t, &q, fields), kResultOk);

  // Read back the way the row cursor does: GetNextBCD, GetNextUint32, GetNextString, GetNextChar,
  // GetNextTime ("2111111"), GetNextUint16, GetNextBCD.
  const std::uint8_t* price = nullptr;
  std::uint32_t id = 0;
  const char* name = nullptr;
  std::uint8_t type = 0;
  std::uint16_t year = 0;
  std::uint8_t mo = 0, d = 0, h = 0, mi = 0, s = 0, hs = 0;
  std::uint16_t leave = 0;
  const std::uint8_t* yield = nullptr;
  // The two literals join into one format. In order: % takes price with its length 8, 4 the id, c
  // the name, 1 the type, 2111111 the year and six single bytes of the moment, 2 leave, and the
  // last % yield.
  ASSERT_EQ(ParseMsgRecord(*m, "%4c12111111" "2%", &price, 8u, &id, &name, &type, &year, &mo, &d, &h, &mi, &s, &hs,
                           &leave, &yield, 8u),
            kResultOk);
  // Nothing may be left over: an extra column or padding byte would leave the read position short
  // of the length.
  EXPECT_EQ(m.ReadPosition(), m->length);
  EXPECT_EQ(std::memcmp(price, q.price, 8), 0);
  EXPECT_EQ(id, 77u);
  EXPECT_STREQ(name, "NWND");
  EXPECT_EQ(type, 'B');
  EXPECT_EQ(year, 2024);
  EXPECT_EQ(mo, 3);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(h, 7);
  EXPECT_EQ(mi, 8);
  EXPECT_EQ(s, 9);
  EXPECT_EQ(hs, 10);
  EXPECT_EQ(leave, 0x1234);
  EXPECT_EQ(std::memcmp(yield, q.yield, 8), 0);
}

TEST(TableColumns, UnterminatedTextIsRefusedBeforeAnythingIsAppended) {
  NewsRecord n;
  ZeroRecord(n);
  // Filling every unit of the array leaves no room for a terminator.
  for (char16_t& u : n.subject) u = u'x';
  const TableDescriptor& t = *FindTable("News");
  TestMessage m;
  // Columns 0 and 2 come ahead of the bad one, yet the length stays 0, so all columns have to be
  // checked before the first is written. The result carries the index of the refused field, 6.
  EXPECT_EQ(ComposeColumns(*m, t, &n, {0, 2, 6}), FieldResult(6));
  EXPECT_EQ(m->length, 0u);
  // Field numbers outside the table are refused the same way, even when a valid one precedes them.
  EXPECT_EQ(ComposeColumns(*m, t, &n, {0, 10}), kResultInvalidValue);
  EXPECT_EQ(ComposeColumns(*m, t, &n, {-1}), kResultInvalidValue);
  EXPECT_EQ(m->length, 0u);
}

} // namespace
} // namespace schema
