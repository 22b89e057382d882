#pragma once
// One tab of the market minder: a list of instruments without repeats, saved in the user's
// profile as section "MM<n>", keys "Item0", "Item1", ...
#include "tables/MarketView.h"

class CMMDataObject : public CMarketDataObject<CMMItem> {
public:
    using CMarketDataObject<CMMItem>::CMarketDataObject;

    // Replaces the rows by the saved list n; instruments no longer known, or auctions, are skipped.
    void LoadList(int n);
    // Writes the rows as list n and removes the key after the last one.
    void SaveList(int n) const;

    // Bid and Ask coloured by their change while it is recent.
    COLORREF GetCellTextColor(int row, int column) const override;

protected:
    // The first unknown or auction instrument ends a paste with 0.
    bool StopsPasteAtMissing() const override { return true; }
};
