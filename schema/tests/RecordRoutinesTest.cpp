// The record routines on named tables and fields: delta masks, check codes, cut texts, levels.
#include "RandomRecords.h"
#include "TestMessage.h"
#include "link/Bcd.h"
#include "link/MsgRecord.h"
#include "schema/SchemaRecords.h"
#include "schema/TableColumns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace schema {
namespace {

using testing::Bytes;
using testing::RandomRecords;
using testing::TestMessage;

// Throws on an unknown name, so a misspelled table in a case list fails the test with that name
// instead of going on with a null descriptor.
const TableDescriptor& Table(const char* name) {
  const TableDescriptor* t = FindTable(name);
  if (!t) throw std::runtime_error(std::string("no table ") + name);
  return *t;
}

// Gives the field's zero-based number in its table, which is also the number that result codes and
// mask positions are built from. A negative answer from FindField becomes an exception, so it
// can't be used as an index into t.fields.
int Field(const TableDescriptor& t, const char* name) {
  const int n = FindField(t, name);
  if (n < 0) throw std::runtime_error(std::string("no field ") + name);
  return n;
}

// Points at the field's first byte inside r, so a write through it changes the record itself. The
// pointer holds only as long as r isn't resized or destroyed.
std::uint8_t* At(Bytes& r, const TableDescriptor& t, const char* field) {
  return r.data() + t.fields[Field(t, field)].offset;
}

// A cleared record isn't a block of zero bytes: character fields hold a blank and signed decimals
// start with 0x80. The vector starts zero-filled, and ZeroRecord then puts those values in place.
Bytes Zeroed(const TableDescriptor& t) {
  Bytes r(t.recordSize);
  t.ZeroRecord(r.data());
  return r;
}

// Narrows the numbers without any range check, so that impossible moments such as month 13 or 29
// February 2023 can be built for the check cases.
Moment MakeMoment(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int hs = 0) {
  Moment m{};
  m.year = static_cast<std::uint16_t>(y);
  m.month = static_cast<std::uint8_t>(mo);
  m.day = static_cast<std::uint8_t>(d);
  m.hour = static_cast<std::uint8_t>(h);
  m.minute = static_cast<std::uint8_t>(mi);
  m.second = static_cast<std::uint8_t>(s);
  m.hundredths = static_cast<std::uint8_t>(hs);
  return m;
}

// ---- Delta masks

struct MaskCase {
  // The two key fields, numbers 0 and 1, have no mask bit. Field n therefore sits in group (n - 2)
  // / 8 with bit 1 << ((n - 2) % 8). Event.severity is field 7: 5 / 8 gives group 0, and 1 << 5
  // gives 0x20. Quote_hist.history_action is field 43: 41 / 8 gives group 5, and 41 % 8 = 1 gives
  // 0x02.
  const char* table;
  const char* field;
  int group;
  std::uint8_t bit;
};

// Changes one field of a random record, composes the delta and checks the position of the mask
// byte, its single bit and the value bytes that follow it.
TEST(RecordRoutines, DeltaOfOneChangedFieldPutsItsBitInItsGroupsMaskByte) {
  // Adding or moving a field in a table shifts the bits of the fields behind it, so these rows pin
  // the field order. Several sit on a group border: Quote.wks is the last bit of group 0 and
  // Quote.price the first bit of group 1.
  const MaskCase cases[] = {
      {"Event", "severity", 0, 0x20},
      {"Firm", "modified", 1, 0x10},
      {"Firm_hist", "history_action", 2, 0x01},
      {"Issue", "bank_debit_lot", 10, 0x01},
      {"Issue_hist", "history_action", 10, 0x10},
      {"Quote", "moment", 0, 0x01},
      {"Quote", "wks", 0, 0x80},
      {"Quote", "price", 1, 0x01},
      {"Quote", "change", 1, 0x80},
      {"Quote", "memo", 2, 0x01},
      {"Quote", "lstg", 2, 0x80},
      {"Quote", "ipo", 3, 0x01},
      {"Quote", "leave", 3, 0x80},
      {"Quote", "nkd_1", 4, 0x01},
      {"Quote", "status", 4, 0x20},
      {"Quote_hist", "history_id", 4, 0x40},
      {"Quote_hist", "history_event", 4, 0x80},
      {"Quote_hist", "history_moment", 5, 0x01},
      {"Quote_hist", "history_action", 5, 0x02},
      {"SaveOrder", "e_s", 3, 0x40},
      {"RepoQuotes", "status", 2, 0x10},
      {"RepoQuotes_hist", "history_action", 3, 0x01},
      {"Trade", "visible", 5, 0x80},
      {"Trade", "vis_price", 6, 0x01},
      {"Trade", "lstg", 6, 0x02},
      {"Trade", "market", 6, 0x04},
      {"Trade_hist", "history_id", 6, 0x08},
      {"Trade_hist", "history_action", 6, 0x40},
      {"News", "moment", 0, 0x01},
      {"News", "source_id", 0, 0x02},
      {"News", "priority", 0, 0x04},
      {"News", "category", 0, 0x08},
      {"News", "subject", 0, 0x10},
      {"News", "opt_info", 0, 0x20},
      {"News", "keywords", 0, 0x40},
      {"News", "body", 0, 0x80},
      {"Asset", "accounts", 1, 0x02},
      {"SettlPair", "client_inn", 2, 0x02},
      {"AssetIO", "status", 1, 0x10},
      {"Limit", "repo_ask", 1, 0x40},
      {"LegalLimit", "settl_pair", 0, 0x10},
  };
  // The fixed seed gives the same records in each run, so a failure can be repeated.
  RandomRecords random(7);
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.field);
    const TableDescriptor& t = Table(c.table);
    const int n = Field(t, c.field);
    const Bytes previous = random.Record(t);
    const Bytes next = random.WithFieldChanged(t, previous, n);
    TestMessage m;
    // The new record goes first and the old one second.
    ASSERT_EQ(t.ComposeRecordDelta(*m, next.data(), previous.data()), kResultOk);
    const Bytes body = m.Body();
    TestMessage value;
    // The expected value bytes come from composing just this column, so the comparison needs no
    // knowledge of the field's type or width.
    ASSERT_EQ(ComposeColumns(*value, t, next.data(), {n}), kResultOk);
    // Rounds the fields without the two keys up to whole groups of eight. Issue has 83 fields: (83
    // - 2 + 7) / 8 = 11 mask bytes.
    const int groups = (FieldCount(t) - 2 + 7) / 8;
    // One byte per group plus the value leaves no room for anything else: groups without a change
    // still send their mask byte, and unchanged fields send nothing.
    ASSERT_EQ(body.size(), static_cast<std::size_t>(groups) + value->length);
    for (int g = 0; g < c.group; ++g) EXPECT_EQ(body[g], 0) << "group " << g;
    EXPECT_EQ(body[c.group], c.bit);
    // The value stands directly behind its own group's mask and ahead of the masks of later
    // groups, so a reader must take mask and values group by group.
    EXPECT_EQ(Bytes(body.begin() + c.group + 1, body.begin() + c.group + 1 + value->length), value.Body());
  }
}

