#pragma once

#include "toolkit/lists/DragHdrWnd.h"
#include "toolkit/lists/EasyDragHeaderWnd.h"
#include "toolkit/controls/TransBmp.h"

#include <QPointer>

class CmdUI;
class DropMarkerOverlay;

// The scroll timers of a drag held left (100) or right (101) of the band.
inline constexpr UINT_PTR HDR_SCROLLLEFT_TIMER = 100;
inline constexpr UINT_PTR HDR_SCROLLRIGHT_TIMER = 101;

// The header of every list whose columns the trader arranges: on top of the caption band and its
// resizing, a caption is dragged to a new place (a floating caption follows the mouse, a marker shows
// the gap, the band scrolls while the drag is held beyond its ends) or out of the band to hide it; a
// click sorts (HDR_SORT); the column menu and the Column Settings dialog show and hide columns. The
// sort itself belongs to the owner (Sort); the header keeps which shown column is sorted and in which
// direction, and follows that column when the columns change.
class CDragHeaderWnd : public CEasyDragHeaderWnd {
public:
    CDragHeaderWnd(int flags, CSizeInfoEx* layout);
    ~CDragHeaderWnd() override;

    // --- in slot order
    // Sorts on the definition, direction 0 or 1; nothing here.
    virtual void Sort(int columnId, int direction);
    // After a drop, a hide or a chooser change; nothing here.
    virtual void OnColumnsChanged(int column);
    // "SortCol" and "SortDir" in the layout's section (HDR_SORT only). A loaded column that is not
    // shown is none (-1); a direction other than 0 or 1 is 0 for a shown column, else -1.
    virtual void SaveSorting();
    virtual void LoadSorting();

    int GetSortColumn() const { return m_nSortColumn; }
    int GetSortDirection() const { return m_nSortDirection; }
    int GetPressedColumn() const { return m_nPressedColumn; }
    int GetMarkerPosition() const { return m_nMarkerPosition; }
    UINT_PTR GetScrollTimer() const { return m_nScrollTimer; }
    int GetScrollInterval() const { return m_nScrollInterval; }
    bool IsDragging() const { return IsWindow(m_dragWindow.GetSafeHwnd()); }
    CDragHdrWnd& GetDragWindow() { return m_dragWindow; }
    // The gap a drop at the point goes to: 0 before the first shown column, the count after the last;
    // -1 outside the band (a hide).
    int DropPosition(POINT point) const;
    // The drop marker's two arrows, on the main window; null while none is shown.
    const QWidget* GetMarkerOverlay() const;
    // The pressed caption at full size (the floating window paints with it).
    void PaintDraggedCaption(Dc& dc, const RECT& rect);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnTimer(UINT_PTR id) override;
    void OnContextMenu(Window* window, POINT point) override;

    int m_nPressedColumn = -1;
    int m_nMarkerPosition = -1;
    POINT m_ptPress{};
    CDragHdrWnd m_dragWindow;
    CTransBmp m_arrow;
    int m_nArrowWidth = 0;
    int m_nArrowHeight = 0;
    UINT_PTR m_nScrollTimer = 0;
    int m_nScrollInterval = 1000;
    const bool m_bSortEnabled;
    const bool m_bFixedFirst;
    int m_nSortColumn = -1;
    int m_nSortDirection = 0;

private:
    void Drag(POINT point);
    void Drop(POINT point);
    void Click();
    void StopScrollTimer();
    void ShowMarker(int position);
    void EraseMarker();
    // The definition shown sorted, -1 for none.
    int SortedDefinition() const;
    // The sort column follows its definition through a change of the shown columns; when it is no
    // longer shown the first column becomes the sort column and the owner sorts again.
    void FollowSortColumn(int sortedDefinition);
    // A definition's item in the column menu: checked while shown, greyed while it is the fixed first
    // column.
    UINT ColumnItemFlags(int definition) const;
    void OnColumnCommand(UINT id);
    // The column items answer their own update: the commands 115..179 are also the window commands of
    // the windows around the header, whose update would otherwise mark them.
    void OnUpdateColumnCommand(CmdUI* ui);
    void OnMore();
    // After a menu or chooser change: the owner told, the scroll bar reset, band and list repainted.
    void ColumnsChanged();

    QPointer<DropMarkerOverlay> m_overlay;
};
