#pragma once

#include <QObject>

#include <functional>

class QWidget;

// The MouseEnter and MouseExit events of a control: the pointer entering and
// leaving it.
class PointerHover : public QObject
{
public:
    static void install(QWidget *control, std::function<void()> enter, std::function<void()> exit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PointerHover(QWidget *control, std::function<void()> enter, std::function<void()> exit);

    std::function<void()> m_enter;
    std::function<void()> m_exit;
};
