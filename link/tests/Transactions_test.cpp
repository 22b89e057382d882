/*
 * Checks composed message bodies byte by byte against hand-written ones, and parses reply and
 * statistics bodies back into structs. For composing, a filled, fresh or all-zero struct goes
 * through its composer into a Record whose hex text is compared with a Golden chain. For parsing,
 * the Golden bytes are loaded into a Record, then read field by field, with invalid dates,
 * overlong texts and bodies cut short as the edge cases. Composers append to the record, so each
 * comparison starts from a new one.
 */
#include "link/Transactions.h"

#include "link/tests/TransactionFixtures.h"
#include "link/tests/TransactionTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Eight bytes hold sixteen decimal digits, two to a byte; this is an unsigned zero as used for
// prices, quantities and rates.
constexpr char kZero16[] = "00 00 00 00 00 00 00 00";
// Signed amounts are stored with 8 added to the leading digit, so zero starts with 80 and negative
// values fall below it. With two decimals, -500.25 becomes 8000... minus 50025, which ends in 94
// 99 75 and starts with 79.
constexpr char kSignedZero[] = "80 00 00 00 00 00 00 00 00 00 00 00 00";
// Prices keep five decimals without storing the point: 12.5 is 1250000, right-aligned in sixteen
// digits.
constexpr char kPrice12_5[] = "00 00 00 00 01 25 00 00";

// The composer and its input are bound together beforehand, so structs of different types can
// share one table.
struct BodyComposeCase {
    const char* name;
    std::function<ResultCode(MsgRecord&)> compose;
    Bytes expected;
};

// Members not set here stay zero from the braces, and the expected body counts on that: the id,
// for one, is written as four zero bytes.
MsgRepoOrder FilledRepoOrder()
{
    MsgRepoOrder r{};
    r.msg_action = 'N';
    r.firmID = 1;
    SetText(r.firm_name, "ALFA");
    SetText(r.wks, "alfa-demo");
    r.repo_action = '1';
    SetText(r.issue_name, "REPO1");
    SetText(r.list_issues, "NWND,ACME");
    SetDecimal(r.qty, kBcdQuantity, "1000");
    // Money has two decimals, so 250000.5 is stored as 25000050 and the body ends in 25 00 00 50.
    SetDecimal(r.volume, kBcdMoney, "250000.5");
    SetText(r.payment_currency, "USD");
    // The repo rate has four decimals in four bytes: 5.25 becomes 52500, written as 00 05 25 00.
    SetDecimal(r.rate, kBcdRepoRate, "5.25");
    SetDecimal(r.haircut, kBcdRepoRate, "10");
    r.repo_days = 7;
    SetText(r.settl_pair, "ALFA01");
    SetText(r.dcc, "DVP");
    r.leave = 1;
    r.non_standart = ' ';
    return r;
}

MsgSetLimit FilledSetLimit()
{
    MsgSetLimit l;
    // Init comes first because a zeroed struct would not do: the amounts left unset must hold the
    // signed zero that starts with 80.
    InitMsgSetLimit(l);
    SetText(l.my_firm, "ALFA");
    SetText(l.contra_firm, "BETA");
    SetDecimal(l.total_vol, kBcdMoney, "1000000");
    l.shs_unlimited = 1;
    l.shs_bid = 1;
    l.shs_dvp = 1;
    l.bon_unlimited = 1;
    // One below zero, at two decimals, is 100 less than the signed zero, giving 79, then a run of
    // 99, then 00 as the last byte.
    SetDecimal(l.repo_vol, kBcdMoney, "-1");
    l.repo_ask = 1;
    return l;
}

// The four texts after the name stay empty and still appear in the body, each as a single zero
// byte.
MsgWorkstation FilledWorkstation()
{
    MsgWorkstation w{};
    w.msg_action = 'L';
    w.id = 7;
    w.firmID = 1;
    SetText(w.firm_name, "ALFA");
    SetText(w.name, "alfa-demo");
    w.language_id = 1;
    return w;
}

// Captures the struct by value, so the table entries stay valid after the temporary structs they
// were made from are gone.
template <typename Body>
std::function<ResultCode(MsgRecord&)> Composing(ResultCode (*compose)(const Body&, MsgRecord&), Body body)
{
    return [compose, body](MsgRecord& r) { return compose(body, r); };
}

MsgOrder FreshOrder()
{
    MsgOrder o;
    std::memset(&o, 0x5A, sizeof o);  // Init must clear what was there
    InitMsgOrder(o);
    return o;
}

