/*
 * Hosts the Registry table's list as a page of its own. The table object is opened in the
 * constructor, before any window exists; Create then adds the page and list windows, and OnSize
 * keeps the list as large as the page.
 */
#include "shell/RegistryWnd.h"

#include "toolkit/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

namespace {

constexpr UINT kRegistryText = 123;

}  // namespace

CRegistryWnd::CRegistryWnd(StreamRegistry& registry) : CFECurWnd(0), m_header(kListFlags, registry)
{
    m_header.GetDataObject()->Open(1);
}

CRegistryWnd::~CRegistryWnd()
{
    // Destroying the window here lets the list go while the members it uses are still alive.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CRegistryWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                          Window* parent, UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!m_header.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, this, kListId))
        return FALSE;
    const RECT client = GetClientRect();
    // Runs the first layout by hand, since OnSize ignores a list without a window.
    OnSize(SIZE_RESTORED, client.right - client.left, client.bottom - client.top);
    return TRUE;
}

UINT CRegistryWnd::GetNewWindowCommand()
{
    return ID_WINDOW_REGISTRY;
}

QString CRegistryWnd::GetNewWindowText()
{
    return MakeLocalizedString(kRegistryText);
}

void CRegistryWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (m_header.GetSafeHwnd())
        m_header.MoveWindow(0, 0, cx, cy);
}
