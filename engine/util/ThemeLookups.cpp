#include "ThemeLookups.h"

#include "db/ThemeQueries.h"

#include <QBuffer>
#include <QByteArrayList>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPen>

namespace Velmar {

namespace {

// A texture or theme picture needs a small part of it.
constexpr int maxDecodedMegabytes = 64;

QImage placeholderImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(255, 255, 255, 255));
    QPainter painter(&image);
    QPen pen(QColor(255, 0, 0, 255));
    pen.setWidth(0); // cosmetic: one pixel whatever the transformation
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(1, 1, size.width() - 2, size.height() - 2);
    return image;
}

// One colour component: a decimal whole number in 0..255, else -1.
int colorComponent(const QByteArray &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok && value >= 0 && value <= 255 ? value : -1;
}

} // namespace

// Decoded images by their encoded bytes. The pickers opened in one
// process decode the same few images again and again (the main background
// alone by several widgets); the bytes identify an image whatever collection
// or file it came from.
QImage decodedImage(const QByteArray &data)
{
    static QHash<QByteArray, QImage> decoded;
    static qint64 decodedBytes = 0;
    const auto found = decoded.constFind(data);
    if (found != decoded.constEnd())
        return found.value();
    // Collection files come from outside: a few bytes may declare a huge
    // picture, and the decoded one is kept.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(maxDecodedMegabytes);
    const QImage image = reader.read();
    // Bounded: a process that browses many collections starts over.
    if (decodedBytes + image.sizeInBytes() > 64 * 1024 * 1024) {
        decoded.clear();
        decodedBytes = 0;
    }
    decoded.insert(data, image);
    decodedBytes += image.sizeInBytes();
    return image;
}

QString localized(const QUuid &collection, const QString &key)
{
    return DB::getLocaleString(collection, key);
}

QImage themeImage(const QUuid &collection, const QString &key, const QSize &fallbackSize)
{
    QByteArray data;
    if (DB::getThemeItem(collection, key, data) == DB::ResultOk) {
        const QImage image = decodedImage(data);
        if (!image.isNull())
            return image;
    }
    if (fallbackSize.width() <= 0 || fallbackSize.height() <= 0)
        return QImage();
    return placeholderImage(fallbackSize);
}

QImage globalThemeImage(const QString &key, const QSize &fallbackSize)
{
    return themeImage(DB::globalCollectionUuid, key, fallbackSize);
}

QColor themeColor(const QUuid &collection, const QString &key, const QColor &defaultColor)
{
    QByteArray data;
    if (DB::getThemeItem(collection, key, data) != DB::ResultOk)
        return defaultColor;

    QByteArrayList parts = data.split(',');
    parts.removeAll(QByteArray());
    if (parts.size() != 3 && parts.size() != 4)
        return defaultColor;

    int components[4] = {0, 0, 0, 255};
    for (int i = 0; i < parts.size(); ++i) {
        components[i] = colorComponent(parts.at(i));
        if (components[i] < 0)
            return defaultColor;
    }
    return QColor(components[0], components[1], components[2], components[3]);
}

QColor globalThemeColor(const QString &key, const QColor &defaultColor)
{
    return themeColor(DB::globalCollectionUuid, key, defaultColor);
}

} // namespace Velmar