MsgSetLimit FreshSetLimit()
{
    MsgSetLimit l;
    // The same filling as in FreshOrder: a member that InitMsgSetLimit left alone would come out
    // as 5A in the composed body.
    std::memset(&l, 0x5A, sizeof l);
    InitMsgSetLimit(l);
    return l;
}

// Each Golden chain lists the fields in body order, without reading the layout strings, so a
// change of layout has to be repeated here by hand. The empty cases use zeroed structs, where
// amounts are thirteen plain zero bytes; the fresh ones use the Init functions, which give blanks
// and signed zeros.
TEST(TransactionBodies, ComposeToTheirGoldenBytes)
{
    const std::vector<BodyComposeCase> cases = {
        {"fresh order: blanks, zero blocks, signed zero max_asset", Composing(ComposeMsgOrder, FreshOrder()),
         Golden().b1(' ').b4(0).b1(' ').b4(0).text("").text("").b4(0).text("").b1(0)
             .hex(kZero16).hex(kZero16).hex(kZero16).b1(' ').text("").b4(0).text("")
             .b1(0).b1(0).b1(0).b1(0).hex(kZero16).hex(kSignedZero).b1(0).b2(0).b1(0).b1(0).bytes()},
        {"filled order", Composing(ComposeMsgOrder, FilledOrder()),
         Golden().b1('N').b4(0xFFFFFFF0u).b1('B').b4(1).text("NWND").text("US0000000017").b4(1).text("ALFA").b1(2)
             .hex(kPrice12_5).hex("00 00 00 00 00 00 01 00").hex("00 00 00 00 00 00 00 10").b1('T').text("hedge")
             .b4(77).text("ALFA01").b1(1).b1(1).b1(1).b1(0).hex(kZero16)
             .hex("80 00 00 00 00 00 00 00 00 00 12 50 00").b1(0).b2(65000).b1(1).b1(0).bytes()},
        {"empty quote order", Composing(ComposeMsgQuoteOrder, MsgQuoteOrder{}),
         Golden().b1(0).b4(0).b4(0).b1(0).b4(0).text("").b4(0).b1(0).hex(kZero16).hex(kZero16).hex(kZero16).b1(0)
             .text("").b1(0).text("").b4(0).text("").b1(0).b1(0).b2(0).b1(0).b1(0).bytes()},
        {"filled quote order", Composing(ComposeMsgQuoteOrder, FilledQuoteOrder()),
         Golden().b1('N').b4(0xFFFFFFFFu).b4(0).b1('A').b4(2).text("ACME").b4(1).b1(0)
             .hex("00 00 00 00 05 41 00 00").hex("00 00 00 00 00 00 08 00").hex(kZero16).b1('E').text("DVP").b1(2)
             .text("mm quote").b4(0).text("ALFA01").b1(0).b1(1).b2(65000).b1(1).b1(0).bytes()},
        {"empty repo order", Composing(ComposeMsgRepoOrder, MsgRepoOrder{}),
         Golden().b1(0).b4(0).b4(0).text("").text("").b1(0).text("").text("").hex(kZero16).zeros(13).text("")
             .zeros(4).zeros(4).b2(0).text("").text("").b1(0).text("").b4(0).b2(0).b1(0).bytes()},
        {"filled repo order", Composing(ComposeMsgRepoOrder, FilledRepoOrder()),
         Golden().b1('N').b4(0).b4(1).text("ALFA").text("alfa-demo").b1('1').text("REPO1").text("NWND,ACME")
             .hex("00 00 00 00 00 00 10 00").hex("80 00 00 00 00 00 00 00 00 25 00 00 50").text("USD")
             .hex("00 05 25 00").hex("00 10 00 00").b2(7).text("ALFA01").text("DVP").b1(0).text("").b4(0).b2(1)
             .b1(' ').bytes()},
        {"fresh set-limit: 63 bytes", Composing(ComposeMsgSetLimit, FreshSetLimit()),
         Golden().text("").text("").b1(0).hex(kSignedZero).b1(0).hex(kSignedZero).b1(0).b1(0).b1(0).b1(0)
             .hex(kSignedZero).b1(0).hex(kSignedZero).b1(0).b1(0).bytes()},
        {"filled set-limit", Composing(ComposeMsgSetLimit, FilledSetLimit()),
         Golden().text("ALFA").text("BETA").b1(0).hex("80 00 00 00 00 00 00 00 01 00 00 00 00").b1(1)
             .hex(kSignedZero).b1(1).b1(0).b1(1).b1(1).hex(kSignedZero).b1(0)
             .hex("79 99 99 99 99 99 99 99 99 99 99 99 00").b1(0).b1(1).bytes()},
        {"empty trade", Composing(ComposeMsgTrade, MsgTrade{}),
         Golden().b1(0).b4(0).b1(0).b1(0).b1(0).b4(0).text("").text("").b4(0).b4(0).hex(kZero16).hex(kZero16)
             .zeros(13).b1(0).zeros(8).b1(0).hex(kZero16).hex(kZero16).hex(kZero16).b1(0).text("").text("").b4(0)
             .b4(0).text("").b1(0).b4(0).text("").zeros(8).text("").b4(0).text("").bytes()},
        {"filled trade", Composing(ComposeMsgTrade, FilledTrade()),
         Golden().b1('N').b4(5).b1('B').b1('R').b1(1).b4(3).text("BOND26").text("XS0000000031").b4(11).b4(12)
             .hex(kPrice12_5).hex("00 00 00 00 00 00 00 40").hex("79 99 99 99 99 99 99 99 99 99 94 99 75").b1(0)
             .moment(2026, 12, 15, 0, 0, 0, 0).b1(1).hex("00 00 00 00 01 23 45 67").hex("00 00 00 00 09 98 00 00")
             .hex("00 00 00 00 00 01 23 45").b1('A').text("PCT").text("USD").b4(0x80000000u).b4(1).text("ALFA")
             .b1(2).b4(2).text("DVP").moment(2026, 12, 16, 10, 30, 5, 99).text("R&D <2>").b4(9).text("ALFA01")
             .bytes()},
        {"empty workstation", Composing(ComposeMsgWorkstation, MsgWorkstation{}),
         Golden().b1(0).b4(0).b4(0).text("").text("").text("").text("").text("").text("").b1(0).bytes()},
        {"filled workstation", Composing(ComposeMsgWorkstation, FilledWorkstation()),
         Golden().b1('L').b4(7).b4(1).text("ALFA").text("alfa-demo").text("").text("").text("").text("").b1(1)
             .bytes()},
        {"empty asset withdrawal", Composing(ComposeMsgAssetOut, MsgAssetOut{}),
         Golden().b1(0).text("").text("").text("").text("").text("").b1(0).zeros(13).b4(0).bytes()},
        {"filled asset withdrawal", Composing(ComposeMsgAssetOut, FilledAssetOut()),
         Golden().b1('W').text("ALFA").text("ALFA01").text("A").text("NWND").text("US0000000017").b1('S')
             .hex("80 00 00 00 00 00 00 00 00 00 10 00 50").b4(4000000000u).bytes()},
        {"market flag", Composing(ComposeMsgTradeMarketFlag, MsgTradeMarketFlag{17, 2}), Golden().b4(17).b1(2).bytes()},
        {"market flag of no choice", Composing(ComposeMsgTradeMarketFlag, MsgTradeMarketFlag{0xFFFFFFFEu, 255}),
         Golden().b4(0xFFFFFFFEu).b1(255).bytes()},
    };
    for (const BodyComposeCase& c : cases) {
        Record record;
        ASSERT_EQ(c.compose(record.r), kResultOk) << c.name;
        // Compared as hex text, so a failure prints both bodies in readable form.
        EXPECT_EQ(Hex(record.body()), Hex(c.expected)) << c.name;
    }
    Record limit;
    ASSERT_EQ(ComposeMsgSetLimit(FreshSetLimit(), limit.r), kResultOk);
    // Two empty texts take 2 bytes, four amounts of 13 take 52 and nine flags take 9, which adds
    // up to 63.
    EXPECT_EQ(limit.r.length, 63u);
}

