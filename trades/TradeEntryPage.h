#pragma once
// What the Trade Report and Repo Report pages share around their models: the update guard that keeps
// the page's own writes from running its change handlers, the delayed apply of an instrument chosen in
// the combo, the favourite instrument and customer buttons and menus, the entry keys, the state line's
// font and the colours of the state and status lines, and the minimum size up to a corner control.
#include "toolkit/dialogs/FECurDlg.h"

#include "platform/ui/AccelTable.h"
#include "platform/ui/Font.h"
#include "platform/ui/GdiObjects.h"

#include <QString>

// The timer that applies an instrument chosen in the combo, and its delay.
inline constexpr UINT_PTR kTradeInstrumentTimer = 256;
inline constexpr UINT kTradeInstrumentDelay = 500;

class CTradeEntryPage : public CFECurDlg {
public:
    void GetMinSize(SIZE* size) override;

    const AccelTable& GetEntryKeys() const { return m_accel; }
    int UpdateGuard() const { return m_nUpdate; }

protected:
    // The page's minimum size reaches the bottom right corner of the control of cornerId.
    CTradeEntryPage(UINT templateId, int cornerId);

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnTimer(UINT_PTR id) override;

    // Reads the controls into the model; false when the page has no window or a control refused.
    virtual bool PullControls() = 0;
    // The instrument combo, in which a favourite instrument is selected.
    virtual Window& InstrumentCombo() = 0;
    // What follows a favourite instrument selected in the combo.
    virtual void OnFavouriteInstrumentSelected() = 0;
    virtual void TakeFavouriteCustomer(const QString& customer) = 0;
    // The instrument chosen in the combo, when its timer runs out.
    virtual void OnInstrumentChanged() = 0;

    // The favourite buttons and their menus' commands.
    void MapFavouriteCommands();
    // Restarts the timer that applies the chosen instrument; nothing while the guard is down.
    void OnInstrumentSelected();
    void StopInstrumentTimer();
    bool SelectFavouriteInstrument(const QString& name);
    // The large state line's font, the entry keys and the status line's hollow brush.
    void SetUpEntryPage();
    // The state line on its state colour and the status line in its text colour; the rest as
    // the dialog paints them.
    const Brush* EntryLineColours(Dc* dc, Window* control, UINT ctlColor, COLORREF stateBack,
                                  COLORREF stateText, COLORREF statusText);

    int m_nUpdate = 1;
    UINT_PTR m_nInstrumentTimer = 0;
    Font m_stateFont;
    Brush m_stateBrush;
    Brush m_clearBrush;
    AccelTable m_accel;

private:
    void OnFavouriteInstruments();
    void OnFavouriteCustomers();
    void OnFavouriteInstrument(UINT id);
    void OnFavouriteCustomer(UINT id);

    int m_cornerId;
};
