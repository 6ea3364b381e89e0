#pragma once

#include "editor/control/CodeEditField.h"
#include "editor/control/Ticks.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/LineHighlighter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

// An editor with its protected editing members opened up for tests, shown
// offscreen at a fixed size. Events the editor raises are logged in order.
class EditorProbe : public CodeEditField
{
public:
    using CodeEditField::beepCount;
    using CodeEditField::caretBlinker;
    using CodeEditField::changeSelection;
    using CodeEditField::CharPosAtXY;
    using CodeEditField::CurrentEventID;
    using CodeEditField::currentSuggestionWindow;
    using CodeEditField::DeleteChars;
    using CodeEditField::DragSource;
    using CodeEditField::DragTextPos;
    using CodeEditField::DragTextSelection;
    using CodeEditField::DrawContents;
    using CodeEditField::DropText;
    using CodeEditField::handleDoubleClick;
    using CodeEditField::HandleKeyDown;
    using CodeEditField::highlighter;
    using CodeEditField::IndentBlockEndLine;
    using CodeEditField::indentStr;
    using CodeEditField::LineNumOffset;
    using CodeEditField::lines;
    using CodeEditField::MouseDrag;
    using CodeEditField::MousePress;
    using CodeEditField::MouseRelease;
    using CodeEditField::MouseWheel;
    using CodeEditField::ReindentLine;
    using CodeEditField::TextHeight;
    using CodeEditField::trailingSuggestion;
    using CodeEditField::UndoMgr;
    using CodeEditField::XYAtCharPos;

    QStringList events;

    explicit EditorProbe(QWidget *parent = nullptr) : CodeEditField(parent)
    {
        onSelChanged = [this](int line, int column, int length) {
            events << QStringLiteral("SelChanged %1 %2 %3").arg(line).arg(column).arg(length);
        };
        onTextChanged = [this] { events << QStringLiteral("TextChanged"); };
        onTextInserted = [this](int offset, const QString &text) {
            events << QStringLiteral("TextInserted %1 %2").arg(offset).arg(text);
        };
        onTextRemoved = [this](int offset, const QString &text) {
            events << QStringLiteral("TextRemoved %1 %2").arg(offset).arg(text);
        };
        setDisplayLineNumbers(true);
        resize(640, 400);
    }

    // Whether the background highlighter still has lines to colour.
    bool highlighterRunning() { return highlighter()->isRunning(); }

    // The point in the middle of the cell of the character at `offset`.
    QPoint pointAt(int offset)
    {
        int x = 0, y = 0;
        CodeEditField::XYAtCharPos(offset, x, y);
        return QPoint(x + 1, y - TextHeight() / 2);
    }
};

// A syntax definition whose lines ending in "{" open a block of indent 1 and
// whose lines starting with "}" close one.
inline std::shared_ptr<HighlightDefinition> blockDefinition()
{
    auto def = std::make_shared<HighlightDefinition>();
    def->loadFromXml(QStringLiteral("<highlightDefinition><name>blocks</name>"
                                    "<blockStartMarker indent=\"1\">\\{\\s*$</blockStartMarker>"
                                    "<blockEndMarker>^\\s*\\}</blockEndMarker>"
                                    "</highlightDefinition>"));
    return def;
}

// The bundle's own definition, as the windows choose it.
inline std::shared_ptr<HighlightDefinition> bracketdef()
{
    auto def = std::make_shared<HighlightDefinition>();
    EXPECT_TRUE(def->loadFromXml(QFileInfo(QStringLiteral(ORVANE_RESOURCES_DIR "/Definitions/Bracketdef.xml"))));
    return def;
}

// A manual clock for undo grouping and double clicks.
struct ManualTicks {
    int now = 1000;
    ManualTicks()
    {
        Ticks::setSource([this] { return now; });
    }
    ~ManualTicks() { Ticks::setSource(nullptr); }
};

struct EditorFixture : ::testing::Test {
    EditorProbe editor;
    ManualTicks clock;

    void load(const QString &text)
    {
        editor.setText(text);
        if (!editor.isVisible()) {
            editor.show();
            editor.activateWindow();
            QApplication::processEvents();
        }
        editor.setFocus();
        editor.events.clear();
    }
};
