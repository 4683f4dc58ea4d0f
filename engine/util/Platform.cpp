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

QByteArray fileIdentity(const QString &path)
{
    struct stat s {};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        return QByteArray();
    const qint64 fields[] = {qint64(s.st_dev), qint64(s.st_ino), qint64(s.st_size), qint64(s.st_mtim.tv_sec),
                             qint64(s.st_mtim.tv_nsec)};
    return QByteArray(reinterpret_cast<const char *>(fields), sizeof fields);
}

} // namespace Platform
} // namespace Velmar
