#include "editor/text/MemoryBlockStorageWide.h"

#include "editor/text/TextCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// Blocks from this size on are aligned to huge pages.
constexpr size_t kHugeFrom = size_t(8) << 20;

size_t roundedToHugePages(size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

void *MemoryBlockStorageWide::allocateBlock(size_t bytes)
{
    if (bytes < kHugeFrom)
        return ::operator new(bytes);
    void *block = std::aligned_alloc(kHugePage, roundedToHugePages(bytes));
    if (!block)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(block, roundedToHugePages(bytes), MADV_HUGEPAGE);
#endif
    return block;
}

void MemoryBlockStorageWide::freeBlock(void *block, size_t bytes) noexcept
{
    if (bytes < kHugeFrom)
        ::operator delete(block);
    else
        std::free(block);
}

MemoryBlockStorageWide::MemoryBlockStorageWide(int32_t size) : Storage(size_t(std::max(size, 0)), U'\0') {}

void MemoryBlockStorageWide::setSize(int32_t cells)
{
    Storage.resize(size_t(std::max(cells, 0)), U'\0');
}

void MemoryBlockStorageWide::setSizeForOverwrite(int32_t cells)
{
    Storage.resize(size_t(std::max(cells, 0)));
}

QString MemoryBlockStorageWide::StringValue(int32_t offset, int32_t length) const
{
    if (length <= 0 || offset < 0 || offset >= Size())
        return {};
    const int32_t k = std::min(length, Size() - offset);
    return TextCodec::toQString(Storage.data() + offset, k);
}

void MemoryBlockStorageWide::setStringValue(int32_t offset, int32_t length, const QString &value)
{
    if (length <= 0)
        return;
    const std::u32string cellsOfValue = TextCodec::toUtf32(value);
    const int32_t known = std::min<int32_t>(length, int32_t(cellsOfValue.size()));
    std::copy_n(cellsOfValue.data(), known, Storage.data() + offset);
    std::fill_n(Storage.data() + offset + known, length - known, U'\0');
}

void MemoryBlockStorageWide::Copy(const IBufferStorage &source, int32_t sourceOffset, int32_t destOffset,
                                  int32_t count)
{
    if (source.Size() == 0 || count <= 0)
        return;
    if (!dynamic_cast<const MemoryBlockStorageWide *>(&source))
        throw std::invalid_argument("MemoryBlockStorageWide::Copy needs a MemoryBlockStorageWide source");
    const int32_t readable = std::min(count, source.Size() - sourceOffset);
    const int32_t writable = std::min(count, Size() - destOffset);
    const int32_t n = std::min(readable, writable);
    if (n <= 0)
        return;
    // memmove semantics cover overlap in either direction without a temporary.
    std::memmove(Storage.data() + destOffset, source.cells() + sourceOffset, size_t(n) * sizeof(char32_t));
}

int32_t MemoryBlockStorageWide::ByteAt(int32_t offset) const
{
    return int32_t(Storage[size_t(offset)] & 0xFFu);
}
