#include "windows/compare/Compare.h"

#include "editor/control/CodeEditField.h"
#include "editor/syntax/PaTrie.h"

#include <QCloseEvent>

Compare::Compare(QWidget *parent)
    : QMainWindow(parent)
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
