/*
 * Lays out, paints and refreshes a row of panes held in m_panes, whose order gives the pane index
 * callers use. SetIndicators rebuilds that list, and the setters change one pane and ask for a
 * repaint. Pane rectangles are not stored: Layout works them out from the client size and the pane
 * widths when GetItemRect or OnPaint needs them. In the idle pass UpdatePanes asks the command
 * target about the panes with a command id and feeds the answers back through SetPaneStyle and
 * SetPaneText.
 */
#include "platform/ui/StatusBar.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/Resources.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

namespace {
// Pixels before the first pane and between neighbours; Layout counts it once per pane.
constexpr int kGap = 2;
constexpr int kPadding = 4;
}  // namespace

StatusBar::StatusBar()
{
    MapMessage(WM_IDLEUPDATECMDUI, [this](WPARAM w, LPARAM) -> LRESULT {
        UpdatePanes(static_cast<BOOL>(w));
        return 0;
    });
}

QWidget* StatusBar::CreateWidget(const QString&, DWORD, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setFocusPolicy(Qt::NoFocus);
    w->setAutoFillBackground(true);
    return w;
}

BOOL StatusBar::Create(Window* parent, DWORD style, UINT id)
{
    // The bar has no widget of its own yet, so the parent's font decides the height.
    const QFontMetrics fm(parent && parent->GetWidget() ? parent->GetWidget()->font() : QFont());
    const int h = fm.height() + 8;
    const RECT client = parent ? parent->GetClientRect() : RECT{};
    if (!Window::Create(QStringLiteral("msctls_statusbar32"), QString(), style | WS_CHILD,
                        RECT{0, client.bottom - h, client.right, client.bottom}, parent, id))
        return FALSE;
    // Set before RecalcLayout, so that the height is in place when the frame arranges its parts.
    GetWidget()->setMinimumHeight(h);
    if (auto* frame = dynamic_cast<FrameWnd*>(parent))
        frame->RecalcLayout();
    return TRUE;
}

BOOL StatusBar::SetIndicators(const UINT* ids, int count)
{
    m_panes.clear();
    const QFontMetrics fm(GetWidget() ? GetWidget()->font() : QFont());
    for (int i = 0; i < count; ++i) {
        Pane pane;
        pane.id = ids[i];
        if (pane.id != ID_SEPARATOR) {
            const QString text = Resources::LoadString(pane.id);
            // The string gives both the width and the first text: one 50 pixels wide makes a pane
            // of 58, with the padding on both sides.
            pane.width = text.isEmpty() ? 80 : fm.horizontalAdvance(text) + 2 * kPadding;
            pane.text = text;
        } else if (i == 0) {
            // A separator stretches here just when it comes first; a later one keeps width 0 and
            // the normal style until SetPaneInfo changes them.
            pane.style = SBPS_STRETCH | SBPS_NOBORDERS;
        }
        m_panes.push_back(pane);
    }
    Invalidate();
    return TRUE;
}

// The first pane with the id wins when several share it; -1 when none has it.
int StatusBar::CommandToIndex(UINT id) const
{
    for (std::size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id)
            return static_cast<int>(i);
    return -1;
}

UINT StatusBar::GetItemID(int index) const
{
    // The 0 for a bad index equals ID_SEPARATOR, so the result alone does not tell the two apart.
    return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].id : 0;
}

void StatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    Pane& p = m_panes[static_cast<std::size_t>(index)];
    p.id = id;
    p.style = style;
    p.width = width;
    Invalidate();
}

void StatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    if (index < 0 || index >= GetCount())
        return;
    const Pane& p = m_panes[static_cast<std::size_t>(index)];
    id = p.id;
    style = p.style;
    width = p.width;
}

UINT StatusBar::GetPaneStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].style : 0;
}

void StatusBar::SetPaneStyle(int index, UINT style)
{
    // An unchanged style returns early, which keeps the idle pass from repainting the bar each
    // time.
    if (index < 0 || index >= GetCount() || m_panes[static_cast<std::size_t>(index)].style == style)
        return;
    m_panes[static_cast<std::size_t>(index)].style = style;
    // The whole bar is repainted, because a change of SBPS_STRETCH moves the other panes too.
    Invalidate();
}

BOOL StatusBar::SetPaneText(int index, const QString& text, BOOL update)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    Pane& p = m_panes[static_cast<std::size_t>(index)];
    if (p.text == text)
        return TRUE;
    p.text = text;
    // Without update the text is stored and appears at the next paint, whatever causes it.
    if (update) {
        RECT r;
        GetItemRect(index, &r);
        InvalidateRect(&r);
    }
    return TRUE;
}

