// The catalogue as data: the walk, the field lists, layouts, history tables and the index routines.
#include "schema/SchemaCatalogue.h"
#include "schema/SchemaRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

namespace schema {
namespace {

// What one table should look like: fields counts id and rev too, groups is the number of mask
// bytes in a delta, and layout has one letter per field. Adding a field to a table means changing
// its row here, and its history table's row as well.
struct TableCase {
  const char* name;
  int fields;
  int groups;
  const char* layout;
};

// The catalogue in its order, with the layout each table is known by on the wire.
const TableCase kTables[] = {
    {"Event", 10, 1, "44ttccc1cc"},
    {"Registry", 6, 1, "44ccc1"},
    {"Registry_hist", 10, 1, "44ccc144t1"},
    {"Firm", 15, 2, "44ccc1cocottt11"},
    {"Firm_hist", 19, 3, "44ccc1cocottt1144t1"},
    {"Workstation", 10, 1, "444cccccc1"},
    {"Workstation_hist", 14, 2, "444cccccc144t1"},
    {"Issue", 83, 11, "44ccccoc%cc1%4%11tt%%111ttttt1cc%%%%t11%%t11t%%t1%%%%%%%%%%1%1%1%1%1%1%%%%%%%%%%%%%"},
    {"Issue_hist", 87, 11, "44ccccoc%cc1%4%11tt%%111ttttt1cc%%%%t11%%t11t%%t1%%%%%%%%%%1%1%1%1%1%1%%%%%%%%%%%%%44t1"},
    {"Quote", 40, 5, "44t14cc4cc%%%%1c11c4cccc1c11111%%2%%1111"},
    {"Quote_hist", 44, 6, "44t14cc4cc%%%%1c11c4cccc1c11111%%2%%111144t1"},
    {"SaveOrder", 33, 4, "444t14cc4cc%%%%1c1c4cccc1c1112111"},
    {"RepoQuotes", 23, 3, "44t4cc1cc%%c%%2cc1c4211"},
    {"RepoQuotes_hist", 27, 4, "44t4cc1cc%%c%%2cc1c421144t1"},
    {"Trade", 53, 7, "441114cc%%%%%14%t1%%ttc%c%4ct44cc1c4c144cc1c4c1cc11c1"},
    {"Trade_hist", 57, 7, "441114cc%%%%%14%t1%%ttc%c%4ct44cc1c4c144cc1c4c1cc11c144t1"},
    {"News", 10, 1, "44tc1cocco"},
    {"Asset", 12, 2, "44ccccc1%%%c"},
    {"SettlPair", 20, 3, "44ccccccccc11c11111c"},
    {"AssetIO", 15, 2, "44tccccc1cc%141"},
    {"IsCode", 5, 1, "44ccc"},
    {"RightSale", 8, 1, "444c4c11"},
    {"Bond", 5, 1, "444t%"},
    {"Aggregate", 10, 1, "44t14cc%%%"},
    {"Limit", 17, 2, "44cc1%1%1111%1%11"},
    {"LegalLimit", 7, 1, "44c%%%c"},
};

// A field of unknown type would add a zero character, which makes the string differ from the
// expected layout instead of being skipped.
std::string LayoutOf(const TableDescriptor& t) {
  std::string layout;
  for (const FieldEntry* f = t.fields; f->name != nullptr; ++f) layout += FieldLayoutLetter(*f);
  return layout;
}

// Compares names exactly, case included, unlike FindTable.
const TableDescriptor* Find(const char* name) {
  for (const SchemaCatalogueEntry* e = SchemaCatalogue; e->descriptor; ++e)
    if (std::strcmp(e->descriptor->name, name) == 0) return e->descriptor;
  return nullptr;
}

// Pins the order as well as the set of tables, since other code reaches tables by their position
// in the catalogue.
TEST(SchemaCatalogue, WalkYieldsTheTablesInCatalogueOrderThenTheNullPair) {
  std::vector<std::string> names;
  const SchemaCatalogueEntry* e = SchemaCatalogue;
  for (; e->descriptor != nullptr; ++e) {
    // The cell must be present wherever the descriptor is; only the closing pair has both null.
    ASSERT_NE(e->cell, nullptr);
    names.push_back(e->descriptor->name);
  }
  EXPECT_EQ(e->cell, nullptr);
  // Stops the test on a count mismatch, because the loop below indexes kTables by the position in
  // names.
  ASSERT_EQ(names.size(), std::size(kTables));
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], kTables[i].name);
  EXPECT_EQ(names.front(), "Event");
  EXPECT_EQ(names.back(), "LegalLimit");
  EXPECT_EQ(kSchemaTableCount, 26);
}

