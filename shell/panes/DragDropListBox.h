#pragma once

#include "shell/panes/ListDropTarget.h"
#include "shell/panes/TabOrderFormat.h"

#include "toolkit/controls/TransBmp.h"

#include "platform/ui/ListBox.h"

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <vector>

class InsertMarkOverlay;
class ListMouseSurface;
class QMouseEvent;

// Item data of the items a list is dragging away; keys never reach it.
inline constexpr std::uintptr_t kDraggedItemMark = 666;
// While a drag is held over the top visible item the list scrolls up one item per tick.
inline constexpr UINT_PTR kListScrollTimer = 1000;
inline constexpr UINT kListScrollInterval = 700;

// A tab list of the Tabs order dialog: items are tab captions with their keys as item data; the selection is
// dragged as a whole within the list or to the other list ("KVZTabOrderFormat"). In ordered mode a drop goes
// where the insertion mark shows it, in sorted mode to each item's sorted place (and no mark is drawn).
// A click on an item that is selected already is held back until the button is released, so that a multiple
// selection can be dragged; there is no minimum drag distance. The insertion mark is painted on the dialog.
// Not a general drag-and-drop list: it carries tab records only.
class CDragDropListBox : public ListBox {
public:
    enum Mode { kOrdered = 0, kSorted = 1 };

    // The dialog the list serves.
    class Owner {
    public:
        virtual ~Owner() = default;
        // Items came or went by a drag or a drop: the buttons follow the lists.
        virtual void OnListItemsChanged() = 0;
        // Whether dropped records may be taken: every key one of the dialog's tabs and in neither list now.
        virtual bool AcceptsDroppedRecords(const std::vector<TabOrderEntry>& records) const = 0;
    };

    explicit CDragDropListBox(int mode);
    ~CDragDropListBox() override;

    // Takes over the dialog's list box control id and registers the drop target.
    BOOL Attach(UINT id, Window* dialog, Owner* owner);

    // --- in slot order
    virtual void DrawInsertMark(int index);
    virtual void OnListDragEnter(POINT point);
    virtual void OnListDragLeave();
    virtual void OnListDragOver(POINT point);
    virtual void OnListDrop(const std::vector<TabOrderEntry>& records, POINT point);

    // Where a drop at the point (list coordinates) goes: the item under it (also beside it on the scroll
    // bar), the count below the last item, else 0. Over the top visible item but item 0 it starts the
    // scroll timer.
    int HitTestDropIndex(POINT point);
    bool AcceptsRecords(const std::vector<TabOrderEntry>& records) const;

    int GetMode() const { return m_nMode; }
    int GetInsertMark() const { return m_nInsertMark; }
    bool IsDragSource() const { return m_bDragSource; }
    bool IsScrollTimerRunning() const { return m_bTimer; }
    bool IsClickHeld() const { return m_bHeldClick; }
    // The drawn mark's overlay on the dialog, null while none is drawn; its line in dialog coordinates.
    const QWidget* GetMarkOverlay() const;
    QRect GetMarkLine() const { return m_markLine; }
    // An item's rectangle in list coordinates (empty for an index out of range).
    QRect GetItemRect(int index) const;

protected:
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    friend class ListMouseSurface;

    // The list box's own handling of the mouse event being handled (once).
    void PassToList();
    void DragSelection();
    void EraseInsertMark();
    void StopScrollTimer();
    int ItemAtPoint(POINT point) const;
    // The selection as one block of adjacent items; false with nothing selected or a gap.
    bool SelectedBlock(int& first, int& last) const;
    // The y (list coordinates) of the top edge of the item at the index, the bottom edge of the last item
    // for the append index.
    int MarkY(int index) const;

    CListDropTarget m_dropTarget;
    CTransBmp m_arrow;
    int m_nArrowWidth = 0;
    int m_nArrowHeight = 0;
    int m_nInsertMark = -1;
    const int m_nMode;
    bool m_bDragSource = false;
    bool m_bTimer = false;
    bool m_bHeldClick = false;
    Qt::KeyboardModifiers m_heldModifiers;
    QPoint m_heldAt;  // viewport coordinates of the held press
    Owner* m_pOwner = nullptr;
    QPointer<InsertMarkOverlay> m_overlay;
    QRect m_markLine;
    QMouseEvent* m_pCurrent = nullptr;
    bool m_bPassed = false;
    bool m_bPassing = false;
};
