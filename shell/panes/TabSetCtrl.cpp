/*
 * Keeps a tab control's pages in step with a stored, ordered list of visible tabs. BuildTabSet
 * reads the list and creates the pages, ApplyTabsOrder rearranges them after the Tabs order
 * dialog, and SaveVisibleTabs destroys them and writes their names back. These share m_pages,
 * where an entry's order has to equal its tab's index in the control, because selection and the
 * menu's radio mark go through that number. m_offered also remembers the hidden names, so that the
 * dialog can offer them again.
 */
#include "shell/panes/TabSetCtrl.h"

#include "shell/panes/TabsOrderDlg.h"

#include "toolkit/colours/FontRegistry.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/TabNames.h"

#include "toolkit/resources/PanesSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kVisibleTabs = QStringLiteral("VisibleTabs");

}  // namespace

CTabSetCtrl::CTabSetCtrl(QString section) : m_section(std::move(section))
{
    MapCommand(ID_TABS_ORDER, [this] { OnTabsOrder(); });
}

CTabSetCtrl::~CTabSetCtrl()
{
    SaveVisibleTabs();
}

int CTabSetCtrl::FindPageIndex(const QString& name) const
{
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Takes the page out of m_pages only. Its tab in the control and the orders of the other pages
// stay as they are, so the caller has to lay the tabs out again if the strip lives on.
bool CTabSetCtrl::RemovePage(const QString& name)
{
    const int index = FindPageIndex(name);
    if (index < 0)
        return false;
    TabPageEntry& entry = m_pages[static_cast<std::size_t>(index)];
    if (entry.page) {
        // The registration is identified by name and window handle, so it goes while the handle is
        // still valid.
        RemoveFontRegistryEntry(name, entry.page->GetSafeHwnd());
        entry.page->DestroyWindow();
    }
    m_pages.erase(m_pages.begin() + index);
    return true;
}

void CTabSetCtrl::SaveVisibleTabs()
{
    if (m_saved)
        return;
    // Set before anything is destroyed: a second call, such as the base destructor's after a
    // derived one, returns at once and can't overwrite the stored names with the now empty list.
    m_saved = true;
    // In tab order. A page removed without the tabs laid out again leaves a gap in the orders; the names
    // left keep their order and close up, so that none is lost.
    std::stable_sort(m_pages.begin(), m_pages.end(),
                     [](const TabPageEntry& a, const TabPageEntry& b) { return a.order < b.order; });
    QStringList names;
    for (TabPageEntry& entry : m_pages) {
        names.append(entry.name);
        if (entry.page) {
            RemoveFontRegistryEntry(entry.name, entry.page->GetSafeHwnd());
            entry.page->DestroyWindow();
        }
    }
    m_pages.clear();
    // Pages Quote and News are stored as 'Quote,News' with the quotes included; without pages the
    // value is a null string.
    const QString value = names.isEmpty() ? QString() : QLatin1Char('\'') + names.join(QLatin1Char(',')) + QLatin1Char('\'');
    GetProfileWriter().WriteProfileString(m_section, kVisibleTabs, value);
}

void CTabSetCtrl::SelectPage(const QString& name)
{
    const int index = FindPageIndex(name);
    if (index < 0)
        return;
    // Runs only for a name that was found, so asking for a hidden page has no side effect. The tab
    // is then addressed by order, not by the entry's position in m_pages.
    PrepareSelectPage();
    SelectTab(m_pages[static_cast<std::size_t>(index)].order);
}

void CTabSetCtrl::BuildTabSet(const std::vector<QString>& offered, const std::vector<QString>& onRequest)
{
    m_pages.clear();
    m_offered.clear();
    const QString value = ReadVisibleTabs();
    const std::vector<QString> visible = SplitVisibleTabs(value);
    const auto named = [&](const QString& name) { return std::find(visible.begin(), visible.end(), name) != visible.end(); };
    for (const QString& name : offered) {
        m_offered.push_back(name);
        // An empty stored value shows every offered tab. The order given here is provisional and
        // is replaced below when there is a stored list.
        if (value.isEmpty() || named(name))
            m_pages.push_back(CreatePage(name, static_cast<int>(m_pages.size())));
        OnTabOffered(name);
    }
    // These tabs appear only when the stored list names them, so an empty list leaves them out.
    // They still join m_offered, which lets the Tabs order dialog show them as hidden.
    for (const QString& name : onRequest) {
        m_offered.push_back(name);
        if (named(name))
            m_pages.push_back(CreatePage(name, static_cast<int>(m_pages.size())));
    }
    if (value.isEmpty()) {
        for (const TabPageEntry& entry : m_pages)
            AppendTab(entry);
    } else {
        // A name given twice keeps its first place: the program never writes one twice.
        std::vector<bool> placed(m_pages.size(), false);
        int order = 0;
        // With pages A and B and a stored list of B, X, A, B, B gets order 0, X has no page and is
        // skipped, A gets 1 and the second B is skipped. Orders therefore rise without gaps,
        // matching the tabs as they are appended.
        for (const QString& name : visible) {
            const int index = FindPageIndex(name);
            if (index < 0 || placed[static_cast<std::size_t>(index)])
                continue;
            placed[static_cast<std::size_t>(index)] = true;
            TabPageEntry& entry = m_pages[static_cast<std::size_t>(index)];
            entry.order = order++;
            AppendTab(entry);
        }
    }
    if (GetItemCount() > 0)
        SelectTab(0);
    // Sorted only now, because placed is indexed by position in m_pages and moving entries inside
    // the loop would mix them up.
    std::stable_sort(m_pages.begin(), m_pages.end(),
                     [](const TabPageEntry& a, const TabPageEntry& b) { return a.order < b.order; });
}

QString CTabSetCtrl::ReadVisibleTabs()
{
    return ReadProfileString(m_section, kVisibleTabs);
}

void CTabSetCtrl::OnTabOffered(const QString&) {}

void CTabSetCtrl::AppendTab(const TabPageEntry& entry)
{
    // The entry's order isn't passed on, so callers have to append in rising order for orders and
    // tab indices to agree.
    InsertPage(-1, GetTabDisplayName(entry.name), entry.page.get());
}

void CTabSetCtrl::PrepareSelectPage() {}

void CTabSetCtrl::MapPageCommand(UINT id, const QString& name)
{
    // Both handlers keep the name and look the page up at each call, so they stay right after
    // pages are reordered, hidden or made again.
    MapCommand(id, [this, name] { SelectPage(name); });
    MapUpdateCommand(id, [this, name](CmdUI* ui) { OnUpdatePageCommand(ui, name); });
}

void CTabSetCtrl::OnUpdatePageCommand(CmdUI* ui, const QString& name)
{
    const int index = FindPageIndex(name);
    if (index < 0)
        return;
    ui->SetRadio(GetCurSel() == m_pages[static_cast<std::size_t>(index)].order);
}

void CTabSetCtrl::OnRButtonDown(UINT, POINT point)
{
    Menu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, ID_TABS_ORDER, MakeLocalizedString(IDS_MNU_TABSORD));
    // TrackPopupMenu takes screen coordinates. The chosen item comes back to this control as
    // ID_TABS_ORDER, which the constructor maps to OnTabsOrder.
    ClientToScreen(&point);
    menu.TrackPopupMenu(TPM_LEFTBUTTON, point.x, point.y, this);
}

