#pragma once

#include <QMainWindow>

class QAction;
class QPlainTextEdit;

// A plain text window under the shared menu bar. Its shared instance is the
// command-output window ("Error" / "Success!"); further instances are code
// viewers, one per snippet file. It keeps no state beyond its title and the
// text of `hackfix`, and closing it asks nothing.
class hacksfixes : public QMainWindow
{
    Q_OBJECT
public:
    explicit hacksfixes(QWidget *parent = nullptr);

    // The text area; callers replace its whole text.
    QPlainTextEdit *hackfix = nullptr;

    // The item of the window's menu bar named `name`, or nullptr (as for
    // "UntitledMenu6", which names no item).
    QAction *menuItem(const QString &name) const;

    // Fills the text area's contextual menu with the shared menu bar's own
    // Copy, Paste, Cut and Select all, in that order.
    bool hackfix_ConstructContextualMenu(QMenu *menu, int x, int y);
};
