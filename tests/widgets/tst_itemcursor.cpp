/*
 * Checks movedItemCursor, which maps item rectangles, a current index, a Qt key code and a page
 * height to a new index. The cases cover moves in reading order, moves between lines to the item
 * nearest in x, jumps to either end, page moves, and empty or missing input. Each row of
 * moves_data feeds one call in moves.
 */
#include "a11y/ItemCursor.h"

#include <QtTest>

using Velmar::movedItemCursor;

namespace {

// Three lines: three buttons 40 wide at x 100, 200, 300; five chips 50 wide
// from x 0; two chips at x 0 and 60. Lines 30 pixels apart.
QVector<QRect> threeLines()
{
    // Indices 0–2 are the buttons at y 0, 3–7 the chips at y 30 and 8–9 the chips at y 60; the
    // rows below refer to these indices.
    QVector<QRect> items;
    for (int i = 0; i < 3; ++i)
        items << QRect(100 + 100 * i, 0, 40, 20);
    for (int i = 0; i < 5; ++i)
        items << QRect(60 * i, 30, 50, 20);
    for (int i = 0; i < 2; ++i)
        items << QRect(60 * i, 60, 50, 20);
    return items;
}

// One item to a line, 30 pixels apart.
QVector<QRect> column(int count)
{
    QVector<QRect> items;
    for (int i = 0; i < count; ++i)
        items << QRect(0, 30 * i, 50, 20);
    return items;
}

} // namespace

class TestItemCursor : public QObject
{
    Q_OBJECT

private slots:
    void moves_data()
    {
        QTest::addColumn<QVector<QRect>>("items");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("pageHeight");
        QTest::addColumn<int>("expected");

        const QVector<QRect> lines = threeLines();
        QTest::newRow("right") << lines << 0 << int(Qt::Key_Right) << 0 << 1;
        // Index 2 ends the first line, so Right goes on to 3, the first chip of the next line.
        QTest::newRow("right across a line's end") << lines << 2 << int(Qt::Key_Right) << 0 << 3;
        QTest::newRow("right stops at the end") << lines << 9 << int(Qt::Key_Right) << 0 << 9;
        QTest::newRow("left stops at the start") << lines << 0 << int(Qt::Key_Left) << 0 << 0;
        // Item 1 spans x 200–240, and chip 6 (180–230) lies nearer in x than chip 7 (240–290).
        // Likewise 0 (100–140) goes to 5 (120–170) rather than 4 (60–110), and 7 goes to 9
        // (60–110), the nearer of the short line's two.
        QTest::newRow("down to the nearest in x") << lines << 1 << int(Qt::Key_Down) << 0 << 6;
        QTest::newRow("down from the first button") << lines << 0 << int(Qt::Key_Down) << 0 << 5;
        QTest::newRow("down to a shorter line") << lines << 7 << int(Qt::Key_Down) << 0 << 9;
        QTest::newRow("down stops at the last line") << lines << 8 << int(Qt::Key_Down) << 0 << 8;
        QTest::newRow("up to the buttons") << lines << 3 << int(Qt::Key_Up) << 0 << 0;
        QTest::newRow("up stops at the first line") << lines << 2 << int(Qt::Key_Up) << 0 << 2;
        QTest::newRow("home") << lines << 6 << int(Qt::Key_Home) << 0 << 0;
        QTest::newRow("end") << lines << 1 << int(Qt::Key_End) << 0 << 9;
        // A current index of -1 means no item: Down lands on the first item and End on the last.
        // An empty list gives -1 whatever the current index.
        QTest::newRow("no current item: first") << lines << -1 << int(Qt::Key_Down) << 0 << 0;
        QTest::newRow("no current item: end") << lines << -1 << int(Qt::Key_End) << 0 << 9;
        QTest::newRow("no items") << QVector<QRect>() << 0 << int(Qt::Key_Right) << 0 << -1;
        QTest::newRow("page down without a page") << column(10) << 0 << int(Qt::Key_PageDown) << 0 << 0;
        // Lines are 30 pixels apart, so a 100-pixel page holds three and 0 goes to 3. A 10-pixel
        // page still moves one line, a 0 page moves none, and from 8 the move stops at 9.
        QTest::newRow("page down: lines a page holds") << column(10) << 0 << int(Qt::Key_PageDown) << 100 << 3;
        QTest::newRow("page down: at least a line") << column(10) << 0 << int(Qt::Key_PageDown) << 10 << 1;
        QTest::newRow("page down stops at the last") << column(10) << 8 << int(Qt::Key_PageDown) << 100 << 9;
        QTest::newRow("page up") << column(10) << 9 << int(Qt::Key_PageUp) << 100 << 6;
        QTest::newRow("another key stays") << lines << 4 << int(Qt::Key_A) << 0 << 4;
    }
    void moves()
    {
        QFETCH(QVector<QRect>, items);
        QFETCH(int, current);
        QFETCH(int, key);
        QFETCH(int, pageHeight);
        QFETCH(int, expected);

        QCOMPARE(movedItemCursor(items, current, key, pageHeight), expected);
    }
};

QTEST_GUILESS_MAIN(TestItemCursor)
#include "tst_itemcursor.moc"
