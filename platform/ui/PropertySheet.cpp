/*
 * Builds a tabbed dialog in memory and moves between its pages. A tab click, a key or a call ends
 * in ShowPage, which creates the page if needed, lays it over the tab's display area and makes it
 * active. Leaving a page is checked by the TCN_SELCHANGING handler, TurnPage and Apply, not by
 * SetActivePage or ShowPage. m_pages and the tabs keep the same order, and m_active indexes both,
 * with -1 for none. Pages are held by plain pointer and not owned, so they must outlive their stay
 * in the sheet.
 */
#include "platform/ui/PropertySheet.h"

#include "platform/ui/PropertyPage.h"

#include <QWidget>

#include <algorithm>

// --- sheet -----------------------------------------------------------------------------------------

namespace {
constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kTabHeader = 14;
}  // namespace

PropertySheet::PropertySheet(const QString& caption, Window* parent, UINT selectPage)
    : Dialog(0, parent), m_caption(caption), m_startPage(selectPage)
{
    MapCommand(ID_APPLY_NOW, [this] { Apply(); });
    // TRUE in the result vetoes the tab change, so a page that fails OnKillActive stays current.
    MapNotify(TCN_SELCHANGING, AFX_IDC_TAB_CONTROL, [this](NMHDR*, LRESULT* result) {
        PropertyPage* page = GetActivePage();
        *result = page && page->m_hWnd && !page->OnKillActive() ? TRUE : FALSE;
    });
    MapNotify(TCN_SELCHANGE, AFX_IDC_TAB_CONTROL, [this](NMHDR*, LRESULT*) { ShowPage(m_tab.GetCurSel()); });
}

PropertySheet::~PropertySheet()
{
    // The window goes first, while the pages still point to this sheet; then they are unlinked,
    // not deleted.
    if (m_hWnd)
        DestroyWindow();
    for (PropertyPage* p : m_pages)
        p->m_sheet = nullptr;
}

void PropertySheet::AddPage(PropertyPage* page)
{
    if (!page || GetPageIndex(page) >= 0)
        return;
    page->m_sheet = this;
    m_pages.push_back(page);
    // Before the window exists there is no tab to add; OnInitDialog adds one for each page
    // collected so far.
    if (m_hWnd)
        m_tab.InsertItem(m_tab.GetItemCount(), page->GetCaption());
}

void PropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    PropertyPage* page = m_pages[static_cast<std::size_t>(index)];
    if (page->m_hWnd)
        page->DestroyWindow();
    page->m_sheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    if (m_hWnd) {
        m_tab.DeleteItem(index);
        if (m_active == index) {
            // Cleared first, or SetActivePage would take the page that moved into this index for
            // the one already shown: removing 1 of 0, 1, 2 makes the old 2 the new 1.
            m_active = -1;
            if (!m_pages.empty())
                SetActivePage(std::min(index, GetPageCount() - 1));
        } else if (m_active > index) {
            // The active page has moved one place down: with 2 active, removing 0 leaves it at 1.
            --m_active;
        }
    }
}

PropertyPage* PropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int PropertySheet::GetPageIndex(const PropertyPage* page) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

PropertyPage* PropertySheet::GetActivePage() const
{
    return GetPage(m_active);
}

void PropertySheet::SetTitle(const QString& title)
{
    m_caption = title;
    if (m_hWnd)
        SetWindowText(title);
}

