/*
 * Keeps the listener list and calls the matching routine of each entry when rows change. Adding,
 * removing and counting take the registry lock themselves, while the Notify methods rely on the
 * caller holding it. A null routine table or a null routine is skipped, so a listener fills in
 * only what it needs.
 */
#include "tables/NotifyDataSource.h"

#include <mutex>

void CNotifyDataSource::AddListener(const ListenerRoutines* routines, void* context)
{
    std::lock_guard lock(Lock());
    listeners_.push_back({routines, context});
}

void CNotifyDataSource::RemoveListener(void* context)
{
    std::lock_guard lock(Lock());
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->context == context) {
            listeners_.erase(it);
            return;
        }
    }
}

std::size_t CNotifyDataSource::ListenerCount() const
{
    std::lock_guard lock(Lock());
    return listeners_.size();
}

template <class F>
void CNotifyDataSource::ForEach(F&& call)
{
    // By index: a routine that removes its own entry does not invalidate the walk.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        // Copied, because the routine may erase its own entry and leave a reference pointing at
        // another one.
        const ListenerEntry entry = listeners_[i];
        if (entry.routines)
            call(*entry.routines, entry.context);
        // With A, B, C and i = 0, A removing itself moves B to 0; --i wraps round and ++i returns
        // to 0, so B is not missed.
        if (i < listeners_.size() && listeners_[i].context != entry.context)
            --i;  // this entry went away; the next one moved into its place
    }
}

void CNotifyDataSource::NotifyReset()
{
    ForEach([](const ListenerRoutines& r, void* c) { if (r.OnReset) r.OnReset(c); });
}
void CNotifyDataSource::NotifyRowsMoved(int lower, int higher)
{
    ForEach([=](const ListenerRoutines& r, void* c) { if (r.OnRowsMoved) r.OnRowsMoved(c, lower, higher); });
}
void CNotifyDataSource::NotifyRowInserted(int index)
{
    ForEach([=](const ListenerRoutines& r, void* c) { if (r.OnRowInserted) r.OnRowInserted(c, index); });
}
void CNotifyDataSource::NotifyRowDeleted(int index)
{
    ForEach([=](const ListenerRoutines& r, void* c) { if (r.OnRowDeleted) r.OnRowDeleted(c, index); });
}
void CNotifyDataSource::NotifyRowChanged(int index)
{
    ForEach([=](const ListenerRoutines& r, void* c) { if (r.OnRowChanged) r.OnRowChanged(c, index); });
}
