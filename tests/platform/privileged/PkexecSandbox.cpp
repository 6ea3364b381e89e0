#include "PkexecSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Reads errno, so it has to be called straight after the failed call, before another one can
// change it.
QString failure(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// A uid that is also free as a gid, from `from` on.
uid_t freeId(uid_t from)
{
    uid_t id = from;
    // The id must be missing from both databases, because each user gets a group of the same
    // number.
    while (getpwuid(id) != nullptr || getgrgid(id) != nullptr)
        ++id;
    return id;
}

bool append(const QString &path, const QByteArray &lines)
{
    QFile file(path);
    // A short write counts as a failure too: true means that every byte of `lines` was accepted.
    return file.open(QIODevice::Append) && file.write(lines) == lines.size();
}

} // namespace

PkexecSandbox *PkexecSandbox::instance(QString *why)
{
    static std::unique_ptr<PkexecSandbox> made;
    static QString reason;
    static bool tried = false;
    // One attempt for the process, whether it succeeds or not: make() does not undo the steps it
    // got through, and later callers get the same reason again.
    if (!tried) {
        tried = true;
        std::unique_ptr<PkexecSandbox> sandbox(new PkexecSandbox);
        reason = sandbox->make();
        if (reason.isEmpty())
            made = std::move(sandbox);
    }
    if (why != nullptr)
        *why = reason;
    return made.get();
}

QString PkexecSandbox::make()
{
    if (geteuid() != 0)
        return QStringLiteral("the helper is tried as pkexec runs it, which needs root");
    // Checked before anything is mounted, because mountTmpfs() makes a missing folder, and that
    // one would be made on the machine's own disk.
    if (!QFileInfo(QStringLiteral("/media")).isDir())
        return QStringLiteral("there is no /media to mount over");
    if (unshare(CLONE_NEWNS) != 0)
        return failure("no mount namespace of its own");
    // A new namespace starts with copies of the mounts that still pass events on to their peers.
    // Without this step, the tmpfs mounts below could show up on the rest of the machine.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failure("the mounts cannot be made private");
    for (const char *folder : {"/media", "/run", "/dev/shm"}) {
        if (!mountTmpfs(QString::fromLatin1(folder)))
            return failure("no tmpfs can be mounted");
    }

    // The users, in copies of the databases that only this namespace sees.
    const uid_t first = freeId(62000);
    // Each search starts past the id found before, so the three differ: with nothing taken they
    // are 62000, 62001 and 62002.
    const uid_t second = freeId(first + 1);
    const gid_t shared = freeId(second + 1);
    m_alice = {QStringLiteral("orvanealice"), first, first, QStringLiteral("/media/.homes/orvanealice")};
    m_bob = {QStringLiteral("orvanebob"), second, second, QStringLiteral("/media/.homes/orvanebob")};
    m_shared = shared;
    const QString etc = QStringLiteral("/media/.etc");
    QDir().mkpath(etc);
    for (const char *name : {"passwd", "group"}) {
        const QString copy = etc + QLatin1Char('/') + QLatin1String(name);
        if (!QFile::copy(QStringLiteral("/etc/") + QLatin1String(name), copy))
            return QStringLiteral("/etc/") + QLatin1String(name) + QStringLiteral(" cannot be copied");
    }
    QByteArray passwd;
    QByteArray group;
    // With uid 62000 the first passwd line is
    // orvanealice:x:62000:62000::/media/.homes/orvanealice:/bin/sh, and its group line is
    // orvanealice:x:62000: with no further members.
    for (const User *user : {&m_alice, &m_bob}) {
        const QByteArray id = QByteArray::number(user->uid);
        passwd += user->login.toLatin1() + ":x:" + id + ':' + id + "::" + encoded(user->home) + ":/bin/sh\n";
        group += user->login.toLatin1() + ":x:" + id + ":\n";
    }
    group += "orvaneshare:x:" + QByteArray::number(shared) + ':' + m_alice.login.toLatin1() + '\n';
    if (!append(etc + QStringLiteral("/passwd"), passwd) || !append(etc + QStringLiteral("/group"), group))
        return QStringLiteral("the users cannot be written");
    // Bound only now that the copies are complete, so no lookup meets a half-written database.
    if (!bindDatabases())
        return failure("the users cannot be put in place");
    for (const User *user : {&m_alice, &m_bob}) {
        if (!QDir().mkpath(user->home) || chown(encoded(user->home).constData(), user->uid, user->gid) != 0)
            return failure("a home cannot be made");
    }
    // Closes this home to the other user; the first home keeps the mode that the umask gave it.
    chmod(encoded(m_bob.home).constData(), 0700);
    return {};
}

