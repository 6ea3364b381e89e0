#include "editor/control/CodeEditField.h"

#include "editor/control/UndoManager.h"
#include "platform/DocumentText.h"

#include <QSaveFile>

// Bookmarks are line numbers, not text positions: an edit above a bookmark
// leaves the number, and so marks whatever line now has it.

void CodeEditField::AddBookmark(int line)
{
    BookmarkTable().insert(line);
    InvalidateLine(line);
    Redraw(false);
}

void CodeEditField::ClearBookmark(int line)
{
    if (BookmarkTable().erase(line) == 0)
        return;
    InvalidateLine(line);
    Redraw(false);
}

void CodeEditField::ClearBookmarks()
{
    BookmarkTable().clear();
    InvalidateAllLines();
    Redraw(false);
}

std::vector<int> CodeEditField::BookmarkList()
{
    const std::set<int> &table = BookmarkTable();
    return std::vector<int>(table.begin(), table.end());
}

bool CodeEditField::LineHasBookmark(int line)
{
    return BookmarkTable().count(line) != 0;
}

// The new text goes to a temporary file beside the target, which replaces the
// target only once it is complete: a failed write keeps the old file and the
// control stays dirty. In a folder the user cannot write, a writable file is
// written in place instead. The file type names a document type only on systems
// with per-file type codes; here it has no effect. Half a character, which a
// paste may have brought, is written as the encoding's replacement character
// and reported once the file is written; a character the encoding lacks keeps
// the save from happening.
bool CodeEditField::Save(
    const QString &path, const QString &fileType, std::optional<QStringConverter::Encoding> encoding)
{
    Q_UNUSED(fileType);
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::optional<DocumentText::Encoded> encoded
        = DocumentText::encode(Text(), encoding.value_or(QStringConverter::Utf8));
    if (!encoded || file.write(encoded->bytes) != encoded->bytes.size() || !file.commit())
        return false;
    ResetUndoDirtyFlag();
    ClearDirtyLines();
    DocumentText::reportHalves(path, *encoded);
    return true;
}

bool CodeEditField::Save(const QString &path, std::optional<QStringConverter::Encoding> encoding)
{
    return Save(path, QStringLiteral("Text"), encoding);
}
