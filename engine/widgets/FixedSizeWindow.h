#pragma once

#include <QObject>
#include <QSize>

class QWidget;

namespace Velmar {

// Keeps a fixed-size top-level window out of the maximised and full-screen
// states. On Wayland Qt draws the title bar itself and offers maximise on
// every window; the compositor then insists that the window takes the size
// it configured, and a window that keeps its fixed size ends the whole
// connection with a protocol error. So the window takes the given size for
// as long as the compositor holds it maximised, asks at once to be restored,
// and is fixed again once the normal state has come back.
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
    void stateRequested(Qt::WindowState state);
    void stateApplied();
    void restoreNormal();

    QWidget *window;
    // The fixed size while it is lifted; invalid otherwise.
    QSize fixedSize;
};

} // namespace Velmar
