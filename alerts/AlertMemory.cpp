#include "alerts/AlertMemory.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_ALERT_MEMORY_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_ALERT_MEMORY_POISON 1
#endif
#endif
#if defined(VANTOR_ALERT_MEMORY_POISON)
#include <sanitizer/asan_interface.h>
#endif

namespace {

std::size_t AlertPageBytes()
{
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

std::size_t AlertPagesRounded(std::size_t bytes)
{
    const std::size_t page = AlertPageBytes();
    return (bytes + page - 1) / page * page;
}

// Memory straight from the system with its pages present.
char* AlertMapPresent(std::size_t bytes)
{
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char*>(block);
}

// Blocks whose pages a thread of their own has already read once. A page's first access from the
// program is slow even when the kernel made it present (on a virtual machine a hundred microseconds
// and more), and a burst of firings on a stream thread would take one every few alerts; after any
// thread's first access the page is quick for all. The blocks are cut from slabs that the warming
// thread keeps ready; a request that finds none ready, or one too large for a slab, takes its pages
// cold. What comes back is kept for a request of the same size.
class AlertWarmPages final : public std::pmr::memory_resource {
public:
    AlertWarmPages()
    {
        m_ready.reserve(kReadySlabs);
        std::thread([this] { Warm(); }).detach();
    }

private:
    static constexpr std::size_t kSlabBytes = std::size_t(2) << 20;
    // Warming a slab takes about 4 ms on a virtual machine (a first read there costs some 7 us a page),
    // while alerts filed back to back use one in about 3 ms: the slabs kept ready carry a burst of some
    // twelve thousand alerts on warm pages, and the warming thread catches up after it.
    static constexpr std::size_t kReadySlabs = 8;

    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        void* block = Cut(bytes, alignment);
#if defined(VANTOR_ALERT_MEMORY_POISON)
        // A block given back may hold pieces poisoned when the pool let them go; the pool writes its
        // own records into a new block.
        ASAN_UNPOISON_MEMORY_REGION(block, AlertPagesRounded(bytes));
#endif
        return block;
    }

    void* Cut(std::size_t bytes, std::size_t alignment)
    {
        if (alignment > AlertPageBytes())
            throw std::bad_alloc();
        bytes = AlertPagesRounded(bytes);
        if (bytes > kSlabBytes / 2)
            return AlertMapPresent(bytes);
        char* block = nullptr;
        bool taken = false;  // a warm slab: the warming thread makes the next
        {
            const std::lock_guard lock(m_mutex);
            if (const auto kept = m_kept.find(bytes); kept != m_kept.end()) {
                block = static_cast<char*>(kept->second);
                m_kept.erase(kept);
                return block;
            }
            if (static_cast<std::size_t>(m_end - m_next) < bytes) {
                // The rest of the slab is left: less than one request.
                if (m_ready.empty()) {
                    m_next = AlertMapPresent(kSlabBytes);
                } else {
                    m_next = m_ready.back();
                    m_ready.pop_back();
                    taken = true;
                }
                m_end = m_next + kSlabBytes;
            }
            block = m_next;
            m_next += bytes;
        }
        // Told once the lock is let go: woken while it is held, the warming thread would only wait for it.
        if (taken)
            m_slabTaken.notify_one();
        return block;
    }

    void do_deallocate(void* block, std::size_t bytes, std::size_t) override
    {
        bytes = AlertPagesRounded(bytes);
        if (bytes > kSlabBytes / 2) {
#if defined(VANTOR_ALERT_MEMORY_POISON)
            ASAN_UNPOISON_MEMORY_REGION(block, bytes);  // the addresses may be mapped again for others
#endif
            munmap(block, bytes);
            return;
        }
        const std::lock_guard lock(m_mutex);
        m_kept.emplace(bytes, block);
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    void Warm()
    {
        pthread_setname_np(pthread_self(), "alert-pages");
        // Woken by a firing that took a slab, the thread would otherwise take the firing thread's
        // processor at once, for the milliseconds that warming a slab lasts, while that thread has
        // a stream to follow: a batch thread never takes the processor of a thread it wakes from.
        const sched_param batch{};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
        const std::size_t page = AlertPageBytes();
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_slabTaken.wait(lock, [this] { return m_ready.size() < kReadySlabs; });
            lock.unlock();
            char* slab = nullptr;
            try {
                slab = AlertMapPresent(kSlabBytes);
            } catch (const std::bad_alloc&) {
                return;  // out of memory: the firings take their pages cold
            }
            for (std::size_t at = 0; at < kSlabBytes; at += page)
                (void)*static_cast<const volatile char*>(slab + at);
            lock.lock();
            m_ready.push_back(slab);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_slabTaken;
    std::vector<char*> m_ready;  // warmed slabs not yet cut
    char* m_next = nullptr;      // the slab being cut
    char* m_end = nullptr;
    std::multimap<std::size_t, void*> m_kept;  // blocks given back, by size
};

// The standard library's pools lay the blocks of one size side by side from an aligned start, so a block
// is only as aligned as its size allows (a 24-byte one, 8): a piece is taken in a size that is a
// multiple of the alignment asked for. In the address-sanitizer build a freed piece is also poisoned until
// the pool hands it out again, so a read of an alert after its list let it go is reported as the use
// after free it is.
class AlertPiecePool final : public std::pmr::memory_resource {
public:
    explicit AlertPiecePool(std::pmr::memory_resource& pool) : m_pool(pool) {}

private:
    static std::size_t Rounded(std::size_t bytes, std::size_t alignment)
    {
        return (bytes + alignment - 1) / alignment * alignment;
    }
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        void* piece = m_pool.allocate(Rounded(bytes, alignment), alignment);
#if defined(VANTOR_ALERT_MEMORY_POISON)
        ASAN_UNPOISON_MEMORY_REGION(piece, bytes);
#endif
        return piece;
    }
    void do_deallocate(void* piece, std::size_t bytes, std::size_t alignment) override
    {
#if defined(VANTOR_ALERT_MEMORY_POISON)
        ASAN_POISON_MEMORY_REGION(piece, Rounded(bytes, alignment));
#endif
        m_pool.deallocate(piece, Rounded(bytes, alignment), alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::pmr::memory_resource& m_pool;
};

}  // namespace

std::pmr::memory_resource& AlertMemory()
{
    // Pieces in blocks of at most 256 alert-sized ones, cut from warmed slabs.
    static AlertWarmPages* pages = new AlertWarmPages;
    static std::pmr::synchronized_pool_resource* pool =
        new std::pmr::synchronized_pool_resource(std::pmr::pool_options{256, 4096}, pages);
    static AlertPiecePool* pieces = new AlertPiecePool(*pool);
    return *pieces;
}
