#include "alerts/AlertMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace {

// Blocks straight from the system with their pages present: one call instead of a fault per page.
class AlertPresentPages final : public std::pmr::memory_resource {
    static std::size_t Rounded(std::size_t bytes)
    {
        static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        return (bytes + page - 1) / page * page;
    }
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        if (alignment > static_cast<std::size_t>(sysconf(_SC_PAGESIZE)))
            throw std::bad_alloc();
        void* block = mmap(nullptr, Rounded(bytes), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        return block;
    }
    void do_deallocate(void* block, std::size_t bytes, std::size_t) override { munmap(block, Rounded(bytes)); }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

}  // namespace

std::pmr::memory_resource& AlertMemory()
{
    // Blocks of at most 256 alert-sized pieces: a new block makes a few hundred pages present, a
    // millisecond at worst, a few times a second in a burst.
    static AlertPresentPages* pages = new AlertPresentPages;
    static std::pmr::synchronized_pool_resource* pool =
        new std::pmr::synchronized_pool_resource(std::pmr::pool_options{256, 4096}, pages);
    return *pool;
}
