#pragma once

#include "CollectionRegistry.h"
#include "ColorEntry.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

// Look-ups across collections. They run on the connection of the global
// collection's file and so see only the collections stored in that file;
// the collection ids they deliver are database ids of that file. Nothing
// is logged.
namespace Velmar {
namespace DB {

// Database ids of the Capsure-enabled collections, lowest priority value
// first. 0, -1 when the query fails, or the global collection's open code.
StoreResult getCapsureCollectionIds(QVector<qint64> &out);

// The rows of the Capsure collections whose code or one of the searched
// names (the row name search order of the collection loaded last) equals
// colorName ignoring ASCII case, by collection priority. A row reachable
// through several Capsure collections comes once per collection, with that
// collection's id. 0 also without a match.
StoreResult findCapsureMatches(const QString &colorName, QVector<ColorEntry> &out);

// The same for many names on one prepared statement (a scan names dozens):
// out[i] holds the matches of colorNames[i], empty when its query failed.
// The open code, -1 when the statement cannot be prepared, else 0.
StoreResult findCapsureMatches(const QStringList &colorNames, QVector<QVector<ColorEntry>> &out);

// A row of an enabled collection (any "collection.enabled" value but 0)
// with exactly this RGB value, or this code ignoring case. When several
// collections hold one, the collection with the lowest order wins. These
// do not open the global collection: they answer -1 until some store call
// has opened a collection of its file. -1 also without a match; out is
// reset first.
StoreResult findRowByRgbInEnabledCollections(const QColor &color, ColorEntry &out);
StoreResult findRowByCodeInEnabledCollections(const QString &code, ColorEntry &out);

// The registered collection of the global collection's file with that
// database id: the collection of a row that the look-ups above found. Ids
// repeat across files, so the id alone could name a collection elsewhere.
// The null uuid when none.
QUuid globalFileCollectionUuid(qint64 dbId);

} // namespace DB
} // namespace Velmar
