#pragma once

#include <memory>
#include <new>
#include <utility>

// A std::vector allocator that value-initialises only when a value is given,
// so that a whole text can be loaded into a storage block without first
// zero-filling its megabytes. (Huge pages for large blocks made loading faster
// but stalled the first edit, whose gap growth allocates a new block, by
// 0.4 s: the kernel compacts memory to find them.)
template <typename T> struct UninitializedAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <typename U> UninitializedAllocator(const UninitializedAllocator<U> &) noexcept { }
    template <typename U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template <typename U, typename... Args> void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};
