// A fixed-size window asked to be maximised or shown full screen, as the
// title bar Qt draws on Wayland asks its platform window, takes the state
// the platform gives it, asks to be restored and is fixed at its size
// again; a platform that enlarges it again at each request gets only a few
// requests. (How a compositor's own maximise comes back is shown by the
// end-to-end cases under weston.)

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

} // namespace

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
