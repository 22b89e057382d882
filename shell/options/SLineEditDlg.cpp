#include "shell/options/SLineEditDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/OptionsSymbols.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

namespace {

// The settings keep an item as fields separated by ";": a prompt or hint holding one would come back
// split into other fields at the next start.
void RefuseSeparator(DataExchange* dx, int id, const QString& value)
{
    if (!dx->m_bSaveAndValidate || !value.contains(u';'))
        return;
    dx->PrepareEditCtrl(id);
    ShowMessageBox(dx->m_pDlgWnd, MakeLocalizedString(IDS_SLINE_SEPARATOR), QString(), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}

}  // namespace

CSLineEditDlg::CSLineEditDlg(const StatusLineItem& item, Window* parent)
    : CLocalizedDialog(IDD_SLINE_EDIT, parent), m_item(item)
{
}

BOOL CSLineEditDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_SLINE_EDIT, this);
    return TRUE;
}

void CSLineEditDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_SLINE_SECTION, m_item.section);
    DDX_Text(dx, IDC_SLINE_NAME, m_item.name);
    DDX_Text(dx, IDC_SLINE_PROMPT, m_item.prompt);
    RefuseSeparator(dx, IDC_SLINE_PROMPT, m_item.prompt);
    DDX_Text(dx, IDC_SLINE_HINT, m_item.hint);
    RefuseSeparator(dx, IDC_SLINE_HINT, m_item.hint);
}
