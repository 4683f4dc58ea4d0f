#include "RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmar {
namespace RegularFile {

namespace {

QString refusalOf(mode_t mode)
{
    const char *reason = nullptr;
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        reason = QT_TRANSLATE_NOOP("Velmar::RegularFile", "It is a directory, not a file.");
    else if (S_ISFIFO(mode))
        reason = QT_TRANSLATE_NOOP("Velmar::RegularFile", "It is a named pipe, not a file.");
    else if (S_ISSOCK(mode))
        reason = QT_TRANSLATE_NOOP("Velmar::RegularFile", "It is a socket, not a file.");
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        reason = QT_TRANSLATE_NOOP("Velmar::RegularFile", "It is a device, not a file.");
    else
        reason = QT_TRANSLATE_NOOP("Velmar::RegularFile", "It is not a regular file.");
    return QCoreApplication::translate("Velmar::RegularFile", reason);
}

bool failed(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

QString refusal(const QString &path)
{
    struct stat status;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    return refusalOf(status.st_mode);
}

bool openForReading(QFile &file, QString *error, int extraModeFlags)
{
    const QString path = file.fileName();
    // Refused before the open where possible: opening a device may do
    // something of its own, such as rewinding a tape.
    const QString before = refusal(path);
    if (!before.isEmpty())
        return failed(error, before);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(error, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return failed(error, reason);
    }
    const QString after = refusalOf(status.st_mode);
    if (!after.isEmpty()) {
        ::close(fd);
        return failed(error, after);
    }
    // A regular file never waits; the flag goes so reads behave as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::OpenMode(extraModeFlags), QFileDevice::AutoCloseHandle)) {
        const QString reason = file.errorString();
        ::close(fd);
        return failed(error, reason);
    }
    return true;
}

} // namespace RegularFile
} // namespace Velmar
