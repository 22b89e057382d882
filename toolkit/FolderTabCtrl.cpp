/*
 * Draws a strip of folder-style tabs and reports clicks on them by notification. LoadTabs makes
 * the tabs from one localized string, and Layout gives each a normal and an enlarged shape;
 * painting and hit testing use those stored shapes and measure no captions. Create has to come
 * before LoadTabs, because Layout measures on the control's own widget with the font made there. A
 * click changes the current index, marks the affected tabs for repainting and then sends
 * FTN_TABCHANGED; the control itself switches no pages.
 */
#include "toolkit/FolderTabCtrl.h"

#include "toolkit/localisation/Localization.h"

#include "platform/ui/Dc.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/SystemMetrics.h"

#include <QFontMetricsF>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

const QString kClassName = QStringLiteral("SFFolderTab");

// The class's window: arrow cursor, button-face background, painted whole after a resize.
QWidget* MakeFolderTabWidget(DWORD, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setCursor(Qt::ArrowCursor);
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(GetSysColor(COLOR_BTNFACE)));
    widget->setPalette(palette);
    return widget;
}

bool RegisterFolderTabClass()
{
    static const bool registered = [] {
        RegisterWindowClass(kClassName, MakeFolderTabWidget);
        return IsRegisteredWindowClass(kClassName);
    }();
    return registered;
}

// A tab with its top corners cut, on the rectangle (L, T, R, B).
QPolygon TabShape(const RECT& r)
{
    // Six points, clockwise from the bottom left; DrawTab relies on this order for its light and
    // dark edges. The right edge is exclusive: (2, 2, 52, 22) gives (2,22), (2,4), (4,2), (49,2),
    // (51,4), (51,22).
    return QPolygon({QPoint(r.left, r.bottom), QPoint(r.left, r.top + 2), QPoint(r.left + 2, r.top),
                     QPoint(r.right - 3, r.top), QPoint(r.right - 1, r.top + 2), QPoint(r.right - 1, r.bottom)});
}

POINT At(const QPolygon& shape, int i)
{
    return POINT{shape[i].x(), shape[i].y()};
}

bool Contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

CFolderTabCtrl::CFolderTabCtrl() : m_crBack(GetSysColor(COLOR_BTNFACE)) {}

BOOL CFolderTabCtrl::Create(DWORD style, const RECT& rect, Window* parent, UINT id, int styleFlags)
{
    m_nStyleFlags = styleFlags;
    if (!RegisterFolderTabClass())
        return FALSE;
    LOGFONT lf = GetStockFont(DEFAULT_GUI_FONT).LogFont();
    lf.lfHeight = GetSystemMetrics(SM_CYMENUSIZE) - 4;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    m_fontNormal.CreateFontIndirect(lf);
    // The same font as the normal one, so the width Layout measures with m_fontNormal also fits
    // the current tab.
    m_fontSelected.CreateFontIndirect(lf);
    return Window::Create(kClassName, QString(), style, rect, parent, id);
}

BOOL CFolderTabCtrl::CreateFromPlaceholder(Window* dialog, UINT control)
{
    Window* placeholder = dialog ? dialog->GetDlgItem(static_cast<int>(control)) : nullptr;
    if (!placeholder || placeholder == this)
        return FALSE;
    RECT rect;
    // The position must be taken before the placeholder goes, and the placeholder goes before
    // Create because the new control takes over its id.
    placeholder->GetWindowRect(&rect);
    dialog->ScreenToClient(&rect);
    placeholder->DestroyWindow();
    return Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, dialog, control, kRaisedFrame);
}

BOOL CFolderTabCtrl::LoadTabs(UINT stringId)
{
    const QString text = MakeLocalizedString(stringId);
    if (text.isEmpty())
        return FALSE;
    m_tabs.clear();
    for (const QString& piece : text.split(QLatin1Char('\n'))) {
        CFolderTab tab;
        tab.text = piece;
        tab.color = GetSysColor(COLOR_BTNFACE);
        m_tabs.push_back(tab);
    }
    // A shorter list pulls the current index back to its last tab: index 5 with three tabs becomes
    // 2.
    m_nCurrent = std::min(m_nCurrent, static_cast<int>(m_tabs.size()) - 1);
    Layout();
    Invalidate();
    return TRUE;
}

void CFolderTabCtrl::Layout()
{
    Dc dc(GetClientWidget(), Dc::Mode::Measure);
    dc.SelectObject(m_fontNormal);
    const int height = GetSystemMetrics(SM_CYMENU);
    // Starting at 2, with the tops at 2 as well, leaves room for the enlarged shape. A caption 42
    // wide gives a tab from 2 to 52 and an enlarged one from 0 to 54; the next tab starts at 52,
    // so the enlarged shape overlaps it by 2.
    int x = 2;
    for (CFolderTab& tab : m_tabs) {
        RECT extent{0, 0, 0, 0};
        dc.DrawText(tab.text, &extent, DT_CALCRECT);
        // The glyphs lie at fractional positions: the extent rounded up, so that the caption's last glyph
        // stays inside its text rectangle rather than against the tab's edge.
        const qreal advance = QFontMetricsF(dc.CurrentQFont(), dc.Device()).horizontalAdvance(tab.text);
        const int width = std::max(extent.Width(), static_cast<int>(std::ceil(advance))) + 8;
        tab.rect = RECT{x, 2, x + width, 2 + height};
        tab.normalShape = TabShape(tab.rect);
        tab.rectEnlarged = RECT{tab.rect.left - 2, tab.rect.top - 2, tab.rect.right + 2, tab.rect.bottom};
        tab.selectedShape = TabShape(tab.rectEnlarged);
        x += width;
    }
    m_nTabsRight = x;
}

