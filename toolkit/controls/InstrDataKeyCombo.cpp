/*
 * Keeps an instrument combo in step with its table. The table's listener routines do not touch the
 * list themselves; they post a control command, which OnControlCommand turns into a refill. After
 * a reset the pending selection is applied on top of the refill, so it overrides the key that the
 * refill had selected again.
 */
#include "toolkit/controls/InstrDataKeyCombo.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dc.h"
#include "platform/ui/post/Post.h"

// A reset of the table refills and applies the pending selection; every other change refills.
const ListenerRoutines CInstrDataKeyCombo::kRoutines{
    [](void* c) { PostCoalesced(c, kControlResetCombo); },
    [](void* c, int, int) { PostCoalesced(c, kControlRefill); },
    [](void* c, int) { PostCoalesced(c, kControlRefill); },
    [](void* c, int) { PostCoalesced(c, kControlRefill); },
    [](void* c, int) { PostCoalesced(c, kControlRefill); },
};

CInstrDataKeyCombo::CInstrDataKeyCombo(CFEDataObject* dataObject) : CDataKeyCombo(dataObject, 0, 1) {}

const QString& CInstrDataKeyCombo::AnyText() const
{
    static const QString any = QStringLiteral("Any");
    return any;
}

const ListenerRoutines* CInstrDataKeyCombo::Routines() const
{
    return &kRoutines;
}

void CInstrDataKeyCombo::PreSubclassWindow()
{
    CDataKeyCombo::PreSubclassWindow();
    if (!m_pDataObject)
        return;
    Listen();
    Refill();
}

void CInstrDataKeyCombo::Refill(int)
{
    Refill();
}

void CInstrDataKeyCombo::Refill()
{
    if (!m_hWnd || !m_pDataObject)
        return;
    // Read before FillKeys replaces the items. A negative index from FillKeys leaves the selection
    // alone.
    const int selected = GetCurSel();
    const QString kept = selected >= 0 ? GetLBText(selected) : QString();
    if (const int index = FillKeys(HasAnyItem() ? &AnyText() : nullptr, kept); index >= 0)
        SetCurSel(index);
}

ListenerEntry CInstrDataKeyCombo::GetListenerEntry(const CNotifyDataSource& list) const
{
    if (GetListenedTable() != &list)
        return {};
    // The class has two bases, which can lie at different addresses, and a void* no longer tells
    // which was meant. The pointer is therefore fixed as a CDataKeyCombo before its type is
    // dropped.
    return ListenerEntry{Routines(), static_cast<void*>(const_cast<CDataKeyCombo*>(static_cast<const CDataKeyCombo*>(this)))};
}

LRESULT CInstrDataKeyCombo::OnControlCommand(WPARAM command, LPARAM lParam)
{
    switch (command) {
    case kControlRefill:
        TakePosted(command);
        Refill();
        return 0;
    case kControlResetCombo:
        TakePosted(command);
        // The refill comes first: the pending selection is an index or key in the new list.
        Refill();
        ApplyPendingAction();
        return 0;
    default:
        return CDataKeyCombo::OnControlCommand(command, lParam);
    }
}

void CInstrDataKeyCombo::ApplyPendingAction()
{
    // Actions 0 and 1 stay set, so they apply again at every reset. With the 'any' item at index 0
    // the first real item is 1, otherwise 0.
    if (m_nPendingAction == 0 || m_nPendingAction == 1) {
        SetCurSel(HasAnyItem() ? 1 : 0);
        if (Window* parent = GetParent())
            ::PostMessage(parent->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE), m_hWnd.ToParam());
    } else if (m_nPendingAction == 2) {
        SelectComboKey(m_strKeyToSelect, *this);
        // The key is used once; unless the owner sets another action, the next reset selects the
        // first real item.
        m_nPendingAction = 0;
    }
}

const Brush* CInstrDataKeyCombo::CtlColor(Dc* dc, UINT ctlColor)
{
    if (ctlColor != CTLCOLOR_EDIT && ctlColor != CTLCOLOR_STATIC)
        return nullptr;
    return m_back.Paint(dc);
}