void CTabSetCtrl::OnDestroy()
{
    // Done before the base handler, while the page handles are still there. The entries stay in
    // m_pages, so SaveVisibleTabs can still store their names later.
    for (const TabPageEntry& entry : m_pages)
        if (entry.page)
            RemoveFontRegistryEntry(entry.name, entry.page->GetSafeHwnd());
    CFETabCtrl::OnDestroy();
}

void CTabSetCtrl::OnTabsOrder()
{
    CTabsOrderDlg dialog(this);
    // Hidden tabs are numbered after the shown ones: three shown tabs have keys 0 to 2, and two
    // hidden ones get 3 and 4.
    int hiddenKey = static_cast<int>(m_pages.size());
    for (const QString& name : m_offered) {
        const int index = FindPageIndex(name);
        if (index >= 0)
            dialog.AddTab(name, m_pages[static_cast<std::size_t>(index)].order, true);
        else
            dialog.AddTab(name, hiddenKey++, false);
    }
    if (dialog.DoModal() != IDOK)
        return;
    ApplyTabsOrder(dialog.GetShownNames(), dialog.GetHiddenNames());
}

void CTabSetCtrl::ApplyTabsOrder(const std::vector<QString>& shown, const std::vector<QString>& hidden)
{
    // The tabs go first, so that the control holds none for the pages destroyed next.
    DeleteAllItems();
    for (const QString& name : hidden)
        RemovePage(name);
    std::vector<TabPageEntry> pages;
    for (const QString& name : shown) {
        const int order = static_cast<int>(pages.size());
        const int index = FindPageIndex(name);
        if (index >= 0) {
            TabPageEntry& entry = m_pages[static_cast<std::size_t>(index)];
            entry.order = order;
            // A page that stays shown is moved over, not made again, so it keeps its window and
            // contents. Erasing its old entry leaves in m_pages only pages that shown has not
            // named.
            pages.push_back(std::move(entry));
            m_pages.erase(m_pages.begin() + index);
        } else {
            pages.push_back(CreatePage(name, order));
        }
    }
    // A page named by neither list (none is, from the dialog) goes as a hidden one would.
    while (!m_pages.empty())
        RemovePage(m_pages.front().name);
    m_pages = std::move(pages);
    for (const TabPageEntry& entry : m_pages)
        AppendTab(entry);
    const RECT client = GetClientRect();
    // The control's size has not changed, so a WM_SIZE with the present size is sent to have the
    // new set of pages laid out.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<unsigned>(client.Width()), static_cast<unsigned>(client.Height())));
    if (!m_pages.empty()) {
        std::stable_sort(m_pages.begin(), m_pages.end(),
                         [](const TabPageEntry& a, const TabPageEntry& b) { return a.order < b.order; });
        SelectTab(0);
    }
    // Called last, so the handler finds the new pages in place and the first one selected.
    if (m_tabsOrderHandler)
        m_tabsOrderHandler();
}
