#pragma once

#include <QSharedPointer>
#include <QUuid>

namespace Velmar {

class LabColumns;

namespace DB {

// The stored CIELAB values of a collection's rows (getAllRowsLab, in its
// order) as columns for the nearest-colour search. Read once and kept until
// the collection's file changes on disk (size, modification or status-change
// time) or the engine starts again. Never null; empty when the collection
// cannot be read, and then read again on the next call. GUI thread only.
QSharedPointer<const LabColumns> rowsLabColumns(const QUuid &collection);

// Forgets every kept collection; engine start-up calls it.
void dropRowsLabColumns();

} // namespace DB
} // namespace Velmar
