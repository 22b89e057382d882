/*
 * Starts an options page localised and in the application's dialog font, and keeps the page's own
 * modified flag in step with the one the property sheet sees.
 */
#include "toolkit/dialogs/OpPropPage.h"

#include "toolkit/colours/DialogFont.h"
#include "toolkit/localisation/Localization.h"

COpPropPage::COpPropPage(UINT templateId) : PropertyPage(templateId), m_nTemplateId(static_cast<int>(templateId))
{
}

BOOL COpPropPage::OnInitDialog()
{
    PropertyPage::OnInitDialog();
    LocalizePropertyPage(static_cast<UINT>(m_nTemplateId), this);
    ApplyAppDialogFont(*this);
    return TRUE;
}

void COpPropPage::MarkModified()
{
    m_bModified = 1;
    SetModified(TRUE);
}

void COpPropPage::ClearModified()
{
    m_bModified = 0;
    SetModified(FALSE);
}
