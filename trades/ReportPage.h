#pragma once
// What the entry pages of the lower tab strip that fill one form and send it (Trade Report, Repo Report,
// Assets Withdrawal) share: the update guard that keeps the page's own writes from running its change
// handlers, the exchange of the controls under it, the favourite instrument and customer buttons with
// their hearts and their keys' commands, the entry keys, and the minimum size up to a corner control.
//
// Not here: what the fields are and what a change does; each page's model decides that.
#include "toolkit/dialogs/FECurDlg.h"

#include "platform/ui/AccelTable.h"
#include "platform/ui/GdiObjects.h"
#include "tables/Asset.h"
#include "tables/ObjectWatchers.h"

#include <QScopedValueRollback>
#include <QString>

class CDataDriver;

class CReportPage : public CFECurDlg {
public:
    // A child page of the strip (the caption is the tab's).
    BOOL Create(Window* parent, const QString& caption = {});

    void GetMinSize(SIZE* size) override;
    // The accepted-drop table first, then AcceptsRecords on the record set.
    BOOL CanAcceptData(const RecordDataObject* data, DWORD keyState, int x, int y) override;
    // Whether a record set may fill the page (the accepted-drop table passed).
    virtual bool AcceptsRecords(const CDataDriver& records) const = 0;

    const AccelTable& GetEntryKeys() const { return m_accel; }
    int UpdateGuard() const { return m_nUpdate; }

protected:
    // The page's minimum size reaches the bottom right corner of the control of cornerId.
    CReportPage(UINT templateId, int cornerId);

    // Lowers the update guard for its life and puts it back as it was.
    struct GuardDown : QScopedValueRollback<int> {
        explicit GuardDown(CReportPage& page) : QScopedValueRollback<int>(page.m_nUpdate, 0) {}
    };

    BOOL PreTranslateMessage(MSG* msg) override;

    // Reads the controls into the page's fields with the guard down; false when the page has no window
    // or a control refused.
    bool PullControls();
    // Writes the fields into the controls with the guard down; nothing without a window.
    void PushControls();
    // The start of a change handler: false while the guard is down (the page writing its own controls),
    // else the controls are read and true.
    bool BeginChange();
    // A change handler's whole course: nothing while the guard is down, else the controls read, the
    // change worked out and the controls written.
    template <class Change>
    void ApplyChange(Change change)
    {
        if (!BeginChange())
            return;
        change();
        PushControls();
    }

    // The instrument combo, in which a favourite instrument is selected.
    virtual Window& InstrumentCombo() = 0;
    // What follows a favourite instrument selected in the combo.
    virtual void OnFavouriteInstrumentSelected() = 0;
    virtual void TakeFavouriteCustomer(const QString& customer) = 0;

    // The favourite buttons and their keys' commands.
    void MapFavouriteCommands();
    bool SelectFavouriteInstrument(const QString& name);
    // The heart on both favourite buttons and the entry keys.
    void SetUpFavourites();

    int m_nUpdate = 1;
    AccelTable m_accel;

private:
    void OnFavouriteInstruments();
    void OnFavouriteCustomers();
    void OnFavouriteInstrument(UINT id);
    void OnFavouriteCustomer(UINT id);

    Bitmap m_heart;
    UINT m_templateId;
    int m_cornerId;
};

// The asset's free and blocked amounts as the watcher last heard them, when it watches that asset: a
// watcher hears of a change of its record before the whole table may hold it.
void TakeWatchedAmounts(CAssetMyFirmItem& asset, const CAssetSnoopy& watcher);
