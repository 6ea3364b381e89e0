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

void TextSearch::showMatch(CodeEditField &code, int position, const QString &word)
{
    code.setSelStart(position - 1);
    code.setSelLength(CharClasses::charCount(word));
    code.setScrollPosition(code.LineNumAtCharPos(position) - 4);
}

void TextSearch::resetToTop(CodeEditField &code)
{
    code.setSelStart(0);
    code.setSelLength(0);
    code.setScrollPosition(code.LineNumAtCharPos(0));
}

void TextSearch::replaceAll(CodeEditField &code, QString text, const QString &word, const QString &replacement)
{
    code.setText(text.replace(word, replacement, Qt::CaseInsensitive));
}

void TextSearch::goToLine(CodeEditField &code, qint64 line)
{
    // The editor's rows are 32-bit: a number beyond that range is narrowed to
    // its end, never wrapped round to the other side.
    constexpr qint64 lowest = std::numeric_limits<int>::min();
    constexpr qint64 highest = std::numeric_limits<int>::max();
    const qint64 top = line == std::numeric_limits<qint64>::min() ? lowest : line - 1;
    code.setScrollPosition(int(std::clamp(top, lowest, highest)));
}
