/*
 * Lets the user pick a table from the data server's scheme and enter a row count, exchanging both
 * with the dialog's string members.
 */
#include "shell/frame/RevisionDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/AdminCommandSymbols.h"

#include "link/DSDataSource.h"
#include "link/Link.h"
#include "platform/ui/DataExchange.h"

#include <cstring>
#include <memory>

CRevisionDlg::CRevisionDlg(Window* parent) : CLocalizedDialog(IDD_REVISION, parent) {}

bool CRevisionDlg::AddSchemeTables(ComboBox& combo)
{
    const std::unique_ptr<DsScheme, void (*)(DsScheme*)> scheme(OpenScheme(g_szDsAddress), &FreeDsScheme);
    if (!scheme)
        return false;
    for (const DsSchemeTable* table : scheme->tables) {
        // The bound keeps the read inside the array even when a name fills it without a
        // terminating zero.
        if (table)
            combo.AddString(QString::fromLatin1(table->name, static_cast<qsizetype>(strnlen(table->name, sizeof table->name))));
    }
    combo.SetCurSel(0);
    return true;
}

void CRevisionDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_CBString(dx, IDC_TABLENAME, m_strTable);
    DDX_Text(dx, IDC_ROWCOUNT, m_strCount);
}

BOOL CRevisionDlg::OnInitDialog()
{
    LocalizeDialog(IDD_REVISION, this);
    UpdateData(FALSE);
    // The data exchange does not attach this member, so it needs its window here before the names
    // are added.
    m_tableCombo.SubclassDlgItem(IDC_TABLENAME, this);
    AddSchemeTables(m_tableCombo);
    return TRUE;
}
