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

    // Given by the history when the record is pushed; never reused, so it
    // names one state of the text.
    unsigned long long serial() const { return m_serial; }
    void setSerial(unsigned long long serial) { m_serial = serial; }

private:
    unsigned long long m_serial = 0;
};
