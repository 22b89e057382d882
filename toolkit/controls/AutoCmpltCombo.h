#pragma once

#include "platform/ui/ComboBox.h"

class CInputHistory;

// The memo combo: offers the texts of an input history (most recent first) when dropped down,
// completes typed text from its list, and forgets a remembered text when the user selects it and
// presses Delete. Dialogs point it at a history and call SaveToHistory when they send the text.
// Without a history it completes from whatever its list holds.
class CAutoCmpltCombo : public ComboBox {
public:
    CAutoCmpltCombo();

    // Not owned; may be null.
    void SetHistory(CInputHistory* history) { m_pHistory = history; }
    CInputHistory* GetHistory() const { return m_pHistory; }

    // The text as typed into the history and onto the list; the new item's index, or -1 for a text
    // that is empty or blank.
    int SaveToHistory();

    // Key-down: completion allowed again, or forbidden after Backspace and Delete until the next
    // other key; Delete removes the selected item from the list and from the history.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreSubclassWindow() override;

private:
    bool OnEditUpdate();
    bool OnDropDown();
    // The selected item of the list (the highlighted one while dropped down); -1 none.
    int SelectedItem() const;

    CInputHistory* m_pHistory = nullptr;
    bool m_bAutoComplete = true;
};
