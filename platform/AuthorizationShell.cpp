#include "platform/AuthorizationShell.h"

#include "platform/RootOnlyFile.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

namespace {

constexpr qsizetype kBlock = 1024;

// pkexec's statuses: the password dialog dismissed; no rights obtained for any
// other reason (no agent to ask, not authorized, an error), said on its output.
constexpr int kHelperDismissed = 126;
constexpr int kHelperRefused = 127;

} // namespace

QString AuthorizationShell::SystemElevationHelper()
{
    // A fixed path: a pkexec found through PATH could be anyone's.
    return QStringLiteral("/usr/bin/pkexec");
}

QString AuthorizationShell::defaultHelper()
{
    return geteuid() == 0 ? QString() : SystemElevationHelper();
}

AuthorizationShell::AuthorizationShell(QObject *parent) : QObject(parent), elevationHelper(defaultHelper()) { }

AuthorizationShell::~AuthorizationShell()
{
    abandonProgram();
}

bool AuthorizationShell::AuthorizeAndExecute(const QString &program, const QStringList &arguments)
{
    // One the user could replace would run the replacement with the rights
    // the user typed the password for.
    replaceable = elevationHelper == SystemElevationHelper() && !RootOnlyFile::check(program);
    if (replaceable) {
        errNum = EPERM;
        return false;
    }
    if (!program.startsWith(QLatin1Char('/'))) {
        errNum = ENOENT;
        return false;
    }

    std::vector<QByteArray> words;
    if (!elevationHelper.isEmpty())
        words.push_back(elevationHelper.toLocal8Bit());
    words.push_back(program.toLocal8Bit());
    for (const QString &argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        errNum = errno;
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int stream = 0; stream <= 2; ++stream)
        posix_spawn_file_actions_adddup2(&actions, ends[1], stream);
    pid_t child = 0;
    const int status = posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (status != 0) {
        close(ends[0]);
        errNum = status;
        return false;
    }

    // The object keeps only the newest program's stream.
    abandonProgram();
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL, 0) | O_NONBLOCK);
    file = ends[0];
    pid = child;
    live = true;
    errNum = 0;
    cancelled = false;
    refused = false;
    return true;
}

namespace {

// Reads up to one block as a stream read does: it keeps reading until the block
// is full, the stream ends or nothing more is waiting, so a short block that
// reached the end of the stream reports that end at once.
struct Block {
    qsizetype size = 0;
    bool ended = false;
    int error = 0; // errno of a failed read; an empty non-blocking stream is none
};

Block readBlock(int file, char *block)
{
    Block got;
    while (got.size < kBlock) {
        const ssize_t n = read(file, block + got.size, static_cast<size_t>(kBlock - got.size));
        if (n > 0) {
            got.size += n;
            continue;
        }
        if (n == 0) {
            got.ended = true;
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            got.error = errno;
        break;
    }
    return got;
}

} // namespace

void AuthorizationShell::Poll()
{
    if (live && file >= 0) {
        // Looked at before reading: whatever the program wrote before it ended
        // is in the stream by then, so reading it dry takes all of it.
        const bool programEnded = pid == 0 || reapIfEnded();
        char block[kBlock];
        Block got;
        do {
            got = readBlock(file, block);
            buffer.append(block, got.size);
        } while (got.size == kBlock && !got.ended && got.error == 0);
        // A failed read is reported and the next Poll reads again.
        if (got.error != 0)
            errNum = got.error;
        // A process the program left behind may hold the stream open for as
        // long as it likes; what it writes once the program has ended is not
        // the program's output, and must not keep the run from completing.
        if (got.ended || (programEnded && got.error == 0)) {
            close(file);
            file = -1;
        }
    }
    if (live && file < 0)
        finishIfEnded();
    if (!buffer.isEmpty())
        emit DataAvailable();
}

QByteArray AuthorizationShell::ReadAll()
{
    QByteArray taken;
    taken.swap(buffer);
    return taken;
}

void AuthorizationShell::Write(const QByteArray &text)
{
    if (!live || file < 0 || text.isEmpty())
        return;
    // MSG_NOSIGNAL: a program that has closed its input must not end ours with SIGPIPE.
    const ssize_t ignored = send(file, text.constData(), static_cast<size_t>(text.size()), MSG_NOSIGNAL);
    (void)ignored;
}

void AuthorizationShell::WriteLine(const QByteArray &text)
{
    Write(text + '\n');
}

bool AuthorizationShell::reapIfEnded()
{
    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(pid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return false;
    pid = 0;
    if (reaped > 0)
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

void AuthorizationShell::finishIfEnded()
{
    // A program may close its output long before it ends: Poll looks again
    // every time rather than waiting for it here.
    if (pid > 0 && !reapIfEnded())
        return;
    if (!elevationHelper.isEmpty() && exitStatus == kHelperDismissed) {
        cancelled = true;
        errNum = 0;
    }
    refused = !elevationHelper.isEmpty() && exitStatus == kHelperRefused;
    emit Completed();
    live = false;
}

void AuthorizationShell::abandonProgram()
{
    if (file >= 0)
        close(file);
    file = -1;
    // The program may run on; reap it now if it has already ended.
    if (pid > 0)
        waitpid(pid, nullptr, WNOHANG);
    pid = 0;
    live = false;
}
