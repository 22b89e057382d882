/*
 * Judges a transaction in stages, returning at the first that fails: the send, the library error,
 * the parse, the exchange's status and last the optional check of the value.
 */
#include "toolkit/dialogs/TransactionReply.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/WideText.h"

#include "link/VoiceNotice.h"
#include "platform/comm/Larnix.h"

namespace {

constexpr UINT kSendFailedText = 526;
constexpr UINT kReplyParseErrorText = 6233;
constexpr std::uint16_t kRefusedQuickOrderValue = 201;

}  // namespace

BOOL JudgeTransactionReply(MsgRecord* record, LarnixMsg* reply, int sent, QString& status, int flags,
                           MsgTransactionReply* parsed)
{
    if (!sent) {
        status = MakeLocalizedString(kSendFailedText);
        return FALSE;
    }
    if (const char* error = LarnixGetReplyError(reply)) {
        status = ConvertToWide(error, 0);
        if (flags & kReplyBeepOnError)
            PostVoiceBeep();
        return FALSE;
    }
    MsgTransactionReply read{};
    if (CopyMessageToRecord(*record, reply) != kResultOk || ParseMsgTransactionReply(read, *record) != kResultOk) {
        status = (flags & kReplyParseInternal) ? QStringLiteral("Internal error")
                                               : MakeLocalizedString(kReplyParseErrorText);
        return FALSE;
    }
    // Handed out before the status is judged, so the caller also gets the fields of a refused
    // reply; the earlier failures leave parsed untouched.
    if (parsed)
        *parsed = read;
    status = ConvertToWide(read.text2, read.code);
    if (read.status != 0)
        return FALSE;
    // With kReplyRefuse201 set, a reply of status 0 and value 201 gives FALSE; without the flag
    // the same reply gives TRUE.
    return !(flags & kReplyRefuse201) || read.value != kRefusedQuickOrderValue;
}
