#pragma once

#include <QString>

#include <functional>

class CodeEditField;

// The literal search steps the find buttons of every window build on. Positions
// are 1-based character positions (position p is offset p - 1, 0 is "none");
// a character above U+FFFF counts one, as in the editor.
class TextSearch
{
public:
    // The first occurrence of `word` in `text` at or after position `from`,
    // compared without regard to case; 0 when there is none or `word` is empty.
    static int findFrom(const QString &text, const QString &word, int from);
    // The same over the editor's text, read piece by piece up to the first
    // occurrence: a search never holds a copy of the whole document.
    static int findFrom(CodeEditField &code, const QString &word, int from);

    // Runs `find` over the editor's text from character `offset` on, one piece
    // at a time. Each piece starts up to `before` characters ahead of its own
    // range and reaches `after` characters past it, so a hit that starts in its
    // range is seen whole and with its neighbours. `find` gets a piece and the
    // index where its own range starts, and answers the index of its first hit
    // from there, or -1. Returns the offset of the first hit, or -1.
    using PieceFind = std::function<qsizetype(const QString &piece, qsizetype from)>;
    static int scan(CodeEditField &code, int offset, int before, int after, const PieceFind &find);
    // Selects `length` characters from `offset` and scrolls so that the
    // document line `line` shows `rowsAbove` rows below the top row, counting
    // the rows folds leave, as Go to line does. A fold that hides the line is
    // opened first, so the selection lands where it is asked to.
    static void showSelection(CodeEditField &code, int offset, int length, int line, int rowsAbove);
    // Selects `word`'s length of characters at position p and scrolls so that
    // the line of the character after the first matched one is the fifth row.
    static void showMatch(CodeEditField &code, int position, const QString &word);
    // Caret at the start, nothing selected, the first line at the top.
    static void resetToTop(CodeEditField &code);
    // Every occurrence of `word` (without regard to case, left to right, not
    // overlapping) replaced by `replacement` as typed, as one edit of the
    // editor: one Undo gives the text back. The caret ends at 0 with nothing
    // selected and the first line on top.
    static void replaceAll(CodeEditField &code, const QString &word, const QString &replacement);
    // Shows the 1-based document line `line` as the top row, however many
    // lines are folded above it; a line inside a folded block is unfolded
    // first. The editor clamps the row into its range, so numbers past either
    // end show the last page or the top.
    static void goToLine(CodeEditField &code, qint64 line);
};
