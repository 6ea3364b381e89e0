// Text drag and drop. A drop into the editor the drag came from moves the text
// (one undo step); a drop from elsewhere copies it. The dropped text is selected.
#include "editor/control/CodeEditField.h"

#include "editor/control/CharClasses.h"
#include "editor/control/DragImage.h"
#include "editor/text/DataRange.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

void CodeEditField::HandleTextDrag(int x, int y)
{
    DragTextSelection = std::make_shared<DataRange>(SelStart(), SelLength());
    const QImage picture = SelectedTextDragImage();
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setText(SelText());
    drag->setMimeData(data);
    DragImage::SetImage(*drag, picture);
    Q_UNUSED(x);
    Q_UNUSED(y);
    DragSource = this;
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // However the drag ended (here, in another editor, elsewhere or nowhere), its
    // range must not survive it: a stale range would steer a later drop.
    endTextDrag();
}

void CodeEditField::endTextDrag()
{
    DragTextOnDrag = false;
    if (DragSource == this)
        DragSource = nullptr;
    DragTextSelection.reset();
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditField::dragEnterEvent(QDragEnterEvent *event)
{
    setFocus(Qt::OtherFocusReason);
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void CodeEditField::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint p = event->position().toPoint();
    DragTextPos = CharPosAtXY(p.x(), p.y());
    if (!DragTextSelection)
        changeSelection(DragTextPos, 0, false);
    CaretState = true;
    Redraw(false);
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void CodeEditField::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasText())
        return;
    const QString text = event->mimeData()->text();
    // The drop point is where the last drag-over left it; a drop without one uses the pointer.
    const QPoint p = event->position().toPoint();
    DragTextPos = CharPosAtXY(p.x(), p.y());
    DropText(text);
    event->acceptProposedAction();
}

void CodeEditField::DropText(const QString &text)
{
    CurrentEventID = newUndoGroupStamp();
    setIgnoreRepaint(true);
    const bool own = DragSource == this && DragTextSelection;
    if (own && DragTextSelection->offset() <= DragTextPos
        && DragTextPos <= DragTextSelection->offset() + DragTextSelection->length()) {
        setIgnoreRepaint(false);
        return;
    }
    if (own)
        Remove(DragTextSelection->offset(), DragTextSelection->length(), false);
    if (!own || DragTextPos < DragTextSelection->offset())
        Insert(DragTextPos, text);
    else
        Insert(DragTextPos - DragTextSelection->length(), text);
    changeSelection(SelStart(), -CharClasses::charCount(text), false);
    setIgnoreRepaint(false);
    if (!own) {
        DragTextOnDrag = false;
        DragSource = nullptr;
        DragTextSelection.reset();
        InvalidateAllLines();
    }
    setFocus(Qt::OtherFocusReason);
    Redraw(false);
}
