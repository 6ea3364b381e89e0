#pragma once

// One recorded edit that can be taken back and applied again. Records with the
// same non-zero group id that lie next to each other on a stack are undone and
// redone together; id 0 is a group of its own.
class UndoableAction
{
public:
    virtual ~UndoableAction() = default;

    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual int EventID() const = 0;
    virtual void setEventID(int id) = 0;
};