// Compares each cell's address with those of the tables before it, so two tables sharing one cell
// would show up.
TEST(SchemaCatalogue, EveryTableHasItsOwnCellStartingAtZero) {
  std::vector<const std::uint32_t*> cells;
  for (const SchemaCatalogueEntry* e = SchemaCatalogue; e->descriptor; ++e) {
    EXPECT_EQ(*e->cell, 0u) << e->descriptor->name;
    for (const std::uint32_t* c : cells) EXPECT_NE(c, e->cell) << e->descriptor->name;
    cells.push_back(e->cell);
  }
}

TEST(SchemaCatalogue, FieldsSpellTheLayoutEachTableIsKnownBy) {
  for (const TableCase& c : kTables) {
    SCOPED_TRACE(c.name);
    const TableDescriptor* t = Find(c.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(LayoutOf(*t), c.layout);
    EXPECT_EQ(FieldCount(*t), c.fields);
    // Id and rev have no mask bit, and the remaining fields are packed eight to a group, rounded
    // up. Firm has 15 fields: 13 remain, (13 + 7) / 8 = 2 groups. Issue has 83: 81 remain, which
    // gives 11.
    EXPECT_EQ((c.fields - 2 + 7) / 8, c.groups);
  }
}

// The routines are called through these pointers without a null check in the property tests, so a
// table has to fill in all ten.
TEST(SchemaCatalogue, DescriptorsHoldZeroReservedWordsAndAllTenRoutines) {
  for (const SchemaCatalogueEntry* e = SchemaCatalogue; e->descriptor; ++e) {
    const TableDescriptor& t = *e->descriptor;
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.reserved1, 0u);
    EXPECT_EQ(t.reserved2, 0u);
    EXPECT_TRUE(t.ParseRecord && t.ComposeRecord && t.HashRecord && t.EqualRecords && t.ZeroRecord &&
                t.ValidateRecord && t.IsRecordEmpty && t.ParseRecordDelta && t.ComposeRecordDelta &&
                t.InitRecord);
  }
}

TEST(SchemaCatalogue, EveryFieldListStartsWithIdAndRevAndEndsWithANullEntry) {
  for (const SchemaCatalogueEntry* e = SchemaCatalogue; e->descriptor; ++e) {
    const TableDescriptor& t = *e->descriptor;
    SCOPED_TRACE(t.name);
    EXPECT_STREQ(t.fields[0].name, "id");
    EXPECT_STREQ(t.fields[1].name, "rev");
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(t.fields[k].type, 'u');
      EXPECT_EQ(t.fields[k].param1, 4);
      // Offsets 0 and 4 are the ones the shared index routines read, whatever the table.
      EXPECT_EQ(t.fields[k].offset, 4u * k);
      EXPECT_EQ(t.fields[k].size, 4u);
    }
    // FieldCount stops at the null name, so its result is also the index of the closing entry.
    const FieldEntry& end = t.fields[FieldCount(t)];
    EXPECT_EQ(end.type, 0);
    EXPECT_EQ(end.param1, 0);
    EXPECT_EQ(end.param2, 0);
    EXPECT_EQ(end.offset, 0u);
    EXPECT_EQ(end.size, 0u);
  }
}

// Derives each width from type and parameters and compares it with the declared size, then marks
// the field's bytes to find overlaps. Bytes left unmarked are allowed, as alignment may leave gaps
// between fields.
TEST(SchemaCatalogue, FieldWidthsFollowTheirTypeAndLieApartInsideTheRecord) {
  for (const SchemaCatalogueEntry* e = SchemaCatalogue; e->descriptor; ++e) {
    const TableDescriptor& t = *e->descriptor;
    SCOPED_TRACE(t.name);
    std::vector<bool> used(t.recordSize, false);
    for (const FieldEntry* f = t.fields; f->name; ++f) {
      SCOPED_TRACE(f->name);
      std::uint32_t width = 0;
      switch (f->type) {
      case 'u': width = static_cast<std::uint32_t>(f->param1); break;
      case 'i': width = 1; break;
      case 'a': width = 1; break;
      case 'c':
      // One byte more than the longest text, for the terminator; type o below adds one two-byte
      // unit for the same reason.
      case 'w': width = static_cast<std::uint32_t>(f->param1) + 1; break;
      case 'o': width = 2 * (static_cast<std::uint32_t>(f->param1) + 1); break;
      case 't': width = 8; break;
      case 'd':
      // Two digits share a byte, and an odd count is rounded up: 16 digits take 8 bytes, 3 digits
      // take 2.
      case 's': width = (static_cast<std::uint32_t>(f->param1) + 1) / 2; break;
      default: ADD_FAILURE() << "unknown type " << f->type;
      }
      EXPECT_EQ(f->size, width);
      if (f->type != 'd' && f->type != 's') {
        EXPECT_EQ(f->param2, 0);
      }
      if (f->type == 'a' || f->type == 't') {
        EXPECT_EQ(f->param1, 0);
      }
      // Must hold before the loop below, which would otherwise index past the end of used.
      ASSERT_LE(f->offset + f->size, t.recordSize);
      for (std::uint32_t b = f->offset; b < f->offset + f->size; ++b) {
        EXPECT_FALSE(used[b]) << "overlaps at byte " << b;
        used[b] = true;
      }
    }
  }
}

