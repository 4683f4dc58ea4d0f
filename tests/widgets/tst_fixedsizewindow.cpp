// A fixed-size window asked to be maximised or shown full screen, as the
// title bar Qt draws on Wayland asks its platform window, takes the state
// the platform gives it, asks to be restored and is fixed at its size
// again; a platform that enlarges it again at each request gets only a few
// requests. Each case runs as on X11 and as on Wayland, where the widget
// holds the size and the platform window's limits stay open. (How a
// compositor's own maximise comes back is shown by the end-to-end cases.)

#include "widgets/FixedSizeWindow.h"

#include <QDialog>
#include <QMessageBox>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

using Velmar::FixedSizeWindow;

class TestFixedSizeWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void comesBackToItsSize_data();
    void comesBackToItsSize();
    void asksAgainWhenIgnored_data();
    void asksAgainWhenIgnored();
    void asksOnlyAFewTimes_data();
    void asksOnlyAFewTimes();
    void messageBoxKeepsLimitsOpen();
    void takesItsSizeBackOnlyAFewTimes();
};

namespace {

// The platform window put in the state as a compositor does it: the window
// hears of the state only from the platform, never as its own request.
void enlargeByPlatform(QWindow *handle, Qt::WindowState state)
{
    const QSignalBlocker blocker(handle);
    handle->setWindowStates(state);
}

std::unique_ptr<QDialog> shownFixedDialog()
{
    auto window = std::make_unique<QDialog>();
    window->setFixedSize(320, 200);
    FixedSizeWindow::keep(window.get());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// Answers each request to leave the enlarged state (the platform reporting
// the normal state) by enlarging the window again, the first `times` of
// them (all of them when negative).
class EnlargingPlatform : public QObject
{
public:
    EnlargingPlatform(QWindow *handle, int times)
        : handle(handle)
        , timesLeft(times)
    {
        handle->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::WindowStateChange || !event->spontaneous()
            || handle->windowStates() != Qt::WindowNoState)
            return false;
        ++requests;
        if (timesLeft != 0) {
            if (timesLeft > 0)
                --timesLeft;
            QTimer::singleShot(0, this, [this] { enlargeByPlatform(this->handle, Qt::WindowMaximized); });
        }
        return false;
    }

    int requests = 0;

private:
    QWindow *handle;
    int timesLeft;
};

// Leaves the first request to leave the enlarged state unanswered: the
// window never hears that the platform took it, and the platform (as Qt's
// Wayland plug-in does) drops a request for the state it was asked for last
// until it has been asked for another.
class IgnoringPlatform : public QObject
{
public:
    explicit IgnoringPlatform(QWindow *handle)
    {
        handle->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowStateChange || !event->spontaneous())
            return false;
        if (static_cast<QWindow *>(watched)->windowStates() != Qt::WindowNoState) {
            restatedSinceIgnored = ignored;
            return false;
        }
        if (!ignored) {
            ignored = true;
            return true;
        }
        return !restatedSinceIgnored;
    }

    bool ignored = false;
    bool restatedSinceIgnored = false;
};

// Both ways a fixed size is kept, by the platform window's limits (X11) or
// by the widget's (Wayland).
void addPlatformRows(const char *name)
{
    QTest::newRow(qPrintable(QStringLiteral("%1, limits on the platform window").arg(QLatin1String(name)))) << false;
    QTest::newRow(qPrintable(QStringLiteral("%1, held by the widget").arg(QLatin1String(name)))) << true;
}

const QSize openMaximum(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

} // namespace

void TestFixedSizeWindow::cleanup()
{
    Velmar::FixedSizeWindowTesting::sizeHeldByWidget = false;
}

void TestFixedSizeWindow::comesBackToItsSize_data()
{
    QTest::addColumn<bool>("messageBox");
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("dialog maximised") << false << Qt::WindowMaximized;
    QTest::newRow("dialog full screen") << false << Qt::WindowFullScreen;
    QTest::newRow("message box maximised") << true << Qt::WindowMaximized;
}

