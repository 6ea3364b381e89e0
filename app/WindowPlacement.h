#pragma once

class QImage;
class QMainWindow;
class QWidget;

// Window set-up shared by the windows: sizes are those of the client area (the
// controls' coordinate space); a menu bar on top adds its own height.
namespace WindowPlacement {

// Sizes the window so its central area is width x height.
void setClientSize(QMainWindow *window, int width, int height);
// Same, and the user cannot resize or maximize it.
void fixClientSize(QMainWindow *window, int width, int height);
// Centres the window on the primary screen.
void centreOnScreen(QWidget *window);
// Moves the window down and to the right, a step at a time, while a shown
// window of the program stands exactly where it is.
void cascade(QWidget *window);
// Centres the window on the screen that holds the active window, or on the
// primary screen without one.
void centreOnFrontWindowScreen(QWidget *window);
// Paints the picture, at its own size from the top-left corner, behind the
// widget's children; nothing when there is no picture.
void setBackdrop(QWidget *widget, const QImage *picture);

} // namespace WindowPlacement
