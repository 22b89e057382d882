#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

#include <QString>

// The clearing centre's warning (5924): the clearing house adjusted an asset of the firm, so some of the
// firm's orders may be revoked. The caller sets the account and the asset, runs it modally and reads
// whether "Do not show me this message again" was ticked. When a warning is due is the assets-history
// table's affair (IsClearingWarningDue), not this dialog's.
class CClearingWarningDlg : public CLocalizedDialog {
public:
    explicit CClearingWarningDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The localised message with the placeholders "-ACCOUNT-" and "-ACTIVE-" filled in.
    static QString MessageText(const QString& account, const QString& asset);

    QString m_strAccount;
    QString m_strAsset;
    int m_nDoNotShowAgain = 0;
};

// Installs the dialog as the assets-history table's warning (ClearingWarningHooks); the setting it
// turns off is written through the table services' profile writer.
void InstallClearingWarningDialog();
