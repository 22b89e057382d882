#pragma once

#include "platform/ui/GdiTypes.h"
#include "platform/ui/ListBox.h"

#include <QFont>

class CListBoxData;
class QObject;

// The drop-down list of the custom combo: a list over the desktop (topmost, a tool window that never
// takes the focus), alive only while open, that draws its owner's items itself and holds the mouse
// capture. Moving the mouse over it highlights the row under the cursor, a click on a row chooses
// that item, a click outside closes it, a click on its scroll bar scrolls. It keeps no texts of its
// own: one empty row per owner's item (the platform's no-data list).
class CComboListBox : public ListBox {
public:
    // What the list tells the combo that owns it.
    class Owner {
    public:
        virtual void SelectItem(int index) = 0;
        virtual void SelectionEnded() = 0;

    protected:
        ~Owner() = default;
    };

    CComboListBox(Owner* owner, const CListBoxData* items);
    ~CComboListBox() override;

    // Opens at the rectangle (screen coordinates) with one row per owner's item, in the font with
    // rows of the item height, on top, and captures the mouse. False when it is open already.
    BOOL Open(const RECT& rect, const QFont& font, int itemHeight);
    bool IsOpen() const { return static_cast<bool>(m_hWnd); }
    // Destroys the window.
    void Close();
    // One row per owner's item again (the owner's items changed while open).
    void SetCount(int count);

    // The row of the highlighted item counted from the top visible row; -1 none.
    int GetHotRow() const { return m_nHotRow; }
    void SetHotRow(int row);
    // Selects the item and makes it the hot row, scrolled into view, or to the top when onTop.
    void ShowItem(int index, bool onTop);

    COLORREF m_crText;

protected:
    bool DrawItem(DRAWITEMSTRUCT* item) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void OnDestroy() override;

private:
    friend class ComboListBarWatch;
    // The row under a point of the window, -1 for none.
    int RowAt(POINT point) const;
    // The scroll bar takes a button-down at the point: the capture goes to it for the scroll and
    // comes back when the button is released.
    bool ScrollWithBar(POINT point, UINT flags);
    void TakeCaptureBack();

    Owner* m_pOwner;
    const CListBoxData* m_pItems;
    bool m_bPressed = false;
    int m_nHotRow = -1;
    int m_nItemHeight = 0;
    QObject* m_pBarWatch = nullptr;
};
