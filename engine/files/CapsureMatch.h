#pragma once

#include "db/ColorEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Reading the colour names of a CxF3 file written by a Capsure measuring
// device and matching them in the Capsure collections. Nothing is reported:
// every failure gives an empty result.
namespace Velmar {
namespace CapsureMatch {

// The namespace of the CxF3 core elements; only "Name" attributes of its
// "Object" elements are colour names.
extern const char cxf3CoreNamespace[];

// Larger files are refused unread: the whole file goes into memory.
inline constexpr qint64 maxFileSize = 64 * 1024 * 1024;

// The whole content of the file at path (read-only, text mode). False when
// the path is empty, the file does not exist, is no regular file (a pipe
// there is refused without waiting), does not open or is larger than
// maxFileSize.
bool readFile(const QString &path, QByteArray &content);

// The non-empty "Name" attributes of the CxF3 core "Object" elements, in
// document order. Empty when the content does not parse as XML. The parser
// never touches the network, substitutes no entities and loads no DTD.
QStringList colorNames(const QByteArray &content);

// The rows matching the names in the Capsure collections: one group per
// collection in the collections' priority order, each in the order found,
// without two entries of one row id in a group. Empty when the Capsure
// collections cannot be read.
QVector<DB::ColorEntry> matchList(const QStringList &names);

// readFile, colorNames and matchList in a row.
QVector<DB::ColorEntry> matchesOfFile(const QString &path);

} // namespace CapsureMatch
} // namespace Velmar
