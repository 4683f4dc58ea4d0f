#include "FixedSizeWindow.h"

#include "WaylandToplevel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <iterator>

namespace Velmar {

namespace {

const Qt::WindowStates enlargedStates = Qt::WindowMaximized | Qt::WindowFullScreen;

// After the first request, asked again after these pauses while the window
// stays enlarged: weston leaves a request unanswered that reaches it between
// the window's acknowledgement of the maximised state and its next frame.
const int retryDelays[] = {250, 500, 1000, 2000};
const int retryCount = int(std::size(retryDelays));

// A compositor that enlarges the window again at every request gets this
// many of them in a period, then none until the period is over.
const int requestsPerPeriod = 2 * (retryCount + 1);
const qint64 requestPeriodMs = 10000;

const QSize openMaximum(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

// A compositor that configures another size again each time the window
// takes its own back sees the window do so this many times in a period.
const int resizeBacksPerPeriod = 4;
const qint64 resizeBackPeriodMs = 10000;

// Counts one more of something allowed perPeriod times in a period of
// periodMs, which starts with the first; false when none is left.
bool withinBudget(QElapsedTimer &period, int &count, qint64 periodMs, int perPeriod)
{
    if (!period.isValid() || period.elapsed() >= periodMs) {
        period.start();
        count = 0;
    }
    if (count >= perPeriod)
        return false;
    ++count;
    return true;
}

bool holdsSizeInWidget()
{
#ifdef VELMAR_TEST_HOOKS
    if (FixedSizeWindowTesting::sizeHeldByWidget)
        return true;
#endif
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

#ifdef VELMAR_TEST_HOOKS
bool FixedSizeWindowTesting::sizeHeldByWidget = false;
#endif

FixedSizeWindow::FixedSizeWindow(QWidget *window)
    : QObject(window)
    , window(window)
    , sizeHeldByWidget(holdsSizeInWidget())
{
    retry.setSingleShot(true);
    connect(&retry, &QTimer::timeout, this, &FixedSizeWindow::askRestore);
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
    QWindow *handle = window->windowHandle();
    if (handle && handle != watchedHandle) {
        watchedHandle = handle;
        toldSize = QSize();
        // The title bar asks the platform window directly; the widget hears
        // of it only once the compositor has answered, too late to lift the
        // size.
        connect(handle, &QWindow::windowStateChanged, this, &FixedSizeWindow::stateRequested);
        // What the platform reports arrives there first.
        handle->installEventFilter(this);
        // Qt's plug-in sends the platform window's limits at each change of
        // them, over those the compositor was told.
        const auto sentByPlugin = [this] { toldSize = QSize(); };
        connect(handle, &QWindow::minimumWidthChanged, this, sentByPlugin);
        connect(handle, &QWindow::minimumHeightChanged, this, sentByPlugin);
        connect(handle, &QWindow::maximumWidthChanged, this, sentByPlugin);
        connect(handle, &QWindow::maximumHeightChanged, this, sentByPlugin);
    }
    holdSizeInWidget();
}

bool FixedSizeWindow::enlarged() const
{
    return platformStates & enlargedStates;
}

void FixedSizeWindow::holdSizeInWidget()
{
    if (!sizeHeldByWidget)
        return;
    QWindow *handle = window->windowHandle();
    if (handle && window->minimumSize() == window->maximumSize()
        && !(handle->minimumSize().isEmpty() && handle->maximumSize() == openMaximum)) {
        handle->setMinimumSize(QSize(0, 0));
        handle->setMaximumSize(openMaximum);
    }
    tellCompositorFixedSize();
}

void FixedSizeWindow::tellCompositorFixedSize()
{
    // The compositor still hears that the size is fixed: sway floats such a
    // window, mutter and KWin offer no resizing and no maximise. Sent after
    // the plug-in's own open limits, which it sends at each change of them.
    const QSize size = fixedSize.isValid() ? fixedSize
        : window->minimumSize() == window->maximumSize() ? window->minimumSize()
                                                          : QSize();
    if (!size.isValid())
        return;
    QWindow *handle = window->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    // Told once: the compositor answers each telling with a configure, and
    // a frame that tells again at each configure never ends.
    if (size == toldSize && frame == toldFrame)
        return;
    if (sendWaylandSizeLimits(handle, size, size)) {
        toldSize = size;
        toldFrame = frame;
    }
}

bool FixedSizeWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The state the platform gives: neither the widget's, which its own size
    // limits may change, nor the window's, which takes each request at once.
    if (watched == watchedHandle && event->type() == QEvent::WindowStateChange && event->spontaneous()) {
        platformStates = watchedHandle->windowStates();
        stateApplied();
    }
    // Exposed: the compositor's toplevel exists, and the frame that maps the
    // window or answers a configure is yet to come.
    if (watched == watchedHandle && event->type() == QEvent::Expose && sizeHeldByWidget)
        tellCompositorFixedSize();
    if (watched == window) {
        switch (event->type()) {
        case QEvent::WinIdChange:
        case QEvent::Show:
            watchHandle();
            break;
        case QEvent::Hide:
            // The next showing has a new toplevel, with Qt's limits.
            toldSize = QSize();
            break;
        case QEvent::Move:
            if (!enlarged() && !enlargedBySize && !fixedSize.isValid() && window->minimumSize() == window->maximumSize()
                && window->size() == window->minimumSize())
                normalPos = window->pos();
            break;
        case QEvent::Resize:
            if (!sizeHeldByWidget) {
                sizeChanged();
                break;
            }
            // A window that fixes its own size anew (a message box does at
            // each layout) closes the platform window's limits again.
            holdSizeInWidget();
            // A compositor's size for the normal state is only a suggestion;
            // the window keeps its own.
            if (!enlarged() && !fixedSize.isValid()
                && window->minimumSize() == window->maximumSize() && window->size() != window->minimumSize()) {
                // Taking the size back makes the compositor configure anew:
                // one that insists on its own gets no loop.
                if (!withinBudget(resizeBackPeriod, resizeBacksInPeriod, resizeBackPeriodMs, resizeBacksPerPeriod))
                    break;
                QTimer::singleShot(0, this, [this] {
                    if (!enlarged() && !fixedSize.isValid() && window->minimumSize() == window->maximumSize())
                        window->resize(window->minimumSize());
                });
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FixedSizeWindow::stateRequested(Qt::WindowStates state)
{
    if (!(state & enlargedStates) || fixedSize.isValid())
        return;
    if (window->minimumSize() != window->maximumSize())
        return;
    // The platform's size must fit until the normal state is back.
    fixedSize = window->maximumSize();
    window->setMinimumSize(0, 0);
    window->setMaximumSize(openMaximum);
    holdSizeInWidget();
}

void FixedSizeWindow::sizeChanged()
{
    const bool larger = window->width() > window->maximumWidth() || window->height() > window->maximumHeight();
    if (!enlarged() && !fixedSize.isValid() && larger && window->minimumSize() == window->maximumSize()) {
        // A window manager that ignores the size hints (weston's for
        // Xwayland) enlarges the window without a word in its state.
        enlargedBySize = true;
        stateRequested(Qt::WindowMaximized);
        retriesLeft = retryCount;
        retry.start(0);
        return;
    }
    if (!enlargedBySize || enlarged())
        return;
    if (window->width() > fixedSize.width() || window->height() > fixedSize.height())
        return;
    enlargedBySize = false;
    stateApplied();
}

void FixedSizeWindow::stateApplied()
{
    if (enlarged()) {
        // The platform may report a state nobody asked it for.
        stateRequested(platformStates);
        if (!fixedSize.isValid())
            return;
        // Asked from the event loop, after the platform has taken the state
        // in: a request made before would look like no change to it.
        retriesLeft = retryCount;
        retry.start(0);
        return;
    }
    retry.stop();
    if (!fixedSize.isValid())
        return;
    // Normal again: the fixed size may be taken without breaking a
    // configured state.
    const QSize size = fixedSize;
    fixedSize = QSize();
    window->setFixedSize(size);
    holdSizeInWidget();
    // A manager that enlarged the window without a state restores no size
    // or place of its own; the window takes back both.
    if (enlargedBySize) {
        enlargedBySize = false;
        if (!normalPos.isNull())
            window->move(normalPos);
    }
}

void FixedSizeWindow::askRestore()
{
    QWindow *handle = window->windowHandle();
    if (!handle || !(enlarged() || enlargedBySize) || !fixedSize.isValid())
        return;
    // Asked once already, and the manager reports the normal state but kept
    // the size: on X11 the window may simply take its own back.
    if (enlargedBySize && !enlarged() && retriesLeft < retryCount) {
        stateApplied();
        return;
    }
    if (!withinBudget(requestPeriod, requestsInPeriod, requestPeriodMs, requestsPerPeriod))
        return;
    // Qt drops a request for the state it asked for last, so a request the
    // platform left unanswered starts from the state the platform reports.
    // A manager that enlarged the window without a state hears of one
    // first, so that the restore is a change to it.
    const Qt::WindowStates from = enlargedBySize ? platformStates | Qt::WindowMaximized : platformStates;
    if (handle->windowStates() != from)
        handle->setWindowStates(from);
    handle->setWindowStates(from & ~enlargedStates);
    if (retriesLeft > 0) {
        retry.start(retryDelays[retryCount - retriesLeft]);
        --retriesLeft;
    }
}

} // namespace Velmar
