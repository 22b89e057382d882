/*
 * Shows the page window carried by the current tab and hides the others. A click arrives as a
 * selection notification, while code and drags go through SelectTab; both end in ShowTab. Drags
 * make a round trip: the registered nested target calls the virtual DragOverTab or
 * DropOnCurrentTab, whose versions here call the general tab target, which selects through
 * SelectTab and asks the current page's client. The font is read in OnCreate and written in
 * OnDestroy, both under QuerySettingsKey, so a subclass that names its own key must still be alive
 * at both.
 */
#include "toolkit/FETabCtrl.h"

#include "toolkit/AppHelp.h"
#include "toolkit/DragDropClient.h"
#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/FECurWnd.h"
#include "toolkit/colours/FontText.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/ToolkitProtocol.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/post/PrivateMessages.h"

namespace {

const QString kTabFontSection = QStringLiteral("Font");

}  // namespace

// Runs while the owner is still being constructed, so the callbacks only capture a reference to
// it. The page is looked up at each call, and one that is no IDragDropClient, or no page at all,
// comes out as null.
CFETabCtrl::CFETabDropTarget::CFETabDropTarget(CFETabCtrl& owner)
    : ::CFETabDropTarget(
          owner, [&owner](int index) { owner.SelectTab(index); },
          [&owner]() -> IDragDropClient* { return dynamic_cast<IDragDropClient*>(owner.GetCurrentPage()); }),
      m_owner(owner)
{
}

DROPEFFECT CFETabCtrl::CFETabDropTarget::OnDragOver(QWidget*, DataObject* data, DWORD keyState, POINT point)
{
    return m_owner.DragOverTab(data, keyState, point.x, point.y);
}

BOOL CFETabCtrl::CFETabDropTarget::OnDrop(QWidget*, DataObject* data, DROPEFFECT effect, POINT point)
{
    return m_owner.DropOnCurrentTab(data, effect, point.x, point.y);
}

CFETabCtrl::CFETabCtrl() : m_dropTarget(*this)
{
    // The list font is the default; OnCreate replaces it only when the profile holds a font text.
    CFECurWnd::CListFont().GetLogFont(&m_logFont);
    MapMessage(WM_FE_SETHELPCONTEXT, &CFETabCtrl::OnSetHelpContext);
    MapMessage(WM_FE_BUILDCONTEXTMENU, &CFETabCtrl::OnBuildContextMenu);
    MapReflectNotify(TCN_SELCHANGE, [this](NMHDR*, LRESULT* result) {
        ShowTab(GetCurSel());
        *result = 0;
        return true;
    });
    MapCommand(ID_EDIT_PASTE, &CFETabCtrl::OnPaste);
    MapUpdateCommand(ID_EDIT_PASTE, &CFETabCtrl::OnUpdatePaste);
}

CFETabCtrl::~CFETabCtrl()
{
    // Destroyed here, while the control's handlers still have their window.
    if (GetSafeHwnd())
        DestroyWindow();
    m_dropTarget.Revoke();
}

