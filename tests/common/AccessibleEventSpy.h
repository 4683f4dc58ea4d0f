#pragma once

#include "a11y/AccessibleItems.h"

#include <QAccessible>
#include <QList>
#include <QPointer>

namespace Velmar::Testing {

// Records, in order, the events the widgets send about their painted items
// while it lives, as a screen reader's bridge gets them; also offscreen,
// where Qt passes no event on (and so none of its own is seen here).
class AccessibleEventSpy
{
public:
    struct Event
    {
        QAccessible::Event type;
        QPointer<QObject> object;
        int child;
        QAccessible::State changed; // for StateChanged
    };

    AccessibleEventSpy()
    {
        events().clear();
        Velmar::Testing::sentItemEvent = &record;
    }
    ~AccessibleEventSpy() { Velmar::Testing::sentItemEvent = nullptr; }
    AccessibleEventSpy(const AccessibleEventSpy &) = delete;
    AccessibleEventSpy &operator=(const AccessibleEventSpy &) = delete;

    static QList<Event> &events()
    {
        static QList<Event> list;
        return list;
    }
    void clear() { events().clear(); }

    // The events of that type about object, in order.
    QList<Event> of(QAccessible::Event type, const QObject *object) const
    {
        QList<Event> out;
        for (const Event &event : std::as_const(events())) {
            if (event.type == type && event.object == object)
                out.append(event);
        }
        return out;
    }
    // The last focus event about anything; child -1 and no object for none.
    Event lastFocus() const
    {
        for (auto it = events().crbegin(); it != events().crend(); ++it) {
            if (it->type == QAccessible::Focus)
                return *it;
        }
        return Event {QAccessible::Focus, nullptr, -1, QAccessible::State()};
    }

private:
    static void record(QAccessibleEvent *event)
    {
        Event recorded {event->type(), event->object(), event->child(), QAccessible::State()};
        if (event->type() == QAccessible::StateChanged)
            recorded.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
        events().append(recorded);
    }

};

} // namespace Velmar::Testing
