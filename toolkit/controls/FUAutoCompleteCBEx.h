#pragma once

#include "toolkit/controls/FastUniqueComboEx.h"

class QCompleter;

// The table's distinct texts with the desktop's completion over them, as the system's auto-complete
// does it: a pop-up of the items that begin with what was typed (auto-suggest), and the first of them
// written on into the edit with the added part selected (auto-append; not after Backspace or Delete).
// Matching ignores case. The system's string enumerator behind its auto-complete object has no
// counterpart here: the completion reads the combo's items directly.
class CFUAutoCompleteCBEx : public CFastUniqueComboEx {
public:
    explicit CFUAutoCompleteCBEx(CFEDataObject* data, int column = 0);

    QCompleter* GetCompleter() const { return m_pCompleter; }
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // The completion on the edit first, then the base's attachment.
    void PreSubclassWindow() override;

private:
    void OnTextEdited(const QString& text);

    QCompleter* m_pCompleter = nullptr;
    bool m_bAppend = true;
};
