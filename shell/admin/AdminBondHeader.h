#pragma once

#include "toolkit/lists/DragHeaderWnd.h"

// The header of the "Admin Bonds" list: a click on a caption sorts the list's own bond rows by that
// column (the first click ascending, the next descending). The column and direction are the one bond
// sort order every bonds list shares; the rows of other bonds windows keep their order until their
// own header sorts them.
class CAdminBondHeader : public CDragHeaderWnd {
public:
    using CDragHeaderWnd::CDragHeaderWnd;

    // direction: 0 for the first click on a column, 1 for the reverse.
    void Sort(int columnId, int direction) override;
};