// Field 14 less the two keys is position 12, which is bit 4 of the second mask byte, hence 0x00
// and then 0x10.
TEST(RecordRoutines, FirmDeltaOfTheModifiedFlagIsTwoMasksAndTheCharacter) {
  FirmRecord a, b;
  ZeroRecord(a);
  b = a;
  b.modified = 'M';
  TestMessage m;
  ASSERT_EQ(ComposeRecordDelta(*m, b, a), kResultOk);
  EXPECT_EQ(m.Body(), (Bytes{0x00, 0x10, 'M'}));
}

// Field 82 less the two keys is position 80, the first bit of the eleventh group. The eight packed
// bytes travel unchanged behind that mask.
TEST(RecordRoutines, IssueDeltaOfTheLastFieldIsTenEmptyMasksThenItsBitAndEightBytes) {
  IssueRecord a, b;
  ZeroRecord(a);
  b = a;
  const std::uint8_t lot[8] = {0, 0, 0, 0, 0x12, 0x34, 0x50, 0};
  std::memcpy(b.bank_debit_lot, lot, 8);
  TestMessage m;
  ASSERT_EQ(ComposeRecordDelta(*m, b, a), kResultOk);
  Bytes expected(10, 0);
  expected.push_back(0x01);
  expected.insert(expected.end(), lot, lot + 8);
  EXPECT_EQ(m.Body(), expected);
}

