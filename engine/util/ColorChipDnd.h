#pragma once

#include "db/ColorEntry.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QUuid>
#include <Qt>

class QMimeData;
class QWidget;

// Colour chips dragged between the picker's widgets. A chip travels as a
// JSON object under one MIME type, in one of two kinds:
//   database colour: { "collectuionUuid" : "{uuid}", "colorId" : id, "from" : n }
//   plain colour:    { "colorName1" : "..", "colorName2" : "..", "colorRgb" : argb, "from" : n }
// The key "collectuionUuid" is spelt so on purpose: other windows' drops
// carry it that way.
namespace Velmar {
namespace ColorChipDnd {

// The widget that a chip was dragged from, the payload's "from".
enum DragSource {
    DragSourceNone = 0,        // no payload, or "from" outside 1..4
    DragSourceCardRoller = 1,
    DragSourceColorSchemer = 2, // both colour schemers
    DragSourceMyPalette = 3,
    DragSourceColorTrendset = 4 // always a plain colour
};

// "delvo.prane.vexa/color.chip.dnd.info"
QString mimeType();

// True when data is not null and carries an entry of the chip MIME type.
bool hasColorChipInfo(const QMimeData *data);

// The payload texts of the two kinds. colorRgb is QColor::rgb, so its top
// byte is always 0xFF.
QString encodeColorEntry(int source, const QUuid &collection, const DB::ColorEntry &entry);
QString encodeRgbColor(int source, const QColor &color, const QString &name1,
                       const QString &name2);

// The 128 x 64 drag picture: a gradient in the colour's red, green and
// blue, fading from opaque at the top left, with the label in black italics
// right-aligned 2 pixels inside the top and right edges.
QPixmap dragPixmap(const QColor &color, const QString &label);

// Run the drag (a nested event loop until drop or cancel) and return its
// action. The QDrag is a child of dragSource and is not deleted here.
Qt::DropAction startColorEntryDrag(QWidget *dragSource, int source, const QUuid &collection,
                                   const DB::ColorEntry &entry, Qt::DropActions supported,
                                   Qt::DropAction defaultAction);
Qt::DropAction startRgbColorDrag(QWidget *dragSource, int source, const QColor &color,
                                 const QString &label, const QString &name1,
                                 const QString &name2, Qt::DropActions supported,
                                 Qt::DropAction defaultAction);

// The decoders read either kind without checking which one it is. For data
// that carries no readable payload (null, another MIME type, broken JSON)
// they return 0 (dragSource) or -1 and leave their out-arguments alone;
// missing or mistyped keys read as their defaults.

// "from" when it is 1..4, else DragSourceNone.
int dragSource(const QMimeData *data);
// Sets collection from "collectuionUuid" and returns getRowById's result for
// "colorId" (0 when the row was read into entry).
int colorEntryFromMime(const QMimeData *data, QUuid &collection, DB::ColorEntry &entry);
// The opaque colour of "colorRgb" (black when missing); 0.
int rgbFromMime(const QMimeData *data, QColor &color);
// "colorName1" and "colorName2", empty when missing; 0.
int namesFromMime(const QMimeData *data, QString &name1, QString &name2);

} // namespace ColorChipDnd
} // namespace Velmar
