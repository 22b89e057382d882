#pragma once

#include "toolkit/lists/FEListWnd.h"

// The group list: a table object whose rows stand under expandable group rows, one level deep. The
// tree column at the left edge (the layout's left margin) shows an expand box on each group row and
// the tree lines of its children; a click there or the Left, Right and numeric-pad + and - keys
// collapse and expand groups (with Ctrl, all of them). A group row shows column 0's text across the
// whole row; a child row leaves column 0 empty. Like every list it copies what its visible lines show
// under the table object's lock and draws them without it. Deeper nesting is not drawn.
class CMultiRowListWnd : public CFEListWnd {
public:
    using CFEListWnd::CFEListWnd;

    void AttachData(CFEDataObject* data) override;
    // Any thread: repaints when the item's shown row is on the page.
    void OnDataRowChanged(int item, int kind) override;
    // The line's tree, background and cells, from its copy.
    void DrawRow(int line, Dc& dc, const RECT& rect) override;
    // The table object's lock held: the line's row, whether it and the next are group rows, its cells.
    void CopyLine(int line, const RECT& rect, ListLineCopy& copy) override;

    static const ListenerRoutines GroupListenerRoutines;

protected:
    const ListenerRoutines& GetListenerRoutines() const override { return GroupListenerRoutines; }
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, POINT point) override;

    // The expand box or tree line and the grid lines of a copied row.
    void DrawTree(const ListLineCopy& copy, Dc& dc, bool highlighted);
    int TreeWidth() const;

private:
    static void GroupReset(void* context);
    static void GroupRowsMoved(void* context, int lower, int higher);
    static void GroupRowInserted(void* context, int row);
    static void GroupRowDeleted(void* context, int row);
    static void GroupRowChanged(void* context, int row);
};