void TestFixedSizeWindow::comesBackToItsSize()
{
    QFETCH(bool, messageBox);
    QFETCH(Qt::WindowState, state);

    std::unique_ptr<QDialog> window;
    if (messageBox)
        window = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Caption"), QStringLiteral("Text"));
    else
        window = std::make_unique<QDialog>();
    if (!messageBox)
        window->setFixedSize(320, 200);
    FixedSizeWindow::keep(window.get());
    FixedSizeWindow::keep(window.get());
    QCOMPARE(window->findChildren<FixedSizeWindow *>().size(), 1);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QSize fixed = window->size();
    QCOMPARE(window->minimumSize(), fixed);
    QCOMPARE(window->maximumSize(), fixed);

    // WHEN the platform window is asked, as the title bar does
    window->windowHandle()->setWindowStates(state);
    // THEN the window may take the platform's size meanwhile ...
    QTRY_VERIFY2(window->windowState() & state, "the platform never gave the state");
    // ... and comes back, fixed at its size
    QTRY_COMPARE(window->windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
    QTRY_COMPARE(window->windowState(), Qt::WindowStates(Qt::WindowNoState));
    QTRY_COMPARE(window->size(), fixed);
    QCOMPARE(window->minimumSize(), fixed);
    QCOMPARE(window->maximumSize(), fixed);
}

void TestFixedSizeWindow::asksAgainWhenIgnored_data()
{
    QTest::addColumn<bool>("heldByWidget");
    addPlatformRows("maximised");
}

void TestFixedSizeWindow::asksAgainWhenIgnored()
{
    QFETCH(bool, heldByWidget);
    Velmar::FixedSizeWindowTesting::sizeHeldByWidget = heldByWidget;
    const auto window = shownFixedDialog();
    QVERIFY(window);
    IgnoringPlatform platform(window->windowHandle());

    enlargeByPlatform(window->windowHandle(), Qt::WindowMaximized);

    // The first request goes unanswered; a later one, stated anew from the
    // platform's state, brings the window back.
    QTRY_VERIFY(platform.ignored);
    QTRY_COMPARE_WITH_TIMEOUT(window->maximumSize(), QSize(320, 200), 5000);
    QVERIFY(platform.restatedSinceIgnored);
    QCOMPARE(window->windowState(), Qt::WindowStates(Qt::WindowNoState));
    QTRY_COMPARE(window->size(), QSize(320, 200));
}

void TestFixedSizeWindow::asksOnlyAFewTimes_data()
{
    QTest::addColumn<bool>("heldByWidget");
    addPlatformRows("enlarged again at each request");
}

void TestFixedSizeWindow::asksOnlyAFewTimes()
{
    QFETCH(bool, heldByWidget);
    Velmar::FixedSizeWindowTesting::sizeHeldByWidget = heldByWidget;
    const auto window = shownFixedDialog();
    QVERIFY(window);
    EnlargingPlatform platform(window->windowHandle(), -1);

    enlargeByPlatform(window->windowHandle(), Qt::WindowMaximized);

    // It asks again, then leaves the platform's state alone.
    QTRY_VERIFY(platform.requests >= 2);
    QTest::qWait(2000);
    const int asked = platform.requests;
    QVERIFY2(asked <= 10, qPrintable(QStringLiteral("%1 requests in 2 s").arg(asked)));
    QVERIFY(window->windowState() & Qt::WindowMaximized);
    QVERIFY(window->maximumSize() != QSize(320, 200));
    // The platform enlarges it anew within the period: no request either.
    enlargeByPlatform(window->windowHandle(), Qt::WindowFullScreen);
    QTest::qWait(1500);
    QCOMPARE(platform.requests, asked);
}

void TestFixedSizeWindow::messageBoxKeepsLimitsOpen()
{
    Velmar::FixedSizeWindowTesting::sizeHeldByWidget = true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Caption"), QStringLiteral("Text"));
    FixedSizeWindow::keep(&box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QWindow *handle = box.windowHandle();
    const QSize fixed = box.size();
    QCOMPARE(box.maximumSize(), fixed);
    QCOMPARE(handle->maximumSize(), openMaximum);

    // A platform that keeps it maximised.
    EnlargingPlatform platform(handle, -1);
    enlargeByPlatform(handle, Qt::WindowMaximized);
    QTRY_VERIFY(platform.requests >= 2);
    QTRY_VERIFY(box.windowState() & Qt::WindowMaximized);
    // A layout while it is enlarged fixes the box's size anew: the platform
    // window's limits open again, so that the platform's size is taken.
    box.setText(QStringLiteral("A longer text that the box lays out anew"));
    QTRY_COMPARE(handle->maximumSize(), openMaximum);
    QCOMPARE(handle->minimumSize(), QSize(0, 0));
}

void TestFixedSizeWindow::takesItsSizeBackOnlyAFewTimes()
{
    // A compositor whose configured size the window never fits (limits in
    // other units than its own) answers each size the window takes back with
    // its own size again: the window takes its size back a few times, then
    // leaves it, so that no configure loop runs.
    Velmar::FixedSizeWindowTesting::sizeHeldByWidget = true;
    const auto window = shownFixedDialog();
    QVERIFY(window);
    QWindow *handle = window->windowHandle();
    const QSize other(314, 167);
    int takenBack = 0;
    struct Insisting : QObject
    {
        std::function<void()> taken;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize && static_cast<QResizeEvent *>(event)->size() == QSize(320, 200))
                taken();
            return false;
        }
    } compositor;
    compositor.taken = [&] {
        ++takenBack;
        QTimer::singleShot(0, handle, [handle, other] { handle->resize(other); });
    };
    window->installEventFilter(&compositor);
    handle->resize(other);

    QTRY_VERIFY(takenBack >= 1);
    QTest::qWait(1500);
    const int taken = takenBack;
    QVERIFY2(taken <= 5, qPrintable(QStringLiteral("the size taken back %1 times in 1.5 s").arg(taken)));
    QTest::qWait(500);
    QCOMPARE(takenBack, taken);
}

QTEST_MAIN(TestFixedSizeWindow)
#include "tst_fixedsizewindow.moc"
