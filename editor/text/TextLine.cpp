/*
 * Colours one line of a document and answers questions about the result, reading the characters
 * from a GapBuffer when needed. The runs come from a plain cut at blanks, tabs and line ends, from
 * a highlight definition, or from a cache of earlier colourings. Run and placeholder offsets count
 * from the start of the line, so they stay valid when the line moves; readers add offset() to get
 * document positions.
 */
#include "editor/text/TextLine.h"

#include "editor/text/GapBuffer.h"
#include "editor/text/LineColourCache.h"
#include "editor/text/RunStyle.h"
#include "editor/text/TextCodec.h"

#include <algorithm>

// A document holds one record per line (runs, extras, context, geometry,
// measure key and bits): keep it well within a cache line.
static_assert(sizeof(TextLine) <= 56);

TextLine::TextLine(int32_t offset, int32_t length, int32_t delimiterLength, int32_t tabWidth)
    : mOffset(offset), mLength(length), mTabWidth(int16_t(tabWidth)), delimiterLength(uint8_t(delimiterLength))
{
}

// What the constructor does not set returns to its default, so the former line's runs and extras
// go too.
void TextLine::reset(int32_t offset, int32_t length, int32_t delimiterLength, int32_t tabWidth)
{
    *this = TextLine(offset, length, delimiterLength, tabWidth);
}

void TextLine::setLength(int32_t value)
{
    if (value == mLength)
        return;
    mLength = value;
    isDirty = true;
}

void TextLine::setTabWidth(int32_t tabWidth)
{
    mTabWidth = int16_t(tabWidth);
}

TextLineExtras &TextLine::extrasForWrite()
{
    if (!extras)
        extras = std::make_unique<TextLineExtras>();
    return *extras;
}

void TextLine::dropEmptyExtras()
{
    // The stale stretch lives in the extras as well, so they can go only when it is clear.
    if (extras && !extras->icon && !extras->symbols && extras->stale.none())
        extras.reset();
}

const std::shared_ptr<QImage> &TextLine::icon() const
{
    // A shared empty pointer lets the getter return a reference even when the line has no extras.
    static const std::shared_ptr<QImage> none;
    return extras ? extras->icon : none;
}

void TextLine::setIcon(std::shared_ptr<QImage> image)
{
    // Clearing an icon that was never set must not allocate extras.
    if (!image && !extras)
        return;
    extrasForWrite().icon = std::move(image);
    dropEmptyExtras();
}

const std::shared_ptr<LineSymbolTable> &TextLine::LineSymbols() const
{
    static const std::shared_ptr<LineSymbolTable> none;
    return extras ? extras->symbols : none;
}

void TextLine::setLineSymbols(std::shared_ptr<LineSymbolTable> table)
{
    if (!table && !extras)
        return;
    extrasForWrite().symbols = std::move(table);
    dropEmptyExtras();
}

QString TextLine::TABCHAR() const
{
    return mTabWidth > 0 ? QString(mTabWidth, QLatin1Char(' ')) : QString();
}

void TextLine::ParseLine(const GapBuffer &storage, QRgb defaultColor)
{
    PlainCut cut;
    continuePlainCut(storage, cut, length(), defaultColor);
    cut.runs.finishInto(mRuns);
    dropStaleStretch();
}

