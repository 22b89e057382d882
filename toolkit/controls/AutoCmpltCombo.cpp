/*
 * Completes what is typed in a combo box from its own list and can keep that list in a history. A
 * key press first passes PreTranslateMessage, which decides whether completion is allowed; the
 * edit update that follows reads that decision. With a history set, saving and deleting an item
 * change both list and history, and opening the list fills it anew from the history.
 */
#include "toolkit/controls/AutoCmpltCombo.h"

#include "tables/ValueText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

CAutoCmpltCombo::CAutoCmpltCombo()
{
    MapReflectCommand(CBN_EDITUPDATE, [this] { return OnEditUpdate(); });
    MapReflectCommand(CBN_DROPDOWN, [this] { return OnDropDown(); });
}

void CAutoCmpltCombo::PreSubclassWindow()
{
    ComboBox::PreSubclassWindow();
    // The completion is this control's own.
    if (QComboBox* combo = Combo(); combo && combo->isEditable())
        combo->setCompleter(nullptr);
}

// Blank text is refused with -1; other text is stored untrimmed, and the result is its index in
// the list.
int CAutoCmpltCombo::SaveToHistory()
{
    const QString text = GetWindowText();
    if (text.trimmed().isEmpty())
        return -1;
    if (m_pHistory)
        m_pHistory->Add(text);
    return AddString(text);
}

// In an open list the highlighted row counts before the current selection.
int CAutoCmpltCombo::SelectedItem() const
{
    QComboBox* combo = Combo();
    if (!combo)
        return -1;
    if (GetDroppedState() && combo->view()->currentIndex().isValid())
        return combo->view()->currentIndex().row();
    return GetCurSel();
}

BOOL CAutoCmpltCombo::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        m_bAutoComplete = true;
        // Completing after an erasing key would put the erased text straight back.
        if (msg->wParam == VK_BACK || msg->wParam == VK_DELETE)
            m_bAutoComplete = false;
        if (msg->wParam == VK_DELETE) {
            const int selected = SelectedItem();
            if (selected >= 0) {
                // Read before the deletion, after which the index no longer means this item.
                const QString text = GetLBText(selected);
                DeleteString(selected);
                if (m_pHistory)
                    m_pHistory->Remove(text);
            }
        }
    }
    return ComboBox::PreTranslateMessage(msg);
}

bool CAutoCmpltCombo::OnEditUpdate()
{
    QComboBox* combo = Combo();
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (!m_bAutoComplete || !edit)
        return true;
    const QString text = edit->text();
    const int length = static_cast<int>(text.size());
    // Taken before SelectString, which changes the text and the selection.
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
    // Searches from the top for an item beginning with the text. With "abcd" in the list, typing
    // "ab" shows "abcd" with "cd" selected.
    const int found = SelectString(-1, text);
    if (found == CB_ERR) {
        SetWindowText(text);
        SetEditSel(start, end);
    } else {
        // As the selection of a drop-down combo does, also when the item was selected already.
        SetWindowText(GetLBText(found));
    }
    // The completed part is selected, so that further typing replaces it; an edit inside the text
    // keeps its own selection.
    if (end < length)
        SetEditSel(start, end);
    else
        SetEditSel(length, -1);
    return true;
}

bool CAutoCmpltCombo::OnDropDown()
{
    if (!m_pHistory)
        return true;
    // Kept aside because ResetContent clears the edit text as well.
    const QString text = GetWindowText();
    ResetContent();
    // Index -1 appends, so the list keeps the history's order.
    for (const QString& item : m_pHistory->Items())
        InsertString(-1, item);
    SetWindowText(text);
    return true;
}
