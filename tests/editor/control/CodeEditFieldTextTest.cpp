/*
 * Checks what the field's text interface promises: loading, selecting, appending, undoing, finding
 * lines by offset and changing the syntax definition. A load is treated as a fresh start that
 * resets caret, selection, history and dirty state, while edits go through the undo history and
 * respect read-only mode. An event log, attached once the setup is done, shows which events the
 * owner hears and in what order.
 */
#include "ServicesProbe.h"

#include "editor/control/UndoManager.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/LineHighlighter.h"
#include "editor/text/LineManager.h"
#include "editor/text/ModifiedLineRangeManager.h"

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records the order of the events the owner hears.
struct EventLog {
    QStringList entries;
    // Takes over three of the field's callbacks, so events raised before it is built are not
    // recorded. The callbacks hold this object's address, so it must stay where it is while the
    // field can raise events.
    explicit EventLog(CodeEditField &f)
    {
        f.onSelChanged = [this](int line, int column, int length) {
            entries << QStringLiteral("SelChanged %1 %2 %3").arg(line).arg(column).arg(length);
        };
        // Both flags are read while the event is being raised, so the entry shows the state the
        // owner would find in the middle of a load, not the one after it.
        f.onTextChanged = [this, &f] {
            entries << QStringLiteral("TextChanged dirty=%1 repaintOff=%2").arg(f.IsDirty()).arg(f.IgnoreRepaint());
        };
        f.onHighlightingComplete = [this] { entries << QStringLiteral("HighlightingComplete"); };
    }
};

} // namespace

TEST(CodeEditFieldText, SettingTextReplacesTheDocumentAsOneLoad)
{
    ServicesProbe f;
    // Caret, selection, history and repainting are all moved away from their defaults first, so
    // that every reset checked below has something to undo.
    f.setText("first\nsecond");
    f.showForPainting();
    f.setSelStart(3);
    f.setSelLength(5);
    f.Insert(0, "typed ");
    ASSERT_TRUE(f.CanUndo());
    f.setIgnoreRepaint(true);
    f.resetMarks();

    EventLog log(f);
    f.setText("alpha\r\nbeta\rgamma\ndelta");

    EXPECT_EQ(f.Text(), "alpha\r\nbeta\rgamma\ndelta"); // line ends kept as given
    // 5 + 2 + 4 + 1 + 5 + 1 + 5 characters: the \r\n counts as two characters but ends only one
    // line, hence four lines.
    EXPECT_EQ(f.TextLength(), 23);
    EXPECT_EQ(f.LineCount(), 4);
    EXPECT_EQ(f.CaretPos(), 0);
    EXPECT_EQ(f.CaretLine(), 0);
    EXPECT_EQ(f.SelStart(), 0);
    EXPECT_EQ(f.SelLength(), 0);
    EXPECT_FALSE(f.CanUndo());
    EXPECT_FALSE(f.CanRedo());
    EXPECT_FALSE(f.IsDirty());
    // The load turns repainting back on although the test had switched it off. The log shows it
    // still off during TextChanged, so the owner's handler runs before the single paint.
    EXPECT_FALSE(f.IgnoreRepaint());
    EXPECT_EQ(f.paints(), 1);
    EXPECT_TRUE(f.highlighter()->isRunning());
    ASSERT_GE(log.entries.size(), 2);
    // The event counts lines from 1 and columns from 0, whereas CaretLine() counts from 0. The
    // caret has already moved when TextChanged is raised.
    EXPECT_EQ(log.entries[0], "SelChanged 1 0 0");
    EXPECT_EQ(log.entries[1], "TextChanged dirty=0 repaintOff=1");
}

TEST(CodeEditFieldText, SettingTextWithCaretAtStartRaisesNoSelChanged)
{
    ServicesProbe f;
    f.setText("same");
    EventLog log(f);
    // The caret is at 0 with nothing selected, so the load does not move it. TextChanged is raised
    // all the same, even though the new text equals the old.
    f.setText("same");
    EXPECT_FALSE(log.entries.join('|').contains("SelChanged"));
    EXPECT_TRUE(log.entries.contains("TextChanged dirty=0 repaintOff=1"));
}

TEST(CodeEditFieldText, EmptyText)
{
    ServicesProbe f;
    f.setText("x\ny");
    f.setText("");
    EXPECT_EQ(f.TextLength(), 0);
    EXPECT_EQ(f.Text(), "");
    EXPECT_EQ(f.SelText(), "");
    EXPECT_EQ(f.CaretPos(), 0);
    // An empty document still has one line, of length zero, so offset 0 always has a line to
    // belong to.
    EXPECT_EQ(f.LineCount(), 1);
    EXPECT_EQ(f.LineNumAtCharPos(0), 0);
}

TEST(CodeEditFieldText, LoadingWithoutDefinitionQueuesNoLines)
{
    ServicesProbe f;
    f.setText("a\nb\nc");
    // With no definition there is nothing to colour by. Setting a definition later queues the
    // whole document instead, as the restart test below checks.
    EXPECT_EQ(f.modifiedLines()->RangeCount(), 0);
}

TEST(CodeEditFieldText, ReadOnlyRefusesEditsButNotLoads)
{
    ServicesProbe f;
    f.setReadOnly(true);
    f.setText("locked");
    EXPECT_EQ(f.Text(), "locked");
    f.setSelStart(0);
    f.setSelLength(3);
    // Replacing the selection and appending are both refused without leaving an undo step, though
    // selecting text still works.
    f.setSelText("X");
    f.AppendText("!");
    EXPECT_EQ(f.Text(), "locked");
    EXPECT_FALSE(f.CanUndo());
}

