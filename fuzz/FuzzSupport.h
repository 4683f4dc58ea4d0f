#pragma once

// What every fuzz target sets up once per process: Qt without libFuzzer's
// arguments, silence, and a scratch folder in memory where inputs that must
// be files are rewritten in place.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace FuzzSupport {

inline void discardMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// One application for the whole run; Qt takes nothing from libFuzzer's arguments.
inline void startQt(char ***argv)
{
    static int qtArgc = 1;
    static char *qtArgv[] = {(*argv)[0], nullptr};
    static QCoreApplication app(qtArgc, qtArgv);
    qInstallMessageHandler(discardMessages);
}

// A folder on tmpfs (disk when there is none), removed when the run ends.
// A run that crashed or was killed leaves its folder behind: the folders of
// processes that no longer live are removed first.
inline QString scratchFolder()
{
    static const QString path = [] {
        const QString base = QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QStringList left = QDir(base).entryList({QStringLiteral("velmar-fuzz-*")}, QDir::Dirs);
        for (const QString &name : left) {
            bool ok = false;
            const pid_t pid = pid_t(name.section(QLatin1Char('-'), 2, 2).toLong(&ok));
            if (ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
                QDir(base + QLatin1Char('/') + name).removeRecursively();
        }
        return base + QStringLiteral("/velmar-fuzz-%1-XXXXXX").arg(::getpid());
    }();
    static QTemporaryDir folder(path);
    if (!folder.isValid())
        std::abort();
    return folder.path();
}

// A file whose content is replaced by each input, without reopening it.
class InputFile
{
public:
    void create(const QString &path)
    {
        m_path = path;
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (m_fd < 0)
            std::abort();
    }

    void write(const uint8_t *data, size_t size)
    {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(m_fd, data + done, size - done, off_t(done));
            if (n <= 0)
                std::abort();
            done += size_t(n);
        }
        if (::ftruncate(m_fd, off_t(size)) != 0)
            std::abort();
    }

    QString path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace FuzzSupport
