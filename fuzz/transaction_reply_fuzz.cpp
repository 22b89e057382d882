// The judgement of a transaction reply as every order sender reads it: any reply body, any code page of
// its texts, a library error text or a failed send. It must never crash, never read past the reply,
// and always leave a text: the local failure's, the library's, or the reply's second text converted
// (a code page the program does not know converts with the configured one, so a text always shows).
//
// Input: a mode byte (0x01 sent, 0x02 a library error text, 0x04 a reply composed from the fields that
// follow, else the raw body; 0x08 and 0x10 the judge's flags), the code page (4 bytes, little end
// first), the value (2), the status (1), then the texts (text1 NUL text2) or the raw body.
#include "toolkit/dialogs/TransactionReply.h"

#include "fuzz/FuzzApplication.h"

#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "platform/comm/Larnix.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::uint32_t TransactionReplyWord(const uint8_t* data, int bytes)
{
    std::uint32_t word = 0;
    for (int i = bytes - 1; i >= 0; --i)
        word = (word << 8) | data[i];
    return word;
}

void TransactionReplyCheck(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzApplication application;
    constexpr size_t kHead = 8;
    if (size < kHead)
        return 0;
    const unsigned mode = data[0];
    const std::uint32_t codePage = TransactionReplyWord(data + 1, 4);
    const auto value = static_cast<std::uint16_t>(TransactionReplyWord(data + 5, 2));
    const std::uint8_t status = data[7];
    const std::string rest(reinterpret_cast<const char*>(data + kHead), size - kHead);
    const int sent = mode & 0x01;
    const int flags = ((mode & 0x08) ? kReplyBeepOnError : 0) | ((mode & 0x10) ? kReplyRefuse201 : 0);

    LarnixMsg reply;
    LarnixConstructMsg(&reply);
    std::string text2;
    if (mode & 0x02) {
        LarnixSetReplyError(&reply, rest.c_str());
    } else if (mode & 0x04) {
        const std::size_t cut = rest.find('\0');
        const std::string text1 = rest.substr(0, cut).substr(0, 255);
        text2 = cut == std::string::npos ? std::string() : rest.substr(cut + 1).substr(0, 255);
        text2 = text2.substr(0, text2.find('\0'));
        const Moment moment{2026, 12, 15, 10, 0, 0, 0};
        MsgRecord body;
        ClearMsgRecord(body);
        TransactionReplyCheck(ComposeMsgRecord(body, kMsgTransactionReplyLayout, int(status), 7u, &moment, text1.c_str(),
                                               text2.c_str(), codePage, int(value)) == kResultOk);
        LarnixSetMsgBody(&reply, body.body, body.length);
        FreeMsgRecord(body);
    } else {
        LarnixSetMsgBody(&reply, rest.data(), static_cast<std::uint32_t>(rest.size()));
    }

    const char* libraryError = LarnixGetReplyError(&reply);
    const std::string errorText = libraryError ? libraryError : "";
    MsgRecord record;
    ClearMsgRecord(record);
    QString text = QStringLiteral("stale");
    MsgTransactionReply parsed{};
    const BOOL ok = JudgeTransactionReply(&record, &reply, sent, text, flags, &parsed);

    // The same reply read again, to know which way the judge had to go.
    MsgRecord again;
    ClearMsgRecord(again);
    MsgTransactionReply expected{};
    const bool parses = sent && !libraryError && CopyMessageToRecord(again, &reply) == kResultOk &&
                        ParseMsgTransactionReply(expected, again) == kResultOk;
    if (!sent || libraryError || !parses) {
        TransactionReplyCheck(!ok);
        TransactionReplyCheck(text != QStringLiteral("stale"));
        if (sent && libraryError)
            TransactionReplyCheck(text.isEmpty() == errorText.empty());
    } else {
        TransactionReplyCheck(std::memchr(expected.text2, 0, sizeof expected.text2) != nullptr);
        TransactionReplyCheck(text.isEmpty() == (expected.text2[0] == 0));
        TransactionReplyCheck(!ok || expected.status == 0);
        TransactionReplyCheck(parsed.status == expected.status && parsed.code == expected.code);
        if (mode & 0x04) {
            TransactionReplyCheck(expected.code == codePage && std::string(expected.text2) == text2);
        }
    }
    FreeMsgRecord(again);
    FreeMsgRecord(record);
    LarnixDestructMsg(&reply);
    return 0;
}
