// Texts that do not fit their field are refused, naming the field, by every composer, every XML form
// and the checked setter; texts that just fit are sent whole.
#include "link/TransactionXml.h"
#include "link/Transactions.h"

#include "link/tests/TransactionFixtures.h"
#include "link/tests/TransactionTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// A text field as the body's table gives it: name, place in the record, capacity.
struct TextCase {
    const char* name;
    std::size_t offset;
    // Counts the terminating zero, so the longest text that fits has capacity - 1 characters.
    std::uint32_t capacity;
};
// The member name is turned into a string here, so the name expected in messages and XML tags
// follows the struct's own spelling.
#define TEXT(body, member) TextCase{#member, offsetof(body, member), sizeof(body::member)}

using RecordBytes = std::vector<char>;

// One transaction body: its layout and packed-decimal sizes (to build expected bytes without the
// codec), its text fields in body order, and its composer, XML form and text check over raw record
// bytes.
struct BodyCase {
    const char* body;
    const char* layout;
    // One size for each '%' in the layout, in the order they occur. The layout letter alone does
    // not tell the size: a price takes 8 bytes and an amount of money 13.
    std::vector<std::size_t> blocks;
    std::vector<TextCase> texts;
    std::size_t size;
    std::function<ResultCode(const RecordBytes&, MsgRecord&)> compose;
    std::function<int(const RecordBytes&, char*, int)> xml;  // empty: the body has no XML form
    std::function<const TransactionTextField*(const RecordBytes&)> find;
    std::function<std::span<const TransactionTextField>()> fields;
};

// Copies the raw bytes into a real Body, so no misaligned or wrongly typed access is made through
// the char buffer. The vector must hold at least sizeof(Body) bytes.
template <typename Body>
Body From(const RecordBytes& bytes)
{
    Body body;
    std::memcpy(&body, bytes.data(), sizeof body);
    return body;
}

// Erases the body type: each typed function is wrapped in a lambda that first rebuilds the Body
// from raw bytes. The tests can then loop over all bodies with one piece of code.
template <typename Body>
BodyCase Case(const char* name, const char* layout, std::vector<std::size_t> blocks, std::vector<TextCase> texts,
              ResultCode (*compose)(const Body&, MsgRecord&), int (*xml)(const Body&, char*, int) = nullptr)
{
    BodyCase c{name, layout, std::move(blocks), std::move(texts), sizeof(Body), {}, {}, {}, {}};
    c.compose = [compose](const RecordBytes& bytes, MsgRecord& r) { return compose(From<Body>(bytes), r); };
    // Without a formatter the std::function stays empty, and the tests check it before calling.
    if (xml)
        c.xml = [xml](const RecordBytes& bytes, char* out, int size) { return xml(From<Body>(bytes), out, size); };
    c.find = [](const RecordBytes& bytes) {
        // The pointer names a static table entry, not the copy.
        return FindTooLongText(From<Body>(bytes));
    };
    c.fields = [] { return TransactionTextFields<Body>(); };
    return c;
}

