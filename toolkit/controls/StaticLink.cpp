#include "toolkit/controls/StaticLink.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dc.h"
#include "platform/ui/DesktopServices.h"

#include <QWidget>

#include <atomic>

namespace {

std::atomic<bool> g_bLinkVisited{false};

}  // namespace

CStaticLink::CStaticLink()
{
    m_hollow.CreateHollowBrush();
    MapReflectCommand(STN_CLICKED, [this] { return OnClicked(); });
}

bool CStaticLink::IsVisited()
{
    return g_bLinkVisited.load();
}

void CStaticLink::SetVisited(bool visited)
{
    g_bLinkVisited = visited;
}

void CStaticLink::PreSubclassWindow()
{
    Static::PreSubclassWindow();
    if (QWidget* widget = GetClientWidget())
        widget->setCursor(Qt::PointingHandCursor);
}

const Brush* CStaticLink::CtlColor(Dc* dc, UINT)
{
    if (!(GetStyle() & SS_NOTIFY))
        ModifyStyle(0, SS_NOTIFY);
    if ((GetStyle() & SS_TYPEMASK) > SS_RIGHT || !dc)
        return nullptr;
    if (!m_font.IsValid()) {
        LOGFONT lf = QFontToLogFont(GetFont(), DeviceDpiY(GetWidget()));
        lf.lfUnderline = 1;
        m_font.CreateFontIndirect(lf);
        SetFont(m_font.ToQFont(DeviceDpiY(GetWidget())));
    }
    dc->SelectObject(m_font);
    dc->SetTextColor(IsVisited() ? m_crVisited : m_crUnvisited);
    dc->SetBkMode(TRANSPARENT);
    return &m_hollow;
}

bool CStaticLink::OnClicked()
{
    if (m_strLink.isEmpty())
        m_strLink = GetWindowText();
    if (!OpenWithDesktop(m_strLink)) {
        MessageBeep(0);
        return true;
    }
    SetVisited(true);
    Invalidate();
    return true;
}
