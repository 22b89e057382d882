#pragma once
// Sends a composed transaction to the back server as the entry dialogs do (unsigned) and reads
// the reply.
#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "link/tests/TransactionTestSupport.h"
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixMsg.h"

#include <string>

namespace backserv_test {

// The record (its type set) goes with the transaction flags; true with the parsed reply, false
// with the reason when it could not be sent or its reply could not be read.
inline bool SendTransaction(MsgRecord& record, MsgTransactionReply& reply, std::string& error)
{
    record.flags = kTransactionFlags;
    LarnixMsg request;
    LarnixMsg answer;
    LarnixConstructMsg(&request);
    LarnixConstructMsg(&answer);
    bool ok = false;
    if (CopyRecordToMessage(&request, record) != kResultOk) {
        error = "the record does not fit a message";
    } else if (LarnixSetMsgToAddress(&request, "ROOT.BackServ"), !LarnixSendMsg(&request, &answer)) {
        error = LarnixGetLastError();
    } else if (const char* refused = LarnixGetReplyError(&answer)) {
        error = refused;
    } else {
        Record replied;
        ok = CopyMessageToRecord(replied.r, &answer) == kResultOk &&
             ParseMsgTransactionReply(reply, replied.r) == kResultOk;
        if (!ok)
            error = "the reply cannot be read";
    }
    LarnixDestructMsg(&request);
    LarnixDestructMsg(&answer);
    return ok;
}

}  // namespace backserv_test
