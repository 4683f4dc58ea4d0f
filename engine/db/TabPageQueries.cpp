/*
 * Reads the tab pages' data for one collection: trendset groups with their chips, textures,
 * texture placements on a page, and the products and product groups of a row. Every public
 * function empties its output, opens the collection, then runs its queries on the collection's
 * connection. The two product functions share queryProductsOfRow, which hands back an executed
 * query for the caller to walk. Trendset groups alone are kept between calls in a static table
 * keyed by collection and checked against the file version and database id, and only a complete
 * read is kept.
 */
#include "TabPageQueries.h"

#include "CollectionRegistry.h"
#include "RecordReading.h"
#include "settings/CollectionSettings.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace Velmar {
namespace DB {

namespace {

// The named placeholder must match the ":ROW_ID" text in every SQL passed to execForRow, or the
// bind has nothing to fill.
const QString rowIdPlaceholder = QStringLiteral(":ROW_ID");

// Prepares and runs one of the per-row product queries.
bool execForRow(QSqlQuery &query, const QString &sql, qint64 rowId)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    query.bindValue(rowIdPlaceholder, rowId);
    return query.exec();
}

// Opens the collection and runs the products-of-a-row query on it.
StoreResult queryProductsOfRow(const QUuid &collection, qint64 rowId, QSqlQuery &query)
{
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    // The caller's query is replaced by one on the collection's connection, so the executed result
    // stays readable after this function returns.
    query = QSqlQuery(collectionDatabase(collection));
    return execForRow(query,
                      QStringLiteral("SELECT PR.* FROM ROW_PRODUCT_MAP M"
                                     " JOIN PRODUCT PR ON PR.ID = M.PRODUCT_ID"
                                     " WHERE M.ROW_ID = :ROW_ID"),
                      rowId)
        ? ResultOk
        : ResultQueryFailed;
}

} // namespace

namespace {

// Reads the groups with their chips; complete is false when the chips of
// some group could not be read.
StoreResult readColorTrendsetGroups(const QUuid &collection, QHash<qint64, ColorTrendsetGroup> &out, bool &complete)
{
    complete = true;
    const QSqlDatabase db = collectionDatabase(collection);

    QVector<ColorTrendsetGroup> groups;
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // Collection id 0 brings in the groups shared by every collection of the file. The group
        // list is read fully, and this query closed, before any chip query runs.
        if (!query.exec(QStringLiteral("SELECT * FROM TRENDSET_GROUP FG WHERE FG.COLLECTION_ID IN (0, %1)")
                            .arg(collectionDbId(collection))))
            return ResultQueryFailed;
        const Record::Layout layout(query.record());
        const Record::Source source(query, layout);
        while (query.next())
            groups.append(ColorTrendsetGroup(source));
    }

    for (ColorTrendsetGroup &group : groups) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (query.exec(QStringLiteral("SELECT * FROM TRENDSET_ENTRY FE WHERE FE.TRENDSET_GROUP_ID = %1"
                                      " ORDER BY FE.\"ORDER\"")
                           .arg(group.id))) {
            const Record::Layout layout(query.record());
            const Record::Source source(query, layout);
            while (query.next())
                group.entries.append(ColorTrendsetEntry(source));
        } else {
            // A failed chip query leaves that group without chips but still in out; complete turns
            // false so the caller does not keep the result.
            complete = false;
        }
        // The database sorts by the stored value; sorting by the value as read
        // keeps chips whose ORDER is stored as text in numeric order too.
        std::stable_sort(group.entries.begin(), group.entries.end(),
                         [](const ColorTrendsetEntry &left, const ColorTrendsetEntry &right) {
                             return left.order < right.order;
                         });
        // A later group of the same id replaces the earlier one in out.
        out.insert(group.id, group);
    }
    return ResultOk;
}

} // namespace

StoreResult getColorTrendsetGroups(const QUuid &collection, QHash<qint64, ColorTrendsetGroup> &out)
{
    out.clear();
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;

    // Kept while the collection's file stays the same: the trendset page
    // reads them on every opening of the picker.
    struct KeptGroups
    {
        FileVersion version;
        qint64 dbId = -1;
        QHash<qint64, ColorTrendsetGroup> groups;
    };
    static QHash<QUuid, KeptGroups> kept;
    const FileVersion version = fileVersionOf(collection);
    const qint64 dbId = collectionDbId(collection);
    const auto found = kept.constFind(collection);
    // A kept entry is reused only when both the file version and the collection's database id
    // still match; out then gets a copy of the kept groups.
    if (found != kept.constEnd() && found->version == version && found->dbId == dbId) {
        out = found->groups;
        return ResultOk;
    }
    // The old entry goes before reading, so a failed or partial read leaves nothing kept and the
    // next call reads again.
    kept.remove(collection);
    bool complete = false;
    const StoreResult read = readColorTrendsetGroups(collection, out, complete);
    if (read == ResultOk && complete)
        kept.insert(collection, KeptGroups {version, dbId, out});
    return read;
}

