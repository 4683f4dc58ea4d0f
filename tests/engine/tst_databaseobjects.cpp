/*
 * Qt Test cases that pin down how the database value classes fill themselves from a QSqlRecord:
 * colour pages and colours, collections, textures, trend-set chips and groups, texture map
 * entries, and the text form of ItemIndex. Most cases build records in memory with makeRecord, so
 * each column's name, order and QVariant type is chosen exactly. A few cases write a real SQLite
 * file through the fixture builder and read it back with firstRow, to see what the driver itself
 * hands over. Helpers such as fieldsNotAtReset, entryField, makeFromRecord and ownField let
 * data-driven tables name a class or a field by text and compare it with an expected value.
 */
#include "CollectionFileBuilder.h"
#include "Enums.h"
#include "FixtureFiles.h"
#include "MessageLog.h"
#include "db/AbstractBase.h"
#include "db/Collection.h"
#include "db/ColorEntry.h"
#include "db/ColorPage.h"
#include "db/ColorTrendsetEntry.h"
#include "db/ColorTrendsetGroup.h"
#include "db/ItemIndex.h"
#include "db/Texture.h"
#include "db/TextureMapEntry.h"

#include <QColor>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

// Needed so QTest::addColumn<QSqlRecord> and QFETCH can carry whole records through the data
// tables.
Q_DECLARE_METATYPE(QSqlRecord)

using namespace Velmar;
using namespace Velmar::DB;
using Velmar::Testing::encodeImage;
using Velmar::Testing::LibraryDebugOn;
using Velmar::Testing::MessageLog;

namespace {

// One column as a query hands it over.
struct Column
{
    // Kept exactly as given, case and repeats included, because several tables test how readers
    // match names that differ only in case or appear twice.
    QString name;
    QVariant value;
};

// Appends fields in the given order without merging same-named ones, so a record can hold two
// SEGMENT columns and a reader's choice between them can be tested.
QSqlRecord makeRecord(const QList<Column> &columns)
{
    QSqlRecord record;
    for (const Column &column : columns) {
        // The field type comes from the value, not from a schema: an int 4 gives an int field, the
        // text "12" a QString field, and an invalid QVariant a field with no type.
        QSqlField field(column.name, column.value.metaType());
        field.setValue(column.value);
        record.append(field);
    }
    return record;
}

// What the SQLite driver delivers for a NULL column: a null text.
QVariant sqlNull()
{
    // A typed but null QVariant differs from an invalid QVariant(): the tables expect the former
    // to read as 0 or empty text, and the latter to leave a field at its start value.
    return QVariant(QMetaType::fromType<QString>());
}

// A value that no field type converts from.
QVariant unconvertible()
{
    return QVariant(QPoint(1, 2));
}

QString nameColumn(int n)
{
    return QStringLiteral("NAME%1").arg(n);
}

QString extraColumn(int n)
{
    return QStringLiteral("EXTRA%1").arg(n);
}

// NAME0..NAME9 as "n0".."n9" and EXTRA0..EXTRA9 as "e0".."e9", leaving out
// the column numbered `skip`.
QList<Column> textColumns(int skip = -1)
{
    // Each number adds NAMEn and then EXTRAn, so skipping a number drops both of its columns; skip
    // 3 leaves 18 of the 20 columns.
    QList<Column> columns;
    for (int n = 0; n < 10; ++n) {
        if (n == skip)
            continue;
        columns << Column {nameColumn(n), QStringLiteral("n%1").arg(n)}
                << Column {extraColumn(n), QStringLiteral("e%1").arg(n)};
    }
    return columns;
}

// Expected lists always have ten entries, with the skipped index held as an empty QString; prefix
// "n" with skip 3 gives n0, n1, n2, "", n4 … n9.
QStringList numberedTexts(const QString &prefix, int skip = -1)
{
    QStringList texts;
    for (int n = 0; n < 10; ++n)
        texts << (n == skip ? QString() : prefix + QString::number(n));
    return texts;
}

// One colour row whose ids, positions, channels, Lab values and flags all differ from the reset
// values that fieldsNotAtReset checks, followed by all twenty text columns, so a field left unread
// or left unreset shows up in a comparison.
QList<Column> fullRowColumns()
{
    return QList<Column> {
        {QStringLiteral("ID"), qint64(11)},
        {QStringLiteral("COLLECTION_ID"), qint64(2)},
        {QStringLiteral("PAGE_ID"), qint64(3)},
        {QStringLiteral("CODE"), QStringLiteral("A1")},
        {QStringLiteral("SEGMENT"), 4},
        {QStringLiteral("ROW_INDEX"), 5},
        {QStringLiteral("PAGE_ORDER"), 6},
        {QStringLiteral("RED"), 10},
        {QStringLiteral("GREEN"), 20},
        {QStringLiteral("BLUE"), 30},
        {QStringLiteral("L"), 50.5},
        {QStringLiteral("A"), -1.25},
        {QStringLiteral("B"), 7.75},
        {QStringLiteral("IS_MTO"), 1},
        {QStringLiteral("NEUTRAL"), 1},
        {QStringLiteral("WHITE"), 1},
        {QStringLiteral("MOOD"), int(Rich)},
        {QStringLiteral("SCHEME_POS"), 8},
        {QStringLiteral("NSCHEME_POS"), 9},
    } + textColumns();
}

// The fields of a colour, other than its code, that differ from the values
// after reset(), as "field=value".
QStringList fieldsNotAtReset(const ColorEntry &entry)
{
    QStringList differences;
    // Each mismatch is recorded as field=value, so a failed QVERIFY2 names every field that is off
    // at once instead of stopping at the first one.
    auto check = [&differences](const char *field, const QVariant &actual, const QVariant &expected) {
        if (actual != expected)
            differences << QStringLiteral("%1=%2").arg(QLatin1String(field), actual.toString());
    };
    check("id", entry.id, qint64(-1));
    check("collectionId", entry.collectionId, qint64(-1));
    check("pageId", entry.pageId, qint64(-1));
    check("rowIndex", entry.rowIndex, -1);
    check("pageOrder", entry.pageOrder, -1);
    check("segment", entry.segment, -1);
    check("red", entry.red, -1);
    check("green", entry.green, -1);
    check("blue", entry.blue, -1);
    check("L", entry.L, 0.0);
    check("a", entry.a, 0.0);
    check("b", entry.b, 0.0);
    check("isMto", entry.isMto, false);
    check("neutral", entry.neutral, false);
    check("white", entry.white, false);
    check("mood", entry.mood, 0);
    check("schemePos", entry.schemePos, -1);
    check("nschemePos", entry.nschemePos, -1);
    // After reset, names and extras are empty lists, not ten empty strings; only reading a record
    // fills them to ten, which is why colorEntryRereadStartsFromReset clears them before calling
    // this.
    check("names", entry.names.size(), 0);
    check("extras", entry.extras.size(), 0);
    return differences;
}

// One field of a colour by name, for tables that say which field they check.
QVariant entryField(const ColorEntry &entry, const QString &field)
{
    // Maps only the field names that recordReadingRule's table uses; name0 goes through the
    // accessor, and nameCount goes through the list size.
    if (field == QLatin1String("id"))
        return entry.id;
    if (field == QLatin1String("collectionId"))
        return entry.collectionId;
    if (field == QLatin1String("pageId"))
        return entry.pageId;
    if (field == QLatin1String("code"))
        return entry.code();
    if (field == QLatin1String("segment"))
        return entry.segment;
    if (field == QLatin1String("L"))
        return entry.L;
    if (field == QLatin1String("isMto"))
        return entry.isMto;
    if (field == QLatin1String("name0"))
        return entry.name(0);
    if (field == QLatin1String("nameCount"))
        return int(entry.names.size());
    // An unknown field name returns a marker text that no expected value equals, so a misspelt
    // field in a table fails its comparison instead of passing.
    return QStringLiteral("<no field %1>").arg(field);
}

// Returns an owning base pointer, so validity and the virtual reset and fromRecord can be
// exercised through AbstractBase; an unknown kind gives nullptr, which validity reports by name.
std::unique_ptr<AbstractBase> makeFromRecord(const QString &kind, const QSqlRecord &record)
{
    if (kind == QLatin1String("collection"))
        return std::make_unique<Collection>(record);
    if (kind == QLatin1String("page"))
        return std::make_unique<ColorPage>(record);
    if (kind == QLatin1String("entry"))
        return std::make_unique<ColorEntry>(record);
    if (kind == QLatin1String("texture"))
        return std::make_unique<Texture>(record);
    if (kind == QLatin1String("chip"))
        return std::make_unique<ColorTrendsetEntry>(record);
    if (kind == QLatin1String("group"))
        return std::make_unique<ColorTrendsetGroup>(record);
    return nullptr;
}

// The one field besides the id that each class with the base slots reads.
QString ownField(const QString &kind, const AbstractBase &object)
{
    // The static_cast relies on the caller passing the same kind it gave makeFromRecord. pageIndex
    // is turned into text so that every kind compares as a string; an unread index would show as
    // -1.
    if (kind == QLatin1String("page"))
        return QString::number(static_cast<const ColorPage &>(object).pageIndex);
    if (kind == QLatin1String("texture"))
        return static_cast<const Texture &>(object).name();
    if (kind == QLatin1String("chip"))
        return static_cast<const ColorTrendsetEntry &>(object).name1();
    if (kind == QLatin1String("group"))
        return static_cast<const ColorTrendsetGroup &>(object).name();
    // Collection, entry and any other kind give empty text, which baseSlotsTouchOnlyTheId treats
    // as an unread column.
    return QString();
}

QByteArray encodedImage(const char *format)
{
    // A 3x2 image filled with one colour, with a single different pixel at (1,0). A decoded
    // texture can then be checked for its size, for that pixel and for a fill pixel.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(200, 100, 50));
    image.setPixel(1, 0, qRgb(10, 20, 30));
    return encodeImage(image, format);
}

// The first row of one query on a finished fixture file; an empty record
// and the reason in `error` when the query fails.
QSqlRecord firstRow(const QString &filePath, const QString &sql, QString *error)
{
    // The counter gives each call a fresh connection name, so no QSqlDatabase connection is reused
    // between calls; the third call opens tst_databaseobjects_3.
    static int connectionCount = 0;
    const QString connection = QStringLiteral("tst_databaseobjects_%1").arg(++connectionCount);
    QSqlRecord row;
    {
        // db and query live only inside this block, so both are gone before removeDatabase runs;
        // Qt warns about a connection that is still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(filePath);
        // On every failure path, row stays an empty record and error gets the reason; callers
        // check error before they use the record.
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(sql))
                *error = query.lastError().text() + QStringLiteral(" in ") + sql;
            else if (!query.next())
                *error = QStringLiteral("no row for ") + sql;
            else
                row = query.record();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return row;
}

// Shared by the collection tests and the ItemIndex tests; the ItemIndex expectations write its
// braced text in lower case.
const QUuid sampleUuid(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"));

} // namespace

// Each private slot is one test case; a slot with a _data twin runs once per row of that table and
// fetches the columns with QFETCH.
class TestDatabaseObjects : public QObject
{
    Q_OBJECT

private slots:
    // The reading rule, shown on a colour's fields
    void recordReadingRule_data();
    void recordReadingRule();
    void moodReading_data();
    void moodReading();
    void tenNamesAndExtras_data();
    void tenNamesAndExtras();
    void textAccessorsOutsideTheList_data();
    void textAccessorsOutsideTheList();

