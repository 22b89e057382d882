#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"

#include <QIcon>

#include <functional>

class QAbstractItemView;
class QComboBox;

// A combo box ("COMBOBOX"): drop-down (with an edit) or drop-down list; CBS_SORT keeps the items in
// case-insensitive order. Finding by prefix or whole text is case-insensitive and wraps around from
// the item after the start. Notifications: CBN_SELCHANGE and CBN_SELENDOK on the user's choice,
// CBN_EDITUPDATE and CBN_EDITCHANGE on typing, CBN_DROPDOWN, CBN_CLOSEUP, CBN_SETFOCUS,
// CBN_KILLFOCUS. Programmatic changes notify nothing, as in Windows.
class ComboBox : public Window {
public:
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);

    int AddString(const QString& text);
    int InsertString(int index, const QString& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetLBText(int index, QString& text) const;
    QString GetLBText(int index) const;
    int GetLBTextLen(int index) const;
    int FindString(int start, const QString& prefix) const;
    int FindStringExact(int start, const QString& text) const;
    // Finds by prefix and selects; CB_ERR (selection unchanged) when nothing matches.
    int SelectString(int start, const QString& prefix);
    int SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    BOOL LimitText(int maxChars);
    BOOL SetEditSel(int start, int end);
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
    int SetDroppedWidth(int width);
    BOOL IsDropDownList() const { return (GetStyle() & 0x3) == CBS_DROPDOWNLIST; }
    // Hands the drop-down list to made: at once when the list exists, else just before it first drops
    // down (it is made then; the keys of a dropped list reach it only from then on).
    void WhenListMade(std::function<void(QAbstractItemView*)> made);

protected:
    QComboBox* Combo() const;
    int InsertAt(int index, const QString& text, const QIcon& icon);
};
