#pragma once
// Brings new alerts to the engine's log views on the user-interface thread, once a frame for every
// alert fired since the last time: a firing on a stream thread only marks the views due (the first
// firing since their last refresh also asks the user-interface thread for one) and never touches a
// view or its list. What the views show and in what order is the log's, read when they refresh.
#include "platform/ui/post/PostTarget.h"

#include <atomic>
#include <chrono>
#include <memory>

class CAlertsListImpl;
class QTimer;

class CAlertLogRefresh final : public PostTarget {
public:
    // How often at most the views are told: the list repaints no faster.
    static constexpr std::chrono::milliseconds kFrame{16};

    // On the user-interface thread.
    explicit CAlertLogRefresh(CAlertsListImpl& engine);
    ~CAlertLogRefresh();
    CAlertLogRefresh(const CAlertLogRefresh&) = delete;
    CAlertLogRefresh& operator=(const CAlertLogRefresh&) = delete;

    // Any thread, after the alerts were filed in the log: the views are told soon.
    void Request();

    LRESULT DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The user-interface thread's turn: the views are told now, or at the end of the frame.
    void DeliverInvalidate() override;

private:
    void Refresh();

    CAlertsListImpl& m_engine;
    const Hwnd m_hwnd;
    std::atomic<bool> m_bDue{false};  // firings since the views were last told
    std::chrono::steady_clock::time_point m_lastRefresh{};  // user-interface thread
    std::unique_ptr<QTimer> m_pFrameEnd;  // made on the user-interface thread when first needed
};
