/*
 * Keeps the text as one string with a table of line offsets, and paints and edits from those two.
 * Typing, cut, paste and clear all go through replaceSelection, which saves the undo copy, edits,
 * rebuilds the table, requests a repaint and then signals. Every change of the text must be
 * followed by rebuildLines, because painting, LineCount and the scroll range trust the table.
 * Caret and selection are one pair: a selection of length 0 is the caret.
 */
#include "windows/editor/PlainCodeField.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
// Searches by object name and gives null when no such action exists, so callers test the result.
QAction *menuItem(const char *name)
{
    // The shared menu bar lives under the application object.
    return qApp->findChild<QAction *>(QLatin1String(name));
}
} // namespace

PlainCodeField::PlainCodeField(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // An empty field already has one line, so LineCount is never 0.
    m_lineStarts = {0};
}

QString PlainCodeField::Text() const
{
    return m_text;
}

void PlainCodeField::setText(const QString &text)
{
    m_text = text;
    m_selStart = 0;
    m_selLength = 0;
    m_canUndo = m_canRedo = false;
    m_undoText.clear();
    m_redoText.clear();
    // The table and scroll range are renewed before the signals go out, so a slot that asks for
    // LineCount sees the new text.
    rebuildLines();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit TextChanged();
    emit SelChanged();
}

int PlainCodeField::SelStart() const { return m_selStart; }
int PlainCodeField::SelLength() const { return m_selLength; }

void PlainCodeField::setSelStart(int offset)
{
    // Clamping lets the arrow keys pass -1 or one past the end without their own checks. The
    // selection is dropped, so a range is set by start first and length second.
    m_selStart = qBound(0, offset, int(m_text.size()));
    m_selLength = 0;
    viewport()->update();
    emit SelChanged();
}

void PlainCodeField::setSelLength(int length)
{
    m_selLength = qBound(0, length, int(m_text.size()) - m_selStart);
    viewport()->update();
    emit SelChanged();
}

QString PlainCodeField::SelText() const
{
    return m_text.mid(m_selStart, m_selLength);
}

bool PlainCodeField::CanUndo() const { return m_canUndo; }
bool PlainCodeField::CanRedo() const { return m_canRedo; }

void PlainCodeField::Undo()
{
    if (!m_canUndo)
        return;
    // Undo and Redo exchange whole texts: the current one is parked for the opposite step before
    // it is overwritten. With a single level, each disables itself and enables the other.
    m_redoText = m_text;
    m_text = m_undoText;
    m_canUndo = false;
    m_canRedo = true;
    // The restored text can be shorter than the current one, so the caret is pulled back to its
    // end if needed.
    m_selStart = qMin(m_selStart, int(m_text.size()));
    m_selLength = 0;
    rebuildLines();
    viewport()->update();
    emit TextChanged();
}

void PlainCodeField::Redo()
{
    if (!m_canRedo)
        return;
    m_undoText = m_text;
    m_text = m_redoText;
    m_canRedo = false;
    m_canUndo = true;
    m_selStart = qMin(m_selStart, int(m_text.size()));
    m_selLength = 0;
    rebuildLines();
    viewport()->update();
    emit TextChanged();
}

int PlainCodeField::LineCount() const
{
    return int(m_lineStarts.size());
}

bool PlainCodeField::_EditCut_Action()
{
    // Without a selection the clipboard keeps its content and no undo copy is made.
    if (m_selLength == 0)
        return true;
    QApplication::clipboard()->setText(SelText());
    replaceSelection(QString());
    return true;
}

bool PlainCodeField::_EditCopy_Action()
{
    if (m_selLength > 0)
        QApplication::clipboard()->setText(SelText());
    return true;
}

bool PlainCodeField::_EditPaste_Action()
{
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty())
        replaceSelection(text);
    return true;
}

bool PlainCodeField::_EditClear_Action()
{
    if (m_selLength > 0)
        replaceSelection(QString());
    return true;
}

bool PlainCodeField::_EditSelectAll_Action()
{
    m_selStart = 0;
    m_selLength = int(m_text.size());
    viewport()->update();
    emit SelChanged();
    return true;
}

void PlainCodeField::Event_EnableMenuItems()
{
    const bool selection = m_selLength > 0;
    for (const char *name : {"EditCopy", "EditCut", "EditClear"})
        if (QAction *a = menuItem(name))
            a->setEnabled(selection);
    if (QAction *paste = menuItem("EditPaste"))
        paste->setEnabled(!QApplication::clipboard()->text().isEmpty());
}

