#include "ThemeLookups.h"

#include "db/CollectionRegistry.h"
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

// What one collection's theme images and texts gave, kept while its file
// stays the same: a picker asks for the same few dozen items every time it
// opens, and the collection files are only read.
struct CollectionLookups
{
    DB::FileVersion version;
    QHash<QString, QImage> images; // a null image: nothing usable stored
    QHash<QString, QString> texts;
};

// The kept look-ups of the collection, emptied when its file is another or
// has changed since; null when the collection cannot be opened, so that
// nothing is kept for it.
CollectionLookups *lookupsOf(const QUuid &collection)
{
    if (DB::openCollection(collection) != DB::ResultOk)
        return nullptr;
    static QHash<QUuid, CollectionLookups> cache;
    CollectionLookups &lookups = cache[collection];
    const DB::FileVersion version = DB::fileVersionOf(collection);
    if (lookups.version != version) {
        lookups = CollectionLookups();
        lookups.version = version;
    }
    return &lookups;
}

// Collection files come from outside: a few bytes may declare a huge
// picture, which is refused like an undecodable one.
QImage boundedDecode(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The declared size refuses most such pictures before Qt would warn
    // about them on the host's stderr; the limit catches the rest.
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() * 4 > qint64(maxDecodedMegabytes) << 20)
        return QImage();
    reader.setAllocationLimit(maxDecodedMegabytes);
    return reader.read();
}

QImage storedImage(const QUuid &collection, const QString &key)
{
    QByteArray data;
    if (DB::getThemeItem(collection, key, data) != DB::ResultOk)
        return QImage();
    return boundedDecode(data);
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
    const QImage image = boundedDecode(data);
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
    CollectionLookups *lookups = lookupsOf(collection);
    if (!lookups)
        return DB::getLocaleString(collection, key);
    const auto found = lookups->texts.constFind(key);
    if (found != lookups->texts.constEnd())
        return found.value();
    const QString text = DB::getLocaleString(collection, key);
    lookups->texts.insert(key, text);
    return text;
}

QString localizedOr(const QUuid &collection, const QString &key, const QString &fallback)
{
    const QString text = localized(collection, key);
    return text.isEmpty() || text == key ? fallback : text;
}

QImage themeImage(const QUuid &collection, const QString &key, const QSize &fallbackSize)
{
    QImage image;
    if (CollectionLookups *lookups = lookupsOf(collection)) {
        const auto found = lookups->images.constFind(key);
        if (found != lookups->images.constEnd()) {
            image = found.value();
        } else {
            image = storedImage(collection, key);
            lookups->images.insert(key, image);
        }
    } else {
        image = storedImage(collection, key);
    }
    if (!image.isNull())
        return image;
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
