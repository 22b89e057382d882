/*
 * Lets the user pick an accounts group and derives its type from the Registry section that lists
 * it. Opening the dialog and each new selection run the same update, which reads the fields, looks
 * the group up and writes the type back. That update also decides whether OK is enabled, so a
 * blank type cannot be confirmed with it.
 */
#include "shell/admin/HVNClearDlg.h"

#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/AdminCommandSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "tables/RegistryLists.h"

namespace {

constexpr const char* kBankSection = "bl_group_accounts_B";
constexpr const char* kDepoSection = "bl_group_accounts_D";

}  // namespace

CHVNClearDlg::CHVNClearDlg(Window* parent) : CHVNClearDlg(IDD_HVNCLEAR, IDC_ACCGROUP, parent) {}

CHVNClearDlg::CHVNClearDlg(UINT templateId, int groupId, Window* parent)
    : CLocalizedDialog(templateId, parent), m_nGroupId(groupId), m_groupCombo(g_pGrpAccDS, 0, 1)
{
    MapControl(CBN_SELCHANGE, static_cast<UINT>(groupId), [this] { UpdateGroupType(); });
}

QString CHVNClearDlg::GroupType(const QString& group)
{
    if (!g_pGrpAccDS)
        return QStringLiteral(" ");
    // The bank section is tried first, so a group listed in both gets "M".
    for (const char* section : {kBankSection, kDepoSection}) {
        CControlPropertyItem key(QString::fromLatin1(section), group);
        if (g_pGrpAccDS->Find(key))
            return key.section.endsWith(QLatin1Char('D')) ? QStringLiteral("I") : QStringLiteral("M");
    }
    return QStringLiteral(" ");
}

void CHVNClearDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_DataKeyCombo(dx, m_nGroupId, m_strGroup);
    DDX_CBString(dx, IDC_ADMINTYPE, m_strType);
}

BOOL CHVNClearDlg::OnInitDialog()
{
    // The template id comes from the base because a derived dialog brings its own layout.
    LocalizeDialog(m_nIDTemplate, this);
    m_groupCombo.SetDataObject(g_pGrpAccDS);
    m_groupCombo.SubclassDlgItem(static_cast<UINT>(m_nGroupId), this);
    m_groupCombo.Refill();
    m_typeCombo.SubclassDlgItem(IDC_ADMINTYPE, this);
    for (const char* type : {"M", "I", " "})
        m_typeCombo.AddString(QString::fromLatin1(type));
    // The members must reach the controls first, as UpdateGroupType starts by reading the controls
    // back.
    UpdateData(FALSE);
    UpdateGroupType();
    return TRUE;
}

void CHVNClearDlg::UpdateGroupType()
{
    UpdateData(TRUE);
    m_strType = GroupType(m_strGroup);
    if (Window* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_strType != QStringLiteral(" "));
    UpdateData(FALSE);
}
