#pragma once
// What the shell's option pages share: reading a number of the user's settings and telling the open
// windows what changed.
#include "platform/ui/WinDefs.h"

#include <QString>

// [section] key of the user's settings as a signed decimal; the default when absent.
int ReadOptionInt(const char* section, const char* key, int defaultValue);
// WM_FE_SETTINGSCHANGED with the code to every descendant of the main window (none without one).
void NotifySettingsChanged(WPARAM code);

#include "toolkit/dialogs/OpPropPage.h"

#include <initializer_list>

// A shell option page: the common page with its bound controls watched, so that an edit change or a
// click marks the page modified; what the page shows itself while it starts marks nothing.
class COptionsPage : public COpPropPage {
public:
    using COpPropPage::COpPropPage;

    // A page shown again keeps its controls as the trader left them: its values were taken from them when
    // it was left, so filling them again would only lose his selection and mark the page changed.
    BOOL OnSetActive() override { return TRUE; }

protected:
    BOOL OnInitDialog() override;
    void WatchEdits(std::initializer_list<UINT> ids);
    void WatchButtons(std::initializer_list<UINT> ids);
    void OnBoundChange();

    bool m_bStarting = false;
};