    // Virtual slots and validity across the classes
    void validity_data();
    void validity();
    void defaultConstructedObjects();
    void baseSlotsTouchOnlyTheId_data();
    void baseSlotsTouchOnlyTheId();

    void colorPageReadsEveryColumn();
    void colorPageCopies_data();
    void colorPageCopies();

    void colorEntryReadsEveryColumn();
    void colorEntryResetKeepsCode();
    void colorEntryRereadStartsFromReset();
    void colorEntryCopies_data();
    void colorEntryCopies();
    void missingCollectionId_data();
    void missingCollectionId();

    void collectionReadsEveryColumn();
    void collectionUuid_data();
    void collectionUuid();

    void textureReadsEveryColumn();
    void textureImage_data();
    void textureImage();

    void trendsetEntryReadsEveryColumn();
    void trendsetEntryColor_data();
    void trendsetEntryColor();
    void trendsetGroupReadsEveryColumn();
    void entryByIdFindsFirstMatch();
    void entryByIdMissReturnsSharedEmptyChip();

    void textureMapEntry();

    // Real rows from the SQLite driver
    void sqliteNullColumns();
    void sqliteDuplicateColumnTakesFirst_data();
    void sqliteDuplicateColumnTakesFirst();
    void sqliteTextureAndChips();

    void itemIndexToString_data();
    void itemIndexToString();
    void itemIndexFromString_data();
    void itemIndexFromString();
};

// Shows the reading rule on a colour. Column names match in any case, and the first match wins. A
// missing, invalid or unconvertible value leaves the start value. Text or NULL is converted, so
// non-numeric text and NULL read 0, and a flag is true for any non-zero number.
void TestDatabaseObjects::recordReadingRule_data()
{
    QTest::addColumn<QSqlRecord>("record");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    // Every record carries a COLLECTION_ID so that only the column under test varies.
    auto row = [](const char *name, QList<Column> columns, const char *field, const QVariant &expected) {
        // Every row gets a COLLECTION_ID so that only the column under test varies; a colour
        // without one logs a debug line, as missingCollectionId shows.
        columns.prepend(Column {QStringLiteral("COLLECTION_ID"), qint64(1)});
        QTest::newRow(name) << makeRecord(columns) << QString::fromLatin1(field) << expected;
    };

    row("exact column name", {{"SEGMENT", 4}}, "segment", 4);
    row("lower-case column name", {{"segment", 4}}, "segment", 4);
    // 5000000000 does not fit in 32 bits, so the page id must be read as a 64-bit value.
    row("mixed-case 64-bit id", {{"Page_Id", qint64(5000000000)}}, "pageId", qint64(5000000000));
    row("first of two same-named columns", {{"SEGMENT", 4}, {"SEGMENT", 9}}, "segment", 4);
    // The lower-case column comes first and wins, showing that the match ignores case instead of
    // preferring an exact name.
    row("first of two names differing in case", {{"segment", 4}, {"SEGMENT", 9}}, "segment", 4);
    row("missing column keeps the start value", {}, "segment", -1);
    row("invalid value keeps the start value", {{"SEGMENT", QVariant()}}, "segment", -1);
    // The start value of a colour's segment is -1, so -1 here means the value was skipped, not
    // converted.
    row("unconvertible value keeps the start value", {{"SEGMENT", unconvertible()}}, "segment", -1);
    row("number as text", {{"SEGMENT", "12"}}, "segment", 12);
    // Text is converted the way a number conversion would do it, and a failure gives 0 instead of
    // the start value; only a value with no conversion at all keeps -1.
    row("text that is not a number reads 0", {{"SEGMENT", "abc"}}, "segment", 0);
    row("NULL integer reads 0", {{"SEGMENT", sqlNull()}}, "segment", 0);
    row("id text that is not a number reads 0", {{"PAGE_ID", "abc"}}, "pageId", qint64(0));
    row("NULL id reads 0", {{"PAGE_ID", sqlNull()}}, "pageId", qint64(0));
    row("fraction as text", {{"L", "12.5"}}, "L", 12.5);
    row("fraction from an integer", {{"L", 50}}, "L", 50.0);
    row("number read as code text", {{"CODE", 42}}, "code", QStringLiteral("42"));
    row("NULL code reads as empty text", {{"CODE", sqlNull()}}, "code", QString());
    // Flags test non-zero, so 2 and -1 are true as well as 1.
    row("flag 2 is true", {{"IS_MTO", 2}}, "isMto", true);
    row("flag -1 is true", {{"IS_MTO", -1}}, "isMto", true);
    row("flag 0 is false", {{"IS_MTO", 0}}, "isMto", false);
    row("flag as text 1 is true", {{"IS_MTO", "1"}}, "isMto", true);
    row("flag text that is not a number is false", {{"IS_MTO", "yes"}}, "isMto", false);
    row("flag NULL is false", {{"IS_MTO", sqlNull()}}, "isMto", false);
    // The starting record had no ID either, so -1 is the reset id that fromRecord begins from.
    row("missing ID gives -1", {}, "id", qint64(-1));
    row("ID as text", {{"id", "7"}}, "id", qint64(7));
    // An unreadable NAME0 still has its slot: the list keeps ten entries, and that slot holds
    // empty text.
    row("unconvertible name still counts", {{"NAME0", unconvertible()}}, "nameCount", 10);
    row("unconvertible name reads empty", {{"NAME0", unconvertible()}}, "name0", QString());
}

void TestDatabaseObjects::recordReadingRule()
{
    QFETCH(QSqlRecord, record);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);

