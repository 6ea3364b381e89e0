/*
 * Builds one set of menus and actions that all attached windows share. A triggered action passes
 * its name to dispatch, which offers it to the focused widget, then to the front window and last
 * to the application object, until one handles it. When a menu opens, the focus changes or a Ctrl
 * key combination arrives, updateMenus puts the items back to their resting state and lets the
 * same three parties adjust them. Handlers and enabling hooks are found by name through Qt's
 * meta-objects, so item names are part of the contract with the windows.
 */
#include "app/Menubar1.h"

#include "app/Orvane.h"
#include "app/Translations.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// Set by instance() and cleared by release(); existing() reads it without creating anything.
Menubar1 *shared = nullptr;
// The dynamic property that keeps an action's resting state, to which updateMenus returns it.
const char *const autoProperty = "orvaneAutoEnable";

// "Cmd" is the Command key of the original layout; here it is Ctrl.
QKeySequence shortcutOf(const QString &text)
{
    // "Cmd+Shift+O" becomes "Ctrl+Shift+O". It is parsed as portable text, so the result does not
    // depend on the user's language.
    QString portable = text;
    portable.replace(QStringLiteral("Cmd"), QStringLiteral("Ctrl"));
    return QKeySequence::fromString(portable, QKeySequence::PortableText);
}

bool hasSelection(QWidget *w)
{
    // The casts give null for a null widget, so no widget counts as no selection.
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->hasSelectedText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->textCursor().hasSelection();
    if (auto *rich = qobject_cast<QTextEdit *>(w))
        return rich->textCursor().hasSelection();
    return false;
}

bool isStandardTextField(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w);
}

// The platform's own text editing for the Edit items on a focused text field.
bool standardTextCommand(QWidget *w, const QString &item)
{
    const auto is = [&item](const char *name) { return item.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    const bool cut = is("EditCut"), copy = is("EditCopy"), paste = is("EditPaste");
    const bool clear = is("EditClear"), all = is("EditSelectAll");
    // Other items, Undo and Redo among them, are refused here, and dispatch goes on to the front
    // window.
    if (!(cut || copy || paste || clear || all))
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        if (cut)
            line->cut();
        if (copy)
            line->copy();
        if (paste)
            line->paste();
        if (clear)
            line->del();
        if (all)
            line->selectAll();
        // True even when nothing changed, such as a cut without a selection, so the command ends
        // at the field.
        return true;
    }
    // Generic because the two editor classes offer these functions under the same names but
    // without a common base that declares them.
    auto run = [&](auto *edit) {
        if (cut)
            edit->cut();
        if (copy)
            edit->copy();
        if (paste)
            edit->paste();
        if (clear)
            edit->textCursor().removeSelectedText();
        if (all)
            edit->selectAll();
        return true;
    };
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return run(plain);
    if (auto *rich = qobject_cast<QTextEdit *>(w))
        return run(rich);
    return false;
}

void enableForStandardTextField(QWidget *w)
{
    // Select all is left alone and keeps the state that updateMenus and the hooks gave it.
    const bool selection = hasSelection(w);
    for (QAction *a : {EditCopy(), EditCut(), EditClear()})
        if (a)
            a->setEnabled(selection);
    // Only text counts: a clipboard that holds just an image leaves Paste disabled.
    if (QAction *paste = EditPaste())
        paste->setEnabled(!QApplication::clipboard()->text().isEmpty());
}

void invokeEnableHook(QObject *target)
{
    if (!target)
        return;
    const QMetaObject *meta = target->metaObject();
    // The hook must be a slot or invokable method with exactly this name and no parameters. A
    // target without it leaves the items as they are.
    const int index = meta->indexOfMethod("Event_EnableMenuItems()");
    if (index >= 0)
        meta->method(index).invoke(target, Qt::DirectConnection);
}

} // namespace

Menubar1 *Menubar1::instance()
{
    if (!shared) {
        shared = new Menubar1;
        // Released early in the QApplication's destruction, while widgets can
        // still be deleted.
        qAddPostRoutine(&Menubar1::release);
    }
    return shared;
}

Menubar1 *Menubar1::existing()
{
    return shared;
}

void Menubar1::release()
{
    // Calling this with no menu bar is harmless, since deleting null does nothing. Afterwards
    // instance() would build a new one.
    delete shared;
    shared = nullptr;
}

