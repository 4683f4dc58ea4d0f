#include "MessageLog.h"

#include <QMutex>
#include <QMutexLocker>

namespace Velmar {
namespace Testing {

namespace {

// A message handler is a plain function: it finds its log through these.
// The lock keeps a message from another thread off a log being read or
// taken down.
QMutex logLock;
MessageLog *activeLog = nullptr;

} // namespace

MessageLog::MessageLog(Forwarding forwarding)
    : m_forwarding(forwarding)
{
    QMutexLocker locker(&logLock);
    m_outer = activeLog;
    activeLog = this;
    m_previous = qInstallMessageHandler(&MessageLog::handle);
}

MessageLog::~MessageLog()
{
    QMutexLocker locker(&logLock);
    qInstallMessageHandler(m_previous);
    activeLog = m_outer;
}

QStringList MessageLog::lines() const
{
    QMutexLocker locker(&logLock);
    QStringList texts;
    for (const Message &message : m_messages)
        texts.append(message.text);
    return texts;
}

QStringList MessageLog::debugLines() const
{
    QMutexLocker locker(&logLock);
    QStringList texts;
    for (const Message &message : m_messages) {
        if (message.type == QtDebugMsg)
            texts.append(message.text);
    }
    return texts;
}

int MessageLog::count(QtMsgType type) const
{
    QMutexLocker locker(&logLock);
    int n = 0;
    for (const Message &message : m_messages) {
        if (message.type == type)
            ++n;
    }
    return n;
}

void MessageLog::handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QtMessageHandler forwardTo = nullptr;
    {
        QMutexLocker locker(&logLock);
        // A forwarding log inside another hands on to the outer log directly:
        // calling its handler again would land in the inner log once more.
        for (MessageLog *log = activeLog; log; log = log->m_outer) {
            log->m_messages.append(Message {type, text});
            if (log->m_forwarding == Forwarding::Swallow)
                break;
            if (log->m_previous != &MessageLog::handle) {
                forwardTo = log->m_previous;
                break;
            }
        }
    }
    // Outside the lock: the handler before may write messages of its own.
    if (forwardTo)
        forwardTo(type, context, text);
}

} // namespace Testing
} // namespace Velmar
