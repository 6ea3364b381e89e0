/*
 * Walks the window's focus ring from the focused widget and gives the focus to the first enabled
 * Tab stop that inSight finds showing within the client area.
 */
#include "app/VisibleTabChain.h"

#include <QWidget>

bool VisibleTabChain::inSight(const QWidget *client, const QWidget *control)
{
    if (!control->isVisible() || !client->isAncestorOf(control))
        return false;
    // All rectangles are in the client's coordinates: a control at x 300 in a box 280 wide placed
    // at 0 leaves an empty intersection.
    QRect seen(control->mapTo(client, QPoint(0, 0)), control->size());
    for (const QWidget *box = control->parentWidget(); box && box != client; box = box->parentWidget())
        seen &= QRect(box->mapTo(client, QPoint(0, 0)), box->size());
    return !(seen & client->rect()).isEmpty();
}

bool VisibleTabChain::step(QWidget *client, bool next)
{
    QWidget *window = client->window();
    QWidget *const from = window->focusWidget() ? window->focusWidget() : window;
    // The chain is a ring through every widget of the window, `from` among them.
    for (QWidget *w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        // StrongFocus holds the TabFocus bit, ClickFocus does not.
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && !w->focusProxy()
            && inSight(client, w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}
