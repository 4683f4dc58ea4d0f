#include "SpokenNotice.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCoreApplication>
#include <QWidget>

namespace Velmar {

namespace {

class NoticeInterface : public QAccessibleObject
{
public:
    explicit NoticeInterface(SpokenNotice *notice)
        : QAccessibleObject(notice)
    {
    }

    SpokenNotice *notice() const { return static_cast<SpokenNotice *>(object()); }

    // The application's: a reader then speaks the words alone, not the
    // window and the widget they come from again.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? notice()->text() : QString();
    }
    QAccessible::State state() const override
    {
        // Nothing to see or reach: it is only heard.
        QAccessible::State state;
        state.invisible = true;
        state.offscreen = true;
        return state;
    }
    QRect rect() const override { return QRect(); }
};

} // namespace

SpokenNotice::SpokenNotice(QWidget *widget)
    : QObject(widget)
{
    // Known to Qt's accessibility by its object, without a factory of its
    // own; dropped with the object.
    QAccessible::registerAccessibleInterface(new NoticeInterface(this));
}

QWidget *SpokenNotice::widget() const
{
    return qobject_cast<QWidget *>(parent());
}

void SpokenNotice::say(const QString &text)
{
    m_text = text;
    if (text.isEmpty() || !QAccessible::isActive())
        return;
    // Shown anew each time, so that the same words are spoken again.
    QAccessibleEvent hide(this, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hide);
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleEvent show(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&show);
}

} // namespace Velmar
