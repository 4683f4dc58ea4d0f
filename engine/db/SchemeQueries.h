#pragma once

#include "CollectionRegistry.h"
#include "ColorEntry.h"
#include "ColorPage.h"

#include <QList>
#include <QUuid>

#include <vector>

// The colour schemes that a collection lists for a page or a colour. Each
// function opens the collection first and returns its open code (-2, -4,
// -5) on failure. A base colour is named by its page index and its row
// index, counted from 1 in ascending row index of that page.
namespace Velmar {
namespace DB {

// Whether the page has a complementary-neutral scheme page; true when the
// collection cannot be opened (the caller then offers the scheme anyway).
bool pageHasComplementaryNeutralScheme(const QUuid &collection, int pageIndex);

// The scheme pages of a page, each with its rows; a scheme page whose index
// the collection lacks is skipped. out is emptied first.
StoreResult getSchemePages(const QUuid &collection, int pageIndex, int schemeId, QList<ColorPage> &out);

// The scheme rows of a colour, by page order, then row order. Each entry's
// rowIndex is its place within the scheme. A dramatic scheme exists only
// for neutral or white colours, a complementary-neutral one only for rich
// colours; for the others the result is 0 and out stays empty. -1 when the
// base page is missing or the query fails, -10 when rowIndex lies outside
// the base page. out is emptied first.
StoreResult getSchemeRows(const QUuid &collection, int schemeId, int pageIndex, int rowIndex,
                          std::vector<ColorEntry> &out);

// Every row of the scheme pages of a colour, by scheme page order, then row
// index; each entry's pageOrder is its scheme page's place. Only the
// dramatic scheme is limited (to neutral or white colours).
StoreResult getSchemePageRows(const QUuid &collection, int schemeId, int pageIndex, int rowIndex,
                              std::vector<ColorEntry> &out);

// The contrast and wide-contrast rows of a colour for the Sintara schemer:
// wide contrast of page order 0, contrast of page order 0, wide contrast of
// page order 1, then all others.
StoreResult getSintaraSchemeRows(const QUuid &collection, int pageIndex, int rowIndex,
                                 std::vector<ColorEntry> &out);

} // namespace DB
} // namespace Velmar
