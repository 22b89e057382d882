#include "alerts/AlertBox.h"

#include "alerts/AlertBoxLayout.h"
#include "alerts/AlertDrag.h"
#include "alerts/AlertsList.h"
#include "alerts/resources/AlertBoxImages.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/localisation/Localization.h"

#include "link/XHandle.h"

#include "platform/ui/BitmapResources.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Font.h"
#include "platform/ui/InputState.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/Post.h"

#include <QCursor>

#include <algorithm>
#include <limits>

namespace {

// Posted to the box by a firing off the user-interface thread: the box sets its repaint timer itself.
constexpr UINT kAlertsBoxWake = WM_USER + 1;
constexpr UINT_PTR kAlertsBoxTimer = 1;
constexpr UINT kAlertsBoxTimerMs = 500;
constexpr UINT kBoxCloseButtonId = 2;

constexpr COLORREF kBoxWhite = RGB(255, 255, 255);
constexpr COLORREF kBoxBlack = RGB(0, 0, 0);
constexpr COLORREF kBoxGrey = 0xACACAC;
constexpr COLORREF kRisingLetter = 0x008000;
constexpr COLORREF kFallingLetter = 0x0000FF;

// The letter over a picture: the side that fired.
QString EventLetter(std::uint32_t event)
{
    if (event == kAlertBestAsk)
        return QStringLiteral("A");
    if (event == kAlertBestBid)
        return QStringLiteral("B");
    return QStringLiteral("T");
}

QString BoxMenuText(UINT id)
{
    QString text;
    LoadLocalizedString(id, text);
    return text;
}

}  // namespace

CAlertsListWnd::CAlertsListWnd(CAlertsListImpl& owner)
    : m_owner(owner), m_nRowHeight(ListFontRowHeight()), m_tip(*this)
{
    MapMessage(kAlertsBoxWake, [this](WPARAM, LPARAM) {
        RestartRepaintTimer(kAlertsBoxTimerMs);
        return LRESULT(0);
    });
    MapMessage(WM_MOUSELEAVE, [this](WPARAM, LPARAM) {
        m_tip.ShowFor(-1);
        return LRESULT(0);
    });
    MapCommand(kRemoveAll, [this] { OnRemoveAll(); });
    MapUpdateCommand(kRemoveAll, [this](CmdUI* ui) {
        bool any = false;
        try {
            CAlertsDataLock fired(m_owner.Fired());
            any = !m_owner.Fired().records.empty();
        } catch (const XHandle&) {
        }
        ui->Enable(any);
    });
    MapCommand(kRemoveSelected, [this] { OnRemoveSelected(); });
    MapCommand(kAlertManager, [this] { m_owner.GetOwner().RunAlertManager(this); });
}

CAlertsListWnd::~CAlertsListWnd() = default;

void CAlertsListWnd::Wake()
{
    m_lastFiring.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_release);
    if (m_boxThread.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        if (GetSafeHwnd())
            RestartRepaintTimer(kAlertsBoxTimerMs);
        return;
    }
    // One wake at a time, until the repaint it leads to: a burst of firings would otherwise wake
    // the user-interface thread for each, only to set the same timer again. The timer finds the
    // latest firing's moment and waits on from it. While a wake is pending the mark is only read.
    if (m_bWakePending.load() || m_bWakePending.exchange(true))
        return;
    if (!::PostMessage(m_hBox.load(), kAlertsBoxWake))
        m_bWakePending.store(false);
}

void CAlertsListWnd::RestartRepaintTimer(UINT ms)
{
    // Each firing restarts the timer, so a burst repaints once when it ends; under firing that never
    // pauses for the timer's length the box still repaints that often instead of waiting for a pause.
    const auto now = std::chrono::steady_clock::now();
    if (m_repaintWaitingSince == std::chrono::steady_clock::time_point{}) {
        m_repaintWaitingSince = now;
    } else if (now - m_repaintWaitingSince >= std::chrono::milliseconds(kAlertsBoxTimerMs)) {
        Invalidate();
        m_repaintWaitingSince = now;
    }
    // No timer: the repaint comes now.
    if (!SetTimer(kAlertsBoxTimer, ms))
        EndRepaintWait();
}