// A composer must not clear the record, so that a header can be written first. The expected bytes
// are the four-byte prefix followed by the same order composed alone.
TEST(TransactionBodies, AppendToWhatTheRecordAlreadyHolds)
{
    Record record;
    ASSERT_EQ(ComposeMsgRecord(record.r, "4", 0xDEADBEEFu), kResultOk);
    ASSERT_EQ(ComposeMsgOrder(FilledOrder(), record.r), kResultOk);
    Record alone;
    ASSERT_EQ(ComposeMsgOrder(FilledOrder(), alone.r), kResultOk);
    Bytes expected = Golden().b4(0xDEADBEEFu).bytes();
    const Bytes order = alone.body();
    expected.insert(expected.end(), order.begin(), order.end());
    EXPECT_EQ(record.body(), expected);
}

// Builds a reply in wire order: status, id, moment, two texts, code and value. With "Accepted" as
// the first text this is 1 + 4 + 8 + 9 + 7 + 4 + 2 = 35 bytes.
Bytes ReplyBody(const std::string& text1, const Moment& moment = {2026, 12, 14, 10, 5, 0, 25})
{
    return Golden().b1(0).b4(4000000123u).moment(moment.year, moment.month, moment.day, moment.hour, moment.minute,
                                                  moment.second, moment.hundredths)
        .text(text1).text("second").b4(1251).b2(0xBEEF).bytes();
}

