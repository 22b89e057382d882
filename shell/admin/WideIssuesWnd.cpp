/*
 * Shows the instruments as a list under a filter strip. One global table object does the filtering
 * and feeds the page's own table object as its filtered child, and g_pFedIssuesWnd records which
 * page holds that link. The constructor takes the link if it is free, Create works only for the
 * page that has it, and the destructor gives it up. Changes in the strip arrive as
 * WM_FE_CONTROLCMD and make the global table filter again.
 */
#include "shell/admin/WideIssuesWnd.h"

#include "toolkit/dialogs/IssuerInformation.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/FilterSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"

namespace {

constexpr UINT kInstrumentsText = 143;

// The window whose table object the global instruments table feeds; null when none.
CWideIssuesWnd* g_pFedIssuesWnd = nullptr;

}  // namespace

// --- the list

CWideIssueListWnd::CWideIssueListWnd(int flags) : CFEListFilterWnd(flags)
{
    MapCommand(ID_ISSUERINFO, &CWideIssueListWnd::OnIssuerInfo);
}

QString CWideIssueListWnd::CurrentInstrument()
{
    CFEDataObject* data = GetDataObject();
    if (!data)
        return {};
    // The set is ordered, so begin() is the topmost selected row: with rows 3, 5 and 7 selected
    // and the focus on 7, the focus moves to 3. With one row selected, or none, the focus stays
    // where it is.
    const std::set<int> selected = GetSelection();
    if (selected.size() > 1 && *selected.begin() != GetFocusRow())
        SetFocusRow(*selected.begin(), FALSE);
    QString text;
    // Held from selecting the row until its cell is read, so both steps see the same table state.
    // If the row can't be selected, the text stays empty.
    TableLock lock(data->Lock());
    if (data->SelectItem(GetFocusRow()))
        data->GetCellText(0, text);
    return text;
}

// Around "Print": Export before it, the issuer information of the current instrument after it.
void CWideIssueListWnd::PrepareContextMenu(Menu& menu)
{
    AddIssuerInfoMenuItems(menu, CurrentInstrument());
}

void CWideIssueListWnd::OnIssuerInfo()
{
    const QString instrument = CurrentInstrument();
    if (!instrument.isEmpty())
        OpenIssuerInformation(instrument);
}

// --- the page

CWideIssuesWnd::CWideIssuesWnd(StreamRegistry& registry) : TFilterPanelPage(FE_DROPTARGET, kListFlags, registry)
{
    MapMessage(WM_FE_CONTROLCMD, &CWideIssuesWnd::OnControlCmd);
    MapMessage(WM_FE_SETVIEWRATEIFSET, &CWideIssuesWnd::OnSetViewRateIfSetHere);
    // A second page is refused at creation; only the first one is fed.
    if (g_pFedIssuesWnd || !g_pIssuesWideDataObject)
        return;
    g_pFedIssuesWnd = this;
    g_pIssuesWideDataObject->SetFilteredChild(m_header.GetDataObject());
    // Comes after the link, so the filter pass runs with the new child attached.
    ResetGlobalFilter();
}

CWideIssuesWnd::~CWideIssuesWnd()
{
    // A refused second page is destroyed too, and it must not cut the link of the first.
    if (g_pFedIssuesWnd == this) {
        g_pFedIssuesWnd = nullptr;
        if (g_pIssuesWideDataObject) {
            g_pIssuesWideDataObject->SetFilteredChild(nullptr);
            ResetGlobalFilter();
        }
    }
    // Done here, while the object is still a CWideIssuesWnd: in a base destructor, virtual calls
    // would no longer reach this class's overrides.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CWideIssuesWnd::ResetGlobalFilter()
{
    if (!g_pIssuesWideDataObject)
        return;
    if (g_pIssuesWideDataObject->FilterText().isEmpty())
        g_pIssuesWideDataObject->ApplyFilter();
    else
        g_pIssuesWideDataObject->SetFilterText(QString());
}

bool CWideIssuesWnd::IsFed() const
{
    return g_pFedIssuesWnd == this && g_pIssuesWideDataObject &&
           g_pIssuesWideDataObject->FilteredChild() == m_header.GetDataObject();
}

BOOL CWideIssuesWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                            Window* parent, UINT id)
{
    // Refuses a second page, and also a page built while the global table was missing, since the
    // constructor then left the pointer unset.
    if (g_pFedIssuesWnd != this)
        return FALSE;
    if (!CStripPageWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!m_filterDlg.Create(IDD_ISSUEFILTER, this))
        return FALSE;
    if (!CreateListComposite(m_header))
        return FALSE;
    MeasureStrip();
    m_filterDlg.ShowWindow(SW_SHOW);
    LayOut();
    return TRUE;
}

