#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QPushButton;

// The small modal window over a program that runs long: what runs, the whole
// seconds it has run so far, and a Stop button. Escape and the close box ask to
// stop as Stop does. The window never closes itself: whoever runs the program
// takes it down once the program has ended. It stands over the window the user
// was working in (kept above it by the window manager), centred on it and
// seen whole on that window's screen.
class RunProgressWindow : public QDialog
{
    Q_OBJECT
public:
    // `clock` was started when the program was.
    RunProgressWindow(const QString &what, const QElapsedTimer &clock);

    QPushButton *stopButton() const { return m_stop; }
    // Where a window whose frame is `frame` big stands: centred on `over`, then
    // moved as little as needed to lie whole inside `available`, its top-left
    // corner kept inside when it is bigger. The frame's top-left corner.
    static QPoint placed(const QSize &frame, const QRect &over, const QRect &available);
    // "12 seconds": what the counter shows now.
    QString secondsText() const;

signals:
    // Asked once; Stop is disabled from then on.
    void stopRequested();

protected:
    void reject() override;

private:
    void showSeconds();

    QElapsedTimer m_clock;
    QTimer m_tick;
    QLabel *m_seconds = nullptr;
    QPushButton *m_stop = nullptr;
};
