#pragma once

#include "shell/frame/Status.h"
#include "toolkit/dialogs/OpPropPage.h"

#include "platform/ui/ListBox.h"

#include <vector>

class CInfoDataObject;

// The options sheet's "Status Line" page (6145): the status bar's user items in bar order, to add (at
// most ten: the bar shows no more), remove, edit and reorder. The page works on copies; Apply gives them
// to the bar, which saves and reloads them.
class CSLinePropPage : public COpPropPage {
public:
    // The bar edited (null: none, the page edits its copies only); the Registry rows the add dialog
    // offers (null: the dialog opens its own).
    explicit CSLinePropPage(CStatus* bar = g_pStatus, CInfoDataObject* info = nullptr);

    BOOL OnApply() override;

    std::vector<StatusLineItem> m_items;
    std::vector<StatusLineItem> m_extras;

protected:
    BOOL OnInitDialog() override;

private:
    void CopyFromBar();
    void FillList(int select);
    void OnAdd();
    void OnRemove();
    void OnEdit();
    void Move(int step);
    // The Reset button, and the sheet's Cancel: the list shows the bar's items again.
    void OnReset() override;

    CStatus* m_pBar;
    CInfoDataObject* m_pInfo;
    ListBox m_list;
};