TEST(SchemaCatalogue, PackedDecimalFieldsUseOnlyTheCataloguesFormats) {
  // Each word is digits in the upper half, 0x8000 for type s, and decimals in the low bits.
  // 0x00100005 is a d field of 16 digits with 5 decimals; 0x001A8002 is an s field of 26 digits
  // with 2.
  const std::uint32_t allowed[] = {0x00100005, 0x00100000, 0x00100006, 0x00080004,
                                   0x00030000, 0x00108005, 0x001A8002};
  for (const SchemaCatalogueEntry* e = SchemaCatalogue; e->descriptor; ++e)
    for (const FieldEntry* f = e->descriptor->fields; f->name; ++f)
      if (f->type == 'd' || f->type == 's') {
        EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), FieldBcdFormat(*f)), std::end(allowed))
            << e->descriptor->name << "." << f->name;
      }
}

TEST(SchemaCatalogue, HistoryTablesAreTheirBaseTableFollowedByFourHistoryFields) {
  int histories = 0;
  for (const SchemaCatalogueEntry* e = SchemaCatalogue; e->descriptor; ++e) {
    const std::string name = e->descriptor->name;
    // The length test comes first because size() - 5 would wrap around for a shorter name.
    if (name.size() < 5 || name.compare(name.size() - 5, 5, "_hist") != 0) continue;
    ++histories;
    SCOPED_TRACE(name);
    const TableDescriptor& hist = *e->descriptor;
    // Stepping back one entry needs a predecessor; the catalogue starts with Event, which is no
    // history table, so there is one.
    const TableDescriptor& base = *(e - 1)->descriptor;   // each follows its base table
    ASSERT_EQ(std::string(base.name) + "_hist", name);
    const int n = FieldCount(base);
    // Must hold before the loops below, which index both field lists by these counts.
    ASSERT_EQ(FieldCount(hist), n + 4);
    // Offsets are not compared: only name, type, parameters and width have to agree between the
    // two tables.
    for (int i = 0; i < n; ++i) {
      EXPECT_STREQ(hist.fields[i].name, base.fields[i].name);
      EXPECT_EQ(hist.fields[i].type, base.fields[i].type);
      EXPECT_EQ(hist.fields[i].param1, base.fields[i].param1);
      EXPECT_EQ(hist.fields[i].param2, base.fields[i].param2);
      EXPECT_EQ(hist.fields[i].size, base.fields[i].size);
    }
    // These four end each history layout with "44t1".
    const char* names[] = {"history_id", "history_event", "history_moment", "history_action"};
    const char types[] = {'u', 'u', 't', 'a'};
    for (int k = 0; k < 4; ++k) {
      EXPECT_STREQ(hist.fields[n + k].name, names[k]);
      EXPECT_EQ(hist.fields[n + k].type, types[k]);
    }
  }
  EXPECT_EQ(histories, 7);
}

TEST(SchemaCatalogue, EveryTableHasTheIdAndRevIndexes) {
  for (const SchemaCatalogueEntry* e = SchemaCatalogue; e->descriptor; ++e) {
    SCOPED_TRACE(e->descriptor->name);
    const IndexEntry* x = e->descriptor->indexes;
    EXPECT_STREQ(x[0].name, "IDX_ID");
    EXPECT_STREQ(x[1].name, "IDX_REV");
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(x[k].word, 1u);
      // Field numbers 0 and 1 are id and rev, so index k is keyed by field k alone.
      EXPECT_EQ(x[k].keyFields[0], k);
      EXPECT_EQ(x[k].keyFields[1], -1);
      for (int s = 2; s < 10; ++s) EXPECT_EQ(x[k].keyFields[s], 0);
      EXPECT_EQ(x[k].keySize, 4u);
    }
    EXPECT_EQ(x[0].compare, &CompareById);
    EXPECT_EQ(x[0].hash, &HashById);
    EXPECT_EQ(x[1].compare, &CompareByRev);
    EXPECT_EQ(x[1].hash, &HashByRev);
    // The closing entry comes third, so a table has exactly these two indexes.
    EXPECT_EQ(x[2].name, nullptr);
    EXPECT_EQ(x[2].word, 0u);
    EXPECT_EQ(x[2].keyFields[0], -1);
  }
}

