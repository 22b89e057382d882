#include "link/Transactions.h"

#include <cstddef>
#include <cstring>

namespace {

// A text field as the codec takes it: never longer than capacity - 1, always terminated, even when
// the caller left the field unterminated.
template <std::size_t N>
struct FieldText {
    char text[N];
    explicit FieldText(const char (&field)[N])
    {
        std::memcpy(text, field, N - 1);
        text[N - 1] = 0;
    }
    operator const char*() const { return text; }
};

int Byte(char c) { return static_cast<unsigned char>(c); }

// Bytes of one '%' block of the record, with its size as the codec's second argument.
#define BLOCK(field) static_cast<const void*>(field), static_cast<std::uint32_t>(sizeof(field))

} // namespace

void InitMsgOrder(MsgOrder& order)
{
    std::memset(&order, 0, sizeof order);
    order.msg_action = ' ';
    order.type = ' ';
    order.paycond = ' ';
    SetBcdZero(order.max_asset, kBcdMoney);
}

void InitMsgSetLimit(MsgSetLimit& limit)
{
    std::memset(&limit, 0, sizeof limit);
    SetBcdZero(limit.total_vol, kBcdMoney);
    SetBcdZero(limit.shs_vol, kBcdMoney);
    SetBcdZero(limit.bon_vol, kBcdMoney);
    SetBcdZero(limit.repo_vol, kBcdMoney);
}

ResultCode ComposeMsgWorkstation(const MsgWorkstation& b, MsgRecord& record)
{
    return ComposeMsgRecord(record, kMsgWorkstationLayout, Byte(b.msg_action), b.id, b.firmID,
                            static_cast<const char*>(FieldText(b.firm_name)), static_cast<const char*>(FieldText(b.name)),
                            static_cast<const char*>(FieldText(b.properties)),
                            static_cast<const char*>(FieldText(b.password)),
                            static_cast<const char*>(FieldText(b.extra_pwd)),
                            static_cast<const char*>(FieldText(b.versions)), int(b.language_id));
}

ResultCode ComposeMsgOrder(const MsgOrder& b, MsgRecord& record)
{
    const FieldText issue(b.issue_name);
    const FieldText code(b.i_code);
    const FieldText firm(b.firm_name);
    const FieldText memo(b.memo);
    const FieldText pair(b.settl_pair);
    return ComposeMsgRecord(record, kMsgOrderLayout, Byte(b.msg_action), b.id, Byte(b.type), b.issueID,
                            static_cast<const char*>(issue), static_cast<const char*>(code), b.firmID,
                            static_cast<const char*>(firm), int(b.type_wks), BLOCK(b.price), BLOCK(b.qty),
                            BLOCK(b.res_qty), Byte(b.paycond), static_cast<const char*>(memo), b.ext_id,
                            static_cast<const char*>(pair), int(b.quote_order), int(b.order_type), int(b.catalyst),
                            int(b.all_non), BLOCK(b.act_price), BLOCK(b.max_asset), int(b.mm), int(b.leave),
                            int(b.visible), int(b.e_s));
}

ResultCode ComposeMsgQuoteOrder(const MsgQuoteOrder& b, MsgRecord& record)
{
    const FieldText issue(b.issue_name);
    const FieldText dcc(b.dcc);
    const FieldText memo(b.memo);
    const FieldText pair(b.settl_pair);
    return ComposeMsgRecord(record, kMsgQuoteOrderLayout, Byte(b.msg_action), b.reply_flag, b.id, Byte(b.type),
                            b.issueID, static_cast<const char*>(issue), b.firmID, int(b.type_wks), BLOCK(b.price),
                            BLOCK(b.qty), BLOCK(b.res_qty), Byte(b.paycond), static_cast<const char*>(dcc),
                            int(b.delivery_days), static_cast<const char*>(memo), b.ext_id,
                            static_cast<const char*>(pair), int(b.spare), int(b.mm), int(b.leave), int(b.visible),
                            int(b.e_s));
}

ResultCode ComposeMsgRepoOrder(const MsgRepoOrder& b, MsgRecord& record)
{
    const FieldText firm(b.firm_name);
    const FieldText wks(b.wks);
    const FieldText issue(b.issue_name);
    const FieldText list(b.list_issues);
    const FieldText currency(b.payment_currency);
    const FieldText pair(b.settl_pair);
    const FieldText dcc(b.dcc);
    const FieldText memo(b.memo);
    return ComposeMsgRecord(record, kMsgRepoOrderLayout, Byte(b.msg_action), b.id, b.firmID,
                            static_cast<const char*>(firm), static_cast<const char*>(wks), Byte(b.repo_action),
                            static_cast<const char*>(issue), static_cast<const char*>(list), BLOCK(b.qty),
                            BLOCK(b.volume), static_cast<const char*>(currency), BLOCK(b.rate), BLOCK(b.haircut),
                            int(b.repo_days), static_cast<const char*>(pair), static_cast<const char*>(dcc),
                            int(b.delivery_days), static_cast<const char*>(memo), b.spare, int(b.leave),
                            Byte(b.non_standart));
}

ResultCode ComposeMsgSetLimit(const MsgSetLimit& b, MsgRecord& record)
{
    const FieldText mine(b.my_firm);
    const FieldText contra(b.contra_firm);
    return ComposeMsgRecord(record, kMsgSetLimitLayout, static_cast<const char*>(mine),
                            static_cast<const char*>(contra), int(b.total_unlimited), BLOCK(b.total_vol),
                            int(b.shs_unlimited), BLOCK(b.shs_vol), int(b.shs_bid), int(b.shs_ask), int(b.shs_dvp),
                            int(b.bon_unlimited), BLOCK(b.bon_vol), int(b.repo_unlimited), BLOCK(b.repo_vol),
                            int(b.repo_bid), int(b.repo_ask));
}

