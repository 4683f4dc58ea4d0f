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
    // An unset variable or an empty first entry falls back to /usr/local/share.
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
    // stat follows links, so hard links and different spellings of one file match.
    return s1.st_dev == s2.st_dev && s1.st_ino == s2.st_ino;
}

} // namespace Platform
} // namespace Velmar
