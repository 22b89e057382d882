#pragma once
// What "Set Filter for Trades" and "Set Filter for Reports" share: the instrument's four modes with the
// instrument, listing and group lists, the favourites of instruments, the group editor, the trade moment's
// modes with its two pickers ("none" leaves an end open), the radio that follows the focus, "Select All"
// and "Clear All", the entry keys. The dialog edits a copy of its filter: OK stores the copy (under the
// registry lock, since the streams read the filter while they run), Cancel leaves the filter as it was,
// a group or favourite chosen before Cancel included.
#include "trades/TradesFilter.h"

#include "toolkit/controls/DTPicker.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/controls/GroupNameCombo.h"
#include "toolkit/controls/IssueDataKeyCombo.h"
#include "toolkit/controls/KeyCombo.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/AccelTable.h"
#include "platform/ui/GdiObjects.h"
#include "tables/FEDataObject.h"
#include "tables/ListingDataObject.h"
#include "tables/WholeTable.h"

#include <QString>

#include <cstdint>
#include <vector>

class CFEDataObject;
class CItemGroup;
class DataExchange;
class StreamRegistry;

using CFilterGroupCombo = CGroupNameCombo;

class CTradeFilterDlgBase : public CLocalizedDialog {
public:
    CIssueDataKeyCombo& GetInstrumentCombo() { return m_instrumentCombo; }
    CDataKeyCombo& GetListingCombo() { return m_listingCombo; }
    CFilterGroupCombo& GetIssueGroupCombo() { return m_issueGroupCombo; }
    CListingDataObject& GetListings() { return m_listings; }
    CDTPicker& GetFromPicker() { return m_fromPicker; }
    CDTPicker& GetToPicker() { return m_toPicker; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // keyKeepsMode: Alt+0..Alt+9 put the favourite into the instrument list and leave the mode as it is
    // (else they choose "Instr:" too).
    CTradeFilterDlgBase(UINT templateId, StreamRegistry& registry, Window* parent, bool keyKeepsMode);

    // The sections of the copy the dialog edits.
    virtual CInstrumentSection& Instrument() = 0;
    virtual CMomentSection& TradeMoment() = 0;
    // Every flag of the kinds (and repo legs) := value.
    virtual void SetAllFlags(int value) = 0;

    // The moment's mode and, in mode 2, the pickers' days (a picker at "none": no day).
    static void ExchangeMoment(DataExchange* dx, int firstRadio, CDTPicker& from, CDTPicker& to,
                               CMomentSection& moment);
    // Makes a picker beside its label, showing days in the user's date form.
    bool CreatePicker(CDTPicker& picker, UINT id, RECT dialogUnits);
    // Both pickers' focus chooses the radio.
    void MapPickerFocus(UINT picker, int firstRadio, int lastRadio, int radio);
    // The combo's focus chooses the radio.
    void MapComboFocus(UINT combo, int firstRadio, int lastRadio, int radio);
    // Reads the controls; false when one refuses.
    bool ReadControls() { return UpdateData(TRUE) != FALSE; }
    // Puts the focus back where it was after a dialog of the shell ran.
    static void RestoreFocus(Window* focus);
    // The group editor over the table with the group list, titled by the string; the combo is refilled
    // when the groups changed.
    void RunGroupEditor(CFEDataObject* table, std::vector<CItemGroup>& groups, UINT title, CGroupNameCombo& combo);
    // The edited copy into the page's filter, under the registry lock; the panel's switch stays its own.
    template <class Filter>
    void StoreEdit(Filter* filter, const Filter& edit)
    {
        if (!filter)
            return;
        const TableLock lock(m_registry.Lock());
        const std::int32_t use = filter->m_nUseFilter;
        *filter = edit;
        filter->m_nUseFilter = use;
    }

    void DoDataExchange(DataExchange* dx) override;

    StreamRegistry& m_registry;
    Bitmap m_favourites;

private:
    void OnInstrumentGroupChosen();
    void OnInstrumentGroups();
    void OnFavouritesButton();
    void OnFavouriteKey(UINT command);
    void OnSetAll(int value);

    UINT m_nTemplate;
    bool m_bKeyKeepsMode;
    WholeTable<CListingDataObject> m_listings;
    CIssueDataKeyCombo m_instrumentCombo;
    CDataKeyCombo m_listingCombo;
    CFilterGroupCombo m_issueGroupCombo;
    CDTPicker m_fromPicker;
    CDTPicker m_toPicker;
    AccelTable m_accel;
};
