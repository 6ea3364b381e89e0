#include "editor/control/CodeEditField.h"

#include "editor/syntax/DocumentSymbol.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

namespace {

// A line's symbol table may hold symbols by value or by pointer.
[[maybe_unused]] const DocumentSymbol& symbolOf(const DocumentSymbol& s) { return s; }
const DocumentSymbol& symbolOf(const std::shared_ptr<DocumentSymbol>& s) { return *s; }

DocumentSymbol atDocumentOffset(const DocumentSymbol& stored, int lineOffset)
{
    DocumentSymbol copy = stored;
    copy.Offset = lineOffset + stored.Offset;
    return copy;
}

} // namespace

void CodeEditField::LineHighlighted(int line)
{
    InvalidateLine(line);
    TextLine *textLine = lines()->getLine(line);
    if (!textLine)
        return;
    if (textLine->LineSymbols() && !textLine->LineSymbols()->isEmpty()) {
        if (!CurrentDocumentSymbols)
            CurrentDocumentSymbols.emplace();
        CurrentDocumentSymbols->insert(textLine, textLine->LineSymbols());
    }
}

// A queued notice may arrive after the removed line's record went to a new
// line: only an entry that still holds the removed table is dropped.
void CodeEditField::LineSymbolsRemoved(const QList<RemovedLineSymbols>& removed)
{
    if (!CurrentDocumentSymbols)
        return;
    for (const RemovedLineSymbols& entry : removed) {
        const auto it = CurrentDocumentSymbols->constFind(entry.line);
        if (it != CurrentDocumentSymbols->cend() && it.value() == entry.symbols)
            CurrentDocumentSymbols->erase(it);
    }
}

// A line's offset is only current when the line table hands the line out, so
// the symbols are collected by walking the table, which also leaves out lines
// an edit has removed while their removal notice is still queued.
std::optional<std::vector<DocumentSymbol>> CodeEditField::DocumentSymbols()
{
    if (!CurrentDocumentSymbols)
        return std::nullopt;
    std::vector<DocumentSymbol> result;
    if (CurrentDocumentSymbols->isEmpty())
        return result;
    LineManager* table = lines();
    const int count = table->Count();
    for (int i = 0; i < count; ++i) {
        TextLine *line = table->getLine(i);
        if (!CurrentDocumentSymbols->contains(line) || !line->LineSymbols())
            continue;
        for (const auto& entry : *line->LineSymbols())
            result.push_back(atDocumentOffset(symbolOf(entry), line->offset()));
    }
    return result;
}

int CodeEditField::SymbolCount()
{
    return CurrentDocumentSymbols ? int(CurrentDocumentSymbols->size()) : 0;
}

std::optional<DocumentSymbol> CodeEditField::firstSymbolOfLine(int line)
{
    TextLine *textLine = lines()->getLine(line);
    if (!textLine || !textLine->LineSymbols() || textLine->LineSymbols()->isEmpty())
        return std::nullopt;
    return atDocumentOffset(symbolOf(*textLine->LineSymbols()->cbegin()), textLine->offset());
}

// The symbol naming the block that holds the line, searching outwards. Steps
// that look one line above an opening line cover a block whose opening
// bracket stands on the line after the construct that names it.
std::optional<DocumentSymbol> CodeEditField::SymbolAtLine(int line)
{
    if (line < 0 || line >= LineCount())
        return std::nullopt;
    if (auto own = firstSymbolOfLine(line))
        return own;
    if (lines()->getLine(line)->isBlockStart) {
        if (auto above = firstSymbolOfLine(line - 1))
            return above;
    }
    const int opening = OpeningBlockLineForLine(line);
    if (opening < 0 || !lines()->getLine(opening))
        return std::nullopt;
    if (auto own = firstSymbolOfLine(opening))
        return own;
    if (auto above = firstSymbolOfLine(opening - 1))
        return above;
    // Every step goes to a smaller index, so the search ends.
    if (opening > line)
        return std::nullopt;
    return SymbolAtLine(opening - 1);
}

std::optional<DocumentSymbol> CodeEditField::CaretSymbol()
{
    return SymbolAtLine(CaretLine());
}

QString CodeEditField::Reverse(const QString& text)
{
    if (text.size() < 2)
        return text;
    // Reverse by code point so characters outside the BMP keep their surrogate order.
    const QList<uint> codes = text.toUcs4();
    QString reversed;
    reversed.reserve(text.size());
    for (auto it = codes.crbegin(); it != codes.crend(); ++it)
        reversed.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&*it), 1));
    return reversed;
}
