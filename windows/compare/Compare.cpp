#include "windows/compare/Compare.h"

#include "app/VisibleTabChain.h"
#include "editor/control/CodeEditField.h"
#include "editor/syntax/PaTrie.h"

#include <QCloseEvent>

Compare::Compare(QWidget *parent) : QMainWindow(parent)
{
    Layout();
    CreateControls();
    Event_Open();
}

Compare::~Compare() = default;

// Nothing is asked: both texts go with the window.
void Compare::closeEvent(QCloseEvent *event)
{
    // The editors leave the message bus and stop colouring now, whether or not
    // the window is deleted on close.
    code->HandleClose();
    code1->HandleClose();
    event->accept();
}

// The title stays "Compare DSDT"; the mark is the window's modified state.
void Compare::SetWindowModified(bool modified)
{
    setAttribute(Qt::WA_WindowModified, modified);
}

// Either editor away from the text it last loaded or saved marks the window;
// asking costs nothing per keystroke.
void Compare::showModified()
{
    SetWindowModified((code && code->IsDirty()) || (code1 && code1->IsDirty()));
}

void Compare::markSaved(Side side)
{
    editor(side)->ResetUndoDirtyFlag();
    editor(side)->ClearDirtyLines();
    showModified();
}

bool Compare::focusNextPrevChild(bool next)
{
    return VisibleTabChain::step(m_client, next);
}
