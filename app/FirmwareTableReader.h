#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AuthorizationShell;
class PrivilegedSteps;
class QTimer;
struct PrivilegedStep;

// Reads the running machine's ACPI tables for the whole program: itself where
// the user may read them, otherwise through the privileged helper's verbs
// "tables" and "table". The helper runs on one runner and poller that every
// window shares, one request after another, so the authorization the first
// request obtains serves the ones after it; the event loop polls it and never
// waits. A root run reads directly and never starts the helper.
class FirmwareTableReader : public QObject
{
    Q_OBJECT
public:
    // The program's one reader, made with the application object's lifetime.
    static FirmwareTableReader &instance();

    struct Outcome {
        std::optional<QByteArray> table;
        int status = 0; // not 0 when there is no table: `output` says why
        QByteArray output;
    };
    using Done = std::function<void(const Outcome &)>;

    // Reads the table `name`. `done` runs once, at once when the program could
    // read the table itself, and never when administrator rights could not be
    // obtained: a dismissed password prompt ends the request silently, and any
    // other refusal has been said to the user.
    void read(const QString &name, Done done);
    // Copies into Acpitables, through the helper, the tables the start-up copy
    // left waiting; `done` runs afterwards, however that went (at once when
    // nothing waits).
    void copyWaiting(std::function<void()> done);

    bool isBusy() const;
    // The runner, for tests that put a stand-in in place of pkexec.
    AuthorizationShell *shell() const { return m_authSh; }

private:
    explicit FirmwareTableReader(QObject *parent);

    struct Job {
        QList<PrivilegedStep> steps;
        std::function<void(bool)> finished;
    };
    void enqueue(Job job);
    void startNextJob();
    void copyListed(const QStringList &names, std::function<void()> done);

    AuthorizationShell *m_authSh;
    QTimer *m_tmPoller;
    PrivilegedSteps *m_steps;
    QList<Job> m_jobs;
};
