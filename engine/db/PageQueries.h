#pragma once

#include "CollectionRegistry.h"
#include "ColorEntry.h"
#include "ColorPage.h"
#include "RowLab.h"

#include <QColor>
#include <QUuid>
#include <QVector>

// Single colours and cards of one collection. Each function opens the
// collection first and returns its open code (-2, -4, -5) on failure.
namespace Velmar {
namespace DB {

// Any row of the collection's file with that id; out is reset first.
StoreResult getRowById(const QUuid &collection, qint64 rowId, ColorEntry &out);
// A row of the collection whose RGB components each lie within 2.
StoreResult findRowByRgbNear(const QUuid &collection, const QColor &color, ColorEntry &out);
StoreResult getRowByIndex(const QUuid &collection, int pageIndex, int rowIndex, ColorEntry &out);
// The stored CIELAB values of every row; 0 also when the query fails.
StoreResult getAllRowsLab(const QUuid &collection, QVector<RowLab> &out);
// True when the collection cannot be opened.
bool hasExteriorPages(const QUuid &collection, int mood);
// The moods 1 to 6 the collection has a page of, as bits 1 << mood, each
// page compared as the navigation queries compare it. Every bit when the
// collection cannot be opened or the query fails: nothing is refused on a
// guess.
int moodsWithPages(const QUuid &collection);
// Distinct segments, ascending; -1 when none.
StoreResult getSegments(const QUuid &collection, QVector<int> &out);
// The page with its rows; out is left as it was on failure.
StoreResult getPageByIndex(const QUuid &collection, int pageIndex, ColorPage &out);
StoreResult getPageById(const QUuid &collection, qint64 pageId, bool skipRows, ColorPage &out);

} // namespace DB
} // namespace Velmar
