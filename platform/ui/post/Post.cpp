#include "platform/ui/post/Post.h"

#include "platform/ui/post/LoopException.h"
#include "platform/ui/post/PostTarget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// Qt's event queue is not built with ThreadSanitizer, which therefore cannot see that posting an
// event orders what the poster wrote (the event itself included) before the event's delivery: the
// two ends say so. Nothing in other builds.
void HandOver(QEvent* event)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(event);
#else
    (void)event;
#endif
}
void TakeOver(QEvent* event)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(event);
#else
    (void)event;
#endif
}

enum class Kind { Message, Invalidate, Quit };

struct Item {
    Kind kind = Kind::Message;
    Hwnd hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    void* payload = nullptr;
    PostDetail::Deleter deleter = nullptr;
};

void FreePayload(Item& item)
{
    if (item.payload && item.deleter)
        item.deleter(item.payload);
    item.payload = nullptr;
}

// The posts waiting, first in first out, in slots that are used again: a post from a busy thread
// (a stream firing alerts) takes no new memory, which is slow to touch the first time. The slots
// only grow, doubling when the queue is longer than ever before.
class PostRing {
public:
    PostRing() : m_slots(kFirstSlots) {}

    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    void push_back(Item&& item)
    {
        if (m_count == m_slots.size())
            Grow();
        m_slots[(m_head + m_count) & (m_slots.size() - 1)] = std::move(item);
        ++m_count;
    }
    Item pop_front()
    {
        Item item = std::exchange(m_slots[m_head], Item{});
        m_head = (m_head + 1) & (m_slots.size() - 1);
        --m_count;
        return item;
    }

private:
    static constexpr std::size_t kFirstSlots = 1024;  // a power of two

    void Grow()
    {
        std::vector<Item> slots(m_slots.size() * 2);
        for (std::size_t i = 0; i < m_count; ++i)
            slots[i] = std::move(m_slots[(m_head + i) & (m_slots.size() - 1)]);
        m_slots.swap(slots);
        m_head = 0;
    }

    std::vector<Item> m_slots;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
};

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
std::atomic<QuitHandler> g_quitHandler{nullptr};

// Lives on the user-interface thread; a drain event makes it deliver queued posts.
class Dispatcher final : public QObject {
public:
    bool Enqueue(Item&& item)
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_queue.push_back(std::move(item));
            if (!m_scheduled) {
                m_scheduled = true;
                wake = true;
            }
        }
        if (wake)
            PostDrain();
        return true;
    }

    std::size_t Pending()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_queue.size();
    }

protected:
    bool event(QEvent* e) override
    {
        TakeOver(e);
        if (e->type() != kDrainEvent)
            return QObject::event(e);
        Drain();
        return true;
    }

private:
    void PostDrain()
    {
        auto* drain = new QEvent(kDrainEvent);
        HandOver(drain);
        QCoreApplication::postEvent(this, drain);
    }

    // Takes one item at a time, so that a handler that runs a nested loop (a modal dialog) finds the
    // rest still queued in order and the nested loop delivers them. A batch gives way to other events
    // after a few milliseconds so that input and painting are not starved by a flood of posts.
    void Drain()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_scheduled = false;
        }
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            Item item;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                if (m_queue.empty())
                    return;
                if (clock.elapsed() > 20) {
                    if (!m_scheduled) {
                        m_scheduled = true;
                        PostDrain();
                    }
                    return;
                }
                item = m_queue.pop_front();
                // Keep a drain pending while this handler runs, for a nested loop to pick up.
                if (!m_queue.empty() && !m_scheduled) {
                    m_scheduled = true;
                    PostDrain();
                }
            }
            Deliver(item);
        }
    }

    static void Deliver(Item& item)
    {
        struct PayloadGuard {
            Item& item;
            ~PayloadGuard() { FreePayload(item); }
        } guard{item};

        switch (item.kind) {
        case Kind::Quit:
            if (QuitHandler handler = g_quitHandler.load())
                handler(static_cast<int>(item.wParam));
            else
                QCoreApplication::exit(static_cast<int>(item.wParam));
            return;
        case Kind::Invalidate:
            HandleTable::ClearInvalidatePending(item.hwnd);
            if (PostTarget* target = HandleTable::Resolve(item.hwnd))
                GuardLoop([&] { target->DeliverInvalidate(); });
            return;
        case Kind::Message:
            if (PostTarget* target = HandleTable::Resolve(item.hwnd))
                GuardLoop([&] { target->DeliverMessage(item.message, item.wParam, item.lParam); });
            return;
        }
    }

    std::mutex m_lock;
    PostRing m_queue;
    bool m_scheduled = false;
};

Dispatcher* TheDispatcher()
{
    static std::once_flag once;
    static Dispatcher* dispatcher = nullptr;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    std::call_once(once, [app] {
        dispatcher = new Dispatcher;  // lives as long as the process: posts may come late from threads
        dispatcher->moveToThread(app->thread());
    });
    return dispatcher;
}

BOOL Enqueue(Item&& item)
{
    Dispatcher* d = TheDispatcher();
    if (!d) {
        FreePayload(item);
        return FALSE;
    }
    return d->Enqueue(std::move(item)) ? TRUE : FALSE;
}

}  // namespace

namespace PostDetail {

BOOL PostWithPayload(Hwnd hwnd, UINT message, WPARAM wParam, void* payload, Deleter deleter)
{
    Item item;
    item.hwnd = hwnd;
    item.message = message;
    item.wParam = wParam;
    item.lParam = reinterpret_cast<LPARAM>(payload);
    item.payload = payload;
    item.deleter = deleter;
    if (!HandleTable::IsLive(hwnd)) {
        FreePayload(item);
        return FALSE;
    }
    return Enqueue(std::move(item));
}

}  // namespace PostDetail

BOOL PostMessage(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!HandleTable::IsLive(hwnd))
        return FALSE;
    Item item;
    item.hwnd = hwnd;
    item.message = message;
    item.wParam = wParam;
    item.lParam = lParam;
    return Enqueue(std::move(item));
}

void TakeOverPostedEvent(QEvent* event)
{
    TakeOver(event);
}

void Invalidate(Hwnd hwnd)
{
    if (!HandleTable::MarkInvalidatePending(hwnd))
        return;
    Item item;
    item.kind = Kind::Invalidate;
    item.hwnd = hwnd;
    if (!Enqueue(std::move(item)))
        HandleTable::ClearInvalidatePending(hwnd);
}

void PostQuitMessage(int exitCode)
{
    Item item;
    item.kind = Kind::Quit;
    item.wParam = static_cast<WPARAM>(exitCode);
    Enqueue(std::move(item));
}

void SetQuitHandler(QuitHandler handler)
{
    g_quitHandler.store(handler);
}

std::size_t PendingPostCount()
{
    Dispatcher* d = TheDispatcher();
    return d ? d->Pending() : 0;
}
