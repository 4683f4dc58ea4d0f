/*
 * Checks topLeftOver, which returns the top-left point for a window of a given size shown over a
 * host rectangle on a list of screens. Each data row gives the screens, the host rectangle, the
 * window size and the expected point, and the one test function fetches and compares them. The
 * rows cover plain centring, clamping into a screen's usable area, picking the screen that holds
 * the host's centre, falling back to the first listed screen, windows larger than a screen, and an
 * empty screen list.
 */
#include "platform/WindowPlacement.h"

#include <QtTest>

// The picker over its host window: centred over it, and moved onto the
// screen that holds the host window's centre when centring would put part
// of it off that screen's usable area.

using Velmar::WindowPlacement::Screen;
using Screens = QList<Screen>;

// Registers Screen with the meta-type system so that QList<Screen> can serve as a test data
// column.
Q_DECLARE_METATYPE(Screen)

namespace {

const QSize picker(800, 600);

// A full-HD screen at the given place with a 32-pixel panel along its top.
Screen withTopPanel(int x, int y)
{
    // The usable area starts 32 pixels lower and is 32 shorter, so on a screen at y 0 a 600-row
    // picker can start no lower than 32 + 1048 − 600 = 480.
    return Screen {QRect(x, y, 1920, 1080), QRect(x, y + 32, 1920, 1048)};
}

} // namespace

class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void topLeftOver_data();
    void topLeftOver();
};

void tst_WindowPlacement::topLeftOver_data()
{
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QRect>("over");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");

    const Screens one {withTopPanel(0, 0)};
    // The second screen right of the first, its top lower by 200 pixels.
    const Screens two {withTopPanel(0, 0), withTopPanel(1920, 200)};
    const QSize small(200, 150);

    QTest::newRow("room all round: centred") << one << QRect(QPoint(560, 240), QSize(800, 600)) << picker
                                             << QPoint(560, 240);
    QTest::newRow("small host, top-left corner") << one << QRect(QPoint(0, 32), small) << picker << QPoint(0, 32);
    // The host centre (1820, 107) puts the centred picker at (1420, −193); clamping into the
    // usable area gives x 1920 − 800 = 1120 and y 32.
    QTest::newRow("small host, top-right corner") << one << QRect(QPoint(1720, 32), small) << picker
                                                  << QPoint(1120, 32);
    QTest::newRow("small host, bottom-left corner") << one << QRect(QPoint(0, 930), small) << picker
                                                    << QPoint(0, 480);
    QTest::newRow("small host, bottom-right corner") << one << QRect(QPoint(1720, 930), small) << picker
                                                     << QPoint(1120, 480);
    QTest::newRow("near one edge: moved along that axis only") << one << QRect(QPoint(860, 0), small) << picker
                                                               << QPoint(560, 32);
    QTest::newRow("host partly off screen") << one << QRect(QPoint(-150, 500), QSize(400, 300)) << picker
                                            << QPoint(0, 350);

    QTest::newRow("second screen, top-left corner") << two << QRect(QPoint(1920, 232), small) << picker
                                                    << QPoint(1920, 232);
    QTest::newRow("second screen, top-right corner") << two << QRect(QPoint(3640, 232), small) << picker
                                                     << QPoint(3040, 232);
    QTest::newRow("second screen, bottom-left corner") << two << QRect(QPoint(1920, 1130), small) << picker
                                                       << QPoint(1920, 680);
    QTest::newRow("second screen, bottom-right corner") << two << QRect(QPoint(3640, 1130), small) << picker
                                                        << QPoint(3040, 680);
    QTest::newRow("first screen, beside the second: stays on the first")
        << two << QRect(QPoint(1720, 500), small) << picker << QPoint(1120, 275);
    QTest::newRow("host across both screens: the one of its centre")
        << two << QRect(QPoint(1800, 400), QSize(400, 300)) << picker << QPoint(1920, 250);
    QTest::newRow("centre on no screen: the primary")
        << two << QRect(QPoint(1000, -400), small) << picker << QPoint(700, 32);
    // The first listed screen counts as primary wherever it lies: the centre (1100, 1275) is on
    // neither screen, and the picker is clamped onto the screen at x 1920, with y at most 480.
    QTest::newRow("primary listed first, on the right")
        << Screens {withTopPanel(1920, 0), withTopPanel(0, 0)} << QRect(QPoint(1000, 1200), small) << picker
        << QPoint(1920, 480);

    // The top-left corner, and with it the title bar, stays on the screen.
    const Screens tiny {Screen {QRect(0, 0, 640, 480), QRect(0, 24, 640, 456)}};
    QTest::newRow("larger than the screen, host in the middle")
        << tiny << QRect(QPoint(220, 165), small) << picker << QPoint(0, 24);
    // Centring gives (140, 105), but 800 × 600 exceeds the 640 × 456 usable area, so the upper
    // bound falls below the lower one and the usable area's top-left corner wins.
    QTest::newRow("larger than the screen, host bottom-right")
        << tiny << QRect(QPoint(440, 330), small) << picker << QPoint(0, 24);
    QTest::newRow("larger than the second screen") << Screens {withTopPanel(0, 0), Screen {QRect(1920, 0, 640, 480), QRect(1920, 0, 640, 480)}}
                                                   << QRect(QPoint(2400, 300), small) << picker << QPoint(1920, 0);

    // With no screen the picker is only centred: the host centre (100, 75) minus half of 800 ×
    // 600.
    QTest::newRow("no screen: centred") << Screens() << QRect(QPoint(0, 0), small) << picker << QPoint(-300, -225);
}

void tst_WindowPlacement::topLeftOver()
{
    QFETCH(Screens, screens);
    QFETCH(QRect, over);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);

    QCOMPARE(Velmar::WindowPlacement::topLeftOver(over, size, screens), expected);
}

QTEST_APPLESS_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
