#pragma once

#include "editor/text/IBufferStorage.h"
#include "editor/text/TextCodec.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The text of one document, addressed by character offsets (code points).
// While every character is Latin-1 the cells are one byte each; the first
// character above U+00FF moves the whole buffer to 32-bit cells, once (a new
// text starts narrow again). Offsets count characters either way.
// Invariant: 0 <= gapStart <= gapEnd <= buffer->Size(); the text is cells
// [0, gapStart) followed by cells [gapEnd, Size()). The gap stays at the latest
// edit, so a run of edits in one place moves little text. When fewer cells
// than needed (or than 32) are free, the block is made anew with the needed
// cells plus an eighth of the text (at least 256) free; it shrinks back to as
// much only when more than half of it, and four times that room, would stay
// free. So resizes, which copy the text, come once per eighth of the text
// added, and a big paste and its Undo never copy it back and forth.
class GapBuffer
{
public:
    GapBuffer();
    virtual ~GapBuffer() = default;

    GapBuffer(const GapBuffer &) = delete;
    GapBuffer &operator=(const GapBuffer &) = delete;

    void insert(int32_t offset, const QString &text) { replace(offset, 0, text); }
    // Throws std::out_of_range for an offset outside [0, Length()]. A length
    // reaching past the end takes everything from offset to the end.
    virtual void replace(int32_t offset, int32_t length, const QString &text);
    // As replace, for a text whose TextCodec::measure the caller has.
    void replace(int32_t offset, int32_t length, const QString &text, TextCodec::Measure measured);
    // False, changing nothing, for an offset outside [0, Length()] or an empty buffer.
    virtual bool remove(int32_t offset, int32_t length);
    virtual void setText(const QString &text);
    // The CR and LF positions setText found, as TextCodec::writeAllCells lists
    // them, moved to `out` once: false, leaving `out` alone, after an edit, a
    // second take, or for a text with surrogates.
    bool takeLoadedLineEnds(std::vector<uint32_t> &out);

    // At most `length` characters from `offset`; empty for length < 1 or an
    // empty buffer; throws std::out_of_range for an offset outside [0, Length()].
    virtual QString getText(int32_t offset, int32_t length) const;
    QString text() const { return getText(0, Length()); }
    // The character at offset, empty at or past Length(). The offset must not be negative.
    virtual QString getCharAt(int32_t offset) const;
    // The character code at offset modulo 256; offset must lie in [0, Length()).
    virtual int32_t getByteAt(int32_t offset) const;

    // The code point at offset, for scanning loops; offset must lie in [0, Length()).
    char32_t codeAt(int32_t offset) const
    {
        const int32_t at = offset < gapStart ? offset : offset + GapLength();
        return wide ? static_cast<const char32_t *>(buffer->data())[at]
                    : static_cast<const uint8_t *>(buffer->data())[at];
    }
    // Returns f(first, second): the range [offset, offset + length), clipped to
    // the text, as up to two runs of cells in text order, each a
    // std::span<const uint8_t> (Latin-1 codes) while the cells are narrow, a
    // std::span<const char32_t> once they are wide. Valid until the next edit or
    // gap move.
    template <typename F> decltype(auto) visitChunks(int32_t offset, int32_t length, F &&f) const
    {
        const Runs r = runsOf(offset, length);
        if (wide) {
            const char32_t *p = static_cast<const char32_t *>(buffer->data());
            return f(std::span<const char32_t>(p + r.firstAt, r.firstLength),
                std::span<const char32_t>(p + r.secondAt, r.secondLength));
        }
        const uint8_t *p = static_cast<const uint8_t *>(buffer->data());
        return f(std::span<const uint8_t>(p + r.firstAt, r.firstLength),
            std::span<const uint8_t>(p + r.secondAt, r.secondLength));
    }
    std::u32string getText32(int32_t offset, int32_t length) const;
    // Bytes per cell: 1 while every character is Latin-1, else 4.
    int32_t CellBytes() const { return buffer->CellBytes(); }

    int32_t GapLength() const { return gapEnd() - gapStart; }
    int32_t GapStart() const { return gapStart; }
    // Moves the gap toward `position` (clamped to the text) by at most
    // `maxCells` cells, between edits, so that the next edit there moves little
    // text; true once the gap stands there. The text does not change. A buffer
    // without a gap has nothing to move.
    bool moveGapToward(int32_t position, int32_t maxCells);
    int32_t Length() const { return buffer->Size() - GapLength(); }
    // "buffer physical: <size>, logical: <length>, gap: <gap>, lastOp µs: <micros>"
    QString Stats() const;

protected:
    virtual void placeGap(int32_t position);
    virtual void ensureBufferSize(int32_t need);
    virtual void checkBounds(int32_t index) const;
    virtual std::unique_ptr<IBufferStorage> getBufferStorage(int32_t size) const;

    int32_t gapEnd() const { return mgapEnd; }
    void setGapEnd(int32_t value);

    std::unique_ptr<IBufferStorage> buffer;
    // Whether the cells are 32-bit; getBufferStorage hands out cells of this width.
    bool wide = false;
    int32_t gapStart = 0;
    double lastOpMicros = 0;

private:
    struct Runs {
        size_t firstAt, firstLength, secondAt, secondLength;
    };
    Runs runsOf(int32_t offset, int32_t length) const;
    // Moves the text to 32-bit cells.
    void widen();
    void dropLoadedLineEnds();

    int32_t mgapEnd = 0;
    std::vector<uint32_t> loadedLineEnds;
    bool loadedLineEndsValid = false;
};
