/*
 * Shows the firms list under a filter panel and runs the limit commands started from that panel.
 * The panel does no limit work itself: it sends messages to its parent page, which collects the
 * selected firms or takes the chosen path and calls the limit functions. The list is fed as the
 * filtered child of the global firms table, a place only one page can hold, tracked by
 * g_pFedParticipantsWnd. Constructor and destructor take and release that place, while Create and
 * OnDestroy add and remove the listener that repaints the list when limits change.
 */
#include "assets/ParticipantsWnd.h"

#include "assets/LimitTransaction.h"
#include "assets/LimitsErrDlg.h"
#include "assets/LimitsFile.h"
#include "assets/SetLimitsDlg.h"
#include "assets/resources/ParticipantsSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/Limit.h"

#include <algorithm>

namespace {

constexpr UINT kFirmsText = 144;
constexpr UINT kLimitsClearedText = 484;
constexpr UINT kClearLimitsCaptionText = 485;

// The page whose table object the global firms table feeds; null when none.
CParticipantsWnd* g_pFedParticipantsWnd = nullptr;

}  // namespace

// --- the panel

const QString CFirmFilterDlg::kLimitsFileFilter = QStringLiteral("Text Files (*.txt;*.csv)|*.txt; *.csv|All Files (*.*)|*.*||");

CFirmFilterDlg::CFirmFilterDlg() : CFilterPanelDlg(IDD_FIRM_FILTER, IDC_FIRM_FILTER_EDIT, kFilterTextChanged)
{
    MapControl(BN_CLICKED, IDC_FIRM_DELETED, &CFirmFilterDlg::OnDeletedClicked);
    MapCommand(IDC_FIRM_SET_LIMITS, [this] { SendToParent(WM_FE_SETLIMITS, 0, 0); });
    MapCommand(IDC_FIRM_CLEAR_LIMITS, [this] { SendToParent(WM_FE_CLEARLIMITS, 0, 0); });
    MapCommand(IDC_FIRM_IMPORT_LIMITS, [this] { OnImport(); });
    MapCommand(IDC_FIRM_EXPORT_LIMITS, [this] { OnExport(); });
}

void CFirmFilterDlg::DoDataExchange(DataExchange* dx)
{
    CFilterPanelDlg::DoDataExchange(dx);
    DDX_Check(dx, IDC_FIRM_DELETED, m_nDeleted);
}

BOOL CFirmFilterDlg::OnInitDialog()
{
    CFilterPanelDlg::OnInitDialog();
    LocalizeDialog(IDD_FIRM_FILTER, this);
    UpdateData(FALSE);
    if (Window* deleted = GetDlgItem(IDC_FIRM_DELETED))
        deleted->ShowWindow(SW_HIDE);
    return TRUE;
}

void CFirmFilterDlg::OnDeletedClicked()
{
    if (!GetParent())
        return;
    UpdateData(TRUE);
    // Passes the address of the member, not its value; OnControlCmd reads an int through it.
    SendToParent(WM_FE_CONTROLCMD, kDeletedChanged, reinterpret_cast<LPARAM>(&m_nDeleted));
}

void CFirmFilterDlg::OnImport()
{
    // OFN_NOCHANGEDIR matters beyond the dialog: limits.err lies in the current directory, so
    // browsing to another folder must not move it.
    FileDialog dialog(true, QString(), QString(), OFN_HIDEREADONLY | OFN_NOCHANGEDIR, kLimitsFileFilter, GetWidget());
    if (dialog.DoModal() != IDOK)
        return;
    const QString path = dialog.GetPathName();
    // The message carries the address of a local string, so the page has to finish with it before
    // this call returns. Posting the message instead would leave a dangling pointer.
    SendToParent(WM_FE_IMPORTLIMITS, reinterpret_cast<WPARAM>(&path), 0);
}

void CFirmFilterDlg::OnExport()
{
    FileDialog dialog(false, QString(), QStringLiteral("Limits.csv"),
                      OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT, kLimitsFileFilter, GetWidget());
    if (dialog.DoModal() != IDOK)
        return;
    const QString path = dialog.GetPathName();
    SendToParent(WM_FE_EXPORTLIMITS, reinterpret_cast<WPARAM>(&path), 0);
}

// --- the page

const ListenerRoutines CParticipantsWnd::kLimitListener = {
    &CParticipantsWnd::Repaint, &CParticipantsWnd::RepaintRows, &CParticipantsWnd::RepaintRow,
    &CParticipantsWnd::RepaintRow, &CParticipantsWnd::RepaintRow,
};

