#include "VirtualXServer.h"

#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace Velmar {
namespace Testing {

VirtualXServer::VirtualXServer(const QStringList &extraOptions)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return;
    // The server ends with the suite however the suite ends (a watchdog's
    // _Exit, a crash, CTest's kill), and on SIGTERM it removes its socket
    // and lock file. The signal comes when the thread that started it
    // ends, so only the main thread, which lives as long as the suite, may.
    if (::gettid() != ::getpid())
        qFatal("VirtualXServer: start it from the main thread, which lives as long as the suite");
    const pid_t suite = ::getpid();
    m_process.setChildProcessModifier([suite] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The suite may have ended before the request took effect.
        if (::getppid() != suite)
            ::_exit(1);
    });
    // -displayfd: the server takes a free number and writes it out once it
    // listens.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    QStringList options {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("640x480x24")};
    if (!extraOptions.contains(QLatin1String("-terminate")))
        options.append(QStringLiteral("-noreset"));
    m_process.start(xvfb, options + extraOptions);
    QByteArray number;
    while (!number.endsWith('\n') && m_process.waitForReadyRead(10000))
        number += m_process.readAll();
    if (number.endsWith('\n'))
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

VirtualXServer::~VirtualXServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool VirtualXServer::waitForEnd(int ms)
{
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
}

} // namespace Testing
} // namespace Velmar
