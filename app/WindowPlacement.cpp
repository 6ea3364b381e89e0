#include "app/WindowPlacement.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

namespace WindowPlacement {

namespace {
int menuHeight(QMainWindow *window)
{
    QMenuBar *bar = window->menuWidget() ? qobject_cast<QMenuBar *>(window->menuWidget()) : nullptr;
    return bar ? bar->sizeHint().height() : 0;
}
} // namespace

void setClientSize(QMainWindow *window, int width, int height)
{
    window->resize(width, height + menuHeight(window));
}

void fixClientSize(QMainWindow *window, int width, int height)
{
    window->setFixedSize(width, height + menuHeight(window));
    // A window that cannot grow gets no maximize button. Without the customize
    // hint the window system adds its default buttons, maximize among them.
    Qt::WindowFlags flags = window->windowFlags();
    if (!(flags & Qt::CustomizeWindowHint))
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                 | Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags & ~Qt::WindowMaximizeButtonHint);
}

void centreOnScreen(QWidget *window)
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

void cascade(QWidget *window)
{
    // Title-bar high steps, so each earlier window's title stays in sight.
    constexpr int kStep = 22;
    constexpr int kMostSteps = 40;
    constexpr int kRoom = 200;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    auto taken = [&](const QPoint &at) {
        for (const QWidget *other : windows) {
            if (other != window && other->isVisible() && other->pos() == at)
                return true;
        }
        return false;
    };
    // Where the cascade starts again at the screen's top left: a good part of
    // the window, its title bar first, stays on the screen.
    const QRect room = available.adjusted(0, 0, -kRoom, -kRoom);
    QPoint at = window->pos();
    for (int step = 0; step < kMostSteps && taken(at); ++step) {
        at += QPoint(kStep, kStep);
        if (room.isValid() && !room.contains(at))
            at = available.topLeft();
    }
    window->move(at);
}

void centreOnFrontWindowScreen(QWidget *window)
{
    QWidget *front = QApplication::activeWindow();
    QScreen *screen = front && front != window ? front->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void setBackdrop(QWidget *widget, const QImage *picture)
{
    if (!picture)
        return;
    QPalette palette = widget->palette();
    QBrush brush(*picture);
    palette.setBrush(QPalette::Window, brush);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace WindowPlacement
