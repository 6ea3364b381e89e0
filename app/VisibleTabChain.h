#pragma once

class QWidget;

// Tab and Shift+Tab within a window's client area: they stop only at controls
// that take the focus by Tab and can be seen, at least in part, inside the
// client area as it is now. Controls a form keeps outside that area (state
// holders, a panel the window is too narrow to show) keep their values,
// handlers and place in the focus chain, but the keyboard never lands on them.
class VisibleTabChain
{
public:
    // Moves the focus from the client's focused control to the next (or the
    // previous) such control along the focus chain; false when there is none.
    static bool step(QWidget *client, bool next);
    // Whether some of `control` shows inside the client area: every box it
    // sits in clips it, and so does the client's own edge.
    static bool inSight(const QWidget *client, const QWidget *control);
};
