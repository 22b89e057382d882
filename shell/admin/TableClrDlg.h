#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/ComboBox.h"

#include <QString>

// The table of "table_clear" (5368), chosen from the data server's tables as its scheme lists them when the
// dialog opens. Without a data server it says so and stays with an empty list.
class CTableClrDlg : public CLocalizedDialog {
public:
    explicit CTableClrDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;

    QString m_strTable;

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    ComboBox m_tableCombo;
};
