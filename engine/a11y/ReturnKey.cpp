#include "a11y/ReturnKey.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace Velmar {

namespace {

bool isReturn(const QKeyEvent *event)
{
    // Enter comes from the keypad, with its modifier.
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A child of the button it filters, so that it goes with the button.
class ReturnClicks : public QObject
{
public:
    explicit ReturnClicks(QAbstractButton *button)
        : QObject(button)
        , m_button(button)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_button)
            return false;
        if (event->type() == QEvent::ShortcutOverride && isReturn(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && isReturn(static_cast<QKeyEvent *>(event))) {
            // QPushButton's own Return handling clicks on every press,
            // held keys included; so does this.
            if (m_button->isEnabled())
                m_button->click();
            event->accept();
            return true;
        }
        return false;
    }

private:
    QAbstractButton *m_button;
};

} // namespace

void clickOnReturn(QAbstractButton *button)
{
    if (button)
        button->installEventFilter(new ReturnClicks(button));
}

} // namespace Velmar
