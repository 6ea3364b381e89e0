#include "editor/text/GapBuffer.h"

#include "editor/text/MemoryBlockStorageWide.h"
#include "editor/text/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {
constexpr int32_t kMinGap = 32;
constexpr int32_t kGrowGap = 256;
// Up to this many characters the gap keeps its fixed sizes; beyond it they grow
// with the text, so a resize (which copies the whole text) comes once per
// Length()/256 edits instead of once per 256 on a big document.
constexpr int32_t kFixedGapTextLength = 65536;
} // namespace

GapBuffer::GapBuffer()
{
    buffer = getBufferStorage(0);
    gapStart = 0;
    mgapEnd = 0;
}

std::unique_ptr<IBufferStorage> GapBuffer::getBufferStorage(int32_t size) const
{
    return std::make_unique<MemoryBlockStorageWide>(size);
}

void GapBuffer::setGapEnd(int32_t value)
{
    mgapEnd = std::min(value, buffer->Size());
}

void GapBuffer::checkBounds(int32_t index) const
{
    if (index < 0 || index > Length()) {
        throw std::out_of_range(QStringLiteral("Tried to access the buffer at invalid index.\nLogic length = %1, index = %2")
                                    .arg(Length())
                                    .arg(index)
                                    .toStdString());
    }
}

void GapBuffer::placeGap(int32_t position)
{
    if (position == gapStart && GapLength() > 0)
        return;
    if (buffer->Size() == 0)
        return;
    char32_t *cells = buffer->cells();
    if (position < gapStart) {
        const int32_t k = gapStart - position;
        std::memmove(cells + position + GapLength(), cells + position, size_t(k) * sizeof(char32_t));
        gapStart -= k;
        setGapEnd(gapEnd() - k);
    } else {
        const int32_t k = position - gapStart;
        std::memmove(cells + gapStart, cells + gapEnd(), size_t(k) * sizeof(char32_t));
        gapStart += k;
        setGapEnd(gapEnd() + k);
    }
}

void GapBuffer::ensureBufferSize(int32_t need)
{
    const int32_t g = GapLength();
    const int32_t scale = std::max(1, Length() / kFixedGapTextLength);
    const int32_t minGap = kMinGap * scale;
    const int32_t growGap = kGrowGap * scale;
    // A scaled gap shrinks only well past its grown size, so deleting never thrashes.
    const int32_t shrinkAbove = scale == 1 ? kGrowGap : 4 * growGap;
    int32_t delta = 0;
    if (g < need || g < minGap)
        delta = std::max(need, growGap) - g;
    else if (g > shrinkAbove)
        delta = std::max(need, minGap) - g;
    else
        return;
    if (delta == 0)
        return;

    const int32_t oldSize = buffer->Size();
    // Both sides of the gap are copied over and the gap is never read: the new
    // block need not be zero-filled first.
    std::unique_ptr<IBufferStorage> grown = getBufferStorage(0);
    grown->setSizeForOverwrite(oldSize + delta);
    grown->Copy(*buffer, 0, 0, gapStart);
    grown->Copy(*buffer, gapEnd(), grown->Size() - (oldSize - gapEnd()), oldSize - gapEnd());
    buffer = std::move(grown);
    setGapEnd(gapEnd() + delta);
}

void GapBuffer::replace(int32_t offset, int32_t length, const QString &text)
{
    checkBounds(offset);
    dropLoadedLineEnds();
    const int32_t n = TextCodec::cellCount(text);
    placeGap(offset);
    ensureBufferSize(n);
    setGapEnd(gapEnd() + length);
    if (n > 0)
        TextCodec::writeCells(text, buffer->cells() + offset);
    gapStart += n;
}

bool GapBuffer::remove(int32_t offset, int32_t length)
{
    if (offset < 0 || offset > Length() || Length() == 0)
        return false;
    replace(offset, length, QString());
    return true;
}

void GapBuffer::setText(const QString &text)
{
    // A fresh block: shrinking a huge document must give its memory back. It
    // is sized by UTF-16 units, which is exact unless the text has surrogate pairs.
    buffer = getBufferStorage(0);
    buffer->setSizeForOverwrite(int32_t(text.size()));
    const int32_t n = TextCodec::writeAllCells(text, buffer->cells(), loadedLineEnds);
    if (n < buffer->Size())
        buffer->setSize(n);
    loadedLineEndsValid = n == int32_t(text.size());
    gapStart = n / 2;
    mgapEnd = n / 2;
}

bool GapBuffer::takeLoadedLineEnds(std::vector<uint32_t> &out)
{
    if (!loadedLineEndsValid)
        return false;
    out = std::move(loadedLineEnds);
    dropLoadedLineEnds();
    return true;
}

void GapBuffer::dropLoadedLineEnds()
{
    loadedLineEndsValid = false;
    std::vector<uint32_t>().swap(loadedLineEnds);
}

std::pair<std::u32string_view, std::u32string_view> GapBuffer::chunks(int32_t offset, int32_t length) const
{
    offset = std::clamp(offset, 0, Length());
    const int32_t end = offset + std::clamp(length, 0, Length() - offset);
    const char32_t *cells = buffer->cells();
    std::u32string_view first, second;
    if (offset < gapStart) {
        const int32_t firstEnd = std::min(end, gapStart);
        first = std::u32string_view(cells + offset, size_t(firstEnd - offset));
        if (end > gapStart)
            second = std::u32string_view(cells + gapEnd(), size_t(end - gapStart));
    } else {
        first = std::u32string_view(cells + offset + GapLength(), size_t(end - offset));
    }
    return {first, second};
}

std::u32string GapBuffer::getText32(int32_t offset, int32_t length) const
{
    const auto [a, b] = chunks(offset, length);
    std::u32string out;
    out.reserve(a.size() + b.size());
    out.append(a);
    out.append(b);
    return out;
}

QString GapBuffer::getText(int32_t offset, int32_t length) const
{
    if (length < 1 || Length() == 0)
        return {};
    checkBounds(offset);
    const auto [a, b] = chunks(offset, length);
    if (b.empty())
        return TextCodec::toQString(a);
    return TextCodec::toQString(a) + TextCodec::toQString(b);
}

QString GapBuffer::getCharAt(int32_t offset) const
{
    if (offset >= Length())
        return {};
    const char32_t c = codeAt(offset);
    return TextCodec::toQString(&c, 1);
}

int32_t GapBuffer::getByteAt(int32_t offset) const
{
    return buffer->ByteAt(offset < gapStart ? offset : offset + GapLength());
}

QString GapBuffer::Stats() const
{
    return QStringLiteral("buffer physical: %1, logical: %2, gap: %3, lastOp µs: %4")
        .arg(buffer->Size())
        .arg(Length())
        .arg(GapLength())
        .arg(lastOpMicros);
}
