#pragma once

#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include <QString>

// The listing of "recalc_previous_close_issue" (5349); OK is enabled exactly while a listing is chosen.
class CListingDlg : public CLocalizedDialog {
public:
    explicit CListingDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;

    QString m_strListing;

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnListingChange();

    CDataKeyCombo m_listingCombo;
};
