// The hidden tool panel the compare window keeps of the editor window's: it
// acts on editor 1 only.
#include "windows/compare/Compare.h"

#include "editor/control/CodeEditField.h"
#include "windows/editor/DigitKeyFilter.h"
#include "windows/editor/EditorColours.h"
#include "windows/editor/FindSteps.h"
#include "windows/editor/HexConverter.h"
#include "windows/editor/SnippetTools.h"

#include <QComboBox>
#include <QLineEdit>

// True refuses the key: "7" and backspace give false, "a" and Return give true.
bool Compare::textLine_KeyDown(const QString &key)
{
    return DigitKeyFilter::refuses(key);
}

bool Compare::caracteres_KeyDown(const QString &key)
{
    return DigitKeyFilter::refuses(key);
}

void Compare::BevelButton11_Action()
{
    hex->setText(HexConverter::Calculate(caracteres->text()));
}

void Compare::BevelButton4_Action()
{
    FindSteps::replace(*code, Search->text(), Replace->text());
}

void Compare::BevelButton1_Action()
{
    EditorColours::pickBackground(*code, backcol);
}

void Compare::BevelButton12_Action()
{
    EditorColours::pickText(*code, textcol);
}

// Changes the editor and both fields only; BevelButton2_Action is what writes the colours to the
// files.
void Compare::BevelButton13_Action()
{
    EditorColours::loadDefault(*code, backcol, textcol);
}

// Takes the colours from the fields, not from the editor, so a value typed by hand counts, and
// saves them.
void Compare::BevelButton2_Action()
{
    EditorColours::setColors(*code, backcol, textcol);
}

// The cursor is set on the whole window, so BevelButton1_MouseExit has to put the arrow back.
void Compare::BevelButton1_MouseEnter()
{
    setCursor(Qt::PointingHandCursor);
}

void Compare::BevelButton1_MouseExit()
{
    setCursor(Qt::ArrowCursor);
}

void Compare::BevelButton10_Action()
{
    SnippetTools::Add(*code, customcodefield, PopupMenu5);
}

void Compare::BevelButton9_Action()
{
    SnippetTools::showFolder();
}

// The popup lists snippets only after Add has run in this window.
void Compare::PopupMenu5_Change()
{
    // Rows that hold no snippet stop here, since OpenNewDoc passes the current row on without a
    // test of its own.
    if (SnippetTools::isSnippetRow(PopupMenu5->currentText()))
        OpenNewDoc();
}

void Compare::OpenNewDoc()
{
    SnippetTools::OpenNewDoc(PopupMenu5->currentText());
}
