/*
 * Checks how CollectionSettings and the DB setting queries read per-collection values from SQLite
 * collection files that each case builds in its own temporary folder. A case calls newFile() to
 * get a file with the global collection plus the own and other collections, adds SETTING or PAGE
 * rows, and seals the file with finishFixture(). It then reads through a getter, usually by name
 * through getters() and read(). compareThreeWays() reads once with no current collection and twice
 * with the own collection current, so one case covers the plain read, the first read that may be
 * stored, and the read back from the store. editFile() and editSetting() change the finished file
 * through a separate connection, which lets the cache cases tell a stored answer from a fresh
 * read, while init() and cleanup() clear the current collection around every case.
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "FixtureFiles.h"
#include "MessageLog.h"
#include "Enums.h"
#include "db/CollectionRegistry.h"
#include "db/SettingQueries.h"
#include "settings/CollectionSettings.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSize>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>
#include <memory>

using Velmar::CollectionSettings;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
using Velmar::Testing::finishFixture;
using Velmar::Testing::LibraryDebugOn;
using Velmar::Testing::MessageLog;
namespace DB = Velmar::DB;

namespace {

// Collection id of the collection under test; every case reads through m_uuid, which newFile()
// registers under this id.
const qint64 ownId = 7;
// Collection id of a second enabled collection. Cases give it values that differ from the expected
// ones, so a read of the wrong collection's rows shows up as a wrong answer.
const qint64 otherId = 8;
// Collection id used for rows of the global collection. getSetting and getSettingList ignore these
// rows for m_uuid, while the textures page and texture size cases expect the getters to consult
// them.
const qint64 globalId = 0;
// Every case uses this one name inside its own DatabaseFolder, so newFile(), editFile() and
// replaceByRename all address the same single file of the case.
const QString fileName = QStringLiteral("settings.db");

// What the driver delivers for a NULL VALUE; bound, it stores NULL.
const QVariant sqlNull = QVariant(QMetaType::fromType<QString>());

// The caller's default handed to textureSize by readGetter.
const QSize callerTextureSize(7, 9);
// Expected from helpLink whenever help.link gives nothing usable (missing, NULL, empty text, or a
// row only at value index 1) and for collections that cannot be opened; the %APP% part is compared
// exactly as it stands.
const QString defaultHelpLink = QStringLiteral("file:///%APP%/Contents/Resources/help/main.html");

// The debug line of a failed SETTING query: the error's number, " : ", its text.
const QRegularExpression queryErrorLine(QStringLiteral("^-?\\d+ : \\S"));

// Formats a vector as "[a, b, c]" with QString::number on each element, so QVector<int>{1, 8}
// becomes "[1, 8]" and an empty vector becomes "[]". The cache and unopenable cases compare list
// getters through this text.
template<typename T>
QString listText(const QVector<T> &values)
{
    QStringList parts;
    for (const T &value : values)
        parts << QString::number(value);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Text form of a flag, matching the "true" and "false" strings that the data tables expect.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Text form of a size as width, "x", height: QSize(64, 48) gives "64x48", which is how the cache
// and unopenable tables write sizes.
QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Every getter by name, its result as text, so one table can drive any of them.
using Getter = std::function<QString(const QUuid &)>;

// Built once, as a function-local static, on the first call. Keys that carry arguments, such as
// "savePaletteTextFormat(true)" or "hasPageWithExteriorMood(2)", fix those arguments inside the
// lambda, and the textureSize entry passes callerTextureSize, so its default shows as "7x9".
// unopenableCollection() checks that its defaults list is as long as this table, so a getter added
// here needs an expected default there too.
const QHash<QString, Getter> &getters()
{
    using CS = CollectionSettings;
    static const QHash<QString, Getter> table {
        {QStringLiteral("maxChipsOnAPage"), [](const QUuid &c) { return QString::number(CS::maxChipsOnAPage(c)); }},
        {QStringLiteral("cardType"), [](const QUuid &c) { return QString::number(CS::cardType(c)); }},
        {QStringLiteral("numOfSegments"), [](const QUuid &c) { return QString::number(CS::numOfSegments(c)); }},
        {QStringLiteral("firstSegmentAngle"), [](const QUuid &c) { return QString::number(CS::firstSegmentAngle(c)); }},
        {QStringLiteral("segmentIncrementOrientation"),
         [](const QUuid &c) { return QString::number(CS::segmentIncrementOrientation(c)); }},
        {QStringLiteral("cardMode"), [](const QUuid &c) { return QString::number(CS::cardMode(c)); }},
        {QStringLiteral("moodMode"), [](const QUuid &c) { return QString::number(CS::moodMode(c)); }},
        {QStringLiteral("productGroupsMode"), [](const QUuid &c) { return QString::number(CS::productGroupsMode(c)); }},
        {QStringLiteral("productNameCodeSeparator"), [](const QUuid &c) { return CS::productNameCodeSeparator(c); }},
        {QStringLiteral("hasExteriorFilter"), [](const QUuid &c) { return boolText(CS::hasExteriorFilter(c)); }},
        {QStringLiteral("moodVisible"), [](const QUuid &c) { return boolText(CS::moodVisible(c)); }},
        {QStringLiteral("hasColorSchemesPage"), [](const QUuid &c) { return boolText(CS::hasColorSchemesPage(c)); }},
        {QStringLiteral("tooltipShowCollectionName"),
         [](const QUuid &c) { return boolText(CS::tooltipShowCollectionName(c)); }},
        {QStringLiteral("tooltipShowPageName"), [](const QUuid &c) { return boolText(CS::tooltipShowPageName(c)); }},
        {QStringLiteral("tooltipShowRowCode"), [](const QUuid &c) { return boolText(CS::tooltipShowRowCode(c)); }},
        {QStringLiteral("tooltipShowRowName"), [](const QUuid &c) { return boolText(CS::tooltipShowRowName(c)); }},
        {QStringLiteral("tooltipShowRowAuxiliaryInfo"),
         [](const QUuid &c) { return boolText(CS::tooltipShowRowAuxiliaryInfo(c)); }},
        {QStringLiteral("tooltipShowPageIndex"), [](const QUuid &c) { return boolText(CS::tooltipShowPageIndex(c)); }},
        {QStringLiteral("tooltipShowRowIndex"), [](const QUuid &c) { return boolText(CS::tooltipShowRowIndex(c)); }},
        {QStringLiteral("exportColorNameAppendProductCode"),
         [](const QUuid &c) { return boolText(CS::exportColorNameAppendProductCode(c)); }},
        {QStringLiteral("capsureEnabled"), [](const QUuid &c) { return boolText(CS::capsureEnabled(c)); }},
        {QStringLiteral("capsureFolderToWatch"), [](const QUuid &c) { return CS::capsureFolderToWatch(c); }},
        {QStringLiteral("capsureFilenameToWatch"), [](const QUuid &c) { return CS::capsureFilenameToWatch(c); }},
        {QStringLiteral("savePaletteTextFormat(false)"),
         [](const QUuid &c) { return boolText(CS::savePaletteTextFormat(c, false)); }},
        {QStringLiteral("savePaletteTextFormat(true)"),
         [](const QUuid &c) { return boolText(CS::savePaletteTextFormat(c, true)); }},
        {QStringLiteral("availableTabBarPages"), [](const QUuid &c) { return QString::number(CS::availableTabBarPages(c)); }},
        {QStringLiteral("tabBarPages"), [](const QUuid &c) { return listText(CS::tabBarPages(c)); }},
        {QStringLiteral("schemes"), [](const QUuid &c) { return listText(CS::schemes(c)); }},
        {QStringLiteral("colorTrendsetChipSize"), [](const QUuid &c) { return sizeText(CS::colorTrendsetChipSize(c)); }},
        {QStringLiteral("textureSize"), [](const QUuid &c) { return sizeText(CS::textureSize(c, callerTextureSize)); }},
        {QStringLiteral("cie2000DeltaIntervals"), [](const QUuid &c) { return listText(CS::cie2000DeltaIntervals(c)); }},
        {QStringLiteral("hasPageWithExteriorMood(2)"),
         [](const QUuid &c) { return boolText(CS::hasPageWithExteriorMood(c, 2)); }},
        {QStringLiteral("headerLink"), [](const QUuid &c) { return CS::headerLink(c); }},
        {QStringLiteral("helpLink"), [](const QUuid &c) { return CS::helpLink(c); }},
    };
    return table;
}

// One SETTING row of a fixture: {collection id, name, value, value index}.
QVariantList settingRow(qint64 collectionId, const QString &name, const QVariant &value, int valueIndex = 0)
{
    // Field order matches what addRows() reads back: id, name, value, value index. The default
    // index 0 is the one the single-value getters read; cases pass 1 to put a row where those
    // getters must not find it.
    return {collectionId, name, value, valueIndex};
}

bool isText(const QVariant &value)
{
    // sqlNull also has the QString type, which is why variantText() tests isNull() before calling
    // this.
    return value.typeId() == QMetaType::QString;
}

// Text and numbers are compared with their kind, so "5" never passes for 5.
QString variantText(const QVariant &value)
{
    // Checked first because sqlNull is a QString-typed null: without this test it would print as
    // "text " and compare equal to an empty text value. Examples: QVariant(42) gives "number 42",
    // QVariant(QStringLiteral("42")) gives "text 42", QVariant(2.5) gives "number 2.5".
    if (value.isNull())
        return QStringLiteral("NULL");
    // Any type other than QString is labelled as a number here, so integers, reals and byte arrays
    // all get the "number " prefix.
    return (isText(value) ? QStringLiteral("text ") : QStringLiteral("number ")) + value.toString();
}

} // namespace

// Qt Test runs each private slot as a test function; a slot with a matching _data function runs
// once per row that the _data function adds, with init() before and cleanup() after each run.
class TestCollectionSettings : public QObject
{
    Q_OBJECT

private slots:
    // Gives each run a new folder and new uuids and leaves no collection current; cleanup() undoes
    // both.
    void init();
    void cleanup();

    void getSetting_data();
    void getSetting();
    void getSettingList_data();
    void getSettingList();
    void failingSettingQuery();

    // The five single-value groups below share checkSingleSetting(); only their _data functions
    // differ, and every one of them fills the columns of addSingleColumns().
    void enumNames_data();
    void enumNames() { checkSingleSetting(); }
    void numbers_data();
    void numbers() { checkSingleSetting(); }
    void flags_data();
    void flags() { checkSingleSetting(); }
    void texts_data();
    void texts() { checkSingleSetting(); }
    void links_data();
    void links() { checkSingleSetting(); }
    void fallbackNames_data();
    void fallbackNames();
    void cachedFlagHidesFallback_data();
    void cachedFlagHidesFallback();

    void availableTabBarPages_data();
    void availableTabBarPages();
    void tabBarPages_data();
    void tabBarPages();
    void schemes_data();
    void schemes();
    void colorTrendsetChipSize_data();
    void colorTrendsetChipSize();
    void textureSize_data();
    void textureSize();
    void cie2000DeltaIntervals_data();
    void cie2000DeltaIntervals();
    void hasPageWithExteriorMood_data();
    void hasPageWithExteriorMood();
    void exteriorMoodAnswerCached_data();
    void exteriorMoodAnswerCached();

    void cache_data();
    void cache();
    void readingAnotherCollectionEmptiesCache();
    void switchingCollectionMovesCache();
    void sameCollectionAgainKeepsCache();
    void updatedFileEmptiesCache_data();
    void updatedFileEmptiesCache();
    void moodAnswerFollowsUpdate();

    void unopenableCollection_data();
    void unopenableCollection();

private:
    // A file with the global collection and two enabled collections (own and
    // other); the case adds its rows and calls finishFixture().
    std::unique_ptr<CollectionFileBuilder> newFile();
    // Adds each settingRow() list to the builder in the order given, so a case controls insertion
    // order independently of value index; each entry must carry all four fields.
    void addRows(CollectionFileBuilder &file, const QVariantList &rows);
    // Changes the finished file through a connection of the test's own.
    bool editFile(const QString &sql, const QVariantList &bindValues = QVariantList());
    // Replaces the setting's rows by one row with the value; an invalid value
    // only deletes them.
    bool editSetting(qint64 collectionId, const QString &name, const QVariant &value);
    // Calls the getters() entry named getter for collection and returns its text form; an unknown
    // name gives a marker text and a warning.
    QString read(const QString &getter, const QUuid &collection);

    // Columns: getter, key, stored, valueIndex, expected.
    void addSingleColumns();
    // Reads the getter with no current collection, then as the current
    // collection twice (stored, then from the cache): all three must agree.
    void checkSingleSetting();
    template<typename T>
    void compareThreeWays(const std::function<T()> &reader, const T &expected);

    // Owns the case's temporary folder; created in init() and dropped in cleanup() once no
    // collection is current.
    std::unique_ptr<DatabaseFolder> m_folder;
    // Uuid of the own collection, created anew for each case.
    QUuid m_uuid;
    // Uuid of the other collection, created anew for each case.
    QUuid m_otherUuid;
};

void TestCollectionSettings::init()
{
    m_folder = std::make_unique<DatabaseFolder>();
    // Without a folder no file can be built, so the run stops here and the case does not start.
    QVERIFY2(m_folder->isValid(), "temporary database folder not created");
    // Fresh uuids: the cache is process-wide and keyed by nothing but the
    // current collection, so no case may meet another case's collection.
    m_uuid = QUuid::createUuid();
    m_otherUuid = QUuid::createUuid();
    // Each case starts with no current collection; cases that want the stored path make one
    // current themselves, after their file is finished.
    CollectionSettings::setCurrentCollection(QUuid());
}

void TestCollectionSettings::cleanup()
{
    // Cleared here as well because a failed check returns from the case early, possibly with a
    // collection still current; cleanup() still runs, so the next case starts with none.
    CollectionSettings::setCurrentCollection(QUuid());
    // Deleting the DatabaseFolder ends this case's use of its temporary folder and file.
    m_folder.reset();
}

std::unique_ptr<CollectionFileBuilder> TestCollectionSettings::newFile()
{
    // Writes at the per-case folder's path under fileName; the caller adds its rows and then
    // finishes the file with finishFixture().
    auto file = std::make_unique<CollectionFileBuilder>(m_folder->filePath(fileName));
    // The cases that need global values write rows for it with globalId.
    file->addGlobalCollection();
    // The own collection is registered with m_uuid under ownId, so getters called with m_uuid read
    // the rows added with ownId.
    file->addCollection(ownId, m_uuid, QStringLiteral("Own"), 1);
    file->enableCollection(ownId);
    // The other collection gets m_otherUuid under otherId; being enabled as well, it can be read
    // by uuid in the cache cases.
    file->addCollection(otherId, m_otherUuid, QStringLiteral("Other"), 2);
    file->enableCollection(otherId);
    return file;
}

void TestCollectionSettings::addRows(CollectionFileBuilder &file, const QVariantList &rows)
{
    for (const QVariant &row : rows) {
        const QVariantList fields = row.toList();
        // Converts the four fields to the builder's argument types; the value itself is passed as
        // a QVariant so its type reaches the file unchanged.
        file.addSetting(fields.at(0).toLongLong(), fields.at(1).toString(), fields.at(2), fields.at(3).toInt());
    }
}

bool TestCollectionSettings::editFile(const QString &sql, const QVariantList &bindValues)
{
    // A fixed connection name works because the connection is removed before the function returns,
    // so the next call can add it again.
    const QString connection = QStringLiteral("testEditor");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(m_folder->filePath(fileName));
        // If the file cannot be opened nothing runs and the result stays false, which fails the
        // calling QVERIFY.
        if (db.open()) {
            QSqlQuery query(db);
            // Positional placeholders: the bind values are added in the order of the ? marks in
            // sql.
            query.prepare(sql);
            for (const QVariant &value : bindValues)
                query.addBindValue(value);
            // The exec() result is the return value; on failure the driver's error text and the
            // statement go to the warning output so the failing case shows why.
            ok = query.exec();
            if (!ok)
                qWarning().noquote() << "edit failed:" << query.lastError().text() << sql;
        }
        db.close();
    }
    // Runs after the block, once the handle and query are gone.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

bool TestCollectionSettings::editSetting(qint64 collectionId, const QString &name, const QVariant &value)
{
    // The DELETE removes every row of that collection and name regardless of value index, so no
    // stale row can stay next to the new one.
    if (!editFile(QStringLiteral("DELETE FROM SETTING WHERE COLLECTION_ID = ? AND NAME = ?"), {collectionId, name}))
        return false;
    // An invalid QVariant means no row, as in the after column of cache_data, so only the deletion
    // is wanted.
    if (!value.isValid())
        return true;
    // The new row goes to value index 0, the index the single-value getters read.
    return editFile(QStringLiteral("INSERT INTO SETTING (COLLECTION_ID, NAME, VALUE, VALUE_INDEX) VALUES (?, ?, ?, 0)"),
                    {collectionId, name, value});
}

QString TestCollectionSettings::read(const QString &getter, const QUuid &collection)
{
    const auto it = getters().constFind(getter);
    if (it == getters().constEnd()) {
        qWarning().noquote() << "no getter named" << getter;
        // The marker cannot equal any expected value, so a misspelt getter name fails the
        // comparison with the marker visible instead of crashing.
        return QStringLiteral("<no such getter>");
    }
    return it.value()(collection);
}

template<typename T>
void TestCollectionSettings::compareThreeWays(const std::function<T()> &reader, const T &expected)
{
    // The first read is made with no current collection, the path on which the cache cases expect
    // every call to read the file.
    CollectionSettings::setCurrentCollection(QUuid());
    const T uncached = reader();
    // Then two reads as current collection: per the cache cases the first may store its answer and
    // the second may come from that store, so both have to equal expected.
    CollectionSettings::setCurrentCollection(m_uuid);
    const T stored = reader();
    const T cached = reader();
    // QCOMPARE shows both values on failure for the plain read; the other two checks carry
    // messages naming which path differed.
    QCOMPARE(uncached, expected);
    QVERIFY2(stored == expected, "differs when read for the current collection");
    QVERIFY2(cached == expected, "differs when read back from the cache");
}

void TestCollectionSettings::addSingleColumns()
{
    // Name of the getters() entry to call.
    QTest::addColumn<QString>("getter");
    // SETTING name the row is written under for the own collection.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored"); // invalid: no row
    // Value index of the own row; 1 puts it where the single-value getters must not look.
    QTest::addColumn<int>("valueIndex");
    // Expected result in the text form that getters() produces.
    QTest::addColumn<QString>("expected");
}

void TestCollectionSettings::checkSingleSetting()
{
    QFETCH(QString, getter);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(int, valueIndex);
    QFETCH(QString, expected);

    auto file = newFile();
    // Only a valid stored value gets a row; an invalid one leaves the own collection without the
    // setting, so the getter's default is what gets tested.
    if (stored.isValid())
        file->addSetting(ownId, key, stored, valueIndex);
    // The same setting of the other collection must never be read instead.
    file->addSetting(otherId, key, QStringLiteral("wrong collection"));
    // A file that cannot be finished stops the case before any read.
    QVERIFY(finishFixture(*file));

    // The getter is called by name, so one body serves every single-value case; expected is
    // compared against all three reads.
    compareThreeWays<QString>([&] { return read(getter, m_uuid); }, expected);
}

// ---------------------------------------------------------------------------

void TestCollectionSettings::getSetting_data()
{
    // Rows to write, the name to query, and the value getSetting should return.
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    const QString key = QStringLiteral("some.key");
    // Must equal the third argument passed to DB::getSetting() in getSetting(), since the cases
    // without a usable row expect it back.
    const QVariant fallback = QStringLiteral("default");
    QTest::newRow("text") << QVariantList {settingRow(ownId, key, QStringLiteral("abc"))} << key
                          << QVariant(QStringLiteral("abc"));
    QTest::newRow("integer") << QVariantList {settingRow(ownId, key, 42)} << key << QVariant(42);
    QTest::newRow("real") << QVariantList {settingRow(ownId, key, 2.5)} << key << QVariant(2.5);
    QTest::newRow("text that looks like a number") << QVariantList {settingRow(ownId, key, QStringLiteral("42"))}
                                                   << key << QVariant(QStringLiteral("42"));
    // Stored and queried names differ only in case; the expected value shows names match
    // regardless of case.
    QTest::newRow("name in other case") << QVariantList {settingRow(ownId, QStringLiteral("Some.KEY"), QStringLiteral("abc"))}
                                        << QStringLiteral("SOME.key") << QVariant(QStringLiteral("abc"));
    // Value index 1 is inserted before index 0, so the answer cannot come from insertion order.
    QTest::newRow("value index 0 among several")
        << QVariantList {settingRow(ownId, key, QStringLiteral("second"), 1), settingRow(ownId, key, QStringLiteral("first"), 0)}
        << key << QVariant(QStringLiteral("first"));
    // A NULL value is returned as NULL, not replaced by the fallback.
    QTest::newRow("NULL value") << QVariantList {settingRow(ownId, key, sqlNull)} << key << sqlNull;
    QTest::newRow("missing") << QVariantList {} << key << fallback;
    // A row at value index 1 alone does not count: getSetting reads index 0 only.
    QTest::newRow("only value index 1") << QVariantList {settingRow(ownId, key, QStringLiteral("abc"), 1)} << key
                                        << fallback;
    // Rows of another collection are not read for m_uuid.
    QTest::newRow("other collection's row") << QVariantList {settingRow(otherId, key, QStringLiteral("abc"))} << key
                                            << fallback;
    // The global collection's row is not used as a fallback by getSetting either.
    QTest::newRow("global collection's row") << QVariantList {settingRow(globalId, key, QStringLiteral("abc"))} << key
                                             << fallback;
    // A name that only begins with the queried one is not matched.
    QTest::newRow("longer name") << QVariantList {settingRow(ownId, key + QStringLiteral(".more"), QStringLiteral("abc"))}
                                 << key << fallback;
}

void TestCollectionSettings::getSetting()
{
    QFETCH(QVariantList, rows);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);

    auto file = newFile();
    addRows(*file, rows);
    QVERIFY(finishFixture(*file));

    // Collects messages from here on; a read that succeeds must write no debug line.
    MessageLog messages;
    const QVariant value = DB::getSetting(m_uuid, name, QStringLiteral("default"));
    // Compared through variantText so that type counts: the case with text "42" fails if a number
    // comes back.
    QCOMPARE(variantText(value), variantText(expected));
    QVERIFY2(messages.count(QtDebugMsg) == 0, "a query that ran without error wrote a debug line");
}

void TestCollectionSettings::getSettingList_data()
{
    // Rows to write, the name to query, and the list getSettingList should return.
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("expected");

    const QString key = QStringLiteral("some.list");
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    const QString c = QStringLiteral("c");
    // Values are expected in value-index order, not insertion order: c(2), a(0), b(1) are read as
    // a, b, c.
    QTest::newRow("inserted out of order")
        << QVariantList {settingRow(ownId, key, c, 2), settingRow(ownId, key, a, 0), settingRow(ownId, key, b, 1)}
        << key << QVariantList {a, b, c};
    // Gaps in the indices are not filled: indices 7 and 3 give b then a and nothing in between.
    QTest::newRow("indices with gaps")
        << QVariantList {settingRow(ownId, key, a, 7), settingRow(ownId, key, b, 3)} << key << QVariantList {b, a};
    // Each entry keeps the SQL type it was written with.
    QTest::newRow("types kept")
        << QVariantList {settingRow(ownId, key, a, 0), settingRow(ownId, key, 5, 1), settingRow(ownId, key, 2.5, 2)}
        << key << QVariantList {a, 5, 2.5};
    // A NULL entry stays in the list as NULL.
    QTest::newRow("NULL entry kept")
        << QVariantList {settingRow(ownId, key, a, 0), settingRow(ownId, key, sqlNull, 1)} << key
        << QVariantList {a, sqlNull};
    QTest::newRow("name in other case") << QVariantList {settingRow(ownId, key.toUpper(), a)} << key
                                        << QVariantList {a};
    // Only the own collection's rows count; its single row at index 1 gives a one-entry list with
    // no padding for index 0.
    QTest::newRow("other collections left out")
        << QVariantList {settingRow(otherId, key, c, 0), settingRow(globalId, key, c, 0), settingRow(ownId, key, a, 1)}
        << key << QVariantList {a};
    // No rows give an empty list.
    QTest::newRow("missing") << QVariantList {} << key << QVariantList {};
}

void TestCollectionSettings::getSettingList()
{
    QFETCH(QVariantList, rows);
    QFETCH(QString, name);
    QFETCH(QVariantList, expected);

    auto file = newFile();
    addRows(*file, rows);
    QVERIFY(finishFixture(*file));

    QStringList got;
    // Both sides go through variantText so a mismatch shows the kind of every entry.
    for (const QVariant &value : DB::getSettingList(m_uuid, name))
        got << variantText(value);
    QStringList want;
    for (const QVariant &value : expected)
        want << variantText(value);
    QCOMPARE(got, want);
}

// A SETTING table without VALUE_INDEX still registers the collection (the
// scan reads only COLLECTION_ID, NAME and VALUE), but every setting query fails.
void TestCollectionSettings::failingSettingQuery()
{
    // Built without newFile(): no global collection, no other collection and no enableCollection()
    // call, because the SETTING table is replaced right below.
    auto file = std::make_unique<CollectionFileBuilder>(m_folder->filePath(fileName));
    file->addCollection(ownId, m_uuid, QStringLiteral("Own"), 1);
    // The replacement table has COLLECTION_ID, NAME and VALUE but no VALUE_INDEX column.
    const QStringList sql {
        QStringLiteral("DROP TABLE SETTING"),
        QStringLiteral("CREATE TABLE SETTING (COLLECTION_ID INTEGER NOT NULL, NAME TEXT NOT NULL, VALUE)"),
    };
    // QVERIFY2 stops the case with the builder's last error if a statement fails.
    for (const QString &statement : sql)
        QVERIFY2(file->exec(statement), qPrintable(file->lastError()));
    const QVariantList rows {
        settingRow(ownId, QStringLiteral("collection.enabled"), 1),
        settingRow(ownId, QStringLiteral("card.type"), QStringLiteral("sintara")),
        settingRow(ownId, QStringLiteral("num.of.segments"), 24),
        settingRow(ownId, QStringLiteral("color.tooltip.show.row.name"), 1),
        settingRow(ownId, QStringLiteral("tab.bar.page"), QStringLiteral("PageOfProducts")),
    };
    for (const QVariant &row : rows) {
        const QVariantList fields = row.toList();
        // Plain INSERTs naming only the three columns the new table has, in place of addSetting().
        QVERIFY2(file->exec(QStringLiteral("INSERT INTO SETTING (COLLECTION_ID, NAME, VALUE) VALUES (?, ?, ?)"),
                            {fields.at(0), fields.at(1), fields.at(2)}),
                 qPrintable(file->lastError()));
    }
    QVERIFY(finishFixture(*file));
    // Registration and opening must still succeed on this table.
    QCOMPARE(DB::openCollection(m_uuid), DB::ResultOk);
    // Made current so the getters below take the current-collection path, where answers may be
    // stored.
    CollectionSettings::setCurrentCollection(m_uuid);

    // ignoreMessage fails the case when an expected line does not come.
    LibraryDebugOn debugOn;
    // Each ignoreMessage() registers one expected debug line matching queryErrorLine; the read
    // that follows has to write it.
    QTest::ignoreMessage(QtDebugMsg, queryErrorLine);
    // On a failed query getSetting returns the caller's fallback, here the text "default".
    QCOMPARE(variantText(DB::getSetting(m_uuid, QStringLiteral("card.type"), QStringLiteral("default"))),
             variantText(QStringLiteral("default")));
    QTest::ignoreMessage(QtDebugMsg, queryErrorLine);
    // cardType gives CardTypeNone and numOfSegments gives 12, the same answers as for a missing
    // row.
    QCOMPARE(CollectionSettings::cardType(m_uuid), Velmar::CardTypeNone);
    QTest::ignoreMessage(QtDebugMsg, queryErrorLine);
    QCOMPARE(CollectionSettings::numOfSegments(m_uuid), 12);
    // The name and its fallback name: one line each.
    QTest::ignoreMessage(QtDebugMsg, queryErrorLine);
    QTest::ignoreMessage(QtDebugMsg, queryErrorLine);
    QCOMPARE(CollectionSettings::tooltipShowRowName(m_uuid), false);

    // From here no debug line may appear: unlike the single-value query, the list query is
    // expected to fail without one.
    MessageLog messages;
    QVERIFY2(DB::getSettingList(m_uuid, QStringLiteral("tab.bar.page")).isEmpty(),
             "a failing list query gave entries");
    // With the list query giving nothing, tabBarPages yields the colour schemes page alone, as it
    // does for a collection without rows.
    QCOMPARE(CollectionSettings::tabBarPages(m_uuid), QVector<int>({Velmar::PageOfColorSchemes}));
    QVERIFY2(messages.count(QtDebugMsg) == 0, "a failing list query wrote to the debug output");
}

// ---------------------------------------------------------------------------

void TestCollectionSettings::enumNames_data()
{
    addSingleColumns();
    // One compact entry per case; expected holds the enum value, turned into text the same way
    // getters() formats these getters.
    struct Case { const char *row; const char *getter; const char *key; QVariant stored; int expected; };
    const char *card = "card.type";
    const char *orientation = "segment.increment.orientation";
    const char *cardMode = "mode.card";
    const char *moodMode = "mode.mood";
    const char *groups = "product.groups.mode";
    // The cases show the rule each enum getter follows: a name matches regardless of case but not
    // with blanks around it, and any other word, a number, NULL or no row gives the None value;
    // productGroupsMode instead gives GroupsWithProductTooltip for anything that is not a form of
    // Products.
    const Case cases[] = {
        {"card type Sintara", "cardType", card, QStringLiteral("Sintara"), Velmar::CardTypeSintara},
        {"card type normal", "cardType", card, QStringLiteral("normal"), Velmar::CardTypeNormal},
        {"card type NORMAL", "cardType", card, QStringLiteral("NORMAL"), Velmar::CardTypeNormal},
        {"card type with leading blank", "cardType", card, QStringLiteral(" sintara"), Velmar::CardTypeNone},
        {"card type with trailing blank", "cardType", card, QStringLiteral("normal "), Velmar::CardTypeNone},
        {"card type other word", "cardType", card, QStringLiteral("fancy"), Velmar::CardTypeNone},
        {"card type number", "cardType", card, 2, Velmar::CardTypeNone},
        {"card type NULL", "cardType", card, sqlNull, Velmar::CardTypeNone},
        {"card type missing", "cardType", card, QVariant(), Velmar::CardTypeNone},
        {"orientation CW", "segmentIncrementOrientation", orientation, QStringLiteral("CW"), Velmar::OrientationCW},
        {"orientation ccw", "segmentIncrementOrientation", orientation, QStringLiteral("ccw"), Velmar::OrientationCCW},
        {"orientation cw with blank", "segmentIncrementOrientation", orientation, QStringLiteral("cw "),
         Velmar::OrientationNone},
        {"orientation other word", "segmentIncrementOrientation", orientation, QStringLiteral("clockwise"),
         Velmar::OrientationNone},
        {"orientation missing", "segmentIncrementOrientation", orientation, QVariant(), Velmar::OrientationNone},
        {"card mode ModeColorToColor", "cardMode", cardMode, QStringLiteral("ModeColorToColor"), Velmar::ModeColorToColor},
        {"card mode modecolortocard", "cardMode", cardMode, QStringLiteral("modecolortocard"), Velmar::ModeColorToCard},
        {"card mode ModeCardToCard", "cardMode", cardMode, QStringLiteral("ModeCardToCard"), Velmar::ModeCardToCard},
        {"card mode other word", "cardMode", cardMode, QStringLiteral("CardModeNone"), Velmar::CardModeNone},
        {"card mode missing", "cardMode", cardMode, QVariant(), Velmar::CardModeNone},
        {"mood mode MoodModeNormal", "moodMode", moodMode, QStringLiteral("MoodModeNormal"), Velmar::MoodModeNormal},
        {"mood mode warm-fresh in lower case", "moodMode", moodMode, QStringLiteral("moodmodewarmfreshequals"),
         Velmar::MoodModeWarmFreshEquals},
        {"mood mode other word", "moodMode", moodMode, QStringLiteral("Normal"), Velmar::MoodModeNone},
        {"mood mode missing", "moodMode", moodMode, QVariant(), Velmar::MoodModeNone},
        {"groups mode Products", "productGroupsMode", groups, QStringLiteral("Products"), Velmar::Products},
        {"groups mode products", "productGroupsMode", groups, QStringLiteral("products"), Velmar::Products},
        {"groups mode GroupsWithProductTooltip", "productGroupsMode", groups, QStringLiteral("GroupsWithProductTooltip"),
         Velmar::GroupsWithProductTooltip},
        {"groups mode other word", "productGroupsMode", groups, QStringLiteral("Product"),
         Velmar::GroupsWithProductTooltip},
        {"groups mode missing", "productGroupsMode", groups, QVariant(), Velmar::GroupsWithProductTooltip},
    };
    // Each case becomes a row at value index 0 with the expected value as its number text.
    for (const Case &c : cases) {
        QTest::newRow(c.row) << QString::fromLatin1(c.getter) << QString::fromLatin1(c.key) << c.stored << 0
                             << QString::number(c.expected);
    }
}

void TestCollectionSettings::numbers_data()
{
    addSingleColumns();
    const QString segments = QStringLiteral("num.of.segments");
    const QString angle = QStringLiteral("first.segment.angle");
    const QString chips = QStringLiteral("max.chips.on.a.page");
    const QString numOf = QStringLiteral("numOfSegments");
    const QString first = QStringLiteral("firstSegmentAngle");
    const QString maxChips = QStringLiteral("maxChipsOnAPage");

    // Text holding a whole number is parsed: "24" gives 24 like the integer 24.
    QTest::newRow("segments text 24") << numOf << segments << QVariant(QStringLiteral("24")) << 0 << QStringLiteral("24");
    QTest::newRow("segments integer 24") << numOf << segments << QVariant(24) << 0 << QStringLiteral("24");
    // Text is read as a whole number only: "abc" and "2.6" both give 0.
    QTest::newRow("segments not a number") << numOf << segments << QVariant(QStringLiteral("abc")) << 0
                                           << QStringLiteral("0");
    QTest::newRow("segments text 2.6") << numOf << segments << QVariant(QStringLiteral("2.6")) << 0 << QStringLiteral("0");
    // A real is rounded to the nearest whole number: 2.6 gives 3 and 2.4 gives 2.
    QTest::newRow("segments real 2.6 rounds up") << numOf << segments << QVariant(2.6) << 0 << QStringLiteral("3");
    QTest::newRow("segments real 2.4 rounds down") << numOf << segments << QVariant(2.4) << 0 << QStringLiteral("2");
    // Missing, NULL and a row only at value index 1 all give the default 12.
    QTest::newRow("segments missing") << numOf << segments << QVariant() << 0 << QStringLiteral("12");
    QTest::newRow("segments NULL") << numOf << segments << sqlNull << 0 << QStringLiteral("12");
    QTest::newRow("segments only value index 1") << numOf << segments << QVariant(24) << 1 << QStringLiteral("12");
    // A stored 0 stays 0; only the lack of a usable value brings in 12.
    QTest::newRow("segments 0 is kept") << numOf << segments << QVariant(0) << 0 << QStringLiteral("0");
    // The angle keeps fractions from both text and reals; non-numeric text and a missing row both
    // give 0.
    QTest::newRow("angle text") << first << angle << QVariant(QStringLiteral("15.5")) << 0 << QStringLiteral("15.5");
    QTest::newRow("angle real") << first << angle << QVariant(-7.25) << 0 << QStringLiteral("-7.25");
    QTest::newRow("angle integer") << first << angle << QVariant(30) << 0 << QStringLiteral("30");
    QTest::newRow("angle not a number") << first << angle << QVariant(QStringLiteral("north")) << 0 << QStringLiteral("0");
    QTest::newRow("angle missing") << first << angle << QVariant() << 0 << QStringLiteral("0");
    // The chip limit reads text or integers; a missing row gives 0.
    QTest::newRow("max chips text") << maxChips << chips << QVariant(QStringLiteral("40")) << 0 << QStringLiteral("40");
    QTest::newRow("max chips integer") << maxChips << chips << QVariant(40) << 0 << QStringLiteral("40");
    QTest::newRow("max chips missing") << maxChips << chips << QVariant() << 0 << QStringLiteral("0");
}

void TestCollectionSettings::flags_data()
{
    addSingleColumns();
    const QString yes = QStringLiteral("true");
    const QString no = QStringLiteral("false");
    const QString schemes = QStringLiteral("hasColorSchemesPage");
    const QString schemesKey = QStringLiteral("has.color.schemes.page");

    // The has.color.schemes.page cases show a flag is true only when the value is 1 after
    // conversion and rounding: 1, "1", 1.0 and 1.4 are true, while 0, 2, "yes" and "true" are
    // false.
    QTest::newRow("text 1") << schemes << schemesKey << QVariant(QStringLiteral("1")) << 0 << yes;
    QTest::newRow("integer 1") << schemes << schemesKey << QVariant(1) << 0 << yes;
    QTest::newRow("real 1.0") << schemes << schemesKey << QVariant(1.0) << 0 << yes;
    QTest::newRow("real 1.4 rounds to 1") << schemes << schemesKey << QVariant(1.4) << 0 << yes;
    QTest::newRow("integer 0") << schemes << schemesKey << QVariant(0) << 0 << no;
    QTest::newRow("integer 2") << schemes << schemesKey << QVariant(2) << 0 << no;
    QTest::newRow("text yes") << schemes << schemesKey << QVariant(QStringLiteral("yes")) << 0 << no;
    QTest::newRow("text true") << schemes << schemesKey << QVariant(QStringLiteral("true")) << 0 << no;
    // The key is matched regardless of case.
    QTest::newRow("key in other case") << schemes << schemesKey.toUpper() << QVariant(1) << 0 << yes;
    QTest::newRow("missing") << schemes << schemesKey << QVariant() << 0 << no;
    QTest::newRow("NULL") << schemes << schemesKey << sqlNull << 0 << no;
    // A row at value index 1 alone counts as missing.
    QTest::newRow("only value index 1") << schemes << schemesKey << QVariant(1) << 1 << no;

    const QString exterior = QStringLiteral("hasExteriorFilter");
    const QString exteriorKey = QStringLiteral("has.exterior.filter");
    // hasExteriorFilter defaults to true when there is no usable value, but a stored 0 or 2 turns
    // it off; "1" as text keeps it on.
    QTest::newRow("exterior filter missing") << exterior << exteriorKey << QVariant() << 0 << yes;
    QTest::newRow("exterior filter NULL") << exterior << exteriorKey << sqlNull << 0 << yes;
    QTest::newRow("exterior filter only value index 1") << exterior << exteriorKey << QVariant(0) << 1 << yes;
    QTest::newRow("exterior filter 0") << exterior << exteriorKey << QVariant(0) << 0 << no;
    QTest::newRow("exterior filter 2") << exterior << exteriorKey << QVariant(2) << 0 << no;
    QTest::newRow("exterior filter text 1") << exterior << exteriorKey << QVariant(QStringLiteral("1")) << 0 << yes;

    const QString mood = QStringLiteral("moodVisible");
    const QString moodKey = QStringLiteral("mood.visible");
    // moodVisible also defaults to true; "yes" is not 1, so it reads false.
    QTest::newRow("mood visible missing") << mood << moodKey << QVariant() << 0 << yes;
    QTest::newRow("mood visible yes") << mood << moodKey << QVariant(QStringLiteral("yes")) << 0 << no;
    QTest::newRow("mood visible 1") << mood << moodKey << QVariant(1) << 0 << yes;

    // The names of the remaining flags, each on and missing.
    const QList<QPair<QString, QString>> others {
        {QStringLiteral("tooltipShowCollectionName"), QStringLiteral("color.tooltip.show.collection.name")},
        {QStringLiteral("tooltipShowPageIndex"), QStringLiteral("color.tooltip.show.page.index")},
        {QStringLiteral("tooltipShowRowIndex"), QStringLiteral("color.tooltip.show.row.row.index")},
        {QStringLiteral("exportColorNameAppendProductCode"), QStringLiteral("export.color.name.append.product.code")},
        {QStringLiteral("capsureEnabled"), QStringLiteral("capsure.enabled")},
        {QStringLiteral("savePaletteTextFormat(false)"), QStringLiteral("save.palette.text.format")},
    };
    // Two rows per remaining flag: stored 1 is true and no row is false, which checks that each
    // getter reads the key paired with it here.
    for (const auto &flag : others) {
        QTest::addRow("%s on", qPrintable(flag.first)) << flag.first << flag.second << QVariant(1) << 0 << yes;
        QTest::addRow("%s missing", qPrintable(flag.first)) << flag.first << flag.second << QVariant() << 0 << no;
    }
    const QString saveTrue = QStringLiteral("savePaletteTextFormat(true)");
    const QString saveKey = QStringLiteral("save.palette.text.format");
    // savePaletteTextFormat returns the caller's argument when there is no row, so with true it
    // reads true; a stored 0 still wins over the caller's true.
    QTest::newRow("save text format missing, caller's true") << saveTrue << saveKey << QVariant() << 0 << yes;
    QTest::newRow("save text format 0, caller's true") << saveTrue << saveKey << QVariant(0) << 0 << no;
}

void TestCollectionSettings::texts_data()
{
    addSingleColumns();
    const QString separator = QStringLiteral("productNameCodeSeparator");
    // The key includes the ":string" ending; a row under the name without it is not read, as the
    // last separator case shows.
    const QString separatorKey = QStringLiteral("product.group.productname.productcode.separator:string");
    // Missing or NULL gives ": ".
    QTest::newRow("separator missing") << separator << separatorKey << QVariant() << 0 << QStringLiteral(": ");
    QTest::newRow("separator NULL") << separator << separatorKey << sqlNull << 0 << QStringLiteral(": ");
    // The value is returned with its blanks intact.
    QTest::newRow("separator kept untrimmed") << separator << separatorKey << QVariant(QStringLiteral(" - ")) << 0
                                              << QStringLiteral(" - ");
    // An empty text is returned as empty, not replaced by ": ".
    QTest::newRow("separator empty text") << separator << separatorKey << QVariant(QStringLiteral("")) << 0 << QString();
    // A number is returned in its text form.
    QTest::newRow("separator number") << separator << separatorKey << QVariant(5) << 0 << QStringLiteral("5");
    QTest::newRow("separator name without :string")
        << separator << QStringLiteral("product.group.productname.productcode.separator")
        << QVariant(QStringLiteral(" - ")) << 0 << QStringLiteral(": ");

    const QString folder = QStringLiteral("capsureFolderToWatch");
    // Only the name ending in ".windows" is read; the same value under the plain name gives an
    // empty result.
    const QString folderKey = QStringLiteral("capsure.folder.to.watch.windows");
    QTest::newRow("capsure folder") << folder << folderKey << QVariant(QStringLiteral("C:\\Capsure\\Out")) << 0
                                    << QStringLiteral("C:\\Capsure\\Out");
    QTest::newRow("capsure folder missing") << folder << folderKey << QVariant() << 0 << QString();
    QTest::newRow("capsure folder without .windows") << folder << QStringLiteral("capsure.folder.to.watch")
                                                     << QVariant(QStringLiteral("C:\\Capsure")) << 0 << QString();

    const QString file = QStringLiteral("capsureFilenameToWatch");
    const QString fileKey = QStringLiteral("capsure.filename.to.watch");
    QTest::newRow("capsure file") << file << fileKey << QVariant(QStringLiteral("match.cxf")) << 0
                                  << QStringLiteral("match.cxf");
    // A missing file name gives an empty text.
    QTest::newRow("capsure file missing") << file << fileKey << QVariant() << 0 << QString();
}

void TestCollectionSettings::links_data()
{
    addSingleColumns();
    const QString header = QStringLiteral("headerLink");
    const QString headerKey = QStringLiteral("header.link");
    const QString help = QStringLiteral("helpLink");
    const QString helpKey = QStringLiteral("help.link");
    // headerLink returns the stored text, or empty when the row is missing or NULL.
    QTest::newRow("header link") << header << headerKey << QVariant(QStringLiteral("https://example.com/top")) << 0
                                 << QStringLiteral("https://example.com/top");
    QTest::newRow("header link missing") << header << headerKey << QVariant() << 0 << QString();
    QTest::newRow("header link NULL") << header << headerKey << sqlNull << 0 << QString();
    QTest::newRow("help link") << help << helpKey << QVariant(QStringLiteral("https://example.com/help")) << 0
                               << QStringLiteral("https://example.com/help");
    // helpLink replaces even an empty text by defaultHelpLink, as it does a missing or NULL row
    // and a row only at value index 1.
    QTest::newRow("help link empty") << help << helpKey << QVariant(QStringLiteral("")) << 0 << defaultHelpLink;
    QTest::newRow("help link missing") << help << helpKey << QVariant() << 0 << defaultHelpLink;
    QTest::newRow("help link NULL") << help << helpKey << sqlNull << 0 << defaultHelpLink;
    QTest::newRow("help link only value index 1") << help << helpKey << QVariant(QStringLiteral("https://example.com/x"))
                                                  << 1 << defaultHelpLink;
}

void TestCollectionSettings::fallbackNames_data()
{
    // Two names per getter: key is read first, fallbackKey when key gives nothing usable.
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("fallbackKey");
    QTest::addColumn<QVariant>("primary");  // invalid: no row
    QTest::addColumn<QVariant>("fallback"); // invalid: no row
    QTest::addColumn<bool>("expected");

    const QString page = QStringLiteral("tooltipShowPageName");
    const QString pageKey = QStringLiteral("color.tooltip.show.page.name");
    const QString cardKey = QStringLiteral("color.tooltip.show.card.name");
    // The own name wins as soon as it has a value, even 0 or 2, which make the flag false while
    // the fallback holds 1.
    QTest::newRow("page 0 wins over card 1") << page << pageKey << cardKey << QVariant(0) << QVariant(1) << false;
    QTest::newRow("page 2 wins over card 1") << page << pageKey << cardKey << QVariant(2) << QVariant(1) << false;
    QTest::newRow("page 1 over card 0") << page << pageKey << cardKey << QVariant(1) << QVariant(0) << true;
    // The fallback name is consulted when the own name is missing or NULL, and its value must be
    // 1, as number or text, to count; 2 gives false.
    QTest::newRow("only card 1") << page << pageKey << cardKey << QVariant() << QVariant(1) << true;
    QTest::newRow("only card text 1") << page << pageKey << cardKey << QVariant() << QVariant(QStringLiteral("1")) << true;
    QTest::newRow("only card 2") << page << pageKey << cardKey << QVariant() << QVariant(2) << false;
    QTest::newRow("page NULL, card 1") << page << pageKey << cardKey << sqlNull << QVariant(1) << true;
    QTest::newRow("only page 1") << page << pageKey << cardKey << QVariant(1) << QVariant() << true;
    // Neither name present gives false.
    QTest::newRow("neither") << page << pageKey << cardKey << QVariant() << QVariant() << false;

    const QList<QStringList> others {
        {QStringLiteral("tooltipShowRowCode"), QStringLiteral("color.tooltip.show.row.code"),
         QStringLiteral("color.tooltip.show.color.code")},
        {QStringLiteral("tooltipShowRowName"), QStringLiteral("color.tooltip.show.row.name"),
         QStringLiteral("color.tooltip.show.color.name")},
        {QStringLiteral("tooltipShowRowAuxiliaryInfo"), QStringLiteral("color.tooltip.show.row.auxiliary.info"),
         QStringLiteral("color.tooltip.show.auxiliary")},
    };
    // The same three situations for each remaining getter that has a fallback name.
    for (const QStringList &names : others) {
        // addRow() formats with printf-style %s, so the getter name is needed as a byte string
        // that lives through the call.
        const QByteArray getter = names.at(0).toLatin1();
        QTest::addRow("%s: 0 wins over fallback 1", getter.constData())
            << names.at(0) << names.at(1) << names.at(2) << QVariant(0) << QVariant(1) << false;
        QTest::addRow("%s: only fallback 1", getter.constData())
            << names.at(0) << names.at(1) << names.at(2) << QVariant() << QVariant(1) << true;
        QTest::addRow("%s: only own name 1", getter.constData())
            << names.at(0) << names.at(1) << names.at(2) << QVariant(1) << QVariant() << true;
    }
}

void TestCollectionSettings::fallbackNames()
{
    QFETCH(QString, getter);
    QFETCH(QString, key);
    QFETCH(QString, fallbackKey);
    QFETCH(QVariant, primary);
    QFETCH(QVariant, fallback);
    QFETCH(bool, expected);

    auto file = newFile();
    // Only valid columns get a row, so each case can leave out either name.
    if (primary.isValid())
        file->addSetting(ownId, key, primary);
    if (fallback.isValid())
        file->addSetting(ownId, fallbackKey, fallback);
    QVERIFY(finishFixture(*file));

    // The expected bool is compared as "true" or "false", the text form getters() produces.
    compareThreeWays<QString>([&] { return read(getter, m_uuid); }, boolText(expected));
}

// A value found under either name is stored under the first name, which
// from then on hides the fallback name.
void TestCollectionSettings::cachedFlagHidesFallback_data()
{
    // Rows under the page name exist only where this column is valid; a card-name row with 1 is
    // always written.
    QTest::addColumn<QVariant>("page");  // "color.tooltip.show.page.name"; invalid: no row
    QTest::addColumn<QString>("change"); // SQL run between the two reads
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");

    const QString deletePage =
        QStringLiteral("DELETE FROM SETTING WHERE NAME = 'color.tooltip.show.page.name'");
    const QString deleteCard =
        QStringLiteral("DELETE FROM SETTING WHERE NAME = 'color.tooltip.show.card.name'");
    // Current: page 0 is stored, so deleting the page row does not bring in the card's 1.
    QTest::newRow("page 0 cached, card 1 left") << QVariant(0) << deletePage << true << false << false;
    // Not current: nothing is stored, so the second read finds only the card row and gives true.
    QTest::newRow("page 0 not current, card 1 left") << QVariant(0) << deletePage << false << false << true;
    // Current: the card's 1 is stored under the page name and survives the deletion of the card
    // row.
    QTest::newRow("card 1 cached under page name") << QVariant() << deleteCard << true << true << true;
    // Not current: deleting the card row leaves no value, so the second read gives false.
    QTest::newRow("card 1 not current, then gone") << QVariant() << deleteCard << false << true << false;
}

void TestCollectionSettings::cachedFlagHidesFallback()
{
    QFETCH(QVariant, page);
    QFETCH(QString, change);
    QFETCH(bool, current);
    QFETCH(bool, first);
    QFETCH(bool, second);

    auto file = newFile();
    if (page.isValid())
        file->addSetting(ownId, QStringLiteral("color.tooltip.show.page.name"), page);
    file->addSetting(ownId, QStringLiteral("color.tooltip.show.card.name"), 1);
    QVERIFY(finishFixture(*file));
    // Made current after the file is finished, so the first read below is the first for this
    // collection.
    if (current)
        CollectionSettings::setCurrentCollection(m_uuid);

    QCOMPARE(CollectionSettings::tooltipShowPageName(m_uuid), first);
    // The change runs between the reads through a separate connection, without the library
    // knowing.
    QVERIFY(editFile(change));
    QCOMPARE(CollectionSettings::tooltipShowPageName(m_uuid), second);
}

// ---------------------------------------------------------------------------

void TestCollectionSettings::availableTabBarPages_data()
{
    // The global collection's has.textures.page; the other three columns are rows of the own
    // collection.
    QTest::addColumn<QVariant>("globalTextures"); // invalid: no row
    QTest::addColumn<QVariant>("textures");
    QTest::addColumn<QVariant>("products");
    QTest::addColumn<QVariant>("trendset");
    QTest::addColumn<int>("expected");

    const QVariant none;
    const int schemes = Velmar::PageOfColorSchemes;
    const int products = Velmar::PageOfProducts;
    const int trendset = Velmar::PageOfColorTrendset;
    const int textures = Velmar::PageOfTextures;
    // The colour schemes page is in every result.
    QTest::newRow("nothing set") << none << none << none << none << schemes;
    // Products and trendset pages are on for any non-zero number, including 2, -1 and text "1"; 0
    // and non-numeric text leave them off.
    QTest::newRow("products 1") << none << none << QVariant(1) << none << (schemes | products);
    QTest::newRow("products 2") << none << none << QVariant(2) << none << (schemes | products);
    QTest::newRow("products text 1") << none << none << QVariant(QStringLiteral("1")) << none << (schemes | products);
    QTest::newRow("products 0") << none << none << QVariant(0) << none << schemes;
    QTest::newRow("products not a number") << none << none << QVariant(QStringLiteral("yes")) << none << schemes;
    QTest::newRow("trendset 1") << none << none << none << QVariant(1) << (schemes | trendset);
    QTest::newRow("trendset -1") << none << none << none << QVariant(-1) << (schemes | trendset);
    // The textures page needs a non-zero value in both the own and the global collection: own 1
    // with global missing or 0 stays off, as does global 1 with own missing or 0, while own 3 with
    // global 5 is on.
    QTest::newRow("textures 1, global missing") << none << QVariant(1) << none << none << schemes;
    QTest::newRow("textures 1, global 0") << QVariant(0) << QVariant(1) << none << none << schemes;
    QTest::newRow("textures missing, global 1") << QVariant(1) << none << none << none << schemes;
    QTest::newRow("textures 0, global 1") << QVariant(1) << QVariant(0) << none << none << schemes;
    QTest::newRow("textures 1, global 1") << QVariant(1) << QVariant(1) << none << none << (schemes | textures);
    QTest::newRow("textures 3, global 5") << QVariant(5) << QVariant(3) << none << none << (schemes | textures);
    QTest::newRow("every page") << QVariant(1) << QVariant(1) << QVariant(1) << QVariant(1)
                                << (schemes | products | trendset | textures);
}

void TestCollectionSettings::availableTabBarPages()
{
    QFETCH(QVariant, globalTextures);
    QFETCH(QVariant, textures);
    QFETCH(QVariant, products);
    QFETCH(QVariant, trendset);
    QFETCH(int, expected);

    auto file = newFile();
    if (globalTextures.isValid())
        file->addSetting(globalId, QStringLiteral("has.textures.page"), globalTextures);
    if (textures.isValid())
        file->addSetting(ownId, QStringLiteral("has.textures.page"), textures);
    if (products.isValid())
        file->addSetting(ownId, QStringLiteral("has.product.groups.page"), products);
    if (trendset.isValid())
        file->addSetting(ownId, QStringLiteral("has.color.trendset.page"), trendset);
    // Pages that the other collection allows must not leak in.
    file->addSetting(otherId, QStringLiteral("has.product.groups.page"), 1);
    file->addSetting(otherId, QStringLiteral("has.color.trendset.page"), 1);
    file->addSetting(otherId, QStringLiteral("has.textures.page"), 1);
    QVERIFY(finishFixture(*file));

    // The bitmask is compared directly on all three reads.
    compareThreeWays<int>([&] { return CollectionSettings::availableTabBarPages(m_uuid); }, expected);
}

void TestCollectionSettings::tabBarPages_data()
{
    QTest::addColumn<QVariantList>("entries");
    QTest::addColumn<QVector<int>>("expected");

    // The result of any case with a non-text entry, wherever that entry stands in the list.
    const QVector<int> everyPage {1, 2, 4, 8};
    // The result starts with 1; with no rows nothing is added after it.
    QTest::newRow("no rows") << QVariantList {} << QVector<int> {1};
    // Text entries are trimmed and matched regardless of case, then appended in stored order:
    // textures, products gives 1, 8, 2.
    QTest::newRow("textures, products trimmed")
        << QVariantList {QStringLiteral("PageOfTextures"), QStringLiteral(" pageofproducts ")} << QVector<int> {1, 8, 2};
    QTest::newRow("trendset") << QVariantList {QStringLiteral("PAGEOFCOLORTRENDSET")} << QVector<int> {1, 4};
    // An integer, real or blob entry replaces the whole result by everyPage, even after a
    // recognised name.
    QTest::newRow("integer 4") << QVariantList {4} << everyPage;
    QTest::newRow("number after a name") << QVariantList {QStringLiteral("PageOfProducts"), 4} << everyPage;
    QTest::newRow("real 2.0") << QVariantList {2.0} << everyPage;
    QTest::newRow("blob") << QVariantList {QByteArray("PageOfProducts")} << everyPage;
    // Unknown text and NULL each add 0.
    QTest::newRow("other text") << QVariantList {QStringLiteral("PageOfWheel")} << QVector<int> {1, 0};
    QTest::newRow("NULL entry") << QVariantList {sqlNull} << QVector<int> {1, 0};
    // An entry naming the colour schemes page is dropped, leaving the single leading 1; text "1"
    // is dropped the same way, while text "8" is parsed and kept.
    QTest::newRow("colour schemes left out")
        << QVariantList {QStringLiteral("PageOfProducts"), QStringLiteral("PageOfColorSchemes")} << QVector<int> {1, 2};
    QTest::newRow("text 8") << QVariantList {QStringLiteral("8")} << QVector<int> {1, 8};
    QTest::newRow("text 1 left out") << QVariantList {QStringLiteral("1"), QStringLiteral("PageOfTextures")}
                                     << QVector<int> {1, 8};
    // Repeated entries are kept, each adding its number.
    QTest::newRow("repeated entries")
        << QVariantList {QStringLiteral("PageOfProducts"), QStringLiteral("pageOfProducts")} << QVector<int> {1, 2, 2};
}

void TestCollectionSettings::tabBarPages()
{
    QFETCH(QVariantList, entries);
    QFETCH(QVector<int>, expected);

    auto file = newFile();
    // The entries go in as a list of the own collection, in the order given.
    file->addSettingList(ownId, QStringLiteral("tab.bar.page"), entries);
    // The other collection's list must not reach the own result.
    file->addSettingList(otherId, QStringLiteral("tab.bar.page"), {QStringLiteral("PageOfColorTrendset")});
    QVERIFY(finishFixture(*file));

    compareThreeWays<QVector<int>>([&] { return CollectionSettings::tabBarPages(m_uuid); }, expected);
}

void TestCollectionSettings::schemes_data()
{
    QTest::addColumn<QVariantList>("entries");
    QTest::addColumn<QVector<int>>("expected");

    // No rows give an empty list.
    QTest::newRow("no rows") << QVariantList {} << QVector<int> {};
    // Names map to numbers and keep the stored order: contrast, harmonic gives 2, 1.
    QTest::newRow("contrast, harmonic") << QVariantList {QStringLiteral("contrast"), QStringLiteral("harmonic")}
                                        << QVector<int> {2, 1};
    // Names are trimmed and matched regardless of case.
    QTest::newRow("wide contrast trimmed, any case") << QVariantList {QStringLiteral("  Wide Contrast ")}
                                                     << QVector<int> {3};
    // The complete mapping, 1 to 9 in the listed order.
    QTest::newRow("every scheme")
        << QVariantList {QStringLiteral("harmonic"), QStringLiteral("contrast"), QStringLiteral("wide contrast"),
                         QStringLiteral("dynamic"), QStringLiteral("dramatic"), QStringLiteral("neutral"),
                         QStringLiteral("tonal neutral"), QStringLiteral("complementary neutral"),
                         QStringLiteral("natural neutral")}
        << QVector<int> {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A number entry anywhere empties the result, even after recognised names.
    QTest::newRow("number entry") << QVariantList {4} << QVector<int> {};
    QTest::newRow("number after names") << QVariantList {QStringLiteral("contrast"), QStringLiteral("harmonic"), 4}
                                        << QVector<int> {};
    // Unknown text and NULL add 0; text "5" is parsed to 5; repeats are kept.
    QTest::newRow("unknown text") << QVariantList {QStringLiteral("pastel"), QStringLiteral("dynamic")}
                                  << QVector<int> {0, 4};
    QTest::newRow("NULL entry") << QVariantList {QStringLiteral("dramatic"), sqlNull} << QVector<int> {5, 0};
    QTest::newRow("text 5") << QVariantList {QStringLiteral("5")} << QVector<int> {5};
    QTest::newRow("repeated") << QVariantList {QStringLiteral("neutral"), QStringLiteral("Neutral")}
                              << QVector<int> {6, 6};
}

void TestCollectionSettings::schemes()
{
    QFETCH(QVariantList, entries);
    QFETCH(QVector<int>, expected);

    auto file = newFile();
    file->addSettingList(ownId, QStringLiteral("schemes"), entries);
    file->addSettingList(otherId, QStringLiteral("schemes"), {QStringLiteral("tonal neutral")});
    QVERIFY(finishFixture(*file));

    compareThreeWays<QVector<int>>([&] { return CollectionSettings::schemes(m_uuid); }, expected);
}

void TestCollectionSettings::colorTrendsetChipSize_data()
{
    // Width and height are two separate own rows; an invalid value means no row.
    QTest::addColumn<QVariant>("width"); // invalid: no row
    QTest::addColumn<QVariant>("height");
    QTest::addColumn<QSize>("expected");

    // Expected whenever either row is missing or NULL.
    const QSize fallback(64, 48);
    // Values come from integers or text; reals are rounded, 30.6 giving 31; a non-numeric width
    // gives 0 while the height is kept.
    QTest::newRow("integers") << QVariant(30) << QVariant(20) << QSize(30, 20);
    QTest::newRow("texts") << QVariant(QStringLiteral("30")) << QVariant(QStringLiteral("20")) << QSize(30, 20);
    QTest::newRow("real rounds") << QVariant(30.6) << QVariant(20) << QSize(31, 20);
    QTest::newRow("width not a number") << QVariant(QStringLiteral("wide")) << QVariant(20) << QSize(0, 20);
    QTest::newRow("width only") << QVariant(30) << QVariant() << fallback;
    QTest::newRow("height only") << QVariant() << QVariant(20) << fallback;
    QTest::newRow("neither") << QVariant() << QVariant() << fallback;
    QTest::newRow("width NULL") << sqlNull << QVariant(20) << fallback;
}

void TestCollectionSettings::colorTrendsetChipSize()
{
    QFETCH(QVariant, width);
    QFETCH(QVariant, height);
    QFETCH(QSize, expected);

    auto file = newFile();
    if (width.isValid())
        file->addSetting(ownId, QStringLiteral("widget.color.trendset.chip.width"), width);
    if (height.isValid())
        file->addSetting(ownId, QStringLiteral("widget.color.trendset.chip.height"), height);
    // The other collection's 99s must never appear.
    file->addSetting(otherId, QStringLiteral("widget.color.trendset.chip.width"), 99);
    file->addSetting(otherId, QStringLiteral("widget.color.trendset.chip.height"), 99);
    QVERIFY(finishFixture(*file));

    compareThreeWays<QSize>([&] { return CollectionSettings::colorTrendsetChipSize(m_uuid); }, expected);
}

void TestCollectionSettings::textureSize_data()
{
    // The own and the global collection's texture.size; an invalid value means no row.
    QTest::addColumn<QVariant>("own"); // invalid: no row
    QTest::addColumn<QVariant>("global");
    QTest::addColumn<QSize>("expected");

    const QVariant none;
    const QVariant globalSize = QStringLiteral("50,60");
    // The own text is split at commas with empty parts dropped, so "30,,40" and ",30,40," both
    // give 30x40.
    QTest::newRow("collection's size") << QVariant(QStringLiteral("30,40")) << globalSize << QSize(30, 40);
    QTest::newRow("empty part dropped") << QVariant(QStringLiteral("30,,40")) << globalSize << QSize(30, 40);
    QTest::newRow("commas at both ends") << QVariant(QStringLiteral(",30,40,")) << none << QSize(30, 40);
    // Anything but exactly two whole numbers gives the caller's size without falling back to the
    // global value: "30", "30,40,50", "a,b" and "30.5,40" all do.
    QTest::newRow("single number") << QVariant(QStringLiteral("30")) << globalSize << callerTextureSize;
    QTest::newRow("three numbers") << QVariant(QStringLiteral("30,40,50")) << globalSize << callerTextureSize;
    QTest::newRow("not whole numbers") << QVariant(QStringLiteral("a,b")) << globalSize << callerTextureSize;
    QTest::newRow("real part") << QVariant(QStringLiteral("30.5,40")) << globalSize << callerTextureSize;
    // A stored integer and an empty text also give the caller's size, leaving the global value
    // unused.
    QTest::newRow("stored as integer") << QVariant(30) << globalSize << callerTextureSize;
    QTest::newRow("empty text") << QVariant(QStringLiteral("")) << globalSize << callerTextureSize;
    // Only a missing or NULL own value brings in the global size; a malformed global or no global
    // then gives the caller's size.
    QTest::newRow("missing, global's size") << none << globalSize << QSize(50, 60);
    QTest::newRow("NULL, global's size") << sqlNull << globalSize << QSize(50, 60);
    QTest::newRow("missing, global malformed") << none << QVariant(QStringLiteral("50")) << callerTextureSize;
    QTest::newRow("missing everywhere") << none << none << callerTextureSize;
}

void TestCollectionSettings::textureSize()
{
    QFETCH(QVariant, own);
    QFETCH(QVariant, global);
    QFETCH(QSize, expected);

    auto file = newFile();
    if (own.isValid())
        file->addSetting(ownId, QStringLiteral("texture.size"), own);
    if (global.isValid())
        file->addSetting(globalId, QStringLiteral("texture.size"), global);
    // The other collection's size must never appear.
    file->addSetting(otherId, QStringLiteral("texture.size"), QStringLiteral("99,99"));
    QVERIFY(finishFixture(*file));

    compareThreeWays<QSize>([&] { return CollectionSettings::textureSize(m_uuid, callerTextureSize); }, expected);
}

void TestCollectionSettings::cie2000DeltaIntervals_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: no row
    QTest::addColumn<QVector<double>>("expected");

    // Expected when no part is greater than 0.
    const QVector<double> fallback {0.05};
    // The value is split at commas and each part kept if it reads as a number greater than 0, in
    // stored order: "0.5,1,-2,word,3" gives 0.5, 1, 3.
    QTest::newRow("mixed parts") << QVariant(QStringLiteral("0.5,1,-2,word,3")) << QVector<double> {0.5, 1, 3};
    QTest::newRow("unsorted kept") << QVariant(QStringLiteral("3,1,2")) << QVector<double> {3, 1, 2};
    QTest::newRow("empty parts dropped") << QVariant(QStringLiteral(",,1.5,,")) << QVector<double> {1.5};
    // A stored real or integer becomes a one-entry list.
    QTest::newRow("real value") << QVariant(2.5) << QVector<double> {2.5};
    QTest::newRow("integer value") << QVariant(4) << QVector<double> {4};
    // "0", "0,-1,x", empty text, NULL and no row all give the fallback.
    QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << fallback;
    QTest::newRow("nothing greater than 0") << QVariant(QStringLiteral("0,-1,x")) << fallback;
    QTest::newRow("empty text") << QVariant(QStringLiteral("")) << fallback;
    QTest::newRow("NULL") << sqlNull << fallback;
    QTest::newRow("missing") << QVariant() << fallback;
}

void TestCollectionSettings::cie2000DeltaIntervals()
{
    QFETCH(QVariant, stored);
    QFETCH(QVector<double>, expected);

    auto file = newFile();
    if (stored.isValid())
        file->addSetting(ownId, QStringLiteral("cie2000.delta.intervals"), stored);
    // Only the single value counts.
    file->addSetting(ownId, QStringLiteral("cie2000.delta.intervals"), QStringLiteral("7"), 1);
    // The other collection's 9 must never appear.
    file->addSetting(otherId, QStringLiteral("cie2000.delta.intervals"), QStringLiteral("9"));
    QVERIFY(finishFixture(*file));

    compareThreeWays<QVector<double>>([&] { return CollectionSettings::cie2000DeltaIntervals(m_uuid); }, expected);
}

void TestCollectionSettings::hasPageWithExteriorMood_data()
{
    QTest::addColumn<bool>("exterior");
    // Owner of the single page; -1 writes no page.
    QTest::addColumn<qint64>("pageOwner"); // -1: no page
    QTest::addColumn<int>("mood");
    QTest::addColumn<bool>("expected");

    // True only for an exterior page of the own collection with the asked mood.
    QTest::newRow("exterior page of the mood") << true << ownId << 2 << true;
    QTest::newRow("other mood") << true << ownId << 3 << false;
    QTest::newRow("interior page of the mood") << false << ownId << 2 << false;
    QTest::newRow("exterior page of the other collection") << true << otherId << 2 << false;
    QTest::newRow("no page") << true << qint64(-1) << 2 << false;
}

void TestCollectionSettings::hasPageWithExteriorMood()
{
    QFETCH(bool, exterior);
    QFETCH(qint64, pageOwner);
    QFETCH(int, mood);
    QFETCH(bool, expected);

    auto file = newFile();
    // No page is added when the case has no owner.
    if (pageOwner >= 0) {
        CollectionFileBuilder::Page page;
        page.exterior = exterior;
        // The page's mood is always 2; the case's mood column is the mood asked for.
        page.mood = 2;
        file->addPage(pageOwner, page);
    }
    QVERIFY(finishFixture(*file));

    // The bool answer is compared on all three reads.
    compareThreeWays<bool>([&] { return CollectionSettings::hasPageWithExteriorMood(m_uuid, mood); }, expected);
}

void TestCollectionSettings::exteriorMoodAnswerCached_data()
{
    // The page's exterior flag, and whether the own collection is current during the reads.
    QTest::addColumn<bool>("exterior");
    QTest::addColumn<bool>("current");

    QTest::newRow("true kept") << true << true;
    QTest::newRow("true not kept without current collection") << true << false;
    QTest::newRow("false kept") << false << true;
    QTest::newRow("false not kept without current collection") << false << false;
}

void TestCollectionSettings::exteriorMoodAnswerCached()
{
    QFETCH(bool, exterior);
    QFETCH(bool, current);

    auto file = newFile();
    CollectionFileBuilder::Page page;
    page.exterior = exterior;
    page.mood = 2;
    file->addPage(ownId, page);
    QVERIFY(finishFixture(*file));
    // Made current only after the file is finished, so the first query below is the first for this
    // collection.
    if (current)
        CollectionSettings::setCurrentCollection(m_uuid);

    // The first answer for mood 2 equals the page's exterior flag.
    QCOMPARE(CollectionSettings::hasPageWithExteriorMood(m_uuid, 2), exterior);
    // Flips EXTERIOR on every page, here the only one, through a separate connection.
    QVERIFY(editFile(QStringLiteral("UPDATE PAGE SET EXTERIOR = ?"), {exterior ? 0 : 1}));
    // Each mood has its own answer.
    QCOMPARE(CollectionSettings::hasPageWithExteriorMood(m_uuid, 3), false);
    // As current collection the first answer for mood 2 is kept; without one the flip is seen.
    // Example: exterior true, not current gives true first, then false.
    QCOMPARE(CollectionSettings::hasPageWithExteriorMood(m_uuid, 2), current ? exterior : !exterior);
}

// ---------------------------------------------------------------------------

void TestCollectionSettings::cache_data()
{
    // Name of the getters() entry to call.
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("before"); // invalid: no row
    QTest::addColumn<QVariant>("after");  // invalid: row deleted
    QTest::addColumn<QVariantMap>("others"); // further settings, unchanged
    QTest::addColumn<QString>("expectedBefore");
    QTest::addColumn<QString>("expectedAfter");
    // Whether the own collection is current during both reads.
    QTest::addColumn<bool>("current");
    // Whether the second read must give expectedBefore despite the change.
    QTest::addColumn<bool>("kept"); // the first answer stays while current

    // Every case twice: without a current collection every call reads the
    // file; as the current collection a stored value hides the change.
    auto add = [](const char *name, const QString &getter, const QString &key, const QVariant &before,
                  const QVariant &after, const QString &expectedBefore, const QString &expectedAfter, bool kept,
                  const QVariantMap &others = QVariantMap()) {
        // Each call registers two rows, one per current setting, and kept takes effect only in the
        // current one.
        for (bool current : {false, true}) {
            QTest::addRow("%s%s", name, current ? " (current)" : " (no current collection)")
                << getter << key << before << after << others << expectedBefore << expectedAfter << current
                << (current && kept);
        }
    };
    // Used as before for no row and as after for a deleted row.
    const QVariant none;
    add("card type", QStringLiteral("cardType"), QStringLiteral("card.type"), QStringLiteral("normal"),
        QStringLiteral("sintara"), QStringLiteral("1"), QStringLiteral("2"), true);
    add("segments", QStringLiteral("numOfSegments"), QStringLiteral("num.of.segments"), 24, 6, QStringLiteral("24"),
        QStringLiteral("6"), true);
    // A missing value's default is not stored: with no row the first read gives 12, and the row
    // added afterwards is read even as current collection.
    add("missing segments not stored", QStringLiteral("numOfSegments"), QStringLiteral("num.of.segments"), none, 6,
        QStringLiteral("12"), QStringLiteral("6"), false);
    add("angle", QStringLiteral("firstSegmentAngle"), QStringLiteral("first.segment.angle"), 15.5, 30,
        QStringLiteral("15.5"), QStringLiteral("30"), true);
    // A value that disappears: kept as "40" while current, "0" after a fresh read.
    add("max chips", QStringLiteral("maxChipsOnAPage"), QStringLiteral("max.chips.on.a.page"), 40, none,
        QStringLiteral("40"), QStringLiteral("0"), true);
    add("orientation", QStringLiteral("segmentIncrementOrientation"), QStringLiteral("segment.increment.orientation"),
        QStringLiteral("CW"), QStringLiteral("CCW"), QStringLiteral("1"), QStringLiteral("2"), true);
    add("groups mode", QStringLiteral("productGroupsMode"), QStringLiteral("product.groups.mode"),
        QStringLiteral("Products"), none, QStringLiteral("1"), QStringLiteral("0"), true);
    add("schemes page", QStringLiteral("hasColorSchemesPage"), QStringLiteral("has.color.schemes.page"), 1, 0,
        QStringLiteral("true"), QStringLiteral("false"), true);
    add("exterior filter", QStringLiteral("hasExteriorFilter"), QStringLiteral("has.exterior.filter"), 0, none,
        QStringLiteral("false"), QStringLiteral("true"), true);
    add("missing flag not stored", QStringLiteral("tooltipShowRowName"), QStringLiteral("color.tooltip.show.row.name"),
        none, 1, QStringLiteral("false"), QStringLiteral("true"), false);
    add("row name flag", QStringLiteral("tooltipShowRowName"), QStringLiteral("color.tooltip.show.row.name"), 1, none,
        QStringLiteral("true"), QStringLiteral("false"), true);
    add("separator", QStringLiteral("productNameCodeSeparator"),
        QStringLiteral("product.group.productname.productcode.separator:string"), QStringLiteral(" - "),
        QStringLiteral(" / "), QStringLiteral(" - "), QStringLiteral(" / "), true);
    add("capsure folder", QStringLiteral("capsureFolderToWatch"), QStringLiteral("capsure.folder.to.watch.windows"),
        QStringLiteral("C:\\A"), QStringLiteral("C:\\B"), QStringLiteral("C:\\A"), QStringLiteral("C:\\B"), true);
    add("tab pages available", QStringLiteral("availableTabBarPages"), QStringLiteral("has.product.groups.page"), 1, 0,
        QStringLiteral("3"), QStringLiteral("1"), true);
    // The tab page answer is stored even when no row is set, unlike the single-value defaults.
    add("tab pages available, nothing set", QStringLiteral("availableTabBarPages"),
        QStringLiteral("has.product.groups.page"), none, 1, QStringLiteral("1"), QStringLiteral("3"), true);
    add("tab pages", QStringLiteral("tabBarPages"), QStringLiteral("tab.bar.page"), QStringLiteral("PageOfProducts"),
        QStringLiteral("PageOfTextures"), QStringLiteral("[1, 2]"), QStringLiteral("[1, 8]"), true);
    // The result for no tab rows is stored as well.
    add("tab pages, no rows", QStringLiteral("tabBarPages"), QStringLiteral("tab.bar.page"), none,
        QStringLiteral("PageOfTextures"), QStringLiteral("[1]"), QStringLiteral("[1, 8]"), true);
    add("schemes", QStringLiteral("schemes"), QStringLiteral("schemes"), QStringLiteral("contrast"),
        QStringLiteral("harmonic"), QStringLiteral("[2]"), QStringLiteral("[1]"), true);
    // The empty schemes result caused by a number entry is stored as well.
    add("schemes with a number entry", QStringLiteral("schemes"), QStringLiteral("schemes"), 4,
        QStringLiteral("harmonic"), QStringLiteral("[]"), QStringLiteral("[1]"), true);
    // The height row stays unchanged as part of others, so only the width changes between the
    // reads.
    const QVariantMap chipHeight {{QStringLiteral("widget.color.trendset.chip.height"), 20}};
    add("chip size", QStringLiteral("colorTrendsetChipSize"), QStringLiteral("widget.color.trendset.chip.width"), 30,
        40, QStringLiteral("30x20"), QStringLiteral("40x20"), true, chipHeight);
    // With no width the fallback 64x48 is not stored, so the width added later is read.
    add("chip size without width", QStringLiteral("colorTrendsetChipSize"),
        QStringLiteral("widget.color.trendset.chip.width"), none, 40, QStringLiteral("64x48"), QStringLiteral("40x20"),
        false, chipHeight);
    add("texture size", QStringLiteral("textureSize"), QStringLiteral("texture.size"), QStringLiteral("30,40"),
        QStringLiteral("50,60"), QStringLiteral("30x40"), QStringLiteral("50x60"), true);
    // A malformed texture size gives the caller's 7x9, and that answer is not stored.
    add("malformed texture size not stored", QStringLiteral("textureSize"), QStringLiteral("texture.size"),
        QStringLiteral("30"), QStringLiteral("50,60"), QStringLiteral("7x9"), QStringLiteral("50x60"), false);
    add("delta intervals", QStringLiteral("cie2000DeltaIntervals"), QStringLiteral("cie2000.delta.intervals"),
        QStringLiteral("1,2"), QStringLiteral("3"), QStringLiteral("[1, 2]"), QStringLiteral("[3]"), true);
    // The fallback for intervals with nothing above 0 is not stored either.
    add("empty delta intervals not stored", QStringLiteral("cie2000DeltaIntervals"),
        QStringLiteral("cie2000.delta.intervals"), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("[0.05]"),
        QStringLiteral("[3]"), false);
    // The link getters never store: even as current collection the change is read.
    add("header link never stored", QStringLiteral("headerLink"), QStringLiteral("header.link"), QStringLiteral("a"),
        QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), false);
    add("help link never stored", QStringLiteral("helpLink"), QStringLiteral("help.link"), QStringLiteral("a"),
        QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), false);
}

void TestCollectionSettings::cache()
{
    QFETCH(QString, getter);
    QFETCH(QString, key);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    QFETCH(QVariantMap, others);
    QFETCH(QString, expectedBefore);
    QFETCH(QString, expectedAfter);
    QFETCH(bool, current);
    QFETCH(bool, kept);

    auto file = newFile();
    // The before row exists only when valid; others are written in every run.
    if (before.isValid())
        file->addSetting(ownId, key, before);
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        file->addSetting(ownId, it.key(), it.value());
    QVERIFY(finishFixture(*file));
    // Made current after the file is finished, so the first read is the first for this collection.
    if (current)
        CollectionSettings::setCurrentCollection(m_uuid);

    QCOMPARE(read(getter, m_uuid), expectedBefore);
    // Deletes the own row and writes after in its place unless after is invalid.
    QVERIFY(editSetting(ownId, key, after));
    const QString second = read(getter, m_uuid);
    // Kept rows expect the first answer again; the others expect a fresh read of the changed file.
    const QString expected = kept ? expectedBefore : expectedAfter;
    QVERIFY2(second == expected, qPrintable(QStringLiteral("after the change: %1, expected %2 (%3)")
                                                .arg(second, expected,
                                                     kept ? QStringLiteral("the stored value")
                                                          : QStringLiteral("a fresh read"))));
}

void TestCollectionSettings::readingAnotherCollectionEmptiesCache()
{
    auto file = newFile();
    file->addSetting(ownId, QStringLiteral("card.type"), QStringLiteral("normal"));
    file->addSetting(otherId, QStringLiteral("color.tooltip.show.row.name"), 1);
    file->addSetting(otherId, QStringLiteral("card.type"), QStringLiteral("sintara"));
    QVERIFY(finishFixture(*file));
    // The own collection is current for the rest of the case.
    CollectionSettings::setCurrentCollection(m_uuid);

    // The own collection has no row-name flag, giving false, and card type normal; these answers
    // may now be stored.
    QCOMPARE(CollectionSettings::tooltipShowRowName(m_uuid), false);
    QCOMPARE(CollectionSettings::cardType(m_uuid), Velmar::CardTypeNormal);
    // Reading the other collection gives its own values, not the current collection's stored ones.
    QCOMPARE(CollectionSettings::tooltipShowRowName(m_otherUuid), true);
    QCOMPARE(CollectionSettings::cardType(m_otherUuid), Velmar::CardTypeSintara);
    // The other collection's true was not stored as the own collection's answer.
    QVERIFY2(!CollectionSettings::tooltipShowRowName(m_uuid),
             "the current collection got the other collection's flag");

    // The other collection's read emptied the cache: the current
    // collection's card type is read again, and then kept again.
    QVERIFY(editSetting(ownId, QStringLiteral("card.type"), QStringLiteral("sintara")));
    // This read of the other collection empties the store again, so the own card type after it is
    // read from the file.
    QCOMPARE(CollectionSettings::tooltipShowRowName(m_otherUuid), true);
    QCOMPARE(CollectionSettings::cardType(m_uuid), Velmar::CardTypeSintara);
    // The own value is stored again, so changing it back to normal stays hidden.
    QVERIFY(editSetting(ownId, QStringLiteral("card.type"), QStringLiteral("normal")));
    QCOMPARE(CollectionSettings::cardType(m_uuid), Velmar::CardTypeSintara);

    // Values of the other collection are never stored.
    QVERIFY(editSetting(otherId, QStringLiteral("color.tooltip.show.row.name"), 0));
    // The other collection's change is seen at once, since its answers are not stored.
    QCOMPARE(CollectionSettings::tooltipShowRowName(m_otherUuid), false);
}

void TestCollectionSettings::switchingCollectionMovesCache()
{
    auto file = newFile();
    file->addSetting(ownId, QStringLiteral("card.type"), QStringLiteral("normal"));
    file->addSetting(otherId, QStringLiteral("card.type"), QStringLiteral("sintara"));
    QVERIFY(finishFixture(*file));

    // Stored as current: the own collection's normal.
    CollectionSettings::setCurrentCollection(m_uuid);
    QCOMPARE(CollectionSettings::cardType(m_uuid), Velmar::CardTypeNormal);
    // Switching the current collection to the other one; its first read may now be stored.
    CollectionSettings::setCurrentCollection(m_otherUuid);
    QCOMPARE(CollectionSettings::cardType(m_otherUuid), Velmar::CardTypeSintara);

    // Both collections' values change without the library knowing.
    QVERIFY(editSetting(otherId, QStringLiteral("card.type"), QStringLiteral("normal")));
    QVERIFY(editSetting(ownId, QStringLiteral("card.type"), QStringLiteral("sintara")));
    // The other collection, now current, keeps its stored sintara.
    QVERIFY2(CollectionSettings::cardType(m_otherUuid) == Velmar::CardTypeSintara,
             "the new current collection's value was not kept");
    // The own collection is no longer current and is read fresh, giving its new sintara.
    QVERIFY2(CollectionSettings::cardType(m_uuid) == Velmar::CardTypeSintara,
             "the collection that is no longer current still answered from the cache");
    // That read emptied the cache again.
    QCOMPARE(CollectionSettings::cardType(m_otherUuid), Velmar::CardTypeNormal);
}

void TestCollectionSettings::sameCollectionAgainKeepsCache()
{
    auto file = newFile();
    file->addSetting(ownId, QStringLiteral("num.of.segments"), 24);
    QVERIFY(finishFixture(*file));

    // The first read as current stores 24.
    CollectionSettings::setCurrentCollection(m_uuid);
    QCOMPARE(CollectionSettings::numOfSegments(m_uuid), 24);
    // The row changes to 6 without the library knowing.
    QVERIFY(editSetting(ownId, QStringLiteral("num.of.segments"), 6));
    // Making the same collection current again keeps what is stored, so the old 24 remains.
    CollectionSettings::setCurrentCollection(m_uuid);
    QVERIFY2(CollectionSettings::numOfSegments(m_uuid) == 24,
             "making the current collection current again emptied the cache");
}

void TestCollectionSettings::updatedFileEmptiesCache_data()
{
    QTest::addColumn<bool>("madeCurrentAgain"); // as the next picker does

    QTest::newRow("made current again") << true;
    QTest::newRow("read directly") << false;
}

// An update renamed over the collection's file: once the store has opened
// its files anew, the values read from the old file are gone, also for the
// collection that stays current.
void TestCollectionSettings::updatedFileEmptiesCache()
{
    QFETCH(bool, madeCurrentAgain);

    auto file = newFile();
    // Values read and stored as current collection before the file is replaced.
    file->addSetting(ownId, QStringLiteral("num.of.segments"), 12);
    file->addSetting(ownId, QStringLiteral("card.type"), QStringLiteral("normal"));
    QVERIFY(finishFixture(*file));
    CollectionSettings::setCurrentCollection(m_uuid);
    QCOMPARE(CollectionSettings::numOfSegments(m_uuid), 12);
    QCOMPARE(CollectionSettings::cardType(m_uuid), Velmar::CardTypeNormal);

    // An empty returned string is the success case.
    QCOMPARE(Velmar::Testing::replaceByRename(
                 m_folder->filePath(fileName),
                 {QStringLiteral("UPDATE SETTING SET VALUE = 24 WHERE NAME = 'num.of.segments'"),
                  QStringLiteral("UPDATE SETTING SET VALUE = 'sintara' WHERE NAME = 'card.type'")}),
             QString());
    // Before reopening, the old answer stands.
    QCOMPARE(CollectionSettings::numOfSegments(m_uuid), 12);
    // The case expects exactly one changed file to be reopened.
    QCOMPARE(Velmar::DB::reopenChangedDatabaseFiles(), 1);
    if (madeCurrentAgain)
        CollectionSettings::setCurrentCollection(m_uuid);
    // After the reopen the new values are read whether or not the collection was made current
    // again.
    QCOMPARE(CollectionSettings::numOfSegments(m_uuid), 24);
    QCOMPARE(CollectionSettings::cardType(m_uuid), Velmar::CardTypeSintara);

    // Kept again from the new file.
    QVERIFY(editSetting(ownId, QStringLiteral("num.of.segments"), 6));
    // Stored again from the new file, so the later edit to 6 stays hidden.
    QCOMPARE(CollectionSettings::numOfSegments(m_uuid), 24);
}

// The moods with cards are read once for the current collection, from the
// file its connection reads, and anew once an update is opened.
void TestCollectionSettings::moodAnswerFollowsUpdate()
{
    auto file = newFile();
    CollectionFileBuilder::Page page;
    // The page's mood is 2; its other fields keep their defaults.
    page.mood = 2;
    file->addPage(ownId, page);
    QVERIFY(finishFixture(*file));
    CollectionSettings::setCurrentCollection(m_uuid);
    // The answers for the same collection differ with the third argument: with false, mood 2 is
    // true and mood 4 false; with true, mood 2 is false but AllMoods is true.
    QCOMPARE(CollectionSettings::hasPageWithMood(m_uuid, 2, false), true);
    QCOMPARE(CollectionSettings::hasPageWithMood(m_uuid, 4, false), false);
    QCOMPARE(CollectionSettings::hasPageWithMood(m_uuid, 2, true), false);
    QCOMPARE(CollectionSettings::hasPageWithMood(m_uuid, Velmar::AllMoods, true), true);

    QCOMPARE(Velmar::Testing::replaceByRename(m_folder->filePath(fileName),
                                              {QStringLiteral("UPDATE PAGE SET MOOD = 4")}),
             QString());
    // Before reopening, the answer from the old file stands.
    QCOMPARE(CollectionSettings::hasPageWithMood(m_uuid, 2, false), true);
    QCOMPARE(Velmar::DB::reopenChangedDatabaseFiles(), 1);
    // After the reopen the moods come from the updated file: 2 is gone and 4 is found.
    QCOMPARE(CollectionSettings::hasPageWithMood(m_uuid, 2, false), false);
    QCOMPARE(CollectionSettings::hasPageWithMood(m_uuid, 4, false), true);
}

// ---------------------------------------------------------------------------

void TestCollectionSettings::unopenableCollection_data()
{
    // Which kind of collection the getters are asked about.
    QTest::addColumn<QString>("kind");
    QTest::newRow("null uuid") << QStringLiteral("null");
    QTest::newRow("unregistered") << QStringLiteral("unregistered");
    QTest::newRow("file gone") << QStringLiteral("gone");
}

void TestCollectionSettings::unopenableCollection()
{
    QFETCH(QString, kind);

    auto file = newFile();
    // The global collection allows textures; the collection's own missing
    // value must still keep them off.
    file->addSetting(globalId, QStringLiteral("has.textures.page"), 1);
    QVERIFY(finishFixture(*file));

    // Stays the null uuid for the "null" kind.
    QUuid collection;
    if (kind == QLatin1String("gone")) {
        // Registered, then its file disappears before the first open.
        collection = QUuid::createUuid();
        // A separate file in the same folder, so ensureCollectionsEnumerated() registers its
        // collection next to the others.
        const QString path = m_folder->filePath(QStringLiteral("gone.db"));
        {
            // The builder lives only in this block, so it is done with the file before
            // QFile::remove.
            CollectionFileBuilder gone(path);
            gone.addCollection(3, collection, QStringLiteral("Gone"), 3);
            gone.enableCollection(3);
            // These rows must not show in the defaults below: 24 would replace 12, and the link
            // would replace defaultHelpLink.
            gone.addSetting(3, QStringLiteral("num.of.segments"), 24);
            gone.addSetting(3, QStringLiteral("help.link"), QStringLiteral("https://example.com/gone"));
            QVERIFY(finishFixture(gone));
        }
        // Registration happens here, before the file is removed, so the reads below meet a
        // registered collection whose file is gone.
        QCOMPARE(DB::ensureCollectionsEnumerated(), 1);
        QVERIFY2(DB::collectionRegistry.contains(collection), "the collection was not registered");
        QVERIFY(QFile::remove(path));
    } else if (kind == QLatin1String("unregistered")) {
        // A fresh uuid that no file registers.
        collection = QUuid::createUuid();
    }

    // What each getter gives when the collection cannot be read: the same defaults as missing
    // rows, including the caller's 7x9 texture size, the 64x48 chip size and a true answer from
    // hasPageWithExteriorMood(2).
    const QList<QPair<QString, QString>> defaults {
        {QStringLiteral("maxChipsOnAPage"), QStringLiteral("0")},
        {QStringLiteral("cardType"), QStringLiteral("0")},
        {QStringLiteral("numOfSegments"), QStringLiteral("12")},
        {QStringLiteral("firstSegmentAngle"), QStringLiteral("0")},
        {QStringLiteral("segmentIncrementOrientation"), QStringLiteral("0")},
        {QStringLiteral("cardMode"), QStringLiteral("0")},
        {QStringLiteral("moodMode"), QStringLiteral("0")},
        {QStringLiteral("productGroupsMode"), QStringLiteral("0")},
        {QStringLiteral("productNameCodeSeparator"), QStringLiteral(": ")},
        {QStringLiteral("hasExteriorFilter"), QStringLiteral("true")},
        {QStringLiteral("moodVisible"), QStringLiteral("true")},
        {QStringLiteral("hasColorSchemesPage"), QStringLiteral("false")},
        {QStringLiteral("tooltipShowCollectionName"), QStringLiteral("false")},
        {QStringLiteral("tooltipShowPageName"), QStringLiteral("false")},
        {QStringLiteral("tooltipShowRowCode"), QStringLiteral("false")},
        {QStringLiteral("tooltipShowRowName"), QStringLiteral("false")},
        {QStringLiteral("tooltipShowRowAuxiliaryInfo"), QStringLiteral("false")},
        {QStringLiteral("tooltipShowPageIndex"), QStringLiteral("false")},
        {QStringLiteral("tooltipShowRowIndex"), QStringLiteral("false")},
        {QStringLiteral("exportColorNameAppendProductCode"), QStringLiteral("false")},
        {QStringLiteral("capsureEnabled"), QStringLiteral("false")},
        {QStringLiteral("capsureFolderToWatch"), QString()},
        {QStringLiteral("capsureFilenameToWatch"), QString()},
        {QStringLiteral("savePaletteTextFormat(false)"), QStringLiteral("false")},
        {QStringLiteral("savePaletteTextFormat(true)"), QStringLiteral("true")},
        {QStringLiteral("availableTabBarPages"), QStringLiteral("1")},
        {QStringLiteral("tabBarPages"), QStringLiteral("[1]")},
        {QStringLiteral("schemes"), QStringLiteral("[]")},
        {QStringLiteral("colorTrendsetChipSize"), QStringLiteral("64x48")},
        {QStringLiteral("textureSize"), QStringLiteral("7x9")},
        {QStringLiteral("cie2000DeltaIntervals"), QStringLiteral("[0.05]")},
        {QStringLiteral("hasPageWithExteriorMood(2)"), QStringLiteral("true")},
        {QStringLiteral("headerLink"), QString()},
        {QStringLiteral("helpLink"), defaultHelpLink},
    };
    // Keeps this list and getters() the same length, so a getter cannot go unchecked here.
    QCOMPARE(defaults.size(), getters().size());

    // Collects messages so the reads below can be checked for silence.
    MessageLog messages;
    for (const auto &entry : defaults) {
        const QString got = read(entry.first, collection);
        QVERIFY2(got == entry.second, qPrintable(QStringLiteral("%1 gave \"%2\", expected \"%3\"")
                                                     .arg(entry.first, got, entry.second)));
    }
    // getSetting gives back the caller's fallback with its type, here the number 5.
    QCOMPARE(variantText(DB::getSetting(collection, QStringLiteral("num.of.segments"), 5)), variantText(5));
    QVERIFY2(DB::getSettingList(collection, QStringLiteral("num.of.segments")).isEmpty(),
             "a list read of an unopenable collection gave entries");
    // An unopenable collection is answered with defaults and no debug line.
    QVERIFY2(messages.count(QtDebugMsg) == 0, "an unopenable collection was reported");
}

// QTEST_MAIN supplies main() for this test object; the .moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestCollectionSettings)
#include "tst_collectionsettings.moc"
