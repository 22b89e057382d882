// Properties every table's routines keep, checked over random valid records of each table.
#include "RandomRecords.h"
#include "TestMessage.h"
#include "schema/SchemaRecords.h"
#include "schema/TableColumns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace schema {
namespace {

using testing::Bytes;
using testing::RandomRecords;
using testing::TestMessage;

constexpr int kRounds = 150;

// InitRecord levels beyond 0 that each table defines.
std::set<int> DefinedLevels(const std::string& table) {
  // Has to follow the tables' InitRecord routines: a level missing here is expected to change
  // nothing, and a listed one is checked for what it must keep.
  if (table == "Firm" || table == "Firm_hist" || table == "Workstation" || table == "Workstation_hist" ||
      table == "News")
    return {1};
  if (table == "Quote" || table == "Quote_hist") return {1, 2};
  if (table == "Trade" || table == "Trade_hist") return {1, 2, 3, 4, 5, 6, 7, 8};
  return {};
}

// The parameter is a table's position in the catalogue, so each test below runs once per table.
// The seed is derived from that position, which gives each table its own values and makes a
// failure repeatable.
class EveryTable : public ::testing::TestWithParam<int> {
protected:
  const TableDescriptor& T() const { return *SchemaCatalogue[GetParam()].descriptor; }
  int Fields() const { return FieldCount(T()); }
  int Groups() const { return (Fields() - 2 + 7) / 8; }
  std::uint32_t Seed() const { return 0x5CEE0000u + static_cast<std::uint32_t>(GetParam()); }
};

// The test framework accepts only letters, digits and underscores in such names, and the
// catalogue's table names keep to those.
std::string TableName(const ::testing::TestParamInfo<int>& info) {
  return SchemaCatalogue[info.param].descriptor->name;
}

TEST_P(EveryTable, RandomRecordsAreValid) {
  RandomRecords random(Seed());
  for (int round = 0; round < kRounds; ++round) {
    Bytes r = random.Record(T());
    EXPECT_EQ(T().ValidateRecord(r.data()), kResultOk);
  }
}

TEST_P(EveryTable, ComposeThenParseGivesAnEqualRecord) {
  RandomRecords random(Seed());
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const Bytes original = random.Record(T());
    TestMessage m;
    ASSERT_EQ(T().ComposeRecord(*m, original.data()), kResultOk);
    Bytes parsed = random.Record(T());   // stale values must all be overwritten
    ASSERT_EQ(T().ParseRecord(parsed.data(), *m), kResultOk);
    // The parser must use up the whole body, no more and no less.
    EXPECT_EQ(m.ReadPosition(), m->length);
    EXPECT_EQ(T().EqualRecords(parsed.data(), original.data()), 1);
    // Byte equality is stricter than EqualRecords; it can hold because generated texts have zeros
    // behind their terminator.
    EXPECT_EQ(std::memcmp(parsed.data(), original.data(), original.size()), 0);
    EXPECT_EQ(T().HashRecord(parsed.data()), T().HashRecord(original.data()));
  }
}

TEST_P(EveryTable, ComposeDeltaThenParseDeltaOnTheOldRecordGivesTheNewOne) {
  RandomRecords random(Seed());
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const Bytes previous = random.Record(T());
    Bytes next = previous;
    const int changes = random.Between(0, Fields() - 2);
    // Fields are drawn from 2 on, as a delta does not carry id and rev. The same field may be
    // drawn twice, and zero changes is a valid case too.
    for (int k = 0; k < changes; ++k) next = random.WithFieldChanged(T(), next, random.Between(2, Fields() - 1));
    TestMessage m;
    ASSERT_EQ(T().ComposeRecordDelta(*m, next.data(), previous.data()), kResultOk);
    Bytes applied = previous;
    // The same buffer serves as target and as second record, so the delta is applied in place.
    ASSERT_EQ(T().ParseRecordDelta(applied.data(), applied.data(), *m), kResultOk);
    EXPECT_EQ(m.ReadPosition(), m->length);
    EXPECT_EQ(T().EqualRecords(applied.data(), next.data()), 1);
    EXPECT_EQ(std::memcmp(applied.data(), next.data(), next.size()), 0);
  }
}

TEST_P(EveryTable, DeltaOfEqualRecordsIsOneZeroMaskBytePerGroup) {
  RandomRecords random(Seed());
  const Bytes r = random.Record(T());
  Bytes other = r;
  // Byte 0 belongs to id and byte 5 to rev, so both keys differ while the other fields stay equal.
  other[0] ^= 0x5A;   // keys never travel in a delta
  other[5] ^= 0xA5;
  TestMessage m;
  ASSERT_EQ(T().ComposeRecordDelta(*m, r.data(), other.data()), kResultOk);
  EXPECT_EQ(m.Body(), Bytes(static_cast<std::size_t>(Groups()), 0));
}