    // The colour first holds a different record with CODE A1, so each row also checks that
    // fromRecord works on an object that already holds data.
    ColorEntry entry(makeRecord({{"COLLECTION_ID", 1}, {"CODE", "A1"}}));
    // fromRecord returns 0 on every row, including rows whose column cannot be read.
    QCOMPARE(entry.fromRecord(record), 0);
    QCOMPARE(entryField(entry, field), expected);
}

// Mood keeps only values 1 to 6; 7, 0, negatives, unreadable text, NULL and missing values all
// read 0, while the text "3" reads 3.
void TestDatabaseObjects::moodReading_data()
{
    QTest::addColumn<QVariant>("mood");
    QTest::addColumn<int>("expected");

    QTest::newRow("1") << QVariant(1) << 1;
    QTest::newRow("6") << QVariant(6) << 6;
    QTest::newRow("7 is only a filter value") << QVariant(7) << 0;
    QTest::newRow("0") << QVariant(0) << 0;
    QTest::newRow("-1") << QVariant(-1) << 0;
    QTest::newRow("text 3") << QVariant(QStringLiteral("3")) << 3;
    QTest::newRow("text abc") << QVariant(QStringLiteral("abc")) << 0;
    QTest::newRow("NULL") << sqlNull() << 0;
    QTest::newRow("invalid") << QVariant() << 0;
    QTest::newRow("unconvertible") << unconvertible() << 0;
}

void TestDatabaseObjects::moodReading()
{
    QFETCH(QVariant, mood);
    QFETCH(int, expected);

    // The same record goes to both classes, which must apply the same mood rule.
    const QSqlRecord record = makeRecord({{"COLLECTION_ID", 1}, {"MOOD", mood}});
    QCOMPARE(ColorPage(record).mood, expected);
    QCOMPARE(ColorEntry(record).mood, expected);
}

// An absent NAMEn or EXTRAn leaves an empty string at index n, and lower-case column names count,
// so name4 lands at index 4 and extra9 at index 9.
void TestDatabaseObjects::tenNamesAndExtras_data()
{
    QTest::addColumn<QSqlRecord>("record");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("extras");

    const QList<Column> collection {{"COLLECTION_ID", 1}};
    QTest::newRow("all columns") << makeRecord(collection + textColumns())
                                 << numberedTexts(QStringLiteral("n"))
                                 << numberedTexts(QStringLiteral("e"));
    QTest::newRow("without NAME3 and EXTRA3") << makeRecord(collection + textColumns(3))
                                              << numberedTexts(QStringLiteral("n"), 3)
                                              << numberedTexts(QStringLiteral("e"), 3);
    QTest::newRow("no text columns") << makeRecord(collection)
                                     << QStringList(10, QString())
                                     << QStringList(10, QString());
    QStringList names(10, QString());
    names[4] = QStringLiteral("four");
    QStringList extras(10, QString());
    extras[9] = QStringLiteral("nine");
    QTest::newRow("lower-case column names")
        << makeRecord(collection + QList<Column> {{"name4", "four"}, {"extra9", "nine"}}) << names << extras;
}

void TestDatabaseObjects::tenNamesAndExtras()
{
    QFETCH(QSqlRecord, record);
    QFETCH(QStringList, names);
    QFETCH(QStringList, extras);

    const ColorPage page(record);
    QCOMPARE(page.names, names);
    QCOMPARE(page.extras, extras);

    const ColorEntry entry(record);
    QCOMPARE(entry.names, names);
    QCOMPARE(entry.extras, extras);
}

// Indices outside 0..9, down to the most negative int and up to the largest, must give empty text
// from the accessors.
void TestDatabaseObjects::textAccessorsOutsideTheList_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extra");

    QTest::newRow("first") << 0 << QStringLiteral("n0") << QStringLiteral("e0");
    QTest::newRow("last") << 9 << QStringLiteral("n9") << QStringLiteral("e9");
    QTest::newRow("one past the end") << 10 << QString() << QString();
    QTest::newRow("-1") << -1 << QString() << QString();
    QTest::newRow("most negative") << std::numeric_limits<int>::min() << QString() << QString();
    QTest::newRow("largest") << std::numeric_limits<int>::max() << QString() << QString();
}

void TestDatabaseObjects::textAccessorsOutsideTheList()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QFETCH(QString, extra);

    // All twenty text columns are present so that indices 0 and 9 have values to return.
    const QSqlRecord record = makeRecord(QList<Column> {{"COLLECTION_ID", 1}} + textColumns());
    QCOMPARE(ColorPage(record).name(column), name);
    const ColorEntry entry(record);
    QCOMPARE(entry.name(column), name);
    QCOMPARE(entry.extra(column), extra);
}

// A collection or colour is valid without an ID. A page with index 1 or 2 in segment 1 or 12 is
// valid, but index 0, segment 0 or a missing column is not. A texture, chip or group is valid once
// it has an ID column, even ID 0.
void TestDatabaseObjects::validity_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSqlRecord>("record");
    QTest::addColumn<bool>("valid");

    const QList<Column> collection {{"COLLECTION_ID", 1}};
    // makeRecord({}) gives a record with no columns at all.
    QTest::newRow("collection without ID") << "collection" << makeRecord({}) << true;
    QTest::newRow("page 1 in segment 1") << "page" << makeRecord({{"PAGE_INDEX", 1}, {"SEGMENT", 1}}) << true;
    QTest::newRow("page 2 in segment 12") << "page" << makeRecord({{"PAGE_INDEX", 2}, {"SEGMENT", 12}}) << true;
    QTest::newRow("page index 0") << "page" << makeRecord({{"PAGE_INDEX", 0}, {"SEGMENT", 1}}) << false;
    QTest::newRow("segment 0") << "page" << makeRecord({{"PAGE_INDEX", 1}, {"SEGMENT", 0}}) << false;
    QTest::newRow("page without segment") << "page" << makeRecord({{"PAGE_INDEX", 1}}) << false;
    QTest::newRow("page without index") << "page" << makeRecord({{"SEGMENT", 1}}) << false;
    QTest::newRow("colour without ID") << "entry" << makeRecord(collection) << true;
    QTest::newRow("texture without ID") << "texture" << makeRecord(collection) << false;
    QTest::newRow("texture ID 0") << "texture" << makeRecord(collection + QList<Column> {{"ID", 0}}) << true;
    QTest::newRow("chip without ID") << "chip" << makeRecord({}) << false;
    QTest::newRow("chip ID 3") << "chip" << makeRecord({{"ID", 3}}) << true;
    QTest::newRow("group without ID") << "group" << makeRecord({}) << false;
    QTest::newRow("group ID 0") << "group" << makeRecord({{"ID", 0}}) << true;
}

void TestDatabaseObjects::validity()
{
    QFETCH(QString, kind);
    QFETCH(QSqlRecord, record);
    QFETCH(bool, valid);

    const std::unique_ptr<AbstractBase> object = makeFromRecord(kind, record);
    // A typo in a kind fails here with its name, before the pointer is dereferenced.
    QVERIFY2(object, qPrintable(QStringLiteral("no class for kind %1").arg(kind)));
    QCOMPARE(object->isValid(), valid);
}

