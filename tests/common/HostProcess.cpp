#include "HostProcess.h"

#include "HostCallLimits.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

namespace Velmar {
namespace Testing {

namespace {

QString caseName()
{
    const char *function = QTest::currentTestFunction();
    const char *tag = QTest::currentDataTag();
    return QString::fromUtf8(function ? function : "(no case)") + QLatin1Char('(') + QString::fromUtf8(tag ? tag : "")
        + QLatin1Char(')');
}

} // namespace

HostProcess::HostProcess(const QProcessEnvironment &environment)
    : m_environment(environment)
{
}

void HostProcess::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        m_failure = caseName() + QStringLiteral(": the host did not start: ") + process.errorString();
        return;
    }

    QElapsedTimer running;
    running.start();
    QElapsedTimer pendingFor;
    QByteArray partial;
    bool finished = false;
    while (!finished) {
        finished = process.waitForFinished(100);
        partial += process.readAllStandardOutput();
        qsizetype end;
        while ((end = partial.indexOf('\n')) >= 0) {
            const QByteArray line = partial.left(end);
            partial.remove(0, end + 1);
            if (line.startsWith("@calling "))
                pendingFor.start();
            take(line);
        }
        if (finished)
            break;
        if (!m_pending.isEmpty() && pendingFor.elapsed() > HostCallLimits::hungCallMs) {
            m_failure = QStringLiteral("%1: %2 did not return within %3 s")
                            .arg(caseName(), m_pending)
                            .arg(HostCallLimits::hungCallMs / 1000);
        } else if (running.elapsed() > HostCallLimits::hostProcessMs) {
            m_failure = QStringLiteral("%1: the host did not end within %2 s")
                            .arg(caseName())
                            .arg(HostCallLimits::hostProcessMs / 1000);
        }
        if (!m_failure.isEmpty()) {
            process.kill();
            process.waitForFinished();
            partial += process.readAllStandardOutput();
            break;
        }
    }
    if (!partial.isEmpty())
        take(partial);
    m_errors = process.readAllStandardError();
    if (!m_failure.isEmpty()) {
        m_failure += QStringLiteral("; it printed: ") + m_output.join(QLatin1String(" | "));
        if (!m_errors.isEmpty())
            m_failure += QStringLiteral("; on stderr: ") + QString::fromLocal8Bit(m_errors);
        return;
    }
    m_status = process.exitStatus();
    m_code = process.exitCode();
}

void HostProcess::take(const QByteArray &line)
{
    static const QRegularExpression returned(QStringLiteral("^@returned (.+) after (\\d+) ms$"));
    const QString text = QString::fromUtf8(line);
    if (text.startsWith(QLatin1String("@calling "))) {
        m_pending = text.mid(9);
        return;
    }
    const QRegularExpressionMatch match = returned.match(text);
    if (match.hasMatch()) {
        m_calls.append({match.captured(1), match.captured(2).toLongLong()});
        m_pending.clear();
        return;
    }
    if (!text.isEmpty())
        m_output.append(text);
}

QString HostProcess::callsOver(int boundMs, const QStringList &exempt) const
{
    QStringList over;
    for (const Call &call : m_calls) {
        if (call.ms > boundMs && !exempt.contains(call.label))
            over.append(QStringLiteral("%1: %2 ms").arg(call.label).arg(call.ms));
    }
    if (over.isEmpty())
        return QString();
    return QStringLiteral("%1: over the bound of %2 ms: %3").arg(caseName()).arg(boundMs).arg(over.join(QLatin1String(", ")));
}

} // namespace Testing
} // namespace Velmar
