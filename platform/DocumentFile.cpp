#include "platform/DocumentFile.h"

#include "platform/FileFailure.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DocumentFile::DocumentFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        m_error = FileFailure::reason(errno);
        return;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        ::close(fd);
        if (S_ISDIR(st.st_mode))
            m_error = FileFailure::reason(EISDIR);
        else
            m_error = st.st_mode == 0 ? FileFailure::reason(error) : QStringLiteral("Not a regular file");
        return;
    }
    m_fd = fd;
    m_size = st.st_size;
}

DocumentFile::~DocumentFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Up to `room` bytes from offset `at` into `into`: how many, 0 at the end, -1
// when the read failed (error() says why).
qsizetype DocumentFile::readAt(qint64 at, char *into, qsizetype room)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::pread(m_fd, into, size_t(room), off_t(at));
        if (n >= 0)
            return qsizetype(n);
        if (errno != EINTR) {
            m_error = FileFailure::reason(errno);
            return -1;
        }
    }
}

QByteArray DocumentFile::head(qsizetype count)
{
    QByteArray out(count, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < count) {
        const qsizetype n = readAt(got, out.data() + got, count - got);
        if (n <= 0)
            break;
        got += n;
    }
    out.truncate(got);
    return out;
}

std::optional<QByteArray> DocumentFile::bytes()
{
    // Read to its end, which a file that grew since it was opened, or one of
    // the kernel's that reports no size, has past its size.
    QByteArray out(qsizetype(m_size), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        char more[4096];
        const bool full = got == out.size();
        const qsizetype n = full ? readAt(got, more, sizeof more) : readAt(got, out.data() + got, out.size() - got);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        if (full)
            out.append(more, n);
        got += n;
    }
    out.truncate(got);
    return out;
}

std::optional<DocumentText::Contents> DocumentFile::text()
{
    if (m_fd < 0)
        return std::nullopt;
    return DocumentText::decodeFrom(
        [this](qint64 at, char *into, qsizetype room) { return readAt(at, into, room); }, m_size);
}