// Three fields of the first group change: moment (2), firm (4) and severity (7). Composing doesn't
// check them, so the bad text gets into the body and it is the parser that must report it.
TEST(RecordRoutines, DeltaWhoseFieldFailsItsCheckKeepsWhatCameBeforeAndStopsThere) {
  EventRecord old, next;
  ZeroRecord(old);
  CopyFixedText(old.firm, "OLD", sizeof old.firm);
  next = old;
  next.moment = MakeMoment(2024, 3, 5, 10, 30);
  // The literal is split because a hex escape takes in each hex digit that follows, and D would
  // otherwise become part of it.
  CopyFixedText(next.firm, "B\x7F" "D", sizeof next.firm);   // 127 is not printable
  next.severity = 9;
  TestMessage m;
  ASSERT_EQ(ComposeRecordDelta(*m, next, old), kResultOk);
  EventRecord r = old;
  // The same record is passed for both record arguments, so the delta is applied in place on top
  // of the old values. The result carries number 4, the field that failed.
  EXPECT_EQ(ParseRecordDelta(r, r, *m), FieldResult(4));
  EXPECT_EQ(CompareMoments(r.moment, next.moment), 0);
  // The failing text itself is stored before the error is returned, so after a failure the record
  // holds a mix of new, bad and old values.
  EXPECT_STREQ(r.firm, "B\x7F" "D");
  EXPECT_EQ(r.severity, 0) << "fields after the failing one are not read";
}

// Numbers and moments reach the record as they are read, but texts are held back until the body
// has proved long enough.
TEST(RecordRoutines, ShortBodyKeepsTheNumbersReadButCopiesNoText) {
  EventRecord sent;
  ZeroRecord(sent);
  sent.id = 11;
  sent.rev = 12;
  sent.moment = MakeMoment(2024, 1, 2);
  CopyFixedText(sent.firm, "NEW", sizeof sent.firm);
  CopyFixedText(sent.in_msg, "message text", sizeof sent.in_msg);
  TestMessage full;
  ASSERT_EQ(ComposeRecord(*full, sent), kResultOk);
  const Bytes body = full.Body();
  ASSERT_GT(body.size(), 5u);
  // The five bytes dropped are the empty out_msg, the terminator of in_msg and its last three
  // letters, so in_msg breaks off after "message t".
  TestMessage m(Bytes(body.begin(), body.end() - 5));   // ends inside in_msg (out_msg is one byte)
  EventRecord r;
  ZeroRecord(r);
  CopyFixedText(r.firm, "OLD", sizeof r.firm);
  EXPECT_EQ(ParseRecord(r, *m), kResultBodyTooShort);
  EXPECT_EQ(r.id, 11u);
  EXPECT_EQ(r.rev, 12u);
  EXPECT_EQ(CompareMoments(r.moment, sent.moment), 0);
  // The new firm lies whole within the shortened body, yet the old one must remain. After
  // kResultBodyTooShort the record can thus pair a new id with old texts and shouldn't be used as
  // one row.
  EXPECT_STREQ(r.firm, "OLD");
}

