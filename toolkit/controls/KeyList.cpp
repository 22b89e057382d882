/*
 * Routes the keys, characters and timer of a list through a type-ahead object, which decides
 * whether the list's own handling runs as well. A match selects the item and notifies the parent;
 * the timer ends the typed prefix.
 */
#include "toolkit/controls/KeyList.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/post/Post.h"

template <class Base>
void CKeyList<Base>::OnKeyDown(UINT vk, UINT, UINT)
{
    const CTypeAhead::Result result =
        m_typeAhead.OnKeyDown(*this, vk, true, [this](const QString& prefix) { return this->SelectString(-1, prefix); });
    if (result == CTypeAhead::Result::Default) {
        this->Default();
        return;
    }
    if (result != CTypeAhead::Result::Matched)
        return;
    // Posted, so the parent handles it after this key handler has returned.
    if (Window* parent = this->GetParent())
        ::PostMessage(parent->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(this->GetDlgCtrlID(), LBN_SELCHANGE),
                      this->GetSafeHwnd().ToParam());
}

template <class Base>
void CKeyList<Base>::OnChar(UINT, UINT, UINT)
{
    if (m_typeAhead.CharIsDefault())
        this->Default();
}

template <class Base>
void CKeyList<Base>::OnTimer(UINT_PTR id)
{
    if (id == kTypeAheadTimer) {
        this->KillTimer(kTypeAheadTimer);
        m_typeAhead.Clear();
        return;
    }
    Base::OnTimer(id);
}

// The member bodies are visible only here, so another base class needs its own line here.
template class CKeyList<ListBox>;
template class CKeyList<CheckListBox>;
