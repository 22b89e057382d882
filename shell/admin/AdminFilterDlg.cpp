/*
 * Carries one list of texts between a row of edits and the owning page. Edit i is paired with text
 * i, so the order of the ids fixes the order in which the page receives the texts.
 */
#include "shell/admin/AdminFilterDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/AdminAssetsSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"

#include <utility>

// The size of m_texts comes from the member m_editIds, already filled because it is declared
// earlier; the parameter editIds has been moved from by then.
CAdminFilterDlg::CAdminFilterDlg(UINT templateId, QString settingsKey, std::vector<UINT> editIds)
    : CFECurDlg(0, templateId), m_nTemplateId(templateId), m_strSettingsKey(std::move(settingsKey)),
      m_editIds(std::move(editIds)), m_texts(static_cast<int>(m_editIds.size()), QString())
{
    MapControl(BN_CLICKED, IDC_APPLY, &CAdminFilterDlg::OnApply);
    MapControl(BN_CLICKED, IDC_RESET_FILTER, &CAdminFilterDlg::OnReset);
}

BOOL CAdminFilterDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(m_nTemplateId, this);
    UpdateData(FALSE);
    return TRUE;
}

void CAdminFilterDlg::DoDataExchange(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    for (std::size_t i = 0; i < m_editIds.size(); ++i)
        DDX_Text(dx, static_cast<int>(m_editIds[i]), m_texts[static_cast<int>(i)]);
}

void CAdminFilterDlg::OnApply()
{
    // A failed exchange hands nothing to the page.
    if (!UpdateData(TRUE))
        return;
    if (m_pOwner)
        m_pOwner->ApplyFilterTexts(m_texts);
}

void CAdminFilterDlg::OnReset()
{
    for (QString& text : m_texts)
        text.clear();
    UpdateData(FALSE);
}
