#include "windows/editor/TextSearch.h"

#include "editor/control/CharClasses.h"
#include "editor/control/CodeEditField.h"

#include <algorithm>
#include <limits>

int TextSearch::findFrom(const QString &text, const QString &word, int from)
{
    if (word.isEmpty() || from < 1)
        return 0;
    const QStringView view(text);
    const qsizetype start = CharClasses::unitIndex(view, from - 1);
    const qsizetype at = text.indexOf(word, start, Qt::CaseInsensitive);
    if (at < 0)
        return 0;
    // Counted from the start position on, so the text before it is walked once.
    return from + CharClasses::charCount(view.mid(start, at - start));
}

int TextSearch::findFrom(CodeEditField &code, const QString &word, int from)
{
    if (word.isEmpty() || from < 1)
        return 0;
    const int hit = scan(code, from - 1, 0, CharClasses::charCount(word) - 1,
        [&word](const QString &piece, qsizetype start) { return piece.indexOf(word, start, Qt::CaseInsensitive); });
    return hit + 1;
}

int TextSearch::scan(CodeEditField &code, int offset, int before, int after, const PieceFind &find)
{
    // Pieces of 2^18 characters: small enough to stay in the processor's cache
    // between being made and searched, large enough that the calls cost nothing.
    constexpr int kPiece = 1 << 18;
    const int total = code.TextLength();
    for (int start = std::max(offset, 0); start < total; start += kPiece) {
        const int first = std::max(0, start - before);
        const QString piece = code.TextRange(first, start - first + kPiece + after);
        const qsizetype at = find(piece, CharClasses::unitIndex(piece, start - first));
        if (at < 0)
            continue;
        const int hit = first + CharClasses::charCount(QStringView(piece).left(at));
        // A hit past the range is left to the next piece, which sees what follows it.
        if (hit < start + kPiece)
            return hit;
    }
    return -1;
}

void TextSearch::showSelection(CodeEditField &code, int offset, int length, int line, int rowsAbove)
{
    // Scrolled first: a caret placed inside a folded block would be moved out of it.
    code.ScrollLineToTop(line, rowsAbove);
    code.setSelStart(offset);
    code.setSelLength(length);
}

void TextSearch::showMatch(CodeEditField &code, int position, const QString &word)
{
    showSelection(code, position - 1, CharClasses::charCount(word), code.LineNumAtCharPos(position), 4);
}

void TextSearch::resetToTop(CodeEditField &code)
{
    code.setSelStart(0);
    code.setSelLength(0);
    code.setScrollPosition(code.LineNumAtCharPos(0));
}

void TextSearch::replaceAll(CodeEditField &code, const QString &word, const QString &replacement)
{
    const QString text = code.Text();
    const qsizetype first = text.indexOf(word, 0, Qt::CaseInsensitive);
    if (word.isEmpty() || first < 0)
        return;
    // The edit spans the first match to the end of the last possible one: the
    // matches found left to right from the first are the same in that span as
    // in the whole text, and the text around it stays as it is.
    const qsizetype end = text.lastIndexOf(word, -1, Qt::CaseInsensitive) + word.size();
    QString span = text.mid(first, end - first);
    span.replace(word, replacement, Qt::CaseInsensitive);
    const QStringView view(text);
    code.setSelStart(CharClasses::charCount(view.left(first)));
    code.setSelLength(CharClasses::charCount(view.mid(first, end - first)));
    code.setSelText(span);
    resetToTop(code);
}

void TextSearch::goToLine(CodeEditField &code, qint64 line)
{
    // The editor's rows are 32-bit: a number beyond that range is narrowed to
    // its end, never wrapped round to the other side.
    constexpr qint64 lowest = std::numeric_limits<int>::min();
    constexpr qint64 highest = std::numeric_limits<int>::max();
    const qint64 top = line == std::numeric_limits<qint64>::min() ? lowest : line - 1;
    code.ScrollLineToTop(int(std::clamp(top, lowest, highest)));
}
