#pragma once

#include <QString>
#include <cstdint>

// Character storage of a GapBuffer: one cell per Unicode code point, each cell
// CellBytes() wide (4 for any text, 1 for text of Latin-1 characters only).
// All offsets, lengths and sizes count cells, never bytes.
class IBufferStorage
{
public:
    virtual ~IBufferStorage() = default;

    virtual void setSize(int32_t cells) = 0;
    // As setSize, but cells it adds hold anything: for a caller that writes them all next.
    virtual void setSizeForOverwrite(int32_t cells) { setSize(cells); }
    virtual int32_t Size() const = 0;
    virtual int32_t CellBytes() const = 0;

    // Up to `length` cells from `offset`, clipped at the end; empty past the end.
    virtual QString StringValue(int32_t offset, int32_t length) const = 0;
    // Writes exactly `length` cells at `offset` from the value's code points
    // (cells beyond the value's own length are written as 0). The range must
    // lie inside Size(), and every character must fit a cell.
    virtual void setStringValue(int32_t offset, int32_t length, const QString &value) = 0;

    // Raw cell copy from another storage of the same kind, through a temporary
    // so overlapping ranges in one storage work; both ranges are clipped at their ends.
    virtual void Copy(const IBufferStorage &source, int32_t sourceOffset, int32_t destOffset, int32_t count) = 0;

    // The code in cell `offset` modulo 256.
    virtual int32_t ByteAt(int32_t offset) const = 0;

    // Direct access to the cells (CellBytes() bytes each) for the text model's scanning loops.
    virtual const void *data() const = 0;
    virtual void *data() = 0;
};