// ---- Checks

enum class Via { Validate, Parse };

// The spoil function gets the address of the field, not of the record. The expected code is
// 0x80000700 plus the field number: 0x8000073A is field 0x3A, that is 58, Issue.aisle.
struct CheckCase {
  const char* table;
  const char* field;
  std::function<void(std::uint8_t*)> spoil;
  ResultCode expected;
  Via via;
};

TEST(RecordRoutines, ChecksReportTheFirstBadFieldByItsNumber) {
  // Captures by copy, because the returned function runs long after index and value have gone out
  // of scope.
  auto byteAt = [](int index, std::uint8_t value) {
    return [=](std::uint8_t* at) { at[index] = value; };
  };
  auto text = [](const char* s) { return [=](std::uint8_t* at) { std::strcpy(reinterpret_cast<char*>(at), s); }; };
  // Rows come in pairs where the rule depends on the kind of field: the same high byte is refused
  // in Event.firm, Quote.wks and IsCode.i_code but accepted in Event.in_msg, Quote.memo and
  // IsCode.i_code_s. In a signed decimal the first byte may be 0xF9, while 0xA0 in the last byte
  // is no pair of digits. The memset rows fill a text up to its end, so it has no terminator. A
  // zero moment with only its last byte set is neither null nor a date.
  const CheckCase cases[] = {
      {"Event", "moment", [](std::uint8_t* at) { const Moment m = MakeMoment(2024, 13, 1); std::memcpy(at, &m, 8); },
       0x80000702, Via::Parse},
      {"Event", "moment", [](std::uint8_t* at) { at[7] = 1; }, 0x80000702, Via::Validate},
      {"Event", "in_msg", [](std::uint8_t* at) { std::memset(at, 'x', 256); }, 0x80000708, Via::Validate},
      {"Event", "firm", text("A\xC8"), 0x80000704, Via::Validate},
      {"Event", "in_msg", text("A\xC8"), kResultOk, Via::Parse},
      {"Event", "category", text("ab\x7F"), 0x80000706, Via::Parse},
      {"Registry", "area", byteAt(0, 0), 0x80000705, Via::Validate},
      {"Registry", "area", byteAt(0, 127), 0x80000705, Via::Parse},
      {"Issue", "aisle", byteAt(1, 0x01), 0x8000073A, Via::Validate},
      {"Issue", "nominal", byteAt(3, 0x0A), 0x80000708, Via::Parse},
      {"Issue", "day_vol", byteAt(0, 0xF9), kResultOk, Via::Parse},
      {"Issue", "day_vol", byteAt(12, 0xA0), 0x80000735, Via::Validate},
      {"Quote", "type", byteAt(0, 0), 0x80000703, Via::Parse},
      {"Quote", "type", byteAt(0, 200), 0x80000703, Via::Parse},
      {"Quote", "type", byteAt(0, ' '), kResultOk, Via::Parse},
      {"Quote", "memo", text("\xE9t\xE9"), kResultOk, Via::Parse},
      {"Quote", "wks", text("\xE9t\xE9"), 0x80000709, Via::Parse},
      {"Quote_hist", "history_action", byteAt(0, 10), 0x8000072B, Via::Parse},
      {"IsCode", "i_code", text("\xC0"), 0x80000703, Via::Parse},
      {"IsCode", "i_code_s", text("\xC0"), kResultOk, Via::Parse},
      {"RightSale", "r_sale", byteAt(0, 7), 0x80000706, Via::Parse},
      {"RightSale", "r_purchase", byteAt(0, 7), 0x80000707, Via::Parse},
      {"News", "subject", [](std::uint8_t* at) { std::memset(at, 0x41, 162); }, 0x80000706, Via::Validate},
      {"Trade_hist", "history_action", byteAt(0, 0), 0x80000738, Via::Validate},
      {"Bond", "delivery_date", [](std::uint8_t* at) { const Moment m = MakeMoment(2023, 2, 29); std::memcpy(at, &m, 8); },
       0x80000703, Via::Parse},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.field);
    const TableDescriptor& t = Table(c.table);
    // Starts from a cleared record, which passes the checks, so the spoiled field is the only one
    // that can produce the code.
    Bytes r = Zeroed(t);
    c.spoil(At(r, t, c.field));
    if (c.via == Via::Validate) {
      EXPECT_EQ(t.ValidateRecord(r.data()), c.expected);
      continue;
    }
    TestMessage m;
    // Must succeed even for a spoiled record: composing writes the value as it stands and leaves
    // the check to the parser.
    ASSERT_EQ(t.ComposeRecord(*m, r.data()), kResultOk);
    Bytes parsed(t.recordSize);
    EXPECT_EQ(t.ParseRecord(parsed.data(), *m), c.expected);
    // Equality over the whole record means that a full parse reads on past a bad field and checks
    // afterwards, unlike the delta parser, which stops there. If it stopped, blanks in later
    // character fields would still be zero bytes here.
    EXPECT_EQ(parsed, r) << "the record keeps every value read, also when a check fails";
  }
}

