#pragma once

#include "db/ColorEntry.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QUuid>
#include <QVector>

// My palette's files: the XML palette file (written as version 3.0, read as
// 2.0 and 3.0) and the plain text export. The widget decides which chips go
// out and what a load does to the grid; this reads and writes the bytes.
namespace Velmar {
namespace PaletteFile {

// Larger files are not read at all: a palette holds 24 chips.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;

// One chip of a file: its cell (x column 0..5, y row 0..3), the collection
// its colour belongs to and the colour's row. When written, pageIndex is the
// PAGE_INDEX of the row's page.
struct Chip
{
    QPoint cell;
    QUuid collection;
    DB::ColorEntry row;
    int pageIndex = -1;
};

// What a file brings into My palette once its version and system passed.
struct Content
{
    QString description;
    QVector<Chip> chips; // in document order, one per cell
    int listedChips = 0; // chip elements in the file, found or not
    // The chips left out, by reason: their collection is not installed
    // here; their colour is no longer found (or its code differs); their
    // cell or entry cannot be read; a later chip found for the same cell
    // took their place.
    int collectionMissing = 0;
    int colourNotFound = 0;
    int unreadable = 0;
    int replacedInCell = 0;
    int leftOut() const { return collectionMissing + colourNotFound + unreadable + replacedInCell; }
};

// The whole version 3.0 file, byte-order mark included.
QByteArray xmlBytes(const QString &description, const QVector<Chip> &chips);
// The text export with its byte-order mark: one "collection name : CODE"
// line per chip (the CODE alone when the chip's collection cannot be read).
// Empty when there is no chip.
QByteArray textBytes(const QVector<Chip> &chips);

// Replaces the file at path with bytes only once all of them are on disk;
// on any failure the old file stays as it was. A folder that refuses new
// files while the file itself is writable gets the bytes written into the
// file in place, where they count as written once flushed, synced and
// closed without complaint; when any of that fails the old bytes are
// written back. A path that names anything but a regular file (a folder,
// a pipe, a socket, a device) is left alone. False on failure, with the
// reason in error.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// The whole file; false when it is missing, unreadable, no regular file
// or larger than maxFileSize, with the reason, in words for the user, in
// error. Nothing waits: a pipe at the path is refused unopened.
bool readFile(const QString &path, QByteArray &content, QString *error = nullptr);

// Parses a palette file and looks its chips up in the store. False when the
// document does not parse, has another root, or its version or system is
// refused; then out is untouched, My palette must not change, and error
// says why in words for the user. Chips that cannot be found, whose code
// differs or whose cell lies outside the grid are left out. libxml2 reports
// nothing to the process-wide error handlers, which belong to the host.
bool parse(const QByteArray &content, Content &out, QString *error = nullptr);

} // namespace PaletteFile
} // namespace Velmar
