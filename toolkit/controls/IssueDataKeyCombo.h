#pragma once

#include "toolkit/controls/DataKeyCombo.h"

// The instrument (or firm) combo of the order and trade dialogs: a data key combo that listens to its
// table for its whole life, from the moment it is subclassed (and is filled then) until its window is
// destroyed. A row changing in place does not refill it; rows coming, going or moving and a reset do.
// Its focus notifications go to the parent untouched.
class CIssueDataKeyCombo : public CDataKeyCombo {
public:
    CIssueDataKeyCombo(CFEDataObject* dataObject, int keyColumn, int descriptionColumn);

    bool IsAttached() const { return m_bAttached; }

protected:
    void PreSubclassWindow() override;
    const ListenerRoutines* Routines() const override;
    bool KeepsListening() const override { return m_bAttached; }
    bool OnSetFocusNotice() override { return false; }
    bool OnKillFocusNotice() override { return false; }

private:
    static const ListenerRoutines kRoutines;

    bool m_bAttached = false;
};
