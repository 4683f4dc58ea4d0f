/*
 * Checks pixel for pixel that ChipFrame's filled grid lines plus its drawn frame give the same
 * image as a frame stroked with pens. Each row paints the same chips twice, once in place and once
 * shifted, on a patterned background in one of two formats. It does so once with strokeReference
 * and once with fillCached, and requires the two images to match exactly; firstDifference names
 * the first pixel that does not.
 */
#include "widgets/ChipFrame.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using Velmar::ChipFrame;

namespace {

// Shared by both paths; the reference halos reuse it with alpha 24 and 48.
const QColor frameColor(64, 64, 64);

// A background in which every pixel differs from its neighbours, so that
// any difference in how the translucent halos blend shows.
QImage patterned(const QSize &size, QImage::Format format)
{
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y + 91) % 256));
    }
    return image;
}

// The frame and grid lines stroked with pens, as the schemers drew them.
void strokeReference(QPainter &painter, const QVector<QRect> &chips)
{
    painter.setPen(frameColor);
    QRect united;
    for (const QRect &r : chips) {
        // QRect::right() is left + width - 1, so these lines fill the 1 px column to the right of
        // the chip and the row below it, which are the gaps that grid() leaves.
        painter.drawLine(r.right() + 1, r.top(), r.right() + 1, r.bottom() + 1);
        painter.drawLine(r.left(), r.bottom() + 1, r.right() + 1, r.bottom() + 1);
        united |= r;
    }
    // Starts one pixel above and to the left of the union, so the outer rectangle keeps the same 1
    // px spacing from the chips as the grid lines.
    const QRect r(QPoint(united.left() - 1, united.top() - 1), united.bottomRight());
    QColor color = frameColor;
    color.setAlpha(24);
    painter.setPen(color);
    // Both translucent halos lie outside the frame: the fainter one two pixels out with radius 3,
    // the stronger one one pixel out with radius 2. How they blend with the background is what the
    // patterned image exposes.
    painter.drawRoundedRect(r.adjusted(-2, -2, 2, 2), 3, 3);
    color.setAlpha(48);
    painter.setPen(color);
    painter.drawRoundedRect(r.adjusted(-1, -1, 1, 1), 2, 2);
    painter.setPen(frameColor);
    painter.drawRects(&r, 1);
}

void fillCached(QPainter &painter, const QVector<QRect> &chips)
{
    QRect united;
    for (const QRect &r : chips) {
        // Only the grid lines are drawn per chip; the halos and the frame come once, from the
        // union, as in strokeReference.
        ChipFrame::fillGridLines(painter, r, frameColor);
        united |= r;
    }
    ChipFrame::draw(painter, united);
}

// d chips of w x h in each of `lines` lines, 1 px apart, from (left, top).
QVector<QRect> grid(int left, int top, int w, int h, int d, int lines)
{
    // Example: grid(25, 40, 101, 33, 5, 2) puts chips at x 25, 127, 229, 331, 433 and y 40, 74, so
    // the last chip ends at x 533, inside the 640 px background.
    QVector<QRect> chips;
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < d; ++i)
            chips << QRect(left + i * (w + 1), top + line * (h + 1), w, h);
    }
    return chips;
}

QString firstDifference(const QImage &actual, const QImage &expected)
{
    // Both images come from the same background, so the expected size bounds the scan of both; the
    // result is empty only when every pixel agrees.
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("(%1, %2): %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'));
        }
    }
    return QString();
}

} // namespace

class TestChipFrame : public QObject
{
    Q_OBJECT

private slots:
    void sameAsStroked_data();
    void sameAsStroked();
};

void TestChipFrame::sameAsStroked_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QVector<QRect>>("chips");
    QTest::addColumn<QPoint>("secondOffset");

    // Every row runs once per format; the format travels as an int and is cast back in the test.
    const QList<QPair<const char *, QImage::Format>> formats {{"premultiplied", QImage::Format_ARGB32_Premultiplied},
                                                              {"rgb32", QImage::Format_RGB32}};
    for (const auto &format : formats) {
        QTest::addRow("%s: schemer grid 5 x 2", format.first)
            << int(format.second) << grid(25, 40, 101, 33, 5, 2) << QPoint(3, 7);
        QTest::addRow("%s: schemer grid 7 x 3", format.first)
            << int(format.second) << grid(25, 20, 71, 32, 7, 3) << QPoint(-5, 0);
        QTest::addRow("%s: one sintara chip", format.first)
            << int(format.second) << QVector<QRect> {QRect(30, 30, 60, 40)} << QPoint(70, 0);
        // The copy sits one pixel down and right, so its halos blend over the first drawing.
        QTest::addRow("%s: tiny chip", format.first)
            << int(format.second) << QVector<QRect> {QRect(10, 10, 1, 1)} << QPoint(1, 1);
        QTest::addRow("%s: thin chips", format.first)
            << int(format.second) << grid(12, 12, 2, 3, 4, 1) << QPoint(0, 9);
    }
}

// The cached halos and the filled lines give the pixels of the stroked
// frame, also when the same frame is drawn again elsewhere from the cache.
void TestChipFrame::sameAsStroked()
{
    QFETCH(int, format);
    QFETCH(QVector<QRect>, chips);
    QFETCH(QPoint, secondOffset);

    const QImage background = patterned(QSize(640, 200), QImage::Format(format));
    QVector<QRect> moved;
    for (const QRect &r : chips)
        moved << r.translated(secondOffset);

    QImage expected = background;
    QImage actual = background;
    {
        // The painters end when this block closes, so all painting is finished before the images
        // are compared.
        QPainter reference(&expected);
        strokeReference(reference, chips);
        strokeReference(reference, moved);
        QPainter cached(&actual);
        fillCached(cached, chips);
        fillCached(cached, moved);
    }
    // Fails early with a clear message when the cached path left the background untouched.
    QVERIFY2(actual != background, "nothing drawn");
    const QString difference = firstDifference(actual, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_MAIN(TestChipFrame)
#include "tst_chipframe.moc"
