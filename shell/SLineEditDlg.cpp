/*
 * Edits the four texts of one status line item. The dialog works on m_item, which the constructor
 * fills from the caller's item.
 */
#include "shell/SLineEditDlg.h"

#include "toolkit/Localization.h"
#include "toolkit/resources/OptionsSymbols.h"

#include "platform/ui/DataExchange.h"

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
    // Each call works in both directions: it fills the control from m_item, or reads it back when
    // the dialog is saving.
    DDX_Text(dx, IDC_SLINE_SECTION, m_item.section);
    DDX_Text(dx, IDC_SLINE_NAME, m_item.name);
    DDX_Text(dx, IDC_SLINE_PROMPT, m_item.prompt);
    DDX_Text(dx, IDC_SLINE_HINT, m_item.hint);
}
