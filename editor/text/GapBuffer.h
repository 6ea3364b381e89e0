#pragma once

#include "editor/text/IBufferStorage.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The text of one document, addressed by character offsets (code points).
// Invariant: 0 <= gapStart <= gapEnd <= buffer->Size(); the text is cells
// [0, gapStart) followed by cells [gapEnd, Size()). The gap stays at the latest
// edit, so a run of edits in one place moves little text. The gap grows to at
// least 256 cells when fewer than 32 (or fewer than needed) are free and shrinks
// to 32 when more than 256 are free; past 64K characters of text these sizes
// scale with the text so that resizing stays rare on big documents.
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
        return buffer->cells()[offset < gapStart ? offset : offset + GapLength()];
    }
    // The range [offset, offset + length) as up to two runs of cells, in text order,
    // clipped to the text. Valid until the next edit.
    std::pair<std::u32string_view, std::u32string_view> chunks(int32_t offset, int32_t length) const;
    std::u32string getText32(int32_t offset, int32_t length) const;

    int32_t GapLength() const { return gapEnd() - gapStart; }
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
    int32_t gapStart = 0;
    double lastOpMicros = 0;

private:
    void dropLoadedLineEnds();

    int32_t mgapEnd = 0;
    std::vector<uint32_t> loadedLineEnds;
    bool loadedLineEndsValid = false;
};
