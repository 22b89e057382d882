#pragma once
// The asset withdrawal and return request (type 39320, always signed): what the withdrawal page and the
// I/O history dialog fill, and the one send step both end their Compose with. Their OnReply is
// JudgeTransactionReply without flags: accepted when the reply's status byte is 0, whatever its code.
#include "link/Transactions.h"

#include <QString>

#include <cstdint>

struct LarnixMsg;
struct MsgRecord;

// The request as the dialogs know it, in wide text. An empty issue code goes out as zeros; the page
// gives twelve blanks for a securities request without an issue.
struct AssetOutRequest {
    char action = ' ';      // 'o' withdraw, 'f' withdraw and deliver to the derivatives market, 'r' return
    QString firm;           // the user's firm
    QString settlPair;
    QString depoAccounts;
    QString name;           // currency or instrument
    QString iCode;
    char activeType = ' ';  // 'M' money, 'I' instrument, 'L' fixed asset
    std::uint8_t free[13] = {0x80};  // signed 26.2
};

// A zeroed record with a blank action and kind and a signed zero amount.
void InitMsgAssetOut(MsgAssetOut& body);

// The record of the request, texts in the exchange's code page. A text longer than its field is
// refused with the field named in status (never cut); false then.
bool FillMsgAssetOut(const AssetOutRequest& request, MsgAssetOut& body, QString& status);

// The send step: type 39320, flags 13, the body by "1ccccc1%4" into the outgoing message, then
// SignTransaction (signing off: addressed to [ROOT] CheckServSend; on: the signed envelope to [ROOT]
// CheckServSign). False with the reason in status; the message must not be sent then.
bool PutAssetOutRequest(const MsgAssetOut& body, MsgRecord& record, LarnixMsg* request, QString& status);
