#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace Velmar {
namespace Bench {

// Counts the paints a widget receives.
class PaintWatch : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Shows the widget and runs the event loop until it has painted once.
inline void showAndPaint(QWidget *widget)
{
    PaintWatch watch;
    widget->installEventFilter(&watch);
    widget->show();
    while (watch.paints == 0)
        QApplication::processEvents(QEventLoop::AllEvents);
    widget->removeEventFilter(&watch);
}

} // namespace Bench
} // namespace Velmar