UINT CWideIssuesWnd::GetNewWindowCommand()
{
    return ID_WINDOW_ISSUES;
}

QString CWideIssuesWnd::GetNewWindowText()
{
    return MakeLocalizedString(kInstrumentsText);
}

const AcceptedDrop* CWideIssuesWnd::GetAcceptedDrops()
{
    return kIssueTradeQuoteDrops;
}

// The dropped record's instrument: the row of that exact name, else the first row whose name begins
// with it (any case); 0 when the list has neither.
int CWideIssuesWnd::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records)
        return 0;
    const int column = records->FindColumn(QStringLiteral("issue_name"));
    if (column < 0)
        return 0;
    const QString name = records->GetCellText(-1, column);
    if (name.isEmpty())
        return 0;
    CIssuesLstgWideDataObject* data = m_header.GetDataObject();
    // The exact name goes first because a prefix search alone could stop at a longer one: for a
    // dropped "AB", a row "ABC" standing above "AB" would win.
    int row = data->FindByName(name, 0);
    if (row < 0)
        row = data->FindByPrefix(name, 0);
    if (row < 0)
        return 0;
    m_header.GetListWindow().SetFocusRow(row, TRUE);
    // Posted, so the main window handles the command after the drop has returned.
    if (Window* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, ID_WINDOW_ISSUES, 0);
    return 1;
}

LRESULT CWideIssuesWnd::OnControlCmd(WPARAM code, LPARAM value)
{
    CIssuesLstgWideDataObject* data = m_header.GetDataObject();
    // Keeps an unfed page from changing the global filter, and ensures that the global table
    // exists for the cases below.
    if (!IsFed())
        return 0;
    switch (code) {
    case CIssueFilterDlg::kListKeyChanged:
        // The value is the address of the sender's string, so it has to stay valid during the
        // call. A null value keeps the old listing, but the filter still runs.
        if (value)
            data->m_strListing = *reinterpret_cast<const QString*>(value);
        // The listing and the deleted flag are stored in the page's table object, so the global
        // table has to be told to filter again.
        g_pIssuesWideDataObject->ApplyFilter();
        break;
    case CIssueFilterDlg::kFilterTextChanged:
        if (value)
            g_pIssuesWideDataObject->SetFilterText(*reinterpret_cast<const QString*>(value));
        break;
    case CIssueFilterDlg::kDeletedChanged:
        data->m_bShowDeleted = value != 0;
        g_pIssuesWideDataObject->ApplyFilter();
        break;
    default:
        break;
    }
    return 0;
}

// The list lays out its scroll bars again (it takes the horizontal one); then a currency is taken only
// when this window has one already.
LRESULT CWideIssuesWnd::OnSetViewRateIfSetHere(WPARAM wParam, LPARAM lParam)
{
    CWideIssueListWnd& list = m_header.GetListWindow();
    if (list.GetSafeHwnd()) {
        list.ModifyStyle(0, WS_HSCROLL);
        RECT r{};
        list.GetWindowRect(&r);
        // One pixel too wide, then the true width: setting an unchanged size would send no
        // WM_SIZE. A list 300 pixels wide goes to 301 and back to 300.
        list.SetWindowPos(nullptr, 0, 0, r.right - r.left + 1, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
        list.SetWindowPos(nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    }
    if (wParam && m_rate.IsValid())
        return OnSetViewRate(wParam, lParam);
    return 0;
}
