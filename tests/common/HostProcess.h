#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace Velmar {
namespace Testing {

// Runs a host program in a process of its own and reads what it prints.
// The hosts announce each call into the library on their standard output
// ("@calling LABEL" before it, "@returned LABEL after N ms" after it, timed
// inside the host); a call made inside another one (from a host timer while
// the picker runs) returns before it. A call that does not return within
// HostCallLimits::hungCallMs, or a host that does not end within
// HostCallLimits::hostProcessMs, is stopped, and failure() names the case
// and the call. The announcements are kept out of output().
class HostProcess
{
public:
    struct Call
    {
        QString label;
        qint64 ms = -1;
    };

    explicit HostProcess(const QProcessEnvironment &environment);

    // Runs the host to its end or until a watchdog stops it; started, when
    // given, is told the host's process id as soon as it runs.
    void run(const QString &program, const QStringList &arguments,
             const std::function<void(qint64)> &started = {});

    // False when the host did not start, or a watchdog stopped it.
    bool ended() const { return m_failure.isEmpty(); }
    // What went wrong, naming the case, the call and what the host printed.
    QString failure() const { return m_failure; }

    QProcess::ExitStatus exitStatus() const { return m_status; }
    int exitCode() const { return m_code; }
    QStringList output() const { return m_output; }
    QByteArray errors() const { return m_errors; }
    // Every call that returned, in order, with how long it took.
    QList<Call> calls() const { return m_calls; }

    // The calls, other than those labelled in `exempt`, that took longer
    // than boundMs, as "LABEL: N ms"; empty when none did.
    QString callsOver(int boundMs, const QStringList &exempt = {}) const;

private:
    void take(const QByteArray &line);

    QProcessEnvironment m_environment;
    QString m_failure;
    QProcess::ExitStatus m_status = QProcess::CrashExit;
    int m_code = -1;
    QStringList m_output;
    QByteArray m_errors;
    QList<Call> m_calls;
    struct Pending
    {
        QString label;
        QElapsedTimer since;
    };
    // The calls announced and not yet returned, the innermost last.
    QList<Pending> m_pending;
};

} // namespace Testing
} // namespace Velmar
