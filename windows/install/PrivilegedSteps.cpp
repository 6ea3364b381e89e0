/*
 * Runs a list of programs through one shared shell, a step at a time, without blocking the caller.
 * run() stores the list, startNext() launches its head, and completed(), called once the shell
 * reports the program's end, queues the next launch. Every way out of a chain goes through end(),
 * which reports success or failure once.
 */
#include "windows/install/PrivilegedSteps.h"

#include "platform/AuthorizationShell.h"
#include "platform/DialogService.h"

#include <QTimer>

PrivilegedSteps::PrivilegedSteps(AuthorizationShell *authSh, QTimer *tmPoller, QObject *parent)
    : QObject(parent)
    , m_authSh(authSh)
    , m_tmPoller(tmPoller)
{
}

bool PrivilegedSteps::run(const QList<PrivilegedStep> &steps, Finished finished)
{
    // A refused call leaves the running chain alone, and its `finished` is never called.
    if (m_running)
        return false;
    m_steps = steps;
    m_finished = std::move(finished);
    // Set before startNext(), which can end the chain, and call `finished`, before run() returns.
    m_running = true;
    startNext();
    return true;
}

void PrivilegedSteps::startNext()
{
    if (m_steps.isEmpty()) {
        end(true);
        return;
    }
    const PrivilegedStep step = m_steps.takeFirst();
    // Asked just before this step's launch, so earlier steps have already run.
    if (step.allowed && !step.allowed()) {
        end(false);
        return;
    }
    m_current = step.program;
    m_authSh->ReadAll();  // what an earlier program left is not this one's output
    m_tmPoller->start();
    if (!m_authSh->AuthorizeAndExecute(step.program, step.arguments)) {
        m_tmPoller->stop();
        DialogService::instance().messageBox(step.program + QStringLiteral(" could not be started (error ")
                                             + QString::number(m_authSh->ErrorNumber()) + QStringLiteral(")."));
        end(false);
        return;
    }
    if (step.started)
        step.started();
}

void PrivilegedSteps::completed()
{
    // A program started outside a chain on the same shell also lands here.
    if (!m_running)
        return;
    if (m_authSh->Cancelled()) {
        end(false);
        return;
    }
    if (m_authSh->ExitStatus() != 0) {
        const QString output = QString::fromLocal8Bit(m_authSh->ReadAll()).trimmed();
        DialogService::instance().messageBox(m_current + QStringLiteral(" ended with status ")
                                             + QString::number(m_authSh->ExitStatus())
                                             + (output.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\n") + output));
        end(false);
        return;
    }
    // The runner is still finishing the program that raised Completed; the next
    // one starts once control is back in the event loop.
    QTimer::singleShot(0, this, &PrivilegedSteps::startNext);
}

void PrivilegedSteps::end(bool success)
{
    // Drops the steps left: if the first of two fails, the second never starts.
    m_steps.clear();
    m_running = false;
    m_current.clear();
    // Emptied before the call, so the callback can itself start a new chain.
    if (Finished finished = std::exchange(m_finished, {}))
        finished(success);
}
