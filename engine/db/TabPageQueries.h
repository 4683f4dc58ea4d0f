#pragma once

#include "CollectionRegistry.h"
#include "ColorTrendsetGroup.h"
#include "Texture.h"
#include "TextureMapEntry.h"

#include <QHash>
#include <QString>
#include <QUuid>
#include <QVector>

// What the tab pages beside the cards show for one collection: colour-trend
// groups, textures and the products of a colour. Each function empties its
// out-parameter, opens the collection and returns its open code (-2, -4,
// -5) on failure; -1 when the query fails. Nothing is logged.
namespace Velmar {
namespace DB {

// The collection's groups and those shared by its file (collection id 0),
// keyed by group id, each with its chips in ascending order. A group whose
// chips cannot be read comes without chips.
StoreResult getColorTrendsetGroups(const QUuid &collection, QHash<qint64, ColorTrendsetGroup> &out);

// The collection's textures and the shared ones, keyed by texture id.
StoreResult getTextures(const QUuid &collection, QHash<qint64, Texture> &out);

// The textures placed on a page. Any texture of the file counts, whichever
// collection it belongs to; a placement without its texture does not.
StoreResult getTextureMap(const QUuid &collection, qint64 pageId, QVector<TextureMapEntry> &out);

// One text per product of the row: its name, followed by the collection's
// name-code separator and the product code when the file has codes and the
// product's is not empty.
StoreResult getProductsForRow(const QUuid &collection, qint64 rowId, QVector<QString> &out);

// The non-empty product codes of the row; none when the file has no codes.
StoreResult getProductCodesForRow(const QUuid &collection, qint64 rowId, QVector<QString> &out);

// The names of the row's product groups, empty ones included.
StoreResult getProductGroupsForRow(const QUuid &collection, qint64 rowId, QVector<QString> &out);

} // namespace DB
} // namespace Velmar
