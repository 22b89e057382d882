/*
 * Issues window handles and maps them back to their targets, with one mutex around each access to
 * the shared table. Register fills a slot, and Retire empties it and changes its generation, so
 * handles issued earlier stop matching. The other operations look the handle up through Find and
 * treat a stale one as absent.
 */
#include "platform/ui/post/HandleTable.h"

#include <deque>
#include <mutex>
#include <vector>

namespace {

struct Slot {
    std::uint32_t generation = 1;
    PostTarget* target = nullptr;
    bool invalidatePending = false;
};

struct Table {
    std::mutex lock;
    std::vector<Slot> slots{1};  // slot 0 is never used: it is the null handle
    std::deque<std::uint32_t> free;  // oldest freed first, so a slot rests before its reuse
};

Table& TheTable()
{
    static Table* table = new Table;  // never destroyed: posts may race with static destruction
    return *table;
}

// The caller must hold the lock, and keep it while using the result: the pointer goes into a
// vector that Register may reallocate.
Slot* Find(Table& t, Hwnd h)
{
    if (h.slot == 0 || h.slot >= t.slots.size())
        return nullptr;
    Slot& s = t.slots[h.slot];
    if (s.generation != h.generation || s.target == nullptr)
        return nullptr;
    return &s;
}

}  // namespace

namespace HandleTable {

Hwnd Register(PostTarget* target)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    std::uint32_t index;
    // A retired slot joins the back of the queue and is taken only with at least 64 others behind
    // it. Until then the table grows instead.
    if (t.free.size() > 64) {
        index = t.free.front();
        t.free.pop_front();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[index];
    s.target = target;
    s.invalidatePending = false;
    return Hwnd{index, s.generation};
}

void Retire(Hwnd h)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    Slot* s = Find(t, h);
    // A second Retire of the same handle stops here, so a slot is never queued as free twice.
    if (!s)
        return;
    s->target = nullptr;
    s->invalidatePending = false;
    // On wraparound 0 is skipped, so a live slot never has the generation of a default Hwnd.
    if (++s->generation == 0)
        s->generation = 1;
    t.free.push_back(h.slot);
}

bool Retarget(Hwnd h, PostTarget* target)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    Slot* s = Find(t, h);
    // Find treats a null target as a free slot, so storing one would leave a slot that Retire
    // could no longer find or recycle.
    if (!s || !target)
        return false;
    s->target = target;
    return true;
}

PostTarget* Resolve(Hwnd h)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    Slot* s = Find(t, h);
    return s ? s->target : nullptr;
}

bool IsLive(Hwnd h)
{
    return Resolve(h) != nullptr;
}

bool MarkInvalidatePending(Hwnd h)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    Slot* s = Find(t, h);
    if (!s || s->invalidatePending)
        return false;
    s->invalidatePending = true;
    return true;
}

void ClearInvalidatePending(Hwnd h)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    if (Slot* s = Find(t, h))
        s->invalidatePending = false;
}

}  // namespace HandleTable

bool IsWindow(Hwnd hwnd)
{
    return HandleTable::IsLive(hwnd);
}