void CAlertsListWnd::EndRepaintWait()
{
    // Cleared before the repaint: a firing from now on wakes the box again, and one before is drawn.
    m_bWakePending.store(false);
    m_repaintWaitingSince = {};
    Invalidate();
}

BOOL CAlertsListWnd::CreateBox(UINT id, Window* parent, const RECT& rect)
{
    RegisterAlertBoxImages();
    const BOOL made = Create(QStringLiteral("AlertList"), QStringLiteral("AlertList"),
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, parent, id);
    m_boxThread.store(std::this_thread::get_id());
    m_hBox.store(made ? GetSafeHwnd() : Hwnd{});
    if (!made)
        return FALSE;
    if (m_btnClose.Create(QStringLiteral("X"), WS_CHILD | WS_VISIBLE, RECT{0, 0, 12, 12}, this, kBoxCloseButtonId))
        m_btnClose.SetFont(CFECurWnd::CListFont().ToQFont(DeviceDpiY(GetWidget())), FALSE);
    const RECT client = GetClientRect();
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    return TRUE;
}

int CAlertsListWnd::GetFullRowsHeight() const
{
    if (!GetSafeHwnd())
        return m_nRowHeight;
    const RECT client = GetClientRect();
    const int height = client.bottom - client.top;
    return height / m_nRowHeight * m_nRowHeight;
}

void CAlertsListWnd::ToggleBox()
{
    Window* parent = GetParent();
    if (!GetSafeHwnd() || !parent)
        return;
    RECT box;
    GetWindowRect(&box);
    parent->ScreenToClient(&box);
    const int height = GetFullRowsHeight() >= m_nRowHeight ? 1 : m_nRowHeight;
    MoveWindow(box.left, box.bottom - height, box.right - box.left, height);
    const RECT client = parent->GetClientRect();
    parent->PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
}

const Bitmap& CAlertsListWnd::Picture(UINT id)
{
    auto [it, added] = m_pictures.try_emplace(id);
    if (added)
        LoadBitmapResource(it->second, id);
    return it->second;
}

int CAlertsListWnd::PaintBoxes(Dc& dc, const RECT& client)
{
    const BoxLayout layout = PlaceBoxes(dc, client);
    if (layout.pitch > 0)
        DrawBoxes(dc, client, layout, m_owner.Fired().records);
    return layout.width;
}

CAlertsListWnd::BoxLayout CAlertsListWnd::PlaceBoxes(Dc& dc, const RECT& client)
{
    const int fullRows = GetFullRowsHeight();
    BoxLayout layout;
    layout.width = client.Width() - fullRows;
    auto& records = m_owner.Fired().records;
    if (records.empty())
        return layout;

    // After a burst most records cannot find a place: only the newest that might are measured. A
    // burst repeats its pictures: each run of one is looked up once.
    int narrowest = std::numeric_limits<int>::max();
    const CAlertRecord* previous = nullptr;
    for (const CFiledAlert& filed : records) {
        const CAlertRecord& alert = *filed;
        if (previous && previous->m_nBitmap == alert.m_nBitmap)
            continue;
        previous = &alert;
        narrowest = std::min(narrowest, static_cast<int>(AlertBoxSize(Picture(alert.m_nBitmap).GetSize(), 0).cx));
    }
    const std::size_t unplaceable =
        records.size() - std::min(records.size(), MostAlertBoxesPlaced(narrowest, fullRows, client.Height(), layout.width));

    dc.SelectObject(CFECurWnd::CListFont());
    std::vector<SIZE> boxes;
    boxes.reserve(records.size() - unplaceable);
    for (std::size_t i = unplaceable; i < records.size(); ++i) {
        const CAlertRecord& alert = *records[i];
        const int caption = alert.m_strCaption.isEmpty() ? 0 : CaptionWidth(dc, alert.m_strCaption);
        boxes.push_back(AlertBoxSize(Picture(alert.m_nBitmap).GetSize(), caption));
    }
    const AlertBoxPlaces places = PlaceAlertBoxes(boxes, m_owner.GetBoxOrder(), fullRows, client.Height(), layout.width);
    if (places.rows < 1)
        return layout;
    layout.pitch = places.pitch;
    // The boxes that found no place leave the box; the log keeps them. After a burst they are
    // thousands: they move out whole and go once the gate is open (OnPaint), so a firing never
    // waits while they are destroyed; only the few that stay are moved.
    const std::size_t dropped = unplaceable + places.dropped;
    if (dropped > 0) {
        std::pmr::deque<CFiledAlert> staying(records.get_allocator());
        std::move(records.begin() + static_cast<std::ptrdiff_t>(dropped), records.end(), std::back_inserter(staying));
        m_leaving.clear();  // already empty on the way from OnPaint
        m_leaving.swap(records);
        records.swap(staying);
        m_nAnchor = -1;
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].m_rcBox = places.places[places.dropped + i];
    return layout;
}