bool PkexecSandbox::bindDatabases()
{
    // Stops at the first failure, which can leave passwd bound without group. A repeated call
    // mounts over the earlier binding.
    for (const char *name : {"passwd", "group"}) {
        const QByteArray file = QByteArray("/etc/") + name;
        if (mount(QByteArray("/media/.etc/").append(name).constData(), file.constData(), nullptr, MS_BIND, nullptr)
            != 0)
            return false;
    }
    return true;
}

void PkexecSandbox::keepUsers()
{
    // A tool that adds a user on the machine renames a new /etc/passwd into
    // place, past the copy bound over the old one: bound again, the copy holds.
    if (getpwuid(m_alice.uid) == nullptr || getgrgid(m_shared) == nullptr)
        bindDatabases();
}

bool PkexecSandbox::mountTmpfs(const QString &path)
{
    QDir().mkpath(path);
    return mount("orvane-test", encoded(path).constData(), "tmpfs", 0, "mode=755") == 0;
}

bool PkexecSandbox::bind(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    // Without MS_REC, mounts that lie below `from` do not appear below `to`.
    return mount(encoded(from).constData(), encoded(to).constData(), nullptr, MS_BIND, nullptr) == 0;
}

void PkexecSandbox::unmount(const QString &path)
{
    // Detaches the mount even while something in it is still open; the result is ignored, so a
    // path with no mount is no error.
    umount2(encoded(path).constData(), MNT_DETACH);
}

void PkexecSandbox::clear()
{
    // The closing slash leaves the three tmpfs themselves out of the match: /media/disk is undone,
    // /media stays.
    const QStringList tops = {QStringLiteral("/media/"), QStringLiteral("/run/"), QStringLiteral("/dev/shm/")};
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    QStringList below;
    if (table.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() < 5)
                continue;
            // Blanks and backslashes in a mount point are written as octal escapes.
            QByteArray point = fields[4];
            // In /media/My\040Disk the four characters \040 become one byte, octal 40, a blank.
            // The search goes on behind the decoded byte, so a backslash that came from \134 is
            // not read as the start of another escape.
            for (qsizetype at = point.indexOf('\\'); at >= 0 && at + 3 < point.size(); at = point.indexOf('\\', at + 1))
                point.replace(at, 4, QByteArray(1, static_cast<char>(point.mid(at + 1, 3).toInt(nullptr, 8))));
            const QString path = QFile::decodeName(point);
            for (const QString &top : tops) {
                if (path.startsWith(top))
                    below.append(path);
            }
        }
    }
    // Deepest first, so each is a leaf when it goes.
    std::sort(below.begin(), below.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Has to come before the emptying below, which would otherwise delete the contents of whatever
    // folder a test had bound here.
    for (const QString &path : below)
        unmount(path);
    const auto empty = [](const QString &folder, const QStringList &keep) {
        const QDir dir(folder);
        for (const QString &name :
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (keep.contains(name))
                continue;
            const QString path = dir.filePath(name);
            const QFileInfo entry(path);
            // isDir() follows links, so a link to a folder is singled out and removed as a link,
            // leaving its target alone.
            if (entry.isDir() && !entry.isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    };
    // .etc holds the copies bound over the databases, and the homes must keep their owner and
    // mode, so only the homes' contents go, further down.
    empty(QStringLiteral("/media"), {QStringLiteral(".etc"), QStringLiteral(".homes")});
    empty(QStringLiteral("/run"), {});
    empty(QStringLiteral("/dev/shm"), {});
    for (const User *user : {&m_alice, &m_bob})
        empty(user->home, {});
}

PkexecSandbox::Outcome PkexecSandbox::runHelper(
    const QStringList &arguments, const User *user, const std::function<void()> &inChild)
{
    if (PkexecSandbox *sandbox = instance(nullptr))
        sandbox->keepUsers();
    QProcess helper;
    // Runs between fork and exec, so it must be set before start() and should keep to calls
    // allowed in a forked child.
    if (inChild)
        helper.setChildProcessModifier(inChild);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    if (user != nullptr)
        environment.insert(QStringLiteral("PKEXEC_UID"), QString::number(user->uid));
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral(ORVANE_RESOURCES_DIR "/orvane-privileged"), arguments);
    Outcome outcome;
    // False also when the helper could not be started. The outcome then keeps its -1 and empty
    // output; the second wait collects the killed process.
    if (!helper.waitForFinished(30000)) {
        helper.kill();
        helper.waitForFinished();
        return outcome;
    }
    outcome.status = helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    outcome.out = helper.readAllStandardOutput();
    outcome.said = QString::fromLocal8Bit(helper.readAllStandardError()).trimmed();
    return outcome;
}
