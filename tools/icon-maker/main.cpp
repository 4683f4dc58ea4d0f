// Draws the application icon in every size the picker ships, into the
// folder given as the first argument (engine/resources/icons).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
// The icon: a fan of paint chips on a rounded tile.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QColor chips[] = {QColor(214, 76, 58), QColor(236, 168, 54), QColor(118, 170, 92),
                            QColor(64, 132, 186), QColor(122, 86, 160)};
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(246, 243, 236));
        p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.18, s * 0.18);
        const QPointF pivot(s * 0.5, s * 0.86);
        for (int i = 0; i < 5; ++i) {
            p.save();
            p.translate(pivot);
            p.rotate(-44 + i * 22);
            QRectF chip(-s * 0.09, -s * 0.72, s * 0.18, s * 0.66);
            p.setBrush(chips[i]);
            p.setPen(QPen(QColor(60, 50, 40, 90), qMax(1.0, s / 96)));
            p.drawRoundedRect(chip, s * 0.03, s * 0.03);
            p.restore();
        }
        p.setBrush(QColor(60, 50, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(pivot, s * 0.045, s * 0.045);
        p.end();
        image.save(QStringLiteral("%1/chromary-%2.png").arg(dir).arg(size));
    }
    return 0;
}
