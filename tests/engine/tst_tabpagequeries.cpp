/*
 * Tests the tab-page queries in DB: color trendset groups with their chips, textures, texture
 * placements on a page, and the products, product codes and product groups linked to a row. Before
 * each test function or data row, init makes a temporary folder, and newFile builds tabs.db in it
 * with two enabled collections, one page each and two rows on the own page. Each test adds its
 * rows, calls finishFixture, then queries by collection UUID. Out-parameters are pre-filled with
 * stale items, so every check also proves that a call empties its output first. The failures test
 * runs all six queries through runQuery against a null UUID, an unregistered UUID, a removed file
 * and a dropped table.
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "FixtureFiles.h"
#include "MessageLog.h"
#include "db/CollectionRegistry.h"
#include "db/TabPageQueries.h"

#include <QImage>
#include <QSqlRecord>
#include <QtTest>

#include <algorithm>
#include <memory>

using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
using Velmar::Testing::encodeImage;
using Velmar::Testing::finishFixture;
using Velmar::Testing::finishFixtureWithChange;
using Velmar::Testing::MessageLog;
namespace DB = Velmar::DB;

// Lets the result enum serve as a QTest data column, so failures_data can list it and failures can
// QFETCH it.
Q_DECLARE_METATYPE(DB::StoreResult)

namespace {

// The collection most queries ask for; newFile registers it under ownId.
const QUuid ownUuid(QStringLiteral("{4C3B2A19-0817-4263-9544-332211009988}"));
// The second collection. Its groups, textures and settings must not reach queries for ownUuid,
// apart from rows stored with collection id 0.
const QUuid otherUuid(QStringLiteral("{5D4C3B2A-1908-4172-8655-443322110099}"));
// Never added to the file, so every query with it expects ResultCollectionNotRegistered.
const QUuid unknownUuid(QStringLiteral("{6E5D4C3B-2A19-4081-9766-554433221100}"));
// Neither is 0, so a query on a wrong id finds nothing but the shared rows.
const qint64 ownId = 7;
const qint64 otherId = 9;

// The row the per-row queries ask for. It is unrelated to the ROW_ID values that addChip writes.
const qint64 rowId = 11;
// A second row on the same page. The product fixtures give it its own item, so a query that
// ignores the row filter returns too much.
const qint64 decoyRowId = 12;
// The setting that sets the text between a product name and its code. With no setting, the
// expected results use ": ", as in "Gloss: 123".
const QString separatorKey = QStringLiteral("product.group.productname.productcode.separator:string");

// A small picture whose pixels differ, so that a wrong decode shows.
QImage probeImage(QRgb first)
{
    // Two pixels of a fixed format. The second pixel is half transparent, so an image that loses
    // alpha or swaps channels fails the comparison in textures.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, first);
    image.setPixel(1, 0, qRgba(0, 0, 255, 128));
    return image;
}

// QHash hands out keys in no fixed order, so keys are sorted before they are compared with the
// expected lists.
QList<qint64> sortedKeys(const QList<qint64> &keys)
{
    QList<qint64> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Takes the list by value and sorts the copy. The product queries give no order the tests rely on.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Turns the QVector out-parameters into a QStringList, so QCOMPARE can match them against the
// expected lists.
QStringList toList(const QVector<QString> &texts)
{
    return QStringList(texts.cbegin(), texts.cend());
}

// A collectionId of 0 makes the group show up for both collections, as trendsetGroups expects.
// defaultOpen is stored as the integer 1 or 0.
void addGroup(CollectionFileBuilder &file, qint64 id, qint64 collectionId, const QString &name, int order,
              bool defaultOpen = false)
{
    file.insert(QStringLiteral("TRENDSET_GROUP"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("COLLECTION_ID"), collectionId},
                 {QStringLiteral("NAME"), name},
                 {QStringLiteral("DEFAULT_OPEN"), defaultOpen ? 1 : 0},
                 {QStringLiteral("ORDER"), order}});
}

// Values are derived from the arguments: ROW_ID is id + 100, so chip 11 gets row 111, and the
// names carry the order number, so chip order 1 is named "chip 1".
void addChip(CollectionFileBuilder &file, qint64 id, qint64 groupId, int order, const QColor &color)
{
    file.insert(QStringLiteral("TRENDSET_ENTRY"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("TRENDSET_GROUP_ID"), groupId},
                 {QStringLiteral("ROW_ID"), id + 100},
                 {QStringLiteral("NAME_1"), QStringLiteral("chip %1").arg(order)},
                 {QStringLiteral("NAME_2"), QStringLiteral("second %1").arg(order)},
                 {QStringLiteral("RED"), color.red()},
                 {QStringLiteral("GREEN"), color.green()},
                 {QStringLiteral("BLUE"), color.blue()},
                 {QStringLiteral("ORDER"), order}});
}

// As with groups, a collectionId of 0 marks a texture shared by every collection. image holds
// encoded bytes and may be empty or undecodable.
void addTexture(CollectionFileBuilder &file, qint64 id, qint64 collectionId, const QString &name,
                const QByteArray &image, double baseAlpha = 1.0)
{
    file.insert(QStringLiteral("TEXTURE"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("COLLECTION_ID"), collectionId},
                 {QStringLiteral("NAME"), name},
                 {QStringLiteral("IMAGE"), image},
                 {QStringLiteral("BASE_ALPHA"), baseAlpha}});
}

// Does not check that the texture exists; textureMap places texture 99, which has no TEXTURE row.
void placeTexture(CollectionFileBuilder &file, qint64 textureId, qint64 pageId, double alpha, const QString &name)
{
    file.insert(QStringLiteral("TEXTURE_MAP"),
                {{QStringLiteral("TEXTURE_ID"), textureId},
                 {QStringLiteral("PAGE_ID"), pageId},
                 {QStringLiteral("ALPHA"), alpha},
                 {QStringLiteral("NAME"), name}});
}

// Links a product to the row; an invalid code leaves the column out.
void addProduct(CollectionFileBuilder &file, qint64 id, qint64 row, const QVariant &name, const QVariant &code)
{
    QVariantHash values {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), name}};
    if (code.isValid())
        values.insert(QStringLiteral("PRODUCT_CODE"), code);
    file.insert(QStringLiteral("PRODUCT"), values);
    // Each product is linked to exactly one row through the map table. name may be a null
    // QVariant, which stores NULL.
    file.insert(QStringLiteral("ROW_PRODUCT_MAP"), {{QStringLiteral("ROW_ID"), row}, {QStringLiteral("PRODUCT_ID"), id}});
}

// Adds a product group and links it to the row. A typed null name stores NULL.
void addProductGroup(CollectionFileBuilder &file, qint64 id, qint64 row, const QVariant &name)
{
    file.insert(QStringLiteral("PRODUCT_GROUP"), {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), name}});
    file.insert(QStringLiteral("ROW_PRODUCT_GROUP_MAP"),
                {{QStringLiteral("ROW_ID"), row}, {QStringLiteral("PRODUCT_GROUP_ID"), id}});
}

// Every query of this suite, run with a stale out-parameter: its result and
// the number of items left in out.
enum class Query { Groups, Textures, TextureMap, Products, ProductCodes, ProductGroups };

// Each branch seeds out with one stale item and writes count after the call, whatever the result.
// A count of 0 shows the call emptied out. TextureMap asks for page 1, and the per-row queries ask
// for rowId.
DB::StoreResult runQuery(Query query, const QUuid &collection, int &count)
{
    DB::StoreResult result = DB::ResultOk;
    switch (query) {
    case Query::Groups: {
        QHash<qint64, DB::ColorTrendsetGroup> out {{1, DB::ColorTrendsetGroup()}};
        result = DB::getColorTrendsetGroups(collection, out);
        count = out.size();
        break;
    }
    case Query::Textures: {
        QHash<qint64, DB::Texture> out {{1, DB::Texture()}};
        result = DB::getTextures(collection, out);
        count = out.size();
        break;
    }
    case Query::TextureMap: {
        // An entry built from an empty record serves only as the stale item.
        QVector<DB::TextureMapEntry> out {DB::TextureMapEntry(QSqlRecord())};
        result = DB::getTextureMap(collection, 1, out);
        count = out.size();
        break;
    }
    case Query::Products:
    case Query::ProductCodes:
    case Query::ProductGroups: {
        QVector<QString> out {QStringLiteral("stale")};
        if (query == Query::Products)
            result = DB::getProductsForRow(collection, rowId, out);
        else if (query == Query::ProductCodes)
            result = DB::getProductCodesForRow(collection, rowId, out);
        else
            result = DB::getProductGroupsForRow(collection, rowId, out);
        // Written after any result, so failures checks the same count for every kind of failure.
        count = out.size();
        break;
    }
    }
    return result;
}

} // namespace

// Needed so the Query enum can be a data column in failures_data.
Q_DECLARE_METATYPE(Query)

class TestTabPageQueries : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before, and cleanup after, each test function and each data row, so every
    // row starts with a new folder and file.
    void init();
    void cleanup();

    void trendsetGroups_data();
    void trendsetGroups();
    void trendsetChipOrder_data();
    void trendsetChipOrder();
    void trendsetChipQueryFails();
    void trendsetGroupsFollowTheirFile();
    void textures_data();
    void textures();
    void textureMap();
    void products_data();
    void products();
    void productGroups();
    void failures_data();
    void failures();

private:
    // Two enabled collections, each with one page; row 11 lies on the own
    // page, row 12 (a decoy for the per-row queries) beside it.
    std::unique_ptr<CollectionFileBuilder> newFile();

    // Owned from init to cleanup. newFile and trendsetGroupsFollowTheirFile both build tabs.db
    // inside it.
    std::unique_ptr<DatabaseFolder> m_folder;
};

void TestTabPageQueries::init()
{
    m_folder = std::make_unique<DatabaseFolder>();
    // A failure here fails the current test before the test body runs.
    QVERIFY2(m_folder->isValid(), "temporary database folder not created");
}

void TestTabPageQueries::cleanup()
{
    // Releases the folder before the next init replaces it.
    m_folder.reset();
}

std::unique_ptr<CollectionFileBuilder> TestTabPageQueries::newFile()
{
    // The same file name is used again in trendsetGroupsFollowTheirFile to change the file from
    // outside.
    auto file = std::make_unique<CollectionFileBuilder>(m_folder->filePath(QStringLiteral("tabs.db")));
    file->addCollection(ownId, ownUuid, QStringLiteral("Own"), 1);
    file->enableCollection(ownId);
    file->addCollection(otherId, otherUuid, QStringLiteral("Other"), 2);
    file->enableCollection(otherId);
    // Page 1 belongs to the own collection and page 2 to the other. textureMap relies on this
    // split when it asks for page 1.
    CollectionFileBuilder::Page page;
    page.id = 1;
    // The row below is placed on the page id that addPage returns.
    const qint64 pageId = file->addPage(ownId, page);
    page.id = 2;
    file->addPage(otherId, page);
    CollectionFileBuilder::Row row;
    row.pageId = pageId;
    row.id = rowId;
    file->addRow(row);
    // The Row struct is reused, so the decoy stays on the same page and differs only in id and
    // rowIndex.
    row.id = decoyRowId;
    row.rowIndex = 2;
    file->addRow(row);
    return file;
}

void TestTabPageQueries::trendsetGroups_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QList<qint64>>("expectedGroups");

    // Group 1 is shared (collection 0), group 2 is own and group 3 is other's, so each collection
    // sees the shared group plus its own.
    QTest::newRow("own") << ownUuid << QList<qint64> {1, 2};
    QTest::newRow("other") << otherUuid << QList<qint64> {1, 3};
}

void TestTabPageQueries::trendsetGroups()
{
    QFETCH(QUuid, collection);
    QFETCH(QList<qint64>, expectedGroups);

    auto file = newFile();
    addGroup(*file, 1, 0, QStringLiteral("Shared"), 2, true);
    // The chips are inserted with orders 3, 1, 2, so the ascending list checked below comes from
    // sorting, not from insertion.
    addChip(*file, 10, 1, 3, QColor(30, 31, 32));
    addChip(*file, 11, 1, 1, QColor(10, 11, 12));
    addChip(*file, 12, 1, 2, QColor(20, 21, 22));
    addGroup(*file, 2, ownId, QStringLiteral("Own"), 1);
    addGroup(*file, 3, otherId, QStringLiteral("Other"), 3);
    addChip(*file, 13, 3, 1, QColor(1, 2, 3));
    QVERIFY(finishFixture(*file));

    // No group has id 99, so the hash must be emptied first for the key check to pass.
    QHash<qint64, DB::ColorTrendsetGroup> out {{99, DB::ColorTrendsetGroup()}};
    QCOMPARE(DB::getColorTrendsetGroups(collection, out), DB::ResultOk);
    QCOMPARE(sortedKeys(out.keys()), expectedGroups);

    const DB::ColorTrendsetGroup shared = out.value(1);
    QCOMPARE(shared.name(), QStringLiteral("Shared"));
    QVERIFY2(shared.defaultOpen, "DEFAULT_OPEN 1 not read");
    QCOMPARE(shared.order, 2);
    QList<int> orders;
    for (const DB::ColorTrendsetEntry &chip : shared.entries)
        orders << chip.order;
    // Chips are sorted by ORDER ascending inside their group.
    QCOMPARE(orders, (QList<int> {1, 2, 3}));
    const DB::ColorTrendsetEntry &first = shared.entries.first();
    QCOMPARE(first.id, qint64(11));
    // Chip 11 was given ROW_ID 11 + 100 by addChip.
    QCOMPARE(first.rowId, qint64(111));
    QCOMPARE(first.name1(), QStringLiteral("chip 1"));
    QCOMPARE(first.name2(), QStringLiteral("second 1"));
    QCOMPARE(first.color, QColor(10, 11, 12));

    // Chips belong to their own group only.
    const qint64 ownGroup = expectedGroups.last();
    // The last expected id is 2 for own and 3 for other. Only group 3 has a chip (13), so the own
    // group must have none.
    QCOMPARE(out.value(ownGroup).entries.size(), ownGroup == 3 ? 1 : 0);
}

// Files whose ORDER column has no declared type keep text as text, which
// SQLite sorts after every number and letter by letter.
void TestTabPageQueries::trendsetChipOrder_data()
{
    QTest::addColumn<QVariantList>("orders"); // of chips 10, 11, 12 in insertion order
    QTest::addColumn<QList<qint64>>("expectedChips");

    // Numeric orders 10, 9, 1 on chips 10, 11, 12 sort as 1, 9, 10, which gives chips 12, 11, 10.
    QTest::newRow("numbers") << QVariantList {10, 9, 1} << QList<qint64> {12, 11, 10};
    // Text orders sort letter by letter: "1" < "10" < "9", which gives chips 12, 10, 11.
    QTest::newRow("text") << QVariantList {"9", "10", "1"} << QList<qint64> {12, 10, 11};
    QTest::newRow("mixed") << QVariantList {"10", 2, "1"} << QList<qint64> {12, 11, 10};
}

void TestTabPageQueries::trendsetChipOrder()
{
    QFETCH(QVariantList, orders);
    QFETCH(QList<qint64>, expectedChips);

    auto file = newFile();
    // The table is recreated with an untyped ORDER column, so the values keep the storage class
    // they were bound with. ORDER is quoted because it is an SQL keyword.
    QVERIFY(file->exec(QStringLiteral("DROP TABLE TRENDSET_ENTRY")));
    QVERIFY(file->exec(QStringLiteral("CREATE TABLE TRENDSET_ENTRY (ID INTEGER PRIMARY KEY,"
                                      " TRENDSET_GROUP_ID INTEGER NOT NULL, ROW_ID INTEGER, NAME_1 TEXT,"
                                      " NAME_2 TEXT, RED INTEGER, GREEN INTEGER, BLUE INTEGER, \"ORDER\")")));
    addGroup(*file, 1, ownId, QStringLiteral("Own"), 1);
    for (int i = 0; i < orders.size(); ++i) {
        // Only the id, group and order are set. The other chip columns stay NULL.
        file->insert(QStringLiteral("TRENDSET_ENTRY"),
                     {{QStringLiteral("ID"), qint64(10 + i)},
                      {QStringLiteral("TRENDSET_GROUP_ID"), 1},
                      {QStringLiteral("ORDER"), orders.at(i)}});
    }
    QVERIFY(finishFixture(*file));

    QHash<qint64, DB::ColorTrendsetGroup> out;
    QCOMPARE(DB::getColorTrendsetGroups(ownUuid, out), DB::ResultOk);
    QList<qint64> chips;
    // A QHash lookup of a missing group would give an empty list, and the comparison would then
    // fail.
    for (const DB::ColorTrendsetEntry &chip : out.value(1).entries)
        chips << chip.id;
    QCOMPARE(chips, expectedChips);
}

void TestTabPageQueries::trendsetChipQueryFails()
{
    auto file = newFile();
    addGroup(*file, 1, ownId, QStringLiteral("Own"), 1);
    // The group table stays, but the chip table is gone, so the chip query fails while the group
    // query succeeds.
    QVERIFY(file->exec(QStringLiteral("DROP TABLE TRENDSET_ENTRY")));
    QVERIFY(finishFixture(*file));

    QHash<qint64, DB::ColorTrendsetGroup> out;
    // Set up before the call, so the debug-message count checked at the end covers the query.
    MessageLog messages;
    // A failing chip query still gives ResultOk, keeps the group and leaves its chips empty,
    // without any debug output.
    QCOMPARE(DB::getColorTrendsetGroups(ownUuid, out), DB::ResultOk);
    QCOMPARE(out.keys(), QList<qint64> {1});
    QVERIFY2(out.value(1).entries.isEmpty(), "a group got chips from a missing table");
    QCOMPARE(messages.count(QtDebugMsg), 0);
}

// Groups read once are not handed out again after the file changed.
void TestTabPageQueries::trendsetGroupsFollowTheirFile()
{
    auto file = newFile();
    addGroup(*file, 1, ownId, QStringLiteral("Own"), 1);
    addChip(*file, 10, 1, 1, QColor(10, 11, 12));
    QVERIFY(finishFixture(*file));

    QHash<qint64, DB::ColorTrendsetGroup> out;
    QCOMPARE(DB::getColorTrendsetGroups(ownUuid, out), DB::ResultOk);
    QCOMPARE(out.value(1).entries.size(), 1);
    // A second read with no change between must give the same chips.
    QCOMPARE(DB::getColorTrendsetGroups(ownUuid, out), DB::ResultOk);
    QCOMPARE(out.value(1).entries.size(), 1);

    const QString path = m_folder->filePath(QStringLiteral("tabs.db"));
    // execOnFile returns an empty string on success. It renames the group and deletes its only
    // chip, and the next read must show both changes.
    QCOMPARE(Velmar::Testing::execOnFile(path, {QStringLiteral("UPDATE TRENDSET_GROUP SET NAME = 'Renamed' WHERE ID = 1"),
                                                QStringLiteral("DELETE FROM TRENDSET_ENTRY WHERE ID = 10")}),
             QString());
    QCOMPARE(DB::getColorTrendsetGroups(ownUuid, out), DB::ResultOk);
    QCOMPARE(out.value(1).name(), QStringLiteral("Renamed"));
    QVERIFY2(out.value(1).entries.isEmpty(), "a deleted chip is still handed out");

    // Replaced by a rename: the open connection reads the old file until the
    // files are opened anew; the groups read meanwhile are not kept past that.
    QCOMPARE(Velmar::Testing::replaceByRename(path, {QStringLiteral("UPDATE TRENDSET_GROUP SET NAME = 'Updated'")}),
             QString());
    // Before the reopen, the read still shows the name written through the old file.
    QCOMPARE(DB::getColorTrendsetGroups(ownUuid, out), DB::ResultOk);
    QCOMPARE(out.value(1).name(), QStringLiteral("Renamed"));
    // Exactly one changed file is expected to be reopened here.
    QCOMPARE(DB::reopenChangedDatabaseFiles(), 1);
    QCOMPARE(DB::getColorTrendsetGroups(ownUuid, out), DB::ResultOk);
    QCOMPARE(out.value(1).name(), QStringLiteral("Updated"));

    // Written over in place: the open connection may go on reading the pages
    // it kept; the groups read meanwhile are not kept past the next opening.
    QCOMPARE(Velmar::Testing::rewriteInPlace(path, {QStringLiteral("UPDATE TRENDSET_GROUP SET NAME = 'Rewritten'")}),
             QString());
    // The result of this read is not checked, because the kept pages may or may not show the
    // rewrite. The read only has to leave no stale groups after the reopen.
    QCOMPARE(DB::getColorTrendsetGroups(ownUuid, out), DB::ResultOk);
    QCOMPARE(DB::reopenChangedDatabaseFiles(), 1);
    QCOMPARE(DB::getColorTrendsetGroups(ownUuid, out), DB::ResultOk);
    QCOMPARE(out.value(1).name(), QStringLiteral("Rewritten"));
}

void TestTabPageQueries::textures_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QList<qint64>>("expectedTextures");

    // Texture 1 is shared, 2 and 4 are own, and 3 is other's. The undecodable texture 4 is still
    // listed.
    QTest::newRow("own") << ownUuid << QList<qint64> {1, 2, 4};
    QTest::newRow("other") << otherUuid << QList<qint64> {1, 3};
}

void TestTabPageQueries::textures()
{
    QFETCH(QUuid, collection);
    QFETCH(QList<qint64>, expectedTextures);

    // The two pictures differ in their first pixel, so handing out one texture's image for another
    // shows.
    const QImage shared = probeImage(qRgba(255, 0, 0, 255));
    const QImage own = probeImage(qRgba(0, 255, 0, 255));
    auto file = newFile();
    addTexture(*file, 1, 0, QStringLiteral("Shared"), encodeImage(shared), 0.5);
    addTexture(*file, 2, ownId, QStringLiteral("Own"), encodeImage(own));
    addTexture(*file, 3, otherId, QStringLiteral("Other"), encodeImage(own));
    // Bytes that do not decode give a texture with a null image, but the texture keeps its name
    // and id.
    addTexture(*file, 4, ownId, QStringLiteral("Garbage"), QByteArray("not an image"));
    QVERIFY(finishFixture(*file));

    // Key 99 matches no texture and must be gone after the call.
    QHash<qint64, DB::Texture> out {{99, DB::Texture()}};
    QCOMPARE(DB::getTextures(collection, out), DB::ResultOk);
    QCOMPARE(sortedKeys(out.keys()), expectedTextures);

    const DB::Texture sharedTexture = out.value(1);
    QCOMPARE(sharedTexture.name(), QStringLiteral("Shared"));
    QCOMPARE(sharedTexture.collectionId, qint64(0));
    QCOMPARE(sharedTexture.baseAlpha, 0.5);
    // Both sides are compared in ARGB32, so the check does not depend on the format the decoder
    // picks.
    QCOMPARE(sharedTexture.image.convertToFormat(QImage::Format_ARGB32), shared);
    if (collection == ownUuid) {
        QCOMPARE(out.value(2).image.convertToFormat(QImage::Format_ARGB32), own);
        QVERIFY2(out.value(4).image.isNull(), "undecodable image data gave an image");
        QCOMPARE(out.value(4).name(), QStringLiteral("Garbage"));
    }
}

void TestTabPageQueries::textureMap()
{
    auto file = newFile();
    addTexture(*file, 1, 0, QStringLiteral("Shared"), encodeImage(probeImage(qRgba(1, 2, 3, 255))));
    // Belongs to the other collection and has empty image data. It is still expected among page
    // 1's placements.
    addTexture(*file, 3, otherId, QStringLiteral("Other"), QByteArray());
    placeTexture(*file, 1, 1, 0.25, QStringLiteral("shared on page 1"));
    placeTexture(*file, 3, 1, 0.75, QStringLiteral("other's on page 1"));
    // No TEXTURE row has id 99, and this placement is expected to be left out, which leaves two
    // entries.
    placeTexture(*file, 99, 1, 0.5, QStringLiteral("missing texture"));
    // On page 2, so a query for page 1 must not return it.
    placeTexture(*file, 1, 2, 0.5, QStringLiteral("on page 2"));
    QVERIFY(finishFixture(*file));

    QVector<DB::TextureMapEntry> out {DB::TextureMapEntry(QSqlRecord())};
    QCOMPARE(DB::getTextureMap(ownUuid, 1, out), DB::ResultOk);
    // The query gives no order, so entries are sorted by texture id before positional checks.
    std::sort(out.begin(), out.end(), [](const DB::TextureMapEntry &left, const DB::TextureMapEntry &right) {
        return left.textureId < right.textureId;
    });
    QCOMPARE(out.size(), 2);
    QCOMPARE(out.at(0).textureId, qint64(1));
    QCOMPARE(out.at(0).pageId, qint64(1));
    QCOMPARE(out.at(0).alpha, 0.25);
    QCOMPARE(out.at(0).name(), QStringLiteral("shared on page 1"));
    // A texture of another collection of the file still counts.
    QCOMPARE(out.at(1).textureId, qint64(3));

    // Page 5 has no placements, and the two entries from the previous call must be cleared.
    QCOMPARE(DB::getTextureMap(ownUuid, 5, out), DB::ResultOk);
    QVERIFY2(out.isEmpty(), "placements for a page without any");
}

// Products of row 11: names and codes by position; an invalid code leaves
// the column out of the product's row, null codes are NULL.
void TestTabPageQueries::products_data()
{
    QTest::addColumn<QVariant>("separator");
    QTest::addColumn<bool>("codeColumn");
    QTest::addColumn<QVariantList>("names");
    QTest::addColumn<QVariantList>("codes");
    QTest::addColumn<QStringList>("expectedProducts");
    QTest::addColumn<QStringList>("expectedCodes");

    const QString gloss = QStringLiteral("Gloss");
    // A typed null string binds as SQL NULL. An invalid QVariant instead makes addProduct leave
    // the column out.
    const QVariant nullText(QMetaType::fromType<QString>());
    QTest::newRow("default separator") << QVariant() << true << QVariantList {gloss} << QVariantList {"123"}
                                       << QStringList {"Gloss: 123"} << QStringList {"123"};
    QTest::newRow("custom separator") << QVariant(" / ") << true << QVariantList {gloss} << QVariantList {"123"}
                                      << QStringList {"Gloss / 123"} << QStringList {"123"};
    // A code stored as the integer 123 comes back as the text "123".
    QTest::newRow("code stored as number") << QVariant() << true << QVariantList {gloss} << QVariantList {123}
                                           << QStringList {"Gloss: 123"} << QStringList {"123"};
    // An empty code, like a NULL one, gives the bare name with no separator and adds nothing to
    // the code list.
    QTest::newRow("empty code") << QVariant() << true << QVariantList {gloss} << QVariantList {""}
                                << QStringList {gloss} << QStringList();
    QTest::newRow("NULL code") << QVariant() << true << QVariantList {gloss} << QVariantList {nullText}
                               << QStringList {gloss} << QStringList();
    // With no PRODUCT_CODE column, products are bare names and the code list is empty, whatever
    // the separator.
    QTest::newRow("no code column") << QVariant() << false << QVariantList {gloss} << QVariantList {QVariant()}
                                    << QStringList {gloss} << QStringList();
    QTest::newRow("no code column, custom separator")
        << QVariant(" / ") << false << QVariantList {gloss} << QVariantList {QVariant()}
        << QStringList {gloss} << QStringList();
    // An empty name with an empty code gives "". A NULL name with code 7 reads as an empty name,
    // which gives ": 7".
    QTest::newRow("empty and NULL names") << QVariant() << true << QVariantList {"", nullText}
                                          << QVariantList {"", "7"} << QStringList {"", ": 7"}
                                          << QStringList {"7"};
    QTest::newRow("codes left out where empty")
        << QVariant() << true << QVariantList {gloss, "Matt", "Satin"} << QVariantList {"1", "", "3"}
        << QStringList {"Gloss: 1", "Matt", "Satin: 3"} << QStringList {"1", "3"};
}

void TestTabPageQueries::products()
{
    QFETCH(QVariant, separator);
    QFETCH(bool, codeColumn);
    QFETCH(QVariantList, names);
    QFETCH(QVariantList, codes);
    QFETCH(QStringList, expectedProducts);
    QFETCH(QStringList, expectedCodes);

    auto file = newFile();
    // PRODUCT is recreated without its code column, to check that the queries still work when the
    // column is missing.
    if (!codeColumn) {
        QVERIFY(file->exec(QStringLiteral("DROP TABLE PRODUCT")));
        QVERIFY(file->exec(QStringLiteral("CREATE TABLE PRODUCT (ID INTEGER PRIMARY KEY, NAME TEXT)")));
    }
    // An invalid separator adds no setting, so the default ": " applies.
    if (separator.isValid())
        file->addSetting(ownId, separatorKey, separator);
    // Another collection's separator must not be taken.
    file->addSetting(otherId, separatorKey, QStringLiteral(" ! "));
    for (int i = 0; i < names.size(); ++i)
        addProduct(*file, i + 1, rowId, names.at(i), codes.at(i));
    // The decoy gets a code only when the column exists, because addProduct omits the column for
    // an invalid QVariant.
    addProduct(*file, 50, decoyRowId, QStringLiteral("Decoy"), codeColumn ? QVariant("D") : QVariant());
    QVERIFY(finishFixture(*file));

    // The stale item must not survive the call.
    QVector<QString> out {QStringLiteral("stale")};
    QCOMPARE(DB::getProductsForRow(ownUuid, rowId, out), DB::ResultOk);
    QCOMPARE(sorted(toList(out)), sorted(expectedProducts));

    // Re-seeded, so the code query is checked for clearing on its own.
    out = {QStringLiteral("stale")};
    QCOMPARE(DB::getProductCodesForRow(ownUuid, rowId, out), DB::ResultOk);
    QCOMPARE(sorted(toList(out)), sorted(expectedCodes));
}

void TestTabPageQueries::productGroups()
{
    auto file = newFile();
    addProductGroup(*file, 1, rowId, QStringLiteral("Interior"));
    // Both the empty and the NULL group name are expected back as "".
    addProductGroup(*file, 2, rowId, QStringLiteral(""));
    addProductGroup(*file, 3, rowId, QVariant(QMetaType::fromType<QString>()));
    // Linked to the decoy row, so "Exterior" must not appear.
    addProductGroup(*file, 4, decoyRowId, QStringLiteral("Exterior"));
    QVERIFY(finishFixture(*file));

    QVector<QString> out {QStringLiteral("stale")};
    QCOMPARE(DB::getProductGroupsForRow(ownUuid, rowId, out), DB::ResultOk);
    QCOMPARE(sorted(toList(out)), (QStringList {"", "", "Interior"}));

    // Row 77 has no groups, and the three names from the previous call must be cleared.
    QCOMPARE(DB::getProductGroupsForRow(ownUuid, 77, out), DB::ResultOk);
    QVERIFY2(out.isEmpty(), "groups for a row without any");
}

void TestTabPageQueries::failures_data()
{
    QTest::addColumn<Query>("query");
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<QString>("change");
    QTest::addColumn<DB::StoreResult>("expected");

    // Each query is paired with the table whose loss should make it fail.
    struct Case { const char *name; Query query; const char *table; };
    // The table whose loss makes the query fail.
    const Case cases[] = {{"groups", Query::Groups, "TRENDSET_GROUP"},
                          {"textures", Query::Textures, "TEXTURE"},
                          {"texture map", Query::TextureMap, "TEXTURE"},
                          {"products", Query::Products, "ROW_PRODUCT_MAP"},
                          {"product codes", Query::ProductCodes, "PRODUCT"},
                          {"product groups", Query::ProductGroups, "PRODUCT_GROUP"}};
    // Four rows for each query: a null UUID, an unregistered UUID, a removed file and a dropped
    // table.
    for (const Case &c : cases) {
        // An empty change leaves the finished fixture as it is.
        QTest::addRow("%s, null uuid", c.name) << c.query << QUuid() << QString() << DB::ResultNullCollection;
        QTest::addRow("%s, unregistered", c.name)
            << c.query << unknownUuid << QString() << DB::ResultCollectionNotRegistered;
        // This change text is handed to finishFixtureWithChange, and ResultDatabaseUnavailable is
        // then expected.
        QTest::addRow("%s, file gone", c.name)
            << c.query << ownUuid << QStringLiteral("remove file") << DB::ResultDatabaseUnavailable;
        // Dropping TEXTURE also fails the texture map query, so that query reads TEXTURE as well
        // as TEXTURE_MAP.
        QTest::addRow("%s, query fails", c.name)
            << c.query << ownUuid << QStringLiteral("DROP TABLE %1").arg(QLatin1String(c.table))
            << DB::ResultQueryFailed;
    }
}

void TestTabPageQueries::failures()
{
    QFETCH(Query, query);
    QFETCH(QUuid, collection);
    QFETCH(QString, change);
    QFETCH(DB::StoreResult, expected);

    auto file = newFile();
    // Something to find for every query, so that only the failure can empty out.
    addGroup(*file, 1, ownId, QStringLiteral("Own"), 1);
    // Texture 1 is placed on page 1, the page that runQuery asks for.
    addTexture(*file, 1, ownId, QStringLiteral("Own"), QByteArray());
    placeTexture(*file, 1, 1, 0.5, QStringLiteral("placed"));
    addProduct(*file, 1, rowId, QStringLiteral("Gloss"), QStringLiteral("1"));
    addProductGroup(*file, 1, rowId, QStringLiteral("Interior"));
    // Returns an empty string when the fixture and its change both succeed, and otherwise the
    // error text.
    const QString fixtureError = finishFixtureWithChange(*file, change);
    QVERIFY2(fixtureError.isEmpty(), qPrintable(fixtureError));

    // Starts at -1, so a count of 0 can only come from runQuery.
    int count = -1;
    MessageLog messages;
    QCOMPARE(runQuery(query, collection, count), expected);
    // Every failure must still empty out, stale item included.
    QVERIFY2(count == 0, qPrintable(QStringLiteral("%1 items left in out").arg(count)));
    // Failures are reported by the result code alone, with no debug output.
    QVERIFY2(messages.count(QtDebugMsg) == 0, "a failure wrote to the debug output");
}

// Runs the suite under a core application, with no GUI.
QTEST_GUILESS_MAIN(TestTabPageQueries)
#include "tst_tabpagequeries.moc"