QString StatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].text : QString();
}

void StatusBar::SetPaneData(int index, std::uintptr_t data)
{
    if (index < 0 || index >= GetCount())
        return;
    // Unlike SetPaneText this repaints even when the value is the same.
    m_panes[static_cast<std::size_t>(index)].data = data;
    RECT r;
    GetItemRect(index, &r);
    InvalidateRect(&r);
}

// Example: a client width of 300 with a stretch pane and panes of 58 and 80. The fixed part is 60
// + 82 = 142, the stretch pane gets 300 - 142 - 2 = 156, and the panes span 2 to 158, 160 to 218
// and 220 to 300, ending flush with the right edge.
std::vector<RECT> StatusBar::Layout() const
{
    const RECT client = GetClientRect();
    std::vector<RECT> rects(m_panes.size());
    int fixed = 0;
    int stretch = -1;
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        // One pane stretches, the first with the style; further ones count with their own width.
        if ((m_panes[i].style & SBPS_STRETCH) && stretch < 0)
            stretch = static_cast<int>(i);
        else
            fixed += m_panes[i].width + kGap;
    }
    // When the fixed panes need more than the client width the stretch pane shrinks to 0 and the
    // last panes run past the right edge.
    const int stretchWidth = std::max(0, client.Width() - fixed - kGap);
    int x = kGap;
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        const int w = static_cast<int>(i) == stretch ? stretchWidth : m_panes[i].width;
        rects[i] = RECT{x, 2, x + w, std::max(2, client.bottom - 2)};
        x += w + kGap;
    }
    return rects;
}

void StatusBar::GetItemRect(int index, RECT* rect) const
{
    // A bad index gives an empty rectangle, not an error.
    const auto rects = Layout();
    *rect = index >= 0 && static_cast<std::size_t>(index) < rects.size() ? rects[static_cast<std::size_t>(index)] : RECT{};
}

void StatusBar::OnSize(UINT type, int cx, int cy)
{
    Window::OnSize(type, cx, cy);
    Invalidate();
}

void StatusBar::OnPaint()
{
    QWidget* w = GetClientWidget();
    QPainter painter(w);
    const auto rects = Layout();
    const QPalette& pal = w->palette();
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& p = m_panes[i];
        const RECT& r = rects[i];
        const QRect q(r.left, r.top, r.Width(), r.Height());
        if (!(p.style & SBPS_NOBORDERS))
            qDrawShadePanel(&painter, q, pal, !(p.style & SBPS_POPOUT), 1);
        // Tested before SBPS_DISABLED, so the owner draws its pane even when it is disabled. The
        // rectangle is one pixel smaller on each side to spare the panel's frame, and save and
        // restore keep the owner's painter settings from reaching the panes after it.
        if (p.style & SBPS_OWNERDRAW) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_STATUSBAR;
            dis.itemID = static_cast<UINT>(i);
            dis.hDC = &painter;
            dis.rcItem = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
            dis.itemData = p.data;
            painter.save();
            SendDrawItem(this, dis);
            painter.restore();
            continue;
        }
        // A disabled pane keeps its frame and loses its text.
        if (p.style & SBPS_DISABLED)
            continue;
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(q.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, p.text);
    }
}

namespace {

class PaneCmdUI final : public CmdUI {
public:
    using CmdUI::CmdUI;
};

}  // namespace

void StatusBar::UpdatePanes(BOOL disableIfNoHandler)
{
    Window* target = GetParentFrame();
    if (!target)
        target = GetParent();
    if (!target)
        return;
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        const UINT id = m_panes[i].id;
        if (id == ID_SEPARATOR)
            continue;
        PaneCmdUI ui(id, static_cast<int>(i));
        ui.DoUpdate(target, disableIfNoHandler != FALSE);
        // The size is tested again in case a handler shortened m_panes during DoUpdate.
        if (i >= m_panes.size())
            break;
        // Read after DoUpdate, so a style the handler set directly is kept. An answer the handler
        // did not give leaves its part of the style as it was.
        UINT style = m_panes[i].style;
        if (ui.Enabled())
            style = *ui.Enabled() ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
        // Checked means raised: OnPaint draws a pane sunken unless it has SBPS_POPOUT.
        if (ui.Checked())
            style = *ui.Checked() ? (style & ~SBPS_POPOUT) | SBPS_POPOUT : (style & ~SBPS_POPOUT);
        SetPaneStyle(static_cast<int>(i), style);
        if (ui.Text())
            SetPaneText(static_cast<int>(i), *ui.Text());
    }
}
