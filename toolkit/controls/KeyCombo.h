#pragma once

#include "toolkit/controls/TypeAhead.h"

#include "platform/ui/ComboBox.h"

// A drop-down list whose items are keys (instrument, firm or customer codes), with type-ahead over the
// item texts: the letters typed select the first key that begins with them, and the parent hears of the
// choice (CBN_SELCHANGE) once the typing pauses for half a second. Nothing but the text is kept per item.
//
// The type-ahead works on keys that reach the combo itself, that is a drop-down list; a combo with an
// edit field types into its edit as usual. While the list is dropped the combo keeps the letters typed
// (the list follows its selection); the list keeps the keys that move in it, Enter and Esc.
class CKeyCombo : public ComboBox {
public:
    CKeyCombo() = default;

    // The characters typed since the type-ahead was last reset.
    const QString& GetTypedPrefix() const { return m_typeAhead.Prefix(); }

protected:
    void PreSubclassWindow() override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnTimer(UINT_PTR id) override;

    // Empties the combo and adds the texts in one step, in the user locale's order ignoring case when the
    // combo sorts (the list is left in the combo's order); no item is selected afterwards. Notifies nothing.
    // The items are plain texts from then on: they keep no item data.
    void ReplaceItems(QStringList& items);

private:
    friend class DroppedListKeys;
    // A letter typed into the dropped list: the type-ahead takes it and the list shows the selection.
    void OnDroppedListKey(UINT vk);

    CTypeAhead m_typeAhead;
    UINT_PTR m_nSelectionTimer = 0;
};
