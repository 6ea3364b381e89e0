#pragma once

#include "editor/text/IBufferStorage.h"
#include "editor/text/UninitializedAllocator.h"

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
    int32_t CellBytes() const override { return int32_t(sizeof(char32_t)); }

    QString StringValue(int32_t offset, int32_t length) const override;
    void setStringValue(int32_t offset, int32_t length, const QString &value) override;
    void Copy(const IBufferStorage &source, int32_t sourceOffset, int32_t destOffset, int32_t count) override;
    int32_t ByteAt(int32_t offset) const override;

    const void *data() const override { return Storage.data(); }
    void *data() override { return Storage.data(); }
    const char32_t *cells() const { return Storage.data(); }
    char32_t *cells() { return Storage.data(); }

private:
    std::vector<char32_t, UninitializedAllocator<char32_t>> Storage;
};
