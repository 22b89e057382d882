#pragma once
// The alert box: under the pages of the upper tab strip, a box per fired alert (its picture and
// caption), details on hover, selection by click, Ctrl and Shift, a drag that carries the alert's
// instrument or news item, a double click that opens its page, and a menu that removes boxes.
#include "alerts/AlertMemory.h"
#include "alerts/AlertsDataEnv.h"
#include "alerts/AlertToolTip.h"

#include "toolkit/localisation/LocalizedWnd.h"

#include "platform/ui/Button.h"
#include "platform/ui/GdiObjects.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <thread>

class CAlertsListImpl;
class Dc;

class CAlertsListWnd : public CLocalizedWnd {
public:
    explicit CAlertsListWnd(CAlertsListImpl& owner);
    ~CAlertsListWnd() override;

    // The box as a child of the strip (style 0x56000000), with its close button.
    BOOL CreateBox(UINT id, Window* parent, const RECT& rect);

    // The height of one row of the list font (the box's one-row height).
    int GetRowHeight() const { return m_nRowHeight; }
    // The client height rounded down to whole rows; the row height while the box has no window.
    int GetFullRowsHeight() const;
    // One row high becomes one pixel high and back, the bottom edge kept; then WM_SIZE (restored, the
    // parent's client size) is posted to the parent so that it lays its children out again.
    void ToggleBox();
    // Sets the repaint timer (500 ms) when the box has a window; from another thread by a post, of
    // which at most one waits in the queue.
    void Wake();

    // Lays the fired alerts out and draws them on dc (a client-sized surface), dropping the alerts
    // that no longer fit from the fired list; the width drawn. Under the fired gate.
    int PaintBoxes(Dc& dc, const RECT& client);
    // The fired alert under the point (client coordinates), newest first: its index, or -1.
    // Under the fired gate.
    int BoxAt(POINT point) const;
    // The box's rectangle in screen coordinates; under the fired gate.
    RECT BoxScreenRect(int index) const;

    CAlertsListImpl& GetOwner() { return m_owner; }
    CAlertToolTip& GetToolTip() { return m_tip; }
    int GetAnchor() const { return m_nAnchor; }

    // The box's commands.
    static constexpr UINT kRemoveAll = 1;
    static constexpr UINT kRemoveSelected = 2;
    static constexpr UINT kAlertManager = 1190;

protected:
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnRButtonUp(UINT flags, POINT point) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    // Where the boxes go: the drawing width, and the rows' pitch (0: nothing to draw).
    struct BoxLayout {
        int width = 0;
        int pitch = 0;
    };
    // Measures the fired alerts, drops those that find no place from the fired list (into m_leaving)
    // and sets the others' rectangles. Under the fired gate.
    BoxLayout PlaceBoxes(Dc& dc, const RECT& client);
    // Draws placed records (the fired list's, or copies of them) and the row lines.
    template <class Records>
    void DrawBoxes(Dc& dc, const RECT& client, const BoxLayout& layout, const Records& records);
    // A copy of the fired alert under the point; false when there is none.
    bool CopyAlertAt(POINT point, CAlertRecord& alert);
    // Sets the repaint timer for a firing (user-interface thread): the whole wait, or the rest of
    // one that a later firing restarted.
    void RestartRepaintTimer(UINT ms);
    // The wait's end: the box repaints, and the next firing wakes it again.
    void EndRepaintWait();
    void OnRemoveAll();
    void OnRemoveSelected();
    const Bitmap& Picture(UINT id);
    // The caption's width in the list font, which dc has selected.
    int CaptionWidth(Dc& dc, const QString& caption);
    void DrawBox(Dc& dc, const CFiledAlert& alert, int pitch);

    CAlertsListImpl& m_owner;
    Button m_btnClose;
    int m_nRowHeight;
    int m_nAnchor = -1;
    CAlertToolTip m_tip;
    // The records PaintBoxes dropped, destroyed by OnPaint once the fired gate is open.
    std::pmr::deque<CFiledAlert> m_leaving{&AlertMemory()};
    std::map<UINT, Bitmap> m_pictures;  // by resource id; an id without pixels keeps an empty bitmap
    QHash<QString, int> m_captionWidths;  // captions measured, by text
    std::atomic<Hwnd> m_hBox{};  // read by the threads that fire
    // A wake is posted, or the repaint timer it set still runs: a firing meanwhile only notes its
    // moment, which the timer reads.
    std::atomic<bool> m_bWakePending{false};
    // The thread that made the window (the user-interface thread): a firing tells it by its id,
    // which needs no look at the application object.
    std::atomic<std::thread::id> m_boxThread{};
    std::atomic<std::int64_t> m_lastFiring{0};  // the steady clock's count at the latest firing
    // Since when a firing has waited for the repaint timer (user-interface thread); empty: none waits.
    std::chrono::steady_clock::time_point m_repaintWaitingSince{};
};
