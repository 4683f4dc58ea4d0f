#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace Velmar {
namespace Testing {

// Answers the next message box that shows up with the given button, also
// one run by exec() inside the code under test, and keeps its text. It
// looks on every pass of whichever event loop runs.
class MessageBoxAnswer : public QObject
{
public:
    explicit MessageBoxAnswer(QMessageBox::StandardButton button)
        : m_button(button)
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (!box || !box->isVisible() || !box->button(m_button))
                    continue;
                m_text = box->text();
                m_textFormat = box->textFormat();
                m_answered = true;
                m_poll.stop();
                box->button(m_button)->click();
                return;
            }
        });
        m_poll.start(0);
    }
    bool answered() const { return m_answered; }
    QString text() const { return m_text; }
    // The format the box showed its text in.
    Qt::TextFormat textFormat() const { return m_textFormat; }

private:
    QMessageBox::StandardButton m_button;
    QTimer m_poll;
    QString m_text;
    Qt::TextFormat m_textFormat = Qt::AutoText;
    bool m_answered = false;
};

} // namespace Testing
} // namespace Velmar
