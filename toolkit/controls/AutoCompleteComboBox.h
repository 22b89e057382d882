#pragma once

#include "toolkit/controls/QuickComboCtrl.h"
#include "toolkit/controls/RefillListener.h"

class CFEDataObject;

// The custom combo over one column of a table object: its items are the column's distinct non-empty
// display texts, read again from the first row whenever the table changes (WM_FE_CONTROLCMD 21,
// posted by its listener entry). The table object is not owned; the control leaves the table's
// listener list when its window is destroyed.
class CAutoCompleteComboBox : public CQuickComboCtrl {
public:
    explicit CAutoCompleteComboBox(CFEDataObject* data, int column = 0);
    ~CAutoCompleteComboBox() override;

    // Reads the items again; always from row 0.
    virtual void Refill(int startRow);

protected:
    // Joins the table's listeners and fills once, when the window is made or subclassed.
    void PreSubclassWindow() override;
    void OnDestroy() override;

private:
    CFEDataObject* m_pDataObject;
    int m_nColumn;
    CRefillListener m_listener;
};