DialogTemplate PropertySheet::BuildTemplate(DWORD style) const
{
    DialogTemplate t;
    t.caption = m_caption;
    t.style = style;
    int pageWidth = 212;
    int pageHeight = 114;
    for (PropertyPage* p : m_pages) {
        if (const DialogTemplate* pt = Resources::FindDialog(p->m_nIDTemplate)) {
            pageWidth = std::max(pageWidth, pt->rect.Width());
            pageHeight = std::max(pageHeight, pt->rect.Height());
            t.fontName = pt->fontName;
            t.fontPointSize = pt->fontPointSize;
        }
    }
    // With the least page size, 212 by 114, the tab is {7, 7, 223, 139}, the buttons start at 146
    // and the sheet is 230 by 167.
    const RECT tab{kMargin, kMargin, kMargin + pageWidth + 4, kMargin + pageHeight + kTabHeader + 4};
    const int buttonsTop = tab.bottom + kMargin;
    const int width = tab.right + kMargin;
    t.rect = RECT{0, 0, width, buttonsTop + kButtonHeight + kMargin};
    t.items.push_back({static_cast<int>(AFX_IDC_TAB_CONTROL), QStringLiteral("AFX_IDC_TAB_CONTROL"), QStringLiteral("SysTabControl32"),
                       QString(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, tab});
    // Buttons are laid from the right edge inwards, so the list below runs backwards: in a sheet
    // 230 wide Apply takes 173 to 223, Cancel 119 to 169 and OK 65 to 115. Without Apply the other
    // two move right.
    int right = width - kMargin;
    auto button = [&](int id, const QString& symbol, const QString& text, DWORD extra) {
        t.items.push_back({id, symbol, QStringLiteral("BUTTON"), text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | extra, 0,
                           RECT{right - kButtonWidth, buttonsTop, right, buttonsTop + kButtonHeight}});
        right -= kButtonWidth + 4;
    };
    std::vector<std::tuple<int, QString, QString, DWORD>> buttons;
    if (!(m_dwFlags & PSH_NOAPPLYNOW))
        buttons.emplace_back(static_cast<int>(ID_APPLY_NOW), QStringLiteral("ID_APPLY_NOW"), QStringLiteral("&Apply"), WS_DISABLED);
    buttons.emplace_back(IDCANCEL, QStringLiteral("IDCANCEL"), QStringLiteral("Cancel"), 0);
    buttons.emplace_back(IDOK, QStringLiteral("IDOK"), QStringLiteral("OK"), BS_DEFPUSHBUTTON);
    for (const auto& [id, symbol, text, extra] : buttons)
        button(id, symbol, text, extra);
    // Tab order: the tab control, then OK, Cancel, Apply.
    std::reverse(t.items.begin() + 1, t.items.end());
    return t;
}

intptr_t PropertySheet::DoModal()
{
    InitModalIndirect(BuildTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
    const intptr_t result = Dialog::DoModal();
    m_active = -1;
    return result;
}

BOOL PropertySheet::PreTranslateMessage(MSG* msg)
{
    const bool pageKey = msg->wParam == VK_TAB || msg->wParam == VK_NEXT || msg->wParam == VK_PRIOR;
    // GetKeyState is negative while the key is held, so page keys without Ctrl go to the dialog as
    // usual.
    if (msg->message != WM_KEYDOWN || !pageKey || GetKeyState(VK_CONTROL) >= 0)
        return Dialog::PreTranslateMessage(msg);
    const bool back = msg->wParam == VK_PRIOR || (msg->wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
    TurnPage(back ? -1 : 1);
    return TRUE;
}

void PropertySheet::TurnPage(int step)
{
    const int count = GetPageCount();
    if (count < 2)
        return;
    PropertyPage* leaving = GetActivePage();
    // SetActivePage does not ask the page it leaves, so it is asked here.
    if (leaving && leaving->m_hWnd && !leaving->OnKillActive())
        return;
    const Window* focus = GetFocus();
    // Worked out before the switch, because ShowPage hides the page that holds the focus.
    const bool focusLeaves = focus && leaving && leaving->m_hWnd && (focus == leaving || leaving->IsChild(focus));
    // Adding count keeps the sum from going negative: with 3 pages, back from 0 gives (0 - 1 + 3)
    // % 3 = 2.
    SetActivePage(((m_active < 0 ? 0 : m_active) + step + count) % count);
    // The keyboard stays in the sheet: on the tabs, as after a click on one.
    if (focusLeaves)
        m_tab.SetFocus();
}

BOOL PropertySheet::Create(Window* parent, DWORD style)
{
    if (parent)
        m_pParentWnd = parent;
    return CreateIndirect(BuildTemplate(style), m_pParentWnd);
}

BOOL PropertySheet::OnInitDialog()
{
    Dialog::OnInitDialog();
    m_active = -1;
    if (Window* tab = GetDlgItem(static_cast<int>(AFX_IDC_TAB_CONTROL)))
        m_tab.SubclassWindow(tab->GetSafeHwnd());
    for (PropertyPage* p : m_pages)
        m_tab.InsertItem(m_tab.GetItemCount(), p->GetCaption());
    int start = static_cast<int>(m_startPage);
    if (start < 0 || start >= GetPageCount())
        start = 0;
    if (!m_pages.empty())
        SetActivePage(start);
    return TRUE;
}

bool PropertySheet::ShowPage(int index)
{
    PropertyPage* page = GetPage(index);
    if (!page)
        return false;
    if (PropertyPage* old = GetActivePage(); old && old != page && old->m_hWnd)
        old->ShowWindow(SW_HIDE);
    if (!page->m_hWnd) {
        const DialogTemplate* found = Resources::FindDialog(page->m_nIDTemplate);
        if (!found)
            return false;
        // The stored template stays untouched; the copy turns a popup dialog into a child without
        // a caption, placed at 0, 0.
        DialogTemplate t = *found;
        t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_SYSMENU | DS_MODALFRAME)) | WS_CHILD | DS_CONTROL;
        t.rect = RECT{0, 0, t.rect.Width(), t.rect.Height()};
        if (!page->CreateIndirect(t, this))
            return false;
    }
    RECT area;
    // From the tab's screen rectangle to the sheet's client coordinates, then in to the space the
    // tab headers leave.
    m_tab.GetWindowRect(&area);
    ScreenToClient(&area);
    m_tab.AdjustRect(FALSE, &area);
    page->MoveWindow(area);
    // The page is a sibling of the tab control and has to lie above it to be seen.
    page->GetWidget()->raise();
    // Set before OnSetActive, so that GetActivePage already gives this page there.
    m_active = index;
    page->ShowWindow(SW_SHOW);
    page->OnSetActive();
    return true;
}

BOOL PropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    // Without a window the index is only remembered, for OnInitDialog to use.
    if (!m_hWnd) {
        m_startPage = static_cast<UINT>(index);
        return TRUE;
    }
    if (index == m_active)
        return TRUE;
    m_tab.SetCurSel(index);
    return ShowPage(index) ? TRUE : FALSE;
}