StoreResult getTextures(const QUuid &collection, QHash<qint64, Texture> &out)
{
    out.clear();
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    // Shared textures (collection id 0) and the collection's own are read together; a texture id
    // met twice keeps the later row.
    if (!query.exec(QStringLiteral("SELECT * FROM TEXTURE T WHERE T.COLLECTION_ID in (0, %1)")
                        .arg(collectionDbId(collection))))
        return ResultQueryFailed;
    const Record::Layout layout(query.record());
    const Record::Source source(query, layout);
    while (query.next()) {
        const Texture texture(source);
        out.insert(texture.id, texture);
    }
    return ResultOk;
}

StoreResult getTextureMap(const QUuid &collection, qint64 pageId, QVector<TextureMapEntry> &out)
{
    out.clear();
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    QSqlQuery query(collectionDatabase(collection));
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT TM.TEXTURE_ID, TM.PAGE_ID, TM.ALPHA, TM.NAME"
                                      " FROM TEXTURE_MAP TM JOIN TEXTURE T ON T.ID = TM.TEXTURE_ID"
                                      " WHERE TM.PAGE_ID = :PAGE_ID")))
        return ResultQueryFailed;
    query.bindValue(QStringLiteral(":PAGE_ID"), pageId);
    if (!query.exec())
        return ResultQueryFailed;
    // The join with TEXTURE drops placements whose texture row is gone; each TextureMapEntry is
    // built from the whole record of its row.
    while (query.next())
        out.append(TextureMapEntry(query.record()));
    return ResultOk;
}

StoreResult getProductsForRow(const QUuid &collection, qint64 rowId, QVector<QString> &out)
{
    out.clear();
    QSqlQuery query;
    const StoreResult result = queryProductsOfRow(collection, rowId, query);
    if (result != ResultOk)
        return result;

    // Older files have no product codes at all.
    const QSqlRecord record = query.record();
    // indexOf gives -1 for a column the result lacks, and the reads below then use an empty text
    // instead.
    const int nameColumn = record.indexOf(QStringLiteral("NAME"));
    const int codeColumn = record.indexOf(QStringLiteral("PRODUCT_CODE"));
    QString separator;
    bool separatorRead = false;
    while (query.next()) {
        QString text = nameColumn < 0 ? QString() : query.value(nameColumn).toString();
        const QString code = codeColumn < 0 ? QString() : query.value(codeColumn).toString();
        if (!code.isEmpty()) {
            // The separator is looked up once, and only when some product has a code; for name
            // "Matt" and code "M2" the text is "Matt", the separator, then "M2".
            if (!separatorRead) {
                separator = CollectionSettings::productNameCodeSeparator(collection);
                separatorRead = true;
            }
            text += separator + code;
        }
        out.append(text);
    }
    return ResultOk;
}

StoreResult getProductCodesForRow(const QUuid &collection, qint64 rowId, QVector<QString> &out)
{
    out.clear();
    QSqlQuery query;
    const StoreResult result = queryProductsOfRow(collection, rowId, query);
    if (result != ResultOk)
        return result;

    const int codeColumn = query.record().indexOf(QStringLiteral("PRODUCT_CODE"));
    // Without a PRODUCT_CODE column the result is ResultOk with out empty.
    if (codeColumn < 0)
        return ResultOk;
    while (query.next()) {
        const QString code = query.value(codeColumn).toString();
        if (!code.isEmpty())
            out.append(code);
    }
    return ResultOk;
}

StoreResult getProductGroupsForRow(const QUuid &collection, qint64 rowId, QVector<QString> &out)
{
    out.clear();
    const StoreResult opened = openCollection(collection);
    if (opened != ResultOk)
        return opened;
    QSqlQuery query(collectionDatabase(collection));
    if (!execForRow(query,
                    QStringLiteral("SELECT PG.NAME FROM ROW_PRODUCT_GROUP_MAP M"
                                   " JOIN PRODUCT_GROUP PG ON PG.ID = M.PRODUCT_GROUP_ID"
                                   " WHERE M.ROW_ID = :ROW_ID"),
                    rowId))
        return ResultQueryFailed;
    while (query.next())
        out.append(query.value(0).toString());
    return ResultOk;
}

} // namespace DB
} // namespace Velmar