// The expected tables are typed by hand and kept apart from the library's own, so a field dropped
// or moved there shows up as a difference. Texts and block sizes must stand in body order, since
// ZeroBody counts through both by position.
const std::vector<BodyCase>& Bodies()
{
    static const std::vector<BodyCase> bodies = {
        Case<MsgWorkstation>("MsgWorkstation", kMsgWorkstationLayout, {},
                             {TEXT(MsgWorkstation, firm_name), TEXT(MsgWorkstation, name),
                              TEXT(MsgWorkstation, properties), TEXT(MsgWorkstation, password),
                              TEXT(MsgWorkstation, extra_pwd), TEXT(MsgWorkstation, versions)},
                             ComposeMsgWorkstation),
        Case<MsgOrder>("MsgOrder", kMsgOrderLayout, {8, 8, 8, 8, 13},
                       {TEXT(MsgOrder, issue_name), TEXT(MsgOrder, i_code), TEXT(MsgOrder, firm_name),
                        TEXT(MsgOrder, memo), TEXT(MsgOrder, settl_pair)},
                       ComposeMsgOrder, FormatMsgOrderXml),
        Case<MsgQuoteOrder>("MsgQuoteOrder", kMsgQuoteOrderLayout, {8, 8, 8},
                            {TEXT(MsgQuoteOrder, issue_name), TEXT(MsgQuoteOrder, dcc), TEXT(MsgQuoteOrder, memo),
                             TEXT(MsgQuoteOrder, settl_pair)},
                            ComposeMsgQuoteOrder),
        Case<MsgRepoOrder>("MsgRepoOrder", kMsgRepoOrderLayout, {8, 13, 4, 4},
                           {TEXT(MsgRepoOrder, firm_name), TEXT(MsgRepoOrder, wks), TEXT(MsgRepoOrder, issue_name),
                            TEXT(MsgRepoOrder, list_issues), TEXT(MsgRepoOrder, payment_currency),
                            TEXT(MsgRepoOrder, settl_pair), TEXT(MsgRepoOrder, dcc), TEXT(MsgRepoOrder, memo)},
                           ComposeMsgRepoOrder),
        Case<MsgSetLimit>("MsgSetLimit", kMsgSetLimitLayout, {13, 13, 13, 13},
                          {TEXT(MsgSetLimit, my_firm), TEXT(MsgSetLimit, contra_firm)}, ComposeMsgSetLimit),
        Case<MsgTrade>("MsgTrade", kMsgTradeLayout, {8, 8, 13, 8, 8, 8},
                       {TEXT(MsgTrade, issue_name), TEXT(MsgTrade, i_code), TEXT(MsgTrade, price_currency),
                        TEXT(MsgTrade, payment_currency), TEXT(MsgTrade, my_name), TEXT(MsgTrade, dcc),
                        TEXT(MsgTrade, memo), TEXT(MsgTrade, settl_pair)},
                       ComposeMsgTrade, FormatMsgTradeXml),
        Case<MsgAssetOut>("MsgAssetOut", kMsgAssetOutLayout, {13},
                          {TEXT(MsgAssetOut, f_name), TEXT(MsgAssetOut, settl_pair), TEXT(MsgAssetOut, depo_accounts),
                           TEXT(MsgAssetOut, name), TEXT(MsgAssetOut, i_code)},
                          ComposeMsgAssetOut, FormatMsgAssetOutXml),
        Case<MsgRightSale>("MsgRightSale", kMsgRightSaleLayout, {},
                           {TEXT(MsgRightSale, issue_name), TEXT(MsgRightSale, firm_name)}, ComposeMsgRightSale),
    };
    return bodies;
}

// The body of an all-zero record whose text number `which` holds `text`, built from the layout alone.
Bytes ZeroBody(const BodyCase& body, std::size_t which, const std::string& text)
{
    Golden g;
    // Two separate counters, because packed decimals and texts are numbered independently of each
    // other and of the other letters.
    std::size_t block = 0, texts = 0;
    for (const char* letter = body.layout; *letter; ++letter) {
        switch (*letter) {
        case '1': g.b1(0); break;
        case '2': g.b2(0); break;
        case '4': g.b4(0); break;
        // A moment takes 8 bytes: two for the year and one for each of its six other parts, as in
        // Golden::moment.
        case 't': g.zeros(8); break;
        // at() throws when the layout has more '%' letters than the table has sizes, so an
        // incomplete table stops the test instead of reading past its end.
        case '%': g.zeros(body.blocks.at(block++)); break;
        // A text that is not the chosen one still adds its terminating zero, so an empty text
        // costs one byte in the body.
        case 'c': g.text(texts++ == which ? text : std::string()); break;
        }
    }
    return g.bytes();
}

