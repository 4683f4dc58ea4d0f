#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWindow>
#include <QTimer>

class QWidget;

namespace Velmar {

// Keeps a fixed-size top-level window out of the maximised and full-screen
// states, however they start: the title bar Qt draws on Wayland, a
// compositor's or window manager's own key, or a state the platform reports
// before the window hears of it. The window takes the size it is given for
// as long as it is held enlarged, asks to be restored, and is fixed again
// once the normal state has come back. A compositor may leave a request
// unanswered, so the window asks again a few times, and no more than a few
// times in a while, so that one that never restores starts no loop.
class FixedSizeWindow : public QObject
{
    Q_OBJECT

public:
    // Watches window (a top level; owned by it). A window whose minimum and
    // maximum sizes differ when the state changes is left alone.
    static void keep(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FixedSizeWindow(QWidget *window);

    void watchHandle();
    void stateRequested(Qt::WindowStates state);
    void stateApplied();
    void sizeChanged();
    void askRestore();
    void holdSizeInWidget();
    void tellCompositorFixedSize();
    bool enlarged() const;

    QWidget *window;
    QPointer<QWindow> watchedHandle;
    // The state the platform last reported.
    Qt::WindowStates platformStates = Qt::WindowNoState;
    // The fixed size while it is lifted; invalid otherwise.
    QSize fixedSize;
    // On Wayland the compositor's size for an enlarged state must be taken
    // exactly, and Qt's plug-in bounds a configured size by the platform
    // window's limits before the window hears of the state: the size is held
    // by the widget there, and the platform window's limits stay open.
    const bool sizeHeldByWidget;
    // Enlarged by a window manager that said nothing of it in the state.
    bool enlargedBySize = false;
    // Where the window was last at its fixed size.
    QPoint normalPos;
    QTimer retry;
    int retriesLeft = 0;
    // Restore requests in the current period: a compositor that enlarges
    // the window again at every request sees only a few of them.
    QElapsedTimer requestPeriod;
    int requestsInPeriod = 0;
    // The fixed size and Qt's frame the compositor was last told on the
    // current toplevel; invalid once Qt's plug-in has sent limits of its
    // own. Each telling makes the compositor configure the window anew.
    QSize toldSize;
    QMargins toldFrame;
    // Sizes the window took back from a compositor in the normal state: one
    // that configures the same other size again gets only a few.
    QElapsedTimer resizeBackPeriod;
    int resizeBacksInPeriod = 0;
};

#ifdef VELMAR_TEST_HOOKS
namespace FixedSizeWindowTesting {
// Windows made while it is set hold their size as on Wayland, whatever the
// platform.
extern bool sizeHeldByWidget;
} // namespace FixedSizeWindowTesting
#endif

} // namespace Velmar
