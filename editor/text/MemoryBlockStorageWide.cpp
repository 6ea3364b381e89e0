/*
 * Stores text as one 32-bit cell per character, leaving conversion to and from QString to
 * TextCodec. Offsets and lengths count cells, not the UTF-16 units of a QString. Reads and copies
 * are cut to the existing cells, and a non-empty copy source must be of this same type.
 */
#include "editor/text/MemoryBlockStorageWide.h"

#include "editor/text/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

MemoryBlockStorageWide::MemoryBlockStorageWide(int32_t size) : Storage(size_t(std::max(size, 0)), U'\0') { }

void MemoryBlockStorageWide::setSize(int32_t cells)
{
    Storage.resize(size_t(std::max(cells, 0)), U'\0');
}

// Without a fill value the new cells are not promised to be zero; the caller writes them first.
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
    // Measured after conversion, since a QString spends two UTF-16 units on a character above
    // U+FFFF. Cells beyond the value are zeroed.
    const int32_t known = std::min<int32_t>(length, int32_t(cellsOfValue.size()));
    std::copy_n(cellsOfValue.data(), known, Storage.data() + offset);
    std::fill_n(Storage.data() + offset + known, length - known, U'\0');
}

void MemoryBlockStorageWide::Copy(const IBufferStorage &source, int32_t sourceOffset, int32_t destOffset, int32_t count)
{
    if (source.Size() == 0 || count <= 0)
        return;
    const auto *wide = dynamic_cast<const MemoryBlockStorageWide *>(&source);
    if (!wide)
        throw std::invalid_argument("MemoryBlockStorageWide::Copy needs a MemoryBlockStorageWide source");
    // With 10 cells in the source, offset 8 and count 5, at most 2 are copied.
    const int32_t readable = std::min(count, source.Size() - sourceOffset);
    const int32_t writable = std::min(count, Size() - destOffset);
    const int32_t n = std::min(readable, writable);
    if (n <= 0)
        return;
    // memmove semantics cover overlap in either direction without a temporary.
    std::memmove(Storage.data() + destOffset, wide->cells() + sourceOffset, size_t(n) * sizeof(char32_t));
}

int32_t MemoryBlockStorageWide::ByteAt(int32_t offset) const
{
    // Gives the low byte alone: U+20AC yields 0xAC.
    return int32_t(Storage[size_t(offset)] & 0xFFu);
}
