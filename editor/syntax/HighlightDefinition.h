#pragma once

#include "BlockMarker.h"
#include "ContextStack.h"
#include "DocumentSymbol.h"
#include "HighlightContext.h"
#include "RegexScanner.h"
#include "SymbolsDefinition.h"

#include "editor/text/HighlightDefinitionInterface.h"

#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <memory>

class HighlightSink;
class XmlNode;

// One syntax definition: its top-level contexts joined into one alternation,
// block markers, symbol kinds and an optional placeholder context. Colours one
// line at a time, carrying the context left open at a line's end to the next.
//
// Invariants: context 0 is the built-in "fieldwhitespace"; subContexts,
// subExpressionIndex and searchPattern grow together, only through addContext,
// with strictly rising group numbers from 1; Symbols, symbolIndex and
// symbolPattern likewise through addSymbol. Only the first entry of each marker
// table is used. Nothing changes after loading but the scanner.
//
// Lines keep the context open at their end as a plain pointer; highlight()
// continues only a context that is one of this definition's own top-level
// contexts, so a pointer left on a line by another (possibly destroyed)
// definition is never followed.
class HighlightDefinition : public HighlightDefinitionInterface
{
public:
    using Ptr = std::shared_ptr<HighlightDefinition>;
    using ContextPtr = HighlightContext::Ptr;
    using SymbolKind = std::shared_ptr<SymbolsDefinition>;

    HighlightDefinition();

    QString Name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    bool CaseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool v);
    QRgb DefaultColor() const { return m_defaultColor; }
    void setDefaultColor(QRgb v) { m_defaultColor = v & 0xFFFFFF; }
    ContextPtr PlaceholderContextDef() const { return m_placeholderContextDef; }

    void addContext(const ContextPtr &context);
    void addSymbol(const SymbolKind &kind);

    // Colours `text` (a line with its line end), continuing `open`, the
    // context left open by the previous line. Returns the context still open
    // at the end of the text, or null. Throws RegexError for a pattern the
    // engine rejects; what was emitted before stays emitted.
    ContextPtr highlight(const QString &text, HighlightSink &sink, const ContextPtr &open);
    // The same for a text line, into its packed runs.
    HighlightContext *highlight(const QString &text, LineRuns::Builder &runs, HighlightContext *context) override;

    // One line's colouring made a stretch at a time (a long line's, over the
    // highlighter's slices). It stops between any two turns, at any depth of
    // nested contexts, and the runs it emits are highlight()'s, run for run.
    struct Pass {
        QString text; // the line with its line end
        ContextPtr open; // the context the line starts in
        ContextPtr result; // the context open at the end so far
        bool pending = false; // `open` is still to be continued
        int pos = 0; // characters emitted
        bool finished = false;
        std::unique_ptr<RegexScanner> scanner; // its own: other lines are coloured meanwhile
        // The top-level context being coloured, and its match (units into the text).
        ContextStack stack;
        ContextPtr inside;
        qsizetype insideStart = 0;
        bool insideEmpty = false;
        // UTF-16 units checked or searched between two looks at the clock,
        qsizetype stretch = 65536;
        // and matches or blanks coloured.
        int turnsPerClockRead = 256;
    };
    Pass beginPass(const QString &text, HighlightContext *context);
    // Colours on until the line is done (true) or about `budgetNs` is spent;
    // a step makes at least one turn. Throws RegexError as highlight() does.
    bool continuePass(Pass &pass, LineRuns::Builder &runs, qint64 budgetNs);
    bool continuePass(Pass &pass, HighlightSink &sink, qint64 budgetNs);

    // The indent of the block-start marker when `text` matches it, else 0.
    // Throw RegexError for a marker the engine rejects.
    int isBlockStart(const QString &text) override { return blockStart(text, false); }
    bool isBlockEnd(const QString &text) override { return blockEnd(text, false); }
    bool SupportsCodeBlocks() const;

    // One line's marks found a stretch at a time (a long line's, over the
    // highlighter's slices): what isBlockStart and isBlockEnd answer, as a
    // line takes them. A `validText` holds no unpaired surrogate.
    struct MarkPass {
        BlockMarker::Search start;
        BlockMarker::Search end;
        LineMarks found;
        bool finished = false;
        // UTF-16 units searched between two looks at the clock: the search of
        // every way at once takes some 40 ns a unit on the shipped markers,
        // a few times that at worst.
        qsizetype stretch = 4096;
    };
    MarkPass beginMarkPass(const QString &lineText, bool validText);
    // Searches on until the line is done (true) or about `budgetNs` is spent.
    bool continueMarkPass(MarkPass &pass, qint64 budgetNs);

    // Top-level contexts without the whitespace ones; the placeholder context included.
    QList<ContextPtr> Contexts() const;
    // Every keyword of every context, sorted.
    QStringList Keywords() const;

    // The symbols of one line, keyed by name, offsets from the line's start;
    // null when there are none. A broken symbol pattern yields what was found.
    std::shared_ptr<LineSymbolTable> ScanSymbols(const QString &lineText) override;
    // One line's symbols found a stretch at a time (a long line's, over the
    // highlighter's slices): what ScanSymbols finds, symbol for symbol.
    struct SymbolPass {
        std::unique_ptr<RegexScanner> scanner; // its own: other lines are scanned meanwhile
        std::shared_ptr<LineSymbolTable> found;
        bool searched = false; // the first search is made
        // With a budget, the text is first read a stretch at a time for the
        // characters the symbol kinds need: a line without them is done unsearched.
        AlternationSearch::Presence presence;
        qsizetype screened = 0; // units read into `presence`
        bool finished = false;
        // UTF-16 units of the text checked, or searched for the start of a
        // match, between two looks at the clock.
        qsizetype stretch = 65536;
    };
    SymbolPass beginSymbolPass(const QString &lineText);
    // Finds on until the line is done (true) or about `budgetNs` is spent.
    bool continueSymbolPass(SymbolPass &pass, qint64 budgetNs);
    // One of this definition's top-level contexts, or null.
    ContextPtr ownContext(const HighlightContext *context) const;

    // A pattern of the definition that the engine rejects, with the engine's
    // reason; `pattern` is null when it takes them all.
    struct RejectedPattern {
        QString pattern;
        QString reason;
    };
    // The first rejected pattern, a file's own pattern before one built of
    // several: the contexts depth first, the block markers in use, the symbol
    // kinds, then the joined searches.
    RejectedPattern rejectedPattern();

    bool loadFromXml(const QString &xml);
    bool loadFromXml(const QFileInfo &file);
    // Throws std::logic_error when only block-start markers are defined.
    QString toXml() const;
    bool saveAsXml(const QFileInfo &file) const;

    // Inspection of the built patterns.
    const QList<ContextPtr> &subContextList() const { return m_subContexts; }
    const QString &searchPattern() const { return m_searchPattern; }
    int subExpressionCount() const { return m_subExpressionCount; }
    const QList<int> &subExpressionIndex() const { return m_subExpressionIndex; }
    const QList<SymbolKind> &symbolKinds() const { return m_symbols; }
    const QString &symbolPattern() const { return m_symbolPattern; }
    int symbolCount() const { return m_symbolCount; }
    const QList<int> &symbolIndex() const { return m_symbolIndex; }
    const QList<QPair<QString, double>> &blockStartMarkers() const { return m_blockStartDef; }
    const QStringList &blockEndMarkers() const { return m_blockEndDef; }
    QString syntaxRegEx() const;