// Ties the compile-time side of a record type (struct size, name, catalogue position, field count)
// to its run-time descriptor. The descriptor is compared by address, so an equal copy elsewhere
// would not pass.
template <typename Record>
void ExpectTraitsMatch() {
  const TableDescriptor& t = RecordTraits<Record>::Descriptor();
  EXPECT_EQ(t.recordSize, sizeof(Record)) << t.name;
  EXPECT_STREQ(t.name, RecordTraits<Record>::kName);
  EXPECT_EQ(SchemaCatalogue[RecordTraits<Record>::kIndex].descriptor, &t);
  EXPECT_EQ(FieldCount(t), RecordTraits<Record>::kFieldCount);
}

TEST(SchemaCatalogue, RecordStructsMatchTheirDescriptors) {
  ExpectTraitsMatch<EventRecord>();
  ExpectTraitsMatch<Issue_histRecord>();
  ExpectTraitsMatch<QuoteRecord>();
  ExpectTraitsMatch<TradeRecord>();
  ExpectTraitsMatch<NewsRecord>();
  ExpectTraitsMatch<LegalLimitRecord>();
  // Body has room for 4096 two-byte units, the last of them for the terminator.
  EXPECT_EQ(sizeof(NewsRecord::body), 2u * 4096u);
  // 26 packed digits fill 13 bytes; in the same way 2 and 4 bytes below hold up to 4 and 8 digits.
  EXPECT_EQ(sizeof(IssueRecord::day_vol), 13u);
  EXPECT_EQ(sizeof(IssueRecord::aisle), 2u);
  EXPECT_EQ(sizeof(RepoQuotesRecord::rate), 4u);
}

TEST(SchemaCatalogue, KeysCompareAsUnsignedNumbers) {
  struct Case {
    std::uint32_t a, b;
    int expected;
  };
  // The last case separates unsigned from signed order: 0x80000000 read as a signed number would
  // be negative and sort before 0.
  const Case cases[] = {{1, 0xFFFFFFFFu, -1}, {0xFFFFFFFFu, 1, 1}, {7, 7, 0}, {0, 0x80000000u, -1}};
  for (const Case& c : cases) {
    BondRecord a{}, b{};
    a.id = c.a;
    b.id = c.b;
    // Rev is given the opposite order, so a comparer that read the wrong key would return the
    // wrong sign.
    a.rev = c.b;   // the other key is ignored
    b.rev = c.a;
    EXPECT_EQ(CompareById(&a, &b), c.expected) << c.a << " vs " << c.b;
    // After the swap rev holds the case's values and id the reversed ones, so the same expectation
    // serves CompareByRev.
    std::swap(a.id, a.rev);
    std::swap(b.id, b.rev);
    EXPECT_EQ(CompareByRev(&a, &b), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(SchemaCatalogue, KeyHashIsTheKeyWithItsBytesReversedAndIsStoredInTheCell) {
  EventRecord r{};
  const std::uint8_t idBytes[] = {1, 2, 3, 4};
  const std::uint8_t revBytes[] = {0xA0, 0xB0, 0xC0, 0xD0};
  std::memcpy(&r.id, idBytes, 4);
  std::memcpy(&r.rev, revBytes, 4);
  std::uint32_t cell = 0;
  const std::uint32_t h = HashById(&cell, &r);
  std::uint8_t out[4];
  // Looking at the bytes in memory makes this part independent of the host's byte order.
  std::memcpy(out, &h, 4);
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[1], 3);
  EXPECT_EQ(out[2], 2);
  EXPECT_EQ(out[3], 1);
  EXPECT_EQ(cell, h);
  // On a little-endian host the bytes A0 B0 C0 D0 load as 0xD0C0B0A0, which reversed is
  // 0xA0B0C0D0. The same cell is reused, so this also shows that the earlier hash is overwritten.
  EXPECT_EQ(HashByRev(&cell, &r), 0xA0B0C0D0u);
  EXPECT_EQ(cell, 0xA0B0C0D0u);
}

} // namespace
} // namespace schema