// ValidateRecord writes to the record it checks: leftovers behind a text's terminator are wiped,
// so two records with the same texts also match byte for byte. It can't be used on a record that
// must stay untouched.
TEST(RecordRoutines, TextCheckZeroesWhatFollowsTheTerminator) {
  SettlPairRecord r;
  ZeroRecord(r);
  std::memcpy(r.firm_name, "AB\0xyz!", 7);
  EXPECT_EQ(ValidateRecord(r), kResultOk);
  EXPECT_EQ(std::string(r.firm_name, 8), std::string("AB\0\0\0\0\0\0", 8));
  std::memcpy(r.firm_name, "A\x7F\0", 3);
  EXPECT_EQ(ValidateRecord(r), FieldResult(2));
}

// ---- Texts longer than their field

// A body of the record's fields in order, with one field written by write instead.
Bytes BodyWith(const TableDescriptor& t, const Bytes& record, int field, const std::function<void(MsgRecord&)>& write) {
  TestMessage m;
  // Fields must be written in number order, since a body holds bare values and the parser knows
  // them only by position.
  for (int n = 0; n < FieldCount(t); ++n) {
    if (n == field)
      write(*m);
    else
      EXPECT_EQ(ComposeColumns(*m, t, record.data(), {n}), kResultOk);
  }
  return m.Body();
}

TEST(RecordRoutines, ParseCutsAnOverlongTextToItsFieldWithoutFailing) {
  const TableDescriptor& firm = Table("Firm");
  const std::string inn(40, '7');
  TestMessage m(BodyWith(firm, Zeroed(firm), Field(firm, "inn"),
                         [&](MsgRecord& mr) { ComposeMsgRecord(mr, "c", inn.c_str()); }));
  FirmRecord r;
  EXPECT_EQ(ParseRecord(r, *m), kResultOk);
  EXPECT_EQ(std::string(r.inn), inn.substr(0, 32));
  // The reader must step over the whole sent text, not just the 32 characters it keeps. Otherwise
  // the other eight would be read as the start of the next field.
  EXPECT_EQ(m.ReadPosition(), m->length);

  const TableDescriptor& news = Table("News");
  // The subject holds 80 units and a terminator, so 20 of these 100 are dropped and the unit at
  // index 80 must be zero.
  const std::u16string subject(100, u'\u0416');
  TestMessage n(BodyWith(news, Zeroed(news), Field(news, "subject"),
                         [&](MsgRecord& mr) { ComposeMsgRecord(mr, "o", subject.c_str()); }));
  NewsRecord nr;
  EXPECT_EQ(ParseRecord(nr, *n), kResultOk);
  EXPECT_EQ(std::u16string(nr.subject), subject.substr(0, 80));
  EXPECT_EQ(nr.subject[80], 0);
}

