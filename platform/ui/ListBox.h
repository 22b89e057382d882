#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"

#include <vector>

class QListWidget;

// A list box ("LISTBOX"): single, multiple or extended selection, LBS_SORT in case-insensitive
// order, item data, owner-drawn items (WM_DRAWITEM). With LBS_NOTIFY it sends LBN_SELCHANGE on the
// user's selection and LBN_DBLCLK; programmatic selection notifies nothing.
class ListBox : public Window {
public:
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);

    int AddString(const QString& text);
    int InsertString(int index, const QString& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    std::vector<int> GetSelItems() const;
    int GetText(int index, QString& text) const;
    QString GetText(int index) const;
    int GetTextLen(int index) const;
    int FindString(int start, const QString& prefix) const;
    int FindStringExact(int start, const QString& text) const;
    int SelectString(int start, const QString& prefix);
    int SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int SetItemHeight(int index, UINT height);

protected:
    QListWidget* List() const;
    // The new item's index (sorted when LBS_SORT), or LB_ERR.
    virtual int InsertAt(int index, const QString& text);
};
