#include "shell/options/StandInPropPage.h"

#include "toolkit/resources/OptionsSymbols.h"

CStandInPropPage::CStandInPropPage(UINT templateId, const StandInPage& standIn)
    : COpPropPage(templateId), m_standIn(standIn)
{
}

QString CStandInPropPage::GetText() const { return StandInText(GetCaption(), m_standIn); }

BOOL CStandInPropPage::OnInitDialog()
{
    COpPropPage::OnInitDialog();
    SetDlgItemText(IDC_STANDIN_PAGE_TEXT, GetText());
    return TRUE;
}