// The default constructors do not all match reset: page, texture and group start with id 0, while
// a default colour equals its reset state, with id -1.
void TestDatabaseObjects::defaultConstructedObjects()
{
    const ColorPage page;
    QCOMPARE(page.id, qint64(0));
    QCOMPARE(page.pageIndex, -1);
    QCOMPARE(page.segment, -1);
    QCOMPARE(page.exterior, false);
    QCOMPARE(page.mood, 0);
    QVERIFY(page.names.isEmpty());
    QVERIFY(page.extras.isEmpty());
    QVERIFY(page.rows.isEmpty());
    QVERIFY2(!page.isValid(), "a default page has no place in its collection and must not be valid");

    const ColorEntry entry;
    const QStringList notReset = fieldsNotAtReset(entry);
    QVERIFY2(notReset.isEmpty(), qPrintable(notReset.join(QStringLiteral(", "))));
    QVERIFY(entry.code().isEmpty());
    // A default colour counts as valid even though every field is unset.
    QVERIFY(entry.isValid());

    const Texture texture;
    QCOMPARE(texture.id, qint64(0));
    QVERIFY(texture.name().isEmpty());
    QVERIFY(texture.image.isNull());
    QVERIFY(texture.isValid());

    const ColorTrendsetGroup group;
    QCOMPARE(group.id, qint64(0));
    QVERIFY(group.name().isEmpty());
    QCOMPARE(group.defaultOpen, false);
    QVERIFY(group.entries.isEmpty());
    QVERIFY(group.isValid());
}

// These four kinds each read one column of their own, as ownField reports; collection and entry
// are left out because ownField gives them empty text.
void TestDatabaseObjects::baseSlotsTouchOnlyTheId_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("page") << "page";
    QTest::newRow("texture") << "texture";
    QTest::newRow("chip") << "chip";
    QTest::newRow("group") << "group";
}

void TestDatabaseObjects::baseSlotsTouchOnlyTheId()
{
    QFETCH(QString, kind);

    // One record carries each kind's own column, PAGE_INDEX, NAME and NAME_1, so the same row
    // serves all four kinds; COLLECTION_ID keeps the texture from logging.
    const QList<Column> common {{"COLLECTION_ID", 1}, {"PAGE_INDEX", 3}, {"NAME", "first"}, {"NAME_1", "first"}};
    std::unique_ptr<AbstractBase> object = makeFromRecord(kind, makeRecord(common + QList<Column> {{"ID", 5}}));
    QVERIFY(object);
    const QString before = ownField(kind, *object);
    // Makes sure the own column was really read; otherwise the later equality checks would pass
    // without proving anything.
    QVERIFY2(!before.isEmpty() && before != QLatin1String("-1"), "the record constructor did not read its own column");

    // reset through the base sets id to -1 but leaves the class's own field as it was.
    object->reset();
    QCOMPARE(object->id, qint64(-1));
    QCOMPARE(ownField(kind, *object), before);

    const QSqlRecord other = makeRecord({{"ID", 42}, {"COLLECTION_ID", 9}, {"PAGE_INDEX", 8},
                                         {"NAME", "second"}, {"NAME_1", "second"}});
    // fromRecord through the base reads only ID, so PAGE_INDEX 8 and the "second" names from this
    // record must not appear.
    QCOMPARE(object->fromRecord(other), 0);
    QCOMPARE(object->id, qint64(42));
    QVERIFY2(ownField(kind, *object) == before, "the base fromRecord must read the ID column only");

    // An empty record brings id back to -1 instead of keeping 42, which shows that fromRecord
    // resets before it reads.
    QCOMPARE(object->fromRecord(makeRecord({})), 0);
    QCOMPARE(object->id, qint64(-1));
}

void TestDatabaseObjects::colorPageReadsEveryColumn()
{
    const ColorPage page(makeRecord(QList<Column> {{"ID", qint64(21)}, {"PAGE_INDEX", 4}, {"SEGMENT", 7},
                                                   {"EXTERIOR", 3}, {"MOOD", int(Neutral)}}
                                    + textColumns()));
    QCOMPARE(page.id, qint64(21));
    QCOMPARE(page.pageIndex, 4);
    QCOMPARE(page.segment, 7);
    // EXTERIOR 3 reads true because any non-zero value counts; the last line shows that 0 reads
    // false.
    QCOMPARE(page.exterior, true);
    QCOMPARE(page.mood, int(Neutral));
    QCOMPARE(page.names, numberedTexts(QStringLiteral("n")));
    QCOMPARE(page.extras, numberedTexts(QStringLiteral("e")));
    // The record constructor never fills rows; they are added afterwards, as colorPageCopies does.
    QVERIFY(page.rows.isEmpty());
    QVERIFY(page.isValid());

    QCOMPARE(ColorPage(makeRecord({{"EXTERIOR", 0}})).exterior, false);
}

void TestDatabaseObjects::colorPageCopies_data()
{
    QTest::addColumn<bool>("byAssignment");
    QTest::newRow("construction") << false;
    QTest::newRow("assignment") << true;
}

void TestDatabaseObjects::colorPageCopies()
{
    QFETCH(bool, byAssignment);

    ColorPage source(makeRecord(QList<Column> {{"ID", 21}, {"PAGE_INDEX", 4}, {"SEGMENT", 7},
                                               {"EXTERIOR", 1}, {"MOOD", int(Warm)}}
                                + textColumns()));
    // One full colour in rows checks that copying carries nested entries along with their own
    // extras.
    source.rows << ColorEntry(makeRecord(fullRowColumns()));

    // The copy starts default-constructed, so both branches end in assignment; the construction
    // branch assigns a temporary made by the copy constructor.
    ColorPage copy;
    if (byAssignment)
        copy = source;
    else
        copy = ColorPage(source);

    QCOMPARE(copy.id, source.id);
    QCOMPARE(copy.pageIndex, 4);
    QCOMPARE(copy.segment, 7);
    QCOMPARE(copy.exterior, true);
    QCOMPARE(copy.mood, int(Warm));
    QCOMPARE(copy.names, source.names);
    QCOMPARE(copy.extras, source.extras);
    QCOMPARE(copy.rows.size(), 1);
    QCOMPARE(copy.rows.first().code(), QStringLiteral("A1"));
    QCOMPARE(copy.rows.first().extras, numberedTexts(QStringLiteral("e")));
}

void TestDatabaseObjects::colorEntryReadsEveryColumn()
{
    ColorEntry entry;
    AbstractBase &base = entry;
    // Through the base, so the colour's own fromRecord must answer.
    QCOMPARE(base.fromRecord(makeRecord(fullRowColumns())), 0);

    QCOMPARE(entry.id, qint64(11));
    QCOMPARE(entry.collectionId, qint64(2));
    QCOMPARE(entry.pageId, qint64(3));
    QCOMPARE(entry.code(), QStringLiteral("A1"));
    QCOMPARE(entry.segment, 4);
    QCOMPARE(entry.rowIndex, 5);
    QCOMPARE(entry.pageOrder, 6);
    QCOMPARE(entry.red, 10);
    QCOMPARE(entry.green, 20);
    QCOMPARE(entry.blue, 30);
    QCOMPARE(entry.L, 50.5);
    QCOMPARE(entry.a, -1.25);
    QCOMPARE(entry.b, 7.75);
    QCOMPARE(entry.isMto, true);
    QCOMPARE(entry.neutral, true);
    QCOMPARE(entry.white, true);
    QCOMPARE(entry.mood, int(Rich));
    QCOMPARE(entry.schemePos, 8);
    QCOMPARE(entry.nschemePos, 9);
    QCOMPARE(entry.names, numberedTexts(QStringLiteral("n")));
    QCOMPARE(entry.extras, numberedTexts(QStringLiteral("e")));

    // The record constructor gives the same colour.
    const ColorEntry built(makeRecord(fullRowColumns()));
    QCOMPARE(built.id, entry.id);
    QCOMPARE(built.code(), entry.code());
    QCOMPARE(built.names, entry.names);
    QCOMPARE(built.nschemePos, entry.nschemePos);
}

void TestDatabaseObjects::colorEntryResetKeepsCode()
{
    ColorEntry entry(makeRecord(fullRowColumns()));
    // Confirms a flag was set before reset, so the reset check below is not empty.
    QVERIFY(entry.isMto);
    AbstractBase &base = entry;
    // reset through the base must return every field to its reset value except the code, which
    // stays A1.
    base.reset();

    QCOMPARE(entry.code(), QStringLiteral("A1"));
    const QStringList notReset = fieldsNotAtReset(entry);
    QVERIFY2(notReset.isEmpty(), qPrintable(QStringLiteral("not reset: ") + notReset.join(QStringLiteral(", "))));
}