CParticipantsWnd::CParticipantsWnd(StreamRegistry& registry)
    : TFilterPanelPage(FE_DROPTARGET, kListFlags | FE_MULTISELECT, registry)
{
    MapMessage(WM_FE_CONTROLCMD, &CParticipantsWnd::OnControlCmd);
    MapMessage(WM_FE_SETLIMITS, &CParticipantsWnd::OnSetLimits);
    MapMessage(WM_FE_CLEARLIMITS, &CParticipantsWnd::OnClearLimits);
    MapMessage(WM_FE_EXPORTLIMITS, &CParticipantsWnd::OnExportLimits);
    MapMessage(WM_FE_IMPORTLIMITS, &CParticipantsWnd::OnImportLimits);
    // The global table has one filtered child: a second page is refused at creation. Without a global
    // table (no data server yet) the page is made empty.
    if (g_pFedParticipantsWnd)
        return;
    // The place is taken even when there is no global table yet, so Create still succeeds and
    // IsFed tells such a page from a fed one.
    g_pFedParticipantsWnd = this;
    if (!g_pParticipantsDataObject)
        return;
    // The child is attached before the filter is reset, so that the filter pass already has it in
    // place.
    g_pParticipantsDataObject->SetFilteredChild(m_header.GetDataObject());
    ResetGlobalFilter();
}

// Detaches the list's data object from the global table while it still exists; otherwise the table
// would keep a pointer to it after the page is gone. A refused second page skips this and leaves
// the first page's feed alone.
CParticipantsWnd::~CParticipantsWnd()
{
    if (g_pFedParticipantsWnd == this) {
        g_pFedParticipantsWnd = nullptr;
        if (g_pParticipantsDataObject) {
            g_pParticipantsDataObject->SetFilteredChild(nullptr);
            ResetGlobalFilter();
        }
    }
    // The window goes while the object is still whole, so OnDestroy of this class can run and take
    // the listener out.
    if (GetSafeHwnd())
        DestroyWindow();
}

// Drops the filter text a former page may have left. When the text is already empty there is
// nothing to change, so ApplyFilter is called directly.
void CParticipantsWnd::ResetGlobalFilter()
{
    if (!g_pParticipantsDataObject)
        return;
    if (g_pParticipantsDataObject->FilterText().isEmpty())
        g_pParticipantsDataObject->ApplyFilter();
    else
        g_pParticipantsDataObject->SetFilterText(QString());
}

// Holding the place is not enough: a page made before the global table existed holds it without
// being the table's child.
bool CParticipantsWnd::IsFed() const
{
    return g_pFedParticipantsWnd == this && g_pParticipantsDataObject &&
           g_pParticipantsDataObject->FilteredChild() == m_header.GetDataObject();
}

BOOL CParticipantsWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                              Window* parent, UINT id)
{
    if (g_pFedParticipantsWnd != this)
        return FALSE;
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!m_header.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{0, 0, 0, 0}, this, kListId))
        return FALSE;
    if (!m_filterDlg.Create(IDD_FIRM_FILTER, this))
        return FALSE;
    // The panel keeps the height it was created with. It is measured once here, and OnSize puts
    // the list below it.
    RECT panel{};
    m_filterDlg.GetWindowRect(&panel);
    m_nPanelHeight = panel.bottom - panel.top;
    m_filterDlg.ShowWindow(SW_SHOW);
    // Must be set before the listener is added, because Repaint may then be called from the
    // stream's thread and uses this handle.
    m_hList = m_header.GetListWindow().GetSafeHwnd();
    if (g_pAdminLimitDataObject) {
        g_pAdminLimitDataObject->AddListener(&kLimitListener, this);
        m_bLimitListening = true;
    }
    // Size messages that came before the children existed could not place them, so the layout is
    // done once by hand.
    const RECT client = GetClientRect();
    OnSize(SIZE_RESTORED, client.right - client.left, client.bottom - client.top);
    return TRUE;
}

void CParticipantsWnd::OnDestroy()
{
    // The flag records that the listener was really added, as the Limit table may have been
    // missing in Create. Clearing it keeps a second call from removing it again.
    if (m_bLimitListening && g_pAdminLimitDataObject)
        g_pAdminLimitDataObject->RemoveListener(this);
    m_bLimitListening = false;
    CFECurWnd::OnDestroy();
}

// Limit cells are read live: any change of the Limit table repaints the list (from the stream's thread).
void CParticipantsWnd::Repaint(void* context)
{
    ::Invalidate(static_cast<CParticipantsWnd*>(context)->m_hList);
}

// The row numbers are those of the Limit table and do not match rows of this list, so the whole
// list is repainted.
void CParticipantsWnd::RepaintRows(void* context, int, int)
{
    Repaint(context);
}

void CParticipantsWnd::RepaintRow(void* context, int)
{
    Repaint(context);
}

void CParticipantsWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    // Sizing can happen before Create has made the children, hence the checks on both handles.
    if (m_filterDlg.GetSafeHwnd())
        m_filterDlg.MoveWindow(0, 0, cx, m_nPanelHeight);
    // With a panel 30 high, a page of 100 leaves 70 for the list, and a page of 20 gives 0 instead
    // of -10.
    if (m_header.GetSafeHwnd())
        m_header.MoveWindow(0, m_nPanelHeight, cx, std::max(cy - m_nPanelHeight, 0));
}

UINT CParticipantsWnd::GetNewWindowCommand()
{
    return ID_WINDOW_PARTICIPANTS;
}

QString CParticipantsWnd::GetNewWindowText()
{
    return MakeLocalizedString(kFirmsText);
}

const AcceptedDrop* CParticipantsWnd::GetAcceptedDrops()
{
    return kParticipantsDrops;
}

// The dropped record's firm: the first row whose name begins with it (any case) is selected and the page
// brought forward; 0 when no row does.
int CParticipantsWnd::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records)
        return 0;
    const int column = records->FindColumn(QStringLiteral("firm_name"));
    if (column < 0)
        return 0;
    const QString name = records->GetCellText(-1, column).trimmed();
    // An empty name is a prefix of any name and would pick a firm at random.
    if (name.isEmpty())
        return 0;
    const int row = m_header.GetDataObject()->FindByPrefix(name, 0);
    if (row < 0)
        return 0;
    m_header.GetListWindow().SetFocusRow(row, TRUE);
    // Posted, not sent, so the page is brought forward after this drop has been handled.
    if (Window* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, ID_WINDOW_PARTICIPANTS, 0);
    return 1;
}

LRESULT CParticipantsWnd::OnControlCmd(WPARAM code, LPARAM value)
{
    // Both codes below read through the value as a pointer, so a null one is turned away here, as
    // is a page that does not feed from the global table.
    if (!IsFed() || !value)
        return 0;
    switch (code) {
    case CFirmFilterDlg::kDeletedChanged:
        // Stored before ApplyFilter so that the pass it starts can see the new setting.
        m_header.GetDataObject()->m_bShowDeleted = *reinterpret_cast<const int*>(value);
        g_pParticipantsDataObject->ApplyFilter();
        break;
    case CFirmFilterDlg::kFilterTextChanged:
        g_pParticipantsDataObject->SetFilterText(*reinterpret_cast<const QString*>(value));
        break;
    default:
        break;
    }
    return 0;
}

// Copies the names while the table is locked. The lock ends with this method, so callers can go on
// to send, which must not happen under a table lock. Names are returned instead of row numbers
// because rows may move once the lock is gone. A row that cannot be selected any more is left out.
std::vector<QString> CParticipantsWnd::SelectedFirms()
{
    std::vector<QString> names;
    const std::set<int> rows = m_header.GetListWindow().GetSelection();
    CSParticipantsDataObject* data = m_header.GetDataObject();
    TableLock lock(data->Lock());
    for (int row : rows)
        if (data->SelectItem(row)) {
            QString name;
            data->GetCellText(0, name);
            names.push_back(name);
        }
    return names;
}

LRESULT CParticipantsWnd::OnSetLimits(WPARAM, LPARAM)
{
    CSetLimitsDlg81 dialog(this);
    dialog.SetSelectedFirms(SelectedFirms());
    dialog.DoModal();
    return 0;
}

// Clears the user's firm's limits for the selected firms, without asking first.
LRESULT CParticipantsWnd::OnClearLimits(WPARAM, LPARAM)
{
    const std::vector<QString> firms = SelectedFirms();
    if (firms.empty())
        return 0;
    // Comes after the empty check, so the command without a selection leaves the last log in
    // place.
    DeleteLimitsErr();
    bool ok = true;
    // The send stands left of && so it runs for each firm even after a failure. Results of true,
    // false, true make three sends and leave ok false.
    for (const QString& firm : firms)
        ok = SendLimitChange(CLimitData(), firm) && ok;
    if (!ok)
        CLimitsErrDlg(this).DoModal();
    else
        ShowMessageBox(this, MakeLocalizedString(kLimitsClearedText), MakeLocalizedString(kClearLimitsCaptionText), MB_OK);
    return 0;
}

LRESULT CParticipantsWnd::OnExportLimits(WPARAM path, LPARAM)
{
    if (path)
        ExportLimits(*reinterpret_cast<const QString*>(path));
    return 0;
}

LRESULT CParticipantsWnd::OnImportLimits(WPARAM path, LPARAM)
{
    // The list lives in the page, but ImportLimits empties it at the start of an import, so names
    // do not add up over several imports.
    if (path)
        ImportLimits(*reinterpret_cast<const QString*>(path), m_importedNames);
    return 0;
}
