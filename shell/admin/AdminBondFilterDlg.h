#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

#include <QString>

// "Bond Filter" (6111): the one instrument name the "Admin Bonds" page narrows its list to, typed in
// capitals. Modal; it edits its text only, and the filter takes the text back on OK. It checks nothing
// against the instruments table: a name that no instrument has simply admits no row.
class CAdminBondFilterDlg : public CLocalizedDialog {
public:
    explicit CAdminBondFilterDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;

    QString m_strInstrument;

protected:
    void DoDataExchange(DataExchange* dx) override;
};

// Makes the bond filter's "Set Filter..." run this dialog (the live tables cannot show one themselves).
// Installing again changes nothing.
void InstallAdminBondFilterDialog();