Menubar1::Menubar1() : QObject(QCoreApplication::instance())
{
    setObjectName(QStringLiteral("Menubar1"));
    // The menus are built before the event filter and the focus connection exist, so updateMenus
    // is not triggered on a half-built set.
    Constructor();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &Menubar1::updateMenus);
}

Menubar1::~Menubar1()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // The menus are made without a parent and a QMenuBar does not own the menus added to it, so
    // they are deleted here. The actions are children of this object and go with it afterwards.
    qDeleteAll(m_menus);
}

void Menubar1::Constructor()
{
    // The order of these calls is the order of the menus in the bar, because addMenu appends to
    // m_menus and attachTo walks that list.
    Untitled0();
    Untitled1();
    Untitled3();
    Untitled4();
    Untitled5();
    Untitled7();
}

void Menubar1::Untitled0()
{
    const QString menu = QStringLiteral("UntitledMenu3");
    // The menu comes first, since addItem looks it up by name. Each item's last argument is its
    // resting state, and its name leads to the handler: "FileNew" calls _FileNew_Action.
    addMenu(menu, Translations::kFile(), false);
    addItem(menu, "FileNew", Translations::kNeweditor(), "Cmd+N", true);
    addItem(menu, "UntitledSeparator5", "-", {}, true);
    addItem(menu, "FileOpendsl", Translations::kOpendsl(), "Cmd+O", true);
    addItem(menu, "FileOpenaml", Translations::kOpenaml(), "Cmd+Shift+O", true);
    addItem(menu, "UntitledSeparator4", "-", {}, true);
    addItem(menu, "FileSavedsl", Translations::kSavedsl(), "Cmd+S", true);
    addItem(menu, "UntitledMenu5", "-", {}, false);
    addItem(menu, "FileQuit", Translations::kQuit(), "Cmd+Q", true);
}

void Menubar1::Untitled1()
{
    const QString menu = QStringLiteral("EditMenu");
    addMenu(menu, Translations::kEdit(), false);
    // Items resting at false stay grey until a hook or a focused text field enables them. Delete
    // rests at true and is greyed by a text field without a selection.
    addItem(menu, "EditUndo", Translations::kUndo(), "Cmd+Z", false);
    addItem(menu, "EditReDo", Translations::kRedo(), "Cmd+Shift+Z", false);
    addItem(menu, "UntitledMenu2", "-", {}, false);
    addItem(menu, "EditCut", Translations::kCut(), "Cmd+X", false);
    addItem(menu, "EditCopy", Translations::kCopy(), "Cmd+C", false);
    addItem(menu, "EditPaste", Translations::kPaste(), "Cmd+V", false);
    addItem(menu, "EditClear", "&Delete", {}, true);
    addItem(menu, "UntitledMenu1", "-", {}, false);
    addItem(menu, "EditSelectAll", Translations::kSelectall(), "Cmd+A", true);
}

void Menubar1::Untitled3()
{
    const QString menu = QStringLiteral("ToolsMenu");
    addMenu(menu, Translations::kTools(), true);
    addItem(menu, "ToolsExtractDSDT", Translations::kExtractDSDT(), "Cmd+D", true);
    // Compile and Install rest disabled, so a hook has to enable them anew on each update.
    addItem(menu, "ToolsDSDTCompile", Translations::kCompileDSDT(), "Cmd+Shift+D", false);
    addItem(menu, "UntitledSeparator", "-", {}, true);
    addItem(menu, "ToolsDSDTInstall", Translations::kInstallDSDT(), {}, false);
    addItem(menu, "UntitledSeparator0", "-", {}, true);
    addItem(menu, "toolsFilesFolder", Translations::kDSDTFilesFolder(), {}, true);
    addItem(menu, "UntitledSeparator1", "-", {}, true);
    addItem(menu, "EditEraseFiles", "Erase Files", {}, true);
}

void Menubar1::Untitled4()
{
    // The items here, as in the Window and Help menus, rest enabled. A hook that wants one grey
    // must disable it on each update.
    const QString menu = QStringLiteral("Backup");
    addMenu(menu, QStringLiteral("Backup"), true);
    addItem(menu, "BackupBackupdsl", "Backup .dsl", {}, true);
    addItem(menu, "BackupBackupaml", "Backup .aml", {}, true);
    addItem(menu, "UntitledSeparator2", "-", {}, true);
    addItem(menu, "BackupBackupall", Translations::kBackupall(), {}, true);
}