TEST_P(EveryTable, OneChangedFieldSetsOnlyItsBitAndCarriesOnlyItsValue) {
  RandomRecords random(Seed());
  const Bytes previous = random.Record(T());
  for (int n = 2; n < Fields(); ++n) {
    SCOPED_TRACE(T().fields[n].name);
    const Bytes next = random.WithFieldChanged(T(), previous, n);
    TestMessage field;
    // Encodes the one field through the column path, which gives the expected bytes without using
    // the delta routine under test.
    ASSERT_EQ(ComposeColumns(*field, T(), next.data(), {n}), kResultOk);
    const int group = (n - 2) / 8;
    Bytes expected;
    for (int g = 0; g < Groups(); ++g) {
      // Field 2 owns bit 0 of the first mask byte. For n = 11, n - 2 = 9, so group 1 and bit 1:
      // its mask byte is 0x02. A group's values follow directly after its own mask byte, ahead of
      // the next mask.
      expected.push_back(g == group ? static_cast<std::uint8_t>(1u << ((n - 2) % 8)) : 0);
      if (g == group) {
        const Bytes value = field.Body();
        expected.insert(expected.end(), value.begin(), value.end());
      }
    }
    TestMessage m;
    ASSERT_EQ(T().ComposeRecordDelta(*m, next.data(), previous.data()), kResultOk);
    EXPECT_EQ(m.Body(), expected);

    // Applied to an unrelated record it changes that one field and nothing else, keys included.
    Bytes target = random.Record(T());
    Bytes expectedTarget = target;
    std::memcpy(expectedTarget.data() + T().fields[n].offset, next.data() + T().fields[n].offset,
                T().fields[n].size);
    // The target is random, so a routine that wrote unmarked fields or the keys would show up in
    // the comparison.
    ASSERT_EQ(T().ParseRecordDelta(target.data(), target.data(), *m), kResultOk);
    EXPECT_EQ(target, expectedTarget);
  }
}

TEST_P(EveryTable, EveryShortenedBodyIsRefusedAsTooShort) {
  RandomRecords random(Seed());
  Bytes r = random.Record(T());
  TestMessage full;
  ASSERT_EQ(T().ComposeRecord(*full, r.data()), kResultOk);
  const Bytes body = full.Body();
  // Cuts the body at each length from 0 up to one byte short, so the end falls inside fields as
  // well as between them.
  for (std::size_t len = 0; len < body.size(); ++len) {
    TestMessage m(Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(len)));
    Bytes out = random.Record(T());
    ASSERT_EQ(T().ParseRecord(out.data(), *m), kResultBodyTooShort) << "length " << len;
  }

  // An unrelated record makes most fields likely to differ, so the delta has plenty of values to
  // be cut through.
  const Bytes previous = random.Record(T());
  TestMessage delta;
  ASSERT_EQ(T().ComposeRecordDelta(*delta, r.data(), previous.data()), kResultOk);
  const Bytes deltaBody = delta.Body();
  for (std::size_t len = 0; len < deltaBody.size(); ++len) {
    TestMessage m(Bytes(deltaBody.begin(), deltaBody.begin() + static_cast<std::ptrdiff_t>(len)));
    Bytes out = previous;
    ASSERT_EQ(T().ParseRecordDelta(out.data(), out.data(), *m), kResultBodyTooShort) << "length " << len;
  }
}

TEST_P(EveryTable, EqualRecordsHashAlikeOnceValidated) {
  RandomRecords random(Seed());
  for (int round = 0; round < 20; ++round) {
    const Bytes a = random.Record(T());
    Bytes b = a;
    // Litter behind every text's terminator: equal records, different bytes.
    for (const FieldEntry* f = T().fields; f->name; ++f) {
      if (f->type == 'c' || f->type == 'w') {
        char* text = reinterpret_cast<char*>(b.data() + f->offset);
        const std::size_t len = std::strlen(text);
        // Writes only if the last byte lies behind the terminator. A 3-letter text in an 11-byte
        // field gets its 'x' at byte 10; a text that fills the field ends in the terminator
        // itself, which has to stay.
        if (len + 1 < f->size) text[f->size - 1] = 'x';
      } else if (f->type == 'o') {
        auto* text = reinterpret_cast<char16_t*>(b.data() + f->offset);
        const std::size_t units = f->size / 2;
        std::size_t len = 0;
        while (text[len] != 0) ++len;
        // The same condition as for bytes, counted in 16-bit units.
        if (len + 1 < units) text[units - 1] = u'x';
      }
    }
    EXPECT_EQ(T().EqualRecords(a.data(), b.data()), 1);
    // ValidateRecord also clears what lies behind the terminators, so it has to run before the
    // hashes and bytes are compared. EqualRecords above works on the littered record, as it stops
    // at the terminator.
    EXPECT_EQ(T().ValidateRecord(b.data()), kResultOk);
    EXPECT_EQ(T().HashRecord(a.data()), T().HashRecord(b.data()));
    EXPECT_EQ(b, a);
  }
}

