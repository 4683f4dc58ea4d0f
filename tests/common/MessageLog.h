#pragma once

#include "LibraryDebugOn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace Velmar {
namespace Testing {

// Records every Qt message written while alive, with its type, through a
// message handler of its own; the handler before it comes back on
// destruction. QtTest does not fail on unexpected debug lines, so a path
// that must stay silent is checked through a log.
//
// By default the messages stop here: neither the test log nor
// QTest::ignoreMessage sees them, so an expectation set with ignoreMessage
// for a line written while a swallowing log is alive is never met. A log
// that forwards hands each message on to the handler before it.
//
// The library's own debug lines, off by default, are on while a log lives,
// so that a log sees whatever the library would write with them turned on.
class MessageLog
{
public:
    enum class Forwarding {
        Swallow, // keep the messages from the handler before
        Forward  // record, then hand each message on
    };

    explicit MessageLog(Forwarding forwarding = Forwarding::Swallow);
    // Logs nest; each must go before the one made before it.
    ~MessageLog();
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    // The text of every message, whatever its type, in the order written.
    QStringList lines() const;
    // The text of each debug message, in the order written.
    QStringList debugLines() const;
    int count(QtMsgType type) const;

private:
    struct Message
    {
        QtMsgType type;
        QString text;
    };

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);

    LibraryDebugOn m_libraryDebug;
    QList<Message> m_messages;
    Forwarding m_forwarding;
    QtMessageHandler m_previous = nullptr;
    MessageLog *m_outer = nullptr;
};

} // namespace Testing
} // namespace Velmar
