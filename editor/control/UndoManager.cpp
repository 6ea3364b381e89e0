#include "editor/control/UndoManager.h"

#include "editor/control/UndoableAction.h"

#include <limits>

UndoManager::UndoManager() = default;
UndoManager::~UndoManager() = default;

void UndoManager::requestMenuRefresh()
{
    if (menuRefresh)
        menuRefresh();
}

unsigned long long UndoManager::topState() const
{
    return UndoStack.empty() ? 0 : UndoStack.back()->serial();
}

void UndoManager::addActionToUndoStack(std::unique_ptr<UndoableAction> action)
{
    UndoStack.push_back(std::move(action));
}

void UndoManager::addActionToRedoStack(std::unique_ptr<UndoableAction> action)
{
    RedoStack.push_back(std::move(action));
}

void UndoManager::Push(std::unique_ptr<UndoableAction> action)
{
    if (undoing || !action)
        return;
    action->setSerial(nextSerial++);
    addActionToUndoStack(std::move(action));
    RedoStack.clear();
    requestMenuRefresh();
}

// A group is taken back newest first, one record per round, with `undoing` set only
// around that record. Iterative rather than recursive: a group of keystrokes can be
// thousands of records long.
void UndoManager::Undo(int eventID)
{
    if (UndoStack.empty())
        return;
    for (;;) {
        bool undid = false;
        undoing = true;
        if (UndoStack.back()->EventID() == eventID) {
            std::unique_ptr<UndoableAction> top = std::move(UndoStack.back());
            UndoStack.pop_back();
            UndoableAction *step = top.get();
            addActionToRedoStack(std::move(top));
            step->Undo();
            undid = true;
        }
        undoing = false;
        if (!(undid && eventID != 0 && !UndoStack.empty()))
            break;
    }
    requestMenuRefresh();
}

void UndoManager::Redo(int eventID)
{
    if (RedoStack.empty())
        return;
    for (;;) {
        bool redid = false;
        undoing = true;
        if (RedoStack.back()->EventID() == eventID) {
            std::unique_ptr<UndoableAction> top = std::move(RedoStack.back());
            RedoStack.pop_back();
            UndoableAction *step = top.get();
            addActionToUndoStack(std::move(top));
            step->Redo();
            redid = true;
        }
        undoing = false;
        if (!(redid && eventID != 0 && !RedoStack.empty()))
            break;
    }
    requestMenuRefresh();
}

void UndoManager::Undo()
{
    if (!UndoStack.empty())
        Undo(UndoStack.back()->EventID());
}

void UndoManager::Redo()
{
    if (!RedoStack.empty())
        Redo(RedoStack.back()->EventID());
}

int UndoManager::newStandaloneGroup()
{
    // After two billion groups the ids start again at -1: the step that had it
    // then lies under all the others.
    lastStandaloneGroup = lastStandaloneGroup > std::numeric_limits<int>::min() ? lastStandaloneGroup - 1 : -1;
    return lastStandaloneGroup;
}

void UndoManager::Reset()
{
    UndoStack.clear();
    RedoStack.clear();
    savedState = 0;
    undoing = false;
    requestMenuRefresh();
}
