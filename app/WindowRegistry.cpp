#include "app/WindowRegistry.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QPointer>

namespace {

const char *const classProperty = "orvaneWindowClass";

struct Entry {
    WindowRegistry::Factory factory;
    WindowRegistry::SharedPolicy policy = WindowRegistry::SharedPolicy::OwnInstance;
    QPointer<QWidget> sharedInstance;
    QList<QPointer<QWidget>> windows;
};

QHash<QString, Entry> &entries()
{
    static QHash<QString, Entry> table;
    return table;
}

// A closed window is deleted later; QWidget::close() clears WA_DeleteOnClose
// when it schedules that deletion, so a window without the attribute is gone
// for every purpose here even while the object still exists.
bool isOpen(const QPointer<QWidget> &w)
{
    return w && w->testAttribute(Qt::WA_DeleteOnClose);
}

void prune(Entry &entry)
{
    entry.windows.removeIf([](const QPointer<QWidget> &w) { return !isOpen(w); });
    if (!isOpen(entry.sharedInstance))
        entry.sharedInstance.clear();
}

} // namespace

void WindowRegistry::registerClass(const QString &className, Factory factory, SharedPolicy policy)
{
    Entry &entry = entries()[className];
    entry.factory = std::move(factory);
    entry.policy = policy;
}

bool WindowRegistry::isRegistered(const QString &className)
{
    return entries().contains(className);
}

void WindowRegistry::clear()
{
    entries().clear();
}

QWidget *WindowRegistry::create(const QString &className)
{
    auto it = entries().find(className);
    if (it == entries().end() || !it->factory)
        return nullptr;
    QWidget *window = it->factory();
    if (!window)
        return nullptr;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setProperty(classProperty, className);
    // The factory may have opened further windows of other classes; look the
    // entry up again rather than trusting the iterator.
    Entry &entry = entries()[className];
    prune(entry);
    entry.windows.append(window);
    return window;
}

QWidget *WindowRegistry::findShared(const QString &className)
{
    auto it = entries().find(className);
    if (it == entries().end())
        return nullptr;
    prune(*it);
    if (it->sharedInstance)
        return it->sharedInstance;
    if (it->policy == SharedPolicy::AnyOpenInstance) {
        if (it->windows.isEmpty())
            return nullptr;
        // Prefer the active window, then the newest open one.
        QWidget *active = QApplication::activeWindow();
        for (const QPointer<QWidget> &w : it->windows)
            if (w == active)
                return w;
        return it->windows.last();
    }
    return nullptr;
}

QWidget *WindowRegistry::shared(const QString &className)
{
    if (QWidget *open = findShared(className))
        return open;
    QWidget *window = create(className);
    if (window)
        entries()[className].sharedInstance = window;
    return window;
}

QList<QWidget *> WindowRegistry::openWindows(const QString &className)
{
    QList<QWidget *> result;
    auto it = entries().find(className);
    if (it == entries().end())
        return result;
    prune(*it);
    for (const QPointer<QWidget> &w : it->windows)
        result.append(w);
    return result;
}

QString WindowRegistry::classOf(const QWidget *window)
{
    return window ? window->property(classProperty).toString() : QString();
}

namespace {

// Ends a modal loop when its window hides.
class HideWatcher : public QObject
{
public:
    explicit HideWatcher(QEventLoop &loop) : m_loop(loop) { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop.quit();
        return false;
    }

private:
    QEventLoop &m_loop;
};

} // namespace

void WindowRegistry::showModal(QWidget *window)
{
    if (!window)
        return;
    QPointer<QWidget> guard(window);
    // Modality takes effect only when the window is shown again.
    if (window->isVisible())
        window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(loop);
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    window->raise();
    window->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(Qt::NonModal);
    }
}
