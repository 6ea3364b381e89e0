#pragma once

#include "editor/text/IBufferStorage.h"

#include <memory>
#include <vector>

// One resizable block of 32-bit cells, zero-filled when created or grown
// (except through setSizeForOverwrite).
// U+0000 is stored like any other character: reads return exactly the cells written.
class MemoryBlockStorageWide : public IBufferStorage
{
public:
    explicit MemoryBlockStorageWide(int32_t size = 0);

    void setSize(int32_t cells) override;
    void setSizeForOverwrite(int32_t cells) override;
    int32_t Size() const override { return int32_t(Storage.size()); }

    QString StringValue(int32_t offset, int32_t length) const override;
    void setStringValue(int32_t offset, int32_t length, const QString &value) override;
    void Copy(const IBufferStorage &source, int32_t sourceOffset, int32_t destOffset, int32_t count) override;
    int32_t ByteAt(int32_t offset) const override;

    const char32_t *cells() const override { return Storage.data(); }
    char32_t *cells() override { return Storage.data(); }

private:
    // Value-initialises only when a value is given, so that a whole text can
    // be loaded without first zero-filling its hundred megabytes. (Huge pages
    // for large blocks made loading faster but stalled the first edit, whose
    // gap growth allocates a new block, by 0.4 s: the kernel compacts memory
    // to find them.)
    template <typename T> struct CellAllocator : std::allocator<T> {
        template <typename U> struct rebind {
            using other = CellAllocator<U>;
        };
        CellAllocator() = default;
        template <typename U> CellAllocator(const CellAllocator<U> &) noexcept {}
        template <typename U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
        template <typename U, typename... Args> void construct(U *p, Args &&...args)
        {
            ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
        }
    };

    std::vector<char32_t, CellAllocator<char32_t>> Storage;
};