int CAlertsListWnd::CaptionWidth(Dc& dc, const QString& caption)
{
    // The list font never changes, so a caption is measured once: a burst repeats a few captions,
    // and measuring the newest boxes' captions again at every repaint held the firings at the gate.
    constexpr qsizetype kCaptionWidthsKept = 4096;
    if (const auto known = m_captionWidths.constFind(caption); known != m_captionWidths.cend())
        return *known;
    RECT text{0, 0, 0, 0};
    dc.DrawText(caption, &text, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE);
    if (m_captionWidths.size() >= kCaptionWidthsKept)
        m_captionWidths.clear();
    m_captionWidths.insert(caption, text.Width());
    return text.Width();
}

template <class Records>
void CAlertsListWnd::DrawBoxes(Dc& dc, const RECT& client, const BoxLayout& layout, const Records& records)
{
    dc.SelectObject(CFECurWnd::CListFont());
    for (const CFiledAlert& alert : records)
        DrawBox(dc, alert, layout.pitch);
    // The letters over the pictures in one pass of their font, then the selection over the whole
    // boxes: the boxes never overlap, so the passes paint what box after box would.
    const Font listFont = dc.SelectObject(GetStockFont(SYSTEM_FONT));
    for (const CFiledAlert& alert : records) {
        if (alert->m_nEvent == 0)
            continue;
        dc.SetTextColor(alert->m_bRising ? kRisingLetter : kFallingLetter);
        dc.TextOut(alert.m_rcBox.left + Picture(alert->m_nBitmap).GetSize().cx - 9, alert.m_rcBox.top + 1,
                   EventLetter(alert->m_nEvent));
    }
    dc.SelectObject(listFont);
    for (const CFiledAlert& alert : records)
        if (alert.m_bSelected)
            dc.InvertRect(alert.m_rcBox);
    dc.SelectObject(Pen(PS_SOLID, 1, kBoxBlack));
    for (int y = 0; y < client.Height(); y += layout.pitch) {
        dc.MoveTo(0, y);
        dc.LineTo(layout.width, y);
    }
}

void CAlertsListWnd::DrawBox(Dc& dc, const CFiledAlert& filed, int pitch)
{
    const RECT& box = filed.m_rcBox;
    const CAlertRecord& alert = *filed;
    const Bitmap& picture = Picture(alert.m_nBitmap);
    const SIZE size = picture.GetSize();
    if (picture.IsValid()) {
        const Bitmap& mask = Picture(alert.m_nMask);
        Dc source;
        source.CreateCompatibleDC(&dc);
        if (mask.IsValid()) {
            source.SelectObject(mask);
            dc.BitBlt(box.left, box.top + 1, size.cx, size.cy, &source, 0, 0, SRCAND);
        }
        source.SelectObject(picture);
        dc.BitBlt(box.left, box.top + 1, size.cx, size.cy, &source, 0, 0, mask.IsValid() ? SRCPAINT : SRCCOPY);
    }
    dc.SetBkMode(TRANSPARENT);
    if (!alert.m_strCaption.isEmpty()) {
        dc.SetTextColor(alert.m_crCaption);
        RECT text{box.left + size.cx + 3, box.top + 2, box.right, box.bottom};
        dc.DrawText(alert.m_strCaption, &text, DT_NOCLIP | DT_SINGLELINE);
    }
    const auto line = [&](int x, COLORREF colour) {
        dc.SelectObject(Pen(PS_SOLID, 1, colour));
        dc.MoveTo(x, box.top);
        dc.LineTo(x, box.top + pitch);
    };
    line(box.right + 1, kBoxGrey);
    line(box.right + 3, kBoxGrey);
    line(box.right + 2, kBoxBlack);
}

