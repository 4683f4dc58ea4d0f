#include "Platform.h"

#include "PlatformWayland.h"
#include "PlatformX11.h"
#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <dlfcn.h>

#include <algorithm>

namespace Velmar {
namespace Platform {

namespace {

// Covers the host window while the widget it watches is shown, the way the
// host's own modal dialogs leave it disabled, and gives the keyboard focus
// back when the widget hides, however it was closed. Owned by the widget.
class HostWindowCover : public QObject
{
public:
    HostWindowCover(QWidget *widget, quintptr window)
        : QObject(widget)
        , m_widget(widget)
        , m_window(window)
    {
        widget->installEventFilter(this);
        if (widget->isVisible())
            cover();
    }
    ~HostWindowCover() override { uncover(); }
    HostWindowCover(const HostWindowCover &) = delete;
    HostWindowCover &operator=(const HostWindowCover &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window manager's minimise hides the widget spontaneously; the
        // host stays disabled under a minimised modal dialog.
        if (watched == m_widget && !event->spontaneous()) {
            if (event->type() == QEvent::Show)
                cover();
            else if (event->type() == QEvent::Hide)
                uncover();
        }
        return false;
    }

private:
    void cover()
    {
        if (m_cover)
            return;
        m_cover = X11::coverWindowInput(m_window);
        // Noted now: by the time the widget is destroyed its window is gone.
        m_ownWindow = m_widget->internalWinId();
    }
    void uncover()
    {
        if (!m_cover)
            return;
        X11::uncoverWindowInput(m_cover, m_ownWindow);
        m_cover = nullptr;
    }

    QWidget *m_widget = nullptr;
    quintptr m_window = 0;
    quintptr m_ownWindow = 0;
    X11::InputCover *m_cover = nullptr;
};

// The window manager frames a window only once it is mapped, so placement
// before the first show sees the bare window: a window pushed up from the
// screen's bottom edge may then reach below it by the frame. For a short
// while after each show, once the frame is known, the frame is moved back
// onto the area by as much as the frame made it overhang; a window moved
// later by the user is left where it is. Owned by the widget.
class FrameOnArea : public QObject
{
public:
    FrameOnArea(QWidget *widget, const QRect &area)
        : QObject(widget)
        , m_widget(widget)
        , m_area(area)
    {
        m_settle.setInterval(settleTick);
        connect(&m_settle, &QTimer::timeout, this, [this] {
            keepOnArea();
            if (++m_ticks >= settleTicks)
                m_settle.stop();
        });
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_widget)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            m_ticks = 0;
            m_moved = QPoint();
            m_settle.start();
            break;
        case QEvent::Hide:
            m_settle.stop();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (m_settle.isActive())
                keepOnArea();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The frame arrives with the manager's own timing, seldom later than a
    // few hundred milliseconds; the ticks only bound how long it is awaited.
    static constexpr int settleTick = 100;
    static constexpr int settleTicks = 20;

