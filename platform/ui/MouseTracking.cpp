/*
 * Turns Qt's leave event into a single posted WM_MOUSELEAVE. TrackMouseEvent finds the window's
 * client widget and hangs a LeaveWatch on it, at most one live watch per client; the watch filters
 * the client's events until it ends, by notice or by cancel.
 */
#include "platform/ui/MouseTracking.h"

#include "platform/ui/Window.h"
#include "platform/ui/post/Messages.h"
#include "platform/ui/post/Post.h"

#include <QCursor>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace {

// Watches one window's client widget for the pointer leaving it; tells the window once and goes.
class LeaveWatch : public QObject {
public:
    // The client is the QObject parent, so it owns the watch and takes it along when destroyed.
    LeaveWatch(QWidget* client, Hwnd hwnd) : QObject(client), m_hwnd(hwnd) { client->installEventFilter(this); }

    bool Ended() const { return m_ended; }
    // The request ends, with its notice or without (cancelled).
    void End(bool notify)
    {
        if (m_ended)
            return;
        m_ended = true;
        if (notify)
            ::PostMessage(m_hwnd, WM_MOUSELEAVE);
        // Deletion waits for the event loop, and until then the watch remains among the client's
        // children; m_ended lets FindWatch pass over it.
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Leave)
            End(true);
        return false;
    }

private:
    Hwnd m_hwnd;
    bool m_ended = false;
};

LeaveWatch* FindWatch(QWidget* client)
{
    for (QObject* child : client->children())
        if (auto* watch = dynamic_cast<LeaveWatch*>(child); watch && !watch->Ended())
            return watch;
    return nullptr;
}

}  // namespace

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track || !(track->dwFlags & TME_LEAVE))
        return FALSE;
    Window* window = Window::FromHandle(track->hwndTrack);
    QWidget* client = window ? window->GetClientWidget() : nullptr;
    if (!client)
        return FALSE;
    LeaveWatch* watch = FindWatch(client);
    if (track->dwFlags & TME_CANCEL) {
        if (watch)
            watch->End(false);
        return TRUE;
    }
    if (!watch)
        watch = new LeaveWatch(client, track->hwndTrack);
    // With the pointer already outside, or the client hidden, no leave event is to be expected, so
    // the notice is posted now.
    if (!client->rect().contains(client->mapFromGlobal(QCursor::pos())) || !client->isVisible())
        watch->End(true);
    return TRUE;
}
