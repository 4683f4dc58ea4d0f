#include "Platform.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/stat.h>

namespace Velmar {
namespace Platform {

QString allUsersDataFolder()
{
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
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
    return s1.st_dev == s2.st_dev && s1.st_ino == s2.st_ino;
}

bool FileStamp::operator==(const FileStamp &other) const
{
    return size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs
        && device == other.device && inode == other.inode;
}

FileStamp fileStamp(const QString &path)
{
    FileStamp stamp;
    struct stat s {};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        return stamp;
    stamp.size = qint64(s.st_size);
    stamp.modifiedNs = qint64(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec;
    stamp.changedNs = qint64(s.st_ctim.tv_sec) * 1000000000 + s.st_ctim.tv_nsec;
    stamp.device = quint64(s.st_dev);
    stamp.inode = quint64(s.st_ino);
    return stamp;
}

} // namespace Platform
} // namespace Velmar
