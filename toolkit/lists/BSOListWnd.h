#pragma once

#include "toolkit/lists/FEListWnd.h"

// A list that may have no focus row at all (-1): when its focused record goes, the list keeps no
// focus row until the user clicks or keys one, and a refresh neither brings one back nor pulls it
// onto the page. The own-quote list uses it so that a quote the trader did not pick is never
// highlighted. Its creation picks no row.
class CBSOListWnd : public CFEListWnd {
public:
    explicit CBSOListWnd(int flags);

    // Refresh, any thread.
    void OnViewRateChanged() override;
    // Any thread.
    void OnDataRowChanged(int row, int kind) override;
    // The list keeps no focus row from here on; the row that had it is repainted. User-interface thread.
    void ClearFocusRow();

protected:
    // A resize keeps "no focus row".
    void OnSize(UINT type, int cx, int cy) override;
};
