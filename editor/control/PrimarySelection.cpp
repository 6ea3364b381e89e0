/*
 * Serves the selected text on request through one private read, which prefers the frozen copy and
 * otherwise asks the editor for the current range.
 */
#include "editor/control/PrimarySelection.h"

#include "editor/control/CodeEditField.h"

namespace {
const QString kPlain = QStringLiteral("text/plain");
const QString kPlainUtf8 = QStringLiteral("text/plain;charset=utf-8");
} // namespace

PrimarySelection::PrimarySelection(CodeEditField *editor, int offset, int length)
    : editor(editor), offset(offset), length(length)
{
}

void PrimarySelection::setRange(int newOffset, int newLength)
{
    offset = newOffset;
    length = newLength;
}

void PrimarySelection::freeze()
{
    // A second call keeps the first copy, even after setRange.
    if (!frozen)
        frozen = text();
}

QString PrimarySelection::text() const
{
    if (frozen)
        return *frozen;
    // QPointer turns null once the editor is destroyed; a live offer then gives empty text.
    return editor ? editor->TextRange(offset, length) : QString();
}

QStringList PrimarySelection::formats() const
{
    return {kPlainUtf8, kPlain};
}

bool PrimarySelection::hasFormat(const QString &mimeType) const
{
    return mimeType == kPlain || mimeType == kPlainUtf8;
}

QVariant PrimarySelection::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (!hasFormat(mimeType))
        return QVariant();
    // Bytes are UTF-8 for both formats, even the one naming no charset.
    if (type.id() == QMetaType::QByteArray)
        return text().toUtf8();
    return text();
}