void CFolderTabCtrl::SetTarget(COLORREF color)
{
    m_crBack = color;
    for (CFolderTab& tab : m_tabs)
        tab.color = color;
    Invalidate();
}

void CFolderTabCtrl::DrawTab(Dc& dc, const CFolderTab& tab, bool current) const
{
    const QPolygon& shape = current ? tab.selectedShape : tab.normalShape;
    const RECT& r = current ? tab.rectEnlarged : tab.rect;
    POINT points[6];
    for (int i = 0; i < 6; ++i)
        points[i] = At(shape, i);
    // The fill is made without a pen, so that the edges drawn afterwards are the only outline.
    const Pen oldPen = dc.SelectObject(Pen(PS_NULL, 0, 0));
    const Brush oldBrush = dc.SelectObject(Brush(tab.color));
    dc.Polygon(points, 6);
    // Light up the left edge, round the cut corner and along the top; dark round the right corner and
    // down the right edge, with a shadow one pixel inside it.
    dc.SelectObject(Pen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    dc.MoveTo(points[0].x, points[0].y);
    dc.LineTo(points[1].x, points[1].y);
    dc.LineTo(points[2].x, points[2].y);
    dc.LineTo(points[3].x, points[3].y);
    dc.SelectObject(Pen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW)));
    dc.LineTo(points[4].x, points[4].y);
    dc.LineTo(points[5].x, points[5].y);
    dc.SelectObject(Pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    dc.MoveTo(r.right - 2, r.top + 2);
    dc.LineTo(r.right - 2, r.bottom);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);

    // Placed by the normal rectangle even for the current tab, so that the caption does not shift
    // when the tab is enlarged.
    RECT text{tab.rect.left + 4, tab.rect.top + 4, tab.rect.right - 4, tab.rect.bottom - 4};
    dc.SelectObject(current ? m_fontSelected : m_fontNormal);
    dc.SetTextColor(GetSysColor(current ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(tab.text, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (current)
        dc.DrawFocusRect(RECT{text.left - 2, text.top - 2, text.right + 2, text.bottom + 2});
}

void CFolderTabCtrl::OnPaint()
{
    PaintDc dc(GetClientWidget(), GetPaintRegion());
    const RECT client = GetClientRect();
    dc.FillSolidRect(client, m_crBack);
    bool currentReached = false;
    for (int i = 0; i < GetTabCount(); ++i) {
        const CFolderTab& tab = m_tabs[static_cast<std::size_t>(i)];
        // The current tab is held back and drawn last, over its neighbours, and only if the loop
        // reached it before running past the right edge.
        if (i == m_nCurrent)
            currentReached = true;
        else
            DrawTab(dc, tab, false);
        if (tab.rect.right > client.right)
            break;
    }
    if (currentReached)
        DrawTab(dc, m_tabs[static_cast<std::size_t>(m_nCurrent)], true);
    if (m_nStyleFlags & kRaisedFrame) {
        RECT frame = client;
        // This is where Layout ends the tabs, 2 plus the menu height. The frame is drawn without a
        // top edge; the white line further down runs there instead.
        frame.top = GetSystemMetrics(SM_CYMENU) + 2;
        dc.DrawEdge(&frame, EDGE_RAISED, BF_LEFT | BF_BOTTOM | BF_RIGHT | BF_SOFT);
    }
    if (m_nCurrent < 0 || m_nCurrent >= GetTabCount())
        return;
    // The current tab opens into the page below it.
    const RECT& open = m_tabs[static_cast<std::size_t>(m_nCurrent)].rectEnlarged;
    // With a menu height of 20 the tabs end at 22 and the line runs at 21, with a gap as wide as
    // the enlarged tab.
    const int y = open.bottom - 1;
    const Pen oldPen = dc.SelectObject(Pen(PS_SOLID, 1, RGB(255, 255, 255)));
    dc.MoveTo(client.left, y);
    dc.LineTo(open.left, y);
    dc.MoveTo(open.right, y);
    dc.LineTo(client.right, y);
    dc.SelectObject(oldPen);
}

void CFolderTabCtrl::InvalidateTab(int index)
{
    // Out-of-range indexes are ignored, so callers may pass the neighbours of the first or last
    // tab unchecked.
    if (index < 0 || index >= GetTabCount())
        return;
    InvalidateRect(&m_tabs[static_cast<std::size_t>(index)].rectEnlarged);
}

void CFolderTabCtrl::OnLButtonDown(UINT, POINT point)
{
    if (!Contains(GetClientRect(), point))
        return;
    int hit = -1;
    for (int i = 0; i < GetTabCount(); ++i) {
        // The normal shape counts even for the current tab, so a click where its enlarged shape
        // overlaps a neighbour can select that neighbour.
        if (m_tabs[static_cast<std::size_t>(i)].normalShape.containsPoint(QPoint(point.x, point.y), Qt::WindingFill)) {
            hit = i;
            break;
        }
    }
    if (hit < 0 || hit == m_nCurrent)
        return;
    // Done while m_nCurrent still names the old tab, whose enlarged shape reached into both
    // neighbours.
    InvalidateTab(m_nCurrent);
    InvalidateTab(m_nCurrent - 1);
    InvalidateTab(m_nCurrent + 1);
    InvalidateTab(hit);
    m_nCurrent = hit;
    // Sent once m_nCurrent is updated, so that a handler finds the new tab current. pItem points
    // into m_tabs and goes stale when LoadTabs refills the list.
    NMFOLDERTAB notify;
    notify.iItem = hit;
    notify.pItem = &m_tabs[static_cast<std::size_t>(hit)];
    SendNotify(FTN_TABCHANGED, &notify.hdr);
}
