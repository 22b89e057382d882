/*
 * Turns a command text into a control message, sends it and reduces whatever comes back to a
 * status, a display text and a moment. The reply is tried in a fixed order: library error, parsed
 * record, bare text, nothing usable. The first that fits decides the result.
 */
#include "toolkit/dialogs/MasterCommand.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/WideText.h"

#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "platform/comm/Larnix.h"
#include "platform/os/CodePage.h"

#include <string>

namespace {

constexpr UINT kStrLarnixError = 277;
constexpr UINT kStrNoReply = 278;

QString FromCodePage(const char* text)
{
    return QString::fromStdU16String(CodePageToUtf16(text ? text : ""));
}

// The library's two messages, released on every way out.
struct MessagePair {
    LarnixMsg request;
    LarnixMsg reply;
    MessagePair()
    {
        LarnixConstructMsg(&request);
        LarnixConstructMsg(&reply);
    }
    ~MessagePair()
    {
        LarnixDestructMsg(&request);
        LarnixDestructMsg(&reply);
    }
    MessagePair(const MessagePair&) = delete;
    MessagePair& operator=(const MessagePair&) = delete;
};

}  // namespace

int SendMasterCommand(const QString& command, QString& out, Moment& moment)
{
    MessagePair messages;
    const std::string text = Utf16ToCodePage(command.toStdU16String());
    messages.request.msgClass = kLarnixClassControl;
    messages.request.type = kCtlMsgText;
    LarnixSetMsgToAddress(&messages.request, kMasterAddress);
    ComposeMessage(&messages.request, "c", text.c_str());

    // The return value is not used: a send that finds no master, for instance, shows up as an
    // error on the reply, which is checked next.
    LarnixSendMsg(&messages.request, &messages.reply);
    if (const char* error = LarnixGetReplyError(&messages.reply)) {
        out = MakeLocalizedString(kStrLarnixError) + QStringLiteral(": ") + FromCodePage(error) + QLatin1Char('\n');
        return -1;
    }

    MsgRecord record;
    ClearMsgRecord(record);
    MsgTransactionReply reply{};
    const bool parsed = CopyMessageToRecord(record, &messages.reply) == kResultOk &&
                        ParseMsgTransactionReply(reply, record) == kResultOk;
    // Freed here so that the parsed and the unparsed way out both release it; the texts used below
    // lie in reply's own arrays.
    FreeMsgRecord(record);
    if (parsed) {
        // Ends each fixed array in its last byte, so that a text filling the whole array is not
        // read past its end.
        reply.text1[sizeof reply.text1 - 1] = '\0';
        reply.text2[sizeof reply.text2 - 1] = '\0';
        out = ConvertToWide(reply.text2, reply.code) + FromCodePage(reply.text1);
        moment = reply.moment;
        return reply.status;
    }
    const char* bare = nullptr;
    if (ParseMessage(&messages.reply, "c", &bare) && bare) {
        out = MakeLocalizedString(kStrLarnixError) + QStringLiteral(": %1").arg(FromCodePage(bare));
        return -1;
    }
    out = MakeLocalizedString(kStrNoReply) + QLatin1Char('\n');
    // The text goes through "%s", so a percent sign in a translation is not taken as a format.
    LarnixPrintW(u"%s", reinterpret_cast<const char16_t*>(out.utf16()));
    return -1;
}
