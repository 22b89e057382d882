/*
 * Gives property pages their default behaviour: data moves between controls and members as the
 * page is entered and left, and the sheet hears of changes.
 */
#include "platform/ui/PropertyPage.h"

#include "platform/ui/PropertySheet.h"

PropertyPage::PropertyPage(UINT templateId, UINT captionId) : Dialog(templateId), m_captionId(captionId) {}

BOOL PropertyPage::OnSetActive()
{
    // The first activation follows the page's creation, so only later ones refresh the controls.
    if (m_firstSetActive)
        m_firstSetActive = false;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL PropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL PropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void PropertyPage::OnReset()
{
    OnCancel();
}

void PropertyPage::SetModified(BOOL changed)
{
    // Set before the sheet is told, since PageModified reads the flag back.
    m_modified = changed != FALSE;
    if (m_sheet)
        m_sheet->PageModified();
}

QString PropertyPage::GetCaption() const
{
    if (m_captionId) {
        const QString s = Resources::LoadString(m_captionId);
        if (!s.isEmpty())
            return s;
    }
    const DialogTemplate* t = Resources::FindDialog(m_nIDTemplate);
    return t ? t->caption : QString();
}
