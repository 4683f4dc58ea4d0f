/*
 * Five independent wrappers over POSIX calls (getenv, dladdr, stat, fsync) that turn their results
 * into Qt types; they share no state and can be called in any order.
 */
#include "Platform.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmar {
namespace Platform {

QString allUsersDataFolder()
{
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // Section 0 is the text before the first colon, so "/a:/b" gives "/a", while a value that
    // starts with a colon yields an empty first folder and the fallback.
    const QString first = dirs.section(QLatin1Char(':'), 0, 0);
    return first.isEmpty() ? QStringLiteral("/usr/local/share") : first;
}

QString moduleFilePath(const void *addressInModule)
{
    Dl_info info {};
    if (!addressInModule || dladdr(addressInModule, &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

bool isSameFile(const QString &path1, const QString &path2)
{
    struct stat s1 {};
    struct stat s2 {};
    if (::stat(QFile::encodeName(path1).constData(), &s1) != 0
        || ::stat(QFile::encodeName(path2).constData(), &s2) != 0)
        return false;
    // stat follows symbolic links, so a link and its target, or two hard links, compare equal.
    return s1.st_dev == s2.st_dev && s1.st_ino == s2.st_ino;
}

bool syncToDisk(int fileHandle, QString *error)
{
    int result;
    do {
        result = ::fsync(fileHandle);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

FileStamp fileStamp(const QString &path)
{
    struct stat status {};
    FileStamp stamp;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return stamp;
    stamp.device = quint64(status.st_dev);
    stamp.inode = quint64(status.st_ino);
    stamp.size = qint64(status.st_size);
    // Seconds and nanoseconds are folded into one count, e.g. 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.changedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return stamp;
}

} // namespace Platform
} // namespace Velmar
