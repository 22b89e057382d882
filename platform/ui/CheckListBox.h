#pragma once

#include "platform/ui/ListBox.h"

// A list box with a check box before each item. BS_AUTOCHECKBOX (two states) or BS_AUTO3STATE:
// a click on the box moves an item from unchecked to checked to indeterminate and back to
// unchecked, and sends CLBN_CHKCHANGE to the parent. A derived list may decide otherwise
// (OnUserCheck); an item that keeps its state sends nothing.
class CheckListBox : public ListBox {
public:
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);
    void SetCheckStyle(UINT style);
    UINT GetCheckStyle() const { return m_checkStyle; }
    // 0 unchecked, 1 checked, 2 indeterminate (three-state only).
    void SetCheck(int index, int check);
    int GetCheck(int index) const;
    void Enable(int index, BOOL enabled = TRUE);
    BOOL IsEnabled(int index) const;

    // The state a click or Space gives an item: the proposed one (the next of the check style) unless
    // a derived list chooses another; the current one keeps the item as it is.
    virtual int OnUserCheck(int index, int current, int proposed);

protected:
    void PreSubclassWindow() override;
    int InsertAt(int index, const QString& text) override;

private:
    UINT m_checkStyle = BS_AUTOCHECKBOX;
};
