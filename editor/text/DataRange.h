#pragma once

#include <cstdint>

// A half-open range [offset, offset + length). Units are the owner's: document
// characters, characters of one line, or line numbers. Nothing is validated:
// negative values are stored and compared as they are.
class DataRange
{
public:
    DataRange() = default;
    DataRange(int32_t offset, int32_t length) : moffset(offset), mLength(length) { }
    virtual ~DataRange() = default;

    DataRange(const DataRange &) = default;
    DataRange &operator=(const DataRange &) = default;

    int32_t offset() const { return moffset; }
    void setOffset(int32_t value) { moffset = value; }

    int32_t length() const { return mLength; }
    // Storing a different value calls LengthChanged() after the store; the same value does nothing.
    void setLength(int32_t value);

    int32_t EndOffset() const { return moffset + mLength; }

    // offset <= index < offset + length, signed.
    virtual bool inRange(int32_t index) const;

protected:
    // Hook for subclasses that track their length; the new length is already stored.
    virtual void LengthChanged() { }

private:
    int32_t moffset = 0;
    int32_t mLength = 0;
};
