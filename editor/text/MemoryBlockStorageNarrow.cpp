/*
 * Stores text as one byte per character and converts to and from QString at its edges. Sizes below
 * zero count as zero, and reads and copies are cut to the cells that exist. Copying works between
 * blocks of this same type, as the bytes are moved unconverted.
 */
#include "editor/text/MemoryBlockStorageNarrow.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

MemoryBlockStorageNarrow::MemoryBlockStorageNarrow(int32_t size) : Storage(size_t(std::max(size, 0)), uint8_t(0)) { }

void MemoryBlockStorageNarrow::setSize(int32_t cells)
{
    Storage.resize(size_t(std::max(cells, 0)), uint8_t(0));
}

// New cells get no fill value, so write them before reading them.
void MemoryBlockStorageNarrow::setSizeForOverwrite(int32_t cells)
{
    Storage.resize(size_t(std::max(cells, 0)));
}

QString MemoryBlockStorageNarrow::StringValue(int32_t offset, int32_t length) const
{
    if (length <= 0 || offset < 0 || offset >= Size())
        return {};
    const int32_t k = std::min(length, Size() - offset);
    return QString::fromLatin1(reinterpret_cast<const char *>(Storage.data() + offset), k);
}

void MemoryBlockStorageNarrow::setStringValue(int32_t offset, int32_t length, const QString &value)
{
    if (length <= 0)
        return;
    const int32_t known = std::min<int32_t>(length, int32_t(value.size()));
    for (int32_t i = 0; i < known; ++i) {
        const char16_t u = value.at(i).unicode();
        // Cells before the offending character have already been written when this throws.
        if (u > 0xFF)
            throw std::invalid_argument("MemoryBlockStorageNarrow holds Latin-1 characters only");
        Storage[size_t(offset + i)] = uint8_t(u);
    }
    // A short value is padded: "AB" with length 4 stores 0x41, 0x42, 0, 0.
    std::fill_n(Storage.data() + offset + known, length - known, uint8_t(0));
}

void MemoryBlockStorageNarrow::Copy(
    const IBufferStorage &source, int32_t sourceOffset, int32_t destOffset, int32_t count)
{
    // An empty source returns before its type is checked, so it may be of another storage class.
    if (source.Size() == 0 || count <= 0)
        return;
    const auto *narrow = dynamic_cast<const MemoryBlockStorageNarrow *>(&source);
    if (!narrow)
        throw std::invalid_argument("MemoryBlockStorageNarrow::Copy needs a MemoryBlockStorageNarrow source");
    const int32_t n = std::min(std::min(count, source.Size() - sourceOffset), Size() - destOffset);
    if (n > 0)
        std::memmove(Storage.data() + destOffset, narrow->cells() + sourceOffset, size_t(n));
}
