#include "toolkit/WindowRegistry.h"

#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/CurrencyDataObject.h"

#include <utility>

CWindowRegistryEntry::~CWindowRegistryEntry()
{
    Unregister();
}

void CWindowRegistryEntry::Register(Hwnd window)
{
    Unregister();
    if (!g_pCurrencyDataObject || !window)
        return;
    // Set before the entry is listed: the listener reads them under the table's lock.
    m_window = window;
    m_pending = false;
    m_table = g_pCurrencyDataObject;
    static const ListenerRoutines kRoutines = {&OnCurrencyChange, &OnCurrencyRowsMoved, &OnCurrencyRowChange,
                                               &OnCurrencyRowChange, &OnCurrencyRowChange};
    m_table->AddListener(&kRoutines, this);
}

void CWindowRegistryEntry::Unregister()
{
    CNotifyDataSource* table = std::exchange(m_table, nullptr);
    if (table && table == g_pCurrencyDataObject)
        table->RemoveListener(this);
}

// Library thread, table lock held: one post at a time; a post that cannot go (the window is gone) leaves
// the way open for the next.
void CWindowRegistryEntry::OnCurrencyChange(void* context)
{
    auto* entry = static_cast<CWindowRegistryEntry*>(context);
    if (entry->m_pending.exchange(true))
        return;
    if (!PostMessage(entry->m_window, WM_FE_RATESCHANGED))
        entry->m_pending = false;
}

void CWindowRegistryEntry::OnCurrencyRowChange(void* context, int)
{
    OnCurrencyChange(context);
}

void CWindowRegistryEntry::OnCurrencyRowsMoved(void* context, int, int)
{
    OnCurrencyChange(context);
}
