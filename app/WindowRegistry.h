#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Window classes reached by their class name. The application library cannot
// link the window libraries, so main.cpp (and tests) register a factory per
// class; the application asks for windows by name and talks to them through
// the interfaces it declares (EditorWindow, ...) or plain Qt.
//
// Every window made here is a top-level widget that deletes itself on close.
// A class's shared instance is the window that serves the class by its name:
// shared() returns it while it is open (visible or hidden) and makes a new one
// only when there is none. Closing it destroys it, so the next request makes a
// fresh one.
class WindowRegistry
{
public:
    using Factory = std::function<QWidget *()>;

    enum class SharedPolicy {
        // Only a window made by shared() serves as the shared instance
        // (the output window is kept apart from the code viewers).
        OwnInstance,
        // Any open window of the class serves, the most recently active first
        // (the shared editor window is "the open editor window, or a new one").
        AnyOpenInstance,
    };

    static void registerClass(
        const QString &className, Factory factory, SharedPolicy policy = SharedPolicy::OwnInstance);
    // Registers a window class whose windows are shown the moment they are made.
    template <typename W>
    static void registerShown(const QString &className, SharedPolicy policy = SharedPolicy::OwnInstance)
    {
        registerClass(
            className,
            [] {
                auto *window = new W;
                window->show();
                return window;
            },
            policy);
    }

    static bool isRegistered(const QString &className);
    static void clear();

    // A new window of the class, constructed (and visible when its layout says
    // so). nullptr when the class is not registered.
    static QWidget *create(const QString &className);

    // The shared instance, made when none is open. nullptr only when the class
    // is not registered.
    static QWidget *shared(const QString &className);

    // The shared instance if one is open, else nullptr; makes nothing.
    static QWidget *findShared(const QString &className);

    // Every open window made through this registry for the class, oldest first.
    static QList<QWidget *> openWindows(const QString &className);

    // The class name a window was made under (empty for other widgets).
    static QString classOf(const QWidget *window);

    // Shows the window application-modal and returns once it is hidden or
    // closed; other windows take no input meanwhile, timers keep running.
    // (QDialog::exec would delete a delete-on-close window even when it was
    // only hidden.)
    static void showModal(QWidget *window);
};
