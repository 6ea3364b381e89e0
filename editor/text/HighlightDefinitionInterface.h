#pragma once

#include "editor/text/LineRuns.h"

#include <QMap>
#include <QString>
#include <memory>
#include <vector>

class DocumentSymbol;
class HighlightContext;

// A line's document symbols, by name.
using LineSymbolTable = QMap<QString, std::shared_ptr<DocumentSymbol>>;

// A line's block marks, as the definition's isBlockStart and isBlockEnd answer for its text.
struct LineMarks {
    bool blockStart = false;
    bool blockEnd = false;
};

// What the text model needs of a syntax definition. Implemented by the syntax
// subsystem's HighlightDefinition; the text model only calls it and keeps the
// HighlightContext pointers it returns, never looking inside them.
class HighlightDefinitionInterface
{
public:
    virtual ~HighlightDefinitionInterface() = default;

    // Adds to `runs`, in text order, runs with line-relative offsets covering the
    // whole of `text` (the caller appends one CR to the line, and relies on the
    // last run added being the one for that CR); each placeholder match is added
    // as a placeholder. Returns the context still open at the end, or null.
    virtual HighlightContext *highlight(const QString &text, LineRuns::Builder &runs, HighlightContext *context) = 0;
    // The block-start marker's indent value when its pattern matches the text, else 0.
    virtual int isBlockStart(const QString &text) = 0;
    virtual bool isBlockEnd(const QString &text) = 0;
    // The symbols found in the text, or null when there is no symbol pattern or no match.
    virtual std::shared_ptr<LineSymbolTable> ScanSymbols(const QString &text) = 0;
};
