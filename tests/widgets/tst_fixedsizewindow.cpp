// A fixed-size window asked to be maximised or shown full screen, as the
// title bar Qt draws on Wayland asks its platform window, or put in that
// state by the platform itself, as a compositor's key or a window manager
// does, takes the state the platform gives it, asks to be restored and is
// fixed at its size again; a platform that enlarges it again at each
// request gets only a few requests.

#include "widgets/FixedSizeWindow.h"

#include <QDialog>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using Velmar::FixedSizeWindow;

class TestFixedSizeWindow : public QObject
{
    Q_OBJECT

private slots:
    void comesBackToItsSize_data();
    void comesBackToItsSize();
    void comesBackAfterThePlatformEnlargesItAgain_data();
    void comesBackAfterThePlatformEnlargesItAgain();
    void asksOnlyAFewTimes();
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

// Notes every state the widget was in.
class StatesSeen : public QObject
{
public:
    explicit StatesSeen(QWidget *widget) { widget->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            seen |= static_cast<QWidget *>(watched)->windowState();
        return false;
    }

    Qt::WindowStates seen;
};

} // namespace

void TestFixedSizeWindow::comesBackToItsSize_data()
{
    QTest::addColumn<bool>("messageBox");
    QTest::addColumn<Qt::WindowState>("state");
    QTest::addColumn<bool>("byPlatform");
    QTest::newRow("dialog maximised") << false << Qt::WindowMaximized << false;
    QTest::newRow("dialog full screen") << false << Qt::WindowFullScreen << false;
    QTest::newRow("message box maximised") << true << Qt::WindowMaximized << false;
    QTest::newRow("dialog maximised by the platform") << false << Qt::WindowMaximized << true;
    QTest::newRow("dialog full screen by the platform") << false << Qt::WindowFullScreen << true;
    QTest::newRow("message box maximised by the platform") << true << Qt::WindowMaximized << true;
}

void TestFixedSizeWindow::comesBackToItsSize()
{
    QFETCH(bool, messageBox);
    QFETCH(Qt::WindowState, state);
    QFETCH(bool, byPlatform);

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

    StatesSeen states(window.get());
    // WHEN the platform window is asked, as the title bar does, or the
    // platform enlarges it on its own
    if (byPlatform)
        enlargeByPlatform(window->windowHandle(), state);
    else
        window->windowHandle()->setWindowStates(state);
    // THEN the window may take the platform's size meanwhile ...
    QTRY_VERIFY2(states.seen & state, "the platform never gave the state");
    // ... and comes back, fixed at its size
    QTRY_COMPARE(window->windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
    QTRY_COMPARE(window->windowState(), Qt::WindowStates(Qt::WindowNoState));
    QTRY_COMPARE(window->size(), fixed);
    QCOMPARE(window->minimumSize(), fixed);
    QCOMPARE(window->maximumSize(), fixed);
}

void TestFixedSizeWindow::comesBackAfterThePlatformEnlargesItAgain_data()
{
    QTest::addColumn<int>("times");
    QTest::newRow("once") << 1;
    QTest::newRow("three times") << 3;
}

void TestFixedSizeWindow::comesBackAfterThePlatformEnlargesItAgain()
{
    QFETCH(int, times);
    const auto window = shownFixedDialog();
    QVERIFY(window);
    EnlargingPlatform platform(window->windowHandle(), times);

    enlargeByPlatform(window->windowHandle(), Qt::WindowMaximized);

    QTRY_COMPARE_WITH_TIMEOUT(platform.requests, times + 1, 8000);
    QTRY_COMPARE(window->windowState(), Qt::WindowStates(Qt::WindowNoState));
    QTRY_COMPARE(window->size(), QSize(320, 200));
    QCOMPARE(window->minimumSize(), QSize(320, 200));
    QCOMPARE(window->maximumSize(), QSize(320, 200));
}

void TestFixedSizeWindow::asksOnlyAFewTimes()
{
    const auto window = shownFixedDialog();
    QVERIFY(window);
    EnlargingPlatform platform(window->windowHandle(), -1);

    enlargeByPlatform(window->windowHandle(), Qt::WindowMaximized);

    // It asks again, then leaves the platform's state alone.
    QTRY_VERIFY(platform.requests >= 2);
    QTest::qWait(3000);
    const int asked = platform.requests;
    QVERIFY2(asked <= 10, qPrintable(QStringLiteral("%1 requests in 3 s").arg(asked)));
    QTest::qWait(1000);
    QCOMPARE(platform.requests, asked);
    QVERIFY(window->windowState() & Qt::WindowMaximized);
    QVERIFY(window->maximumSize() != QSize(320, 200));
}

QTEST_MAIN(TestFixedSizeWindow)
#include "tst_fixedsizewindow.moc"
