/*
 * Collects an instrument, a source and a text and hands them to the parent window as one filter.
 * Values run from the controls through DoDataExchange into the three strings, then from
 * ApplyFilter to SendFilter, which does the sending; a drop enters at SendFilter directly and
 * fills the controls afterwards. The source table is opened and closed with the panel.
 */
#include "news/NewsFilterDlg.h"

#include "news/resources/NewsChartIpoSymbols.h"

#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/IssuesShortDataObjects.h"

NewsFilterValues InitStringTriple()
{
    return NewsFilterValues{};
}

CNewsFilterDlg::CNewsFilterDlg(StreamRegistry& registry)
    : CFECurDlg(FE_DROPTARGET, IDD_NEWS_FILTER),
      m_sources(registry),
      m_issueCombo(g_pNonIPOIssuesDataObject, 0, 1),
      m_sourceCombo(&m_sources, 0, 0)
{
    MapControl(BN_CLICKED, IDC_APPLY, &CNewsFilterDlg::ApplyFilter);
    MapControl(BN_CLICKED, IDC_ALL, &CNewsFilterDlg::OnAll);
    MapControl(CBN_SELCHANGE, IDC_ISSUE, &CNewsFilterDlg::ApplyFilter);
    MapControl(CBN_SELCHANGE, IDC_SOURCE, &CNewsFilterDlg::ApplyFilter);
    m_sources.Open(1);
}

CNewsFilterDlg::~CNewsFilterDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
    m_sources.Close();
}

void CNewsFilterDlg::DoDataExchange(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    DDX_Text(dx, IDC_FILTER, m_strFilter);
    // The first UpdateData of OnInitDialog runs before the combos are attached, so without this
    // check they would be exchanged with no window.
    if (m_issueCombo.GetSafeHwnd())
        DDX_DataKeyCombo(dx, IDC_ISSUE, m_strIssue);
    if (m_sourceCombo.GetSafeHwnd())
        DDX_DataKeyCombo(dx, IDC_SOURCE, m_strSource);
}

BOOL CNewsFilterDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_NEWS_FILTER, this);
    UpdateData(FALSE);
    m_issueCombo.SetDataObject(g_pNonIPOIssuesDataObject);
    m_issueCombo.SubclassDlgItem(IDC_ISSUE, this);
    m_sourceCombo.SubclassDlgItem(IDC_SOURCE, this);
    ApplyFilter();
    return TRUE;
}

void CNewsFilterDlg::ApplyFilter()
{
    if (!GetParent())
        return;
    UpdateData(TRUE);
    SendFilter(NewsFilterValues{m_strIssue, m_strSource, m_strFilter}, false);
}

void CNewsFilterDlg::SendFilter(const NewsFilterValues& values, bool show)
{
    CheckDlgButton(IDC_ALL, values.IsEmpty() ? BST_CHECKED : BST_UNCHECKED);
    if (Window* parent = GetParent(); parent && parent->GetSafeHwnd()) {
        // The parent gets a copy that lives until the send returns. With show, the members and
        // controls still hold the old values while the parent handles it.
        NewsFilterValues sent = values;
        parent->SendMessage(WM_FE_CONTROLCMD, kNewsFilterCommand, reinterpret_cast<LPARAM>(&sent));
    }
    if (!show)
        return;
    m_strIssue = values.instrument;
    m_strSource = values.source;
    m_strFilter = values.text;
    UpdateData(FALSE);
}

void CNewsFilterDlg::OnAll()
{
    m_strIssue.clear();
    m_strSource.clear();
    m_strFilter.clear();
    // The emptied strings go to the controls first, because ApplyFilter reads the controls and
    // would otherwise bring the old values back.
    UpdateData(FALSE);
    ApplyFilter();
}

const AcceptedDrop* CNewsFilterDlg::GetAcceptedDrops()
{
    return kNewsFilterDrops;
}

int CNewsFilterDlg::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records)
        return 0;
    const int column = records->FindColumn(QStringLiteral("issue_name"));
    NewsFilterValues values = InitStringTriple();
    // Source and text stay empty here; without an issue_name column the instrument does too, and
    // the filter sent is empty.
    if (column >= 0)
        values.instrument = records->GetCellText(-1, column);
    SendFilter(values, true);
    return 1;
}
