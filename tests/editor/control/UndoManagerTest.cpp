/*
 * Runs an UndoManager against records that edit a plain string, so grouping, redo and the saved
 * point are checked without an editor. The type helper changes the string and pushes the matching
 * record; Undo and Redo then call back into the records, which log their order and push again. The
 * manager pointer must be set before that happens, which SetUp does.
 */
#include "editor/control/UndoManager.h"
#include "editor/control/UndoableAction.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

// A record that edits a plain string and pushes a nested record from its own
// Undo/Redo, as the editor's records do through Replace.
struct Journal {
    QString text;
    QStringList log;
    UndoManager *manager = nullptr;
};

class Append : public UndoableAction
{
public:
    Append(Journal &j, QString s, int id) : j(j), s(std::move(s)), id(id) { }
    void Undo() override
    {
        // Cuts by length from the end without looking at the content, so the text comes out right
        // only if newer records were undone first.
        j.text.chop(s.size());
        j.log << "undo " + s;
        // If the manager kept this record, the undo count would not return to zero after a group
        // is undone.
        j.manager->Push(std::make_unique<Append>(j, "nested", 0));
    }
    void Redo() override
    {
        j.text += s;
        j.log << "redo " + s;
        j.manager->Push(std::make_unique<Append>(j, "nested", 0));
    }
    int EventID() const override { return id; }
    void setEventID(int v) override { id = v; }

private:
    Journal &j;
    QString s;
    int id;
};

struct UndoFixture : ::testing::Test {
    UndoManager mgr;
    Journal j;
    int refreshes = 0;
    void SetUp() override
    {
        j.manager = &mgr;
        mgr.menuRefresh = [this] { ++refreshes; };
    }
    void type(const QString &s, int id)
    {
        // The edit is made here because Push only stores the record; if it also ran Redo, the text
        // would be added twice.
        j.text += s;
        mgr.Push(std::make_unique<Append>(j, s, id));
    }
};

} // namespace

TEST_F(UndoFixture, GroupUndoesNewestFirstAndRedoesOldestFirst)
{
    type("a", 500);
    type("b", 500);
    type("c", 500);
    mgr.Undo();
    EXPECT_EQ(j.text, "");
    EXPECT_EQ(j.log, (QStringList {"undo c", "undo b", "undo a"}));
    EXPECT_EQ(mgr.undoCount(), 0) << "records pushed during an undo are dropped";
    j.log.clear();
    mgr.Redo();
    EXPECT_EQ(j.text, "abc");
    EXPECT_EQ(j.log, (QStringList {"redo a", "redo b", "redo c"}));
}

TEST_F(UndoFixture, GroupsEndAtADifferentIdAndZeroIsAlwaysSingle)
{
    type("x", 7);
    type("y", 0);
    type("z", 7);
    // Takes "z" alone: "y" with ID 0 lies between, so "x" is not reached although it shares ID 7.
    mgr.Undo();
    EXPECT_EQ(j.text, "xy") << "a step of another id stops the run";
    type("p", 0);
    type("q", 0);
    mgr.Undo();
    EXPECT_EQ(j.text, "xyp");
}

TEST_F(UndoFixture, UndoWithForeignIdOnlyRefreshesTheMenu)
{
    type("a", 3);
    // Pushing may have refreshed the menu already, so the count starts again here.
    refreshes = 0;
    // The newest step has ID 3, not 4, so it stays, yet the menu is refreshed once.
    mgr.Undo(4);
    EXPECT_EQ(j.text, "a");
    EXPECT_EQ(refreshes, 1);
    UndoManager empty;
    int emptyRefreshes = 0;
    empty.menuRefresh = [&] { ++emptyRefreshes; };
    empty.Undo(4);
    EXPECT_EQ(emptyRefreshes, 0) << "an empty stack stops before the refresh";
}

TEST_F(UndoFixture, PushAfterUndoClearsRedo)
{
    type("a", 0);
    mgr.Undo();
    EXPECT_TRUE(mgr.CanRedo());
    type("b", 0);
    EXPECT_FALSE(mgr.CanRedo());
}

// The saved point is a state of the history, not a count of steps: any path
// back to it is clean, and an edit that drops it leaves the history dirty.
TEST_F(UndoFixture, SavedPointIsAStateOfTheHistory)
{
    type("a", 0);
    EXPECT_TRUE(mgr.isDirty());
    mgr.Undo();
    EXPECT_FALSE(mgr.isDirty());
    mgr.Redo();
    EXPECT_TRUE(mgr.isDirty());
    // The saved point now lies after "a", so undoing "a" makes the history dirty and redoing it
    // makes it clean.
    mgr.ResetDirtyFlag();
    mgr.Undo();
    EXPECT_TRUE(mgr.isDirty());
    mgr.Redo();
    EXPECT_FALSE(mgr.isDirty());
    // Undo one, type one: as many steps, another text.
    mgr.Undo();
    // Pushing "z" discards the undone "a", and the saved point with it. The empty stack reached by
    // the next Undo is therefore still dirty.
    type("z", 0);
    EXPECT_TRUE(mgr.isDirty());
    mgr.Undo();
    EXPECT_TRUE(mgr.isDirty()) << "the saved record went with the redo stack";
    // Saves the empty history; two steps away and two back is clean, also after a redo.
    mgr.ResetDirtyFlag();
    type("y", 0);
    type("x", 0);
    mgr.Undo();
    mgr.Undo();
    EXPECT_FALSE(mgr.isDirty());
    mgr.Redo();
    mgr.Redo();
    mgr.Undo();
    mgr.Undo();
    EXPECT_FALSE(mgr.isDirty());
    mgr.Reset();
    EXPECT_FALSE(mgr.CanUndo());
    EXPECT_FALSE(mgr.isDirty());
}

TEST_F(UndoFixture, LongGroupUndoesWithoutLimit)
{
    for (int i = 0; i < 10000; ++i)
        type("k", 42);
    mgr.Undo();
    EXPECT_EQ(j.text, "");
    // The redo count is in records, not groups: one Undo moved all 10000.
    EXPECT_EQ(mgr.redoCount(), 10000);
}
