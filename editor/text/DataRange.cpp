/*
 * Calls LengthChanged() only for real length changes, and tests indexes against the half-open
 * range.
 */
#include "editor/text/DataRange.h"

void DataRange::setLength(int32_t value)
{
    if (value == mLength)
        return;
    mLength = value;
    LengthChanged();
}

bool DataRange::inRange(int32_t index) const
{
    return offset() <= index && index < offset() + length();
}
