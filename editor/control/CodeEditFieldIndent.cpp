// Automatic indentation: new lines copy the leading white space of the line above,
// deeper or shallower by the block indent of the syntax definition; block-end
// lines take the indentation of the line that opened their block. Indentation is
// tab characters only.
#include "editor/control/CodeEditField.h"

#include "editor/control/CharClasses.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

namespace {
int contentEnd(const TextLine &line)
{
    return line.offset() + line.length() - line.delimiterLength;
}

// Keeps all but the last -n characters of w for a negative n, appends n tabs for a positive one.
QString applyBlockIndent(const QString &w, int n, const QString &tabs)
{
    if (n > 0)
        return w + tabs;
    if (n < 0) {
        const int keep = CharClasses::charCount(w) + n;
        return keep <= 0 ? QString() : w.left(keep); // white space is never outside the basic plane
    }
    return w;
}
} // namespace

QString CodeEditField::indentStr(int count)
{
    return count < 1 ? QString() : QString(count, QChar('\t'));
}

int CodeEditField::firstNonBlankOffset(const TextLine &line)
{
    return nextNonWhitespace(line.offset() - 1, contentEnd(line));
}

QString CodeEditField::leadingWhitespace(const TextLine &line)
{
    return TextStorage()->getText(line.offset(), firstNonBlankOffset(line) - line.offset());
}

QString CodeEditField::lineText(const TextLine &line)
{
    return TextStorage()->getText(line.offset(), line.length());
}

int CodeEditField::blockIndentOf(const TextLine &line)
{
    const auto def = SyntaxDefinition();
    return def ? def->isBlockStart(lineText(line)) : 0;
}

int CodeEditField::IndentNewLine(int line, TextLine *textLine, bool moveCaret)
{
    if (!AutoIndentNewLines || !textLine)
        return 0;
    auto prev = lines()->getLine(line - 1);
    if (!prev)
        return 0;
    QString w = leadingWhitespace(*prev);
    if (SyntaxDefinition()) {
        const int n = blockIndentOf(*prev);
        w = applyBlockIndent(w, n, indentStr(n));
    }
    if (w.isEmpty())
        return 0;
    const int saved = CaretPos();
    // Only the indentation is inserted: an edit reaching the line's end would
    // make the line table rebuild the next line too, dropping its fold.
    Replace(textLine->offset(), 0, w, -1);
    const int added = CharClasses::charCount(w);
    if (moveCaret)
        changeSelection(saved + added, 0, false);
    return added;
}

int CodeEditField::IndentBlockEndLine(int line, bool moveCaret)
{
    const auto def = SyntaxDefinition();
    if (!AutoIndentNewLines || !def)
        return 0;
    LineManager *lm = lines();
    auto cur = lm->getLine(line);
    if (!cur || !def->isBlockEnd(lineText(*cur)))
        return 0;
    // The definition answers for the line's text as it is now; its flag may
    // still wait for the highlighter, so the opener is sought from inside.
    auto opener = lm->getLine(lm->previousBlockStartLine(line, true));
    if (!opener)
        return 0;
    const QString ow = leadingWhitespace(*opener);
    const QString cw = leadingWhitespace(*cur);
    const int v = firstNonBlankOffset(*cur);
    if (ow.compare(cw, Qt::CaseInsensitive) == 0)
        return 0;
    const int saved = CaretPos();
    // Only the leading white space is replaced (see IndentNewLine).
    Replace(cur->offset(), v - cur->offset(), ow, -1);
    const int owLength = CharClasses::charCount(ow);
    if (moveCaret)
        setCaretPos(saved + owLength - CharClasses::charCount(cw));
    return owLength;
}

int CodeEditField::ReindentLine(int line)
{
    LineManager *lm = lines();
    auto cur = lm->getLine(line);
    auto prev = lm->getLine(line - 1);
    if (!prev || !cur)
        return 0;
    QString w = leadingWhitespace(*prev);
    Replace(cur->offset(), firstNonBlankOffset(*cur) - cur->offset(), QString(), -1);
    cur = lm->getLine(line);
    if (SyntaxDefinition()) {
        const int n = blockIndentOf(*prev);
        w = applyBlockIndent(w, n, indentStr(n));
    }
    if (w.isEmpty())
        return 0;
    Replace(cur->offset(), cur->length(), w + lineText(*cur), -1);
    return CharClasses::charCount(w);
}

void CodeEditField::ReindentText(int firstLine, int lastLine)
{
    const int saved = CaretPos();
    setIgnoreRepaint(true);
    for (int i = firstLine; i <= lastLine; ++i) {
        if (!lines()->getLine(i))
            continue;
        ReindentLine(i);
        IndentBlockEndLine(i, false);
    }
    setCaretPos(saved);
    setIgnoreRepaint(false);
}

void CodeEditField::ReindentText()
{
    ReindentText(0, lines()->Count() - 1);
}
