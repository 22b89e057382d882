#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/ComboBox.h"

#include <QString>

// The arguments of "update_rev" (6142): one of the data server's tables, as its scheme lists them when the
// dialog opens, and a count of rows (digits only; empty passes on as empty). Without a scheme the list
// stays empty and the dialog opens all the same.
class CRevisionDlg : public CLocalizedDialog {
public:
    explicit CRevisionDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;

    QString m_strTable;
    QString m_strCount;

    // Asks the data server ([ROOT] DS) for its scheme and adds every table's name to the combo, selecting
    // the first; false when no scheme came.
    static bool AddSchemeTables(ComboBox& combo);

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    ComboBox m_tableCombo;
};
