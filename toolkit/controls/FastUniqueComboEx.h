#pragma once

#include "toolkit/controls/RefillListener.h"

#include "platform/ui/ComboBoxEx.h"
#include "platform/ui/GdiObjects.h"

#include <QString>

#include <vector>

class CFEDataObject;

// An extended combo box listing each distinct display text of one column of a table object once, in
// ordinal (case-sensitive) order. It fills in passes of 100 rows that make way for waiting input, so
// typing is not held up by a large table, and fills again from the first row whenever the table
// changes (WM_FE_CONTROLCMD 21 with the row to go on from). The table object is not owned; the
// control leaves the table's listener list when its window is destroyed.
class CFastUniqueComboEx : public ComboBoxEx {
public:
    explicit CFastUniqueComboEx(CFEDataObject* data, int column = 0);
    ~CFastUniqueComboEx() override;

    // The edit part's background; repaints when it changes.
    void SetBackColor(COLORREF color);
    COLORREF GetBackColor() const { return m_crBack; }

    // Adds the texts from the row on (row 0: empties the list first).
    virtual void Refill(int startRow);

    // Rows read before a pass checks for waiting input.
    static constexpr int kRowsPerPass = 100;

protected:
    // Joins the table's listeners and fills from row 0, when the window is made or subclassed.
    void PreSubclassWindow() override;
    void OnDestroy() override;
    const Brush* CtlColor(Dc* dc, UINT ctlColor) override;

private:
    std::vector<QString> m_texts;  // the distinct texts, sorted
    CFEDataObject* m_pDataObject;
    int m_nColumn;
    COLORREF m_crBack = 0xFFFFFF;
    Brush m_brBack{0xFFFFFF};
    CRefillListener m_listener;
};
