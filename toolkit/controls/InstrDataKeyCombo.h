#pragma once

#include "toolkit/colours/ControlBackColor.h"
#include "toolkit/controls/DataKeyCombo.h"

#include "tables/Asset.h"

// The instrument-code combo of the order, trade and market-making dialogs, over a list that the dialog
// points at another account now and then (CAssetInstrDataObject::BindInstrumentCombo). It listens to its
// table from the moment it is subclassed until its window is destroyed; its 'any' item reads "Any". When
// the table is reset, the combo refills and then applies its pending selection: 0 or 1 select the first
// real item and tell the parent (CBN_SELCHANGE), 2 selects the key to select once, others nothing. Its
// focus notifications stay with it; its edit and list parts are painted in its background colour.
class CInstrDataKeyCombo : public CDataKeyCombo, public ItfBoundCombo {
public:
    explicit CInstrDataKeyCombo(CFEDataObject* dataObject);

    // Keeps the selected item's key (not the edit's text), refills from the table under its lock and
    // selects the key again when the table still has it.
    void Refill();
    void Refill(int reason) override;

    // The selection applied after the next reset of the table, and the key that action 2 selects.
    void SetPendingAction(int action) { m_nPendingAction = action; }
    int GetPendingAction() const { return m_nPendingAction; }
    void SetKeyToSelect(const QString& key) { m_strKeyToSelect = key; }
    const QString& GetKeyToSelect() const { return m_strKeyToSelect; }

    // Nothing when unchanged; otherwise a new brush and, with a window, a repaint.
    void SetBackColor(COLORREF color) { m_back.Set(*this, color); }
    COLORREF GetBackColor() const { return m_back.Get(); }

    // ItfBoundCombo.
    ListenerEntry GetListenerEntry(const CNotifyDataSource& list) const override;
    void RefillBoundCombo() override { Refill(); }

protected:
    void PreSubclassWindow() override;
    const QString& AnyText() const override;
    const ListenerRoutines* Routines() const override;
    bool OnSetFocusNotice() override { return true; }
    bool OnKillFocusNotice() override { return true; }
    LRESULT OnControlCommand(WPARAM command, LPARAM lParam) override;
    const Brush* CtlColor(Dc* dc, UINT ctlColor) override;

private:
    static const ListenerRoutines kRoutines;

    // After a reset: the pending selection.
    void ApplyPendingAction();

    QString m_strKeyToSelect;
    int m_nPendingAction = 0;
    ControlBackColor m_back;
};