// Cuts on from cut.next up to `to` and returns true once the whole line is cut, so a long line can
// be done in stretches. cut.kept is the start of the word not yet added. The text "ab c" and an LF
// gives Word 0-1, Space 2, Word 3, EndOfLine 4.
bool TextLine::continuePlainCut(const GapBuffer &storage, PlainCut &cut, int32_t to, QRgb defaultColor) const
{
    // Separators: one blank, one tab, one LF, or a CR with an optional LF after it.
    const int32_t n = length();
    to = std::min(to, n);
    const int32_t from = cut.next;
    // One character past the stretch tells a CR LF from a lone CR.
    const std::u32string text = storage.getText32(offset() + from, std::min(to + 1, n) - from);
    const auto at = [&](int32_t i) { return text[size_t(i - from)]; };
    const auto add = [&](int32_t start, int32_t len, int32_t type) {
        // Two separators in a row have an empty word between them, which gets no run.
        if (len != 0)
            cut.runs.addRun(start, len, type, defaultColor, 0, false, false, false);
    };
    int32_t i = from;
    for (; i < to; ++i) {
        const char32_t c = at(i);
        int32_t type = -1;
        int32_t len = 1;
        if (c == U'\t')
            type = Tab;
        else if (c == U' ')
            type = Space;
        else if (c == U'\n')
            type = EndOfLine;
        else if (c == U'\r') {
            type = EndOfLine;
            if (i + 1 < n && at(i + 1) == U'\n')
                len = 2;
        }
        if (type < 0)
            continue;
        add(cut.kept, i - cut.kept, Word);
        add(i, len, type);
        cut.kept = i + len;
        // Steps over the LF of a pair. When `to` falls between CR and LF, i ends at to + 1, and
        // the next stretch starts after the LF.
        i += len - 1;
    }
    cut.next = i;
    cut.runs.packSoFar();
    // A word still open stays in cut.kept, so one that spans two stretches becomes a single run:
    // "hello " cut to 3 adds nothing, then the next call adds Word 0-4.
    if (i < n)
        return false;
    if (cut.kept < n)
        add(cut.kept, n - cut.kept, Word);
    cut.kept = n;
    return true;
}

// Installs a finished cut as the line's runs. Context and the block marks keep their values.
void TextLine::takePlainCut(PlainCut &cut)
{
    setLineSymbols(nullptr);
    highlighted = false;
    runsDropped = false;
    cut.runs.finishInto(mRuns);
    dropStaleStretch();
}

// Returns the context the line ends in, given the one it begins in; null without a definition or
// for an empty line. Without a definition, Context and the block marks are left alone.
HighlightContext *TextLine::Highlight(HighlightDefinitionInterface *definition, const GapBuffer &storage,
    HighlightContext *context, QRgb defaultColor, LineColourCache *cache)
{
    mRuns.clear();
    dropStaleStretch();
    setLineSymbols(nullptr);
    highlighted = false;
    runsDropped = false;
    if (!definition) {
        if (length() > 0)
            ParseLine(storage, defaultColor);
        return nullptr;
    }
    // An emptied line keeps nothing of what it held: no runs, nothing left
    // open, and the marks that the empty text gives, as when it was made empty.
    if (length() == 0) {
        Context = nullptr;
        isBlockStart = definition->isBlockStart(QString()) != 0;
        isBlockEnd = definition->isBlockEnd(QString());
        return nullptr;
    }
    const QString text = storage.getText(offset(), length());
    if (cache) {
        // The starting context is part of the key because the same text can be coloured
        // differently after different lines.
        if (const LineColourCache::Colouring *known = cache->find(text, context)) {
            mRuns = known->runs;
            Context = known->end;
            isBlockStart = known->blockStart;
            isBlockEnd = known->blockEnd;
            // A table of its own: the control tells lines' tables apart by identity.
            if (known->symbols)
                setLineSymbols(std::make_shared<LineSymbolTable>(*known->symbols));
            highlighted = true;
            return Context;
        }
    }
    LineRuns::Builder runs;
    // The highlight call is an argument, so it has filled runs before takeColouring's body reads
    // them. The CR is added only for that call; the block and symbol scans get the bare text.
    takeColouring(definition, text, runs, definition->highlight(text + QChar(u'\r'), runs, context));
    // Comes after takeColouring because the entry is built from the members that call sets.
    if (cache)
        cache->insert(text, context, {mRuns, Context, isBlockStart, isBlockEnd, LineSymbols()});
    return Context;
}