// The values are chosen so that a wrong type shows: the id lies above the signed 32-bit range, and
// so does the value for 16 bits.
TEST(TransactionReply, ParsesEveryField)
{
    Record record(ReplyBody("Order accepted flag=12"));
    MsgTransactionReply reply{};
    ASSERT_EQ(ParseMsgTransactionReply(reply, record.r), kResultOk);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.id, 4000000123u);
    EXPECT_EQ(reply.moment.year, 2026);
    EXPECT_EQ(reply.moment.hundredths, 25);
    EXPECT_STREQ(reply.text1, "Order accepted flag=12");
    EXPECT_STREQ(reply.text2, "second");
    EXPECT_EQ(reply.code, 1251u);
    EXPECT_EQ(reply.value, 0xBEEF);
    // The read position must end at the last byte, which shows that nothing of the body was left
    // unread.
    EXPECT_EQ(record.r.readPosition, record.r.length);
}

// Too long a text in a reply is cut, not refused. The 45 characters beyond the limit must still be
// skipped, otherwise the second text and the code would be read from the middle of the first.
TEST(TransactionReply, CutsATextOfMoreThan255Characters)
{
    Record record(ReplyBody(std::string(300, 'x')));
    MsgTransactionReply reply{};
    ASSERT_EQ(ParseMsgTransactionReply(reply, record.r), kResultOk);
    EXPECT_EQ(std::string(reply.text1), std::string(255, 'x'));
    EXPECT_STREQ(reply.text2, "second");
    EXPECT_EQ(reply.code, 1251u);
}

TEST(TransactionReply, RefusesAnInvalidMoment)
{
    // February has 29 days in 2024, so the 30th is out of range even in a leap year.
    Record record(ReplyBody("ok", Moment{2024, 2, 30, 0, 0, 0, 0}));
    MsgTransactionReply reply{};
    EXPECT_EQ(ParseMsgTransactionReply(reply, record.r), kResultReplyBadMoment);
    // A moment of all zeros means no date and is accepted, although month 0 and day 0 would be
    // invalid in a real one.
    Record null(ReplyBody("ok", Moment{}));
    EXPECT_EQ(ParseMsgTransactionReply(reply, null.r), kResultOk);
}

