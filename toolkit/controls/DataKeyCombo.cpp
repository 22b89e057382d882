#include "toolkit/controls/DataKeyCombo.h"

#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/FEDataObject.h"

#include <QSet>

namespace {

// The bit of a sub-command waiting in the queue; a waiting reset refills as well.
unsigned PostedBit(WPARAM command)
{
    return command == kControlResetCombo ? 2u : 1u;
}

}  // namespace

// Every change of the table refills.
const ListenerRoutines CDataKeyCombo::kRoutines{
    [](void* c) { PostCoalesced(c, kControlRefill); },
    [](void* c, int, int) { PostCoalesced(c, kControlRefill); },
    [](void* c, int) { PostCoalesced(c, kControlRefill); },
    [](void* c, int) { PostCoalesced(c, kControlRefill); },
    [](void* c, int) { PostCoalesced(c, kControlRefill); },
};

CDataKeyCombo::CDataKeyCombo(CFEDataObject* dataObject, int keyColumn, int descriptionColumn)
    : m_pDataObject(dataObject), m_nKeyColumn(keyColumn), m_nDescriptionColumn(descriptionColumn)
{
    MapReflectCommand(CBN_SETFOCUS, [this] { return OnSetFocusNotice(); });
    MapReflectCommand(CBN_KILLFOCUS, [this] { return OnKillFocusNotice(); });
    MapMessage(WM_FE_CONTROLCMD, [this](WPARAM w, LPARAM l) { return OnControlCommand(w, l); });
    MapCommand(ID_DESCRIBE, [this] { Describe(); });
}

// A combo destroyed with its window still up stops listening here (its WM_DESTROY reached only the base).
CDataKeyCombo::~CDataKeyCombo()
{
    StopListening();
}

const QString& CDataKeyCombo::AnyText() const
{
    static const QString blank = QStringLiteral(" ");
    return blank;
}

const ListenerRoutines* CDataKeyCombo::Routines() const
{
    return &kRoutines;
}

void CDataKeyCombo::Listen()
{
    if (m_pListening || !m_pDataObject || !m_hWnd)
        return;
    // Fixed before the entry is in: the routines read it under the registry lock, which the append takes.
    // A post lost with an earlier window must not keep this one from ever being told.
    m_listenWindow = m_hWnd;
    m_posted.store(0);
    m_pListening = m_pDataObject;
    m_pListening->AddListener(Routines(), static_cast<void*>(this));
}

void CDataKeyCombo::StopListening()
{
    if (!m_pListening)
        return;
    // Under the registry lock: once it returns, no routine runs for this combo any more.
    m_pListening->RemoveListener(static_cast<void*>(this));
    m_pListening = nullptr;
}

void CDataKeyCombo::PostCoalesced(void* context, WPARAM command)
{
    auto* self = static_cast<CDataKeyCombo*>(context);
    const unsigned bit = PostedBit(command);
    unsigned waiting = self->m_posted.load();
    do {
        if ((waiting & bit) || (bit == 1u && (waiting & 2u)))
            return;
    } while (!self->m_posted.compare_exchange_weak(waiting, waiting | bit));
    if (!::PostMessage(self->m_listenWindow, WM_FE_CONTROLCMD, command, 0))
        self->m_posted.fetch_and(~bit);
}

void CDataKeyCombo::TakePosted(WPARAM command)
{
    // Cleared before the refill reads the table: a change after this point posts again.
    m_posted.fetch_and(~PostedBit(command));
}

void CDataKeyCombo::SetDataObject(CFEDataObject* dataObject)
{
    ResetContent();
    const bool listening = KeepsListening();
    StopListening();
    m_pDataObject = dataObject;
    if (listening && m_pDataObject) {
        Listen();
        Refill(0);
    }
}

int CDataKeyCombo::FillKeys(const QString* anyText, const QString& keep)
{
    QStringList items;
    QSet<QString> seen;
    if (anyText) {
        items << *anyText;
        seen.insert(*anyText);
    }
    {
        const TableLock lock = m_pDataObject->LockRows();
        const int rows = m_pDataObject->GetCount();
        items.reserve(rows + 1);
        seen.reserve(rows + 1);
        QString text;
        for (int row = 0; m_pDataObject->SelectItem(row); ++row) {
            m_pDataObject->GetDisplayText(m_nKeyColumn, text);
            if (text.isEmpty())
                continue;
            const qsizetype before = seen.size();
            seen.insert(text);
            if (seen.size() != before)
                items << text;
        }
    }
    ReplaceItems(items);
    // Found in the list the combo now holds, item for item: no search through the combo's own items.
    return keep.isEmpty() ? -1 : static_cast<int>(items.indexOf(keep));
}

void CDataKeyCombo::Refill(int)
{
    if (!m_hWnd || !m_pDataObject)
        return;
    const QString kept = GetWindowText();
    const int index = FillKeys(m_bAnyItem ? &AnyText() : nullptr, kept);
    if (kept.isEmpty())
        return;
    if (index < 0 || SetCurSel(index) < 0)
        SetWindowText(kept);
}

bool CDataKeyCombo::OnSetFocusNotice()
{
    Listen();
    if (m_bRefillOnFocus)
        Refill(0);
    return false;
}

bool CDataKeyCombo::OnKillFocusNotice()
{
    m_infoPopup.Close(*this);
    StopListening();
    return false;
}

LRESULT CDataKeyCombo::OnControlCommand(WPARAM command, LPARAM)
{
    switch (command) {
    case kControlRefill:
        TakePosted(command);
        Refill(0);
        return 0;
    case kControlAnyText:
        return reinterpret_cast<LRESULT>(&AnyText());
    default:
        return 0;
    }
}

void CDataKeyCombo::OnDestroy()
{
    m_infoPopup.Close(*this);
    StopListening();
    CKeyCombo::OnDestroy();
}

void CDataKeyCombo::OnTimer(UINT_PTR id)
{
    if (id == kInfoPopupTimer) {
        m_infoPopup.Close(*this);
        return;
    }
    CKeyCombo::OnTimer(id);
}

void CDataKeyCombo::OnContextMenu(Window*, POINT point)
{
    ShowDescribeMenu(*this, point);
}

void CDataKeyCombo::Describe()
{
    if (!m_hWnd || !m_pDataObject)
        return;
    m_infoPopup.Show(*this, GetWindowText(), *m_pDataObject, m_nDescriptionColumn, [this](const QString& text) {
        if (SelectString(-1, text) == CB_ERR)
            SetWindowText(text);
    });
}
