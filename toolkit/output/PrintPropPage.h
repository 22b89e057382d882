#pragma once

#include "toolkit/dialogs/OpPropPage.h"
#include "toolkit/output/PrintFontSettings.h"

#include <QString>

// The options sheet's "Print" page (6139): whether Ctrl+P prints on paper and in which font, whether
// it appends to a print file, which file, and the file's field separator (one character). The page
// reads [Print] when it is made and writes it on apply, only when something changed. Changing a
// control, browsing for a file or choosing a font marks it modified; the controls the page sets itself
// do not.
class CPrintPropPage : public COpPropPage {
public:
    CPrintPropPage();

    BOOL OnApply() override;

    PrintFontSettings m_logFont;
    QString m_strFileName;
    QString m_strSeparator;
    int m_bFile = 0;
    int m_bHardcopy = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnControlChanged();
    void OnBrowse();
    void OnFont();
    // Shows the members in the controls without marking the page.
    void ShowValues();

    bool m_bShowing = false;
};
