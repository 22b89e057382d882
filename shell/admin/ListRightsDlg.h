#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/ComboBox.h"

#include <QString>

// The arguments of "list_rights" (5234): a parameter and what it names ("user", "firm" or "group").
class CListRightsDlg : public CLocalizedDialog {
public:
    explicit CListRightsDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;

    QString m_strType;
    QString m_strParameter;

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    ComboBox m_typeCombo;
};