ResultCode ComposeMsgTrade(const MsgTrade& b, MsgRecord& record)
{
    const FieldText issue(b.issue_name);
    const FieldText code(b.i_code);
    const FieldText priceCurrency(b.price_currency);
    const FieldText paymentCurrency(b.payment_currency);
    const FieldText me(b.my_name);
    const FieldText dcc(b.dcc);
    const FieldText memo(b.memo);
    const FieldText pair(b.settl_pair);
    return ComposeMsgRecord(record, kMsgTradeLayout, Byte(b.msg_action), b.id, Byte(b.type), Byte(b.type_ext),
                            int(b.status), b.issueID, static_cast<const char*>(issue), static_cast<const char*>(code),
                            b.init_quoteID, b.conf_quoteID, BLOCK(b.price), BLOCK(b.qty), BLOCK(b.volume),
                            Byte(b.repo_action), &b.new_delivery_date, int(b.incl_yield), BLOCK(b.rate),
                            BLOCK(b.new_price), BLOCK(b.nkd_1), Byte(b.action),
                            static_cast<const char*>(priceCurrency), static_cast<const char*>(paymentCurrency), b.clear,
                            b.myID, static_cast<const char*>(me), int(b.my_type_wks), b.contraID,
                            static_cast<const char*>(dcc), &b.delivery_date, static_cast<const char*>(memo), b.ext_id,
                            static_cast<const char*>(pair));
}

ResultCode ComposeMsgAssetOut(const MsgAssetOut& b, MsgRecord& record)
{
    const FieldText firm(b.f_name);
    const FieldText pair(b.settl_pair);
    const FieldText depo(b.depo_accounts);
    const FieldText name(b.name);
    const FieldText code(b.i_code);
    return ComposeMsgRecord(record, kMsgAssetOutLayout, Byte(b.msg_action), static_cast<const char*>(firm),
                            static_cast<const char*>(pair), static_cast<const char*>(depo),
                            static_cast<const char*>(name), static_cast<const char*>(code), Byte(b.active_type),
                            BLOCK(b.free), b.ext_id);
}

namespace {

// One field of a parsed record: its layout letter, where it lies in the record and its size there.
struct ParsedField {
    char letter;
    std::size_t offset;
    std::uint32_t size;
};

// Reads the fields one by one, so that a short body leaves every field it did not reach untouched.
template <std::size_t N>
ResultCode ParseFields(MsgRecord& record, void* target, const ParsedField (&fields)[N])
{
    auto* base = static_cast<std::uint8_t*>(target);
    for (const ParsedField& f : fields) {
        std::uint8_t* place = base + f.offset;
        ResultCode rc = kResultOk;
        switch (f.letter) {
        case '1':
            rc = ParseMsgRecord(record, "1", place);
            break;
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
        case 'c': {
            const char* text = nullptr;
            rc = ParseMsgRecord(record, "c", &text);
            if (rc == kResultOk)
                CopyFixedText(reinterpret_cast<char*>(place), text, f.size);
            break;
        }
        case '%': {
            const std::uint8_t* block = nullptr;
            rc = ParseMsgRecord(record, "%", &block, f.size);
            if (rc == kResultOk)
                std::memcpy(place, block, f.size);
            break;
        }
        default:
            break;
        }
        if (rc != kResultOk)
            return rc;
    }
    return kResultOk;
}

// The parse tables must follow the layouts letter by letter.
template <std::size_t N>
constexpr bool FollowsLayout(const ParsedField (&fields)[N], const char* layout)
{
    for (std::size_t i = 0; i < N; ++i)
        if (layout[i] != fields[i].letter)
            return false;
    return layout[N] == 0;
}

#define FIELD(type, letter, member) {letter, offsetof(type, member), static_cast<std::uint32_t>(sizeof(type::member))}

constexpr ParsedField kReplyFields[] = {
    FIELD(MsgTransactionReply, '1', status), FIELD(MsgTransactionReply, '4', id),
    FIELD(MsgTransactionReply, 't', moment), FIELD(MsgTransactionReply, 'c', text1),
    FIELD(MsgTransactionReply, 'c', text2),  FIELD(MsgTransactionReply, '4', code),
    FIELD(MsgTransactionReply, '2', value),
};

#define S(letter, member) FIELD(MsgMMStat, letter, member)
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

static_assert(sizeof(kMMStatFields) / sizeof(kMMStatFields[0]) == sizeof(kMsgMMStatLayout) - 1,
              "one parsed field per layout letter");
static_assert(sizeof(MsgMMStat) == 496, "the statistics record keeps its size");

static_assert(FollowsLayout(kReplyFields, kMsgTransactionReplyLayout), "reply fields follow the layout");
static_assert(FollowsLayout(kMMStatFields, kMsgMMStatLayout), "statistics fields follow the layout");

} // namespace

ResultCode ParseMsgTransactionReply(MsgTransactionReply& reply, MsgRecord& record)
{
    const ResultCode rc = ParseFields(record, &reply, kReplyFields);
    if (rc != kResultOk)
        return rc;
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
    return ParseFields(record, &stat, kMMStatFields);
}

