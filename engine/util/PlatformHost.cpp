#include "Platform.h"

#include "PlatformX11.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <dlfcn.h>

namespace Velmar {
namespace Platform {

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
    if (!over.isValid()) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            over = screen->geometry();
    }
    const QSize size = widget->frameGeometry().size().expandedTo(widget->size());
    widget->move(over.center() - QPoint(size.width() / 2, size.height() / 2));
}

} // namespace Platform
} // namespace Velmar
