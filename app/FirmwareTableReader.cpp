/*
 * A table the program can read itself is answered directly; other requests become a Job of helper
 * steps. enqueue appends the job, startNextJob hands one at a time to m_steps, and the end of a
 * job schedules the next start. While the helper works, m_tmPoller polls m_authSh, whose Completed
 * signal stops the timer and passes control on to m_steps. Callbacks stored in the steps check the
 * output before it reaches the caller or TableDump.
 */
#include "app/FirmwareTableReader.h"

#include "app/PrivilegedSteps.h"
#include "app/TableDump.h"
#include "platform/AuthorizationShell.h"
#include "platform/DialogService.h"
#include "platform/FirmwareTables.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// The helper's "tables" lines: a name, a tab, a size in bytes. A line of
// another form names no table.
QStringList listedNames(const QByteArray &output)
{
    // "DSDT\t4096" gives DSDT, while "..\t10", "a/b\t10" and "DSDT\tbig" give nothing. The empty
    // piece after a final line feed has one field and drops out too.
    QStringList names;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 2 || fields[0].isEmpty() || fields[0] == "." || fields[0] == ".."
            || fields[0].contains('/'))
            continue;
        bool number = false;
        fields[1].toULongLong(&number);
        if (number)
            names.append(QString::fromUtf8(fields[0]));
    }
    return names;
}

QByteArray noWholeTable(const QString &name)
{
    return "The privileged helper gave no whole table " + name.toUtf8() + ".\n";
}

} // namespace

FirmwareTableReader &FirmwareTableReader::instance()
{
    // The application object owns the reader and deletes it. The QPointer then turns null, so a
    // call under a later application object makes a new reader instead of using a dangling
    // pointer.
    static QPointer<FirmwareTableReader> reader;
    if (!reader)
        reader = new FirmwareTableReader(QCoreApplication::instance());
    return *reader;
}

FirmwareTableReader::FirmwareTableReader(QObject *parent)
    : QObject(parent), m_authSh(new AuthorizationShell(this)), m_tmPoller(new QTimer(this)),
      m_steps(new PrivilegedSteps(m_authSh, m_tmPoller, this))
{
    m_tmPoller->setInterval(10);
    connect(m_tmPoller, &QTimer::timeout, m_authSh, &AuthorizationShell::Poll);
    connect(m_authSh, &AuthorizationShell::Completed, this, [this] {
        // The timer stops before completed() runs, so that a restart made in there for a following
        // step is not undone.
        m_tmPoller->stop();
        m_steps->completed();
    });
}

void FirmwareTableReader::read(const QString &name, Done done)
{
    const FirmwareTables::Table direct = FirmwareTables::read(name);
    if (direct.bytes) {
        done({direct.bytes, 0, {}});
        return;
    }
    if (!direct.wantsRights()) {
        done({std::nullopt, 1, "No readable " + name.toUtf8() + ": " + direct.why.toUtf8() + ".\n"});
        return;
    }
    // The request's answer runs once control is back in the event loop, not
    // inside the runner's Completed.
    auto answer
        = [this, done](const Outcome &outcome) { QTimer::singleShot(0, this, [done, outcome] { done(outcome); }); };
    PrivilegedStep step = PrivilegedSteps::helperStep(FirmwareTables::helperRead(name));
    step.succeeded = [answer, name](const QByteArray &output) {
        // The helper's success is not enough: output that is no whole table is answered with
        // status 1 and a message.
        if (!FirmwareTables::isWholeTable(output)) {
            answer({std::nullopt, 1, noWholeTable(name)});
            return false;
        }
        answer({output, 0, {}});
        return true;
    };
    step.failed = [answer](int status, const QByteArray &output) {
        answer({std::nullopt, status, output});
        return false;
    };
    // The job has no finished callback because the step's own callbacks answer. When neither of
    // them runs, `done` is not called.
    enqueue({{step}, {}});
}

void FirmwareTableReader::copyWaiting(std::function<void()> done)
{
    if (!TableDump::isWaiting()) {
        done();
        return;
    }
    // Shared by two callbacks that outlive this call: the step fills the list, and the job's end
    // reads it.
    auto names = std::make_shared<QStringList>();
    PrivilegedStep list = PrivilegedSteps::helperStep(FirmwareTables::helperList());
    list.succeeded = [names](const QByteArray &output) {
        *names = listedNames(output);
        return true;
    };
    enqueue({{list}, [this, names, done](bool listed) {
                 if (listed)
                     copyListed(*names, done);
                 else
                     done();
             }});
}

void FirmwareTableReader::copyListed(const QStringList &names, std::function<void()> done)
{
    QList<PrivilegedStep> steps;
    for (const QString &name : names) {
        PrivilegedStep step = PrivilegedSteps::helperStep(FirmwareTables::helperRead(name));
        step.succeeded = [name](const QByteArray &output) {
            if (FirmwareTables::isWholeTable(output)) {
                TableDump::store(name, output);
                return true;
            }
            DialogService::instance().messageBox(QString::fromUtf8(noWholeTable(name)).trimmed());
            return false;
        };
        steps.append(step);
    }
    // An empty list of names makes a job without steps, which startNextJob ends as a success, so
    // copiedWithRights is called then too.
    enqueue({steps, [done](bool copied) {
                 if (copied)
                     TableDump::copiedWithRights();
                 done();
             }});
}

bool FirmwareTableReader::isBusy() const
{
    return m_steps->isRunning() || !m_jobs.isEmpty();
}

void FirmwareTableReader::enqueue(Job job)
{
    m_jobs.append(std::move(job));
    // Starting from the event loop lets enqueue return first. A surplus start does no harm, as
    // startNextJob returns while a job runs or none waits.
    QTimer::singleShot(0, this, &FirmwareTableReader::startNextJob);
}

void FirmwareTableReader::startNextJob()
{
    if (m_steps->isRunning() || m_jobs.isEmpty())
        return;
    Job job = m_jobs.takeFirst();
    if (job.steps.isEmpty()) {
        if (job.finished)
            job.finished(true);
        startNextJob();
        return;
    }
    m_steps->run(job.steps, [this, finished = job.finished](bool success) {
        if (finished)
            finished(success);
        // The next job starts from the event loop, after the runner has left this callback.
        QTimer::singleShot(0, this, &FirmwareTableReader::startNextJob);
    });
}
