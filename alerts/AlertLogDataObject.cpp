#include "alerts/AlertLogDataObject.h"

#include "alerts/AlertsList.h"

CAlertLogDataObject::CAlertLogDataObject(StreamRegistry& registry) : TDynamicDataSource<CAlertLogItem>("", "", "", registry)
{
}

CAlertLogDataObject::~CAlertLogDataObject()
{
    if (m_pEngine)
        m_pEngine->RemoveLogView(this);
}

void CAlertLogDataObject::Attach(CAlertsListImpl* engine)
{
    if (!engine || m_pEngine == engine)
        return;
    if (m_pEngine)
        m_pEngine->RemoveLogView(this);
    m_pEngine = engine;
    // The registry before the engine's lock, as on the stream threads.
    TableLock lock(Lock());
    engine->AddLogView(this);
    m_bSynchronized = 1;
    NotifyReset();
}

CAlertsListImpl* CAlertLogDataObject::GetEngine() const { return m_pEngine; }

void CAlertLogDataObject::Detach() { m_pEngine = nullptr; }

void CAlertLogDataObject::Open(int) {}

int CAlertLogDataObject::GetCount() const
{
    if (!m_pEngine)
        return 0;
    CAlertsDataLock log(m_pEngine->Log());
    return static_cast<int>(m_pEngine->Log().records.size());
}

bool CAlertLogDataObject::SelectItem(int row)
{
    if (!m_pEngine)
        return false;
    CAlertsDataLock log(m_pEngine->Log());
    const auto& records = m_pEngine->Log().records;
    if (row < 0 || static_cast<std::size_t>(row) >= records.size())
        return false;
    m_record = records[records.size() - 1 - static_cast<std::size_t>(row)];
    return true;
}
