#pragma once
// Transaction bodies: the records the dialogs fill, their composers and initialisers, the reply that
// answers every transaction and the market-making statistics the exchange pushes.
//
// A record is a plain structure. A text field is an 8-bit array of its capacity holding at most
// capacity - 1 characters and a terminator. A text is never cut to fit: a cut instrument code names
// another instrument. SetTransactionText refuses a text that does not fit, and the composers and
// XML forms refuse a field left without a terminator (a text as long as the field or longer),
// naming the field (FindTooLongText). Packed decimals are byte arrays of their format's size
// (link/Bcd.h); moments are 8 bytes (link/Moment.h).
#include "link/Bcd.h"
#include "link/Moment.h"
#include "link/MsgRecord.h"
#include "link/ResultCodes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

// Message types of the transactions.
inline constexpr std::uint16_t kMsgTypeWorkstation = 3;
inline constexpr std::uint16_t kMsgTypeTrade = 5;
inline constexpr std::uint16_t kMsgTypeTradeMarketFlag = 6;
inline constexpr std::uint16_t kMsgTypeTradeSigned = 2053;
inline constexpr std::uint16_t kMsgTypeOrder = 22;
inline constexpr std::uint16_t kMsgTypeOrderSigned = 2070;
inline constexpr std::uint16_t kMsgTypeQuoteOrder = 24;
inline constexpr std::uint16_t kMsgTypeCryptoTest = 26;
inline constexpr std::uint16_t kMsgTypeMMStat = 32;
inline constexpr std::uint16_t kMsgTypeSetLimit = 33;
inline constexpr std::uint16_t kMsgTypeRepoOrder = 34;
inline constexpr std::uint16_t kMsgTypeRightSale = 21;
inline constexpr std::uint16_t kMsgTypeAssetOut = 39320;

// Flags byte of every transaction but the limit change.
inline constexpr std::uint8_t kTransactionFlags = 13;

// Results of the reply parser beyond the codec's.
inline constexpr ResultCode kResultReplyBadMoment = 0x80000702u;
inline constexpr ResultCode kResultReplyBadText1 = 0x80000703u;
inline constexpr ResultCode kResultReplyBadText2 = 0x80000704u;
// A composer's record holds a text field without a terminator: nothing is composed.
inline constexpr ResultCode kResultTextTooLong = 0x80000705u;

// Layouts.
inline constexpr char kMsgTransactionReplyLayout[] = "14tcc42";
inline constexpr char kMsgWorkstationLayout[] = "144cccccc1";
inline constexpr char kMsgOrderLayout[] = "1414cc4c1%%%1c4c1111%%1211";
inline constexpr char kMsgQuoteOrderLayout[] = "14414c41%%%1c1c4c11211";
inline constexpr char kMsgRepoOrderLayout[] = "144cc1cc%%c%%2cc1c421";
inline constexpr char kMsgSetLimitLayout[] = "cc1%1%1111%1%11";
inline constexpr char kMsgTradeLayout[] = "141114cc44%%%1t1%%%1cc44c14ctc4c";
inline constexpr char kMsgAssetOutLayout[] = "1ccccc1%4";
inline constexpr char kMsgRightSaleLayout[] = "144c4c11";
inline constexpr char kMsgTradeMarketFlagLayout[] = "41";
inline constexpr char kMsgMMStatLayout[] =
    "c11%%4%44%41%%4%44%411%%44%%441%%44%%4411%44%441%44%441%%t%tc%t%%tt%t%t%44%%t4%%tt";

// Packed decimal formats of the bodies not named in link/Bcd.h.
inline constexpr BcdFormat kBcdRepoRate = 0x00080004;  // 8.4: repo rate and haircut

// The reply of every transaction. The dialogs show text1 and text2 and judge success by status
// and code.
struct MsgTransactionReply {
    std::uint8_t status;
    std::uint32_t id;
    Moment moment;
    char text1[256];
    char text2[256];
    std::uint32_t code;
    std::uint16_t value;
};

// Type 3: a change of the workstation's own record (the language dialog).
struct MsgWorkstation {
    char msg_action;
    std::uint32_t id;
    std::uint32_t firmID;
    char firm_name[8];
    char name[32];
    char properties[256];
    char password[256];
    char extra_pwd[256];
    char versions[64];
    std::uint8_t language_id;  // 0 "ENG", 1 "RUS", 2 "UKR", 3 "KKZ"
};