private:
    void readRoot(const XmlNode &root);
    // The block markers; a `valid` text has no unpaired surrogate, and the
    // engine is spared its check of the whole text (tens of ms at 50 MB).
    int blockStart(const QString &text, bool valid);
    bool blockEnd(const QString &text, bool valid);
    // A negative budget colours to the end.
    bool continuePass(Pass &pass, RegexScanner &scanner, HighlightSink &sink, qint64 budgetNs);
    // A negative budget finds to the end.
    bool continueSymbolPass(SymbolPass &pass, RegexScanner &scanner, qint64 budgetNs);

    QString m_name;
    QList<ContextPtr> m_subContexts;
    RegexScanner m_scanner;
    // The pass of a line coloured at one go, kept for the capacity of its
    // stack; it searches with the contexts' own scanners.
    Pass m_line;
    QRgb m_defaultColor = 0;
    bool m_caseSensitive = false;
    int m_subExpressionCount = 0;
    QString m_searchPattern;
    QList<int> m_subExpressionIndex;
    AlternationSearch m_alternation; // the patterns m_searchPattern joins
    QList<QPair<QString, double>> m_blockStartDef;
    QStringList m_blockEndDef;
    QList<SymbolKind> m_symbols;
    int m_symbolCount = 0;
    QList<int> m_symbolIndex;
    QString m_symbolPattern;
    AlternationSearch m_symbolAlternation; // the patterns m_symbolPattern joins
    ContextPtr m_placeholderContextDef;

    // The markers in use (the first of each table), compiled on first use.
    BlockMarker m_blockStart;
    BlockMarker m_blockEnd;
    RegexScanner m_symbolScanner;
};