void PropertySheet::PageModified()
{
    bool any = false;
    for (PropertyPage* p : m_pages)
        any = any || (p->m_hWnd && p->IsModified());
    if (Window* apply = GetDlgItem(static_cast<int>(ID_APPLY_NOW)))
        apply->EnableWindow(any);
}

BOOL PropertySheet::Apply()
{
    PropertyPage* active = GetActivePage();
    if (active && active->m_hWnd && !active->OnKillActive())
        return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        PropertyPage* p = m_pages[static_cast<std::size_t>(i)];
        if (!p->m_hWnd)
            continue;  // never shown: nothing to apply
        // Pages before a refusing one stay applied with their flags cleared; those after it are
        // not asked.
        if (!p->OnApply()) {
            SetActivePage(i);
            return FALSE;
        }
        p->m_modified = false;
    }
    PageModified();
    return TRUE;
}

void PropertySheet::OnOK()
{
    if (Apply())
        EndDialog(IDOK);
}

void PropertySheet::OnCancel()
{
    // Every created page is asked before any is reset, so a refusal leaves none of them reset.
    for (PropertyPage* p : m_pages)
        if (p->m_hWnd && !p->OnQueryCancel())
            return;
    for (PropertyPage* p : m_pages)
        if (p->m_hWnd)
            p->OnReset();
    EndDialog(IDCANCEL);
}

BOOL PropertySheet::PressButton(int button)
{
    // Takes the WM_COMMAND route of a click; TRUE tells only that the button code is known, not
    // that Apply succeeded.
    switch (button) {
    case PSBTN_OK: SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); return TRUE;
    case PSBTN_CANCEL: SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); return TRUE;
    case PSBTN_APPLYNOW: SendMessage(WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED), 0); return TRUE;
    default: return FALSE;
    }
}
