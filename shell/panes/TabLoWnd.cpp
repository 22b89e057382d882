/*
 * Runs the lower strip of entry pages: the page factory supplies the rows, CreatePage turns a row
 * into a page, and menu commands or other windows select pages by name or kind. Create makes the
 * control first and then builds the tabs. Selecting a page, pressing the tab row or completing a
 * drop asks m_pPane, which may be null, to open the pane's lower row.
 */
#include "shell/panes/TabLoWnd.h"

#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kMinSizeMargin = 15;

const LowerPageRow* FindKind(int kind)
{
    // Refused before the search, so that a row whose entryKind is 0 can't be opened by kind.
    if (kind == 0)
        return nullptr;
    for (const LowerPageRow& row : LowerPageRows())
        if (row.entryKind == kind)
            return &row;
    return nullptr;
}

}  // namespace

// The tab row is a control of its own: a left press on it is seen here before the row takes it.
class TabRowPressWatch : public QObject {
public:
    explicit TabRowPressWatch(CTabLoWnd& strip) : m_strip(strip) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_strip.OnTabRowPressed();
        // The base filter returns false, so the press still goes on to the tab row and selects a
        // tab as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    CTabLoWnd& m_strip;
};

CTabLoWnd::CTabLoWnd(StreamRegistry& registry) : CTabSetCtrl(QStringLiteral("TabLoWnd")), m_context{registry}
{
    for (const LowerPageRow& row : LowerPageRows())
        MapPageCommand(row.command, QString::fromUtf16(row.name));
    // A command whose name has no tab does nothing when chosen, because SelectPage returns when it
    // can't find the name.
    for (const AbsentPageCommand& command : LowerAbsentPageCommands())
        MapPageCommand(command.command, QString::fromUtf16(command.name));
}

CTabLoWnd::~CTabLoWnd()
{
    // Called here as well as in the base destructor, because the pages were made with m_context
    // and should go while that member and the strip's window still exist.
    SaveVisibleTabs();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CTabLoWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                       Window* parent, UINT id)
{
    if (!CTabSetCtrl::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    std::vector<QString> offered;
    for (const LowerPageRow& row : LowerPageRows())
        offered.push_back(QString::fromUtf16(row.name));
    BuildTabSet(offered);
    return TRUE;
}

int CTabLoWnd::OnCreate(CREATESTRUCT* cs)
{
    if (CTabSetCtrl::OnCreate(cs) == -1)
        return -1;
    // The strip owns the filter and never removes it by hand: Qt drops an event filter when the
    // filter object is deleted. Without a tab bar the strip works on, with no watch.
    if (QTabBar* row = GetWidget() ? GetWidget()->findChild<QTabBar*>() : nullptr) {
        m_rowWatch = std::make_unique<TabRowPressWatch>(*this);
        row->installEventFilter(m_rowWatch.get());
    }
    return 0;
}

// An entry with its name and order comes back in every case. An unknown name leaves page null, and
// a page without a window gets neither help context nor control id.
TabPageEntry CTabLoWnd::CreatePage(const QString& name, int order)
{
    TabPageEntry entry;
    entry.name = name;
    entry.order = order;
    const LowerPageRow* row = FindLowerPageRow(name);
    if (!row)
        return entry;
    entry.page = MakeLowerPage(*row, m_context, this);
    if (!entry.page || !entry.page->GetSafeHwnd())
        return entry;
    entry.page->SendMessage(WM_FE_SETHELPCONTEXT, static_cast<WPARAM>(row->helpContext));
    if (row->windowId != 0)
        entry.page->SetDlgCtrlID(row->windowId);
    return entry;
}

Window* CTabLoWnd::GetPageByName(const QString& name) const
{
    const int index = FindPageIndex(name);
    // Null also for a tab that is present but whose page could not be made.
    return index < 0 ? nullptr : GetPageList()[static_cast<std::size_t>(index)].page.get();
}

int CTabLoWnd::OpenEntryPage(CDataDriver* records, CTabLoWnd* strip, int kind)
{
    if (!strip || !strip->GetSafeHwnd())
        return 0;
    const LowerPageRow* row = FindKind(kind);
    if (!row)
        return 0;
    const QString name = QString::fromUtf16(row->name);
    Window* page = strip->GetPageByName(name);
    if (!page)
        return 1;
    // Selected before the records are handed over, so the lower row has been asked to expand by
    // the time the page receives them.
    strip->SelectPage(name);
    if (kind >= 1 && kind <= 5)
        PageDataDropped(page, records);
    return 1;
}

SIZE CTabLoWnd::CalcMinSize()
{
    SIZE size{0, 0};
    for (const TabPageEntry& entry : GetPageList()) {
        const SIZE page = PageMinSize(entry.page.get());
        RECT tab{0, 0, 0, 0};
        GetItemRect(entry.order, &tab);
        size.cx = std::max(size.cx, page.cx);
        // A page 60 high under a tab 22 high asks for 60 + 22 + 15 = 97. Width and height are
        // maximised separately, so they may come from different pages.
        size.cy = std::max(size.cy, page.cy + (tab.bottom - tab.top) + kMinSizeMargin);
    }
    return size;
}

void CTabLoWnd::PrepareSelectPage()
{
    if (m_pPane)
        m_pPane->ExpandLowerRow();
}

void CTabLoWnd::OnLButtonDown(UINT flags, POINT point)
{
    // Expands the row before the base handles the press; presses on the tab row itself arrive
    // through TabRowPressWatch instead.
    OnTabRowPressed();
    CTabSetCtrl::OnLButtonDown(flags, point);
}

void CTabLoWnd::OnTabRowPressed()
{
    if (m_pPane)
        m_pPane->SetLowerRowExpanded(true);
}

BOOL CTabLoWnd::DropOnCurrentTab(DataObject* data, DROPEFFECT effect, int x, int y)
{
    // The base goes first, so a refused drop leaves the lower row as it was.
    const BOOL taken = CTabSetCtrl::DropOnCurrentTab(data, effect, x, y);
    if (taken && m_pPane)
        m_pPane->SetLowerRowExpanded(true);
    return taken;
}

UINT CTabLoWnd::GetNewWindowCommand()
{
    return IDC_SEPARATOR;
}