// Types 22 (unsigned) and 2070 (signed): an order. msg_action 'N' new, 'U' replace, 'D' delete,
// 'S' deactivate, 'R' restore.
struct MsgOrder {
    char msg_action;
    std::uint32_t id;
    char type;
    std::uint32_t issueID;
    char issue_name[8];
    char i_code[13];
    std::uint32_t firmID;
    char firm_name[8];
    std::uint8_t type_wks;
    std::uint8_t price[8];       // 16.5
    std::uint8_t qty[8];         // 16.0
    std::uint8_t res_qty[8];     // 16.0
    char paycond;
    char memo[32];
    std::uint32_t ext_id;
    char settl_pair[8];
    std::uint8_t quote_order;
    std::uint8_t order_type;
    std::uint8_t catalyst;
    std::uint8_t all_non;
    std::uint8_t act_price[8];   // 16.5
    std::uint8_t max_asset[13];  // signed 26.2
    std::uint8_t mm;
    std::uint16_t leave;
    std::uint8_t visible;
    std::uint8_t e_s;
};

// Type 24: a quote order. Never signed.
struct MsgQuoteOrder {
    char msg_action;
    std::uint32_t reply_flag;  // the number after "flag=" in the previous reply's text1, else 0xFFFFFFFF
    std::uint32_t id;
    char type;                 // 'A' or 'B'
    std::uint32_t issueID;
    char issue_name[8];
    std::uint32_t firmID;
    std::uint8_t type_wks;
    std::uint8_t price[8];     // 16.5
    std::uint8_t qty[8];       // 16.0
    std::uint8_t res_qty[8];   // 16.0
    char paycond;
    char dcc[4];
    std::uint8_t delivery_days;
    char memo[32];
    std::uint32_t ext_id;      // sent as 0
    char settl_pair[8];
    std::uint8_t spare;        // sent as 0
    std::uint8_t mm;
    std::uint16_t leave;       // 65000: good till cancelled
    std::uint8_t visible;
    std::uint8_t e_s;
};

// Type 34: a repo order.
struct MsgRepoOrder {
    char msg_action;
    std::uint32_t id;
    std::uint32_t firmID;
    char firm_name[8];
    char wks[32];
    char repo_action;          // '1', '2', '5', '6' or blank
    char issue_name[8];
    char list_issues[256];
    std::uint8_t qty[8];       // 16.0
    std::uint8_t volume[13];   // signed 26.2
    char payment_currency[4];
    std::uint8_t rate[4];      // 8.4
    std::uint8_t haircut[4];   // 8.4
    std::uint16_t repo_days;
    char settl_pair[8];
    char dcc[4];
    std::uint8_t delivery_days;
    char memo[32];
    std::uint32_t spare;       // sent as 0
    std::uint16_t leave;       // 65000 good till cancelled, else 1
    char non_standart;         // blank by default
};

// Type 33: a change of a bilateral limit. Packed, no alignment gaps; its flags byte stays 0.
#pragma pack(push, 1)
struct MsgSetLimit {
    char my_firm[8];
    char contra_firm[8];
    std::uint8_t total_unlimited;
    std::uint8_t total_vol[13];  // signed 26.2
    std::uint8_t shs_unlimited;
    std::uint8_t shs_vol[13];
    std::uint8_t shs_bid;
    std::uint8_t shs_ask;
    std::uint8_t shs_dvp;
    std::uint8_t bon_unlimited;
    std::uint8_t bon_vol[13];
    std::uint8_t repo_unlimited;
    std::uint8_t repo_vol[13];
    std::uint8_t repo_bid;
    std::uint8_t repo_ask;
};
#pragma pack(pop)

// Types 5 (unsigned) and 2053 (signed): a trade report or its answer.
struct MsgTrade {
    char msg_action;
    std::uint32_t id;
    char type;
    char type_ext;
    std::uint8_t status;
    std::uint32_t issueID;
    char issue_name[8];
    char i_code[13];
    std::uint32_t init_quoteID;
    std::uint32_t conf_quoteID;
    std::uint8_t price[8];      // 16.5
    std::uint8_t qty[8];        // 16.0
    std::uint8_t volume[13];    // signed 26.2
    char repo_action;
    Moment new_delivery_date;
    std::uint8_t incl_yield;
    std::uint8_t rate[8];       // 16.6
    std::uint8_t new_price[8];  // 16.5
    std::uint8_t nkd_1[8];      // 16.5
    char action;
    char price_currency[4];
    char payment_currency[4];
    std::uint32_t clear;
    std::uint32_t myID;
    char my_name[8];
    std::uint8_t my_type_wks;
    std::uint32_t contraID;
    char dcc[4];
    Moment delivery_date;
    char memo[32];
    std::uint32_t ext_id;
    char settl_pair[8];
};

// Type 6: the market status of a reported trade: 0 not defined, 1 not market, 2 market (the
// exchange judges any other value).
struct MsgTradeMarketFlag {
    std::uint32_t id;
    std::uint8_t market;
};

