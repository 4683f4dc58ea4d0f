/*
 * Builds and reads the colour-chip drag payload. The two encoders turn a database entry or a plain
 * colour into the text of a JSON object, and the two start functions pair that text with a
 * gradient picture and run a QDrag. On the drop side each decoder goes through readPayload, which
 * checks the MIME type, cuts the bytes at the first NUL and decodes the JSON before any key is
 * looked up. Both kinds carry "from", so dragSource works on either.
 */
#include "ColorChipDnd.h"

#include "Fonts.h"
#include "JsonCodec.h"
#include "db/PageQueries.h"

#include <QDrag>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QTextOption>
#include <QVariantMap>
#include <QWidget>

namespace Velmar {
namespace ColorChipDnd {

namespace {

const QString keyFrom = QStringLiteral("from");
// Misspelt in every payload ever written; drops from other windows use it.
const QString keyCollection = QStringLiteral("collectuionUuid");
const QString keyColorId = QStringLiteral("colorId");
const QString keyRgb = QStringLiteral("colorRgb");
const QString keyName1 = QStringLiteral("colorName1");
const QString keyName2 = QStringLiteral("colorName2");

// Every drag picture has this size; the gradient's end point and the label box are worked out from
// it.
const QSize pixmapSize(128, 64);

// The payload as a map; false when the data carries none that decodes.
bool readPayload(const QMimeData *data, QVariantMap &payload)
{
    if (!hasColorChipInfo(data))
        return false;
    QByteArray bytes = data->data(mimeType());
    // Whatever follows a NUL byte is dropped, so a payload sent with a terminating NUL still
    // decodes as its JSON text alone.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    QString text = QString::fromUtf8(bytes);
    // An entry without bytes is broken JSON, not the null text that the
    // reader would take for an empty value.
    if (text.isNull())
        text = QStringLiteral("");

    bool ok = false;
    const QVariant value = JsonCodec::decode(text, ok);
    if (!ok)
        return false;
    // JSON that decodes to something other than an object still counts as read. The map is then
    // empty, so each key gives its default; for example, dragSource returns DragSourceNone.
    payload = value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
    return true;
}

Qt::DropAction runDrag(QWidget *dragSource, const QPixmap &pixmap, const QString &payload,
                       Qt::DropActions supported, Qt::DropAction defaultAction)
{
    auto *drag = new QDrag(dragSource);
    drag->setPixmap(pixmap);
    // The drag takes over this QMimeData. Only the chip MIME type is set, so targets that accept
    // only text or colours are not offered the drop.
    auto *mimeData = new QMimeData;
    mimeData->setData(mimeType(), payload.toUtf8());
    drag->setMimeData(mimeData);
    return drag->exec(supported, defaultAction);
}

} // namespace

QString mimeType()
{
    return QStringLiteral("delvo.prane.vexa/color.chip.dnd.info");
}

bool hasColorChipInfo(const QMimeData *data)
{
    return data && data->hasFormat(mimeType());
}

QString encodeColorEntry(int source, const QUuid &collection, const DB::ColorEntry &entry)
{
    QVariantMap payload;
    payload.insert(keyFrom, source);
    payload.insert(keyCollection, collection.toString());
    // Only the row id travels; the colour itself is looked up again on drop through getRowById.
    payload.insert(keyColorId, qint64(entry.id));
    return QString::fromUtf8(JsonCodec::encode(payload));
}

QString encodeRgbColor(int source, const QColor &color, const QString &name1, const QString &name2)
{
    QVariantMap payload;
    payload.insert(keyFrom, source);
    // Stored as unsigned, so an opaque alpha byte does not turn the number negative.
    payload.insert(keyRgb, uint(color.rgb()));
    payload.insert(keyName1, name1);
    payload.insert(keyName2, name2);
    return QString::fromUtf8(JsonCodec::encode(payload));
}

QPixmap dragPixmap(const QColor &color, const QString &label)
{
    QPixmap pixmap(pixmapSize);
    pixmap.fill(Qt::transparent);

    const int red = color.red();
    const int green = color.green();
    const int blue = color.blue();
    // The gradient runs from the top left to a point 16 pixels in on the bottom edge, so it falls
    // almost straight down. Its alpha goes 255, then 208 at 65%, then 160.
    QLinearGradient gradient(QPointF(0, 0), QPointF(16, pixmapSize.height() - 1));
    gradient.setColorAt(0.0, QColor(red, green, blue, 255));
    gradient.setColorAt(0.65, QColor(red, green, blue, 208));
    gradient.setColorAt(1.0, QColor(red, green, blue, 160));

    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), gradient);
    painter.setFont(italicFont(2));
    painter.setPen(QColor(0, 0, 0, 255));
    // Inset 2 pixels on each side of 128 x 64, giving a 124 x 60 box.
    const QRectF labelRect(2, 2, pixmap.width() - 4, pixmap.height() - 4);
    const QTextOption option(Qt::AlignRight | Qt::AlignTop);
    // Twice on the same spot: the antialiased edges come out darker.
    painter.drawText(labelRect, label, option);
    painter.drawText(labelRect, label, option);
    return pixmap;
}

