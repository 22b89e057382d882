/*
 * Moves transaction bodies between their structs and the wire record, and guards their text fields
 * on the way. Constant tables give each text's name, label, offset and capacity; they serve the
 * messages for the user, PutTransactionText, which fills a field, and the lookup by body type.
 * Composers that carry texts refuse a body with an unterminated one before they hand the fields to
 * the codec. Parsing runs the other way, through tables that pair a layout letter with a place in
 * the struct. Compile-time checks compare both kinds of table with the layout strings, so a layout
 * and its table have to change together.
 */
#include "link/Transactions.h"

#include <cstddef>
#include <cstring>

namespace {

// Where char is signed, a byte of 0xE0 would widen to -32; by way of unsigned char it reaches the
// codec as 224.
int Byte(char c) { return static_cast<unsigned char>(c); }

// Bytes of one '%' block of the record, with its size as the codec's second argument.
#define BLOCK(field) static_cast<const void*>(field), static_cast<std::uint32_t>(sizeof(field))

// The capacity is the member's full array size, terminator included, so a text may be at most one
// character shorter.
#define TEXT_FIELD(body, member, label) \
    TransactionTextField{#member, label, offsetof(body, member), static_cast<std::uint32_t>(sizeof(body::member))}

// Entries stand in the order of the struct's members; ListsEveryText rejects a table whose offsets
// do not rise. The label is what the user reads, the member name follows it in brackets.
constexpr TransactionTextField kWorkstationTexts[] = {
    TEXT_FIELD(MsgWorkstation, firm_name, "Firm"),
    TEXT_FIELD(MsgWorkstation, name, "Workstation"),
    TEXT_FIELD(MsgWorkstation, properties, "Properties"),
    TEXT_FIELD(MsgWorkstation, password, "Password"),
    TEXT_FIELD(MsgWorkstation, extra_pwd, "Extra password"),
    TEXT_FIELD(MsgWorkstation, versions, "Versions"),
};
constexpr TransactionTextField kOrderTexts[] = {
    TEXT_FIELD(MsgOrder, issue_name, "Instrument"),
    TEXT_FIELD(MsgOrder, i_code, "Instrument code"),
    TEXT_FIELD(MsgOrder, firm_name, "Firm"),
    TEXT_FIELD(MsgOrder, memo, "Memo"),
    TEXT_FIELD(MsgOrder, settl_pair, "Settlement account"),
};
constexpr TransactionTextField kQuoteOrderTexts[] = {
    TEXT_FIELD(MsgQuoteOrder, issue_name, "Instrument"),
    TEXT_FIELD(MsgQuoteOrder, dcc, "Settlement terms"),
    TEXT_FIELD(MsgQuoteOrder, memo, "Memo"),
    TEXT_FIELD(MsgQuoteOrder, settl_pair, "Settlement account"),
};
constexpr TransactionTextField kRepoOrderTexts[] = {
    TEXT_FIELD(MsgRepoOrder, firm_name, "Firm"),
    TEXT_FIELD(MsgRepoOrder, wks, "Workstation"),
    TEXT_FIELD(MsgRepoOrder, issue_name, "Instrument"),
    TEXT_FIELD(MsgRepoOrder, list_issues, "Instrument list"),
    TEXT_FIELD(MsgRepoOrder, payment_currency, "Payment currency"),
    TEXT_FIELD(MsgRepoOrder, settl_pair, "Settlement account"),
    TEXT_FIELD(MsgRepoOrder, dcc, "Settlement terms"),
    TEXT_FIELD(MsgRepoOrder, memo, "Memo"),
};
// Both texts name a firm, so the labels must differ for a message to tell which one was too long.
constexpr TransactionTextField kSetLimitTexts[] = {
    TEXT_FIELD(MsgSetLimit, my_firm, "Firm"),
    TEXT_FIELD(MsgSetLimit, contra_firm, "Counterparty firm"),
};
// The same eight texts, in the same order, are written by FormatMsgTradeXml, which relies on this
// table through FindTooLongText before it formats them.
constexpr TransactionTextField kTradeTexts[] = {
    TEXT_FIELD(MsgTrade, issue_name, "Instrument"),
    TEXT_FIELD(MsgTrade, i_code, "Instrument code"),
    TEXT_FIELD(MsgTrade, price_currency, "Price currency"),
    TEXT_FIELD(MsgTrade, payment_currency, "Payment currency"),
    TEXT_FIELD(MsgTrade, my_name, "Firm"),
    TEXT_FIELD(MsgTrade, dcc, "Settlement terms"),
    TEXT_FIELD(MsgTrade, memo, "Memo"),
    TEXT_FIELD(MsgTrade, settl_pair, "Settlement account"),
};
constexpr TransactionTextField kAssetOutTexts[] = {
    TEXT_FIELD(MsgAssetOut, f_name, "Firm"),
    TEXT_FIELD(MsgAssetOut, settl_pair, "Settlement account"),
    TEXT_FIELD(MsgAssetOut, depo_accounts, "Depository account"),
    TEXT_FIELD(MsgAssetOut, name, "Instrument"),
    TEXT_FIELD(MsgAssetOut, i_code, "Instrument code"),
};
constexpr TransactionTextField kRightSaleTexts[] = {
    TEXT_FIELD(MsgRightSale, issue_name, "Instrument"),
    TEXT_FIELD(MsgRightSale, firm_name, "Firm"),
};
#undef TEXT_FIELD

// Every text of a body is in its table, so no composer sends a text the check did not see.
template <std::size_t N>
constexpr bool ListsEveryText(const TransactionTextField (&fields)[N], const char* layout)
{
    // Each 'c' in the layout stands for one text. Equal counts alone would let one field be listed
    // twice in place of another; strictly rising offsets rule that out. A layout with five 'c'
    // letters needs exactly five different entries.
    std::size_t texts = 0;
    for (; *layout; ++layout)
        texts += *layout == 'c';
    for (std::size_t i = 1; i < N; ++i)
        if (fields[i].offset <= fields[i - 1].offset)
            return false;
    return texts == N;
}
// A text letter added to a layout without its table entry, or the reverse, stops the build here.
static_assert(ListsEveryText(kWorkstationTexts, kMsgWorkstationLayout));
static_assert(ListsEveryText(kOrderTexts, kMsgOrderLayout));
static_assert(ListsEveryText(kQuoteOrderTexts, kMsgQuoteOrderLayout));
static_assert(ListsEveryText(kRepoOrderTexts, kMsgRepoOrderLayout));
static_assert(ListsEveryText(kSetLimitTexts, kMsgSetLimitLayout));
static_assert(ListsEveryText(kTradeTexts, kMsgTradeLayout));
static_assert(ListsEveryText(kAssetOutTexts, kMsgAssetOutLayout));
static_assert(ListsEveryText(kRightSaleTexts, kMsgRightSaleLayout));

// Gives for example "Firm (firm_name)".
std::string FieldName(const TransactionTextField& field)
{
    return std::string(field.label) + " (" + field.name + ")";
}

// The capacity comes as its own argument because the stand-by entry of PutTransactionText has
// capacity 0, while the real size is known there. One byte belongs to the terminator: a capacity
// of 13 prints "(max 12)".
std::string TooLong(const TransactionTextField& field, std::uint32_t capacity)
{
    return FieldName(field) + " too long (max " + std::to_string(capacity - 1) + ")";
}

} // namespace

// Makes the lookup by body type an explicit specialisation. The span refers to a table of static
// storage, so it stays valid for the whole run.
#define TEXT_FIELDS_OF(body, table) \
    template <> \
    std::span<const TransactionTextField> TransactionTextFields<body>() noexcept \
    { \
        return table; \
    }
// Offsets mean something only within their own body. The checks above tie a table to a layout, not
// to the body named here, so take care to pair them rightly.
TEXT_FIELDS_OF(MsgWorkstation, kWorkstationTexts)
TEXT_FIELDS_OF(MsgOrder, kOrderTexts)
TEXT_FIELDS_OF(MsgQuoteOrder, kQuoteOrderTexts)
TEXT_FIELDS_OF(MsgRepoOrder, kRepoOrderTexts)
TEXT_FIELDS_OF(MsgSetLimit, kSetLimitTexts)
TEXT_FIELDS_OF(MsgTrade, kTradeTexts)
TEXT_FIELDS_OF(MsgAssetOut, kAssetOutTexts)
TEXT_FIELDS_OF(MsgRightSale, kRightSaleTexts)
#undef TEXT_FIELDS_OF

std::string TextTooLongMessage(const TransactionTextField& field)
{
    return TooLong(field, field.capacity);
}

// Keeps the address of the field, not a copy, so the field must outlive the exception. Table
// entries and the static entry in PutTransactionText do.
TransactionTextError::TransactionTextError(const TransactionTextField& field, const std::string& text)
    : std::runtime_error(text), field_(&field)
{
}

// Both checks throw before the first byte is written, so a refused text leaves the record as it
// was.
void PutTransactionText(std::span<const TransactionTextField> fields, void* record, std::size_t offset,
                        std::uint32_t capacity, std::string_view text)
{
    // Every text field of a body is in its table; were one left out, it is still checked by its size.
    static constexpr TransactionTextField kUnlisted{"text", "Text", 0, 0};
    const TransactionTextField* field = &kUnlisted;
    // Offsets within a table differ, so at most one entry matches. Comparing the capacity too
    // keeps a wrong size from borrowing the name of a listed field.
    for (const TransactionTextField& f : fields)
        if (f.offset == offset && f.capacity == capacity)
            field = &f;
    // A text as long as the field would leave no byte for the terminator: with capacity 13, 12
    // characters pass and 13 are refused.
    if (text.size() >= capacity)
        throw TransactionTextError(*field, TooLong(*field, capacity));
    // A string_view may hold a zero in the middle; whoever reads the field as a C string would
    // stop there and lose the rest unnoticed.
    if (text.find('\0') != std::string_view::npos)
        throw TransactionTextError(*field, FieldName(*field) + " holds a zero character");
    // The tail is cleared to the field's end, so nothing of a longer earlier text remains. "AB" in
    // a field of 13 bytes is followed by 11 zeros.
    char* place = static_cast<char*>(record) + offset;
    std::memcpy(place, text.data(), text.size());
    std::memset(place + text.size(), 0, capacity - text.size());
}

void InitMsgOrder(MsgOrder& order)
{
    // Clearing must come first, since it would wipe the blanks and the decimal zero set below. The
    // other decimals, price, qty, res_qty and act_price, are left as zero bytes.
    std::memset(&order, 0, sizeof order);
    order.msg_action = ' ';
    order.type = ' ';
    order.paycond = ' ';
    SetBcdZero(order.max_asset, kBcdMoney);
}

// Sets the four volumes that ComposeMsgSetLimit sends as blocks to a decimal zero in the money
// format; the flags between them stay 0 and both firm names empty.
void InitMsgSetLimit(MsgSetLimit& limit)
{
    std::memset(&limit, 0, sizeof limit);
    SetBcdZero(limit.total_vol, kBcdMoney);
    SetBcdZero(limit.shs_vol, kBcdMoney);
    SetBcdZero(limit.bon_vol, kBcdMoney);
    SetBcdZero(limit.repo_vol, kBcdMoney);
}

namespace {

// Composes only a body whose every text is terminated within its field, so the codec never reads
// past a field and never sends a text cut.
template <typename Body, typename... Fields>
ResultCode ComposeChecked(const Body& body, MsgRecord& record, const char* layout, Fields... fields)
{
    // The fields arrive by value, so a char array has become a bare pointer and its size is gone.
    // The check therefore needs the whole body, and it runs before the record is touched.
    if (FindTooLongText(body))
        return kResultTextTooLong;
    return ComposeMsgRecord(record, layout, fields...);
}

} // namespace

// Arguments must stand in the order of the layout's letters. The checks on the text tables count
// texts and do not see this order, so change the layout and the call together. Narrow numbers are
// widened to int on the way.
ResultCode ComposeMsgWorkstation(const MsgWorkstation& b, MsgRecord& record)
{
    return ComposeChecked(b, record, kMsgWorkstationLayout, Byte(b.msg_action), b.id, b.firmID, b.firm_name, b.name,
                          b.properties, b.password, b.extra_pwd, b.versions, int(b.language_id));
}

ResultCode ComposeMsgOrder(const MsgOrder& b, MsgRecord& record)
{
    // Each BLOCK expands to two arguments, address and size, but belongs to one '%' letter; bear
    // that in mind when matching this list with the layout.
    return ComposeChecked(b, record, kMsgOrderLayout, Byte(b.msg_action), b.id, Byte(b.type), b.issueID, b.issue_name,
                          b.i_code, b.firmID, b.firm_name, int(b.type_wks), BLOCK(b.price), BLOCK(b.qty),
                          BLOCK(b.res_qty), Byte(b.paycond), b.memo, b.ext_id, b.settl_pair, int(b.quote_order),
                          int(b.order_type), int(b.catalyst), int(b.all_non), BLOCK(b.act_price),
                          BLOCK(b.max_asset), int(b.mm), int(b.leave), int(b.visible), int(b.e_s));
}

ResultCode ComposeMsgQuoteOrder(const MsgQuoteOrder& b, MsgRecord& record)
{
    // The member spare is sent like the others: dropping its argument would shift the fields
    // behind it against the layout.
    return ComposeChecked(b, record, kMsgQuoteOrderLayout, Byte(b.msg_action), b.reply_flag, b.id, Byte(b.type),
                          b.issueID, b.issue_name, b.firmID, int(b.type_wks), BLOCK(b.price), BLOCK(b.qty),
                          BLOCK(b.res_qty), Byte(b.paycond), b.dcc, int(b.delivery_days), b.memo, b.ext_id,
                          b.settl_pair, int(b.spare), int(b.mm), int(b.leave), int(b.visible), int(b.e_s));
}

ResultCode ComposeMsgRepoOrder(const MsgRepoOrder& b, MsgRecord& record)
{
    return ComposeChecked(b, record, kMsgRepoOrderLayout, Byte(b.msg_action), b.id, b.firmID, b.firm_name, b.wks,
                          Byte(b.repo_action), b.issue_name, b.list_issues, BLOCK(b.qty), BLOCK(b.volume),
                          b.payment_currency, BLOCK(b.rate), BLOCK(b.haircut), int(b.repo_days), b.settl_pair,
                          b.dcc, int(b.delivery_days), b.memo, b.spare, int(b.leave), Byte(b.non_standart));
}

// Unlike the other composers that check texts, this one passes no msg_action: the body begins with
// the two firm names.
ResultCode ComposeMsgSetLimit(const MsgSetLimit& b, MsgRecord& record)
{
    return ComposeChecked(b, record, kMsgSetLimitLayout, b.my_firm, b.contra_firm, int(b.total_unlimited),
                          BLOCK(b.total_vol), int(b.shs_unlimited), BLOCK(b.shs_vol), int(b.shs_bid),
                          int(b.shs_ask), int(b.shs_dvp), int(b.bon_unlimited), BLOCK(b.bon_vol),
                          int(b.repo_unlimited), BLOCK(b.repo_vol), int(b.repo_bid), int(b.repo_ask));
}

ResultCode ComposeMsgTrade(const MsgTrade& b, MsgRecord& record)
{
    // Moments go by address, unlike the numbers around them. FormatMsgTradeXml writes the same
    // fields in the same order, so a new field has to enter both.
    return ComposeChecked(b, record, kMsgTradeLayout, Byte(b.msg_action), b.id, Byte(b.type), Byte(b.type_ext),
                          int(b.status), b.issueID, b.issue_name, b.i_code, b.init_quoteID, b.conf_quoteID,
                          BLOCK(b.price), BLOCK(b.qty), BLOCK(b.volume), Byte(b.repo_action), &b.new_delivery_date,
                          int(b.incl_yield), BLOCK(b.rate), BLOCK(b.new_price), BLOCK(b.nkd_1), Byte(b.action),
                          b.price_currency, b.payment_currency, b.clear, b.myID, b.my_name, int(b.my_type_wks),
                          b.contraID, b.dcc, &b.delivery_date, b.memo, b.ext_id, b.settl_pair);
}

ResultCode ComposeMsgAssetOut(const MsgAssetOut& b, MsgRecord& record)
{
    // The order is again that of the XML form, FormatMsgAssetOutXml.
    return ComposeChecked(b, record, kMsgAssetOutLayout, Byte(b.msg_action), b.f_name, b.settl_pair,
                          b.depo_accounts, b.name, b.i_code, Byte(b.active_type), BLOCK(b.free), b.ext_id);
}

ResultCode ComposeMsgRightSale(const MsgRightSale& b, MsgRecord& record)
{
    return ComposeChecked(b, record, kMsgRightSaleLayout, Byte(b.msg_action), b.id, b.issueID, b.issue_name,
                          b.firmID, b.firm_name, Byte(b.r_sale), Byte(b.r_purchase));
}

ResultCode ComposeMsgTradeMarketFlag(const MsgTradeMarketFlag& b, MsgRecord& record)
{
    // This body passes no text, so it has no table and goes straight to the codec.
    return ComposeMsgRecord(record, kMsgTradeMarketFlagLayout, b.id, int(b.market));
}

namespace {

// One field of a parsed record: its layout letter, where it lies in the record and its size there.
struct ParsedField {
    // Selects the case in ParseFields and must equal the layout's letter at the same position.
    char letter;
    std::size_t offset;
    // Used for texts and blocks only. Numbers and moments are copied at the size of their local
    // variable, so a member under '4' must be four bytes wide.
    std::uint32_t size;
};

// Reads the fields one by one, so that a short body leaves every field it did not reach untouched.
template <std::size_t N>
ResultCode ParseFields(MsgRecord& record, void* target, const ParsedField (&fields)[N])
{
    // The codec is called once per field with a layout of one letter, which relies on the record
    // keeping its read position between calls.
    auto* base = static_cast<std::uint8_t*>(target);
    for (const ParsedField& f : fields) {
        std::uint8_t* place = base + f.offset;
        ResultCode rc = kResultOk;
        switch (f.letter) {
        case '1':
            rc = ParseMsgRecord(record, "1", place);
            break;
        // The value is read into a local variable and copied only on success, so a failed read
        // leaves the member alone. memcpy also makes no demand on the alignment of the place; the
        // cases '4' and 't' work alike.
        case '2': {
            std::uint16_t v = 0;
            rc = ParseMsgRecord(record, "2", &v);
            if (rc == kResultOk)
                std::memcpy(place, &v, sizeof v);
            break;
        }
        case '4': {
            std::uint32_t v = 0;
            rc = ParseMsgRecord(record, "4", &v);
            if (rc == kResultOk)
                std::memcpy(place, &v, sizeof v);
            break;
        }
        case 't': {
            Moment m{};
            rc = ParseMsgRecord(record, "t", &m);
            if (rc == kResultOk)
                std::memcpy(place, &m, sizeof m);
            break;
        }
        // The codec hands back a pointer, so the text still has to be copied into the struct;
        // f.size is the limit of the target array.
        case 'c': {
            const char* text = nullptr;
            rc = ParseMsgRecord(record, "c", &text);
            if (rc == kResultOk)
                CopyFixedText(reinterpret_cast<char*>(place), text, f.size);
            break;
        }
        // The member's size goes in with the call as the block's expected length, the same address
        // and size pairing that BLOCK uses for composing.
        case '%': {
            const std::uint8_t* block = nullptr;
            rc = ParseMsgRecord(record, "%", &block, f.size);
            if (rc == kResultOk)
                std::memcpy(place, block, f.size);
            break;
        }
        // An unknown letter reads nothing and counts as success, so the next field would be read
        // from the wrong place. A letter new to the tables needs its own case above.
        default:
            break;
        }
        // Fields before the failing one are already stored, so an error code can come with a
        // partly filled struct.
        if (rc != kResultOk)
            return rc;
    }
    return kResultOk;
}

// The parse tables must follow the layouts letter by letter.
template <std::size_t N>
constexpr bool FollowsLayout(const ParsedField (&fields)[N], const char* layout)
{
    // A layout shorter than the table meets its terminator here, which equals no letter, so the
    // loop ends before reading beyond it. A longer one is caught by the test after the loop: "14t"
    // against two fields finds 't' where the end should be.
    for (std::size_t i = 0; i < N; ++i)
        if (layout[i] != fields[i].letter)
            return false;
    return layout[N] == 0;
}

// Offset and size come from the member itself; only the letter is chosen by hand, and no check
// compares it with the member's type.
#define FIELD(type, letter, member) {letter, offsetof(type, member), static_cast<std::uint32_t>(sizeof(type::member))}

// Read in order, the letters give "14tcc42", which the check below holds equal to the reply's
// layout.
constexpr ParsedField kReplyFields[] = {
    FIELD(MsgTransactionReply, '1', status), FIELD(MsgTransactionReply, '4', id),
    FIELD(MsgTransactionReply, 't', moment), FIELD(MsgTransactionReply, 'c', text1),
    FIELD(MsgTransactionReply, 'c', text2),  FIELD(MsgTransactionReply, '4', code),
    FIELD(MsgTransactionReply, '2', value),
};

#define S(letter, member) FIELD(MsgMMStat, letter, member)
// Members named fieldN stand at place N counted from 1, so field12 is the twelfth letter of the
// layout and field82 the last. Inserting an entry would break that numbering for those behind it.
constexpr ParsedField kMMStatFields[] = {
    S('c', name),     S('1', kind),          S('1', field3),     S('%', spread1),    S('%', volumeSpread1),
    S('4', askNumber1), S('%', askAmount1),  S('4', askVolume1), S('4', bidNumber1), S('%', bidAmount1),
    S('4', bidVolume1), S('1', field12),     S('%', spread2),    S('%', volumeSpread2), S('4', askNumber2),
    S('%', askAmount2), S('4', askVolume2),  S('4', bidNumber2), S('%', bidAmount2), S('4', bidVolume2),
    S('1', field21),  S('1', field22),       S('%', field23),    S('%', field24),    S('4', field25),
    S('4', field26),  S('%', field27),       S('%', field28),    S('4', field29),    S('4', field30),
    S('1', field31),  S('%', field32),       S('%', field33),    S('4', field34),    S('4', field35),
    S('%', field36),  S('%', field37),       S('4', field38),    S('4', field39),    S('1', field40),
    S('1', field41),  S('%', field42),       S('4', field43),    S('4', field44),    S('%', field45),
    S('4', field46),  S('4', field47),       S('1', field48),    S('%', field49),    S('4', field50),
    S('4', field51),  S('%', field52),       S('4', field53),    S('4', field54),    S('1', field55),
    S('%', timeShare), S('%', field57),      S('t', field58),    S('%', periodValue), S('t', field60),
    S('c', periodName), S('%', field62),     S('t', field63),    S('%', field64),    S('%', field65),
    S('t', field66),  S('t', field67),       S('%', field68),    S('t', field69),    S('%', field70),
    S('t', field71),  S('%', field72),       S('4', field73),    S('4', field74),    S('%', field75),
    S('%', field76),  S('t', field77),       S('4', field78),    S('%', field79),    S('%', field80),
    S('t', field81),  S('t', field82),
};
#undef S

// The layout is a char array whose sizeof includes the terminator, hence the minus one: 82 fields
// need an array of 83 bytes.
static_assert(sizeof(kMMStatFields) / sizeof(kMMStatFields[0]) == sizeof(kMsgMMStatLayout) - 1,
              "one parsed field per layout letter");
// The letter check cannot notice a member that changed its width; a change in the total size stops
// the build here.
static_assert(sizeof(MsgMMStat) == 496, "the statistics record keeps its size");

static_assert(FollowsLayout(kReplyFields, kMsgTransactionReplyLayout), "reply fields follow the layout");
static_assert(FollowsLayout(kMMStatFields, kMsgMMStatLayout), "statistics fields follow the layout");

} // namespace

ResultCode ParseMsgTransactionReply(MsgTransactionReply& reply, MsgRecord& record)
{
    // After a failed read the checks below are skipped, as they would judge fields that the body
    // never filled.
    const ResultCode rc = ParseFields(record, &reply, kReplyFields);
    if (rc != kResultOk)
        return rc;
    // The checks run in field order and the first failure decides the code: a reply with a bad
    // moment and a bad text1 reports the moment. The struct stays filled in either case.
    if (ValidateMoment(reply.moment) != kResultOk)
        return kResultReplyBadMoment;
    if (ValidateFixedText(reply.text1, sizeof reply.text1) != kResultOk)
        return kResultReplyBadText1;
    if (ValidateFixedText(reply.text2, sizeof reply.text2) != kResultOk)
        return kResultReplyBadText2;
    return kResultOk;
}

ResultCode ParseMsgMMStat(MsgMMStat& stat, MsgRecord& record)
{
    // Adds no checks of its own to the parse, unlike the reply above: success means that the
    // fields were read, not that their decimals and moments were validated here.
    return ParseFields(record, &stat, kMMStatFields);
}