BOOL CFETabCtrl::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                        Window* parent, UINT id)
{
    if (!Window::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    m_dropTarget.Revoke();  // the widget of an earlier creation may not be gone yet
    m_dropTarget.Register(GetWidget());
    return TRUE;
}

int CFETabCtrl::InsertPage(int index, const QString& caption, Window* page)
{
    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = caption;
    // The item stores the page's handle, not its pointer, so GetPage looks the window up anew each
    // time; 0 stands for a tab without a page.
    item.lParam = page ? page->GetSafeHwnd().ToParam() : 0;
    const int at = InsertItem(index < 0 ? GetItemCount() : index, item);
    if (at < 0 || !page || !page->GetSafeHwnd())
        return at;
    // Over the display area from the start, so that a page never covers the tabs.
    RECT display = GetClientRect();
    AdjustRect(FALSE, &display);
    page->MoveWindow(display, TRUE);
    return at;
}

Window* CFETabCtrl::GetPage(int index) const
{
    TCITEM item;
    item.mask = TCIF_PARAM;
    if (index < 0 || !GetItem(index, &item) || item.lParam == 0)
        return nullptr;
    return FromHandle(Hwnd::FromParam(static_cast<std::uint64_t>(item.lParam)));
}

// --- the toolkit's operations

void CFETabCtrl::ShowTab(int index)
{
    // A tab without a page, or an index of -1, gives null here: every page is then hidden and no
    // focus is set.
    Window* shown = GetPage(index);
    for (int i = 0; i < GetItemCount(); ++i) {
        Window* page = GetPage(i);
        if (page && page != shown)
            page->ShowWindow(SW_HIDE);
    }
    if (!shown)
        return;
    shown->ShowWindow(SW_SHOW);
    shown->SetFocus();
}

void CFETabCtrl::SelectTab(int index)
{
    SetCurSel(index);
    ShowTab(index);
}

UINT CFETabCtrl::GetNewWindowCommand()
{
    return 0xFFFF;
}

QString CFETabCtrl::GetNewWindowText()
{
    return {};
}

DROPEFFECT CFETabCtrl::DragOverTab(DataObject* data, DWORD keyState, int x, int y)
{
    // The qualified name calls the base target's code directly. A plain m_dropTarget.OnDragOver
    // would reach the nested override, which calls DragOverTab again without end.
    return m_dropTarget.::CFETabDropTarget::OnDragOver(GetWidget(), data, keyState, POINT{x, y});
}

BOOL CFETabCtrl::DropOnCurrentTab(DataObject* data, DROPEFFECT effect, int x, int y)
{
    return m_dropTarget.::CFETabDropTarget::OnDrop(GetWidget(), data, effect, POINT{x, y});
}

bool CFETabCtrl::AcceptsMultiRows()
{
    return false;
}

const AcceptedDrop* CFETabCtrl::GetAcceptedDrops()
{
    return kNoDrops;
}

BOOL CFETabCtrl::CanAcceptData(const RecordDataObject* data, DWORD, int, int)
{
    // Key state and position play no part; a subclass changes the answer through GetAcceptedDrops
    // and AcceptsMultiRows.
    return AcceptsRecordSet(GetAcceptedDrops(), AcceptsMultiRows(), data) ? TRUE : FALSE;
}

int CFETabCtrl::DropData(const RecordDataObject* data, DROPEFFECT, int x, int y)
{
    return TakeRecordSet(data, [&](CDataDriver* records) { return OnDataDropped(records, x, y); });
}

int CFETabCtrl::OnDataDropped(CDataDriver*, int, int)
{
    return 0;
}

QString CFETabCtrl::QuerySettingsKey()
{
    return QStringLiteral("CFETabCtrl");
}

LOGFONT* CFETabCtrl::GetLogFont()
{
    return &m_logFont;
}

BOOL CFETabCtrl::OnCmdMsg(UINT id, int code, CmdUI* ui)
{
    // A command the page handles never reaches the control's own handlers, Paste included.
    if (Window* page = GetCurrentPage(); page && page->OnCmdMsg(id, code, ui))
        return TRUE;
    return TabCtrl::OnCmdMsg(id, code, ui);
}

// --- messages

int CFETabCtrl::OnCreate(CREATESTRUCT* cs)
{
    if (TabCtrl::OnCreate(cs) == -1)
        return -1;
    const QString key = QuerySettingsKey();
    if (!key.isEmpty()) {
        const QString text = ReadProfileString(kTabFontSection, key);
        if (!text.isEmpty())
            StringToFont(text, &m_logFont);
    }
    m_font.CreateFontIndirect(m_logFont);
    // The message carries the address of m_font, so the font has to be created before it is sent.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&m_font), TRUE);
    return 0;
}

void CFETabCtrl::OnDestroy()
{
    const QString key = QuerySettingsKey();
    // Written at every destruction, changed or not, so among controls sharing a key the last one
    // destroyed decides the stored font.
    if (!key.isEmpty())
        GetProfileWriter().WriteProfileString(kTabFontSection, key, FontToString(m_logFont));
    TabCtrl::OnDestroy();
}

void CFETabCtrl::OnSize(UINT type, int cx, int cy)
{
    TabCtrl::OnSize(type, cx, cy);
    RECT display{0, 0, cx, cy};
    AdjustRect(FALSE, &display);
    // Every page, hidden ones too, so that a page shows at the right size the moment its tab is chosen.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (Window* page = GetPage(i)) {
            page->MoveWindow(display, TRUE);
            page->Invalidate(TRUE);
        }
    }
}

void CFETabCtrl::OnContextMenu(Window*, POINT) {}

BOOL CFETabCtrl::OnHelpInfo(HELPINFO*)
{
    return static_cast<BOOL>(OpenHelpForContext(m_helpContext));
}

LRESULT CFETabCtrl::OnSetHelpContext(WPARAM wParam, LPARAM)
{
    return ChangeHelpContext(*this, m_helpContext, wParam);
}

LRESULT CFETabCtrl::OnBuildContextMenu(WPARAM wParam, LPARAM lParam)
{
    auto* menu = reinterpret_cast<Menu*>(wParam);
    // Only the new-window part is answered here; other flag bits in lParam are ignored, and the
    // request is built with that one flag.
    if (!menu || !(lParam & FE_MENU_NEWWINDOW))
        return 0;
    ToolkitMenuRequest request;
    request.flags = FE_MENU_NEWWINDOW;
    request.newWindowCommand = GetNewWindowCommand();
    if (request.newWindowCommand != 0xFFFF)
        request.newWindowText = GetNewWindowText();
    AppendToolkitMenuItems(*menu, request);
    return 0;
}

CFECurDlg* CFETabCtrl::CurrentDialogPage() const
{
    // Null both for no page and for a page that is not a toolkit dialog, so callers need only one
    // test.
    return dynamic_cast<CFECurDlg*>(GetCurrentPage());
}

void CFETabCtrl::OnPaste()
{
    if (CFECurDlg* page = CurrentDialogPage())
        page->SendMessage(WM_COMMAND, ID_EDIT_PASTE);
}

void CFETabCtrl::OnUpdatePaste(CmdUI* ui)
{
    CFECurDlg* page = CurrentDialogPage();
    // Paste is greyed when the page is not a toolkit dialog or does not claim the update;
    // otherwise the page decides the state.
    if (!page || !page->OnCmdMsg(ID_EDIT_PASTE, CN_UPDATE_COMMAND_UI, ui))
        ui->Enable(FALSE);
}
