/*
 * Runs a small application-modal dialog that counts the seconds of a running program and turns
 * each way of dismissing it into one stop request. The constructor copies the running clock, lets
 * a timer refresh the count, then places the window using the active window's frame. Button,
 * Escape and close box all end in reject(), which emits stopRequested() and leaves the window
 * standing.
 */
#include "platform/RunProgressWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

RunProgressWindow::RunProgressWindow(const QString &what, const QElapsedTimer &clock) : m_clock(clock)
{
    setObjectName(QStringLiteral("RunProgressWindow"));
    setWindowTitle(what);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *name = new QLabel(what, this);
    name->setObjectName(QStringLiteral("what"));
    name->setTextFormat(Qt::PlainText);
    m_seconds = new QLabel(this);
    m_seconds->setObjectName(QStringLiteral("seconds"));
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("Stop"));
    // A push button in a dialog is auto-default otherwise, and a stray Enter would stop the
    // program.
    m_stop->setAutoDefault(false);

    auto *row = new QHBoxLayout;
    row->addWidget(m_seconds, 1);
    row->addWidget(m_stop);
    auto *column = new QVBoxLayout(this);
    column->addWidget(name);
    column->addLayout(row);
    setMinimumWidth(280);

    connect(m_stop, &QPushButton::clicked, this, &RunProgressWindow::reject);
    connect(&m_tick, &QTimer::timeout, this, &RunProgressWindow::showSeconds);
    m_tick.start(250);
    // The first tick is 250 ms away, and adjustSize() below needs the label's text to measure.
    showSeconds();

    // Over the window the user was working in, or mid-screen without one.
    adjustSize();
    QWidget *front = QApplication::activeWindow();
    const QScreen *screen = front ? front->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect over = front ? front->frameGeometry() : available;
    // Frames are the window manager's and this one has none yet: the front
    // window's stands for it.
    const QMargins frame = front
                               ? QMargins(front->geometry().left() - over.left(), front->geometry().top() - over.top(),
                                   over.right() - front->geometry().right(), over.bottom() - front->geometry().bottom())
                               : QMargins();
    move(placed(size().grownBy(frame), over, available));
    if (front && front->windowHandle()) {
        // A window of its own, not a child: the front window may go while the
        // program runs, and this one with it would be deleted twice.
        winId();
        // windowHandle() is null until winId() has made the native window.
        windowHandle()->setTransientParent(front->windowHandle());
    }
}

QPoint RunProgressWindow::placed(const QSize &frame, const QRect &over, const QRect &available)
{
    QPoint corner = over.center() - QPoint(frame.width() / 2, frame.height() / 2);
    // right() is the last column inside, hence the + 1: on columns 0 to 1919 a frame 300 wide
    // starts at 1620 at most. std::max comes last so that the left edge wins for a frame wider
    // than the screen.
    corner.setX(std::max(available.left(), std::min(corner.x(), available.right() + 1 - frame.width())));
    corner.setY(std::max(available.top(), std::min(corner.y(), available.bottom() + 1 - frame.height())));
    return corner;
}

QString RunProgressWindow::secondsText() const
{
    // Whole seconds, rounded down: 1999 ms still reads "1 second".
    const qint64 seconds = m_clock.elapsed() / 1000;
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

void RunProgressWindow::reject()
{
    // The disabled button is also the record that stopping was asked for. QDialog::reject() is not
    // called, so the dialog stays open.
    if (!m_stop->isEnabled())
        return;
    m_stop->setEnabled(false);
    emit stopRequested();
}

void RunProgressWindow::showSeconds()
{
    m_seconds->setText(secondsText());
}
