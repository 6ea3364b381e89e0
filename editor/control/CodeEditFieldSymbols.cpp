#include "editor/control/CodeEditField.h"

#include "editor/syntax/DocumentSymbol.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

namespace {

// A line's symbol table may hold symbols by value or by pointer.
[[maybe_unused]] const DocumentSymbol &symbolOf(const DocumentSymbol &s)
{
    return s;
}
const DocumentSymbol &symbolOf(const std::shared_ptr<DocumentSymbol> &s)
{
    return *s;
}

DocumentSymbol atDocumentOffset(const DocumentSymbol &stored, int lineOffset)
{
    DocumentSymbol copy = stored;
    copy.Offset = lineOffset + stored.Offset;
    return copy;
}

} // namespace

void CodeEditField::LineHighlighted(int line)
{
    // Only a line the last pass drew can show old colours: any other is
    // painted afresh when it comes on screen. Marking every line a run
    // colours would have the next pass repaint every row. A row that shows
    // old colours is repainted once the highlighter's turn is over: an edited
    // line keeps its old runs until it is coloured, and they no longer fit
    // its text.
    const std::vector<RowPainter::ShownRow> &shownRows = rowPainter.shownRows();
    if (shownRows.empty() || (line >= shownRows.front().line && line <= shownRows.back().line)) {
        InvalidateLine(line);
        redrawSoon();
    }
    // The highlighter told the line table of the line: which lines hold
    // symbols is the table's to know.
    if (!symbolsReported && lines()->lineHasSymbols(line))
        symbolsReported = true;
}

// The line table drops removed lines from its lines with symbols at once: a
// removal notice has nothing left to take away.
void CodeEditField::LineSymbolsRemoved(const QList<RemovedLineSymbols> &) { }

// A line coloured while nobody held its record keeps only the knowledge that
// it has symbols; they are found again from its text, without making the record.
std::shared_ptr<LineSymbolTable> CodeEditField::symbolsOfLine(int line)
{
    LineManager *table = lines();
    if (!table->lineHasSymbols(line))
        return nullptr;
    if (const TextLine *held = table->existingLine(line); held && held->LineSymbols())
        return held->LineSymbols();
    const auto definition = SyntaxDefinition();
    if (!definition)
        return nullptr;
    try {
        return definition->ScanSymbols(TextStorage()->getText(table->lineOffset(line), table->lineLength(line)));
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Symbol offsets are kept from the start of their line and given out from the
// start of the document as the table has the line now.
std::optional<std::vector<DocumentSymbol>> CodeEditField::DocumentSymbols()
{
    if (!symbolsReported)
        return std::nullopt;
    std::vector<DocumentSymbol> result;
    LineManager *table = lines();
    for (const int i : table->linesWithSymbols()) {
        const auto symbols = symbolsOfLine(i);
        if (!symbols)
            continue;
        for (const auto &entry : *symbols)
            result.push_back(atDocumentOffset(symbolOf(entry), table->lineOffset(i)));
    }
    return result;
}

int CodeEditField::SymbolCount()
{
    return symbolsReported ? lines()->symbolLineCount() : 0;
}

std::optional<DocumentSymbol> CodeEditField::firstSymbolOfLine(int line)
{
    const auto symbols = symbolsOfLine(line);
    if (!symbols || symbols->isEmpty())
        return std::nullopt;
    return atDocumentOffset(symbolOf(*symbols->cbegin()), lines()->lineOffset(line));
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
    if (lines()->lineIsBlockStart(line)) {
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

QString CodeEditField::Reverse(const QString &text)
{
    if (text.size() < 2)
        return text;
    // Reverse by code point so characters outside the BMP keep their surrogate order.
    const QList<uint> codes = text.toUcs4();
    QString reversed;
    reversed.reserve(text.size());
    for (auto it = codes.crbegin(); it != codes.crend(); ++it)
        reversed.append(QString::fromUcs4(reinterpret_cast<const char32_t *>(&*it), 1));
    return reversed;
}