// A zero record with the field filled by `length` characters of `fill`, terminated when it fits.
RecordBytes RecordWith(const BodyCase& body, const TextCase& field, std::size_t length, char fill)
{
    RecordBytes bytes(body.size, 0);
    // With length equal to the capacity the whole field is overwritten and no terminator is left
    // inside it. A larger length would run into the next field.
    std::memset(bytes.data() + field.offset, fill, length);
    return bytes;
}

std::string Where(const BodyCase& body, const TextCase& field)
{
    return std::string(body.body) + "." + field.name;
}

// Compares the library's table with the hand-written one entry by entry. The sizes are asserted
// first because the loop indexes both lists with the same i.
TEST(TransactionTexts, EveryBodyListsItsTextFieldsInBodyOrder)
{
    for (const BodyCase& body : Bodies()) {
        const auto fields = body.fields();
        ASSERT_EQ(fields.size(), body.texts.size()) << body.body;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_STREQ(fields[i].name, body.texts[i].name) << body.body;
            EXPECT_EQ(fields[i].offset, body.texts[i].offset) << Where(body, body.texts[i]);
            EXPECT_EQ(fields[i].capacity, body.texts[i].capacity) << Where(body, body.texts[i]);
        }
    }
}

// Tests the upper edge that must still pass: capacity - 1 characters and one terminator. One field
// at a time is filled while the others stay empty, so the expected body differs from a zero body
// at one place.
TEST(TransactionTexts, TextOfTheFieldsFullLengthIsComposedWhole)
{
    for (const BodyCase& body : Bodies()) {
        for (std::size_t k = 0; k < body.texts.size(); ++k) {
            const TextCase& field = body.texts[k];
            // The letter changes with the field's position, 'a' for the first and 'b' for the
            // second, so a text written into the wrong slot does not compare equal.
            const std::string text(field.capacity - 1, static_cast<char>('a' + k));
            const RecordBytes record = RecordWith(body, field, text.size(), text[0]);
            EXPECT_EQ(body.find(record), nullptr) << Where(body, field);
            Record composed;
            ASSERT_EQ(body.compose(record, composed.r), kResultOk) << Where(body, field);
            EXPECT_EQ(Hex(composed.body()), Hex(ZeroBody(body, k, text))) << Where(body, field);
            if (!body.xml)
                continue;
            std::string form(4096, '#');
            const int n = body.xml(record, form.data(), static_cast<int>(form.size()));
            ASSERT_GT(n, 0) << Where(body, field);
            // The leading line break ties the match to a line that starts with this tag. Letters
            // need no escaping, so the text must appear unchanged.
            const std::string line = "\n<" + std::string(field.name) + ">" + text + "</" + field.name + ">\n";
            EXPECT_NE(form.substr(0, static_cast<std::size_t>(n)).find(line), std::string::npos) << Where(body, field);
        }
    }
}

// Tests the first length that must fail. The check, the composer and the XML form have to agree on
// the same field, and a refusal must leave earlier output as it was.
TEST(TransactionTexts, TextOneLongerThanTheFieldIsRefusedNamingItAndNothingIsComposed)
{
    for (const BodyCase& body : Bodies()) {
        for (const TextCase& field : body.texts) {
            // Exactly capacity characters leave no zero inside the field, which is what marks a
            // text as too long. The bytes after it stay zero unless they belong to no field at
            // all.
            const RecordBytes record = RecordWith(body, field, field.capacity, 'Z');
            const TransactionTextField* named = body.find(record);
            ASSERT_NE(named, nullptr) << Where(body, field);
            EXPECT_STREQ(named->name, field.name);
            EXPECT_EQ(named->MaxLength(), field.capacity - 1);
            const std::string message = TextTooLongMessage(*named);
            EXPECT_NE(message.find(std::string("(") + field.name + ")"), std::string::npos) << message;
            // The limit shown to the user leaves out the terminator: a field of 13 bytes is
            // reported as "max 12".
            EXPECT_NE(message.find("too long (max " + std::to_string(field.capacity - 1) + ")"), std::string::npos)
                << message;

            Record composed;
            // Four known bytes are put in first, so that both a partly appended body and a cleared
            // record would be noticed.
            ASSERT_EQ(ComposeMsgRecord(composed.r, "4", 0xDEADBEEFu), kResultOk);
            EXPECT_EQ(body.compose(record, composed.r), kResultTextTooLong) << Where(body, field);
            // The number is stored low byte first, hence 0xDEADBEEF reads EF BE AD DE.
            EXPECT_EQ(Hex(composed.body()), "EF BE AD DE") << Where(body, field);

            if (!body.xml)
                continue;
            std::string form(4096, '#');
            EXPECT_EQ(body.xml(record, form.data(), static_cast<int>(form.size())), kXmlTextTooLong)
                << Where(body, field);
            // The buffer was filled with '#', so a zero here proves the formatter emptied it
            // instead of leaving it untouched.
            EXPECT_EQ(form[0], '\0') << Where(body, field);
        }
    }
}