TEST_P(EveryTable, ClearedRecordsAreEmptyWhateverTheirKeys) {
  RandomRecords random(Seed());
  Bytes r = random.Record(T());
  T().ZeroRecord(r.data());
  EXPECT_EQ(T().IsRecordEmpty(r.data()), 1);
  EXPECT_EQ(T().ValidateRecord(r.data()), kResultOk);

  Bytes keyed = random.Record(T());
  const Bytes before = keyed;
  // Level 0 clears everything but the keys, whereas ZeroRecord's result serves below as the
  // pattern for the bytes after them.
  T().InitRecord(keyed.data(), 0);
  EXPECT_EQ(T().IsRecordEmpty(keyed.data()), 1);
  EXPECT_EQ(std::memcmp(keyed.data(), before.data(), 8), 0) << "id and rev are kept";
  EXPECT_EQ(std::memcmp(keyed.data() + 8, r.data() + 8, r.size() - 8), 0) << "level 0 clears as ZeroRecord";
}

TEST_P(EveryTable, AnyOneNonEmptyFieldMakesTheRecordNotEmpty) {
  RandomRecords random(Seed());
  Bytes zero(T().recordSize);
  T().ZeroRecord(zero.data());
  for (int n = 2; n < Fields(); ++n) {
    // Starting from a cleared record, the new value is certain to differ from the cleared one, so
    // field n alone decides the answer.
    const Bytes r = random.WithFieldChanged(T(), zero, n);
    EXPECT_EQ(T().IsRecordEmpty(r.data()), 0) << T().fields[n].name;
  }
}

TEST_P(EveryTable, LevelsTheTableDoesNotDefineChangeNothing) {
  RandomRecords random(Seed());
  const std::set<int> defined = DefinedLevels(T().name);
  // Level 0 is left out because it clears in each table; -1, 9 and 100 lie outside the levels
  // listed for any table.
  for (int level : {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100}) {
    if (defined.count(level)) continue;
    Bytes r = random.Record(T());
    const Bytes before = r;
    T().InitRecord(r.data(), level);
    EXPECT_EQ(r, before) << "level " << level;
  }
}

TEST_P(EveryTable, DefinedLevelsKeepTheKeysAndHistoryFields) {
  RandomRecords random(Seed());
  const bool history = std::string(T().name).find("_hist") != std::string::npos;
  for (int level : DefinedLevels(T().name)) {
    Bytes r = random.Record(T());
    const Bytes before = r;
    T().InitRecord(r.data(), level);
    EXPECT_EQ(std::memcmp(r.data(), before.data(), 8), 0) << "level " << level;
    if (!history) continue;
    // The history fields are the last four of a _hist table, so they are reached by counting back
    // from the end.
    for (int n = Fields() - 4; n < Fields(); ++n) {
      EXPECT_EQ(std::memcmp(r.data() + T().fields[n].offset, before.data() + T().fields[n].offset,
                            T().fields[n].size),
                0)
          << "level " << level << " " << T().fields[n].name;
    }
  }
}

TEST_P(EveryTable, TextWithoutTerminatorIsRefusedWhenComposedNotReadPast) {
  RandomRecords random(Seed());
  for (int n = 2; n < Fields(); ++n) {
    const FieldEntry& f = T().fields[n];
    if (f.type != 'c' && f.type != 'w' && f.type != 'o') continue;
    SCOPED_TRACE(f.name);
    Bytes r = random.Record(T());
    // Fills the whole field, terminator included. In an o field each unit becomes 0x4141, which is
    // not zero either. The other fields stay valid, so the error code must name field n.
    std::memset(r.data() + f.offset, 'A', f.size);
    TestMessage m;
    EXPECT_EQ(T().ComposeRecord(*m, r.data()), FieldResult(n));
    // The refusal has to come before the first byte is appended, even when earlier fields are in
    // order.
    EXPECT_EQ(m->length, 0u);
    const Bytes previous = random.Record(T());
    EXPECT_EQ(T().ComposeRecordDelta(*m, r.data(), previous.data()), FieldResult(n));
    EXPECT_EQ(m->length, 0u);
    EXPECT_EQ(T().ValidateRecord(r.data()), FieldResult(n));
    // Comparison stays inside the field.
    Bytes same = r;
    // With no terminator to stop at, the comparison must end at the field's width.
    EXPECT_EQ(T().EqualRecords(r.data(), same.data()), 1);
  }
}

// The range excludes its upper bound, so the closing null pair of the catalogue is never used as a
// table.
INSTANTIATE_TEST_SUITE_P(Schema, EveryTable, ::testing::Range(0, kSchemaTableCount), TableName);

} // namespace
} // namespace schema
