#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUuid>

// The texts, images and colours that each collection brings along. Texts
// and images are read from the collection's database once and kept until
// its file changes; colours are read on every call.
namespace Velmar {

// The collection's text for the key, or the key itself when there is none.
QString localized(const QUuid &collection, const QString &key);
// The collection's text for the key, or fallback when it has none (an
// empty text counts as none): for texts the picker must never show as a
// bare key, such as the names a screen reader speaks.
QString localizedOr(const QUuid &collection, const QString &key, const QString &fallback);

// The collection's theme image. A missing or undecodable item gives a
// placeholder of fallbackSize (white, red outline one pixel inside the
// edge), or a null image when fallbackSize is empty.
QImage themeImage(const QUuid &collection, const QString &key, const QSize &fallbackSize);
// An image decoded from its encoded bytes, kept for the next caller that
// hands over the same bytes; null when they are no image.
QImage decodedImage(const QByteArray &data);
QImage globalThemeImage(const QString &key, const QSize &fallbackSize);

// The collection's theme colour, stored as "r,g,b" or "r,g,b,a" (each
// 0..255, alpha 255 when left out). Anything else gives defaultColor.
QColor themeColor(const QUuid &collection, const QString &key, const QColor &defaultColor);
QColor globalThemeColor(const QString &key, const QColor &defaultColor);

} // namespace Velmar