void CAlertsListWnd::OnPaint()
{
    const QRegion& region = GetPaintRegion();
    if (region.isEmpty())
        return;
    PaintDc dc(GetClientWidget(), region);
    const RECT client = GetClientRect();
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    dc.FillSolidRect(client, kBoxWhite);
    Bitmap surface;
    surface.CreateCompatibleBitmap(client.Width(), client.Height());
    Dc memory;
    memory.CreateCompatibleDC(&dc);
    memory.SelectObject(surface);
    memory.FillSolidRect(client, kBoxWhite);
    // Under the fired gate only the layout and a copy of the placed boxes (their texts are shared):
    // the drawing, and the destruction of the records that left, wait for no firing and hold none up.
    std::vector<CFiledAlert> placed;
    BoxLayout layout;
    try {
        CAlertsDataLock fired(m_owner.Fired());
        layout = PlaceBoxes(memory, client);
        if (layout.pitch > 0)
            placed.assign(m_owner.Fired().records.begin(), m_owner.Fired().records.end());
    } catch (const XHandle&) {
        // A firing holds the list past the gate's wait: the timer of that firing paints again.
        return;
    }
    if (layout.pitch > 0)
        DrawBoxes(memory, client, layout, placed);
    dc.BitBlt(0, 0, layout.width, client.Height(), &memory, 0, 0, SRCCOPY);
    m_leaving.clear();
}

void CAlertsListWnd::OnSize(UINT type, int cx, int cy)
{
    CLocalizedWnd::OnSize(type, cx, cy);
    if (!m_btnClose.GetSafeHwnd())
        return;
    const int side = GetFullRowsHeight();
    m_btnClose.MoveWindow(cx - side, 2, side, std::max(side - 2, 0));
}

int CAlertsListWnd::BoxAt(POINT point) const
{
    const auto& records = m_owner.Fired().records;
    for (std::size_t i = records.size(); i-- > 0;)
        if (records[i].m_rcBox.Contains(point))
            return static_cast<int>(i);
    return -1;
}

RECT CAlertsListWnd::BoxScreenRect(int index) const
{
    RECT box = m_owner.Fired().records[static_cast<std::size_t>(index)].m_rcBox;
    ClientToScreen(&box);
    return box;
}

void CAlertsListWnd::OnMouseMove(UINT flags, POINT point)
{
    int index = -1;
    bool repaint = false;
    try {
        CAlertsDataLock fired(m_owner.Fired());
        auto& records = m_owner.Fired().records;
        if (records.empty())
            return;
        index = BoxAt(point);
        if (index >= 0 && (flags & MK_LBUTTON)) {
            m_nAnchor = index;
            CFiledAlert& alert = records[static_cast<std::size_t>(index)];
            repaint = !alert.m_bSelected;
            alert.m_bSelected = 1;
        }
    } catch (const XHandle&) {
        return;
    }
    m_tip.ShowFor(index);
    if (repaint)
        Invalidate();
}

bool CAlertsListWnd::CopyAlertAt(POINT point, CAlertRecord& alert)
{
    // The gate is let go before the alert is dragged or opened: the fetch behind both waits for the
    // stream threads, which fire alerts under the same gate.
    try {
        CAlertsDataLock fired(m_owner.Fired());
        const int index = BoxAt(point);
        if (index < 0)
            return false;
        alert = m_owner.Fired().records[static_cast<std::size_t>(index)];
        return true;
    } catch (const XHandle&) {
        return false;
    }
}

void CAlertsListWnd::OnLButtonDown(UINT, POINT point)
{
    CAlertRecord alert;
    if (CopyAlertAt(point, alert))
        DragAlert(alert, m_owner, false, this);
}

void CAlertsListWnd::OnLButtonUp(UINT flags, POINT point)
{
    try {
        CAlertsDataLock fired(m_owner.Fired());
        auto& records = m_owner.Fired().records;
        const int index = BoxAt(point);
        if (index < 0)
            return;
        const int last = static_cast<int>(records.size()) - 1;
        if (flags & MK_CONTROL) {
            m_nAnchor = index;
            records[static_cast<std::size_t>(index)].m_bSelected ^= 1;
        } else if (flags & MK_SHIFT) {
            const int anchor = m_nAnchor < 0 ? last : std::min(m_nAnchor, last);
            const int low = std::min(anchor, index);
            const int high = std::max(anchor, index);
            const std::uint32_t state = records[static_cast<std::size_t>(low)].m_bSelected;
            for (int i = low; i <= high; ++i)
                records[static_cast<std::size_t>(i)].m_bSelected = state;
            m_nAnchor = high + 1;
        } else {
            m_nAnchor = index;
            for (CFiledAlert& alert : records)
                alert.m_bSelected = 0;
            records[static_cast<std::size_t>(index)].m_bSelected = 1;
        }
    } catch (const XHandle&) {
        return;
    }
    Invalidate();
}

