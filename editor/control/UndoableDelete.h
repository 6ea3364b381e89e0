#pragma once

#include "editor/control/UndoableAction.h"

#include <QPointer>
#include <QString>

class CodeEditField;

// A removal of `text`, `length` characters, at `offset`. Holds its editor
// weakly, as UndoableReplace does.
class UndoableDelete : public UndoableAction
{
public:
    UndoableDelete(CodeEditField *owner, int offset, const QString &text, int length, int oldCaretPos, int eventID);

    void Undo() override;
    void Redo() override;
    int EventID() const override { return EventDesc; }
    void setEventID(int id) override { EventDesc = id; }

protected:
    int oldCaretPos;
    int offset;
    QString text;
    int length;
    QPointer<CodeEditField> Reference;
    int EventDesc = 0;

private:
    CodeEditField *owner() const { return Reference.data(); }
};
