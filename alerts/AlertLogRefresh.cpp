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
    // Read first: while alerts are due, a firing only reads the mark the user-interface thread last
    // wrote, and its line stays in the firing thread's cache.
    if (m_bDue.load() || m_bDue.exchange(true))
        return;
    // The mark is set before the look is read, and the look cleared before the mark is read (OnFrame):
    // one of the two threads sees the other's, so no alert is left untold.
    if (!m_bLooking.load())
        ::Invalidate(m_hwnd);
}

LRESULT CAlertLogRefresh::DeliverMessage(UINT, WPARAM, LPARAM)
{
    return 0;
}

void CAlertLogRefresh::DeliverInvalidate()
{
    if (!m_pFrames) {
        m_pFrames = std::make_unique<QTimer>();
        m_pFrames->setInterval(kFrame);
        m_pFrames->setTimerType(Qt::PreciseTimer);  // a coarse timer may come a twentieth late
        QObject::connect(m_pFrames.get(), &QTimer::timeout, [this] { OnFrame(); });
    }
    // Looking before the mark is cleared: a firing after the views read the log waits for the next frame.
    m_bLooking.store(true);
    if (!m_pFrames->isActive())
        m_pFrames->start();
    if (!m_bDue.load())
        return;
    // Cleared before the views read the log: an alert filed after their reading is due again.
    m_bDue.store(false);
    try {
        m_engine.NotifyLogViews();
    } catch (...) {
        // A gate held past its wait: the views are told at the next frame, and the loop shows the error.
        m_bDue.store(true);
        throw;
    }
}

void CAlertLogRefresh::OnFrame()
{
    // Through the posting layer, whose loop shows an error of the refresh.
    if (m_bDue.load()) {
        ::Invalidate(m_hwnd);
        return;
    }
    // A frame without alerts: no more looking until a firing asks again.
    m_bLooking.store(false);
    m_pFrames->stop();
    if (m_bDue.load())
        ::Invalidate(m_hwnd);
}