// Type 39320: an asset withdrawal, always signed.
struct MsgAssetOut {
    char msg_action;
    char f_name[8];
    char settl_pair[8];
    char depo_accounts[4];
    char name[8];
    char i_code[13];
    char active_type;
    std::uint8_t free[13];  // signed 26.2
    std::uint32_t ext_id;
};

// Type 21: one firm's rights in one IPO instrument. msg_action 'N' creates the firm's record, 'U'
// changes the record of the id. r_sale 'Y': the firm may enter offers; r_purchase 'Y': bids.
struct MsgRightSale {
    char msg_action;
    std::uint32_t id;
    std::uint32_t issueID;
    char issue_name[8];
    std::uint32_t firmID;
    char firm_name[8];
    char r_sale;
    char r_purchase;
};

// Type 32, from the exchange: one market maker's statistics for one instrument, a requirement
// record (kind 'R') or an actual one (kind: 'Y' obligations fulfilled, 'N' not). Fields are numbered
// by their place in the body; those the market-making page reads carry names. Moments keep the
// 2-byte alignment the record has always had.
struct MsgMMStat {
    char name[8];                   // 1: instrument
    char kind;                      // 2
    std::uint8_t field3;
    std::uint8_t spread1[4];        // 4: 8.4 "NSpr"
    std::uint8_t volumeSpread1[4];  // 5: 8.4 "VSpr"
    std::uint32_t askNumber1;       // 6 (requirement: the required number)
    std::uint8_t askAmount1[13];    // 7: signed 26.2
    std::uint32_t askVolume1;       // 8
    std::uint32_t bidNumber1;       // 9
    std::uint8_t bidAmount1[13];    // 10: signed 26.2 (requirement: the required amount)
    std::uint32_t bidVolume1;       // 11
    std::uint8_t field12;
    std::uint8_t spread2[4];        // 13..20: the same for variant 2
    std::uint8_t volumeSpread2[4];
    std::uint32_t askNumber2;
    std::uint8_t askAmount2[13];
    std::uint32_t askVolume2;
    std::uint32_t bidNumber2;
    std::uint8_t bidAmount2[13];
    std::uint32_t bidVolume2;
    std::uint8_t field21;
    std::uint8_t field22;
    std::uint8_t field23[8];
    std::uint8_t field24[8];
    std::uint32_t field25;
    std::uint32_t field26;
    std::uint8_t field27[8];
    std::uint8_t field28[8];
    std::uint32_t field29;
    std::uint32_t field30;
    std::uint8_t field31;
    std::uint8_t field32[8];
    std::uint8_t field33[8];
    std::uint32_t field34;
    std::uint32_t field35;
    std::uint8_t field36[8];
    std::uint8_t field37[8];
    std::uint32_t field38;
    std::uint32_t field39;
    std::uint8_t field40;
    std::uint8_t field41;
    std::uint8_t field42[8];
    std::uint32_t field43;
    std::uint32_t field44;
    std::uint8_t field45[8];
    std::uint32_t field46;
    std::uint32_t field47;
    std::uint8_t field48;
    std::uint8_t field49[8];
    std::uint32_t field50;
    std::uint32_t field51;
    std::uint8_t field52[8];
    std::uint32_t field53;
    std::uint32_t field54;
    std::uint8_t field55;
    std::uint8_t timeShare[4];      // 56: 8.4, percent of the session
    std::uint8_t field57[4];
    alignas(2) Moment field58;
    std::uint8_t periodValue[4];    // 59: 8.4
    alignas(2) Moment field60;
    char periodName[33];            // 61
    std::uint8_t field62[4];
    alignas(2) Moment field63;
    std::uint8_t field64[4];
    std::uint8_t field65[4];
    alignas(2) Moment field66;
    alignas(2) Moment field67;
    std::uint8_t field68[4];
    alignas(2) Moment field69;
    std::uint8_t field70[4];
    alignas(2) Moment field71;
    std::uint8_t field72[13];
    std::uint32_t field73;
    std::uint32_t field74;
    std::uint8_t field75[4];
    std::uint8_t field76[4];
    alignas(2) Moment field77;
    std::uint32_t field78;
    std::uint8_t field79[4];
    std::uint8_t field80[4];
    alignas(2) Moment field81;
    alignas(2) Moment field82;
};

// A text field of a transaction record, as an error names it.
struct TransactionTextField {
    const char* name;        // the record's field: "i_code"
    const char* label;       // what the user reads: "Instrument code"
    std::size_t offset;      // in the record
    std::uint32_t capacity;  // bytes, terminator included
    std::uint32_t MaxLength() const { return capacity - 1; }
};

