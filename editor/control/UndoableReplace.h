#pragma once

#include "editor/control/UndoableAction.h"

#include <QPointer>
#include <QString>

class CodeEditField;

// A replacement of `originalText` at `offset` by `text`, each given with its
// length in characters. Holds its editor weakly: once the editor is gone the
// record still moves between the stacks but changes nothing.
class UndoableReplace : public UndoableAction
{
public:
    UndoableReplace(CodeEditField *owner, int offset, const QString &originalText, int originalLength,
        const QString &text, int textLength, int oldCaretPos, int eventID);

    void Undo() override;
    void Redo() override;
    int EventID() const override { return EventDesc; }
    void setEventID(int id) override { EventDesc = id; }

protected:
    QPointer<CodeEditField> Reference;
    int oldCaretPos;
    int offset;
    QString text;
    QString originalText;
    int textLength;
    int originalLength;
    int EventDesc = 0;

private:
    CodeEditField *owner() const { return Reference.data(); }
};
