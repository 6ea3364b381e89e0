#include "ShellFixture.h"

#include "app/Menubar1.h"
#include "app/Orvane.h"
#include "app/WindowRegistry.h"
#include "windows/compare/CompareWindows.h"

#include <QAction>
#include <QApplication>
#include <QMap>
#include <QMenu>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QWidget>

namespace {

// Every window class the program registers at start-up.
const QStringList kWindowClasses = {
    "Floatingleft",
    "hacksfixes",
    "Helpeditor",
    "AboutWindow",
    "Window1",
    "Installdsdt",
    "backupamldialog",
    "backupdsldialog",
    "Compare",
};

// Bound on purpose under names no item bears: the close box closes those
// windows, and no command reaches these handlers.
const QStringList kHandlersWithoutItem = {"Close", "FileClose"};

class MenuHandlers : public ShellFixture
{
protected:
    MenuHandlers() { registerCompareWindows(); }

    // Every handler a command can be offered to by name, each with where it
    // was found: the application object's table and the invokable
    // `bool _<Item>_Action()` of every widget of every window, as the dispatch
    // finds them.
    QMap<QString, QStringList> handlers()
    {
        QMap<QString, QStringList> found;
        for (const QString &name : app->menuHandlerNames())
            found[name.toLower()] << QStringLiteral("Orvane");
        for (const QString &windowClass : kWindowClasses) {
            EXPECT_TRUE(WindowRegistry::isRegistered(windowClass)) << qPrintable(windowClass);
            EXPECT_NE(WindowRegistry::create(windowClass), nullptr) << qPrintable(windowClass);
        }
        static const QRegularExpression pattern(QStringLiteral("^_(\\w+)_Action$"));
        for (QWidget *widget : QApplication::allWidgets()) {
            const QMetaObject *meta = widget->metaObject();
            for (int i = 0; i < meta->methodCount(); ++i) {
                const QMetaMethod method = meta->method(i);
                const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(method.name()));
                if (!match.hasMatch() || method.parameterCount() != 0 || method.returnType() != QMetaType::Bool)
                    continue;
                QStringList &where = found[match.captured(1).toLower()];
                const QString owner = QString::fromLatin1(method.enclosingMetaObject()->className());
                if (!where.contains(owner))
                    where << owner;
            }
        }
        return found;
    }

    // Lower-cased names of the commands of the bar: its items without the
    // menus' own entries and the separators.
    static QStringList commandItems()
    {
        QStringList names;
        for (QMenu *menu : Menubar1::instance()->menus())
            for (QAction *item : menu->actions())
                if (!item->isSeparator() && !item->menu())
                    names << item->objectName().toLower();
        return names;
    }
};

} // namespace

// A handler found by name serves an item of the menu bar (names compared
// without regard to case, as the dispatch does), and every item has one.
TEST_F(MenuHandlers, EveryHandlerNamesAnItemAndEveryItemHasAHandler)
{
    const QMap<QString, QStringList> found = handlers();
    const QStringList items = commandItems();
    ASSERT_FALSE(items.isEmpty());
    // The window handlers really were collected (the editor's Redo, the
    // control's Copy), not only the application's table.
    EXPECT_TRUE(found.value(QStringLiteral("editredo")).contains(QStringLiteral("Window1")));
    EXPECT_TRUE(found.value(QStringLiteral("editcopy")).contains(QStringLiteral("CodeEditField")));

    QStringList unbound(kHandlersWithoutItem);
    for (QString &name : unbound)
        name = name.toLower();
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (unbound.contains(it.key())) {
            EXPECT_EQ(Menubar1::instance()->item(it.key()), nullptr) << qPrintable(it.key());
            continue;
        }
        EXPECT_TRUE(items.contains(it.key())) << "handler " << qPrintable(it.key()) << " of "
                                              << qPrintable(it.value().join(", ")) << " names no item of the menu bar";
    }
    for (const QString &item : items)
        EXPECT_TRUE(found.contains(item)) << "no handler for the item " << qPrintable(item);
}
