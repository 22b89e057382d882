/*
 * Both pickers share one base that does the work: the derived constructors only choose the dialog
 * template, the text field and the wording of the note. OnInitDialog puts the caption and note on
 * screen, and OnOK copies the typed text into the result that GetResult returns.
 */
#include "shell/options/AssignDlgs.h"

#include "shell/panes/StandIn.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"

CAssignTextDlg::CAssignTextDlg(UINT templateId, int fieldId, const char16_t* missing, QString caption,
                               Window* parent)
    : CLocalizedDialog(templateId, parent),
      m_nTemplate(templateId),
      m_nField(fieldId),
      m_missing(missing),
      m_strCaption(std::move(caption))
{
}

BOOL CAssignTextDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(m_nTemplate, this);
    // Set after LocalizeDialog, so the caller's caption stands whatever the localisation put
    // there.
    SetWindowText(m_strCaption);
    StandInPage standIn;
    standIn.missing = m_missing;
    SetDlgItemText(IDC_ASSIGN_FULLNAME, StandInText(QString(), standIn));
    return TRUE;
}

void CAssignTextDlg::OnOK()
{
    // Copied before the base class handles OK; without OK the result stays empty.
    m_strResult = GetDlgItemText(m_nField);
    CLocalizedDialog::OnOK();
}

CAssignInstrDlg::CAssignInstrDlg(QString caption, Window* parent)
    : CAssignTextDlg(IDD_ASSIGN_INSTR, IDC_ASSIGN_INSTR, u"Choosing an instrument from the exchange's list",
                     std::move(caption), parent)
{
}

CAssignCustomerDlg::CAssignCustomerDlg(QString caption, Window* parent)
    : CAssignTextDlg(IDD_ASSIGN_CUSTOMER, IDC_CUSTOMER, u"Choosing a customer from the exchange's list",
                     std::move(caption), parent)
{
}
