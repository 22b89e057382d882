#pragma once

#include "toolkit/lists/DragHeaderWnd.h"

// The header of the workstations page's list: after a horizontal scroll of the list, a column resize
// or a change of the shown columns it asks the page (WM_FE_CONTROLCMD 43, posted) to lay out the
// filter edits again, so that each stays under its column. It sorts nothing.
class CWksHeader : public CDragHeaderWnd {
public:
    // The WM_FE_CONTROLCMD code that asks the page to place the filter edits again.
    static constexpr WPARAM kPlaceFilterEdits = 43; // '+'

    CWksHeader(int flags, CSizeInfoEx* layout);

    void OnColumnResized(int column) override;
    void OnColumnsChanged(int column) override;

private:
    LRESULT OnListHScroll(WPARAM wParam, LPARAM lParam);
    void AskToPlaceEdits();
};
