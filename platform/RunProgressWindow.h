#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QPushButton;

// The small modal window over a program that runs long: what runs, the whole
// seconds it has run so far, and a Stop button. Escape and the close box ask to
// stop as Stop does. The window never closes itself: whoever runs the program
// takes it down once the program has ended.
class RunProgressWindow : public QDialog
{
    Q_OBJECT
public:
    // `clock` was started when the program was.
    RunProgressWindow(const QString &what, const QElapsedTimer &clock);

    QPushButton *stopButton() const { return m_stop; }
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
