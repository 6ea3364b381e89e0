#include "editor/control/CodeEditField.h"

#include "editor/control/UndoManager.h"

#include <QSaveFile>
#include <QStringEncoder>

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
// with per-file type codes; here it has no effect.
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
    QStringEncoder encoder(encoding.value_or(QStringConverter::Utf8));
    const QByteArray bytes = encoder.encode(Text());
    if (encoder.hasError() || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    ResetUndoDirtyFlag();
    ClearDirtyLines();
    return true;
}

bool CodeEditField::Save(const QString &path, std::optional<QStringConverter::Encoding> encoding)
{
    return Save(path, QStringLiteral("Text"), encoding);
}
