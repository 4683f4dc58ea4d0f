// A fixed-size window asked to be maximised or shown full screen, as the
// title bar Qt draws on Wayland asks its platform window, takes the state
// the platform gives it, asks to be restored and is fixed at its size again.

#include "widgets/FixedSizeWindow.h"

#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <memory>

using Velmar::FixedSizeWindow;

class TestFixedSizeWindow : public QObject
{
    Q_OBJECT

private slots:
    void comesBackToItsSize_data();
    void comesBackToItsSize();
};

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

QTEST_MAIN(TestFixedSizeWindow)
#include "tst_fixedsizewindow.moc"
