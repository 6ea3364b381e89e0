/*
 * Runs a queue of programs with administrator rights, one at a time, through an AuthorizationShell
 * it is given. run() fills the queue, startNext() starts its head, and completed() judges the
 * ended program and either posts the next startNext() or stops the chain. Each way out passes
 * through end(), which resets the state before the caller's callback runs. The static functions
 * choose which copy of the helper program a step starts.
 */
#include "app/PrivilegedSteps.h"

#include "app/Translations.h"
#include "platform/AuthorizationShell.h"
#include "platform/CautionDialog.h"
#include "platform/DialogService.h"
#include "platform/RootOnlyFile.h"
#include "platform/WorkingFolder.h"

#include <QFile>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <unistd.h>

PrivilegedSteps::PrivilegedSteps(AuthorizationShell *authSh, QTimer *tmPoller, QObject *parent)
    : QObject(parent), m_authSh(authSh), m_tmPoller(tmPoller)
{
}

bool PrivilegedSteps::run(const QList<PrivilegedStep> &steps, Finished finished)
{
    // A refused call leaves the running chain and its callback untouched, and the new callback is
    // never called.
    if (m_running)
        return false;
    m_steps = steps;
    m_finished = std::move(finished);
    m_running = true;
    emit runningChanged(true);
    startNext();
    return true;
}

void PrivilegedSteps::startNext()
{
    // An empty queue means success. A chain run with no steps comes straight here, so its callback
    // hears true before run() returns.
    if (m_steps.isEmpty()) {
        end(true);
        return;
    }
    const PrivilegedStep step = m_steps.takeFirst();
    // Asked here and not in run(), because an earlier step may have changed what the answer
    // depends on. A step without the function is allowed.
    if (step.allowed && !step.allowed()) {
        end(false);
        return;
    }
    // Stored before the start: a failed start needs the step's aftermath, and completed() needs
    // its callbacks.
    m_current = step;
    m_authSh->ReadAll(); // what an earlier program left is not this one's output
    // Already running when the start is tried, so the failure branch has to stop it again.
    m_tmPoller->start();
    if (!m_authSh->AuthorizeAndExecute(step.program, step.arguments)) {
        m_tmPoller->stop();
        const int error = m_authSh->ErrorNumber();
        const QString elevation = m_authSh->ElevationHelper();
        // With an elevation helper only the helper itself is started here.
        if (elevation.isEmpty())
            DialogService::instance().messageBox(step.program + QStringLiteral(" could not be started (error ")
                                                 + QString::number(error) + QStringLiteral(").") + withAftermath());
        else if (m_authSh->ProgramReplaceable())
            rightsNotObtained(step.program
                              + QStringLiteral(" can be changed by others than root, so it is not run with "
                                               "administrator rights. Install the root-owned copy with "
                                               "scripts/install-polkit-action."));
        else if (error == ENOENT)
            rightsNotObtained(elevation + QStringLiteral(" is missing: install pkexec."));
        else
            rightsNotObtained(elevation + QStringLiteral(" could not be started: ")
                              + QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.'));
        end(false);
        return;
    }
    if (step.started)
        step.started();
}

void PrivilegedSteps::completed()
{
    // A Completed that arrives while no chain runs is ignored.
    if (!m_running)
        return;
    // Tested ahead of the refusal and the exit status, so that a dismissed prompt ends the chain
    // without a message.
    if (m_authSh->Cancelled()) {
        end(false);
        return;
    }
    if (m_authSh->RightsRefused()) {
        rightsNotObtained(QString::fromLocal8Bit(m_authSh->ReadAll()).trimmed());
        end(false);
        return;
    }
    if (m_authSh->ExitStatus() != 0) {
        const QByteArray output = m_authSh->ReadAll();
        // A handler that returns true accepts the status, and the chain goes on to the next step
        // as if the program had ended with 0.
        if (m_current.failed) {
            if (!m_current.failed(m_authSh->ExitStatus(), output)) {
                end(false);
                return;
            }
        } else {
            // Without output the message closes with a full stop, as in "ended with status 1.";
            // otherwise the output follows on a new line.
            const QString said = QString::fromLocal8Bit(output).trimmed();
            DialogService::instance().messageBox(
                m_current.program + QStringLiteral(" ended with status ") + QString::number(m_authSh->ExitStatus())
                + (said.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\n") + said) + withAftermath());
            end(false);
            return;
        }
    } else if (m_current.succeeded && !m_current.succeeded(m_authSh->ReadAll())) {
        end(false);
        return;
    }
    // The runner is still finishing the program that raised Completed; the next
    // one starts once control is back in the event loop.
    QTimer::singleShot(0, this, &PrivilegedSteps::startNext);
}

void PrivilegedSteps::rightsNotObtained(const QString &why)
{
    CautionDialog::show(
        QStringLiteral("Administrator rights could not be obtained."), why + withAftermath(), Translations::kOk());
}

QString PrivilegedSteps::withAftermath() const
{
    // Brings its own leading newline, so callers can append the result without testing it.
    return m_current.aftermath.isEmpty() ? QString() : QLatin1Char('\n') + m_current.aftermath;
}

PrivilegedStep PrivilegedSteps::helperStep(const QStringList &arguments)
{
    // The two empty braces are allowed and started; the other callbacks and the aftermath keep
    // their empty defaults, and the caller may set them on the returned step.
    return {helperProgram(), arguments, {}, {}};
}

QString PrivilegedSteps::helperProgram()
{
    const QString bundled = WorkingFolder::resource(QStringLiteral("orvane-privileged"));
    const QString installed = installedHelper();
    return trustedCopy(installed, bundled) ? installed : bundled;
}

QString PrivilegedSteps::installedHelper()
{
    return QStringLiteral("/usr/local/libexec/orvane/orvane-privileged");
}

bool PrivilegedSteps::trustedCopy(const QString &installed, const QString &bundled)
{
    // The bytes are later read through this same descriptor, so the file that was checked is the
    // one compared, even if the path is replaced meanwhile.
    const int fd = RootOnlyFile::open(installed);
    if (fd < 0)
        return false;
    QFile copy;
    // AutoCloseHandle hands the descriptor to the QFile once it is open; if opening fails, it is
    // closed by hand.
    if (!copy.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // A copy left by an older build would run other code than this program's.
    QFile own(bundled);
    // Different sizes settle the answer before either file is read.
    return own.open(QIODevice::ReadOnly) && own.size() == copy.size() && own.readAll() == copy.readAll();
}

void PrivilegedSteps::end(bool success)
{
    m_steps.clear();
    m_running = false;
    // Drops the step's callbacks and whatever they captured. The finished callback is then moved
    // out before it is called, so it runs at most once per chain.
    m_current = {};
    if (Finished finished = std::exchange(m_finished, {}))
        finished(success);
    emit runningChanged(false);
}
