#include "platform/RunProgressWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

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
    showSeconds();

    // Over the window the user was working in, or mid-screen without one.
    adjustSize();
    const QWidget *front = QApplication::activeWindow();
    const QScreen *screen = front ? front->screen() : QGuiApplication::primaryScreen();
    const QRect over = front ? front->frameGeometry() : (screen ? screen->availableGeometry() : QRect());
    if (over.isValid())
        move(over.center() - rect().center());
}

QString RunProgressWindow::secondsText() const
{
    const qint64 seconds = m_clock.elapsed() / 1000;
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

void RunProgressWindow::reject()
{
    if (!m_stop->isEnabled())
        return;
    m_stop->setEnabled(false);
    emit stopRequested();
}

void RunProgressWindow::showSeconds()
{
    m_seconds->setText(secondsText());
}
