#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: name, version and credits, an "Ok" button that hides it (the
// instance stays for the next About command) and a button that opens the
// maker's web page. Shown modally by the About command.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);

    QLabel *StaticText2 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QLabel *Canvas1 = nullptr;
    QPushButton *BevelButton1 = nullptr;

    void PushButton1_Action();
    void BevelButton1_Action();
};
