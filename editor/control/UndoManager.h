#pragma once

#include <functional>
#include <memory>
#include <vector>

class UndoableAction;

// The edit history of one editor: two stacks, the top of each at its back.
// Invariant: a record is on exactly one stack; while `undoing` is true exactly one
// record's Undo or Redo is running, and Push ignores the records its own text
// operations produce.
// Every pushed record gets a serial number that is never given again; the
// text's state is named by the serial of the record on top of the undo stack
// (0 when it is empty). The saved point is the state named when the history
// was reset or marked saved: the history is clean exactly when it stands there
// again, whatever path undo and redo took. A saved point whose record was
// dropped (an edit after undoing past it) is never reached again.
class UndoManager
{
public:
    UndoManager();
    ~UndoManager();
    UndoManager(const UndoManager &) = delete;
    UndoManager &operator=(const UndoManager &) = delete;

    void Undo(int eventID);
    void Redo(int eventID);
    void Reset();
    void Push(std::unique_ptr<UndoableAction> action);
    void Undo();
    void Redo();
    bool isDirty() const { return topState() != savedState; }
    // The present state becomes the saved point.
    void ResetDirtyFlag() { savedState = topState(); }
    bool isUndoing() const { return undoing; }
    // A group id that no other group has: below zero, where no tick count lies,
    // and new at every call. Steps stamped with it undo together and with no
    // step before or after them, whatever the time.
    int newStandaloneGroup();

    bool CanUndo() const { return !UndoStack.empty(); }
    bool CanRedo() const { return !RedoStack.empty(); }
    int undoCount() const { return int(UndoStack.size()); }
    int redoCount() const { return int(RedoStack.size()); }

    // Asked after every change of the stacks, so the Edit menu re-reads CanUndo/CanRedo.
    std::function<void()> menuRefresh;

protected:
    void addActionToUndoStack(std::unique_ptr<UndoableAction> action);
    void addActionToRedoStack(std::unique_ptr<UndoableAction> action);

private:
    void requestMenuRefresh();
    unsigned long long topState() const;

    std::vector<std::unique_ptr<UndoableAction>> UndoStack;
    std::vector<std::unique_ptr<UndoableAction>> RedoStack;
    bool undoing = false;
    unsigned long long nextSerial = 1;
    unsigned long long savedState = 0;
    int lastStandaloneGroup = 0;
};
