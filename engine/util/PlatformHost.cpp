#include "Platform.h"

#include "PlatformX11.h"
#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <dlfcn.h>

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

} // namespace

bool keepModuleLoaded(const QString &modulePath)
{
    if (modulePath.isEmpty())
        return false;
    // The handle is dropped on purpose: with RTLD_NODELETE the module stays
    // mapped for the rest of the process whatever the host does.
    return dlopen(modulePath.toLocal8Bit().constData(), RTLD_NOW | RTLD_NODELETE) != nullptr;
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
    // The primary screen first: it takes a host window whose centre is on
    // no screen.
    QList<WindowPlacement::Screen> screens;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.append({primary->geometry(), primary->availableGeometry()});
    const QList<QScreen *> all = QGuiApplication::screens();
    for (QScreen *screen : all) {
        if (screen != primary)
            screens.append({screen->geometry(), screen->availableGeometry()});
    }
    if (!over.isValid() && primary)
        over = primary->geometry();
    const QSize size = widget->frameGeometry().size().expandedTo(widget->size());
    widget->move(WindowPlacement::topLeftOver(over, size, screens));
}

void disableHostWindowWhileShown(QWidget *widget, quintptr window)
{
    if (!widget || !window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    new HostWindowCover(widget, window);
}

} // namespace Platform
} // namespace Velmar