void PlainCodeField::replaceSelection(const QString &text)
{
    // The copy must be taken before the edit. A new edit also ends any chance of Redo, since the
    // parked text no longer follows from this one.
    m_undoText = m_text;
    m_canUndo = true;
    m_canRedo = false;
    // With length 0 this is a plain insertion. In "abcd", replacing start 1, length 2 by "X" gives
    // "aXd" with the caret at 2.
    m_text.replace(m_selStart, m_selLength, text);
    m_selStart += int(text.size());
    m_selLength = 0;
    rebuildLines();
    viewport()->update();
    emit TextChanged();
    emit SelChanged();
}

void PlainCodeField::rebuildLines()
{
    // "a\r\nb\n" gives the starts 0, 3 and 5; the last is an empty line at the end of the text.
    m_lineStarts = {0};
    const int n = int(m_text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = m_text.at(i);
        if (c == QLatin1Char('\r')) {
            // Steps over the LF of a CR LF pair, which would otherwise count as a second line end.
            if (i + 1 < n && m_text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            m_lineStarts.append(i + 1);
        } else if (c == QLatin1Char('\n')) {
            m_lineStarts.append(i + 1);
        }
    }
    updateScrollRange();
}

void PlainCodeField::updateScrollRange()
{
    const int lineHeight = fontMetrics().lineSpacing();
    // Both minimums matter: the inner one prevents division by zero, the outer one keeps a page of
    // at least one line in a very low viewport.
    const int visible = qMax(1, viewport()->height() / qMax(1, lineHeight));
    verticalScrollBar()->setPageStep(visible);
    // The value is the first line shown, so 100 lines with 30 visible scroll from 0 to 70.
    verticalScrollBar()->setRange(0, qMax(0, LineCount() - visible));
    horizontalScrollBar()->setRange(0, 0);
}

void PlainCodeField::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void PlainCodeField::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.lineSpacing();
    const int first = verticalScrollBar()->value();
    // One row more than fits, so a partly visible line at the bottom is painted too.
    const int rows = viewport()->height() / qMax(1, lineHeight) + 1;
    const int selEnd = m_selStart + m_selLength;
    for (int row = 0; row < rows && first + row < LineCount(); ++row) {
        const int line = first + row;
        const int start = m_lineStarts.at(line);
        int end = line + 1 < LineCount() ? m_lineStarts.at(line + 1) : int(m_text.size());
        QString content = m_text.mid(start, end - start);
        // The slice runs up to the next line's start and so includes the line end, which must not
        // be drawn or measured.
        while (content.endsWith(QLatin1Char('\n')) || content.endsWith(QLatin1Char('\r')))
            content.chop(1);
        const int y = row * lineHeight;
        // Cuts the selection down to this line, in columns. For a line starting at 10 with 5
        // characters and a selection from 12 to 20, columns 2 to 5 are filled; a line outside the
        // selection gets to <= from.
        const int from = qMax(start, m_selStart) - start;
        const int to = qMin(start + int(content.size()), selEnd) - start;
        if (m_selLength > 0 && to > from) {
            const int x0 = 4 + metrics.horizontalAdvance(content.left(from));
            const int x1 = 4 + metrics.horizontalAdvance(content.left(to));
            painter.fillRect(QRect(x0, y, x1 - x0, lineHeight), palette().highlight());
        }
        painter.setPen(palette().text().color());
        painter.drawText(4, y + metrics.ascent(), content);
        // The upper bound is inclusive so that the caret shows after the last character. The next
        // line starts beyond the line end, so the caret isn't drawn twice.
        if (hasFocus() && m_selLength == 0 && m_selStart >= start && m_selStart <= start + content.size()) {
            const int x = 4 + metrics.horizontalAdvance(content.left(m_selStart - start));
            painter.drawLine(x, y, x, y + lineHeight - 1);
        }
    }
}

void PlainCodeField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter stores a lone CR, which rebuildLines accepts as a line end.
        replaceSelection(QStringLiteral("\r"));
        return;
    case Qt::Key_Backspace:
        // With nothing selected, the character before the caret becomes the selection, so the same
        // replacement deletes it.
        if (m_selLength == 0 && m_selStart > 0) {
            m_selStart -= 1;
            m_selLength = 1;
        }
        replaceSelection(QString());
        return;
    case Qt::Key_Left:
        // With a selection, Left and Right only collapse it to its start or end; otherwise the
        // caret moves by one.
        setSelStart(m_selLength > 0 ? m_selStart : m_selStart - 1);
        return;
    case Qt::Key_Right:
        setSelStart(m_selLength > 0 ? m_selStart + m_selLength : m_selStart + 1);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // Ctrl and Alt combinations and unprintable keys other than Tab go on to the base class
    // instead of entering the text.
    if (!typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && (typed.at(0).isPrint() || typed == QLatin1String("\t"))) {
        replaceSelection(typed);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}
