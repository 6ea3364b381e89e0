#pragma once

#include <QMainWindow>

class QLabel;
class QPlainTextEdit;

// The help window: a fixed-size window with the program's help text, editable
// for as long as the window lives (nothing saves it).
class Helpeditor : public QMainWindow
{
    Q_OBJECT
public:
    explicit Helpeditor(QWidget *parent = nullptr);

    QPlainTextEdit *TextArea1 = nullptr;
    QLabel *Canvas1 = nullptr;
};
