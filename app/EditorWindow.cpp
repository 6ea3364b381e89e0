/*
 * A run-time cast across classes, as EditorWindow is no QWidget; null gives null.
 */
#include "app/EditorWindow.h"

#include <QWidget>

EditorWindow *EditorWindow::of(QWidget *window)
{
    return dynamic_cast<EditorWindow *>(window);
}
