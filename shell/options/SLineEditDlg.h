#pragma once

#include "shell/frame/Status.h"
#include "toolkit/localisation/LocalizedDialog.h"

// "Edit Status Line Item" (6144): the item's section and name shown, its prompt and tooltip edited.
// OK leaves the edits in the item; Cancel leaves it as it was. A ";" in the prompt or tooltip is refused
// with a message (the stored item separates its fields with it).
class CSLineEditDlg : public CLocalizedDialog {
public:
    explicit CSLineEditDlg(const StatusLineItem& item, Window* parent = nullptr);

    StatusLineItem m_item;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;
};
