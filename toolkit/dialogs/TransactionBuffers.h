#pragma once

#include "link/MsgRecord.h"
#include "platform/comm/LarnixMsg.h"

#include <functional>

// The two library messages and the record of one dialog transaction, constructed empty and released
// together when the transaction ends, on every way out: the record first, then the reply, then the
// request. Not copyable; lives on the stack of the call that sends.
class CTransactionBuffers {
public:
    // Told "record", "reply" and "request" as each is released (for those who must see the order).
    using ReleaseObserver = std::function<void(const char* what)>;

    explicit CTransactionBuffers(ReleaseObserver observer = {});
    ~CTransactionBuffers();
    CTransactionBuffers(const CTransactionBuffers&) = delete;
    CTransactionBuffers& operator=(const CTransactionBuffers&) = delete;

    LarnixMsg request;
    LarnixMsg reply;
    MsgRecord record;

private:
    ReleaseObserver m_observer;
};
