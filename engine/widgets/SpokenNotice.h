#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace Velmar {

// Speaks a change that no focused control shows (a colour put into My
// palette, a search without a match, a palette file loaded, a collection
// switched): a notification, the text its name, that shows each time.
// Screen readers speak a notification as it shows, wherever the focus
// is; Qt 6.4 has no announcement event for it.
//
// Owned by the widget it is made for; never painted.
class SpokenNotice : public QObject
{
    Q_OBJECT

public:
    explicit SpokenNotice(QWidget *widget);

    // The notification shows with text; empty text says nothing.
    void say(const QString &text);
    // What was said last.
    QString text() const { return m_text; }
    QWidget *widget() const;

private:
    QString m_text;
};

} // namespace Velmar
