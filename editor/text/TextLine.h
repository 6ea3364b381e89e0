#pragma once

#include "editor/text/CharSelection.h"
#include "editor/text/HighlightDefinitionInterface.h"
#include "editor/text/LineRuns.h"
#include "editor/text/TextPlaceholder.h"
#include "editor/text/TextSegment.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class GapBuffer;
class LineColourCache;
class LineWidthIndex;
class QPainter;

// Characters typed or deleted on a line that keeps its runs until it is
// coloured again: its text [from, to) has no runs of its own, and the runs
// from to - shift on (offsets as they were made) describe its text from `to`
// on. Line-relative offsets; to - shift >= from. `from` at INT32_MAX: none.
struct StaleStretch {
    int32_t from = INT32_MAX;
    int32_t to = INT32_MAX;
    int32_t shift = 0;
    bool none() const { return from == INT32_MAX; }
    // Follows one character typed (delta 1) or deleted (delta -1) at `at`.
    void noteEdit(int32_t at, int32_t delta);
    bool operator==(const StaleStretch &) const = default;
};

// Drawn over a line's own runs, for one paint: styles laid over every run (a
// folded block's closing line is drawn in italics), and `whole`: the line is
// laid out to its end however far it reaches off the device, so that its
// width says where what follows it goes (a folded line's trail).
struct LineOverlay {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool whole = false;
};

// What few lines carry: a gutter icon, a symbol table, a stretch typed over.
struct TextLineExtras {
    std::shared_ptr<QImage> icon;
    std::shared_ptr<LineSymbolTable> symbols;
    StaleStretch stale;
};

// One line of the document: [offset, offset + length) of the GapBuffer, its
// end-of-line sequence included (delimiterLength 0, 1 or 2), cut into styled
// segments with line-relative offsets. The line never copies its text: every
// operation reads the buffer that the caller passes. Segments are kept packed
// (LineRuns); widths are measured when needed, from TextLineGraphics's cache.
//
// A document holds one such record per line, so it is kept small: flags are
// bits, and what few lines have (icon, symbols) sits behind one pointer that
// stays null for the others.
//
// The line table owns the geometry: `offset`, `length` and `delimiterLength`
// are brought up to date whenever the table hands the line out
// (LineManager::getLine), so read them from a line you just obtained, not from
// one kept across an edit.
class TextLine
{
public:
    TextLine() = default;
    TextLine(int32_t offset, int32_t length, int32_t delimiterLength, int32_t tabWidth);
    TextLine(TextLine &&) noexcept = default;
    TextLine &operator=(TextLine &&) noexcept = default;

    // Run kinds, as the line's own code names them.
    static constexpr TextSegment::Kind Word = TextSegment::Word;
    static constexpr TextSegment::Kind Space = TextSegment::Space;
    static constexpr TextSegment::Kind Tab = TextSegment::Tab;
    static constexpr TextSegment::Kind EndOfLine = TextSegment::EndOfLine;
    static constexpr TextSegment::Kind Placeholder = TextSegment::Placeholder;

    int32_t offset() const { return mOffset; }
    int32_t length() const { return mLength; }
    int32_t EndOffset() const { return mOffset + mLength; }
    // A changed length marks the line dirty.
    void setLength(int32_t value);

    void setTabWidth(int32_t tabWidth);
    int32_t tabWidth() const { return mTabWidth; }
    // As many blanks as the tab width: how a tab is measured and drawn.
    QString TABCHAR() const;

    // Reads the runs as the current text has them: those before the stale
    // stretch (cut at its start), the stretch cut plainly into words and
    // blanks, then those after it (cut at its end) moved by its shift. A copy
    // reads on from where it was made, for as long as the line keeps its runs
    // and its stretch does not change before that place. A word longer than
    // kPiece characters is read as pieces of at most kPiece, from its start:
    // measuring and painting, which lay out what they read a run at a time,
    // then lay out a bounded stretch of a word however long it is.
    class RunReader
    {
    public:
        static constexpr int32_t kPiece = 256;
        RunReader() = default;
        explicit RunReader(const TextLine &line);
        bool next(const TextLine &line, const GapBuffer &storage, LineRuns::Run &run);
        // The last run read was cut from the stale stretch: it has no colours of its own.
        bool plain() const { return mPlain; }
        // Before the stale stretch the reader is a cursor over the runs.
        bool beforeStretch() const { return mPhase == Before && !mHolding; }
        size_t bytesRead(const LineRuns &runs) const { return mCursor.bytesRead(runs); }
        // The same place over `to`, whose packed bytes begin with those read from `from`.
        void moveTo(const LineRuns &from, const LineRuns &to) { mCursor = mCursor.movedTo(from, to); }

