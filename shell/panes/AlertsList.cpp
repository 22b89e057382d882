/*
 * Connects the upper tab strip's alert box with an engine that so far passes opened alerts to a
 * registered callback. CAlertsList owns the engine and the engine holds the box, so creating the
 * window goes through both. The box works out its own height from the list font's row height, and
 * its parent lays out again after a toggle.
 */
#include "shell/panes/AlertsList.h"

#include "shell/panes/PageFactory.h"

#include "platform/ui/WinDefs.h"

CAlertsList* g_pAlertsList = nullptr;

namespace {

const StandInPage kAlertBoxStandIn{u"The alert box", 0, 0xFFFF, u"", kNoDrops, SIZE{0, 0}, u""};
const StandInPage kAlertManagerStandIn{u"", 0, 0xFFFF, u"", kNoDrops, SIZE{0, 0}, u""};

}  // namespace

CAlertsListWnd::CAlertsListWnd() : CStandInWnd(kAlertBoxStandIn), m_nRowHeight(ListFontRowHeight()) {}

BOOL CAlertsListWnd::CreateBox(UINT id, Window* parent, const RECT& rect)
{
    return Create(QString(), QStringLiteral("AlertList"), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                  rect, parent, id);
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
    // With a row height of 16, a client height of 40 counts as 32 and collapses to 1; a height of
    // 1 counts as 0 and opens to 16. A box that was several rows high therefore comes back with
    // one row.
    const int height = GetFullRowsHeight() >= m_nRowHeight ? 1 : m_nRowHeight;
    MoveWindow(box.left, box.bottom - height, box.right - box.left, height);
    const RECT client = parent->GetClientRect();
    parent->PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
}

void CAlertsListImpl::MarkMMRuleIssue(const QString&, bool) {}

int CAlertsListImpl::OpenAlert(int kind, CDataDriver* records)
{
    if (!m_handler || kind == 0)
        return 0;
    return m_handler(kind, m_handlerDatum, records);
}

CAlertsList::CAlertsList() : m_pImpl(std::make_unique<CAlertsListImpl>(*this)) {}

CAlertsList::~CAlertsList()
{
    // Another instance may be registered by now, and its pointer must survive this destructor.
    if (g_pAlertsList == this)
        g_pAlertsList = nullptr;
}

BOOL CAlertsList::CreateBox(UINT id, Window* parent, const RECT& rect)
{
    return m_pImpl->GetBox().CreateBox(id, parent, rect);
}

void CAlertsList::RunAlertManager(Window* owner)
{
    ShowStandInBox(owner, QStringLiteral("Alerts"), kAlertManagerStandIn);
}