Qt::DropAction startColorEntryDrag(QWidget *dragSource, int source, const QUuid &collection,
                                   const DB::ColorEntry &entry, Qt::DropActions supported,
                                   Qt::DropAction defaultAction)
{
    // The picture uses the entry's own RGB, with entry.code() as its label.
    return runDrag(dragSource, dragPixmap(QColor(entry.red, entry.green, entry.blue), entry.code()),
                   encodeColorEntry(source, collection, entry), supported, defaultAction);
}

Qt::DropAction startRgbColorDrag(QWidget *dragSource, int source, const QColor &color,
                                 const QString &label, const QString &name1,
                                 const QString &name2, Qt::DropActions supported,
                                 Qt::DropAction defaultAction)
{
    return runDrag(dragSource, dragPixmap(color, label), encodeRgbColor(source, color, name1, name2),
                   supported, defaultAction);
}

int dragSource(const QMimeData *data)
{
    QVariantMap payload;
    if (!readPayload(data, payload))
        return DragSourceNone;
    // A missing "from" reads as 0 and gives DragSourceNone, and so does any value outside 1..4,
    // such as 5.
    const int from = payload.value(keyFrom, 0).toInt();
    return from >= DragSourceCardRoller && from <= DragSourceColorTrendset ? from : DragSourceNone;
}

int colorEntryFromMime(const QMimeData *data, QUuid &collection, DB::ColorEntry &entry)
{
    QVariantMap payload;
    if (!readPayload(data, payload))
        return -1;
    // collection is assigned before the row lookup, so it changes even when getRowById then fails.
    collection = QUuid::fromString(payload.value(keyCollection, QUuid().toString()).toString());
    // A missing colorId reads as 0 and is passed to getRowById unchanged.
    const qint64 rowId = payload.value(keyColorId, 0).toLongLong();
    return DB::getRowById(collection, rowId, entry);
}

int rgbFromMime(const QMimeData *data, QColor &color)
{
    QVariantMap payload;
    if (!readPayload(data, payload))
        return -1;
    // QColor(QRgb) ignores the top byte: the colour is always opaque.
    color = QColor(QRgb(payload.value(keyRgb, 0).toInt()));
    return 0;
}

int namesFromMime(const QMimeData *data, QString &name1, QString &name2)
{
    QVariantMap payload;
    if (!readPayload(data, payload))
        return -1;
    // These keys are read whatever kind the payload is; a database-colour payload gives two empty
    // names.
    name1 = payload.value(keyName1, QString()).toString();
    name2 = payload.value(keyName2, QString()).toString();
    return 0;
}

} // namespace ColorChipDnd
} // namespace Velmar
