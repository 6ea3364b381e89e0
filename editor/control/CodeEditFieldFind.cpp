// Find: a literal search from an offset or from the end of the selection, with
// optional case folding and one wrapped pass from the top.
#include "editor/control/CodeEditField.h"

#include "editor/control/CharClasses.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QRegularExpression>

int CodeEditField::Find(const QString &text, bool ignoreCase, bool wrap, bool redraw, int startOffset)
{
    if (text.isEmpty())
        return -1;
    const QString document = Text();
    if (startOffset < 0)
        startOffset = SelStart() + SelLength();

    // Offsets are characters (code points); QString positions are UTF-16 units.
    qsizetype from = 0;
    for (int chars = 0; chars < startOffset && from < document.size(); ++chars)
        from += (document.at(from).isHighSurrogate() && from + 1 < document.size()) ? 2 : 1;

    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const qsizetype at = startOffset > CharClasses::charCount(document) ? -1 : document.indexOf(text, from, cs);
    if (at < 0) {
        if (!wrap)
            return -1;
        beep();
        return Find(text, ignoreCase, false, redraw, 0);
    }
    const int offset = CharClasses::charCount(QStringView(document).left(at));
    const int length = CharClasses::charCount(QStringView(document).mid(at, text.size()));
    LineManager *lm = lines();
    const int line = lm->getLineNumberForOffset(offset, 0);
    if (line < lm->Count() && !lm->lineIsVisible(line))
        lm->revealLine(line);
    changeSelection(offset, length, false);
    // Read on from the match: the caret stands at its end, wherever it stood before.
    placeCaretAtSelectionEnd();
    if (redraw)
        Redraw(false);
    return SelStart();
}
