#pragma once

#include "editor/text/HighlightDefinitionInterface.h"

#include <QString>

// A symbol found in the text. Offset is in characters: from the start of its
// line in a line's symbol table, from the start of the document in the copies
// the editor hands out. A plain value, never changed after construction.
class DocumentSymbol
{
public:
    DocumentSymbol() = default;
    DocumentSymbol(const QString &name, int offset, const QString &type) : Name(name), Offset(offset), Type(type) { }

    QString Name;
    int Offset = 0;
    QString Type;

    bool operator==(const DocumentSymbol &) const = default;
};
