#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

namespace Velmar {
namespace Testing {

// Rows of one page that fail to read, as those of a busy file do. The
// fixture's ROW table is put behind a view that asks rows_readable(PAGE_ID)
// of every row, and the collection's connection gets that function.
namespace RowReadFailures {

// Run on the fixture's builder before it finishes.
QStringList viewStatements();
// Adds rows_readable() to the collection's open connection; false when the
// connection is not open or not SQLite's.
bool install(const QUuid &collection);
// From the given call on (1: at once, 2: after one row) every row of the
// page fails to read, until clear().
void failPage(qint64 pageId, int fromCall = 1);
void clear();

} // namespace RowReadFailures
} // namespace Testing
} // namespace Velmar