// Stores a colouring already worked out. The definition is asked only for what the caller leaves
// out: a non-null `symbols` that points to an empty pointer means no table, and no scan is made.
HighlightContext *TextLine::takeColouring(HighlightDefinitionInterface *definition, const QString &text,
    LineRuns::Builder &runs, HighlightContext *end, const std::shared_ptr<LineSymbolTable> *symbols,
    const LineMarks *marks)
{
    setLineSymbols(nullptr);
    runsDropped = false;
    Context = end;
    // The definition ends with the segment of the CR the colouring adds.
    runs.dropLast();
    runs.finishInto(mRuns);
    dropStaleStretch();
    isBlockStart = marks ? marks->blockStart : definition->isBlockStart(text) != 0;
    isBlockEnd = marks ? marks->blockEnd : definition->isBlockEnd(text);
    setLineSymbols(symbols ? *symbols : definition->ScanSymbols(text));
    highlighted = true;
    return Context;
}

// Colours a temporary record and takes over its runs, so Context, the block marks and
// `highlighted` stay as they are. Pass the context the line was coloured with, or the runs may
// disagree with the kept Context. The colour 0 counts only without a definition.
void TextLine::RemakeRuns(HighlightDefinitionInterface *definition, const GapBuffer &storage, HighlightContext *context)
{
    TextLine fresh(offset(), length(), delimiterLength, tabWidth());
    fresh.Highlight(definition, storage, context, 0);
    mRuns = std::move(fresh.mRuns);
    dropStaleStretch();
    runsDropped = false;
    // A record made from a line's cell has no symbol table: it is made with the runs.
    if (!LineSymbols())
        setLineSymbols(fresh.LineSymbols());
}

// Ordinary runs become new objects at each call, while placeholders are the line's own shared
// ones; do not compare segments by identity across calls.
std::vector<std::shared_ptr<TextSegment>> TextLine::segments() const
{
    std::vector<std::shared_ptr<TextSegment>> out;
    LineRuns::Run r;
    for (LineRuns::Cursor c(mRuns); c.next(r);) {
        if (r.placeholder >= 0) {
            out.push_back(mRuns.placeholder(r.placeholder));
            continue;
        }
        const RunStyle &s = RunStyle::at(r.style);
        out.push_back(std::make_shared<TextSegment>(
            r.offset, r.length, r.type, s.textColor, s.backgroundColor, s.bold, s.italic, s.underline));
    }
    return out;
}

// A tab becomes the full tab width in blanks, whatever its column. CR and LF are handled one by
// one, so each half of a pair gives its own mark.
QString TextLine::CharToDisplayAt(const GapBuffer &storage, int32_t index, bool displayInvisible) const
{
    const QString c = storage.getCharAt(offset() + index);
    if (c == QLatin1String(" "))
        return c;
    if (c == QLatin1String("\t"))
        return TABCHAR();
    if (c != QLatin1String("\n") && c != QLatin1String("\r"))
        return c;
    return displayInvisible ? QStringLiteral("\u00B6") : QString();
}

void TextLine::AppendHighlightedWords(std::vector<std::shared_ptr<CharSelection>> &ranges, int32_t lineIndex) const
{
    // Spares the walk over the runs for a line without backgrounds.
    if (!mRuns.hasBackgroundColours())
        return;
    LineRuns::Run r;
    for (LineRuns::Cursor c(mRuns); c.next(r);) {
        const RunStyle &s = RunStyle::at(r.style);
        if (s.hasBackgroundColor()) {
            // A run at 4 in a line at 100 gives a selection starting at 104.
            ranges.push_back(std::make_shared<CharSelection>(
                offset() + r.offset, r.length, lineIndex, lineIndex, s.backgroundColor));
        }
    }
}

std::shared_ptr<TextPlaceholder> TextLine::PlaceholderForOffset(int32_t documentOffset) const
{
    // Placeholders hold offsets within the line, so the document offset is converted once before
    // the search.
    const int32_t local = documentOffset - offset();
    for (const auto &p : mRuns.placeholders()) {
        if (p->inRange(local))
            return p;
    }
    return nullptr;
}

std::shared_ptr<TextPlaceholder> TextLine::NextPlaceholderFromOffset(int32_t documentOffset) const
{
    for (const auto &p : mRuns.placeholders()) {
        // Strictly after: a placeholder that begins at documentOffset itself is passed over, so a
        // caller can step on from one it has found.
        if (offset() + p->offset() > documentOffset)
            return p;
    }
    return nullptr;
}