TEST(CodeEditFieldText, SelectionAccessAndEdits)
{
    ServicesProbe f;
    f.setText("hello world");
    EventLog log(f);
    f.setCaretPos(0); // already there: nothing
    EXPECT_TRUE(log.entries.isEmpty());

    f.setSelStart(6);
    f.setSelLength(5);
    EXPECT_EQ(f.SelText(), "world");
    // Setting the selected text to nothing deletes the selection, as one step that a single Undo
    // brings back.
    f.setSelText("");
    EXPECT_EQ(f.Text(), "hello ");
    f.Undo();
    EXPECT_EQ(f.Text(), "hello world");

    int inserted = -1;
    f.onTextInserted = [&](int offset, const QString &) { inserted = offset; };
    // Appending nothing still counts as an insertion: the owner hears of it at offset 11, the end
    // of the text, and the caret moves there.
    f.AppendText("");
    EXPECT_EQ(inserted, 11);
    EXPECT_EQ(f.CaretPos(), 11);
    f.AppendText("!");
    EXPECT_EQ(f.Text(), "hello world!");
    EXPECT_EQ(f.CaretPos(), 12);
}

class CodeEditFieldLineAccess : public ::testing::TestWithParam<const char *>
{ };

// Two letters, a line end, two letters: on every line-end form.
TEST_P(CodeEditFieldLineAccess, LinesAndOffsets)
{
    const QString eol = QString::fromLatin1(GetParam());
    ServicesProbe f;
    f.setText("ab" + eol + "cd");
    const int n = int(eol.size());
    EXPECT_EQ(f.LineCount(), 2);
    EXPECT_EQ(f.GetLine(0), "ab" + eol);
    EXPECT_EQ(f.GetLine(1), "cd");
    // A line number out of range gives an empty string here but -1 from CharPosAtLineNum, so only
    // the latter tells a missing line from an empty last one.
    EXPECT_EQ(f.GetLine(-1), "");
    EXPECT_EQ(f.GetLine(2), "");
    EXPECT_EQ(f.CharPosAtLineNum(0), 0);
    EXPECT_EQ(f.CharPosAtLineNum(1), 2 + n);
    EXPECT_EQ(f.CharPosAtLineNum(-1), -1);
    EXPECT_EQ(f.CharPosAtLineNum(2), -1);
    EXPECT_EQ(f.LineNumAtCharPos(0), 0);
    EXPECT_EQ(f.LineNumAtCharPos(1), 0);
    EXPECT_EQ(f.LineNumAtCharPos(2 + n), 1);
    EXPECT_EQ(f.LineNumAtCharPos(4 + n), 1); // just past the end, last line has no line end

    f.setText("ab" + eol);
    // A line end at the close of the text opens one more, empty line, and the offset just past the
    // text belongs to it.
    EXPECT_EQ(f.LineCount(), 2);
    EXPECT_EQ(f.GetLine(1), "");
    EXPECT_EQ(f.LineNumAtCharPos(2 + n), 1);
}

INSTANTIATE_TEST_SUITE_P(EndOfLineForms, CodeEditFieldLineAccess, ::testing::Values("\r", "\n", "\r\n"));

// A new definition unfolds, empties the symbol set and queues every line once;
// only "no definition" reports highlighting complete from the setter itself.
TEST(CodeEditFieldText, SettingTheSyntaxDefinitionRestartsHighlighting)
{
    auto def = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(def->loadFromXml(QFileInfo(QStringLiteral(ORVANE_RESOURCES_DIR "/Definitions/Bracketdef.xml"))));
    ServicesProbe f;
    f.setText("Scope (_SB)\n{\n    Name (AAAA, One)\n}\n");
    int completed = 0;
    f.onHighlightingComplete = [&] { ++completed; };

    f.setSyntaxDefinition(def);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(f.SyntaxDefinition(), def);
    EXPECT_EQ(f.highlighter()->definition, def);
    EXPECT_TRUE(f.highlighter()->isRunning());
    ASSERT_EQ(f.modifiedLines()->RangeCount(), 1);
    // One range covers all five lines, the empty one after the last line end included.
    EXPECT_EQ(f.modifiedLines()->ranges().front()->length(), f.LineCount());
    EXPECT_EQ(f.VisibleLineRange()->length(), -1);

    // Loading with a definition colours the lines on screen before the first
    // paint; the rest of the document follows in the job's slices.
    f.highlighter()->kill();
    QString many;
    for (int i = 0; i < 500; ++i)
        many += QStringLiteral("Name (N%1, One)\n").arg(i);
    f.setText(many);
    EXPECT_TRUE(f.lines()->getLine(0)->isHighlighted());
    EXPECT_TRUE(f.lines()->getLine(f.MaxVisibleLines() - 1)->isHighlighted());
    EXPECT_FALSE(f.lines()->getLine(400)->isHighlighted());
    EXPECT_TRUE(f.highlighter()->isRunning());
    // Running the slices by hand keeps the event loop still, so the pass's queued completion
    // notice is not delivered and the count below comes from the setter alone.
    while (f.highlighter()->runSlice()) { }
    EXPECT_TRUE(f.lines()->getLine(400)->isHighlighted());

    f.setSyntaxDefinition(nullptr);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(f.highlighter()->definition, nullptr);
}
