#pragma once

#include <QMainWindow>

class QPushButton;

// The main panel, the program's first window: a small fixed window at the left
// of the screen. Documents dropped on it are opened as the application opens
// them.
class Floatingleft : public QMainWindow
{
    Q_OBJECT
public:
    explicit Floatingleft(QWidget *parent = nullptr);

    QPushButton *BevelButton1 = nullptr; // Extract DSDT

    Q_INVOKABLE void Event_EnableMenuItems();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
