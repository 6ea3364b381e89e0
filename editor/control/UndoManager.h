#pragma once

#include <functional>
#include <memory>
#include <vector>

class UndoableAction;

// The edit history of one editor: two stacks, the top of each at its back.
// Invariant: a record is on exactly one stack; while `undoing` is true exactly one
// record's Undo or Redo is running, and Push ignores the records its own text
// operations produce. `UndoValue` counts records moved onto the undo stack minus
// records moved onto the redo stack since the last saved state; it is not the
// distance from the saved text (a new edit after an undo can bring it back to 0).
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
    bool isDirty() const { return UndoValue != 0; }
    void ResetDirtyFlag() { UndoValue = 0; }
    bool isUndoing() const { return undoing; }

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

    std::vector<std::unique_ptr<UndoableAction>> UndoStack;
    std::vector<std::unique_ptr<UndoableAction>> RedoStack;
    bool undoing = false;
    int UndoValue = 0;
};