void Menubar1::Untitled5()
{
    const QString menu = QStringLiteral("WindowMenu");
    addMenu(menu, Translations::kWindow(), false);
    addItem(menu, "Windowsetvisible", Translations::kMainpane(), {}, true);
    addItem(menu, "UntitledSeparator3", "-", {}, true);
}

void Menubar1::Untitled7()
{
    const QString menu = QStringLiteral("Help");
    addMenu(menu, Translations::kHelp(), true);
    addItem(menu, "Orvanehelp", Translations::kOrvanehelp(), {}, true);
    addItem(menu, "AppleAbout", Translations::kAboutOrvane(), {}, true);
    addItem(menu, "updateOrvane", Translations::kupdate(), {}, true);
}

QMenu *Menubar1::addMenu(const QString &name, const QString &caption, bool autoEnable)
{
    auto *menu = new QMenu(caption);
    menu->setObjectName(name);
    // The menu's action carries the name too, so what item() returns for a menu can be identified
    // like any other action.
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setProperty(autoProperty, autoEnable);
    // A menu's own flag never disables it.
    connect(menu, &QMenu::aboutToShow, this, &Menubar1::updateMenus);
    m_menus.append(menu);
    return menu;
}

QAction *Menubar1::addItem(
    const QString &menuName, const QString &name, const QString &caption, const QString &shortcut, bool autoEnable)
{
    QMenu *menu = nullptr;
    for (QMenu *m : std::as_const(m_menus))
        if (m->objectName() == menuName)
            menu = m;
    // A name that no addMenu call has used is a programming error.
    Q_ASSERT(menu);
    // The action belongs to this object, not to the menu; adding it to a menu does not change its
    // owner.
    auto *action = new QAction(this);
    action->setObjectName(name);
    action->setProperty(autoProperty, autoEnable);
    // A caption of "-" makes a separator line. Its caption is not kept: styles
    // draw a separator's text as a section heading beside the line.
    if (caption == QLatin1String("-"))
        action->setSeparator(true);
    else
        action->setText(caption);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcutOf(shortcut));
    action->setEnabled(autoEnable);
    // The name is captured by value, because the connection outlives this call.
    connect(action, &QAction::triggered, this, [this, name] { dispatch(name); });
    menu->addAction(action);
    return action;
}

QList<QMenu *> Menubar1::menus() const
{
    return m_menus;
}

QAction *Menubar1::item(const QString &name) const
{
    for (QMenu *menu : m_menus) {
        // Menus and items share one set of names, and the first match wins. "EditMenu" gives the
        // action that stands for the whole menu, "EditCut" the item inside it.
        if (menu->objectName() == name)
            return menu->menuAction();
        for (QAction *a : menu->actions())
            if (a->objectName() == name)
                return a;
    }
    return nullptr;
}

QStringList Menubar1::names() const
{
    QStringList result;
    // Each menu's name is followed by those of its items in display order, separators included.
    for (QMenu *menu : m_menus) {
        result << menu->objectName();
        for (QAction *a : menu->actions())
            result << a->objectName();
    }
    return result;
}

bool Menubar1::isAutoEnabled(const QAction *action) const
{
    return action && action->property(autoProperty).toBool();
}

QMenuBar *Menubar1::attachTo(QMainWindow *window)
{
    // Each window gets a bar of its own, which it owns once setMenuBar is called, but the bars
    // show the same QMenu objects. Enabling an item therefore shows in all windows at once.
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("Menubar1"));
    for (QMenu *menu : std::as_const(m_menus))
        bar->addMenu(menu);
    window->setMenuBar(bar);
    return bar;
}

QWidget *Menubar1::frontWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // With no active window, the window of the focused widget stands in; with neither, the result
    // is null.
    if (QWidget *focus = QApplication::focusWidget())
        return focus->window();
    return nullptr;
}

