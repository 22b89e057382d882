#pragma once
// One tab of the market minder: a list of instruments without repeats, saved in the user's
// profile as section "MM<n>", keys "Item0", "Item1", ...
#include "tables/MarketView.h"

class CMMDataObject : public CMarketDataObject<CMMItem> {
public:
    using CMarketDataObject<CMMItem>::CMarketDataObject;

    // Appends the row unless its instrument is listed already or the list refuses it; tells no
    // listener (the callers do). True when added.
    bool AddItem(const CMMItem& row);
    // Replaces the rows by the saved list n; instruments no longer known are skipped.
    void LoadList(int n);
    // Writes the rows as list n and removes the key after the last one.
    void SaveList(int n) const;

    const PasteFormat* GetPasteFormats() const override { return MarketPasteFormats(); }
    bool AllowMultiRowPaste() const override { return true; }
    // Adds the pasted instruments; an unknown or auction instrument ends the paste with 0.
    int OnPaste(CDataDriver& container, int a, int b) override;

private:
    // The instrument, looked up, as a market minder row; false when unknown or an auction.
    bool MakeRow(const QString& name, CMMItem& row) const;
};
