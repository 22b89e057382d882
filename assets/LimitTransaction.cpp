/*
 * Sends a changed limit of the logged-in firm towards another firm and logs the changes that fail.
 * SendLimitChange skips a change that alters nothing, tests the participant rules and only then
 * has the message built, addressed, sent and judged. Between these steps an empty text means
 * success and any other text is the reason for the failure. That reason becomes a line of
 * limits.err in the current directory.
 */
#include "assets/LimitTransaction.h"

#include "toolkit/dialogs/TransactionBuffers.h"
#include "toolkit/dialogs/TransactionReply.h"

#include "link/Link.h"
#include "link/Transactions.h"
#include "platform/comm/Larnix.h"
#include "platform/os/CodePage.h"
#include "platform/os/Profile.h"
#include "tables/Firm.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <string>

namespace {

// [ROOT] BackServ of the library's settings, read for each change.
std::string LimitServerAddress()
{
    char address[256] = {};
    const char* ini = LarnixGetIniPath();
    // A missing key yields the default, the literal text "ROOT.BackServ", as the address; a longer
    // value is cut to 255 characters and the terminator.
    GetPrivateProfileStringA("ROOT", "BackServ", "ROOT.BackServ", address, sizeof address, ini ? ini : "");
    return address;
}

// A "BQ" limit must have all five listed flags set, so clearing shs_dvp alone breaks the rule;
// "BQB" needs the total and the bond flags. Other kinds have no rule and cannot be broken.
bool BreaksLimitRule(const QString& kind, const CLimitData& v)
{
    if (kind == QLatin1String("BQ"))
        return !(v.total_unlimited && v.shs_unlimited && v.shs_bid && v.shs_ask && v.shs_dvp);
    if (kind == QLatin1String("BQB"))
        return !(v.total_unlimited && v.bon_unlimited);
    return false;
}

void FillMsgSetLimit(const CLimitData& value, const QString& myFirm, const QString& contraFirm, MsgSetLimit& body)
{
    // Must come first, as it sets up the whole body that the lines below then fill.
    InitMsgSetLimit(body);
    // A name cut to its field would be another firm's limit: a name that does not fit is refused.
    SetTransactionText(body, &MsgSetLimit::my_firm, Utf16ToCodePage(myFirm.toStdU16String()));
    SetTransactionText(body, &MsgSetLimit::contra_firm, Utf16ToCodePage(contraFirm.toStdU16String()));
    body.total_unlimited = value.total_unlimited;
    // The volumes are copied as raw bytes in the size of the message field, so both structures
    // must keep the same format for them.
    std::memcpy(body.total_vol, value.total_vol, sizeof body.total_vol);
    body.shs_unlimited = value.shs_unlimited;
    std::memcpy(body.shs_vol, value.shs_vol, sizeof body.shs_vol);
    body.shs_bid = value.shs_bid;
    body.shs_ask = value.shs_ask;
    body.shs_dvp = value.shs_dvp;
    body.bon_unlimited = value.bon_unlimited;
    std::memcpy(body.bon_vol, value.bon_vol, sizeof body.bon_vol);
    body.repo_unlimited = value.repo_unlimited;
    std::memcpy(body.repo_vol, value.repo_vol, sizeof body.repo_vol);
    body.repo_bid = value.repo_bid;
    body.repo_ask = value.repo_ask;
}

// The change sent and its reply judged: empty when accepted, else the reason.
QString SendMsgSetLimit(const CLimitData& value, const QString& contraFirm)
{
    MsgSetLimit body;
    // A name too long for its field raises TransactionTextError; its text becomes the reason and
    // nothing is sent.
    try {
        FillMsgSetLimit(value, GetLoginFirstName(), contraFirm, body);
    } catch (const TransactionTextError& error) {
        return QString::fromStdString(error.what());
    }
    CTransactionBuffers buffers;
    buffers.record.type = kMsgTypeSetLimit;
    buffers.record.flags = 0;
    int sent = 0;
    // Each step runs only if the one before succeeded. If any fails, sent stays 0, and the
    // judgement below turns that into the reason.
    if (ComposeMsgSetLimit(body, buffers.record) == kResultOk &&
        CopyRecordToMessage(&buffers.request, buffers.record) == kResultOk &&
        LarnixSetMsgToAddress(&buffers.request, LimitServerAddress().c_str()))
        sent = LarnixSendMsg(&buffers.request, &buffers.reply);
    // Accepted is status 0, whatever the reply's code.
    QString status;
    if (JudgeTransactionReply(&buffers.record, &buffers.reply, sent, status, kReplyParseInternal))
        return {};
    return status;
}

}  // namespace

// A broken rule matters only if both firms have the property: with "BQ" on one side alone, any
// limit is accepted.
bool CheckParticipantLimitRule(const QString& kind, const QString& contraFirm, const CLimitData& value)
{
    if (!BreaksLimitRule(kind, value))
        return true;
    return !(FirmHasProperty(kind, GetLoginFirstName()) && FirmHasProperty(kind, contraFirm));
}

bool SendLimitChange(const CLimitData& value, const QString& contraFirm)
{
    CLimitItem key(GetLoginFirstName(), contraFirm);
    // Find completes the key with the limit now held, which is why the key itself is compared
    // next.
    const bool held = g_pAdminLimitDataObject && g_pAdminLimitDataObject->Find(key);
    // A limit equal to the held one, or an empty one where none is held, changes nothing and
    // counts as success without a message.
    if (held ? static_cast<const CLimitData&>(key) == value : value.IsEmpty())
        return true;

    QString failure;
    // The first broken rule ends the loop, and its text keeps the change from being sent.
    for (const char* kind : {"BQ", "BQB"}) {
        if (!CheckParticipantLimitRule(QLatin1String(kind), contraFirm, value)) {
            failure = QStringLiteral("%1 %2 participant").arg(contraFirm, QLatin1String(kind));
            break;
        }
    }
    if (failure.isEmpty())
        failure = SendMsgSetLimit(value, contraFirm);
    if (failure.isEmpty())
        return true;
    // For a firm ABC that breaks the first rule the line is "<ABC>", a tab and "ABC BQ
    // participant".
    AppendLimitsErr(QStringLiteral("<%1>\t%2").arg(contraFirm, failure).toStdU16String());
    return false;
}

// Worked out at each call, so a change of the working directory also changes which file is written
// or deleted.
QString GetLimitsErrPath() { return QDir::current().filePath(QStringLiteral("limits.err")); }

void DeleteLimitsErr() { QFile::remove(GetLimitsErrPath()); }

bool AppendLimitsErr(std::u16string_view line)
{
    QFile file(GetLimitsErrPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    std::string bytes;
    // The byte order mark of little-endian UTF-16 belongs at the very start, so it is written only
    // while the file is empty.
    if (file.size() == 0)
        bytes = "\xFF\xFE";
    std::u16string text(line);
    text += u"\r\n";
    for (char16_t c : text) {
        // The low byte goes first on any machine: 'A' (0x41) is written as 41 00.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    // A partial write counts as a failure.
    return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}
