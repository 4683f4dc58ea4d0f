#pragma once

#include <QUuid>

namespace Preview {

// Picks what a scheme preview shows, from the environment:
//   VELMAR_PREVIEW_COLLECTION  collection name or system id (default: the given one)
//   VELMAR_PREVIEW_PAGE, VELMAR_PREVIEW_ROW  page and row index (default: stored)
//   VELMAR_PREVIEW_SCHEME      scheme kind 1..9 (default: the first the collection lists)
//   VELMAR_PREVIEW_SUBKIND     neutral sub-kind 7, 8 or 9 (default: stored)
// Stores the choice in the per-user settings and returns the collection.
QUuid selectFromEnvironment(const QUuid &fallback);

} // namespace Preview