TEST(TransactionTexts, MessageNamesTheFieldAsTheUserKnowsIt)
{
    MsgOrder order = FilledOrder();
    // Filling by sizeof also overwrites the terminator: the field then holds thirteen characters,
    // one above its limit of twelve.
    std::memset(order.i_code, '7', sizeof order.i_code);
    ASSERT_NE(FindTooLongText(order), nullptr);
    EXPECT_EQ(TextTooLongMessage(*FindTooLongText(order)), "Instrument code (i_code) too long (max 12)");
    MsgTrade trade = FilledTrade();
    std::memset(trade.memo, 'm', sizeof trade.memo);
    EXPECT_EQ(TextTooLongMessage(*FindTooLongText(trade)), "Memo (memo) too long (max 31)");
}

// Walks each field through a longest text, an empty one, a short one and three refused ones. The
// order matters: the empty and short texts follow a full field, so leftovers of the earlier text
// would show.
TEST(TransactionTexts, SetterPlacesATextThatFitsAndRefusesOneThatDoesNot)
{
    for (const BodyCase& body : Bodies()) {
        for (const TextCase& field : body.texts) {
            RecordBytes record(body.size, '\x5A');  // the setter clears the rest of the field
            const std::string fits(field.capacity - 1, 'q');
            PutTransactionText(body.fields(), record.data(), field.offset, field.capacity, fits);
            // Compares the field by its full capacity and not up to the first zero, so the
            // terminator itself is checked as well.
            EXPECT_EQ(std::string(record.data() + field.offset, field.capacity), fits + '\0') << Where(body, field);
            // The last field may end exactly at the end of the record, and then there is no next
            // byte to look at.
            if (field.offset + field.capacity < record.size()) {
                EXPECT_EQ(record[field.offset + field.capacity], '\x5A') << Where(body, field) << ": next byte kept";
            }
            // An empty text must zero the whole field, not just its first byte; the 'q' characters
            // of the previous call are still there to be cleared.
            PutTransactionText(body.fields(), record.data(), field.offset, field.capacity, "");
            EXPECT_EQ(std::string(record.data() + field.offset, field.capacity), std::string(field.capacity, '\0'));

            // A short known text is the state that the refused calls below must leave in place.
            PutTransactionText(body.fields(), record.data(), field.offset, field.capacity, "k");
            const RecordBytes before = record;
            // One character too many, a zero in the middle, and far too long. The explicit length
            // 5 keeps the part after the zero, which the plain string constructor would drop.
            for (const std::string& refused : {fits + 'q', std::string("ke\0pt", 5), std::string(1000, 'q')}) {
                try {
                    PutTransactionText(body.fields(), record.data(), field.offset, field.capacity, refused);
                    ADD_FAILURE() << Where(body, field) << " took a text of " << refused.size();
                } catch (const TransactionTextError& e) {
                    EXPECT_STREQ(e.Field().name, field.name);
                    EXPECT_NE(std::string(e.what()).find(std::string("(") + field.name + ")"), std::string::npos)
                        << e.what();
                }
                // The whole record is compared, so a write outside the field is caught as well as
                // one inside it.
                EXPECT_EQ(record, before) << Where(body, field) << ": a refused text changes nothing";
            }
        }
    }
}