    void keepOnArea()
    {
        // Qt's own idea of the frame lags behind some managers; the server's
        // is the one that counts.
        if (!m_widget->isVisible() || (m_widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        X11::Rectangle inner;
        X11::Rectangle outer;
        if (!X11::frameGeometry(m_widget->internalWinId(), &inner, &outer))
            return;
        const QRect frame(outer.x, outer.y, outer.width, outer.height);
        // Placement has seen to the bare window; only what the frame adds
        // is made up for here.
        const int extraWidth = outer.width - inner.width;
        const int extraHeight = outer.height - inner.height;
        if (extraWidth <= 0 && extraHeight <= 0)
            return;
        const QPoint shift = WindowPlacement::keptWithin(frame, m_area) - frame.topLeft();
        // In all, since the show: the manager may answer a move late.
        const int width = std::max(extraWidth, 0);
        const int height = std::max(extraHeight, 0);
        const int dx = std::clamp(m_moved.x() + shift.x(), -width, width) - m_moved.x();
        const int dy = std::clamp(m_moved.y() + shift.y(), -height, height) - m_moved.y();
        if ((dx != 0 || dy != 0) && X11::moveWithFrame(m_widget->internalWinId(), dx, dy))
            m_moved += QPoint(dx, dy);
    }

    QWidget *m_widget = nullptr;
    const QRect m_area;
    QTimer m_settle;
    int m_ticks = 0;
    QPoint m_moved;
};

// The screens as placement sees them, the primary one first: it takes a
// window whose centre is on no screen.
QList<WindowPlacement::Screen> placementScreens()
{
    QList<WindowPlacement::Screen> screens;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.append({primary->geometry(), primary->availableGeometry()});
    const QList<QScreen *> all = QGuiApplication::screens();
    for (QScreen *screen : all) {
        if (screen != primary)
            screens.append({screen->geometry(), screen->availableGeometry()});
    }
    return screens;
}

} // namespace

bool keepModuleLoaded(const QString &modulePath)
{
    if (modulePath.isEmpty())
        return false;
    // The handle is dropped on purpose: with RTLD_NODELETE the module stays
    // mapped for the rest of the process whatever the host does.
    return dlopen(modulePath.toLocal8Bit().constData(), RTLD_NOW | RTLD_NODELETE) != nullptr;
}

bool displayConnectionWorks(int timeoutMs)
{
    return X11::connectionWorks(timeoutMs) && Wayland::connectionWorks(timeoutMs);
}

quintptr findHostWindow()
{
    return X11::findProcessTopLevelWindow(QCoreApplication::applicationPid());
}

QRect nativeWindowGeometry(quintptr window)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    if (!window || !X11::windowGeometry(window, &x, &y, &width, &height))
        return QRect();
    return QRect(x, y, width, height);
}

void placeOverHostWindow(QWidget *widget, quintptr window)
{
    if (!widget)
        return;
    QRect over;
    // Only the X11 platform plug-in can make a window transient for a
    // foreign one; elsewhere the widget stays a plain top-level window.
    if (window && QGuiApplication::platformName() == QLatin1String("xcb")) {
        over = nativeWindowGeometry(window);
        if (over.isValid()) {
            widget->winId();
            if (QWindow *handle = widget->windowHandle()) {
                QWindow *host = QWindow::fromWinId(WId(window));
                // Owned by the widget without becoming its native parent.
                static_cast<QObject *>(host)->setParent(widget);
                handle->setTransientParent(host);
            }
        }
    }
    const QList<WindowPlacement::Screen> screens = placementScreens();
    if (!over.isValid() && !screens.isEmpty())
        over = screens.first().geometry;
    const QSize size = widget->frameGeometry().size().expandedTo(widget->size());
    widget->move(WindowPlacement::topLeftOver(over, size, screens));
    const QRect area = WindowPlacement::areaFor(over, screens);
    if (area.isValid() && QGuiApplication::platformName() == QLatin1String("xcb"))
        new FrameOnArea(widget, area);
}

void placeOverWindowOf(QWidget *widget, const QWidget *over)
{
    if (!widget || !over)
        return;
    const QWidget *window = over->window();
    const QList<WindowPlacement::Screen> screens = placementScreens();
    // The window's own rectangle, without its frame: the widget's frame is
    // not known before it shows, and the two centres should meet.
    const QRect area = window->geometry();
    const QPoint corner = WindowPlacement::topLeftOver(area, widget->size(), screens);
    widget->move(corner);
    // Qt picks a new window's screen from its position only once it shows;
    // its size and scale must be those of the screen it opens on.
    if (QScreen *screen = QGuiApplication::screenAt(area.center()))
        widget->setScreen(screen);
}

void disableHostWindowWhileShown(QWidget *widget, quintptr window)
{
    if (!widget || !window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    new HostWindowCover(widget, window);
}

} // namespace Platform
} // namespace Velmar
