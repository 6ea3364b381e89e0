#pragma once

#include <cstddef>
#include <memory>
#include <new>

// Storage for the many small run objects that colouring makes (one per word,
// blank and tab of every line: tens of millions for a large table). Blocks of
// one size come from large slabs and go back to a free list, so a run costs no
// call into the general heap and re-colouring a line reuses what it freed.
// Slabs are never returned; they stay reachable from the pool. Event-loop
// thread only.
class RunPool {
public:
    static void *allocate(std::size_t size);
    static void deallocate(void *p, std::size_t size);
};

// An allocator for std::allocate_shared over RunPool.
template <typename T>
class RunPoolAllocator {
public:
    using value_type = T;
    RunPoolAllocator() = default;
    template <typename U>
    RunPoolAllocator(const RunPoolAllocator<U> &) noexcept {}

    T *allocate(std::size_t n)
    {
        if (n != 1 || alignof(T) > alignof(std::max_align_t))
            return static_cast<T *>(::operator new(n * sizeof(T)));
        return static_cast<T *>(RunPool::allocate(sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
        if (n != 1 || alignof(T) > alignof(std::max_align_t))
            ::operator delete(p);
        else
            RunPool::deallocate(p, sizeof(T));
    }
    template <typename U>
    bool operator==(const RunPoolAllocator<U> &) const noexcept { return true; }
};