void TestDatabaseObjects::colorEntryRereadStartsFromReset()
{
    ColorEntry entry(makeRecord(fullRowColumns()));
    // A narrow query: every column it does not select takes its reset value,
    // and the code stays what it was.
    QCOMPARE(entry.fromRecord(makeRecord({{"COLLECTION_ID", 5}})), 0);

    QCOMPARE(entry.collectionId, qint64(5));
    QCOMPARE(entry.code(), QStringLiteral("A1"));
    // IS_MTO was 1 in the first record; false shows it went back to reset and was not carried
    // over.
    QCOMPARE(entry.isMto, false);
    QCOMPARE(entry.names, QStringList(10, QString()));
    QCOMPARE(entry.extras, QStringList(10, QString()));
    // fromRecord read collectionId 5 and filled ten empty strings in each list, so these three are
    // put into reset form by hand; every field that remains must already be at reset.
    entry.collectionId = -1;
    entry.names.clear();
    entry.extras.clear();
    const QStringList notReset = fieldsNotAtReset(entry);
    QVERIFY2(notReset.isEmpty(), qPrintable(QStringLiteral("kept from the first record: ")
                                            + notReset.join(QStringLiteral(", "))));
}

void TestDatabaseObjects::colorEntryCopies_data()
{
    QTest::addColumn<bool>("byAssignment");
    QTest::newRow("construction") << false;
    QTest::newRow("assignment") << true;
}

void TestDatabaseObjects::colorEntryCopies()
{
    QFETCH(bool, byAssignment);

    const ColorEntry source(makeRecord(fullRowColumns()));
    ColorEntry copy;
    // As with pages, both branches assign into a default colour; extras are compared with the
    // literal list to show they came across.
    if (byAssignment)
        copy = source;
    else
        copy = ColorEntry(source);

    QCOMPARE(copy.extras, numberedTexts(QStringLiteral("e")));
    QCOMPARE(copy.names, source.names);
    QCOMPARE(copy.code(), QStringLiteral("A1"));
    QCOMPARE(copy.id, source.id);
    QCOMPARE(copy.collectionId, source.collectionId);
    QCOMPARE(copy.L, source.L);
    QCOMPARE(copy.white, source.white);
    QCOMPARE(copy.nschemePos, source.nschemePos);
}

// Whether "Oops." is logged depends on how COLLECTION_ID appears. Missing, invalid or
// unconvertible logs it and keeps the class's start value. Text, NULL or a real value reads
// without logging, with text and NULL giving 0.
void TestDatabaseObjects::missingCollectionId_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSqlRecord>("record");
    QTest::addColumn<bool>("oops");
    QTest::addColumn<qint64>("collectionId");

    // The texture's start value is taken from a default Texture instead of being written out here.
    const qint64 textureStart = Texture().collectionId;
    const struct
    {
        const char *name;
        QList<Column> columns;
        bool oops;
        qint64 value; // -2: the class's start value
    } cases[] = {
        {"missing", {{"ID", 1}}, true, -2},
        {"invalid", {{"ID", 1}, {"COLLECTION_ID", QVariant()}}, true, -2},
        {"unconvertible", {{"ID", 1}, {"COLLECTION_ID", unconvertible()}}, true, -2},
        {"text that is not a number", {{"ID", 1}, {"COLLECTION_ID", "abc"}}, false, 0},
        {"NULL", {{"ID", 1}, {"COLLECTION_ID", sqlNull()}}, false, 0},
        {"present", {{"ID", 1}, {"collection_id", 4}}, false, 4},
    };
    for (const auto &c : cases) {
        const QSqlRecord record = makeRecord(c.columns);
        QTest::addRow("colour, %s", c.name) << "entry" << record << c.oops
                                            << (c.value == -2 ? qint64(-1) : c.value);
        QTest::addRow("texture, %s", c.name) << "texture" << record << c.oops
                                             << (c.value == -2 ? textureStart : c.value);
    }
}

void TestDatabaseObjects::missingCollectionId()
{
    QFETCH(QString, kind);
    QFETCH(QSqlRecord, record);
    QFETCH(bool, oops);
    QFETCH(qint64, collectionId);

    std::unique_ptr<AbstractBase> object;
    int unexpectedOops = 0;
    // With a LibraryDebugOn in scope, ignoreMessage expects exactly this debug line; QTest fails
    // the case if the line never arrives.
    if (oops) {
        LibraryDebugOn debugOn;
        QTest::ignoreMessage(QtDebugMsg, "Oops.");
        object = makeFromRecord(kind, record);
    } else {
        // In the quiet cases, MessageLog collects the debug lines instead, and any "Oops." among
        // them is counted so the check below can require zero.
        MessageLog messages;
        object = makeFromRecord(kind, record);
        unexpectedOops = int(messages.debugLines().count(QStringLiteral("Oops.")));
    }
    QCOMPARE(unexpectedOops, 0);
    QVERIFY(object);
    // The table uses only entry and texture, so the kind decides which cast is taken.
    const qint64 actual = kind == QLatin1String("entry") ? static_cast<ColorEntry &>(*object).collectionId
                                                         : static_cast<Texture &>(*object).collectionId;
    QCOMPARE(actual, collectionId);
    // The rest of the record is read all the same.
    QCOMPARE(object->id, qint64(1));
}

void TestDatabaseObjects::collectionReadsEveryColumn()
{
    // The uuid is stored braced and in upper case to show that case does not matter; VERSION
    // 5000000000 needs 64 bits.
    const Collection collection(makeRecord({{"ID", 3},
                                            {"UUID", sampleUuid.toString(QUuid::WithBraces).toUpper()},
                                            {"SYSTEMID", "NCS"},
                                            {"VERSION", qint64(5000000000)},
                                            {"NAME", "Nordic"},
                                            {"ORDER", 12}}));
    QCOMPARE(collection.id, qint64(3));
    QCOMPARE(collection.uuid, sampleUuid);
    QCOMPARE(collection.systemId, QStringLiteral("NCS"));
    QCOMPARE(collection.version, qint64(5000000000));
    QCOMPARE(collection.name(), QStringLiteral("Nordic"));
    QCOMPARE(collection.order, 12);
    QVERIFY(collection.isValid());
}

// Only well-formed uuid text, in either case, yields a uuid; every other value, missing column
// included, gives the null QUuid.
void TestDatabaseObjects::collectionUuid_data()
{
    QTest::addColumn<QSqlRecord>("record");
    QTest::addColumn<QUuid>("uuid");

    const QString braced = sampleUuid.toString(QUuid::WithBraces);
    QTest::newRow("braced upper case") << makeRecord({{"UUID", braced.toUpper()}}) << sampleUuid;
    QTest::newRow("braced lower case") << makeRecord({{"uuid", braced}}) << sampleUuid;
    QTest::newRow("not a uuid") << makeRecord({{"UUID", "Nordic colours"}}) << QUuid();
    QTest::newRow("truncated uuid") << makeRecord({{"UUID", braced.left(20)}}) << QUuid();
    QTest::newRow("empty text") << makeRecord({{"UUID", ""}}) << QUuid();
    QTest::newRow("NULL") << makeRecord({{"UUID", sqlNull()}}) << QUuid();
    QTest::newRow("null uuid text") << makeRecord({{"UUID", QUuid().toString()}}) << QUuid();
    QTest::newRow("unconvertible") << makeRecord({{"UUID", unconvertible()}}) << QUuid();
    QTest::newRow("missing") << makeRecord({{"NAME", "Nordic"}}) << QUuid();
}

void TestDatabaseObjects::collectionUuid()
{
    QFETCH(QSqlRecord, record);
    QFETCH(QUuid, uuid);

    const Collection collection(record);
    QCOMPARE(collection.uuid, uuid);
    // None of these records has an ID column, so the collection's id stays -1.
    QCOMPARE(collection.id, qint64(-1));
}

