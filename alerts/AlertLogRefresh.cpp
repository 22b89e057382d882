#include "alerts/AlertLogRefresh.h"

#include "alerts/AlertsList.h"

#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Post.h"

#include <QTimer>

CAlertLogRefresh::CAlertLogRefresh(CAlertsListImpl& engine) : m_engine(engine), m_hwnd(HandleTable::Register(this)) {}

CAlertLogRefresh::~CAlertLogRefresh()
{
    // A refresh asked for and not yet delivered finds the handle gone and is dropped.
    HandleTable::Retire(m_hwnd);
}

void CAlertLogRefresh::Request()
{
    // Read first: while a refresh is due, a firing only reads the mark the user-interface thread
    // last wrote, and its line stays in the firing thread's cache.
    if (m_bDue.load(std::memory_order_acquire) || m_bDue.exchange(true, std::memory_order_acq_rel))
        return;
    ::Invalidate(m_hwnd);
}

LRESULT CAlertLogRefresh::DeliverMessage(UINT, WPARAM, LPARAM)
{
    return 0;
}

void CAlertLogRefresh::DeliverInvalidate()
{
    const auto since = std::chrono::steady_clock::now() - m_lastRefresh;
    if (since >= kFrame) {
        Refresh();
        return;
    }
    if (!m_pFrameEnd) {
        m_pFrameEnd = std::make_unique<QTimer>();
        m_pFrameEnd->setSingleShot(true);
        // Through the posting layer again: a refresh that fails is shown by its loop.
        QObject::connect(m_pFrameEnd.get(), &QTimer::timeout, [this] { ::Invalidate(m_hwnd); });
    }
    if (!m_pFrameEnd->isActive())
        m_pFrameEnd->start(std::chrono::ceil<std::chrono::milliseconds>(kFrame - since));
}

void CAlertLogRefresh::Refresh()
{
    m_lastRefresh = std::chrono::steady_clock::now();
    // Cleared before the views read the log: an alert filed after their reading asks again.
    m_bDue.store(false, std::memory_order_release);
    try {
        m_engine.NotifyLogViews();
    } catch (...) {
        // A gate held past its wait: the views are told again next frame.
        m_bDue.store(true, std::memory_order_release);
        ::Invalidate(m_hwnd);
        throw;
    }
}
