#pragma once
// The exchange's market-making statistics of one instrument (message type 32) as the sandbox writes it:
// every field of the record in the order of its layout.
#include "link/MsgRecord.h"
#include "link/Transactions.h"

// Appends the record's 82 fields to the record's body; 0 or the codec's error.
ResultCode ComposeMsgMMStat(const MsgMMStat& stat, MsgRecord& record);
