/*
 * Constructs the request, the reply and the record together and releases them in reverse order,
 * calling the observer, if there is one, after each release.
 */
#include "toolkit/dialogs/TransactionBuffers.h"

CTransactionBuffers::CTransactionBuffers(ReleaseObserver observer) : m_observer(std::move(observer))
{
    LarnixConstructMsg(&request);
    LarnixConstructMsg(&reply);
    ClearMsgRecord(record);
}

CTransactionBuffers::~CTransactionBuffers()
{
    FreeMsgRecord(record);
    if (m_observer)
        m_observer("record");
    LarnixDestructMsg(&reply);
    if (m_observer)
        m_observer("reply");
    LarnixDestructMsg(&request);
    if (m_observer)
        m_observer("request");
}
