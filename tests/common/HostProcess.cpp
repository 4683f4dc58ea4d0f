/*
 * Runs a host program and reads its standard output line by line while it runs. A line "@calling
 * X" starts a timer for a pending call, "@returned X after N ms" records N and removes the
 * innermost pending call of that name, and any other non-empty line is kept as output. Every 100
 * ms the loop checks for a pending call over hungCallMs or a host running past hostProcessMs; on
 * either it kills the host's process group and builds a failure message with the output and
 * stderr. callsOver then lists the recorded times above a bound.
 */
#include "HostProcess.h"

#include "HostCallLimits.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <iterator>

#include <unistd.h>

namespace Velmar {
namespace Testing {

namespace {

QString caseName()
{
    // Null outside a case, and the tag is null for a case without data; a case gives for example
    // "load(empty)".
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

void HostProcess::run(const QString &program, const QStringList &arguments,
                      const std::function<void(qint64)> &started)
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    // A group of its own: a host stopped by a watchdog is stopped with the
    // children it forked, which would otherwise outlive the suite.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        m_failure = caseName() + QStringLiteral(": the host did not start: ") + process.errorString();
        return;
    }
    // The caller gets the host's process id once it has started.
    if (started)
        started(process.processId());

    QElapsedTimer running;
    running.start();
    QByteArray partial;
    bool finished = false;
    while (!finished) {
        // The 100 ms wait sets how often the limits are checked.
        finished = process.waitForFinished(100);
        partial += process.readAllStandardOutput();
        qsizetype end;
        // partial keeps an unfinished last line until a later read completes it.
        while ((end = partial.indexOf('\n')) >= 0) {
            const QByteArray line = partial.left(end);
            partial.remove(0, end + 1);
            take(line);
        }
        if (finished)
            break;
        // The innermost call over the limit names the hang; the calls it
        // runs inside are over it too, and a nested call that has only just
        // started is not the one that hung.
        const auto hung = std::find_if(m_pending.crbegin(), m_pending.crend(), [](const Pending &call) {
            return call.since.elapsed() > HostCallLimits::hungCallMs;
        });
        if (hung != m_pending.crend()) {
            m_failure = QStringLiteral("%1: %2 did not return within %3 s")
                            .arg(caseName(), hung->label)
                            .arg(HostCallLimits::hungCallMs / 1000);
            QStringList outer;
            for (auto call = std::next(hung); call != m_pending.crend(); ++call)
                outer.append(call->label);
            if (!outer.isEmpty())
                m_failure += QStringLiteral(" (inside %1)").arg(outer.join(QLatin1String(", inside ")));
        } else if (running.elapsed() > HostCallLimits::hostProcessMs) {
            m_failure = QStringLiteral("%1: the host did not end within %2 s")
                            .arg(caseName())
                            .arg(HostCallLimits::hostProcessMs / 1000);
        }
        if (!m_failure.isEmpty()) {
            ::kill(-pid_t(process.processId()), SIGKILL);
            process.waitForFinished();
            // Output printed up to the kill is read so that the message shows the last lines.
            partial += process.readAllStandardOutput();
            break;
        }
    }
    // A last line without a newline is still taken.
    if (!partial.isEmpty())
        take(partial);
    // Standard error is read only once the host has ended.
    m_errors = process.readAllStandardError();
    if (!m_failure.isEmpty()) {
        m_failure += QStringLiteral("; it printed: ") + m_output.join(QLatin1String(" | "));
        if (!m_errors.isEmpty())
            m_failure += QStringLiteral("; on stderr: ") + QString::fromLocal8Bit(m_errors);
        return;
    }
    // Set only when the host ended on its own, within the limits.
    m_status = process.exitStatus();
    m_code = process.exitCode();
}

void HostProcess::take(const QByteArray &line)
{
    static const QRegularExpression returned(QStringLiteral("^@returned (.+) after (\\d+) ms$"));
    const QString text = QString::fromUtf8(line);
    if (text.startsWith(QLatin1String("@calling "))) {
        // 9 is the length of "@calling ".
        Pending call {text.mid(9), {}};
        call.since.start();
        m_pending.append(call);
        return;
    }
    const QRegularExpressionMatch match = returned.match(text);
    if (match.hasMatch()) {
        const QString label = match.captured(1);
        // The time is the host's own measure, reported in the line, not this side's timer.
        m_calls.append({label, match.captured(2).toLongLong()});
        // The innermost call of that name: a nested call returns first.
        for (qsizetype i = m_pending.size() - 1; i >= 0; --i) {
            if (m_pending.at(i).label == label) {
                // A return with no matching pending call changes nothing in m_pending.
                m_pending.remove(i);
                break;
            }
        }
        return;
    }
    if (!text.isEmpty())
        m_output.append(text);
}

QString HostProcess::callsOver(int boundMs, const QStringList &exempt) const
{
    QStringList over;
    for (const Call &call : m_calls) {
        // Exempt labels match exactly; with a bound of 10000 ms, a call of 12000 ms is listed as
        // "X: 12000 ms".
        if (call.ms > boundMs && !exempt.contains(call.label))
            over.append(QStringLiteral("%1: %2 ms").arg(call.label).arg(call.ms));
    }
    if (over.isEmpty())
        return QString();
    return QStringLiteral("%1: over the bound of %2 ms: %3").arg(caseName()).arg(boundMs).arg(over.join(QLatin1String(", ")));
}

} // namespace Testing
} // namespace Velmar