void TestDatabaseObjects::textureReadsEveryColumn()
{
    const Texture texture(makeRecord({{"ID", 4},
                                      {"COLLECTION_ID", 0},
                                      {"NAME", "Linen"},
                                      {"BASE_ALPHA", 0.25},
                                      {"IMAGE", encodedImage("PNG")}}));
    QCOMPARE(texture.id, qint64(4));
    QCOMPARE(texture.collectionId, qint64(0));
    QCOMPARE(texture.name(), QStringLiteral("Linen"));
    QCOMPARE(texture.baseAlpha, 0.25);
    // Only the size is checked here; textureImage checks the decoded pixels.
    QCOMPARE(texture.image.size(), QSize(3, 2));

    Texture copy;
    copy = texture;
    QCOMPARE(copy.name(), QStringLiteral("Linen"));
    QCOMPARE(copy.baseAlpha, 0.25);
    QCOMPARE(copy.collectionId, qint64(0));
    QCOMPARE(copy.image, texture.image);
    QCOMPARE(Texture(texture).image, texture.image);
}

// Only complete image bytes decode, and the format is found from the data, so BMP works without
// being named. Truncated or other bad bytes, empty bytes, text, NULL, invalid, unconvertible or
// missing IMAGE all leave a null image.
void TestDatabaseObjects::textureImage_data()
{
    QTest::addColumn<QSqlRecord>("record");
    QTest::addColumn<bool>("decodes");

    const QList<Column> common {{"ID", 1}, {"COLLECTION_ID", 1}};
    auto row = [&common](const char *name, const QVariant &image, bool decodes) {
        QTest::newRow(name) << makeRecord(common + QList<Column> {{"IMAGE", image}}) << decodes;
    };
    row("PNG", encodedImage("PNG"), true);
    row("BMP, format taken from the data", encodedImage("BMP"), true);
    // Keeping only the first 40 bytes cuts the encoded PNG short, so it must not decode.
    row("truncated PNG", encodedImage("PNG").left(40), false);
    row("garbage bytes", QByteArray("\x89PNG\r\n\x1a\n garbage \x00\xff\x01", 20), false);
    row("empty bytes", QByteArray(), false);
    row("text", QStringLiteral("not an image"), false);
    row("NULL", sqlNull(), false);
    row("invalid", QVariant(), false);
    row("unconvertible", unconvertible(), false);
    QTest::newRow("missing") << makeRecord(common) << false;
}

void TestDatabaseObjects::textureImage()
{
    QFETCH(QSqlRecord, record);
    QFETCH(bool, decodes);

    const Texture texture(record);
    // The decodes flag must match whether the image is non-null; the pixel checks then use
    // encodedImage's odd pixel at (1,0) and a fill pixel at (0,1).
    QCOMPARE(!texture.image.isNull(), decodes);
    if (decodes) {
        QCOMPARE(texture.image.size(), QSize(3, 2));
        QCOMPARE(QColor(texture.image.pixel(1, 0)), QColor(10, 20, 30));
        QCOMPARE(QColor(texture.image.pixel(0, 1)), QColor(200, 100, 50));
    }
}

void TestDatabaseObjects::trendsetEntryReadsEveryColumn()
{
    const ColorTrendsetEntry chip(makeRecord({{"ID", 8},
                                              {"ROW_ID", qint64(5000000000)},
                                              {"NAME_1", "Sand"},
                                              {"NAME_2", "S 1002-Y"},
                                              {"RED", 10},
                                              {"GREEN", 20},
                                              {"BLUE", 30},
                                              {"ORDER", 3}}));
    QCOMPARE(chip.id, qint64(8));
    QCOMPARE(chip.rowId, qint64(5000000000));
    QCOMPARE(chip.name1(), QStringLiteral("Sand"));
    QCOMPARE(chip.name2(), QStringLiteral("S 1002-Y"));
    // RED, GREEN and BLUE combine into the single color field.
    QCOMPARE(chip.color, QColor(10, 20, 30));
    QCOMPARE(chip.order, 3);

    ColorTrendsetEntry copy;
    copy = chip;
    QCOMPARE(copy.rowId, chip.rowId);
    QCOMPARE(copy.name1(), chip.name1());
    QCOMPARE(copy.name2(), chip.name2());
    QCOMPARE(copy.color, chip.color);
    QCOMPARE(copy.order, chip.order);
}

void TestDatabaseObjects::trendsetEntryColor_data()
{
    QTest::addColumn<QSqlRecord>("record");
    QTest::addColumn<QColor>("color");

    // Any one channel present makes a valid colour, with the others at 0. No channel present, or
    // only an invalid or unconvertible one, leaves the colour invalid. A NULL channel counts as
    // present and reads 0.
    QTest::newRow("only RED 200") << makeRecord({{"ID", 1}, {"RED", 200}}) << QColor(200, 0, 0);
    QTest::newRow("only GREEN 100") << makeRecord({{"ID", 1}, {"GREEN", 100}}) << QColor(0, 100, 0);
    QTest::newRow("only BLUE 50") << makeRecord({{"ID", 1}, {"blue", 50}}) << QColor(0, 0, 50);
    QTest::newRow("no channels") << makeRecord({{"ID", 1}, {"NAME_1", "x"}}) << QColor();
    QTest::newRow("unconvertible channel") << makeRecord({{"ID", 1}, {"RED", unconvertible()}}) << QColor();
    QTest::newRow("invalid channel") << makeRecord({{"ID", 1}, {"RED", QVariant()}}) << QColor();
    QTest::newRow("NULL channel reads 0") << makeRecord({{"ID", 1}, {"RED", sqlNull()}}) << QColor(0, 0, 0);
}

void TestDatabaseObjects::trendsetEntryColor()
{
    QFETCH(QSqlRecord, record);
    QFETCH(QColor, color);

    const ColorTrendsetEntry chip(record);
    QCOMPARE(chip.color.isValid(), color.isValid());
    if (color.isValid()) {
        QCOMPARE(chip.color, color);
        // A colour made from channels is fully opaque.
        QCOMPARE(chip.color.alpha(), 255);
    }
}

void TestDatabaseObjects::trendsetGroupReadsEveryColumn()
{
    const ColorTrendsetGroup group(makeRecord({{"ID", 6}, {"NAME", "Spring"}, {"DEFAULT_OPEN", 2}, {"ORDER", 4}}));
    QCOMPARE(group.id, qint64(6));
    QCOMPARE(group.name(), QStringLiteral("Spring"));
    // DEFAULT_OPEN 2 reads true: any non-zero value counts, and 0 reads false on the next line.
    QCOMPARE(group.defaultOpen, true);
    QCOMPARE(group.order, 4);
    QVERIFY(group.entries.isEmpty());
    QCOMPARE(ColorTrendsetGroup(makeRecord({{"DEFAULT_OPEN", 0}})).defaultOpen, false);

    // Chips are added after construction; both assignment and the copy constructor must bring them
    // along.
    ColorTrendsetGroup withChips = group;
    withChips.entries << ColorTrendsetEntry(makeRecord({{"ID", 1}, {"NAME_1", "one"}}));
    ColorTrendsetGroup copy;
    copy = withChips;
    QCOMPARE(copy.name(), QStringLiteral("Spring"));
    QCOMPARE(copy.defaultOpen, true);
    QCOMPARE(copy.order, 4);
    QCOMPARE(copy.entries.size(), 1);
    QCOMPARE(copy.entries.first().name1(), QStringLiteral("one"));
    QCOMPARE(ColorTrendsetGroup(withChips).entries.size(), 1);
}

void TestDatabaseObjects::entryByIdFindsFirstMatch()
{
    ColorTrendsetGroup group;
    // Two chips share id 7 so that the first-match rule can be seen.
    group.entries << ColorTrendsetEntry(makeRecord({{"ID", 3}, {"NAME_1", "three"}}))
                  << ColorTrendsetEntry(makeRecord({{"ID", 7}, {"NAME_1", "first seven"}}))
                  << ColorTrendsetEntry(makeRecord({{"ID", 7}, {"NAME_1", "second seven"}}));

    const ColorTrendsetEntry &found = group.entryById(7);
    QCOMPARE(found.name1(), QStringLiteral("first seven"));
    QVERIFY2(&found == &group.entries.at(1), "entryById must hand back the group's own chip, not a copy");
    QCOMPARE(group.entryById(3).name1(), QStringLiteral("three"));
}

