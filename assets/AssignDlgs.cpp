/*
 * Runs two modal pickers, each of which opens its own table in the constructor and gives back one
 * text. The shared base attaches the list to whatever rows are there when the dialog appears; if
 * the table has not fully arrived, a timer polls it and refills the list once. The customer picker
 * reads its result from the combo at OK, while the instrument picker has already stored it at the
 * last selection.
 */
#include "assets/AssignDlgs.h"

#include "assets/resources/AssignDlgSymbols.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/ControlStyles.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"

#include <utility>

namespace {

// Looks for the list's table every tenth of a second until it has arrived.
constexpr UINT_PTR kAssignListTimer = 1;
constexpr UINT kAssignListPollMs = 100;

}  // namespace

CAssignPickerDlg::CAssignPickerDlg(UINT templateId, QString title, Window* parent)
    : CLocalizedDialog(templateId, parent), m_nTemplate(templateId), m_strTitle(std::move(title))
{
}

BOOL CAssignPickerDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(m_nTemplate, this);
    // Asked before the list reads the rows: a table arriving in between is read again by the timer.
    const bool arrived = ListArrived();
    AttachList();
    SetWindowText(m_strTitle);
    if (!arrived)
        SetTimer(kAssignListTimer, kAssignListPollMs);
    return TRUE;
}

void CAssignPickerDlg::OnTimer(UINT_PTR id)
{
    if (id != kAssignListTimer) {
        CLocalizedDialog::OnTimer(id);
        return;
    }
    // The timer keeps running, so the question is asked again at the next tick.
    if (!ListArrived())
        return;
    // Stopped before the refill, so the list is refilled once and the polling ends.
    KillTimer(kAssignListTimer);
    // From here on every change of the table reaches the list through its listener.
    RefillList();
}

CAssignCustomerDlg::CAssignCustomerDlg(QString title, Window* parent, StreamRegistry& registry)
    : CAssignPickerDlg(IDD_ASSIGN_CUSTOMER, std::move(title), parent),
      m_customers(registry),
      m_customerCombo(&m_customers, 0)
{
    // Opened before the dialog has a window, which gives the rows time to arrive; OnInitDialog
    // handles both outcomes.
    m_customers.Open(1);
    MapControl(CBN_SELCHANGE, IDC_CUSTOMER, [this] { OnCustomerSelected(); });
}

void CAssignCustomerDlg::AttachList()
{
    m_customerCombo.SubclassDlgItem(IDC_CUSTOMER, this);
    m_customerCombo.ShowWindow(SW_SHOWNORMAL);
}

bool CAssignCustomerDlg::ListArrived() const
{
    // The lock needs a name to last until the return; an unnamed temporary would be released
    // before the flag is read.
    const auto lock = m_customers.LockRows();
    return m_customers.IsSynchronized();
}

void CAssignCustomerDlg::OnCustomerSelected()
{
    if (const int at = m_customerCombo.GetCurSel(); at >= 0)
        m_strResult = m_customerCombo.GetLBText(at);
}

void CAssignCustomerDlg::OnOK()
{
    // Replaces what the selection stored: choosing "AB" and then typing "ABC" gives "ABC".
    m_customerCombo.GetWindowText(m_strResult);
    EndDialog(IDOK);
}

CAssignInstrDlg::CAssignInstrDlg(QString title, Window* parent, StreamRegistry& registry)
    : CAssignPickerDlg(IDD_ASSIGN_INSTR, std::move(title), parent),
      m_instruments(registry),
      m_instrumentCombo(&m_instruments, 0, 1)
{
    m_instruments.Open(1);
    MapControl(CBN_SELCHANGE, IDC_ASSIGN_INSTR, [this] { OnInstrumentSelected(); });
}

void CAssignInstrDlg::AttachList()
{
    m_instrumentCombo.SubclassDlgItem(IDC_ASSIGN_INSTR, this);
    // The description is still empty here, so this clears the text the template puts in the field.
    SetDlgItemText(IDC_ASSIGN_FULLNAME, m_strDescription);
}

bool CAssignInstrDlg::ListArrived() const
{
    const auto lock = m_instruments.LockRows();
    return m_instruments.IsSynchronized();
}

void CAssignInstrDlg::OnInstrumentSelected()
{
    const int at = m_instrumentCombo.GetCurSel();
    // No selection leaves the earlier result and its description as they are.
    if (at < 0)
        return;
    // The blank first item is the list's "no instrument": it empties the choice.
    const QString text = m_instrumentCombo.GetLBText(at);
    m_strResult = text.trimmed().isEmpty() ? QString() : text;
    // Cleared before the lookup, so an instrument missing from the global table shows no name
    // instead of the previous one's; the instrument itself remains the result.
    m_strDescription.clear();
    if (!m_strResult.isEmpty()) {
        CIssuesWideItem issue(m_strResult);
        if (LookupIssue(issue))
            m_strDescription = issue.full_name;
    }
    SetDlgItemText(IDC_ASSIGN_FULLNAME, m_strDescription);
}

void CAssignInstrDlg::OnOK()
{
    // The combo is not read here: OnInstrumentSelected has kept the result up to date.
    EndDialog(IDOK);
}