bool Menubar1::invokeHandler(QObject *target, const QString &itemName, bool *found)
{
    if (found)
        *found = false;
    if (!target)
        return false;
    // "FileNew" looks for "_FileNew_Action", whatever the case. Only a method without parameters
    // that returns bool qualifies. Inherited methods have the lower indexes, so they are met
    // first.
    const QString wanted = QLatin1Char('_') + itemName + QStringLiteral("_Action");
    const QMetaObject *meta = target->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.parameterCount() != 0 || method.returnType() != QMetaType::Bool)
            continue;
        if (QString::fromLatin1(method.name()).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        // Tells a handler that declined from none at all: both return false, but only the first
        // sets *found.
        if (found)
            *found = true;
        bool handled = false;
        method.invoke(target, Qt::DirectConnection, Q_RETURN_ARG(bool, handled));
        return handled;
    }
    return false;
}

bool Menubar1::dispatch(const QString &itemName)
{
    // A handler may close a window and delete these widgets. The QPointers then turn null, and the
    // later steps skip them.
    QPointer<QWidget> focus = QApplication::focusWidget();
    QPointer<QWidget> front = frontWindow();
    if (focus) {
        // A handler that returns false passes the command on, so a text field may still run the
        // standard editing and the front window is asked after that.
        if (invokeHandler(focus, itemName))
            return true;
        if (isStandardTextField(focus) && standardTextCommand(focus, itemName))
            return true;
    }
    if (front && invokeHandler(front, itemName))
        return true;
    if (Orvane *app = App())
        return app->HandleMenuCommand(itemName);
    return false;
}

void Menubar1::updateMenus()
{
    // A hook may itself cause another update, for instance by moving the focus; the flag ends such
    // a nested call at once.
    if (m_updating)
        return;
    m_updating = true;
    // Starting from the resting states keeps an earlier window's choices from lingering. The steps
    // then run from general to specific, and the later one wins: Copy rests disabled, and a
    // focused field with a selection enables it last.
    for (QMenu *menu : std::as_const(m_menus))
        for (QAction *a : menu->actions())
            a->setEnabled(isAutoEnabled(a));
    if (Orvane *app = App())
        app->Event_EnableMenuItems();
    invokeEnableHook(frontWindow());
    if (QWidget *focus = QApplication::focusWidget()) {
        // A standard text field follows the selection and clipboard rules instead of a hook of its
        // own.
        if (isStandardTextField(focus))
            enableForStandardTextField(focus);
        else
            invokeEnableHook(focus);
    }
    m_updating = false;
}

bool Menubar1::eventFilter(QObject *watched, QEvent *event)
{
    // Sent to the focus object before the shortcut map is consulted, so the
    // enabled states are fresh when a shortcut is matched.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Plain typing changes no shortcut's outcome, so the menus are refreshed only while Ctrl
        // is held.
        if (key->modifiers() & Qt::ControlModifier)
            updateMenus();
    }
    // The event is only observed here and goes on to its receiver.
    return QObject::eventFilter(watched, event);
}

// This and the lookups below ask existing(), not instance(), so fetching an item does not build
// the menus. Callers must expect nullptr before the menu bar is made and after its release.
QAction *AppleAbout()
{
    return Menubar1::existing() ? Menubar1::existing()->item(QStringLiteral("AppleAbout")) : nullptr;
}
QAction *EditEraseFiles()
{
    return Menubar1::existing() ? Menubar1::existing()->item(QStringLiteral("EditEraseFiles")) : nullptr;
}
QAction *ToolsDSDTInstall()
{
    return Menubar1::existing() ? Menubar1::existing()->item(QStringLiteral("ToolsDSDTInstall")) : nullptr;
}
QAction *EditSelectAll()
{
    return Menubar1::existing() ? Menubar1::existing()->item(QStringLiteral("EditSelectAll")) : nullptr;
}
QAction *EditClear()
{
    return Menubar1::existing() ? Menubar1::existing()->item(QStringLiteral("EditClear")) : nullptr;
}
QAction *EditPaste()
{
    return Menubar1::existing() ? Menubar1::existing()->item(QStringLiteral("EditPaste")) : nullptr;
}
QAction *EditCopy()
{
    return Menubar1::existing() ? Menubar1::existing()->item(QStringLiteral("EditCopy")) : nullptr;
}
// Follows the selection in a focused text field, together with Copy and Delete.
QAction *EditCut()
{
    return Menubar1::existing() ? Menubar1::existing()->item(QStringLiteral("EditCut")) : nullptr;
}
