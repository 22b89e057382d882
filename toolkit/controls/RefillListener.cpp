/*
 * Turns each kind of table change into the same posted message, which asks a control to refill
 * itself. The window handle travels as the listener's context pointer, so the callbacks never
 * touch the control object.
 */
#include "toolkit/controls/RefillListener.h"

#include "tables/FEDataObject.h"

#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"

#include <cstdint>

namespace {

void PostRefill(void* context)
{
    ::PostMessage(Hwnd::FromParam(reinterpret_cast<std::uintptr_t>(context)), WM_FE_CONTROLCMD, kControlCmdRefill, 0);
}

void OnReset(void* context) { PostRefill(context); }
void OnRowsMoved(void* context, int, int) { PostRefill(context); }
void OnRowInserted(void* context, int) { PostRefill(context); }
void OnRowDeleted(void* context, int) { PostRefill(context); }
void OnRowChanged(void* context, int) { PostRefill(context); }

const ListenerRoutines kRefillRoutines{OnReset, OnRowsMoved, OnRowInserted, OnRowDeleted, OnRowChanged};

}  // namespace

void CRefillListener::Attach(CFEDataObject* data, Hwnd window)
{
    // Detaching first keeps one entry per object; a null table or window then leaves it detached.
    Detach();
    if (!data || !window)
        return;
    m_pData = data;
    m_pContext = reinterpret_cast<void*>(static_cast<std::uintptr_t>(window.ToParam()));
    m_pData->AddListener(&kRefillRoutines, m_pContext);
}

void CRefillListener::Detach()
{
    if (!m_pData)
        return;
    // The context value identifies the entry to remove, so it is cleared only afterwards.
    m_pData->RemoveListener(m_pContext);
    m_pData = nullptr;
    m_pContext = nullptr;
}
