#pragma once

#include "CollectionRegistry.h"
#include "ColorPage.h"
#include "Enums.h"

#include <QString>
#include <QStringList>
#include <QUuid>

// Moving through a collection's cards under the mood and exterior filters,
// and the phrase search. Every navigation query tries once in the asked
// direction and once more from the other end, so it wraps around.
namespace Velmar {
namespace DB {

// The lowest filtered segment at or above the given one, else the lowest.
StoreResult findSegment(const QUuid &collection, int segment, int mood, bool exterior, int &foundSegment);
StoreResult findFirstPageIndexOfSegment(const QUuid &collection, int segment, int mood, bool exterior,
                                        int &pageIndex);
StoreResult getFirstPageOfSegment(const QUuid &collection, int segment, int mood, bool exterior,
                                  ColorPage &out);
// The next (previous) filtered page, wrapping at the ends; never the page itself.
StoreResult getAdjacentPage(const QUuid &collection, int pageIndex, Direction direction, int mood,
                            bool exterior, ColorPage &out);
// The same, without reading the page's rows when skipRows is true.
StoreResult getAdjacentPage(const QUuid &collection, int pageIndex, Direction direction, int mood,
                            bool exterior, bool skipRows, ColorPage &out);
// Only the page index of that page; foundPageIndex is -1 until found.
StoreResult findAdjacentPageIndex(const QUuid &collection, int pageIndex, Direction direction, int mood,
                                  bool exterior, int &foundPageIndex);
// A whole-text match, ignoring case, on the searched page names, row names
// or codes. rowIndex stays -1 when a page name matched.
StoreResult searchPhrase(const QUuid &collection, const QString &phrase, int &pageIndex, int &rowIndex,
                         int &segment, int &mood, bool &exterior);
// The searched names and codes, sorted ignoring case. Kept for the next
// caller while the collection's file and the name orders stay the same.
StoreResult getCompletionWords(const QUuid &collection, QStringList &out);
// The same words read from the file every time.
StoreResult buildCompletionWords(const QUuid &collection, QStringList &out);

// Query texts with two open placeholders: the comparison operator and the
// segment (page index).
QString segmentNavigationSql(const QUuid &collection, const QString &selected, int mood, bool exterior);
QString pageNavigationSql(const QUuid &collection, const QString &selected, bool backward, int mood,
                          bool exterior);

} // namespace DB
} // namespace Velmar
