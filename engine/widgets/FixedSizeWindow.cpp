#include "FixedSizeWindow.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace Velmar {

namespace {
const Qt::WindowStates enlargedStates = Qt::WindowMaximized | Qt::WindowFullScreen;
} // namespace

FixedSizeWindow::FixedSizeWindow(QWidget *window)
    : QObject(window)
    , window(window)
{
    window->installEventFilter(this);
    watchHandle();
}

void FixedSizeWindow::keep(QWidget *window)
{
    if (window && !window->findChild<FixedSizeWindow *>(QString(), Qt::FindDirectChildrenOnly))
        new FixedSizeWindow(window);
}

void FixedSizeWindow::watchHandle()
{
    // The title bar asks the platform window directly; the widget hears of
    // it only once the compositor has answered, too late to lift the size.
    if (QWindow *handle = window->windowHandle())
        connect(handle, &QWindow::windowStateChanged, this, &FixedSizeWindow::stateRequested, Qt::UniqueConnection);
}

bool FixedSizeWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window) {
        switch (event->type()) {
        case QEvent::WinIdChange:
        case QEvent::Show:
            watchHandle();
            break;
        case QEvent::WindowStateChange:
            stateApplied();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FixedSizeWindow::stateRequested(Qt::WindowState state)
{
    if (!(state & enlargedStates) || fixedSize.isValid())
        return;
    if (window->minimumSize() != window->maximumSize())
        return;
    // The compositor's size must fit until the normal state is back.
    fixedSize = window->maximumSize();
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void FixedSizeWindow::stateApplied()
{
    if (!fixedSize.isValid())
        return;
    if (window->windowState() & enlargedStates) {
        // Asked from the event loop, after the platform has taken the state
        // in: a request made before would look like no change to it.
        QTimer::singleShot(0, this, &FixedSizeWindow::restoreNormal);
        return;
    }
    // Normal again: the fixed size may be taken without breaking a
    // configured state.
    const QSize size = fixedSize;
    fixedSize = QSize();
    window->setFixedSize(size);
}

void FixedSizeWindow::restoreNormal()
{
    if (QWindow *handle = window->windowHandle())
        handle->setWindowStates(handle->windowStates() & ~enlargedStates);
}

} // namespace Velmar
