// The text form of records used by the sandbox's data-set files.
#include "RandomRecords.h"
#include "link/Bcd.h"
#include "link/MsgRecord.h"
#include "schema/RecordText.h"
#include "schema/SchemaRecords.h"
#include "schema/TableColumns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace schema {
namespace {

using testing::Bytes;
using testing::RandomRecords;

// Lists the field numbers in table order. The same list must be used to write a row and to read
// it, since a row's cells carry no names.
std::vector<int> AllFields(const TableDescriptor& t) {
  std::vector<int> f(static_cast<std::size_t>(FieldCount(t)));
  for (std::size_t i = 0; i < f.size(); ++i) f[i] = static_cast<int>(i);
  return f;
}

// The parameter is an index into SchemaCatalogue, so a table added there is tested without a
// change here.
class TextOfEveryTable : public ::testing::TestWithParam<int> {};

TEST_P(TextOfEveryTable, RowTextReadsBackAsTheSameRecord) {
  const TableDescriptor& t = *SchemaCatalogue[GetParam()].descriptor;
  // Each table gets its own fixed seed, so its records don't depend on which other tables run.
  RandomRecords random(0x7E47u + static_cast<std::uint32_t>(GetParam()));
  const std::vector<int> fields = AllFields(t);
  for (int round = 0; round < 60; ++round) {
    const Bytes r = random.Record(t);
    std::string line;
    ASSERT_EQ(RecordToTextRow(t, r.data(), fields, line), kResultOk);
    // A line break inside a text must be written as an escape, or one record would spread over two
    // lines of the file.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // The target starts as another random record, so a field the reader forgets to set shows up as
    // a difference.
    Bytes back = random.Record(t);
    std::string error;
    ASSERT_EQ(RecordFromTextRow(t, back.data(), fields, line, &error), kResultOk) << error << "\n" << line;
    // Compares whole records, so the bytes behind a text's terminator must match too, not just its
    // visible part.
    EXPECT_EQ(back, r) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Schema, TextOfEveryTable, ::testing::Range(0, kSchemaTableCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // The test framework accepts only letters, digits and underscores here
                           // and needs the names to be unique, so table names must keep to that.
                           return std::string(SchemaCatalogue[info.param].descriptor->name);
                         });

struct CellCase {
  const char* table;
  const char* field;
  const char* text;        // as written and read back
};

TEST(RecordText, CellsTakeTheDocumentedForms) {
  // Decimals are written with the full number of places of their field: five for nominal, two for
  // day_vol, none for total_amt. Tab, line breaks and backslash are escaped, so a cell of two
  // backslashes is one character in deleted. The UTF-16 field full_name appears as UTF-8, where
  // the four-byte sequence stands for a surrogate pair. An empty end_ipo is the null moment.
  const CellCase cases[] = {
      {"Issue", "id", "4294967295"},
      {"Issue", "delivery_days", "255"},
      {"Quote", "leave", "65535"},
      {"Issue", "frac", "-128"},
      {"Issue", "frac", "127"},
      {"Issue", "deleted", "Y"},
      {"Issue", "deleted", " "},
      {"Issue", "deleted", "\\\\"},
      {"Issue", "name", "NWND"},
      {"Issue", "registration_number", "a\\tb\\\\c\\nd\\re\xE9"},
      {"Issue", "full_name", "\xD0\x90\xD0\xBA\xD0\xBC\xD0\xB5 \xF0\x9F\x98\x80"},
      {"Issue", "end_ipo", "2024/03/05 07:08:09.10"},
      {"Issue", "end_ipo", ""},
      {"Issue", "nominal", "12.50000"},
      {"Issue", "nominal", "0.00000"},
      {"Issue", "total_amt", "1500"},
      {"Issue", "aisle", "999"},
      {"Issue", "day_vol", "-1234.56"},
      {"Issue", "day_vol", "0.00"},
      {"Issue", "trade_change_delta", "-0.00001"},
      {"RepoQuotes", "rate", "1234.5678"},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.field + " = " + c.text);
    const TableDescriptor& t = *FindTable(c.table);
    const int n = FindField(t, c.field);
    Bytes r(t.recordSize);
    t.ZeroRecord(r.data());
    ASSERT_EQ(FieldFromText(t, r.data(), n, c.text), kResultOk);
    std::string text;
    ASSERT_EQ(FieldToText(t, r.data(), n, text), kResultOk);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(t.ValidateRecord(r.data()), kResultOk);
  }
}

TEST(RecordText, ValuesLandInTheirFields) {
  const TableDescriptor& t = *FindTable("Issue");
  IssueRecord r;
  ZeroRecord(r);
  ASSERT_EQ(FieldFromText(t, &r, FindField(t, "frac"), "-1"), kResultOk);
  ASSERT_EQ(FieldFromText(t, &r, FindField(t, "full_name"), "\xD0\x96z"), kResultOk);
  // Reading is looser than writing: month and day may have one digit, and seconds may be left out,
  // though the written form pads and shows each part.
  ASSERT_EQ(FieldFromText(t, &r, FindField(t, "end_ipo"), "2024/3/5 10:30"), kResultOk);
  ASSERT_EQ(FieldFromText(t, &r, FindField(t, "day_vol"), "-1234.56"), kResultOk);
  EXPECT_EQ(r.frac, -1);
  EXPECT_EQ(std::u16string(r.full_name), u"\u0416z");
  EXPECT_EQ(r.end_ipo.year, 2024);
  EXPECT_EQ(r.end_ipo.hour, 10);
  // Zero is stored as 80 00 ... 00, and the value in hundredths is added to it. For -1234.56,
  // taking 12 34 56 from the last three bytes borrows through the others and leaves 79 99 ... 87
  // 65 44.
  const std::uint8_t vol[13] = {0x79, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x87, 0x65, 0x44};
  EXPECT_EQ(std::memcmp(r.day_vol, vol, 13), 0);
}

// An empty cell is a value of its own and doesn't mean "leave unchanged": it overwrites the random
// content with what ZeroRecord gives, also in the keys and in decimals and characters.
TEST(RecordText, EmptyCellGivesTheClearedValue) {
  const TableDescriptor& t = *FindTable("Issue");
  RandomRecords random(3);
  Bytes r = random.Record(t);
  Bytes zero(t.recordSize);
  t.ZeroRecord(zero.data());
  for (int n = 0; n < FieldCount(t); ++n) {
    ASSERT_EQ(FieldFromText(t, r.data(), n, ""), kResultOk) << t.fields[n].name;
  }
  EXPECT_EQ(r, zero);
}

struct BadCell {
  const char* table;
  const char* field;
  const char* text;
};

TEST(RecordText, ValueThatDoesNotFitIsRefusedNotCut) {
  // Many rows lie one step beyond a limit: 256 for a byte, 4294967296 for 32 bits, 128 and -129
  // for a signed byte, 1000 for three digits. Nominal has 16 digits in 8 bytes, five of them
  // decimals, so 11 remain before the point and 100000000000 needs 12. The year 2023 has no 29
  // February.
  const BadCell cases[] = {
      {"Firm", "name", "EIGHTCHR"},                 // 7 characters at most
      {"Firm", "name", "A\xC8"},                    // c texts are printable ASCII
      {"Firm", "name", "bad\\q"},                   // unknown escape
      {"Firm", "name", "end\\"},
      {"Firm", "trade_on_off", "256"},
      {"Firm", "trade_on_off", "-1"},
      {"Firm", "trade_on_off", "1x"},
      {"Firm", "trade_on_off", " 1"},
      {"Firm", "id", "4294967296"},
      {"Issue", "frac", "128"},
      {"Issue", "frac", "-129"},
      {"Issue", "frac", "-"},
      {"Firm", "modified", "MM"},
      {"Firm", "modified", "\\t"},
      {"Firm", "create_moment", "2023/02/29"},
      {"Firm", "create_moment", "2024-03-05"},
      {"Issue", "nominal", "1.2.3"},
      {"Issue", "nominal", "-1"},
      {"Issue", "nominal", "100000000000"},
      {"Issue", "aisle", "1000"},
      {"Firm", "full_name", "\xC3"},               // broken UTF-8
      {"Firm", "full_name", "\xED\xA0\x80"},       // an encoded surrogate
  };
  for (const BadCell& c : cases) {
    const TableDescriptor& t = *FindTable(c.table);
    const int n = FindField(t, c.field);
    Bytes r(t.recordSize);
    t.ZeroRecord(r.data());
    EXPECT_EQ(FieldFromText(t, r.data(), n, c.text), FieldResult(n)) << c.table << "." << c.field << " " << c.text;
  }
  const TableDescriptor& news = *FindTable("News");
  Bytes r(news.recordSize);
  EXPECT_EQ(FieldFromText(news, r.data(), FindField(news, "subject"), std::string(80, 'x')), kResultOk);
  // One character over the limit is an error here, whereas ParseRecord cuts the same text to 80
  // and succeeds. Data files thus can't lose text silently.
  EXPECT_EQ(FieldFromText(news, r.data(), FindField(news, "subject"), std::string(81, 'x')), FieldResult(6));
}

TEST(RecordText, RecordThatFailsItsCheckIsNotWritten) {
  const TableDescriptor& t = *FindTable("Issue");
  IssueRecord r;
  ZeroRecord(r);
  // Three digits take three of the four half-bytes, and the unused last one must be zero.
  r.aisle[1] = 0x05;   // pad nibble
  std::string text;
  EXPECT_EQ(FieldToText(t, &r, FindField(t, "aisle"), text), FieldResult(58));
  ZeroRecord(r);
  // A cleared character is a blank, so a zero byte isn't a valid value.
  r.deleted = 0;
  EXPECT_EQ(FieldToText(t, &r, FindField(t, "deleted"), text), FieldResult(29));
  ZeroRecord(r);
  std::memset(r.name, 'A', sizeof r.name);
  EXPECT_EQ(FieldToText(t, &r, FindField(t, "name"), text), FieldResult(2));
  ZeroRecord(r);
  r.full_name[0] = 0xDC00;   // a lone low surrogate has no UTF-8 form
  EXPECT_EQ(FieldToText(t, &r, FindField(t, "full_name"), text), FieldResult(6));
  ZeroRecord(r);
  r.end_ipo.month = 13;
  // Year and day are set as well, so that the month is the only part of the moment that is out of
  // range.
  r.end_ipo.year = 2024;
  r.end_ipo.day = 1;
  std::vector<RecordBytes> records(1, RecordBytes(sizeof r));
  std::memcpy(records[0].data(), &r, sizeof r);
  std::string error;
  EXPECT_EQ(WriteTableText(t, records, text, &error), FieldResult(17));
  // The message counts records from 0, unlike the line numbers in read errors, which count from 1.
  EXPECT_NE(error.find("record 0"), std::string::npos);
}

TEST(RecordText, TableFileReadsTheNamedColumnsInAnyOrder) {
  const TableDescriptor& t = *FindTable("Firm");
  // Mixes both line endings, a blank line and a row of empty cells. The header alone decides which
  // cell goes to which field, and its order differs from the table's.
  const std::string file =
      "name\tid\tfull_name\tcreate_moment\r\n"
      "BROK\t7\t\xD0\x91\xD1\x80\xD0\xBE\xD0\xBA\t2024/01/02 03:04:05.06\r\n"
      "\r\n"
      "ACME\t8\t\t\n";
  std::vector<RecordBytes> records;
  std::string error;
  ASSERT_EQ(ReadTableText(t, file, records, &error), kResultOk) << error;
  // The blank line is skipped and doesn't become a cleared record.
  ASSERT_EQ(records.size(), 2u);
  FirmRecord a, b;
  std::memcpy(&a, records[0].data(), sizeof a);
  std::memcpy(&b, records[1].data(), sizeof b);
  EXPECT_EQ(a.id, 7u);
  EXPECT_STREQ(a.name, "BROK");
  EXPECT_EQ(std::u16string(a.full_name), u"\u0411\u0440\u043E\u043A");
  EXPECT_EQ(a.create_moment.hundredths, 6);
  EXPECT_EQ(a.modified, ' ') << "a column left out keeps its cleared value";
  EXPECT_EQ(b.id, 8u);
  EXPECT_TRUE(IsMomentNull(b.create_moment));

  std::string written;
  ASSERT_EQ(WriteTableText(t, records, written, &error), kResultOk);
  std::vector<RecordBytes> again;
  ASSERT_EQ(ReadTableText(t, written, again, &error), kResultOk) << error;
  EXPECT_EQ(again, records);
}

TEST(RecordText, MalformedTableFileNamesTheLineAndKeepsNothing) {
  const TableDescriptor& t = *FindTable("Firm");
  // The error is only a part of the expected message, so its wording around that part may change.
  struct Case {
    const char* file;
    const char* error;
  };
  const Case cases[] = {
      {"id\tnmae\n1\tX\n", "unknown column 'nmae'"},
      {"id\tname\tID\n", "column 'ID' named twice"},
      {"id\tname\n1\tA\n2\n", "line 3: 1 cells where the header names 2"},
      {"id\tname\n1\tA\nx\tB\n", "line 3: bad value for column id"},
      {"", "no header line"},
  };
  for (const Case& c : cases) {
    // Starts with three records, so an empty result proves that the reader dropped both the
    // earlier contents and the good row it had read before the bad line.
    std::vector<RecordBytes> records(3);
    std::string error;
    EXPECT_NE(ReadTableText(t, c.file, records, &error), kResultOk) << c.file;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(records.empty());
  }
}

} // namespace
} // namespace schema
