/*
 * Asks for one piece of text, an instrument or a customer, and hands it back in m_strResult. The
 * base dialog does all the work; the two derived classes only choose template, input field, class
 * name and caption.
 */
#include "shell/AssignDlgs.h"

#include "shell/StandIn.h"

#include "toolkit/Localization.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"

namespace {

constexpr int kAssetsSubsystem = 8;

}  // namespace

CAssignTextDlg::CAssignTextDlg(UINT templateId, int fieldId, const char16_t* className, QString caption,
                               Window* parent)
    : CLocalizedDialog(templateId, parent),
      m_nTemplate(templateId),
      m_nField(fieldId),
      m_className(className),
      m_strCaption(std::move(caption))
{
}

BOOL CAssignTextDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(m_nTemplate, this);
    // Set after LocalizeDialog, so that the caller's caption is the one that stays.
    SetWindowText(m_strCaption);
    StandInSpec spec;
    spec.className = m_className;
    spec.subsystem = kAssetsSubsystem;
    // With no caption the text is just "not built yet: CAssignInstrDlg (subsystem 8)", or the
    // customer class's name.
    SetDlgItemText(IDC_ASSIGN_FULLNAME, StandInText(QString(), spec));
    return TRUE;
}

void CAssignTextDlg::OnOK()
{
    // Read before the base call ends the dialog. Cancelling doesn't pass here, so the result then
    // stays as it was.
    m_strResult = GetDlgItemText(m_nField);
    CLocalizedDialog::OnOK();
}

CAssignInstrDlg::CAssignInstrDlg(QString caption, Window* parent)
    : CAssignTextDlg(IDD_ASSIGN_INSTR, IDC_ASSIGN_INSTR, u"CAssignInstrDlg", std::move(caption), parent)
{
}

CAssignCustomerDlg::CAssignCustomerDlg(QString caption, Window* parent)
    : CAssignTextDlg(IDD_ASSIGN_CUSTOMER, IDC_CUSTOMER, u"CAssignCustomerDlg", std::move(caption), parent)
{
}
