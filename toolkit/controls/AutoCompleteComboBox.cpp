/*
 * Collects one table column's display texts into the drop-down's items. The listener is attached
 * before the first fill, and each refill command it posts runs Refill again from scratch;
 * OnDestroy detaches it before the base class finishes.
 */
#include "toolkit/controls/AutoCompleteComboBox.h"

#include "tables/FEDataObject.h"

#include "platform/ui/post/PrivateMessages.h"

CAutoCompleteComboBox::CAutoCompleteComboBox(CFEDataObject* data, int column) : m_pDataObject(data), m_nColumn(column)
{
    MapMessage(WM_FE_CONTROLCMD, [this](WPARAM code, LPARAM) -> LRESULT {
        if (code != kControlCmdRefill)
            return 0;
        Refill(0);
        return 1;
    });
}

CAutoCompleteComboBox::~CAutoCompleteComboBox()
{
    // Destroyed here, while this class's OnDestroy override can still be reached; from the base
    // destructor it could not, and the listener would not be detached there.
    if (m_hWnd)
        DestroyWindow();
}

void CAutoCompleteComboBox::PreSubclassWindow()
{
    CQuickComboCtrl::PreSubclassWindow();
    m_listener.Attach(m_pDataObject, m_hWnd);
    Refill(0);
}

void CAutoCompleteComboBox::OnDestroy()
{
    // The entry's routines post to this window from the table's thread: it goes with the window.
    m_listener.Detach();
    CQuickComboCtrl::OnDestroy();
}

void CAutoCompleteComboBox::Refill(int)
{
    // The old index means nothing once the items are read again.
    m_nCurrent = -1;
    m_items.RemoveAll();
    if (m_pDataObject) {
        // Held for the whole loop, which ends at the first row SelectItem refuses.
        const TableLock lock = m_pDataObject->LockRows();
        QString text;
        for (int row = 0; m_pDataObject->SelectItem(row); ++row) {
            m_pDataObject->GetDisplayText(m_nColumn, text);
            if (!text.isEmpty())
                m_items.Insert(text);
        }
    }
    if (IsListOpen()) {
        GetList().SetCount(m_items.GetSize());
        GetList().SetHotRow(-1);
    }
    Invalidate();
}
