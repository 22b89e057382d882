#pragma once
// A table-stream client with a list of listeners (the windows that show its rows), told of every
// change of the rows. The list and the rows are guarded by the stream registry's lock; the
// notifications run where the rows change, with that lock held, so a routine may read the table
// but must never wait for the user-interface thread (it invalidates or posts).
#include "link/DSDataSource.h"

#include <vector>

struct ListenerRoutines {
    void (*OnReset)(void* context);                                  // the whole table changed
    void (*OnRowsMoved)(void* context, int lower, int higher);       // rows between changed place
    void (*OnRowInserted)(void* context, int index);                 // after the insertion
    void (*OnRowDeleted)(void* context, int index);                  // before the removal
    void (*OnRowChanged)(void* context, int index);                  // changed in place
};

struct ListenerEntry {
    const ListenerRoutines* routines = nullptr;
    void* context = nullptr;
};

class CNotifyDataSource : public DSDataSource {
public:
    using DSDataSource::DSDataSource;

    // Both take the registry lock. A window adds itself when it starts showing the table and
    // removes itself before it is destroyed.
    void AddListener(const ListenerRoutines* routines, void* context);
    // Removes the first entry with that context.
    void RemoveListener(void* context);
    std::size_t ListenerCount() const;

    // Call with the registry lock held. A routine may remove its own entry.
    void NotifyReset();
    void NotifyRowsMoved(int lower, int higher);
    void NotifyRowInserted(int index);
    void NotifyRowDeleted(int index);
    void NotifyRowChanged(int index);

private:
    template <class F>
    void ForEach(F&& call);

    std::vector<ListenerEntry> listeners_;
};
