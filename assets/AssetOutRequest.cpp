/*
 * Turns a withdrawal or return typed in a dialog into an outgoing message in two steps. The first
 * fills the fixed-width record from wide text, the second composes that record into bytes, copies
 * them to the message and hands it on for signing. Each step stops at its first failure and leaves
 * the reason in status.
 */
#include "assets/AssetOutRequest.h"

#include "link/Bcd.h"
#include "link/MsgRecord.h"
#include "link/SignTransaction.h"
#include "platform/os/CodePage.h"

#include <cstring>
#include <string>

namespace {

std::string AssetOutNarrow(const QString& text) { return Utf16ToCodePage(text.toStdU16String()); }

// A kind or action typed as a character outside the code page's single bytes is none.
char AssetOutChar(char c) { return c == 0 ? ' ' : c; }

}  // namespace

void InitMsgAssetOut(MsgAssetOut& body)
{
    // The zeros have to come first: the blanks and the signed zero below overwrite their own
    // fields, and texts the caller leaves out stay zero.
    std::memset(&body, 0, sizeof body);
    body.msg_action = ' ';
    body.active_type = ' ';
    SetBcdZero(body.free, kBcdMoney);
}

bool FillMsgAssetOut(const AssetOutRequest& request, MsgAssetOut& body, QString& status)
{
    InitMsgAssetOut(body);
    body.msg_action = AssetOutChar(request.action);
    body.active_type = AssetOutChar(request.activeType);
    // A text that does not fit throws, so the record may be left half filled; it must not be sent
    // after false.
    try {
        SetTransactionText(body, &MsgAssetOut::f_name, AssetOutNarrow(request.firm));
        SetTransactionText(body, &MsgAssetOut::settl_pair, AssetOutNarrow(request.settlPair));
        SetTransactionText(body, &MsgAssetOut::depo_accounts, AssetOutNarrow(request.depoAccounts));
        SetTransactionText(body, &MsgAssetOut::name, AssetOutNarrow(request.name));
        SetTransactionText(body, &MsgAssetOut::i_code, AssetOutNarrow(request.iCode));
    } catch (const TransactionTextError& error) {
        status = QString::fromLatin1(error.what());
        return false;
    }
    CopyBcd(body.free, request.free, kBcdMoney);
    body.ext_id = 0;
    return true;
}

bool PutAssetOutRequest(const MsgAssetOut& body, MsgRecord& record, LarnixMsg* request, QString& status)
{
    record.type = kMsgTypeAssetOut;
    record.flags = kTransactionFlags;
    // The composer gives only a code, so the record is searched for a text that is too long; only
    // without one is the code shown.
    if (const ResultCode result = ComposeMsgAssetOut(body, record); result != kResultOk) {
        if (const TransactionTextField* field = FindTooLongText(body))
            status = QString::fromStdString(TextTooLongMessage(*field));
        else
            status = QStringLiteral("Withdrawal not composed (code 0x%1)").arg(result, 8, 16, QLatin1Char('0'));
        return false;
    }
    if (CopyRecordToMessage(request, record) != kResultOk) {
        status = QStringLiteral("Withdrawal not composed: out of memory");
        return false;
    }
    return SignTransaction(request, &body, status, kMsgTypeAssetOut);
}
