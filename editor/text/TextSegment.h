#pragma once

#include "editor/text/DataRange.h"

#include <QRgb>
#include <QString>
#include <memory>

// A styled run of one line; offset and length count characters from the line's start.
// Colours are 0xRRGGBB (no alpha); a background of 0 (black) counts as none.
class TextSegment : public DataRange
{
public:
    enum Kind : int32_t { Word = 0, Space = 1, Tab = 2, EndOfLine = 3, Placeholder = 4 };

    // Only offset and length: every other field stays 0 (width 0, not -1).
    TextSegment(int32_t offset, int32_t length) : DataRange(offset, length) { }
    // Kind 0, black text, no background, no styles, width -1.
    TextSegment() : TextSegment(0, 0, Word, 0, 0, false, false, false) { }
    TextSegment(int32_t offset, int32_t length, int32_t type, QRgb textColor, QRgb backgroundColor, bool bold,
        bool italic, bool underline);

    // Always a plain TextSegment for a plain run or a line; placeholders clone as placeholders.
    virtual std::shared_ptr<TextSegment> Clone() const;
    // This run keeps its first n characters; returns the tail. Both widths become -1.
    std::shared_ptr<TextSegment> SplitAtLength(int32_t n);

    QRgb getTextColor() const { return textColor; }
    QRgb getBackgroundColor() const { return backgroundColor; }
    bool getHasBackgroundColor() const { return hasBackgroundColor; }
    QString getLastFont() const { return fontName(lastFont); }
    int32_t getLastSize() const { return lastSize; }
    void setLastFont(const QString &font, int32_t size) { setMeasuredWith(fontId(font), size); }
    // The font of the last measure as a fontId(): one integer compare per run
    // where a name compare would cost a string walk.
    bool measuredWith(int32_t font, int32_t size) const { return lastFont == font && lastSize == size; }
    void setMeasuredWith(int32_t font, int32_t size)
    {
        lastFont = font;
        lastSize = size;
    }
    // A small number per font family, equal for names that differ only in case;
    // 0 is the empty name.
    static int32_t fontId(const QString &family);
    static QString fontName(int32_t id);

    // Fields are declared in this order, across access blocks, so that a run
    // packs into 48 bytes: a large document holds tens of millions of runs.
    int32_t Type = 0;

protected:
    int32_t lastSize = 0;

public:
    double width = 0; // pixels as last measured; -1 = not measured

protected:
    void copyFieldsFrom(const TextSegment &other);

    QRgb textColor = 0;
    QRgb backgroundColor = 0;
    int32_t lastFont = 0;

public:
    bool bold = false;
    bool italic = false;
    bool underline = false;

protected:
    bool hasBackgroundColor = false;
};
