#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

// The notice (6131) that the exchange speaks another message version: shown modeless by the session's
// status update, once per connection. Enter does what "Exit" does: it closes the notice.
class CVersionDlg : public CLocalizedDialog {
public:
    CVersionDlg();

    // Shows the notice over the main window; shown already: brought forward.
    void Show();
    BOOL OnInitDialog() override;
    void OnOK() override;
};

extern CVersionDlg g_VersionDlg;
