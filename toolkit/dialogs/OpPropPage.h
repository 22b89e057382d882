#pragma once

#include "platform/ui/PropertyPage.h"

// The base of the options sheet's pages: the help id, the page's own modified flag and its template,
// localised from the language file when the page starts. A bound control that changes marks the page
// modified (which enables the sheet's Apply); a page writes its settings on apply only while marked,
// then clears the mark. What a page binds and writes is its own.
class COpPropPage : public PropertyPage {
public:
    explicit COpPropPage(UINT templateId);

    int m_nHelpId = 0;
    int m_bModified = 0;
    int m_nTemplateId;

protected:
    BOOL OnInitDialog() override;

    void MarkModified();
    void ClearModified();
};
