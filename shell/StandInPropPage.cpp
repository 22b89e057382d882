#include "shell/StandInPropPage.h"

#include "toolkit/resources/OptionsSymbols.h"

CStandInPropPage::CStandInPropPage(UINT templateId, const StandInSpec& spec) : COpPropPage(templateId), m_spec(spec) {}

QString CStandInPropPage::GetText() const { return StandInText(GetCaption(), m_spec); }

BOOL CStandInPropPage::OnInitDialog()
{
    COpPropPage::OnInitDialog();
    SetDlgItemText(IDC_STANDIN_PAGE_TEXT, GetText());
    return TRUE;
}
