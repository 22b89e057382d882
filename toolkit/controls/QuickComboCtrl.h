#pragma once

#include "toolkit/controls/ComboListBox.h"
#include "toolkit/controls/KeyHook.h"
#include "toolkit/controls/ListBoxData.h"

#include "platform/ui/Edit.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ListBox.h"

#include <QRegion>

class CQuickComboCtrl;
class QWidget;

// The edit field of the custom combo. While it has the focus the combo sees the keyboard first
// (through the thread's key hook); each character it takes lets the combo complete the text; the
// mouse wheel over it goes to the window holding the capture (the open list).
class CComboEdit : public Edit {
public:
    explicit CComboEdit(CQuickComboCtrl* combo);
    ~CComboEdit() override;

    CKeyboardHook::Handler* m_pHandler;
    COLORREF m_crText;
    Brush m_brush;  // none: the combo's background brush

protected:
    void OnSetFocus(Window* oldWindow) override;
    void OnKillFocus(Window* newWindow) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void OnDestroy() override;
    const Brush* CtlColor(Dc* dc, UINT ctlColor) override;

private:
    CQuickComboCtrl* m_pCombo;
    bool m_bHooked = false;
};

// A combo box drawn and driven by the program itself on top of a list-box window: a text area and a
// drop button, its own drop-down list (CComboListBox) over a sorted array of unique item texts, and,
// after EnsureEdit, an edit field that completes typed text from the items and takes Up, Down, Enter
// and Esc from the dialog while it has the focus. It tells its parent (posted WM_COMMAND) of
// CBN_SELCHANGE, CBN_EDITCHANGE and CBN_SELENDOK, and (sent WM_NOTIFY) of NM_SETFOCUS and
// NM_KILLFOCUS. Subclasses fill the items; the list box's own items stay unused.
class CQuickComboCtrl : public ListBox, public CComboListBox::Owner, public CKeyboardHook::Handler {
public:
    CQuickComboCtrl();
    ~CQuickComboCtrl() override;

    // When the window exists and the edit does not: the edit over the client area less the button's
    // 18 pixels, with the control's text and font. Without it the control is a drop-down list.
    void EnsureEdit();
    CComboEdit* GetEdit() { return m_edit.GetSafeHwnd() ? &m_edit : nullptr; }

    // The drop-down list below the control (above it where the screen ends), at the item of the
    // control's text. Nothing when it is open.
    void OpenList();
    void CloseList() { m_list.Close(); }
    bool IsListOpen() const { return m_list.IsOpen(); }
    CComboListBox& GetList() { return m_list; }
    // The item the keys step from; -1 while not known.
    int GetCurrentIndex() const { return m_nCurrent; }
    const CListBoxData& GetItems() const { return m_items; }

    // The list's choices: a valid index becomes the text; CBN_SELCHANGE is posted in every case.
    void SelectItem(int index) override;
    // CBN_SELENDOK is posted.
    void SelectionEnded() override;
    // Keys of the edit before any window sees them: Enter and Esc close an open list (Enter also
    // confirms), Up and Down step through the items, Down opens a closed list. False swallows.
    bool OnKey(UINT virtualKey, LPARAM keyFlags) override;
    // After the edit took a typed character: the typed prefix completed from the items (the first
    // item is never offered), the list open at it, CBN_EDITCHANGE posted.
    void CompleteTyped();

    COLORREF m_crText;
    COLORREF m_crBack;
    Brush m_brBack;
    COLORREF m_crEditText;
    Brush m_brEdit;  // none by default

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnSetFocus(Window* oldWindow) override;
    void OnKillFocus(Window* newWindow) override;
    void OnDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // WM_COMMAND (id, code, this) posted to the parent.
    void PostNotify(UINT code);
    void SendFocusNotify(UINT code);

    CListBoxData m_items;
    int m_nCurrent = -1;

private:
    friend class QuickComboSurface;
    RECT ButtonRect() const;
    bool InButton(POINT point) const;
    // The list box paints in its viewport: the control paints there itself.
    void PaintSurface(QWidget* surface, const QRegion& region);

    bool m_bPressed = false;
    CComboEdit m_edit;
    CComboListBox m_list;
    QWidget* m_pSurface = nullptr;
    QRegion m_surfaceRegion;
};
