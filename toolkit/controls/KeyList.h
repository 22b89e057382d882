#pragma once

#include "toolkit/controls/TypeAhead.h"

#include "platform/ui/CheckListBox.h"
#include "platform/ui/ListBox.h"

// A list box (or check list box) of keys with the key combos' type-ahead: the letters typed select the
// first key that begins with them, in either case, and the parent hears of it at once (LBN_SELCHANGE).
// Space keeps its usual meaning (a check list toggles the selected item with it).
template <class Base>
class CKeyList : public Base {
public:
    const QString& GetTypedPrefix() const { return m_typeAhead.Prefix(); }

protected:
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnTimer(UINT_PTR id) override;

private:
    CTypeAhead m_typeAhead;
};

extern template class CKeyList<ListBox>;
extern template class CKeyList<CheckListBox>;
