#pragma once
// Brings new alerts to the engine's log views on the user-interface thread, once a frame for every
// alert fired since the last time. A firing on a stream thread only marks the views due and never
// touches a view or its list. The first firing of a burst asks the user-interface thread for a
// refresh; from then on that thread looks every frame while alerts keep coming, so a burst wakes it
// once instead of once a frame. What the views show and in what order is the log's, read when they
// refresh.
#include "platform/ui/post/PostTarget.h"

#include <atomic>
#include <chrono>
#include <memory>

class CAlertsListImpl;
class QTimer;

class CAlertLogRefresh final : public PostTarget {
public:
    // How often the views are told while alerts keep firing: the list repaints no faster.
    static constexpr std::chrono::milliseconds kFrame{16};

    explicit CAlertLogRefresh(CAlertsListImpl& engine);
    ~CAlertLogRefresh();
    CAlertLogRefresh(const CAlertLogRefresh&) = delete;
    CAlertLogRefresh& operator=(const CAlertLogRefresh&) = delete;

    // Any thread, after the alerts were filed in the log: the views are told soon.
    void Request();

    LRESULT DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // User-interface thread: tells the views when alerts are due, and looks again every frame.
    void DeliverInvalidate() override;

private:
    // User-interface thread: a frame has passed.
    void OnFrame();

    CAlertsListImpl& m_engine;
    const Hwnd m_hwnd;
    std::atomic<bool> m_bDue{false};      // alerts filed since the views were last told
    std::atomic<bool> m_bLooking{false};  // the user-interface thread looks every frame
    std::unique_ptr<QTimer> m_pFrames;    // made on the user-interface thread when first needed
};
