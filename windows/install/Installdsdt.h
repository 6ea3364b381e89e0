#pragma once

#include <QMainWindow>

// The installer window. It copies the compiled DSDT onto a chosen volume.
class Installdsdt : public QMainWindow
{
    Q_OBJECT
public:
    explicit Installdsdt(QWidget *parent = nullptr);
};