    private:
        enum Phase : int8_t { Before, Stretch, After, Rest };
        bool nextWhole(const TextLine &line, const GapBuffer &storage, LineRuns::Run &run);
        bool cutPlainly(const TextLine &line, const GapBuffer &storage, int32_t end, LineRuns::Run &run);
        LineRuns::Run mRest {}; // what is left of a word read in pieces (length 0: none)
        bool mRestPlain = false;
        LineRuns::Cursor mCursor;
        LineRuns::Run mHeld; // read from the cursor, not yet given out
        bool mHolding = false;
        bool mPlain = false;
        Phase mPhase = Before;
        int32_t mNext = 0; // cutting plainly: the next character to cut from
        int32_t mReached = 0; // where the last run read ends
    };
    // A character typed (delta 1) or deleted (-1) at line-relative `at` while
    // the line keeps its runs: its stale stretch grows over it.
    void noteKeptRunsEdit(int32_t at, int32_t delta);
    const StaleStretch &staleStretch() const;

    // Re-cuts the line into words, blanks, tabs and its end of line in one colour.
    void ParseLine(const GapBuffer &storage, QRgb defaultColor);
    // The same cut made a stretch at a time (a long line's, over the
    // highlighter's slices): its runs are ParseLine's, run for run.
    struct PlainCut {
        LineRuns::Builder runs;
        int32_t next = 0; // the next character to look at
        int32_t kept = 0; // where the word under way starts
    };
    // Cuts on to character `to` (a CR LF across it is taken whole); true
    // once the line is done.
    bool continuePlainCut(const GapBuffer &storage, PlainCut &cut, int32_t to, QRgb defaultColor) const;
    // Takes a finished cut's runs, as colouring without a definition leaves the line.
    void takePlainCut(PlainCut &cut);
    // Rebuilds segments, placeholders, symbols and block marks from the definition
    // (or a plain parse without one); returns the context open at the line's end.
    // With a cache, a text already coloured from the same context takes what
    // the cache holds, and a newly coloured one joins it.
    HighlightContext *Highlight(HighlightDefinitionInterface *definition, const GapBuffer &storage,
        HighlightContext *context, QRgb defaultColor, LineColourCache *cache = nullptr);
    // Takes what colouring `text` (the line's, without the line end the
    // colouring adds) emitted into `runs` and left open at its end, and
    // finds the line's marks and symbols, as Highlight does after colouring.
    // With `symbols` and `marks`, those found in the text already are taken instead.
    HighlightContext *takeColouring(HighlightDefinitionInterface *definition, const QString &text,
        LineRuns::Builder &runs, HighlightContext *end, const std::shared_ptr<LineSymbolTable> *symbols = nullptr,
        const LineMarks *marks = nullptr);
    // Makes the runs let go of again, as Highlight from `context` makes them,
    // and the symbol table too when the line holds none; the line's context
    // and marks stay as they are.
    void RemakeRuns(HighlightDefinitionInterface *definition, const GapBuffer &storage, HighlightContext *context);

    // What the character at line-relative `index` shows as.
    QString CharToDisplayAt(const GapBuffer &storage, int32_t index, bool displayInvisible) const;
    // Pixel width of the first `count` characters (negative: the whole line, from
    // the last paint's width when the font is unchanged).
    // With an index (for a long line), measuring starts at its last boundary
    // before `count` and leaves boundaries behind for the next call.
    // In double, as the paint lays the line out: a line may be wider than
    // single precision counts whole pixels (2^24).
    double TextWidth(
        const GapBuffer &storage, QPainter &g, bool displayInvisible, int32_t count, LineWidthIndex *index = nullptr);
    // How far from the line start `index` has measured the line's current
    // runs (0 without any), after dropping what it no longer can.
    int32_t measuredReach(QPainter &g, bool displayInvisible, LineWidthIndex *index) const;
    int32_t TotalWidth() const { return int32_t(width); }
    int32_t ScreenWidth() const { return int32_t(width); }
    // The segment under x (pixels from the line's left edge) as painted with the
    // painter's font, its width filled in; past the end the last segment, null
    // for a line without segments.
    std::shared_ptr<TextSegment> LocalSegmentForXPos(
        const GapBuffer &storage, QPainter &g, bool displayInvisible, int32_t x) const;

    // Appends a mark for every background-coloured segment.
    void AppendHighlightedWords(std::vector<std::shared_ptr<CharSelection>> &ranges, int32_t lineIndex) const;
    // Document offsets; inRange of a placeholder is strict at both ends.
    std::shared_ptr<TextPlaceholder> PlaceholderForOffset(int32_t offset) const;
    bool HasPlaceholders() const { return mRuns.hasPlaceholders(); }
    std::shared_ptr<TextPlaceholder> NextPlaceholderFromOffset(int32_t offset) const;

