/*
 * Exercises the colour-chip drag-and-drop helpers: the JSON payload writers for database entries
 * and plain RGB colours, the readers that decode them from MIME data, the drag pixmap, and the
 * functions that start a drag. Before every test, init builds a fresh collection database, so the
 * entry decoder can look up row 42 by collection UUID and find code A1 with RGB 10, 20, 30. Most
 * tests are data-driven. A _data slot lists payload bytes or inputs, and its namesake wraps each
 * row in MIME data under the chip type and compares what the decoders return. Out-arguments are
 * preset to sentinel values, so each test can tell whether a decoder wrote them.
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "db/CollectionRegistry.h"
#include "util/ColorChipDnd.h"
#include "util/Fonts.h"

#include <QDrag>
#include <QFontMetrics>
#include <QImage>
#include <QMimeData>
#include <QWidget>
#include <QtTest>

#include <memory>

using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
namespace DB = Velmar::DB;
namespace Dnd = Velmar::ColorChipDnd;

namespace {

// The UUID under which init registers the test collection; uuidText is the same value as text,
// spliced into hand-written payloads.
const QUuid collectionUuid(QStringLiteral("{6b1e0a52-3c4d-4e8f-9a0b-1c2d3e4f5a6b}"));
// A well-formed UUID that init never registers, used to reach the not-registered result.
const QUuid strangerUuid(QStringLiteral("{0e0e0e0e-1111-4222-8333-444455556666}"));
const QString uuidText = QStringLiteral("{6b1e0a52-3c4d-4e8f-9a0b-1c2d3e4f5a6b}");
// Database ids of the collection and of its single row; rowId is also the colorId the round trips
// drag.
const qint64 collectionId = 3;
const qint64 rowId = 42;

// Out-argument values that no decoder produces, to see they stay untouched.
const QUuid untouchedUuid(QStringLiteral("{99999999-9999-4999-8999-999999999999}"));
// Alpha 4 keeps this apart from any decoded colour, since the tests expect decoders to return
// colours with alpha 255.
const QColor untouchedColor(1, 2, 3, 4);
const QString untouchedName = QStringLiteral("untouched");

// The MIME data a drop delivers: the payload bytes under the chip type.
std::unique_ptr<QMimeData> chipData(const QByteArray &payload)
{
    // The caller owns the result; decoders receive the raw pointer through get().
    auto data = std::make_unique<QMimeData>();
    data->setData(Dnd::mimeType(), payload);
    return data;
}

QString describeColor(const QColor &color)
{
    // Alpha is printed too, so a colour that differs only in alpha is visible in a failure
    // message.
    return QStringLiteral("(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

// The bounding box of the pixels in which two images differ.
QRect differingPixels(const QImage &a, const QImage &b)
{
    // Starts null, and uniting a null rect with the first 1x1 cell gives just that cell. Identical
    // images therefore yield an empty box, and the loops cover a's size, so b must be at least as
    // large.
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

// QTest runs each private slot as one test, with init before and cleanup after it; a slot with the
// _data suffix supplies the rows its namesake runs once per row.
class TestColorChipDnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hasColorChipInfo_data();
    void hasColorChipInfo();
    void encodeColorEntry_data();
    void encodeColorEntry();
    void encodeRgbColor_data();
    void encodeRgbColor();
    void colorEntryRoundTrip();
    void rgbRoundTrip_data();
    void rgbRoundTrip();
    void dragSource_data();
    void dragSource();
    void noPayload_data();
    void noPayload();
    void colorEntryFromPayload_data();
    void colorEntryFromPayload();
    void rgbFromPayload_data();
    void rgbFromPayload();
    void namesFromPayload_data();
    void namesFromPayload();
    void dragPixmapGradient();
    void dragPixmapLabel();
    void startDragCarriesPayload_data();
    void startDragCarriesPayload();

private:
    // Holds the folder with chips.db; it is rebuilt in init and dropped in cleanup, so no test
    // sees another test's database.
    std::unique_ptr<DatabaseFolder> m_folder;
};

// One collection with the row 42 (code A1, RGB 10, 20, 30) on one page, and
// a font the drag label can use.
void TestColorChipDnd::init()
{
    m_folder = std::make_unique<DatabaseFolder>();
    QVERIFY2(m_folder->isValid(), "temporary database folder not created");

    // The builder writes the file on finish; if that fails, lastError gives the reason and the
    // current test fails before its body runs.
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("chips.db")));
    file.addGlobalCollection();
    file.addTheme(0, QStringLiteral("list.of.preferred.font.faces"), QByteArray("DejaVu Sans,10"));
    file.addCollection(collectionId, collectionUuid, QStringLiteral("Chips"), 1);
    file.enableCollection(collectionId);
    CollectionFileBuilder::Page page;
    // A default page; its returned id ties the row to it.
    const qint64 pageId = file.addPage(collectionId, page);
    CollectionFileBuilder::Row row;
    row.id = rowId;
    row.pageId = pageId;
    row.code = QStringLiteral("A1");
    row.red = 10;
    row.green = 20;
    row.blue = 30;
    file.addRow(row);
    QVERIFY2(file.finish(), qPrintable(file.lastError()));
}

void TestColorChipDnd::cleanup()
{
    m_folder.reset();
}

void TestColorChipDnd::hasColorChipInfo_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("nullData");
    QTest::addColumn<bool>("expected");

    // nullData rows pass nullptr, and an empty format leaves the QMimeData with no entry at all.
    QTest::newRow("null data") << QString() << true << false;
    QTest::newRow("no entry") << QString() << false << false;
    QTest::newRow("text only") << QStringLiteral("text/plain") << false << false;
    QTest::newRow("chip type") << Dnd::mimeType() << false << true;
    // The format match is case-sensitive: the upper-cased type is not recognised.
    QTest::newRow("chip type in other case") << Dnd::mimeType().toUpper() << false << false;
}

void TestColorChipDnd::hasColorChipInfo()
{
    QFETCH(QString, format);
    QFETCH(bool, nullData);
    QFETCH(bool, expected);

    // Pins the exact type string that the other tests look up through mimeType().
    QCOMPARE(Dnd::mimeType(), QStringLiteral("delvo.prane.vexa/color.chip.dnd.info"));
    QMimeData data;
    // Only the presence of the format is tested, so a bare {} is enough as content.
    if (!format.isEmpty())
        data.setData(format, QByteArray("{}"));
    const bool has = Dnd::hasColorChipInfo(nullData ? nullptr : &data);
    QVERIFY2(has == expected, has ? "payload seen where there is none" : "payload not seen");
}

void TestColorChipDnd::encodeColorEntry_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("expected");

    // The expected text fixes key order, spacing and number format byte for byte, because the test
    // compares strings, not parsed JSON.
    QTest::newRow("card roller") << 1 << qint64(42)
                                 << QStringLiteral("{ \"collectuionUuid\" : \"%1\", \"colorId\" : 42, \"from\" : 1 }").arg(uuidText);
    // The source number is written verbatim. In the next row, 9007199254740993 is 2^53 + 1, which
    // a double would round to ...992, so the exact last digit shows the id stays a 64-bit integer.
    QTest::newRow("my palette") << 3 << qint64(7)
                                << QStringLiteral("{ \"collectuionUuid\" : \"%1\", \"colorId\" : 7, \"from\" : 3 }").arg(uuidText);
    // Beyond the doubles' exact integers: the id must stay an integer.
    QTest::newRow("64-bit id") << 2 << qint64(9007199254740993)
                               << QStringLiteral("{ \"collectuionUuid\" : \"%1\", \"colorId\" : 9007199254740993, \"from\" : 2 }").arg(uuidText);
    // A negative id is written as is, sign included.
    QTest::newRow("reset entry") << 1 << qint64(-1)
                                 << QStringLiteral("{ \"collectuionUuid\" : \"%1\", \"colorId\" : -1, \"from\" : 1 }").arg(uuidText);
}

void TestColorChipDnd::encodeColorEntry()
{
    QFETCH(int, source);
    QFETCH(qint64, id);
    QFETCH(QString, expected);

    // Only id is set, and the expected texts show the writer takes nothing else from the entry.
    DB::ColorEntry entry;
    entry.id = id;
    const QString payload = Dnd::encodeColorEntry(source, collectionUuid, entry);
    QVERIFY2(payload == expected, qPrintable(QStringLiteral("wrote <%1>\nexpected <%2>").arg(payload, expected)));
}

void TestColorChipDnd::encodeRgbColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("name1");
    QTest::addColumn<QString>("name2");
    QTest::addColumn<QString>("expected");

    // 0xFF0A141E: the top byte 0xFF, then 10, 20 and 30.
    QTest::newRow("colour 10 20 30")
        << QColor(10, 20, 30) << QStringLiteral("One") << QStringLiteral("Two")
        << QStringLiteral("{ \"colorName1\" : \"One\", \"colorName2\" : \"Two\", \"colorRgb\" : 4278850590, \"from\" : 4 }");
    // 0xFFFFFFFF is 4294967295; empty names are still written as empty strings, not left out.
    QTest::newRow("white")
        << QColor(255, 255, 255) << QString() << QString()
        << QStringLiteral("{ \"colorName1\" : \"\", \"colorName2\" : \"\", \"colorRgb\" : 4294967295, \"from\" : 4 }");
    // Alpha 40 is dropped: the value equals the opaque 10, 20, 30 case, 4278850590.
    QTest::newRow("translucent colour written opaque")
        << QColor(10, 20, 30, 40) << QStringLiteral("a") << QStringLiteral("b")
        << QStringLiteral("{ \"colorName1\" : \"a\", \"colorName2\" : \"b\", \"colorRgb\" : 4278850590, \"from\" : 4 }");
    // Quotes and backslashes gain a backslash, while the non-ASCII letters pass through as UTF-8;
    // black with the top byte set is 0xFF000000, 4278190080.
    QTest::newRow("names escaped, non-ASCII unchanged")
        << QColor(0, 0, 0) << QString::fromUtf8("Wei\xC3\x9F \"x\"") << QString::fromUtf8("caf\xC3\xA9\\")
        << QString::fromUtf8("{ \"colorName1\" : \"Wei\xC3\x9F \\\"x\\\"\", \"colorName2\" : \"caf\xC3\xA9\\\\\", "
                             "\"colorRgb\" : 4278190080, \"from\" : 4 }");
}

void TestColorChipDnd::encodeRgbColor()
{
    QFETCH(QColor, color);
    QFETCH(QString, name1);
    QFETCH(QString, name2);
    QFETCH(QString, expected);

    // Every row uses DragSourceColorTrendset, which the expected texts show is written as from 4.
    const QString payload = Dnd::encodeRgbColor(Dnd::DragSourceColorTrendset, color, name1, name2);
    QVERIFY2(payload == expected, qPrintable(QStringLiteral("wrote <%1>\nexpected <%2>").arg(payload, expected)));
}

void TestColorChipDnd::colorEntryRoundTrip()
{
    DB::ColorEntry dragged;
    dragged.id = rowId;
    // Only the row id travels; the decoder has to fetch code and RGB from the database that init
    // built.
    const auto data = chipData(Dnd::encodeColorEntry(Dnd::DragSourceCardRoller, collectionUuid, dragged).toUtf8());

    QUuid collection;
    DB::ColorEntry entry;
    const int result = Dnd::colorEntryFromMime(data.get(), collection, entry);
    QVERIFY2(result == DB::ResultOk, qPrintable(QStringLiteral("result %1").arg(result)));
    QCOMPARE(collection, collectionUuid);
    QCOMPARE(entry.id, rowId);
    // code and the RGB channels were never set on dragged, so matching them proves the decoder
    // read row 42 from the database.
    QCOMPARE(entry.code(), QStringLiteral("A1"));
    QVERIFY2(entry.red == 10 && entry.green == 20 && entry.blue == 30,
             qPrintable(QStringLiteral("row read with RGB %1 %2 %3").arg(entry.red).arg(entry.green).arg(entry.blue)));
    // The value 3 comes from the registry lookup of the UUID, since the payload carries no
    // database id.
    QVERIFY2(entry.collectionId == collectionId, "entry not labelled with the collection's database id");
    // The source number is readable from the same data alongside the entry.
    QCOMPARE(Dnd::dragSource(data.get()), int(Dnd::DragSourceCardRoller));
}

void TestColorChipDnd::rgbRoundTrip_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("name1");
    QTest::addColumn<QString>("name2");

    QTest::newRow("colour 10 20 30") << QColor(10, 20, 30) << QStringLiteral("Sand") << QStringLiteral("S 1002");
    QTest::newRow("white, no names") << QColor(255, 255, 255) << QString() << QString();
    // The second name ends in a four-byte UTF-8 sequence, which becomes a surrogate pair in
    // QString and must survive both directions.
    QTest::newRow("non-ASCII names") << QColor(200, 0, 100) << QString::fromUtf8("Wei\xC3\x9F")
                                     << QString::fromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80");
    // Quote, backslash, tab, newline and slash must all come back unchanged after escaping.
    QTest::newRow("characters the writer escapes") << QColor(1, 2, 3) << QStringLiteral("a\"b\\c")
                                                   << QStringLiteral("tab\there\nline/slash");
    // A QChar(0) in the middle checks that the name is not cut at the NUL on writing or reading.
    QTest::newRow("NUL inside a name") << QColor(4, 5, 6) << (QStringLiteral("before") + QChar(0) + QStringLiteral("after"))
                                       << QStringLiteral("second");
}

void TestColorChipDnd::rgbRoundTrip()
{
    QFETCH(QColor, color);
    QFETCH(QString, name1);
    QFETCH(QString, name2);

    const auto data = chipData(Dnd::encodeRgbColor(Dnd::DragSourceColorTrendset, color, name1, name2).toUtf8());

    QColor decoded;
    // rgbFromMime and namesFromMime return 0 for a readable payload, not a DB result code.
    QCOMPARE(Dnd::rgbFromMime(data.get(), decoded), 0);
    // Alpha is expected at 255 because the writer drops it.
    QVERIFY2(decoded == QColor(color.red(), color.green(), color.blue(), 255),
             qPrintable(QStringLiteral("decoded %1 from %2").arg(describeColor(decoded), describeColor(color))));
    QString decoded1;
    QString decoded2;
    QCOMPARE(Dnd::namesFromMime(data.get(), decoded1, decoded2), 0);
    QCOMPARE(decoded1, name1);
    QCOMPARE(decoded2, name2);
    QCOMPARE(Dnd::dragSource(data.get()), int(Dnd::DragSourceColorTrendset));
}

void TestColorChipDnd::dragSource_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("expected");

    // from values 1 to 4 come back as they are.
    QTest::newRow("1") << QByteArray("{ \"from\" : 1 }") << 1;
    QTest::newRow("2") << QByteArray("{ \"from\" : 2 }") << 2;
    QTest::newRow("3") << QByteArray("{ \"from\" : 3 }") << 3;
    QTest::newRow("4") << QByteArray("{ \"from\" : 4 }") << 4;
    // 0, numbers outside 1 to 4 and every non-number give 0, the same as a missing key.
    QTest::newRow("0") << QByteArray("{ \"from\" : 0 }") << 0;
    QTest::newRow("5") << QByteArray("{ \"from\" : 5 }") << 0;
    QTest::newRow("-1") << QByteArray("{ \"from\" : -1 }") << 0;
    QTest::newRow("missing") << QByteArray("{ \"colorId\" : 1 }") << 0;
    QTest::newRow("null") << QByteArray("{ \"from\" : null }") << 0;
    QTest::newRow("text that is no number") << QByteArray("{ \"from\" : \"x\" }") << 0;
    QTest::newRow("list") << QByteArray("{ \"from\" : [2] }") << 0;
    QTest::newRow("object") << QByteArray("{ \"from\" : {} }") << 0;
    QTest::newRow("top level is no object") << QByteArray("[ 2 ]") << 0;
    // The reader stops after the first complete object, so trailing text leaves the payload
    // readable.
    QTest::newRow("trailing text ignored") << QByteArray("{ \"from\" : 2 } garbage") << 2;
    // The explicit length keeps the NUL and what follows, which the const char* constructor would
    // drop: 14 bytes of JSON, the NUL, 7 of garbage and the literal's own terminator make 23.
    QTest::newRow("bytes after NUL ignored") << QByteArray("{ \"from\" : 2 }\0garbage", 23) << 2;
}

void TestColorChipDnd::dragSource()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, expected);

    const auto data = chipData(payload);
    const int source = Dnd::dragSource(data.get());
    QVERIFY2(source == expected, qPrintable(QStringLiteral("source %1, expected %2").arg(source).arg(expected)));
}

// Data that carries no readable payload: every decoder reports it and
// leaves its out-arguments alone.
void TestColorChipDnd::noPayload_data()
{
    QTest::addColumn<bool>("nullData");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("payload");

    // A well-formed entry payload. The first two rows carry it under a null pointer or the wrong
    // type, and later rows cut it short.
    const QByteArray sound = QByteArray("{ \"collectuionUuid\" : \"") + uuidText.toUtf8()
        + QByteArray("\", \"colorId\" : 42, \"from\" : 1 }");
    QTest::newRow("null data") << true << Dnd::mimeType() << sound;
    QTest::newRow("other MIME type") << false << QStringLiteral("text/plain") << sound;
    QTest::newRow("empty entry") << false << Dnd::mimeType() << QByteArray();
    // Half the bytes end mid-value, while chopped(1) removes only the final brace.
    QTest::newRow("truncated") << false << Dnd::mimeType() << sound.left(sound.size() / 2);
    QTest::newRow("closing brace missing") << false << Dnd::mimeType() << sound.chopped(1);
    // A leading NUL makes the payload unreadable, unlike a NUL after a complete object in
    // dragSource_data.
    QTest::newRow("NUL before the payload") << false << Dnd::mimeType() << QByteArray("\0", 1) + sound;
    QTest::newRow("keys without quotes") << false << Dnd::mimeType() << QByteArray("{ from : 1 }");
    QTest::newRow("key without colon") << false << Dnd::mimeType() << QByteArray("{ \"from\" 1 }");
    QTest::newRow("value missing") << false << Dnd::mimeType() << QByteArray("{ \"from\" : }");
    QTest::newRow("plain text") << false << Dnd::mimeType() << QByteArray("A1");
    QTest::newRow("invalid UTF-8") << false << Dnd::mimeType() << QByteArray("\xff\xfe\xfd");
    // An unterminated value of 100000 nested brackets must still be treated as no payload.
    QTest::newRow("nested too deep") << false << Dnd::mimeType()
                                     << QByteArray("{ \"from\" : ") + QByteArray(100000, '[');
}

void TestColorChipDnd::noPayload()
{
    QFETCH(bool, nullData);
    QFETCH(QString, format);
    QFETCH(QByteArray, payload);

    QMimeData data;
    // With nullData the QMimeData is filled but never passed.
    data.setData(format, payload);
    const QMimeData *given = nullData ? nullptr : &data;

    QCOMPARE(Dnd::dragSource(given), int(Dnd::DragSourceNone));

    QUuid collection = untouchedUuid;
    DB::ColorEntry entry;
    entry.id = 99;
    // -1 is the result all three decoders give when no payload can be read.
    QCOMPARE(Dnd::colorEntryFromMime(given, collection, entry), -1);
    QVERIFY2(collection == untouchedUuid, "collection out-argument changed");
    QVERIFY2(entry.id == 99, "entry out-argument changed");

    QColor color = untouchedColor;
    QCOMPARE(Dnd::rgbFromMime(given, color), -1);
    QVERIFY2(color == untouchedColor, qPrintable(QStringLiteral("colour changed to %1").arg(describeColor(color))));

    QString name1 = untouchedName;
    QString name2 = untouchedName;
    QCOMPARE(Dnd::namesFromMime(given, name1, name2), -1);
    QVERIFY2(name1 == untouchedName && name2 == untouchedName, "names changed");
}

void TestColorChipDnd::colorEntryFromPayload_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("expectedResult");
    QTest::addColumn<QUuid>("expectedCollection");
    QTest::addColumn<qint64>("expectedId");

    const QByteArray uuid = uuidText.toUtf8();
    // Every row here is readable, so the out-arguments are written even on failure: collection
    // gets the parsed UUID or a null one, and entry.id becomes -1 when no row is loaded.
    QTest::newRow("found") << QByteArray("{\"collectuionUuid\":\"" + uuid + "\",\"colorId\":42}")
                           << int(DB::ResultOk) << collectionUuid << rowId;
    // mid(1, 36) strips the braces, and the bare 36-character form is still accepted.
    QTest::newRow("uuid without braces")
        << QByteArray("{\"collectuionUuid\":\"" + uuid.mid(1, 36) + "\",\"colorId\":42}")
        << int(DB::ResultOk) << collectionUuid << rowId;
    // A numeric string is taken as the id.
    QTest::newRow("id as text") << QByteArray("{\"collectuionUuid\":\"" + uuid + "\",\"colorId\":\"42\"}")
                                << int(DB::ResultOk) << collectionUuid << rowId;
    QTest::newRow("no such row") << QByteArray("{\"collectuionUuid\":\"" + uuid + "\",\"colorId\":999}")
                                 << int(DB::ResultQueryFailed) << collectionUuid << qint64(-1);
    // Without colorId the id reads as 0, which no row has, so the query fails.
    QTest::newRow("id missing: row 0") << QByteArray("{\"collectuionUuid\":\"" + uuid + "\"}")
                                       << int(DB::ResultQueryFailed) << collectionUuid << qint64(-1);
    // A valid UUID absent from the registry gets its own result, and the UUID is still handed
    // back.
    QTest::newRow("unknown collection")
        << QByteArray("{\"collectuionUuid\":\"" + strangerUuid.toString().toUtf8() + "\",\"colorId\":42}")
        << int(DB::ResultCollectionNotRegistered) << strangerUuid << qint64(-1);
    // A missing, non-text or malformed UUID all end as a null collection with a null QUuid.
    QTest::newRow("uuid missing") << QByteArray("{\"colorId\":42}")
                                  << int(DB::ResultNullCollection) << QUuid() << qint64(-1);
    QTest::newRow("uuid not text") << QByteArray("{\"collectuionUuid\":5,\"colorId\":42}")
                                   << int(DB::ResultNullCollection) << QUuid() << qint64(-1);
    QTest::newRow("uuid malformed") << QByteArray("{\"collectuionUuid\":\"{6b1e0a52}\",\"colorId\":42}")
                                    << int(DB::ResultNullCollection) << QUuid() << qint64(-1);
    // An RGB payload has no UUID, so it is refused the same way.
    QTest::newRow("plain-colour payload")
        << QByteArray("{ \"colorName1\" : \"a\", \"colorName2\" : \"b\", \"colorRgb\" : 4278850590, \"from\" : 4 }")
        << int(DB::ResultNullCollection) << QUuid() << qint64(-1);
    // Unlike the text A1 in noPayload_data, a bare 42 counts as readable, so the result is a null
    // collection rather than -1.
    QTest::newRow("top level is no object") << QByteArray("42")
                                            << int(DB::ResultNullCollection) << QUuid() << qint64(-1);
}

void TestColorChipDnd::colorEntryFromPayload()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, expectedResult);
    QFETCH(QUuid, expectedCollection);
    QFETCH(qint64, expectedId);

    const auto data = chipData(payload);
    QUuid collection = untouchedUuid;
    DB::ColorEntry entry;
    entry.id = 99;
    const int result = Dnd::colorEntryFromMime(data.get(), collection, entry);
    QVERIFY2(result == expectedResult, qPrintable(QStringLiteral("result %1, expected %2").arg(result).arg(expectedResult)));
    QVERIFY2(collection == expectedCollection,
             qPrintable(QStringLiteral("collection %1, expected %2").arg(collection.toString(), expectedCollection.toString())));
    QVERIFY2(entry.id == expectedId, qPrintable(QStringLiteral("entry id %1, expected %2").arg(entry.id).arg(expectedId)));
}

void TestColorChipDnd::rgbFromPayload_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QColor>("expected");

    // 4278850590 is 0xFF0A141E, and its low three bytes give 10, 20 and 30.
    QTest::newRow("stored value") << QByteArray("{\"colorRgb\":4278850590}") << QColor(10, 20, 30);
    // 660510 is 0x0A141E with a zero top byte, yet the colour still comes out opaque.
    QTest::newRow("top byte ignored") << QByteArray("{\"colorRgb\":660510}") << QColor(10, 20, 30);
    // -1 has every bit set, so each channel reads 255.
    QTest::newRow("negative: all bits set") << QByteArray("{\"colorRgb\":-1}") << QColor(255, 255, 255);
    // A missing or non-numeric colorRgb still returns 0 and writes black instead of leaving the
    // out-argument alone.
    QTest::newRow("missing: black") << QByteArray("{\"from\":4}") << QColor(0, 0, 0);
    QTest::newRow("text: black") << QByteArray("{\"colorRgb\":\"red\"}") << QColor(0, 0, 0);
    QTest::newRow("list: black") << QByteArray("{\"colorRgb\":[1]}") << QColor(0, 0, 0);
    QTest::newRow("database-colour payload: black")
        << QByteArray("{ \"collectuionUuid\" : \"" + uuidText.toUtf8() + "\", \"colorId\" : 42, \"from\" : 1 }")
        << QColor(0, 0, 0);
    // Even a top-level list gives black with result 0.
    QTest::newRow("top level is no object: black") << QByteArray("[4278850590]") << QColor(0, 0, 0);
}

void TestColorChipDnd::rgbFromPayload()
{
    QFETCH(QByteArray, payload);
    QFETCH(QColor, expected);

    const auto data = chipData(payload);
    QColor color = untouchedColor;
    QCOMPARE(Dnd::rgbFromMime(data.get(), color), 0);
    QVERIFY2(color == expected, qPrintable(QStringLiteral("colour %1, expected %2")
                                               .arg(describeColor(color), describeColor(expected))));
}

void TestColorChipDnd::namesFromPayload_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("expected1");
    QTest::addColumn<QString>("expected2");

    QTest::newRow("both") << QByteArray("{\"colorName1\":\"a\",\"colorName2\":\"b\"}")
                          << QStringLiteral("a") << QStringLiteral("b");
    QTest::newRow("second missing") << QByteArray("{\"colorName1\":\"a\"}") << QStringLiteral("a") << QString();
    QTest::newRow("both missing") << QByteArray("{}") << QString() << QString();
    QTest::newRow("escapes") << QByteArray("{\"colorName1\":\"\\u00e9\\n\",\"colorName2\":\"\\\"\"}")
                             << QString::fromUtf8("\xC3\xA9\n") << QStringLiteral("\"");
    // Number and boolean values are turned into their text.
    QTest::newRow("number as name") << QByteArray("{\"colorName1\":5,\"colorName2\":true}")
                                    << QStringLiteral("5") << QStringLiteral("true");
    // A list or null yields an empty name.
    QTest::newRow("list as name") << QByteArray("{\"colorName1\":[\"a\"],\"colorName2\":null}")
                                  << QString() << QString();
}

void TestColorChipDnd::namesFromPayload()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, expected1);
    QFETCH(QString, expected2);

    const auto data = chipData(payload);
    QString name1 = untouchedName;
    QString name2 = untouchedName;
    // namesFromMime returns 0 whenever the payload is readable, even when a name is absent.
    QCOMPARE(Dnd::namesFromMime(data.get(), name1, name2), 0);
    QCOMPARE(name1, expected1);
    QCOMPARE(name2, expected2);
}

// Stops at 0 (alpha 255), 0.65 (208) and 1 (160) along (0, 0) to (16, 63),
// padded beyond the end.
void TestColorChipDnd::dragPixmapGradient()
{
    const QImage image = Dnd::dragPixmap(QColor(200, 100, 50), QString())
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // 128 by 64 is the same size startDragCarriesPayload expects of the drag pixmap.
    QCOMPARE(image.size(), QSize(128, 64));

    struct Probe { QPoint point; int alpha; };
    // (10, 41) lies on the gradient line at 0.65 of its length.
    const Probe probes[] = {{{0, 0}, 255}, {{10, 41}, 208}, {{16, 63}, 160}, {{127, 63}, 160}, {{0, 63}, 168}};
    // (0, 63) projects to 3969 / 4225 ≈ 0.94 of the line, 0.83 of the way from the 0.65 stop to
    // the end, so 208 − 0.83 × 48 ≈ 168. (127, 63) projects beyond 1 and gets the end stop's 160
    // through padding.
    for (const Probe &probe : probes) {
        const QColor pixel = image.pixelColor(probe.point);
        const QString where = QStringLiteral("pixel (%1, %2) is %3, expected alpha %4")
                                  .arg(probe.point.x()).arg(probe.point.y()).arg(describeColor(pixel)).arg(probe.alpha);
        // A tolerance of 3 absorbs rounding in the gradient and the format conversion.
        QVERIFY2(qAbs(pixel.alpha() - probe.alpha) <= 3, qPrintable(where));
        QVERIFY2(qAbs(pixel.red() - 200) <= 3 && qAbs(pixel.green() - 100) <= 3 && qAbs(pixel.blue() - 50) <= 3,
                 qPrintable(where));
    }
}

// The label lies inside the rectangle 2 pixels in from every edge, against
// its right and top sides.
void TestColorChipDnd::dragPixmapLabel()
{
    // Both images share the same colour and gradient, so every differing pixel is label ink.
    const QColor white(255, 255, 255);
    const QImage plain = Dnd::dragPixmap(white, QString()).toImage();
    const QImage labelled = Dnd::dragPixmap(white, QStringLiteral("WM 8")).toImage();
    const QRect ink = differingPixels(plain, labelled);

    QVERIFY2(!ink.isEmpty(), "no label drawn");
    // 128 by 64 less 2 pixels per edge covers x 2 to 125 and y 2 to 61.
    const QRect inner(2, 2, 124, 60);
    const QString box = QStringLiteral("label drawn at (%1, %2) to (%3, %4)")
                            .arg(ink.left()).arg(ink.top()).arg(ink.right()).arg(ink.bottom());
    QVERIFY2(inner.contains(ink), qPrintable(box + QStringLiteral(", outside the inner rectangle")));
    // Right-aligned means the ink ends within 3 pixels of x 125, so at x 122 or beyond.
    QVERIFY2(ink.right() >= inner.right() - 3, qPrintable(box + QStringLiteral(", not right-aligned")));
    // The label font's line height bounds how far below the inner top the ink may reach.
    const QFontMetrics metrics(Velmar::italicFont(2));
    QVERIFY2(ink.bottom() <= inner.top() + metrics.height(), qPrintable(box + QStringLiteral(", not at the top")));
    // The inner rect's centre x is 63, so the ink must start right of the middle.
    QVERIFY2(ink.left() > inner.center().x(), qPrintable(box + QStringLiteral(", not on the right")));
}

void TestColorChipDnd::startDragCarriesPayload_data()
{
    QTest::addColumn<bool>("databaseColour");

    QTest::newRow("database colour") << true;
    QTest::newRow("plain colour") << false;
}

// The offscreen platform answers every drag at once with IgnoreAction; the
// QDrag stays a child of the source until the event loop deletes it.
void TestColorChipDnd::startDragCarriesPayload()
{
    QFETCH(bool, databaseColour);

    // The widget becomes the drag's parent, which lets findChildren locate the QDrag afterwards.
    QWidget source;
    DB::ColorEntry entry;
    entry.id = rowId;
    entry.red = 10;
    entry.green = 20;
    entry.blue = 30;
    QString expectedPayload;
    Qt::DropAction action;
    if (databaseColour) {
        // The expected payload comes from the same encoder, so this checks that the drag carries
        // it unchanged, not its format.
        expectedPayload = Dnd::encodeColorEntry(Dnd::DragSourceCardRoller, collectionUuid, entry);
        action = Dnd::startColorEntryDrag(&source, Dnd::DragSourceCardRoller, collectionUuid, entry,
                                          Qt::CopyAction, Qt::CopyAction);
    } else {
        expectedPayload = Dnd::encodeRgbColor(Dnd::DragSourceColorTrendset, QColor(10, 20, 30),
                                              QStringLiteral("n1"), QStringLiteral("n2"));
        // Label is passed only for the pixmap: the expected payload is encoded from n1 and n2
        // without it.
        action = Dnd::startRgbColorDrag(&source, Dnd::DragSourceColorTrendset, QColor(10, 20, 30),
                                        QStringLiteral("Label"), QStringLiteral("n1"), QStringLiteral("n2"),
                                        Qt::CopyAction, Qt::CopyAction);
    }
    QCOMPARE(action, Qt::IgnoreAction);

    const QList<QDrag *> drags = source.findChildren<QDrag *>();
    // Exactly one QDrag under the source shows each start call creates a single drag, not yet
    // deleted.
    QVERIFY2(drags.size() == 1, qPrintable(QStringLiteral("%1 drags under the source").arg(drags.size())));
    const QDrag *drag = drags.first();
    QVERIFY2(drag->mimeData(), "drag without MIME data");
    // The chip format is the only one offered, with no text fallback.
    QCOMPARE(drag->mimeData()->formats(), QStringList {Dnd::mimeType()});
    QCOMPARE(QString::fromUtf8(drag->mimeData()->data(Dnd::mimeType())), expectedPayload);
    QCOMPARE(drag->pixmap().size(), QSize(128, 64));
    const QColor corner = drag->pixmap().toImage().pixelColor(0, 0);
    // The top-left pixel is the gradient's opaque end, so it shows the colour itself; alpha at
    // least 252 allows for rounding.
    QVERIFY2(corner.rgb() == QColor(10, 20, 30).rgb() && corner.alpha() >= 252, qPrintable(QStringLiteral("corner %1").arg(describeColor(corner))));
}

// QTEST_MAIN supplies main and the application object that the widget and the drag need.
QTEST_MAIN(TestColorChipDnd)
#include "tst_colorchipdnd.moc"