TEST(RecordRoutines, ByteSwappedUtf16TextIsReadInOurOrder) {
  const TableDescriptor& news = Table("News");
  const Bytes swapped = {0xFF, 0xFE, 0x04, 0x16, 0x00, 0x41, 0x00, 0x00};   // written high byte first
  TestMessage m(BodyWith(news, Zeroed(news), Field(news, "subject"), [&](MsgRecord& mr) {
    // Writes the bytes raw into the extended body, because composing the text normally would put
    // it in our own order. Behind the two leading bytes, 04 16 is U+0416, 00 41 is A and 00 00
    // ends the text.
    std::memcpy(ExtendMsgRecordBody(mr, static_cast<std::uint32_t>(swapped.size())), swapped.data(), swapped.size());
  }));
  NewsRecord r;
  EXPECT_EQ(ParseRecord(r, *m), kResultOk);
  EXPECT_EQ(std::u16string(r.subject), u"\u0416A");
}

// ---- Clearing, emptiness and levels

TEST(RecordRoutines, ZeroRecordBlanksCharactersAndGivesSignedDecimalsTheirZero) {
  SettlPairRecord sp;
  // The 0xEE filling makes sure that the values checked below were written by ZeroRecord and
  // weren't there by chance.
  std::memset(&sp, 0xEE, sizeof sp);
  ZeroRecord(sp);
  for (char c : {sp.depo_out, sp.bank_out, sp.buy_sell_enable, sp.issue_type_enabled, sp.auction_allowed,
                 sp.night_allowed, sp.settl_type})
    EXPECT_EQ(c, ' ');
  EXPECT_EQ(sp.id, 0u);
  EXPECT_EQ(sp.inn[0], 0);

  AssetRecord a;
  std::memset(&a, 0xEE, sizeof a);
  ZeroRecord(a);
  EXPECT_EQ(a.active_type, ' ');
  for (const std::uint8_t* v : {a.initial, a.free, a.blocked}) {
    // Signed decimals are stored with an offset, so zero is the byte 0x80 followed by twelve zero
    // bytes.
    EXPECT_EQ(v[0], 0x80);
    for (int i = 1; i < 13; ++i) EXPECT_EQ(v[i], 0);
  }
}

TEST(RecordRoutines, SignedDecimalOfAllZeroBytesIsNotEmpty) {
  IssueRecord r;
  ZeroRecord(r);
  EXPECT_EQ(IsRecordEmpty(r), 1);
  // Read with its two decimals, this is 8 followed by 23 zeros below zero. A record wiped with
  // memset instead of ZeroRecord therefore doesn't count as empty.
  std::memset(r.day_vol, 0, sizeof r.day_vol);   // the smallest value, not zero
  EXPECT_EQ(IsRecordEmpty(r), 0);
}

// The keys id and rev don't count towards emptiness. Each step starts again from r, so that only
// one field is set when the answer must turn to 0.
TEST(RecordRoutines, BondIsEmptyExactlyWhenItsThreeFieldsAreClear) {
  BondRecord r;
  ZeroRecord(r);
  r.id = 5;
  r.rev = 6;
  EXPECT_EQ(IsRecordEmpty(r), 1);
  BondRecord x = r;
  x.issueID = 1;
  EXPECT_EQ(IsRecordEmpty(x), 0);
  x = r;
  x.delivery_date = MakeMoment(2024, 1, 1);
  EXPECT_EQ(IsRecordEmpty(x), 0);
  x = r;
  x.nkd_1[7] = 0x10;
  EXPECT_EQ(IsRecordEmpty(x), 0);
}

