#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

// The program's one menu bar: six menus, 34 items. Every item is a QAction
// whose objectName is the item's name; menus carry their names on both the
// QMenu and its menuAction. The actions are QObject children of the shared
// instance, itself a child of the QApplication, so code below the application
// library finds an item with qApp->findChild<QAction *>("EditCopy").
//
// Linux has no global menu bar: each window that shows the menus gets a
// QMenuBar of its own holding the same QMenus (attachTo).
//
// Dispatch: a chosen item or typed shortcut is offered by name to the focused
// widget, then to the front window, then to the application object. A widget or
// window handles an item with an invokable `bool _<Item>_Action()` (names
// compared without regard to case); true ends the search. The platform's own
// text fields (QLineEdit, QPlainTextEdit, QTextEdit) handle cut, copy, paste,
// delete and select all themselves when focused.
//
// Enabling: each item is first enabled by its automatic-enabling flag, then the
// hooks run: the application object's, then an invokable
// `void Event_EnableMenuItems()` of the front window and of the focused widget.
// A disabled QAction ignores its shortcut, so the update runs whenever a menu is
// about to show, before any Ctrl shortcut is matched, and when focus changes.
class Menubar1 : public QObject
{
    Q_OBJECT
public:
    // The shared instance, built with all its menus on the first call.
    static Menubar1 *instance();
    // The shared instance if it exists, else nullptr.
    static Menubar1 *existing();
    // Destroys the shared instance (process exit, tests).
    static void release();

    // Menus in bar order.
    QList<QMenu *> menus() const;
    // A menu or item by name, at any depth (exact name), or nullptr.
    QAction *item(const QString &name) const;
    // All item names in bar order: each menu followed by its items.
    QStringList names() const;
    bool isAutoEnabled(const QAction *action) const;

    // Gives the window a QMenuBar showing the shared menus.
    QMenuBar *attachTo(QMainWindow *window);

    // Offers the command to the handlers in dispatch order; true when one
    // of them handled it.
    bool dispatch(const QString &itemName);

    // Runs a widget's or window's handler for the item when it has one.
    // `found` tells whether a handler exists; the result is its answer.
    static bool invokeHandler(QObject *target, const QString &itemName, bool *found = nullptr);

    // The window that commands go to: the active window, else the window of
    // the focused widget.
    static QWidget *frontWindow();

public slots:
    // Recomputes every item's enabled state.
    void updateMenus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Menubar1();
    ~Menubar1() override;

    void Constructor();
    void Untitled0();
    void Untitled1();
    void Untitled3();
    void Untitled4();
    void Untitled5();
    void Untitled7();

    QMenu *addMenu(const QString &name, const QString &caption, bool autoEnable);
    QAction *addItem(
        const QString &menuName, const QString &name, const QString &caption, const QString &shortcut, bool autoEnable);

    QList<QMenu *> m_menus;
    bool m_updating = false;
};

// Item accessors for menu-enabling code; each gives the item of the shared
// menu bar, or nullptr when there is none.
QAction *AppleAbout();
QAction *EditEraseFiles();
QAction *ToolsDSDTInstall();
QAction *EditSelectAll();
QAction *EditClear();
QAction *EditPaste();
QAction *EditCopy();
QAction *EditCut();