// The text fields of each transaction body, in body order.
template <typename Body>
std::span<const TransactionTextField> TransactionTextFields() noexcept;
template <> std::span<const TransactionTextField> TransactionTextFields<MsgWorkstation>() noexcept;
template <> std::span<const TransactionTextField> TransactionTextFields<MsgOrder>() noexcept;
template <> std::span<const TransactionTextField> TransactionTextFields<MsgQuoteOrder>() noexcept;
template <> std::span<const TransactionTextField> TransactionTextFields<MsgRepoOrder>() noexcept;
template <> std::span<const TransactionTextField> TransactionTextFields<MsgSetLimit>() noexcept;
template <> std::span<const TransactionTextField> TransactionTextFields<MsgTrade>() noexcept;
template <> std::span<const TransactionTextField> TransactionTextFields<MsgAssetOut>() noexcept;
template <> std::span<const TransactionTextField> TransactionTextFields<MsgRightSale>() noexcept;

// The first text field of the record without a terminator (its text is longer than the field
// allows), or null when every text fits.
template <typename Body>
const TransactionTextField* FindTooLongText(const Body& body) noexcept
{
    const auto* bytes = reinterpret_cast<const char*>(&body);
    for (const TransactionTextField& field : TransactionTextFields<Body>())
        if (!std::memchr(bytes + field.offset, 0, field.capacity))
            return &field;
    return nullptr;
}

// "Instrument code (i_code) too long (max 12)": what the dialog shows for a text that does not fit.
std::string TextTooLongMessage(const TransactionTextField& field);

// The one error the transaction texts throw; what() is the text the dialog shows.
class TransactionTextError : public std::runtime_error {
public:
    TransactionTextError(const TransactionTextField& field, const std::string& text);
    const TransactionTextField& Field() const noexcept { return *field_; }

private:
    const TransactionTextField* field_;
};

// Checked placing of one text into the field of `capacity` bytes at `offset`: the whole text and the
// field cleared after it, or TransactionTextError (too long, or holding a zero character that would
// cut it) with the field as it was.
void PutTransactionText(std::span<const TransactionTextField> fields, void* record, std::size_t offset,
                        std::uint32_t capacity, std::string_view text);

// The way the dialogs fill a text field: SetTransactionText(order, &MsgOrder::i_code, code). The
// text is 8-bit, already in the exchange's code page.
template <typename Body, std::size_t N>
void SetTransactionText(Body& body, char (Body::*member)[N], std::string_view text)
{
    char* field = body.*member;
    PutTransactionText(TransactionTextFields<Body>(), &body,
                       static_cast<std::size_t>(field - reinterpret_cast<char*>(&body)), N, text);
}

// Clears the whole record; msg_action, type and paycond become blanks, max_asset a signed zero.
void InitMsgOrder(MsgOrder& order);
// Clears the record; the four volumes become signed zeros.
void InitMsgSetLimit(MsgSetLimit& limit);

// Append the body by its layout to the record; 0, kResultOutOfMemory, or kResultTextTooLong when
// a text field has no terminator (FindTooLongText names it; nothing is appended). On an error the
// sender abandons the message. The caller sets the record's type and flags byte.
ResultCode ComposeMsgWorkstation(const MsgWorkstation& body, MsgRecord& record);
ResultCode ComposeMsgOrder(const MsgOrder& body, MsgRecord& record);
ResultCode ComposeMsgQuoteOrder(const MsgQuoteOrder& body, MsgRecord& record);
ResultCode ComposeMsgRepoOrder(const MsgRepoOrder& body, MsgRecord& record);
ResultCode ComposeMsgSetLimit(const MsgSetLimit& body, MsgRecord& record);
ResultCode ComposeMsgTrade(const MsgTrade& body, MsgRecord& record);
ResultCode ComposeMsgAssetOut(const MsgAssetOut& body, MsgRecord& record);
ResultCode ComposeMsgRightSale(const MsgRightSale& body, MsgRecord& record);
ResultCode ComposeMsgTradeMarketFlag(const MsgTradeMarketFlag& body, MsgRecord& record);

// Reads the reply from the record's read position. 0; kResultBodyTooShort; kResultReplyBadMoment
// when the moment is not valid. Texts longer than 255 characters are cut. Fields the body did not
// reach are left as they were.
ResultCode ParseMsgTransactionReply(MsgTransactionReply& reply, MsgRecord& record);
// Reads the statistics from the record's read position: 0 or kResultBodyTooShort (fields before
// the short one are stored).
ResultCode ParseMsgMMStat(MsgMMStat& stat, MsgRecord& record);
