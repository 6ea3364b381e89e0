/*
 * Rounds a request up to a multiple of the alignment, which picks a size class. A block comes from
 * that class's free list first, then from the unused tail of its current slab, then from a new
 * slab. Freeing pushes the block onto the same list, so the size given back must round to the same
 * class as the size asked for. Requests above kMaxBlock bypass the pool both ways.
 */
#include "RunPool.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kSlab = std::size_t(1) << 20;
constexpr std::size_t kMaxBlock = 512;

// The link lies in the freed block's own first bytes, so the free list needs no extra memory.
struct FreeBlock {
    FreeBlock *next;
};

struct SizeClass {
    FreeBlock *free = nullptr;
    char *cursor = nullptr;
    char *end = nullptr;
};

struct Pool {
    // Indexed by rounded size / kAlign: with an alignment of 16, 40 bytes round up to 48 and use
    // class 3.
    SizeClass classes[kMaxBlock / kAlign + 1];
    std::vector<void *> slabs;
};

Pool &pool()
{
    static Pool *p = new Pool;  // lives as long as any run may
    return *p;
}

std::size_t rounded(std::size_t size)
{
    return (size + kAlign - 1) / kAlign * kAlign;
}

// Under AddressSanitizer every run comes from the general heap, so that a use
// of a freed run is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

} // namespace

void *RunPool::allocate(std::size_t size)
{
    size = rounded(size);
    if (!kPooled || size > kMaxBlock)
        return ::operator new(size);
    SizeClass &c = pool().classes[size / kAlign];
    if (c.free) {
        FreeBlock *b = c.free;
        c.free = b->next;
        return b;
    }
    // A new class has null pointers, so its first request also gets a slab here.
    if (c.cursor + size > c.end) {
        void *slab = std::malloc(kSlab);
        if (!slab)
            throw std::bad_alloc();
        pool().slabs.push_back(slab);
        c.cursor = static_cast<char *>(slab);
        c.end = c.cursor + kSlab;
    }
    void *p = c.cursor;
    c.cursor += size;
    return p;
}

void RunPool::deallocate(void *p, std::size_t size)
{
    size = rounded(size);
    if (!kPooled || size > kMaxBlock) {
        ::operator delete(p);
        return;
    }
    SizeClass &c = pool().classes[size / kAlign];
    auto *b = static_cast<FreeBlock *>(p);
    b->next = c.free;
    c.free = b;
}