// A byte of -1 widens to 0xFFFFFFFF before it is folded in, and rotating all ones changes nothing.
// Widened without its sign it would be 0xFF, and the hashes would differ in eight bits only.
TEST(RecordRoutines, NegativeSignedByteFoldsIntoTheHashWithItsSign) {
  IssueRecord r;
  ZeroRecord(r);
  IssueRecord m = r;
  m.frac = -1;
  EXPECT_EQ(ValidateRecord(m), kResultOk);
  // Every later step rotates both hashes alike, so the difference stays all ones.
  EXPECT_EQ(HashRecord(r) ^ HashRecord(m), 0xFFFFFFFFu);
}

TEST(RecordRoutines, HashOfKeysAloneIsIdRotatedByThreeXorRev) {
  // A Bond whose other fields are zero folds zeros after the keys: only rotations remain.
  BondRecord r;
  ZeroRecord(r);
  r.id = 0x12345678u;
  r.rev = 0x9ABCDEF0u;
  std::uint32_t h = ((r.id << 3) | (r.id >> 29)) ^ r.rev;
  // One rotation for issueID, one for each of the moment's seven parts and one for each byte of
  // nkd_1 makes 16 rotations by 3, or 48 bits, the same as 16 bits. Here h starts as 0x91A2B3C0 ^
  // 0x9ABCDEF0 = 0x0B1E6D30 and ends as 0x6D300B1E.
  for (int i = 0; i < 1 + 7 + 8; ++i) h = (h << 3) | (h >> 29);   // issueID, moment, nkd_1
  EXPECT_EQ(HashRecord(r), h);
}

TEST(RecordRoutines, IssueComposesDecimalsAsRawBlocksOfTheirWidth) {
  IssueRecord r;
  ZeroRecord(r);
  TestMessage m;
  ASSERT_EQ(ComposeRecord(*m, r), kResultOk);
  // 3 words, 9 empty texts, one empty UTF-16 text, 18 bytes, 11 moments, 34 blocks of 8 bytes,
  // day_vol of 13 and six 3-digit blocks of 2.
  EXPECT_EQ(m->length, 12u + 9u + 4u + 18u + 88u + 34u * 8u + 13u + 6u * 2u);
}

// Names the fields the level must clear; each field of the table not listed must keep its bytes.
struct LevelCase {
  const char* table;
  int level;
  std::set<std::string> cleared;
};

