/*
 * Gives the window tests a wait that keeps events running and a window that logs its messages.
 * RecordingWindow stores each message first, then passes it to a test's handler if one applies, or
 * else to Window. CountOf then counts a message in that log.
 */
#pragma once

#include "platform/ui/Window.h"

#include <QTest>

#include <functional>
#include <vector>

// Waits (running the event loop) until the condition holds; false after the time-out.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// A plain window that records the messages it is sent.
class RecordingWindow : public Window {
public:
    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    BOOL CreatePlain(Window* parent = nullptr, UINT id = 0, DWORD style = 0)
    {
        // Without a parent the window is top-level and starts hidden, unless style adds
        // WS_VISIBLE.
        const DWORD s = style | (parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW);
        return Create(QStringLiteral("TestWindow"), QStringLiteral("test"), s, RECT{0, 0, 200, 100}, parent, id);
    }

    std::vector<Received> received;
    std::function<LRESULT(UINT, WPARAM, LPARAM)> onMessage;
    std::function<LRESULT(NMHDR*)> onNotify;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        received.push_back({message, wParam, lParam});
        // WM_NOTIFY lies below WM_USER, so the two handlers never compete for a message.
        if (onMessage && message >= WM_USER)
            return onMessage(message, wParam, lParam);
        if (onNotify && message == WM_NOTIFY)
            return onNotify(reinterpret_cast<NMHDR*>(lParam));
        return Window::WindowProc(message, wParam, lParam);
    }
};

inline int CountOf(const std::vector<RecordingWindow::Received>& r, UINT message)
{
    int n = 0;
    for (const auto& m : r)
        n += m.message == message ? 1 : 0;
    return n;
}
