#include "editor/text/GapBuffer.h"

#include "editor/text/MemoryBlockStorageNarrow.h"
#include "editor/text/MemoryBlockStorageWide.h"
#include "editor/text/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {
constexpr int32_t kMinGap = 32;
constexpr int32_t kGrowGap = 256;
// Texts up to this many characters are loaded without a gap.
constexpr int32_t kGaplessTextLength = 65536;

// The gap a resize leaves beyond what the edit needs: an eighth of the text,
// at least kGrowGap cells. A resize copies the whole text, so on a big
// document it comes once per Length()/8 characters added, however they come.
int32_t roomFor(int32_t textLength)
{
    return std::max(kGrowGap, textLength / 8);
}
} // namespace

GapBuffer::GapBuffer()
{
    buffer = getBufferStorage(0);
    gapStart = 0;
    mgapEnd = 0;
}

std::unique_ptr<IBufferStorage> GapBuffer::getBufferStorage(int32_t size) const
{
    if (wide)
        return std::make_unique<MemoryBlockStorageWide>(size);
    return std::make_unique<MemoryBlockStorageNarrow>(size);
}

void GapBuffer::setGapEnd(int32_t value)
{
    mgapEnd = std::min(value, buffer->Size());
}

void GapBuffer::checkBounds(int32_t index) const
{
    if (index < 0 || index > Length()) {
        throw std::out_of_range(
            QStringLiteral("Tried to access the buffer at invalid index.\nLogic length = %1, index = %2")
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
    char *cells = static_cast<char *>(buffer->data());
    const size_t w = size_t(buffer->CellBytes());
    if (position < gapStart) {
        const int32_t k = gapStart - position;
        std::memmove(cells + size_t(position + GapLength()) * w, cells + size_t(position) * w, size_t(k) * w);
        gapStart -= k;
        setGapEnd(gapEnd() - k);
    } else {
        const int32_t k = position - gapStart;
        std::memmove(cells + size_t(gapStart) * w, cells + size_t(gapEnd()) * w, size_t(k) * w);
        gapStart += k;
        setGapEnd(gapEnd() + k);
    }
}

bool GapBuffer::moveGapToward(int32_t position, int32_t maxCells)
{
    position = std::clamp(position, 0, Length());
    if (position == gapStart || GapLength() == 0)
        return true;
    const int32_t step = std::max(maxCells, 1);
    const int32_t to = position < gapStart ? std::max(position, gapStart - step) : std::min(position, gapStart + step);
    placeGap(to);
    return to == position;
}

void GapBuffer::ensureBufferSize(int32_t need)
{
    const int32_t g = GapLength();
    const int32_t room = roomFor(Length());
    int32_t delta = 0;
    if (g < need || g < kMinGap) {
        delta = need + room - g;
    } else if (g - need > std::max(buffer->Size() / 2, 4 * room)) {
        // Shrinks only once more than half the block would stay unused, so
        // that a paste and its Undo never copy the text back and forth.
        delta = need + room - g;
    } else {
        return;
    }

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
    replace(offset, length, text, TextCodec::measure(text));
}

void GapBuffer::replace(int32_t offset, int32_t length, const QString &text, TextCodec::Measure measured)
{
    checkBounds(offset);
    dropLoadedLineEnds();
    if (!wide && !measured.latin1)
        widen();
    const int32_t n = measured.cells;
    placeGap(offset);
    ensureBufferSize(n);
    setGapEnd(gapEnd() + length);
    if (n > 0 && wide) {
        TextCodec::writeCells(text, static_cast<char32_t *>(buffer->data()) + offset);
    } else if (n > 0) {
        uint8_t *out = static_cast<uint8_t *>(buffer->data()) + offset;
        for (int32_t i = 0; i < n; ++i)
            out[i] = uint8_t(text.at(i).unicode());
    }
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
    // A large text gets the gap a resize would leave at its end at once, so
    // that the first edit moves text within the block instead of copying all
    // of it to a new one; the cells of the gap are not touched until used.
    const int32_t units = int32_t(text.size());
    const int32_t gap = units > kGaplessTextLength ? roomFor(units) : 0;
    wide = !TextCodec::fitsLatin1(text);
    buffer = getBufferStorage(0);
    buffer->setSizeForOverwrite(units + gap);
    const int32_t n = wide ? TextCodec::writeAllCells(text, static_cast<char32_t *>(buffer->data()), loadedLineEnds)
                           : TextCodec::writeAllLatin1(text, static_cast<uint8_t *>(buffer->data()), loadedLineEnds);
    if (n + gap < buffer->Size())
        buffer->setSize(n + gap);
    loadedLineEndsValid = n == units;
    gapStart = gap > 0 ? n : n / 2;
    mgapEnd = gapStart + gap;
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

void GapBuffer::widen()
{
    const int32_t size = buffer->Size();
    const uint8_t *narrow = static_cast<const uint8_t *>(buffer->data());
    wide = true;
    std::unique_ptr<IBufferStorage> grown = getBufferStorage(0);
    grown->setSizeForOverwrite(size);
    char32_t *cells = static_cast<char32_t *>(grown->data());
    // The gap is never read, so only the text on both sides is converted.
    std::copy(narrow, narrow + gapStart, cells);
    std::copy(narrow + gapEnd(), narrow + size, cells + gapEnd());
    buffer = std::move(grown);
}

GapBuffer::Runs GapBuffer::runsOf(int32_t offset, int32_t length) const
{
    offset = std::clamp(offset, 0, Length());
    const int32_t end = offset + std::clamp(length, 0, Length() - offset);
    if (offset >= gapStart)
        return {size_t(offset + GapLength()), size_t(end - offset), 0, 0};
    const int32_t firstEnd = std::min(end, gapStart);
    const size_t second = end > gapStart ? size_t(end - gapStart) : 0;
    return {size_t(offset), size_t(firstEnd - offset), size_t(gapEnd()), second};
}

std::u32string GapBuffer::getText32(int32_t offset, int32_t length) const
{
    return visitChunks(offset, length, [](auto a, auto b) {
        std::u32string out(a.size() + b.size(), U'\0');
        std::copy(a.begin(), a.end(), out.begin());
        std::copy(b.begin(), b.end(), out.begin() + std::ptrdiff_t(a.size()));
        return out;
    });
}

QString GapBuffer::getText(int32_t offset, int32_t length) const
{
    if (length < 1 || Length() == 0)
        return {};
    checkBounds(offset);
    return visitChunks(offset, length, [](auto a, auto b) {
        if constexpr (sizeof(a[0]) == 1) {
            QString out(qsizetype(a.size() + b.size()), Qt::Uninitialized);
            // Latin-1 codes are their UTF-16 units.
            char16_t *units = reinterpret_cast<char16_t *>(out.data());
            std::copy(a.begin(), a.end(), units);
            std::copy(b.begin(), b.end(), units + a.size());
            return out;
        } else {
            return TextCodec::toQString(
                std::u32string_view(a.data(), a.size()), std::u32string_view(b.data(), b.size()));
        }
    });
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
