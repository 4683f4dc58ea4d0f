#pragma once

#include "CollectionRegistry.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

namespace Velmar {
namespace DB {

// Reads the collection's THEME item (key compared ignoring case). out is
// emptied first and holds the item's bytes on ResultOk. Gives the code of
// opening the collection when that fails, and ResultQueryFailed when the
// query fails, finds no row or the stored value is not a blob.
StoreResult getThemeItem(const QUuid &collection, const QString &key, QByteArray &out);

// The collection's LOCALE text for the key (compared ignoring case); an
// empty stored text stays empty. Any failure gives the key itself.
QString getLocaleString(const QUuid &collection, const QString &key);

} // namespace DB
} // namespace Velmar
