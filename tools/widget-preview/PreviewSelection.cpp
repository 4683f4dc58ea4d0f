/*
 * Applies environment variables to the stored settings so a preview shows a chosen collection,
 * page, row and scheme. selectFromEnvironment resolves the collection by name, makes it current
 * and last used, then sets each value from its variable or keeps the stored one.
 */
#include "PreviewSelection.h"

#include "db/Collection.h"
#include "db/CollectionRegistry.h"
#include "settings/CollectionSettings.h"
#include "settings/Settings.h"

#include <QSharedPointer>
#include <QTextStream>

namespace Preview {

namespace {

// An unset or non-numeric variable leaves ok false, so fallback wins; e.g. VELMAR_PREVIEW_PAGE=12
// gives 12, "abc" gives fallback.
int intFromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

QUuid collectionNamed(const QString &wanted, const QUuid &fallback)
{
    // An unset VELMAR_PREVIEW_COLLECTION arrives empty and skips the search.
    if (wanted.isEmpty())
        return fallback;
    for (const QUuid &uuid : Velmar::DB::listCollections()) {
        QSharedPointer<Velmar::DB::Collection> collection;
        if (Velmar::DB::getCollection(uuid, collection) != Velmar::DB::ResultOk || !collection)
            continue;
        const Velmar::DB::CollectionInfo info = Velmar::DB::collectionRegistry.value(uuid);
        // Matches display name or system id, ignoring case; the first listed match wins.
        if (collection->name().compare(wanted, Qt::CaseInsensitive) == 0
            || info.systemId.compare(wanted, Qt::CaseInsensitive) == 0)
            return uuid;
    }
    QTextStream(stderr) << "no collection named " << wanted << ", showing the default" << Qt::endl;
    return fallback;
}

} // namespace

QUuid selectFromEnvironment(const QUuid &fallback)
{
    namespace Settings = Velmar::Settings;
    const QUuid collection = collectionNamed(qEnvironmentVariable("VELMAR_PREVIEW_COLLECTION"), fallback);
    Settings::setLastUsedCollection(collection);
    Velmar::CollectionSettings::setCurrentCollection(collection);
    Settings::setPageIndex(collection, intFromEnvironment("VELMAR_PREVIEW_PAGE", Settings::pageIndex(collection)));
    Settings::setRowIndex(collection, intFromEnvironment("VELMAR_PREVIEW_ROW", Settings::rowIndex(collection)));
    const QVector<int> kinds = Velmar::CollectionSettings::schemes(collection);
    // Without VELMAR_PREVIEW_SCHEME, the collection's first scheme kind is used, or 0 if it lists
    // none.
    Settings::setSchemeKind(collection, intFromEnvironment("VELMAR_PREVIEW_SCHEME", kinds.value(0, 0)));
    Settings::setSchemeNeutralSubKind(collection,
                                      intFromEnvironment("VELMAR_PREVIEW_SUBKIND", Settings::schemeNeutralSubKind(collection)));
    return collection;
}

} // namespace Preview