void CAlertsListWnd::OnLButtonDblClk(UINT, POINT point)
{
    CAlertRecord alert;
    if (CopyAlertAt(point, alert))
        DragAlert(alert, m_owner, true, nullptr);
}

void CAlertsListWnd::OnRButtonUp(UINT, POINT point)
{
    bool any = false;
    try {
        CAlertsDataLock fired(m_owner.Fired());
        auto& records = m_owner.Fired().records;
        const int index = BoxAt(point);
        m_nAnchor = index;
        for (CFiledAlert& alert : records)
            alert.m_bSelected = 0;
        if (index >= 0)
            records[static_cast<std::size_t>(index)].m_bSelected = 1;
        any = !records.empty();
    } catch (const XHandle&) {
        return;
    }
    Invalidate();
    Menu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kAlertManager, BoxMenuText(105));
    menu.AppendMenu(MF_STRING, kRemoveSelected, BoxMenuText(106));
    menu.AppendMenu(MF_STRING | (any ? 0 : MF_GRAYED), kRemoveAll, BoxMenuText(107));
    const QPoint cursor = QCursor::pos();
    menu.TrackPopupMenu(TPM_CENTERALIGN | TPM_LEFTBUTTON, cursor.x(), cursor.y() - 5, this);
}

void CAlertsListWnd::OnRemoveAll()
{
    try {
        CAlertsDataLock fired(m_owner.Fired());
        if (m_owner.Fired().records.empty())
            return;
        m_owner.Fired().records.clear();
        m_nAnchor = -1;
    } catch (const XHandle&) {
        return;
    }
    m_tip.ShowFor(-1);
    Invalidate();
}

void CAlertsListWnd::OnRemoveSelected()
{
    try {
        CAlertsDataLock fired(m_owner.Fired());
        auto& records = m_owner.Fired().records;
        std::erase_if(records, [](const CFiledAlert& alert) { return alert.m_bSelected != 0; });
        m_nAnchor = -1;
    } catch (const XHandle&) {
        return;
    }
    m_tip.ShowFor(-1);
    Invalidate();
    // The log's own selection: the entries selected in the alert log window.
    bool removed = false;
    try {
        CAlertsDataLock log(m_owner.Log());
        removed = std::erase_if(m_owner.Log().records, [](const CFiledAlert& alert) { return alert.m_bSelected != 0; }) > 0;
    } catch (const XHandle&) {
        return;
    }
    // Told with no gate held: the views are told under the registry's lock, which comes first.
    if (removed)
        m_owner.NotifyLogViews();
}

void CAlertsListWnd::OnTimer(UINT_PTR id)
{
    if (id != kAlertsBoxTimer) {
        CLocalizedWnd::OnTimer(id);
        return;
    }
    KillTimer(kAlertsBoxTimer);
    // Firings that only noted their moment restart the wait as a wake would have.
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::steady_clock::time_point last(
        std::chrono::steady_clock::duration(m_lastFiring.load(std::memory_order_acquire)));
    const auto wait = std::chrono::milliseconds(kAlertsBoxTimerMs);
    if (now - last < wait && m_repaintWaitingSince != std::chrono::steady_clock::time_point{}) {
        const auto rest = std::chrono::ceil<std::chrono::milliseconds>(wait - (now - last));
        RestartRepaintTimer(static_cast<UINT>(std::max<std::int64_t>(rest.count(), 1)));
        return;
    }
    EndRepaintWait();
}

void CAlertsListWnd::OnDestroy()
{
    m_tip.ShowFor(-1);
    if (m_tip.GetSafeHwnd())
        m_tip.DestroyWindow();
    m_hBox.store(Hwnd{});
    m_bWakePending.store(false);
    m_repaintWaitingSince = {};
    CLocalizedWnd::OnDestroy();
}