    // Draws the line's segments from x on the baseline y, laying out `width`.
    // With an index (a long line), only what reaches onto the device is laid
    // out, starting at the index's last boundary left of it; `width` then
    // covers what was laid out and is not taken for the line's whole width.
    // Returns false when the line wants measuring as far as the device: it
    // was laid out from an estimate, cut plainly and in the text colour (more
    // than LineWidthIndex::kMeasuredAhead characters' worth lie between what
    // was measured and the device's left edge, see LineWidthIndex), or more
    // than LineWidthIndex::kLongLine characters were laid out left of the
    // device from a boundary of the index that measuring has not passed.
    bool Paint(const GapBuffer &storage, QPainter &g, double x, double y, QRgb defaultColor, bool displayInvisible,
        int32_t selStart, int32_t selLength, bool withLeadingWhitespace, LineWidthIndex *index = nullptr,
        const LineOverlay &overlay = {});
    // Draws the line onto paper rows of availableWidth pixels; returns the rows used (>= 1).
    int32_t PrinterPaint(const GapBuffer &storage, QPainter &g, double x, double y, int32_t availableWidth,
        QRgb defaultColor, bool displayInvisible, bool wrap);

    // The segments as objects, made afresh on each call (widths unmeasured, -1);
    // a placeholder's segment is the placeholder itself.
    std::vector<std::shared_ptr<TextSegment>> segments() const;
    const LineRuns &runs() const { return mRuns; }
    const std::vector<std::shared_ptr<TextPlaceholder>> &placeholderList() const { return mRuns.placeholders(); }
    bool isHighlighted() const { return highlighted; }
    bool showsInvisible() const { return showInvisible; }

    // The gutter icon, or null.
    const std::shared_ptr<QImage> &icon() const;
    void setIcon(std::shared_ptr<QImage> image);
    // The symbols the definition found on the line, or null.
    const std::shared_ptr<LineSymbolTable> &LineSymbols() const;
    // The line's table holds a symbol.
    bool holdsSymbols() const { return LineSymbols() && !LineSymbols()->isEmpty(); }
    void setLineSymbols(std::shared_ptr<LineSymbolTable> table);

    // The font (TextSegment::fontId) and size `width` was measured with.
    bool measuredWith(int32_t font, int32_t size) const { return lastFont == font && lastSize == size; }
    void setMeasuredWith(int32_t font, int32_t size)
    {
        lastFont = int16_t(font);
        lastSize = int16_t(size);
    }

    // Back to a fresh line of the given geometry: no runs, flags, context or extras.
    void reset(int32_t offset, int32_t length, int32_t delimiterLength, int32_t tabWidth);

    HighlightContext *Context = nullptr;

protected:
    // The text of a run clipped to the line: after a small edit a line keeps
    // its old runs until it is coloured again, and they may reach past its end.
    QString runText(const GapBuffer &storage, int32_t runOffset, int32_t runLength) const;
    // The text a segment is measured by: a blank, TABCHAR, the line end (a pilcrow
    // when painting, a blank when measuring, nothing with invisibles hidden), a
    // placeholder's label padded with two blanks each side, or a word's characters.
    QString measuringText(const GapBuffer &storage, int32_t type, int32_t offset, int32_t length,
        const TextPlaceholder *placeholder, bool displayInvisible, bool forPaint) const;
    QString measuringText(
        const GapBuffer &storage, const LineRuns::Run &run, bool displayInvisible, bool forPaint) const;

private:
    TextLineExtras &extrasForWrite();
    // The runs describe the text again.
    void dropStaleStretch();
    // Drops the extras once they hold nothing.
    void dropEmptyExtras();

    // Fields are declared in this order, across access blocks, so that the
    // record packs: a document holds one per line.
    LineRuns mRuns;
    std::unique_ptr<TextLineExtras> extras;
    int32_t mOffset = 0;
    int32_t mLength = 0;

public:
    // Pixels as last laid out or measured; 0 = not yet.
    double width = 0;

    // The previous blank run measured in one pass over the runs: a blank of the
    // same kind and style has the same text and font, so the same width.
    struct LastBlank {
        int32_t type = -1;
        uint32_t style = 0;
        double width = 0;
    };
    // The advance of a run's measuring text in the painter's current font.
    static double runAdvance(const QPainter &g, const LineRuns::Run &run, const QString &text, LastBlank &last);

private:
    int16_t lastFont = 0;
    int16_t lastSize = 0;
    int16_t mTabWidth = 0;

public:
    uint8_t delimiterLength : 2 = 0;
    bool isBlockStart : 1 = false;
    bool isBlockEnd : 1 = false;
    bool isDirty : 1 = false;

protected:
    bool showInvisible : 1 = false;
    bool highlighted : 1 = false;
    // Coloured, but its runs were let go of: the line table has them made again.
    bool runsDropped : 1 = false;

    friend class LineManager;
    friend class LineRecords;
};