// The parser stores fields as it goes and stops at the first one that is incomplete. The struct is
// filled with 0x77 beforehand, so a field that was not reached can be told from one that was set
// to zero.
TEST(TransactionReply, ShortBodyIsReportedAndLeavesUnreachedFieldsAlone)
{
    const Bytes full = ReplyBody("Accepted");
    // Cut inside each field: status, id, moment, text1, text2, code, value.
    const std::size_t cuts[] = {0, 3, 10, 15, 20, 26, full.size() - 1};
    for (const std::size_t cut : cuts) {
        Record record(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
        MsgTransactionReply reply;
        std::memset(&reply, 0x77, sizeof reply);
        EXPECT_EQ(ParseMsgTransactionReply(reply, record.r), kResultBodyTooShort) << "cut at " << cut;
        // The value is the last field, so it is incomplete at each of these cuts. At the last cut
        // one of its two bytes is present, and even then it must not be partly written.
        EXPECT_EQ(reply.value, 0x7777) << "cut at " << cut;
    }
    // With one byte missing, the fields before the value are complete and must have been stored.
    Record oneShort(Bytes(full.begin(), full.end() - 1));
    MsgTransactionReply reply;
    std::memset(&reply, 0x77, sizeof reply);
    ASSERT_EQ(ParseMsgTransactionReply(reply, oneShort.r), kResultBodyTooShort);
    EXPECT_EQ(reply.code, 1251u);
    EXPECT_STREQ(reply.text1, "Accepted");
}

// A statistics body with every field distinct: numbers count up, blocks repeat their field number.
Bytes StatBody(std::size_t* fields = nullptr)
{
    // Sizes of the packed blocks in the order of the '%' letters in the layout; the list needs an
    // entry for each of them.
    static const int kBlockSizes[] = {4, 4, 13, 13, 4, 4, 13, 13, 8, 8, 8, 8, 8, 8, 8, 8, 8,
                                      8, 8, 8, 4, 4, 4, 4, 4, 4, 4, 4, 13, 4, 4, 4, 4};
    Golden g;
    int block = 0, text = 0;
    std::size_t n = 0;
    for (const char* p = kMsgMMStatLayout; *p; ++p, ++n) {
        // Fields are numbered from 1, while n counts from 0.
        const unsigned number = static_cast<unsigned>(n + 1);
        switch (*p) {
        case 'c': g.text(text++ == 0 ? "NWND" : "Morning session"); break;
        // The second field is a character and gets a letter; other one-byte fields hold their own
        // number.
        case '1': g.b1(n == 1 ? 'Y' : number); break;
        // Adding 1000 sets these apart from block bytes and takes the value beyond one byte, so a
        // field read too short is noticed.
        case '4': g.b4(1000 + number); break;
        // The minute carries the position, taken modulo 60 to stay a valid time: the last field
        // has n = 81 and gets minute 21.
        case 't': g.moment(2026, 12, 14, 10, static_cast<unsigned>(n % 60), 0, 0); break;
        case '%':
            for (int i = 0; i < kBlockSizes[block]; ++i)
                g.b1(number);
            ++block;
            break;
        }
    }
    // The count is optional, and one test uses it to confirm the size of the layout.
    if (fields)
        *fields = n;
    return g.bytes();
}

// Because each value tells its own field number, one shifted field makes the checks after it fail.
// Samples are taken across the struct, from the first field to the last.
TEST(MarketMakingStatistics, ParsesAll82FieldsIntoTheRecord)
{
    std::size_t fields = 0;
    Record record(StatBody(&fields));
    ASSERT_EQ(fields, 82u);
    MsgMMStat stat;
    std::memset(&stat, 0, sizeof stat);
    ASSERT_EQ(ParseMsgMMStat(stat, record.r), kResultOk);
    EXPECT_EQ(record.r.readPosition, record.r.length);
    EXPECT_STREQ(stat.name, "NWND");
    EXPECT_EQ(stat.kind, 'Y');
    EXPECT_EQ(stat.field3, 3);
    // The last byte of a block is looked at, not the first, since that also shows the block was
    // copied to its full size.
    EXPECT_EQ(stat.spread1[3], 4);
    EXPECT_EQ(stat.askNumber1, 1006u);
    EXPECT_EQ(stat.askAmount1[12], 7);
    EXPECT_EQ(stat.bidVolume1, 1011u);
    EXPECT_EQ(stat.bidVolume2, 1020u);
    EXPECT_EQ(stat.timeShare[0], 56);
    EXPECT_EQ(stat.periodValue[3], 59);
    EXPECT_STREQ(stat.periodName, "Morning session");
    EXPECT_EQ(stat.field72[12], 72);
    EXPECT_EQ(stat.field78, 1078u);
    EXPECT_EQ(stat.field82.minute, 81 % 60);
}

// The missing byte is the last one of the final moment. Everything before it must be stored.
TEST(MarketMakingStatistics, ShortBodyKeepsTheFieldsBeforeIt)
{
    const Bytes full = StatBody();
    Record record(Bytes(full.begin(), full.end() - 1));
    MsgMMStat stat;
    std::memset(&stat, 0, sizeof stat);
    EXPECT_EQ(ParseMsgMMStat(stat, record.r), kResultBodyTooShort);
    EXPECT_STREQ(stat.periodName, "Morning session");
    EXPECT_EQ(stat.field81.minute, 80 % 60);
    // The two bytes of the year are there, but a moment is stored as a whole or not at all, so the
    // year stays zero.
    EXPECT_EQ(stat.field82.year, 0);

    // A record without any body must give the same answer as one that ends too early.
    Record empty;
    EXPECT_EQ(ParseMsgMMStat(stat, empty.r), kResultBodyTooShort);
}

TEST(MarketMakingStatistics, LongTextsAreCutToTheirFields)
{
    Bytes body = StatBody();
    // Removes the old name with its terminator, so that the longer name can take its place at the
    // front.
    body.erase(body.begin(), body.begin() + 5);  // "NWND\0"
    const Bytes longName = Golden().text("INSTRUMENT").bytes();
    body.insert(body.begin(), longName.begin(), longName.end());
    Record record(body);
    MsgMMStat stat{};
    ASSERT_EQ(ParseMsgMMStat(stat, record.r), kResultOk);
    // Seven of the ten characters remain, as the field needs a byte for the terminator. The kind
    // that follows is still right, so the cut-off "ENT" was skipped and not taken as the next
    // field.
    EXPECT_STREQ(stat.name, "INSTRUM");
    EXPECT_EQ(stat.kind, 'Y');
}

} // namespace
