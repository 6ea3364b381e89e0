#pragma once

#include <QMainWindow>

class AuthorizationShell;
class QPushButton;
class QTimer;
class WorkingFilesEraser;

// The main panel, the program's first window: a small fixed window at the left
// of the screen. Documents dropped on it are opened as the application opens
// them.
class Floatingleft : public QMainWindow
{
    Q_OBJECT
public:
    explicit Floatingleft(QWidget *parent = nullptr);

    QPushButton *BevelButton1 = nullptr; // Extract DSDT
    // Polls the privileged runner; made off, 10 ms period.
    QTimer *tmPoller = nullptr;
    AuthorizationShell *authSh = nullptr;

    Q_INVOKABLE bool _EditEraseFiles_Action();
    Q_INVOKABLE void Event_EnableMenuItems();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    WorkingFilesEraser *m_eraser = nullptr;
};
