/*
 * Opens files only when they are regular files, giving a translated reason otherwise. The path is
 * checked with stat before the open, then opened with O_NONBLOCK and O_NOCTTY so a pipe cannot
 * block the open and a terminal cannot become the controlling one. It is checked again with fstat
 * on the open descriptor, since the path may name something else by then. Only then does the QFile
 * receive the descriptor.
 */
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
    // An empty string means no refusal to every caller here.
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
    // QT_TRANSLATE_NOOP only marks the texts; the lookup happens here under the same context.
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
    // An empty path or one stat cannot reach gives no refusal; the open then reports the real
    // error.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    return refusalOf(status.st_mode);
}

namespace {

// The open behind both kinds: access is O_RDONLY or O_RDWR.
bool openChecked(QFile &file, int access, QIODevice::OpenMode mode, QString *error)
{
    const QByteArray path = QFile::encodeName(file.fileName());
    // Refused before the open where possible: opening a device may do
    // something of its own, such as rewinding a tape.
    const QString before = refusal(file.fileName());
    if (!before.isEmpty())
        return failed(error, before);
#ifdef VELMAR_TEST_HOOKS
    if (Testing::betweenCheckAndOpen)
        Testing::betweenCheckAndOpen(path);
#endif
    const int fd = ::open(path.constData(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(error, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        // errno is read before close, which may change it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return failed(error, reason);
    }
    const QString after = refusalOf(status.st_mode);
    if (!after.isEmpty()) {
        ::close(fd);
        return failed(error, after);
    }
    // A regular file never waits; the flag goes so reads and writes behave
    // as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // AutoCloseHandle makes the QFile close the descriptor when the file closes.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        const QString reason = file.errorString();
        ::close(fd);
        return failed(error, reason);
    }
    return true;
}

} // namespace

bool openForReading(QFile &file, QString *error, int extraModeFlags)
{
    // extraModeFlags are further QIODevice::OpenMode bits, such as Text, added to ReadOnly.
    return openChecked(file, O_RDONLY, QIODevice::ReadOnly | QIODevice::OpenMode(extraModeFlags), error);
}

bool openForUpdate(QFile &file, QString *error)
{
    return openChecked(file, O_RDWR, QIODevice::ReadWrite, error);
}

#ifdef VELMAR_TEST_HOOKS
namespace Testing {
void (*betweenCheckAndOpen)(const QByteArray &path) = nullptr;
} // namespace Testing
#endif

} // namespace RegularFile
} // namespace Velmar