// A miss returns a reference to one chip shared by all groups, holding default values such as id 0
// and rowId -1; the checks below compare addresses.
void TestDatabaseObjects::entryByIdMissReturnsSharedEmptyChip()
{
    ColorTrendsetGroup group;
    group.entries << ColorTrendsetEntry(makeRecord({{"ID", 3}, {"ROW_ID", 30}, {"RED", 1}, {"ORDER", 1}}));
    // A second, empty group shows that the shared chip is not tied to any one group's list.
    const ColorTrendsetGroup empty;

    const ColorTrendsetEntry &miss = group.entryById(99);
    QCOMPARE(miss.id, qint64(0));
    QCOMPARE(miss.rowId, qint64(-1));
    QVERIFY(miss.name1().isEmpty());
    QVERIFY(miss.name2().isEmpty());
    QVERIFY(!miss.color.isValid());
    QCOMPARE(miss.order, 0);

    QVERIFY2(&group.entryById(99) == &miss, "a second miss must return the same chip");
    QVERIFY2(&group.entryById(-1) == &miss, "a miss with another id must return the same chip");
    QVERIFY2(&empty.entryById(3) == &miss, "another group must share the same empty chip");
}

void TestDatabaseObjects::textureMapEntry()
{
    // The lower-case texture_id and a page id beyond 32 bits check case-insensitive matching and
    // 64-bit reading for this class as well.
    const TextureMapEntry entry(makeRecord({{"texture_id", 4}, {"PAGE_ID", qint64(5000000000)},
                                            {"NAME", "Linen on card"}, {"ALPHA", 0.75}}));
    QCOMPARE(entry.textureId, qint64(4));
    QCOMPARE(entry.pageId, qint64(5000000000));
    QCOMPARE(entry.name(), QStringLiteral("Linen on card"));
    QCOMPARE(entry.alpha, 0.75);

    // Built from an empty record and then overwritten by assignment, so every field must come from
    // entry.
    TextureMapEntry copy(makeRecord({}));
    copy = entry;
    QCOMPARE(copy.textureId, entry.textureId);
    QCOMPARE(copy.pageId, entry.pageId);
    QCOMPARE(copy.name(), entry.name());
    QCOMPARE(copy.alpha, entry.alpha);
}

