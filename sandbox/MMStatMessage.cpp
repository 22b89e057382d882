/*
 * Serialises a market-making record into a message body, one member after the other. Each macro
 * picks the codec's format for one kind of member and does nothing once rc holds an error, so the
 * first failure ends the writing and is what the caller gets.
 */
#include "sandbox/MMStatMessage.h"

#include <cstring>
#include <string>

namespace {

ResultCode ComposeText(MsgRecord& record, const char* field, std::size_t size)
{
    // A full field carries no terminator of its own.
    const std::string text(field, strnlen(field, size));
    // The bounded copy supplies the terminator that c_str needs, even for a field filled to its
    // last byte.
    return ComposeMsgRecord(record, "c", text.c_str());
}

}  // namespace

ResultCode ComposeMsgMMStat(const MsgMMStat& s, MsgRecord& record)
{
    ResultCode rc = kResultOk;
#define C(member) \
    if (rc == kResultOk) rc = ComposeText(record, s.member, sizeof s.member);
// Going through uint8_t keeps a byte such as 0xFF at 255 where a signed char would give -1.
#define B(member) \
    if (rc == kResultOk) rc = ComposeMsgRecord(record, "1", static_cast<int>(static_cast<std::uint8_t>(s.member)));
#define L(member) \
    if (rc == kResultOk) rc = ComposeMsgRecord(record, "4", static_cast<std::uint32_t>(s.member));
// Raw bytes go with their length, so the member has to be an array; sizeof a pointer would give
// the wrong count.
#define P(member) \
    if (rc == kResultOk) rc = ComposeMsgRecord(record, "%", static_cast<const void*>(s.member), static_cast<std::uint32_t>(sizeof s.member));
#define T(member)                                   \
    if (rc == kResultOk) {                          \
        const Moment moment = s.member;             \
        rc = ComposeMsgRecord(record, "t", &moment); \
    }
    // This sequence is the order of the fields in the body, so a member must not be moved, left
    // out or repeated.
    C(name) B(kind) B(field3) P(spread1) P(volumeSpread1)
    L(askNumber1) P(askAmount1) L(askVolume1) L(bidNumber1) P(bidAmount1)
    L(bidVolume1) B(field12) P(spread2) P(volumeSpread2) L(askNumber2)
    P(askAmount2) L(askVolume2) L(bidNumber2) P(bidAmount2) L(bidVolume2)
    B(field21) B(field22) P(field23) P(field24) L(field25)
    L(field26) P(field27) P(field28) L(field29) L(field30)
    B(field31) P(field32) P(field33) L(field34) L(field35)
    P(field36) P(field37) L(field38) L(field39) B(field40)
    B(field41) P(field42) L(field43) L(field44) P(field45)
    L(field46) L(field47) B(field48) P(field49) L(field50)
    L(field51) P(field52) L(field53) L(field54) B(field55)
    P(timeShare) P(field57) T(field58) P(periodValue) T(field60)
    C(periodName) P(field62) T(field63) P(field64) P(field65)
    T(field66) T(field67) P(field68) T(field69) P(field70)
    T(field71) P(field72) L(field73) L(field74) P(field75)
    P(field76) T(field77) L(field78) P(field79) P(field80)
    T(field81) T(field82)
#undef C
#undef B
#undef L
#undef P
#undef T
    return rc;
}