// Here the field is picked by member pointer, and the library has to find its name and limit from
// that. After each refusal i_code must still hold the code that was accepted before.
TEST(TransactionTexts, DialogsSetFieldsByName)
{
    MsgOrder order = FilledOrder();
    SetTransactionText(order, &MsgOrder::i_code, "XS0000000099");  // twelve characters: fits exactly
    EXPECT_STREQ(order.i_code, "XS0000000099");
    try {
        SetTransactionText(order, &MsgOrder::i_code, "XS00000000991");
        FAIL() << "a thirteen-character code was taken";
    } catch (const TransactionTextError& e) {
        EXPECT_STREQ(e.what(), "Instrument code (i_code) too long (max 12)");
    }
    EXPECT_STREQ(order.i_code, "XS0000000099");
    try {
        // A zero counts as part of the text even at the very end: these five characters would fit
        // by length and are refused for the zero alone.
        SetTransactionText(order, &MsgOrder::i_code, std::string("XS00\0", 5));
        FAIL() << "a code with a zero character was taken";
    } catch (const TransactionTextError& e) {
        EXPECT_STREQ(e.what(), "Instrument code (i_code) holds a zero character");
    }

    MsgSetLimit limit;
    InitMsgSetLimit(limit);
    SetTransactionText(limit, &MsgSetLimit::contra_firm, "BETA");
    // Nine characters are too many for this field. The exception must leave the neighbouring
    // contra_firm as set above.
    EXPECT_THROW(SetTransactionText(limit, &MsgSetLimit::my_firm, "ALFABETAG"), TransactionTextError);
    EXPECT_STREQ(limit.contra_firm, "BETA");
}

// Whatever the bytes and texts, a composer answers with a code that matches the text check and
// the setter throws nothing but its own error.
TEST(TransactionTexts, ArbitraryRecordsAndTextsGetOnlyTheDocumentedAnswers)
{
    // The fixed seed makes each run draw the same sequence, so a failure can be repeated.
    std::mt19937 random(46);
    for (int round = 0; round < 300; ++round) {
        for (const BodyCase& body : Bodies()) {
            RecordBytes record(body.size);
            for (char& c : record)
                c = static_cast<char>(random() % 4 == 0 ? 0 : random());
            Record composed;
            const bool tooLong = body.find(record) != nullptr;
            EXPECT_EQ(body.compose(record, composed.r), tooLong ? kResultTextTooLong : kResultOk);
            // An accepted body has at least the terminators of its texts, so a length of zero can
            // stand for a refusal.
            EXPECT_EQ(composed.r.length == 0, tooLong);

            const TextCase& field = body.texts[random() % body.texts.size()];
            // Lengths run from 0 to capacity + 3. For a field of 13 bytes that is 0 to 16, of
            // which 13 to 16 do not fit.
            std::string text(random() % (field.capacity + 4), 0);
            for (char& c : text)
                c = static_cast<char>(random() % 16 == 0 ? 0 : random());
            try {
                PutTransactionText(body.fields(), record.data(), field.offset, field.capacity, text);
                // Reading stops at the first zero, so equality also shows that an accepted text
                // had no zero inside and was terminated.
                EXPECT_EQ(std::string(record.data() + field.offset), text);
            } catch (const TransactionTextError&) {
                // A refusal is right for one of two reasons only: no room for the terminator, or a
                // zero among the characters.
                EXPECT_TRUE(text.size() >= field.capacity || text.find('\0') != std::string::npos);
            } catch (...) {
                ADD_FAILURE() << Where(body, field) << ": an undocumented error";
            }
        }
    }
}

} // namespace
