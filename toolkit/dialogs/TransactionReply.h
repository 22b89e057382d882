#pragma once

#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "platform/ui/post/WinTypes.h"
#include "platform/comm/LarnixMsg.h"

#include <QString>

// How a transaction dialog judges the reply to its request (its OnReply): a failed send, the library's
// error text, a reply that cannot be parsed and the exchange's own status each give the status text the
// dialog shows. A library error text never reaches the parser.
inline constexpr int kReplyBeepOnError = 0x01;  // sound the error signal on a library error text
inline constexpr int kReplyRefuse201 = 0x02;    // a reply value of 201 is a failure (the quick order)
inline constexpr int kReplyParseInternal = 0x04; // a reply that does not parse reads "Internal error" (the limit change)

// TRUE when the exchange accepted the request. status is always set; parsed (when given) holds the
// parsed reply when there was one.
BOOL JudgeTransactionReply(MsgRecord* record, LarnixMsg* reply, int sent, QString& status, int flags = 0,
                           MsgTransactionReply* parsed = nullptr);
