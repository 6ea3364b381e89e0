#pragma once

#include "editor/text/IBufferStorage.h"
#include "editor/text/UninitializedAllocator.h"

#include <cstdint>
#include <vector>

// One resizable block of one-byte cells, each the code of a Latin-1 character
// (U+0000 to U+00FF), zero-filled when created or grown (except through
// setSizeForOverwrite). A character above U+00FF does not fit: the buffer
// owning the block moves to wide cells before writing one.
class MemoryBlockStorageNarrow : public IBufferStorage
{
public:
    explicit MemoryBlockStorageNarrow(int32_t size = 0);

    void setSize(int32_t cells) override;
    void setSizeForOverwrite(int32_t cells) override;
    int32_t Size() const override { return int32_t(Storage.size()); }
    int32_t CellBytes() const override { return 1; }

    QString StringValue(int32_t offset, int32_t length) const override;
    // Throws std::invalid_argument for a character above U+00FF.
    void setStringValue(int32_t offset, int32_t length, const QString &value) override;
    void Copy(const IBufferStorage &source, int32_t sourceOffset, int32_t destOffset, int32_t count) override;
    int32_t ByteAt(int32_t offset) const override { return Storage[size_t(offset)]; }

    const void *data() const override { return Storage.data(); }
    void *data() override { return Storage.data(); }
    const uint8_t *cells() const { return Storage.data(); }
    uint8_t *cells() { return Storage.data(); }

private:
    std::vector<uint8_t, UninitializedAllocator<uint8_t>> Storage;
};