// Level numbers have no common order: in Quote, level 1 clears more than level 2, while in Trade,
// level 2 clears more than level 1. A level the table doesn't define, such as Trade 9 or Quote 3,
// must leave the record as it was.
TEST(RecordRoutines, InitLevelsClearExactlyTheirFields) {
  const std::set<std::string> initParty = {"init_ID", "init_name", "init_wks"};
  const std::set<std::string> initDetails = {"init_memo", "init_ext_id", "init_pair", "init_type_wks"};
  const std::set<std::string> confParty = {"conf_ID", "conf_name", "conf_wks"};
  const std::set<std::string> confDetails = {"conf_memo", "conf_ext_id", "conf_pair", "conf_type_wks"};
  auto join = [](std::initializer_list<std::set<std::string>> sets) {
    std::set<std::string> all;
    for (const auto& s : sets) all.insert(s.begin(), s.end());
    return all;
  };
  const std::set<std::string> quote2 = {"res_qty", "init_qty", "memo", "ext_id", "settl_pair", "inn",
                                        "type_wks", "status"};
  std::set<std::string> quote1 = quote2;
  quote1.insert({"firmID", "firm_name", "wks"});
  std::set<std::string> trade2 = join({initParty, initDetails, confParty, confDetails});
  trade2.insert({"price", "qty", "volume"});
  const std::vector<LevelCase> cases = {
      {"Firm", 1, {"connect_addresses", "modified"}},
      {"Firm_hist", 1, {"connect_addresses", "modified"}},
      {"Workstation", 1, {"properties", "password", "extra_pwd", "versions", "language_id"}},
      {"Workstation_hist", 1, {"properties", "password", "extra_pwd", "versions", "language_id"}},
      {"Quote", 2, quote2},
      {"Quote", 1, quote1},
      {"Quote_hist", 2, quote2},
      {"Quote_hist", 1, quote1},
      {"Trade", 1, join({initParty, initDetails, confParty, confDetails})},
      {"Trade", 2, trade2},
      {"Trade", 3, confDetails},
      {"Trade", 4, initDetails},
      {"Trade", 5, {"conf_ext_id", "conf_pair", "conf_type_wks"}},
      {"Trade", 6, {"init_ext_id", "init_pair", "init_type_wks"}},
      {"Trade", 7, join({confParty, confDetails})},
      {"Trade", 8, join({initParty, initDetails})},
      {"Trade_hist", 7, join({confParty, confDetails})},
      {"Trade_hist", 2, trade2},
      {"News", 1, {"body"}},
      {"Event", 1, {}},
      {"Registry", 1, {}},
      {"SaveOrder", 1, {}},
      {"Limit", 1, {}},
      {"Trade", 9, {}},
      {"Quote", 3, {}},
  };
  RandomRecords random(99);
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " level " + std::to_string(c.level));
    const TableDescriptor& t = Table(c.table);
    const Bytes cleared = Zeroed(t);
    // A random field may happen to equal its cleared value, which would hide a field that was
    // cleared or kept wrongly. Several rounds make that unlikely to go unnoticed.
    for (int round = 0; round < 5; ++round) {
      Bytes r = random.Record(t);
      const Bytes before = r;
      t.InitRecord(r.data(), c.level);
      // The field array ends with an entry whose name is null.
      for (const FieldEntry* f = t.fields; f->name; ++f) {
        const Bytes& expected = c.cleared.count(f->name) ? cleared : before;
        // Compares the full width of the field, so a cleared text must be zero to its last byte
        // and not just begin with a terminator.
        EXPECT_EQ(std::memcmp(r.data() + f->offset, expected.data() + f->offset, f->size), 0) << f->name;
      }
    }
  }
}

// Level 0 clears the record except for its keys, which keep the filling here. The flags are
// numbers and become 0, not the blank that character fields get.
TEST(RecordRoutines, LimitLevelZeroClearsFlagsAndGivesVolumesTheSignedZero) {
  LimitRecord r;
  std::memset(&r, 0x11, sizeof r);
  InitRecord(r, 0);
  EXPECT_EQ(r.id, 0x11111111u);
  EXPECT_EQ(r.rev, 0x11111111u);
  EXPECT_EQ(r.my_firm[0], 0);
  EXPECT_EQ(r.contra_firm[6], 0);
  for (std::uint8_t flag : {r.total_unlimited, r.shs_unlimited, r.shs_bid, r.shs_ask, r.shs_dvp, r.bon_unlimited,
                            r.repo_unlimited, r.repo_bid, r.repo_ask})
    EXPECT_EQ(flag, 0);
  for (const std::uint8_t* v : {r.total_vol, r.shs_vol, r.bon_vol, r.repo_vol}) EXPECT_TRUE(IsBcdZero(v, 0x001A8002));
}

// The body is filled without a terminator, so clearing must go by the array's size and not by the
// length of the text.
TEST(RecordRoutines, NewsLevelOneEmptiesTheWholeBody) {
  NewsRecord r;
  ZeroRecord(r);
  for (char16_t& u : r.body) u = u'z';
  CopyFixedText(r.source_id, "SRC", sizeof r.source_id);
  r.subject[0] = u'S';
  InitRecord(r, 1);
  // ASSERT ends the test at the first unit left over, where EXPECT could report thousands of them.
  for (char16_t u : r.body) ASSERT_EQ(u, 0);
  EXPECT_EQ(sizeof r.body / sizeof r.body[0], 4096u);
  EXPECT_STREQ(r.source_id, "SRC");
  EXPECT_EQ(r.subject[0], u'S');
}

} // namespace
} // namespace schema