void TestDatabaseObjects::sqliteNullColumns()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("nulls.sqlite"));
    {
        Fixtures::CollectionFileBuilder builder(path);
        // Every column not given here is NULL in the file.
        builder.insert(QStringLiteral("PAGE"), {{"ID", 1}, {"PAGE_INDEX", 2}, {"NAME0", "P0"}});
        builder.insert(QStringLiteral("ROW"), {{"ID", 10}, {"PAGE_ID", 1}, {"ROW_INDEX", 3}});
        // finish must succeed before the file is read; the builder's scope closes before firstRow
        // opens the file.
        QVERIFY2(builder.finish(), qPrintable(builder.lastError()));
    }

    QString error;
    const ColorPage page(firstRow(path, QStringLiteral("SELECT * FROM PAGE"), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(page.id, qint64(1));
    QCOMPARE(page.pageIndex, 2);
    QCOMPARE(page.segment, 0); // NULL reads 0, not the start value -1
    QCOMPARE(page.exterior, false);
    QCOMPARE(page.mood, 0);
    QStringList names(10, QString());
    names[0] = QStringLiteral("P0");
    QCOMPARE(page.names, names);
    QCOMPARE(page.extras, QStringList(10, QString()));
    // segment reads 0 from NULL, so the page is invalid even though PAGE_INDEX is 2.
    QVERIFY(!page.isValid());

    // COLLECTION_ID is added as a constant column so the colour reads one without logging; ROW is
    // quoted because it is an SQL keyword.
    const ColorEntry entry(firstRow(path, QStringLiteral("SELECT R.*, 1 AS COLLECTION_ID FROM \"ROW\" R"), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(entry.id, qint64(10));
    QCOMPARE(entry.pageId, qint64(1));
    QCOMPARE(entry.rowIndex, 3);
    QVERIFY(entry.code().isEmpty());
    QCOMPARE(entry.red, 0);
    QCOMPARE(entry.segment, 0);
    QCOMPARE(entry.schemePos, 0);
    QCOMPARE(entry.L, 0.0);
    QCOMPARE(entry.isMto, false);
    QCOMPARE(entry.mood, 0);
    QCOMPARE(entry.names, QStringList(10, QString()));
}

void TestDatabaseObjects::sqliteDuplicateColumnTakesFirst_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("segment");

    // Each SELECT returns the same values in a different order: with page columns first, the
    // colour gets id 1 and segment 5; with row columns first, it gets 10 and 3.
    QTest::newRow("page columns first")
        << QStringLiteral("SELECT P.ID AS ID, R.ID AS ID, P.SEGMENT AS SEGMENT, R.SEGMENT AS SEGMENT,"
                          " R.CODE, 1 AS COLLECTION_ID FROM \"ROW\" R JOIN PAGE P ON P.ID = R.PAGE_ID")
        << qint64(1) << 5;
    QTest::newRow("row columns first")
        << QStringLiteral("SELECT R.ID AS ID, P.ID AS ID, R.SEGMENT AS SEGMENT, P.SEGMENT AS SEGMENT,"
                          " R.CODE, 1 AS COLLECTION_ID FROM \"ROW\" R JOIN PAGE P ON P.ID = R.PAGE_ID")
        << qint64(10) << 3;
}

void TestDatabaseObjects::sqliteDuplicateColumnTakesFirst()
{
    QFETCH(QString, sql);
    QFETCH(qint64, id);
    QFETCH(int, segment);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("join.sqlite"));
    {
        Fixtures::CollectionFileBuilder builder(path);
        Fixtures::CollectionFileBuilder::Page page;
        page.id = 1;
        page.segment = 5;
        builder.addPage(1, page);
        Fixtures::CollectionFileBuilder::Row row;
        row.id = 10;
        row.pageId = 1;
        row.segment = 3;
        row.code = QStringLiteral("S 0502-Y");
        builder.addRow(row);
        QVERIFY2(builder.finish(), qPrintable(builder.lastError()));
    }

    QString error;
    const QSqlRecord record = firstRow(path, sql, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Six columns show that the driver keeps both same-named columns instead of folding them into
    // one.
    QCOMPARE(record.count(), 6);

    const ColorEntry entry(record);
    QCOMPARE(entry.id, id);
    QCOMPARE(entry.segment, segment);
    QCOMPARE(entry.code(), QStringLiteral("S 0502-Y"));
}

void TestDatabaseObjects::sqliteTextureAndChips()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("blobs.sqlite"));
    {
        Fixtures::CollectionFileBuilder builder(path);
        builder.insert(QStringLiteral("TEXTURE"), {{"ID", 4}, {"COLLECTION_ID", 0}, {"NAME", "Linen"},
                                                   {"IMAGE", encodedImage("PNG")}, {"BASE_ALPHA", 0.25}});
        // This texture gives only ID and COLLECTION_ID, so NAME, IMAGE and BASE_ALPHA are NULL in
        // the file.
        builder.insert(QStringLiteral("TEXTURE"), {{"ID", 5}, {"COLLECTION_ID", 2}});
        builder.insert(QStringLiteral("TRENDSET_ENTRY"), {{"ID", 1}, {"TRENDSET_GROUP_ID", 1}, {"RED", 200}});
        builder.insert(QStringLiteral("TRENDSET_ENTRY"), {{"ID", 2}, {"TRENDSET_GROUP_ID", 1}});
        QVERIFY2(builder.finish(), qPrintable(builder.lastError()));
    }

    QString error;
    const Texture linen(firstRow(path, QStringLiteral("SELECT * FROM TEXTURE WHERE ID = 4"), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(linen.collectionId, qint64(0));
    QCOMPARE(linen.baseAlpha, 0.25);
    QCOMPARE(linen.image.size(), QSize(3, 2));
    QCOMPARE(QColor(linen.image.pixel(1, 0)), QColor(10, 20, 30));

    const Texture bare(firstRow(path, QStringLiteral("SELECT * FROM TEXTURE WHERE ID = 5"), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(bare.image.isNull());
    // A NULL BASE_ALPHA reads 0.0, and a NULL IMAGE leaves a null image.
    QCOMPARE(bare.baseAlpha, 0.0);
    QVERIFY(bare.name().isEmpty());

    const ColorTrendsetEntry red(firstRow(path, QStringLiteral("SELECT * FROM TRENDSET_ENTRY WHERE ID = 1"), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(red.color, QColor(200, 0, 0));
    // ROW_ID is NULL in the file, so rowId reads 0 instead of the -1 that a default chip holds.
    QCOMPARE(red.rowId, qint64(0));

    // NULL channels are present columns: they read 0 and make the colour valid.
    const ColorTrendsetEntry none(firstRow(path, QStringLiteral("SELECT * FROM TRENDSET_ENTRY WHERE ID = 2"), &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(none.color, QColor(0, 0, 0));
}

void TestDatabaseObjects::itemIndexToString_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<qint64>("pageId");
    QTest::addColumn<qint64>("rowId");
    QTest::addColumn<QString>("text");

    // The text form is ItemIndex(uuid,page,row) with the uuid braced and in lower case, no spaces,
    // and decimal ids, even when the input uuid was upper case.
    QTest::newRow("filled")
        << QUuid(QStringLiteral("{3F2504E0-4F89-11D3-9A0C-0305E82C3301}")) << qint64(5) << qint64(17)
        << QStringLiteral("ItemIndex({3f2504e0-4f89-11d3-9a0c-0305e82c3301},5,17)");
    // A default-looking index prints -1 for both ids.
    QTest::newRow("empty form") << QUuid() << qint64(-1) << qint64(-1)
                                << QStringLiteral("ItemIndex({00000000-0000-0000-0000-000000000000},-1,-1)");
    QTest::newRow("64-bit ids") << sampleUuid << qint64(5000000000) << qint64(9000000000)
                                << QStringLiteral("ItemIndex({3f2504e0-4f89-11d3-9a0c-0305e82c3301},"
                                                  "5000000000,9000000000)");
}

void TestDatabaseObjects::itemIndexToString()
{
    QFETCH(QUuid, collection);
    QFETCH(qint64, pageId);
    QFETCH(qint64, rowId);
    QFETCH(QString, text);

    ItemIndex index;
    index.collection = collection;
    index.pageId = pageId;
    index.rowId = rowId;
    QCOMPARE(index.toString(), text);
}

// The parser needs the exact prefix "ItemIndex(" and a ")" at the very end. It splits the inside
// on commas and drops empty parts; anything other than three parts gives the empty index. The uuid
// comes from a fixed span after the brace, and ids that fail to parse read 0.
void TestDatabaseObjects::itemIndexFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<qint64>("pageId");
    QTest::addColumn<qint64>("rowId");

    const QString u = sampleUuid.toString(QUuid::WithBraces);
    auto valid = [](const char *name, const QString &text, const QUuid &uuid, qint64 page, qint64 row) {
        QTest::newRow(name) << text << uuid << page << row;
    };
    auto empty = [](const char *name, const QString &text) {
        QTest::newRow(name) << text << QUuid() << qint64(-1) << qint64(-1);
    };

    ItemIndex filled;
    filled.collection = sampleUuid;
    filled.pageId = 5;
    filled.rowId = 17;
    valid("round trip", filled.toString(), sampleUuid, 5, 17);
    filled.pageId = 5000000000;
    filled.rowId = 9000000000;
    valid("round trip of 64-bit ids", filled.toString(), sampleUuid, 5000000000, 9000000000);
    valid("round trip of the empty form", ItemIndex().toString(), QUuid(), -1, -1);
    valid("upper-case uuid", QStringLiteral("ItemIndex(%1,5,17)").arg(u.toUpper()), sampleUuid, 5, 17);
    // The doubled and trailing commas leave empty parts that are dropped before counting, so three
    // parts remain.
    valid("empty parts are dropped", QStringLiteral("ItemIndex(%1,,5,,17,)").arg(u), sampleUuid, 5, 17);
    valid("text behind the uuid's 36 characters is ignored",
          QStringLiteral("ItemIndex(%1xyz,5,17)").arg(u), sampleUuid, 5, 17);
    valid("negative ids", QStringLiteral("ItemIndex(%1,-1,-1)").arg(u), sampleUuid, -1, -1);
    // An id that does not parse as a decimal 64-bit integer reads 0 without emptying the index;
    // 0x5 and a 20-digit number both fail that way.
    valid("ids that are not numbers read 0", QStringLiteral("ItemIndex(%1,x,y)").arg(u), sampleUuid, 0, 0);
    valid("hexadecimal id reads 0", QStringLiteral("ItemIndex(%1,0x5,17)").arg(u), sampleUuid, 0, 17);
    valid("id beyond 64 bits reads 0", QStringLiteral("ItemIndex(%1,5,99999999999999999999)").arg(u),
          sampleUuid, 5, 0);
    // Only the final ")" closes the frame, so the row part is "17)", which does not parse and
    // reads 0.
    valid("second closing parenthesis spoils the row id", QStringLiteral("ItemIndex(%1,5,17))").arg(u),
          sampleUuid, 5, 0);
    // A bad uuid gives the null uuid but keeps the ids, because the three-part frame is still
    // valid.
    valid("not a uuid gives the null uuid", QStringLiteral("ItemIndex({not-a-uuid},5,17)"), QUuid(), 5, 17);
    // The uuid is read from a fixed position that assumes the brace.
    valid("uuid without braces", QStringLiteral("ItemIndex(%1,5,17)").arg(sampleUuid.toString(QUuid::WithoutBraces)),
          QUuid(), 5, 17);
    // The 50000 x characters form one part, so there are still three parts and ids 1 and 2 are
    // read, while the uuid is null.
    valid("long garbage in three parts",
          QStringLiteral("ItemIndex({%1,1,2)").arg(QString(50000, QLatin1Char('x'))), QUuid(), 1, 2);

    // The prefix is matched case-sensitively and must start at the first character.
    empty("lower-case prefix", QStringLiteral("itemindex(%1,5,17)").arg(u));
    empty("upper-case prefix", QStringLiteral("ITEMINDEX(%1,5,17)").arg(u));
    empty("leading space", QStringLiteral(" ItemIndex(%1,5,17)").arg(u));
    empty("no final parenthesis", QStringLiteral("ItemIndex(%1,5,17").arg(u));
    empty("text after the final parenthesis", QStringLiteral("ItemIndex(%1,5,17) ").arg(u));
    empty("two numbers", QStringLiteral("ItemIndex(%1,5)").arg(u));
    empty("four parts", QStringLiteral("ItemIndex(%1,5,17,3)").arg(u));
    // Dropping the empty page part leaves two parts, which empties the whole index instead of
    // reading a page id of 0.
    empty("empty page id leaves two parts", QStringLiteral("ItemIndex(%1,,17)").arg(u));
    empty("only commas", QStringLiteral("ItemIndex(,,,)"));
    empty("nothing inside", QStringLiteral("ItemIndex()"));
    empty("prefix only", QStringLiteral("ItemIndex("));
    empty("empty text", QString());
    // Long text without the frame must still give the empty index.
    empty("very long garbage", QString(100000, QLatin1Char('x')));
    empty("very long garbage inside the frame",
          QStringLiteral("ItemIndex(%1)").arg(QString(100000, QLatin1Char('x'))));
}

void TestDatabaseObjects::itemIndexFromString()
{
    QFETCH(QString, text);
    QFETCH(QUuid, collection);
    QFETCH(qint64, pageId);
    QFETCH(qint64, rowId);

    // fromString is static and returns a whole index, so each row checks all three parts together.
    const ItemIndex index = ItemIndex::fromString(text);
    QCOMPARE(index.collection, collection);
    QCOMPARE(index.pageId, pageId);
    QCOMPARE(index.rowId, rowId);
}

// Supplies main, which creates the application object and runs every private slot of
// TestDatabaseObjects.
QTEST_MAIN(TestDatabaseObjects)
#include "tst_databaseobjects.moc"
