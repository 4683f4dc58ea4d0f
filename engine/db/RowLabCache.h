#pragma once

#include <QSharedPointer>
#include <QColor>
#include <QUuid>

namespace Velmar {

class LabColumns;

namespace DB {

// The stored CIELAB values of a collection's rows (getAllRowsLab, in its
// order) as columns for the nearest-colour search. Read once and kept until
// the file that the collection's connection reads changes (fileVersionOf:
// a change in place, or the connection opened again after the file was
// replaced) or the engine starts again. Never null; empty when the
// collection cannot be read, and then read again on the next call. GUI
// thread only.
QSharedPointer<const LabColumns> rowsLabColumns(const QUuid &collection);

// False only when no row of the collection has red, green and blue each
// within 2 of the colour's, so that findRowByRgbNear would find nothing: told
// from the rows' colours kept with the columns. True whenever that cannot be
// told for certain (nothing kept, a value SQLite would read otherwise).
bool mayHaveRowByRgbNear(const QUuid &collection, const QColor &color);

// Forgets every kept collection; engine start-up calls it.
void dropRowsLabColumns();

} // namespace DB
} // namespace Velmar
