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
}

void centreOnScreen(QWidget *window)
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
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
