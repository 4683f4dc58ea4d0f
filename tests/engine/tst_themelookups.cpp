/*
 * Tests the theme and locale lookups against temporary SQLite collection files. Each case gets a
 * fresh folder from init(), builds a file with newFile(), adds THEME or LOCALE rows, seals it with
 * finishFixture() and only then calls DB::getThemeItem or the Velmar lookup helpers. Most cases
 * are data driven: a _data method fills rows that the matching slot reads through QFETCH.
 * probeImage, expectedPlaceholder and imageDifference give pixel-exact image checks. The last
 * cases edit or replace the file after a first lookup and check what later lookups return, before
 * and after reopenChangedDatabaseFiles().
 */
#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "FixtureFiles.h"
#include "MessageLog.h"
#include "db/CollectionRegistry.h"
#include "db/ThemeQueries.h"
#include "util/ThemeLookups.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
using Velmar::Testing::encodeImage;
using Velmar::Testing::finishFixture;
using Velmar::Testing::LibraryDebugOn;
using Velmar::Testing::MessageLog;
namespace DB = Velmar::DB;

// Registers DB::StoreResult with the meta-type system so it can serve as a QTest data column and
// be read back with QFETCH.
Q_DECLARE_METATYPE(DB::StoreResult)

namespace {

// newFile() registers this uuid under ownId, so the uuid-based lookups are expected to reach the
// rows written with ownId.
const QUuid ownUuid(QStringLiteral("{6B1E0A52-3C4D-4E8F-9A0B-1C2D3E4F5A6B}"));
// Not the global collection's 0, so a query on the wrong id finds nothing.
const qint64 ownId = 7;
// Rows written under this id are what globalThemeColor, globalThemeImage and
// localized(DB::globalCollectionUuid) are expected to read.
const qint64 globalId = 0;

// Its alpha is 68, so a parsed three-part color, which comes out with alpha 255, cannot match this
// default by accident.
const QColor defaultColor(17, 34, 51, 68);
const QString colorKey = QStringLiteral("color.widget.collectionselector.text");
const QString imageKey = QStringLiteral("image.banner");

// The debug line of a failed THEME or LOCALE query: number, " : ", text.
const QRegularExpression queryErrorLine(QStringLiteral("^-?\\d+ : .*no such (table|column)"));

// A small picture whose pixels all differ, so a wrong decode shows.
QImage probeImage()
{
    // ARGB32 keeps the alpha channel, so the fully transparent pixel at (2, 1) must survive
    // encoding and decoding as exactly 0.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 255, 0, 255));
    image.setPixel(2, 0, qRgba(0, 0, 255, 255));
    image.setPixel(0, 1, qRgba(10, 20, 30, 255));
    image.setPixel(1, 1, qRgba(255, 255, 255, 255));
    image.setPixel(2, 1, qRgba(0, 0, 0, 0));
    return image;
}

// The placeholder pixel by pixel: white, and the outline that a one-pixel
// pen strokes along the rectangle (1, 1, w - 2, h - 2): columns 1 and w - 1,
// rows 1 and h - 1 (a stroked rectangle covers its size plus the pen).
QImage expectedPlaceholder(const QSize &size)
{
    // ARGB32 is the format themeImage() requires of a returned placeholder, so the two images
    // compare pixel for pixel.
    QImage image(size, QImage::Format_ARGB32);
    // For a 40x20 size, right is 39 and bottom is 19. The outline covers columns 1 and 39 and rows
    // 1 and 19, while row 0 and column 0 stay white.
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // For a 3x3 size, right and bottom are both 2, so every pixel with x and y of at least
            // 1 is outline. That gives four red pixels, and row 0 and column 0 stay white.
            const bool onOutline = (x >= 1 && y >= 1)
                && (x == 1 || x == right || y == 1 || y == bottom);
            image.setPixel(x, y, onOutline ? qRgba(255, 0, 0, 255) : qRgba(255, 255, 255, 255));
        }
    }
    return image;
}

// Empty when both images hold the same pixels, else what differs first.
QString imageDifference(const QImage &actual, const QImage &expected)
{
    // Nullness is checked first because a null image has size 0x0. Two null images therefore pass
    // every later check and count as equal.
    if (actual.isNull() != expected.isNull())
        return QStringLiteral("null image: got %1, expected %2").arg(actual.isNull()).arg(expected.isNull());
    // Sizes must match before the loop, so pixel(x, y) never reads outside actual.
    if (actual.size() != expected.size()) {
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width()).arg(actual.height()).arg(expected.width()).arg(expected.height());
    }
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb got = actual.pixel(x, y);
            const QRgb want = expected.pixel(x, y);
            // The scan goes row by row, so the message names the first differing pixel in that
            // order, as eight hex digits of ARGB.
            if (got != want) {
                return QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
                    .arg(x).arg(y).arg(got, 8, 16, QLatin1Char('0')).arg(want, 8, 16, QLatin1Char('0'));
            }
        }
    }
    // An empty result means a match. Callers test isEmpty() and print any other text as the
    // failure message.
    return QString();
}

} // namespace

// Each private slot is one QtTest case, and every slot named with _data feeds rows to the slot of
// the same name without the suffix.
class TestThemeLookups : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every case, so each case starts with an empty folder and its own theme.db.
    void init();
    void cleanup();

    void themeItem_data();
    void themeItem();
    void themeImage_data();
    void themeImage();
    void themeColor_data();
    void themeColor();
    void itemsBelongToTheirCollection();
    void localized_data();
    void localized();
    void unopenableCollection_data();
    void unopenableCollection();
    void failingQuery_data();
    void failingQuery();
    void keptUntilFileChanges();
    void replacedFileShowsOnceOpenedAnew_data();
    void replacedFileShowsOnceOpenedAnew();

private:
    // A file with the global collection and one enabled collection of its
    // own; the case adds its rows and calls finishFixture().
    std::unique_ptr<CollectionFileBuilder> newFile();

    // Owns the temporary folder. cleanup() drops it after each case.
    std::unique_ptr<DatabaseFolder> m_folder;
};

void TestThemeLookups::init()
{
    m_folder = std::make_unique<DatabaseFolder>();
    // A failed QVERIFY2 inside init() fails the case before its body runs.
    QVERIFY2(m_folder->isValid(), "temporary database folder not created");
}

void TestThemeLookups::cleanup()
{
    m_folder.reset();
}

std::unique_ptr<CollectionFileBuilder> TestThemeLookups::newFile()
{
    // Every case writes the same file name in its own folder. keptUntilFileChanges and
    // replacedFileShowsOnceOpenedAnew rebuild this path to edit the file.
    auto file = std::make_unique<CollectionFileBuilder>(m_folder->filePath(QStringLiteral("theme.db")));
    file->addGlobalCollection();
    file->addCollection(ownId, ownUuid, QStringLiteral("Own"), 1);
    // Both collections exist in every file, so a lookup that picks the wrong collection still
    // finds a table and returns a wrong value instead of failing outright.
    file->enableCollection(ownId);
    return file;
}

// An invalid QVariant in the "stored" columns means: no row at all.
void TestThemeLookups::themeItem_data()
{
    QTest::addColumn<QString>("storedKey");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<DB::StoreResult>("expectedResult");
    QTest::addColumn<QByteArray>("expectedBytes");

    // The explicit length 6 keeps the leading zero byte. Without it, QByteArray would stop at that
    // NUL and hold nothing.
    const QByteArray bytes("\x00\x01\xff" "abc", 6);
    QTest::newRow("blob") << imageKey << QVariant(bytes) << DB::ResultOk << bytes;
    // The key is stored in upper case while the lookup uses imageKey, and ResultOk is expected, so
    // key matching must ignore case.
    QTest::newRow("key in other case") << imageKey.toUpper() << QVariant(bytes) << DB::ResultOk << bytes;
    // An empty blob is expected to read as ResultOk with no bytes, unlike NULL, which is expected
    // to fail.
    QTest::newRow("empty blob") << imageKey << QVariant(QByteArray("")) << DB::ResultOk << QByteArray();
    // Text and integer values are expected to give ResultQueryFailed with empty output, even when
    // the text holds the same characters.
    QTest::newRow("text") << imageKey << QVariant(QStringLiteral("abc")) << DB::ResultQueryFailed << QByteArray();
    QTest::newRow("number") << imageKey << QVariant(42) << DB::ResultQueryFailed << QByteArray();
    // A QVariant typed QByteArray but holding no value, which the builder writes as NULL.
    QTest::newRow("NULL") << imageKey << QVariant(QMetaType::fromType<QByteArray>())
                          << DB::ResultQueryFailed << QByteArray();
    QTest::newRow("missing") << imageKey << QVariant() << DB::ResultQueryFailed << QByteArray();
    // A key that only starts with imageKey must not match, so a prefix is not enough.
    QTest::newRow("other key") << QStringLiteral("image.banner.old") << QVariant(bytes)
                               << DB::ResultQueryFailed << QByteArray();
}

void TestThemeLookups::themeItem()
{
    QFETCH(QString, storedKey);
    QFETCH(QVariant, stored);
    QFETCH(DB::StoreResult, expectedResult);
    QFETCH(QByteArray, expectedBytes);

    auto file = newFile();
    // An invalid stored value writes no row at all, which is what the "missing" row relies on.
    if (stored.isValid())
        file->addTheme(ownId, storedKey, stored);
    QVERIFY(finishFixture(*file));

    // The output is filled beforehand, so the comparison shows whether the call replaces it. On
    // failure it must come back empty rather than keep this text.
    QByteArray out("left over from an earlier call");
    MessageLog messages;
    // The lookup always uses imageKey, whatever storedKey the row wrote.
    QCOMPARE(DB::getThemeItem(ownUuid, imageKey, out), expectedResult);
    QCOMPARE(out, expectedBytes);
    // MessageLog starts collecting before the call, so any debug line from a lookup that succeeded
    // or simply missed fails the case.
    QVERIFY2(messages.count(QtDebugMsg) == 0, "a query that ran without error wrote a debug line");
}

void TestThemeLookups::themeImage_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QSize>("fallbackSize");
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<bool>("isPlaceholder");

    // The placeholder size used by most rows. Its outline sits at columns 1 and 39 and rows 1 and
    // 19.
    const QSize fallback(40, 20);
    const QImage placeholder = expectedPlaceholder(fallback);
    const QImage decoded = probeImage();
    const QByteArray png = encodeImage(decoded);
    QTest::newRow("png") << QVariant(png) << fallback << decoded << false;
    // A decodable picture is expected even when the fallback size is null, so the size only
    // matters when no picture results.
    QTest::newRow("png, null fallback") << QVariant(png) << QSize() << decoded << false;
    // The same bytes stored as TEXT are expected to give the placeholder, matching themeItem's
    // rule that only blobs are read.
    QTest::newRow("png stored as text") << QVariant(QString::fromLatin1(png)) << fallback << placeholder << true;
    QTest::newRow("undecodable blob") << QVariant(QByteArray("not an image")) << fallback << placeholder << true;
    // The first 30 bytes of a valid PNG, cut short.
    QTest::newRow("truncated png") << QVariant(png.left(30)) << fallback << placeholder << true;
    QTest::newRow("empty blob") << QVariant(QByteArray("")) << fallback << placeholder << true;
    QTest::newRow("missing") << QVariant() << fallback << placeholder << true;
    QTest::newRow("missing, 3x3") << QVariant() << QSize(3, 3) << expectedPlaceholder(QSize(3, 3)) << true;
    // A fallback with a zero or negative side, or a null size, is expected to give a null image
    // instead of a placeholder. isPlaceholder is false, so the format is not checked.
    QTest::newRow("missing, width 0") << QVariant() << QSize(0, 20) << QImage() << false;
    QTest::newRow("missing, height 0") << QVariant() << QSize(40, 0) << QImage() << false;
    QTest::newRow("missing, negative width") << QVariant() << QSize(-5, 20) << QImage() << false;
    QTest::newRow("missing, null size") << QVariant() << QSize() << QImage() << false;
    QTest::newRow("undecodable, null size") << QVariant(QByteArray("garbage")) << QSize() << QImage() << false;
    // A few kilobytes that would decode to 70 MB.
    QImage huge(4200, 4200, QImage::Format_RGB888);
    // One flat color compresses to a few kilobytes, yet the picture has 4200 x 4200 = 17,640,000
    // pixels. The expected result is the placeholder, not the picture.
    huge.fill(Qt::white);
    QTest::newRow("png too large to decode") << QVariant(encodeImage(huge)) << fallback << placeholder << true;
}

void TestThemeLookups::themeImage()
{
    QFETCH(QVariant, stored);
    QFETCH(QSize, fallbackSize);
    QFETCH(QImage, expected);
    QFETCH(bool, isPlaceholder);
    // A refused picture says nothing on the host's stderr.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("allocation limit")));
    // Only rows expecting a null image turn a QPainter warning into a failure.
    if (expected.isNull())
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QPainter")));

    auto file = newFile();
    if (stored.isValid())
        file->addTheme(globalId, imageKey, stored);
    QVERIFY(finishFixture(*file));

    const QImage image = Velmar::globalThemeImage(imageKey, fallbackSize);
    const QString difference = imageDifference(image, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Only placeholders have a fixed format. Decoded pictures are compared by pixels alone.
    if (isPlaceholder)
        QCOMPARE(image.format(), QImage::Format_ARGB32);
}

void TestThemeLookups::themeColor_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QColor>("expected");

    // Wraps the text as a QByteArray, so the value is stored as a blob, the only form the valid
    // rows accept.
    const auto blob = [](const char *text) { return QVariant(QByteArray(text)); };
    // Three parts give red, green and blue, with alpha defaulting to 255.
    QTest::newRow("three components") << blob("255,128,0") << QColor(255, 128, 0, 255);
    QTest::newRow("with alpha") << blob("255,128,0,40") << QColor(255, 128, 0, 40);
    // The empty part is skipped, leaving 10,20,30 as three parts with alpha 255, not 10,0,20,30.
    QTest::newRow("empty part dropped") << blob("10,,20,30") << QColor(10, 20, 30, 255);
    // ",0,0,0," leaves three zeros, which gives opaque black.
    QTest::newRow("outer commas dropped") << blob(",0,0,0,") << QColor(0, 0, 0, 255);
    QTest::newRow("bounds") << blob("0,255,0,0") << QColor(0, 255, 0, 0);
    // Only three or four parts are accepted. Two or five give the default.
    QTest::newRow("two components") << blob("255,128") << defaultColor;
    QTest::newRow("five components") << blob("1,2,3,4,5") << defaultColor;
    // Each part must be a plain decimal integer from 0 to 255. Signs below zero, 256, letters,
    // fractions and hex all fall back.
    QTest::newRow("negative") << blob("255,-1,0") << defaultColor;
    QTest::newRow("above 255") << blob("256,128,0") << defaultColor;
    QTest::newRow("alpha above 255") << blob("1,2,3,256") << defaultColor;
    QTest::newRow("not a number") << blob("255,abc,0") << defaultColor;
    QTest::newRow("fraction") << blob("255,12.5,0") << defaultColor;
    QTest::newRow("hex") << blob("0xff,0,0") << defaultColor;
    QTest::newRow("empty blob") << QVariant(QByteArray("")) << defaultColor;
    // Only commas leave no parts at all, which gives the default.
    QTest::newRow("only commas") << blob(",,,") << defaultColor;
    // Text storage is expected to fall back even with a valid triple.
    QTest::newRow("stored as text") << QVariant(QStringLiteral("255,128,0")) << defaultColor;
    QTest::newRow("missing") << QVariant() << defaultColor;
}

void TestThemeLookups::themeColor()
{
    QFETCH(QVariant, stored);
    QFETCH(QColor, expected);

    auto file = newFile();
    if (stored.isValid())
        file->addTheme(globalId, colorKey, stored);
    QVERIFY(finishFixture(*file));

    const QColor color = Velmar::globalThemeColor(colorKey, defaultColor);
    // The message prints HexArgb, so a wrong alpha shows in the failure text.
    QVERIFY2(color == expected, qPrintable(QStringLiteral("got %1, expected %2")
                                               .arg(color.name(QColor::HexArgb),
                                                    expected.name(QColor::HexArgb))));
}

void TestThemeLookups::itemsBelongToTheirCollection()
{
    // GIVEN the same keys in the global collection and in the own one
    auto file = newFile();
    // The same key is written in both collections with different values, so each lookup proves
    // which collection it read.
    file->addTheme(globalId, colorKey, QByteArray("1,1,1"));
    file->addTheme(ownId, colorKey, QByteArray("2,2,2"));
    QImage red(1, 1, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue(1, 1, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    file->addThemeImage(globalId, imageKey, red);
    file->addThemeImage(ownId, imageKey, blue);
    file->addLocale(globalId, QStringLiteral("motto"), QStringLiteral("global motto"));
    file->addLocale(ownId, QStringLiteral("motto"), QStringLiteral("own motto"));
    QVERIFY(finishFixture(*file));

    // THEN each lookup answers from its own collection's rows
    QCOMPARE(Velmar::globalThemeColor(colorKey, defaultColor), QColor(1, 1, 1));
    QCOMPARE(Velmar::themeColor(ownUuid, colorKey, defaultColor), QColor(2, 2, 2));
    // The 5x5 fallback goes unused because a picture exists. Pixel (0, 0) must be the global red,
    // not the own collection's blue.
    QCOMPARE(Velmar::globalThemeImage(imageKey, QSize(5, 5)).pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(Velmar::themeImage(ownUuid, imageKey, QSize(5, 5)).pixel(0, 0), qRgb(0, 0, 255));
    // Texts follow the same rule: the global uuid reads the global row.
    QCOMPARE(Velmar::localized(DB::globalCollectionUuid, QStringLiteral("motto")),
             QStringLiteral("global motto"));
    QCOMPARE(Velmar::localized(ownUuid, QStringLiteral("motto")), QStringLiteral("own motto"));
}

void TestThemeLookups::localized_data()
{
    // The collection that receives the row. The lookup always goes through ownUuid.
    QTest::addColumn<qint64>("rowCollection");
    QTest::addColumn<QString>("storedKey");
    QTest::addColumn<QString>("stored"); // a null text is written as NULL
    QTest::addColumn<QString>("expected");
    // What localizedOr gives with the fallback "Fallback".
    QTest::addColumn<QString>("expectedOr");

    const QString key = QStringLiteral("aboutbox.caption");
    const QString fallback = QStringLiteral("Fallback");
    // Non-ASCII text checks that the stored string round-trips unchanged.
    QTest::newRow("text") << ownId << key << QStringLiteral("Über Chromary") << QStringLiteral("Über Chromary")
                          << QStringLiteral("Über Chromary");
    QTest::newRow("key in other case") << ownId << key.toUpper() << QStringLiteral("About") << QStringLiteral("About")
                                       << QStringLiteral("About");
    // An empty stored text is expected to come back empty from localized, while localizedOr gives
    // the fallback.
    QTest::newRow("empty text stays empty") << ownId << key << QStringLiteral("") << QString() << fallback;
    // A NULL row is expected to behave like a missing one: localized returns the key and
    // localizedOr returns the fallback.
    QTest::newRow("NULL gives the key") << ownId << key << QString() << key << fallback;
    // The row uses a different key, so the lookup for aboutbox.caption finds nothing.
    QTest::newRow("missing gives the key") << ownId << QStringLiteral("aboutbox.main") << QStringLiteral("x") << key
                                           << fallback;
    // The row sits in the global collection, so the own collection's lookup misses it.
    QTest::newRow("other collection's row") << globalId << key << QStringLiteral("About") << key << fallback;
}

void TestThemeLookups::localized()
{
    QFETCH(qint64, rowCollection);
    QFETCH(QString, storedKey);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QFETCH(QString, expectedOr);

    auto file = newFile();
    // Unlike the theme cases, every row here is written, and the missing cases come from the key
    // or the collection.
    file->addLocale(rowCollection, storedKey, stored);
    QVERIFY(finishFixture(*file));

    // The lookup key is fixed, so storedKey alone decides whether the row matches.
    const QString text = Velmar::localized(ownUuid, QStringLiteral("aboutbox.caption"));
    QCOMPARE(text, expected);
    // The key is never empty, so an empty expectation needs the empty text.
    QCOMPARE(text.isEmpty(), expected.isEmpty());
    // localizedOr differs from localized only on empty, NULL or missing text, where it returns the
    // given fallback.
    QCOMPARE(Velmar::localizedOr(ownUuid, QStringLiteral("aboutbox.caption"), QStringLiteral("Fallback")),
             expectedOr);
}

void TestThemeLookups::unopenableCollection_data()
{
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<bool>("removeFile");
    QTest::addColumn<DB::StoreResult>("expectedResult");

    // Three ways a collection cannot be read, each expected to give its own StoreResult.
    QTest::newRow("null uuid") << QUuid() << false << DB::ResultNullCollection;
    QTest::newRow("unregistered") << QUuid::createUuid() << false << DB::ResultCollectionNotRegistered;
    QTest::newRow("file gone") << ownUuid << true << DB::ResultDatabaseUnavailable;
}

void TestThemeLookups::unopenableCollection()
{
    QFETCH(QUuid, collection);
    QFETCH(bool, removeFile);
    QFETCH(DB::StoreResult, expectedResult);

    auto file = newFile();
    // Matching rows exist, so any failure must come from the collection and not from a missing
    // row.
    file->addTheme(ownId, imageKey, encodeImage(probeImage()));
    file->addTheme(ownId, colorKey, QByteArray("9,9,9"));
    file->addLocale(ownId, QStringLiteral("motto"), QStringLiteral("Colour"));
    QVERIFY(finishFixture(*file));
    if (removeFile) {
        // Registered while the file was there, gone before the first open.
        DB::enumerateCollections(DB::collectionRegistry, false);
        // Confirms the collection is registered before the file is deleted, so the case really
        // covers a registered but unreadable file.
        QVERIFY2(DB::collectionRegistry.contains(ownUuid), "fixture collection not registered");
        QVERIFY2(QFile::remove(file->filePath()), "fixture file not removed");
    }

    // Prefilled so the check below proves a failed read clears the output.
    QByteArray out("stale");
    QCOMPARE(DB::getThemeItem(collection, imageKey, out), expectedResult);
    QVERIFY2(out.isEmpty(), "a failed read left bytes behind");
    // Every helper is expected to fall back quietly: the key for text, the default color, and the
    // 40x20 placeholder for images.
    QCOMPARE(Velmar::localized(collection, QStringLiteral("motto")), QStringLiteral("motto"));
    QCOMPARE(Velmar::themeColor(collection, colorKey, defaultColor), defaultColor);
    const QString difference = imageDifference(Velmar::themeImage(collection, imageKey, QSize(40, 20)),
                                               expectedPlaceholder(QSize(40, 20)));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestThemeLookups::failingQuery_data()
{
    // Statements run on the fixture before it is finished, removing a table or a column the
    // queries use.
    QTest::addColumn<QStringList>("breakSchema");
    QTest::addColumn<bool>("themeFails");
    QTest::addColumn<bool>("localeFails");

    // Each row breaks either THEME or LOCALE, never both, so the other table still answers
    // normally.
    QTest::newRow("no THEME table") << QStringList {QStringLiteral("DROP TABLE THEME")} << true << false;
    QTest::newRow("THEME without ITEM_DATA")
        << QStringList {QStringLiteral("DROP TABLE THEME"),
                        QStringLiteral("CREATE TABLE THEME (COLLECTION_ID INTEGER, ITEM_KEY TEXT)")}
        << true << false;
    QTest::newRow("no LOCALE table") << QStringList {QStringLiteral("DROP TABLE LOCALE")} << false << true;
    QTest::newRow("LOCALE without STRING")
        << QStringList {QStringLiteral("DROP TABLE LOCALE"),
                        QStringLiteral("CREATE TABLE LOCALE (COLLECTION_ID INTEGER, KEY TEXT)")}
        << false << true;
}

void TestThemeLookups::failingQuery()
{
    QFETCH(QStringList, breakSchema);
    QFETCH(bool, themeFails);
    QFETCH(bool, localeFails);

    auto file = newFile();
    file->addTheme(globalId, colorKey, QByteArray("9,9,9"));
    file->addLocale(globalId, QStringLiteral("motto"), QStringLiteral("Colour"));
    for (const QString &sql : breakSchema)
        QVERIFY2(file->exec(sql), qPrintable(file->lastError()));
    QVERIFY(finishFixture(*file));

    // Every failing query writes one line; ignoreMessage fails the case when
    // an expected line does not come.
    LibraryDebugOn debugOn;
    // Three lines for a broken THEME, matching the three THEME lookups below, and one for a broken
    // LOCALE, matching localized.
    const int themeLines = themeFails ? 3 : 0;
    for (int i = 0; i < themeLines; ++i)
        QTest::ignoreMessage(QtDebugMsg, queryErrorLine);
    if (localeFails)
        QTest::ignoreMessage(QtDebugMsg, queryErrorLine);

    QByteArray out;
    QCOMPARE(DB::getThemeItem(DB::globalCollectionUuid, colorKey, out),
             themeFails ? DB::ResultQueryFailed : DB::ResultOk);
    QCOMPARE(Velmar::globalThemeColor(colorKey, defaultColor),
             themeFails ? defaultColor : QColor(9, 9, 9));
    // No row holds imageKey, so the placeholder is expected whether or not THEME is broken.
    const QImage image = Velmar::globalThemeImage(imageKey, QSize(40, 20));
    const QString difference = imageDifference(image, expectedPlaceholder(QSize(40, 20)));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // With LOCALE broken, localized is expected to return the key.
    QCOMPARE(Velmar::localized(DB::globalCollectionUuid, QStringLiteral("motto")),
             localeFails ? QStringLiteral("motto") : QStringLiteral("Colour"));
}

// Images and texts are read once per collection file; a changed file is
// read again.
void TestThemeLookups::keptUntilFileChanges()
{
    // Differs from probeImage only at (0, 0), so a stale picture fails the comparison.
    QImage changed = probeImage();
    changed.setPixel(0, 0, qRgba(1, 2, 3, 255));
    auto file = newFile();
    file->addTheme(globalId, imageKey, encodeImage(probeImage(), "PNG"));
    file->addLocale(ownId, QStringLiteral("aboutbox.caption"), QStringLiteral("Before"));
    QVERIFY(finishFixture(*file));
    const QString path = m_folder->filePath(QStringLiteral("theme.db"));

    const QImage first = Velmar::globalThemeImage(imageKey, QSize());
    QVERIFY2(imageDifference(first, probeImage()).isEmpty(), qPrintable(imageDifference(first, probeImage())));
    // An equal cacheKey means the second lookup returned the same image data and did not decode it
    // again.
    QCOMPARE(Velmar::globalThemeImage(imageKey, QSize()).cacheKey(), first.cacheKey());
    QCOMPARE(Velmar::localized(ownUuid, QStringLiteral("aboutbox.caption")), QStringLiteral("Before"));

    {
        // A separately named connection edits the file, so the lookups' own connections are left
        // alone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("UPDATE LOCALE SET STRING = 'After'")));
        QVERIFY(query.prepare(QStringLiteral("UPDATE THEME SET ITEM_DATA = ?")));
        query.addBindValue(encodeImage(changed, "PNG"));
        QVERIFY(query.exec());
        // The statement is cleared and the database closed inside the block, so no QSqlDatabase
        // copy is still alive when removeDatabase runs.
        query.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
    QFile edited(path);
    QVERIFY(edited.open(QIODevice::ReadWrite));
    // The modification time moves 60 seconds ahead, so it differs from the time seen at the first
    // read even if the edit fell within the same clock tick.
    QVERIFY(edited.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    edited.close();

    // After the time change, the lookup is expected to return the edited picture and text, not the
    // kept ones.
    const QImage second = Velmar::globalThemeImage(imageKey, QSize());
    QVERIFY2(imageDifference(second, changed).isEmpty(), qPrintable(imageDifference(second, changed)));
    QCOMPARE(Velmar::localized(ownUuid, QStringLiteral("aboutbox.caption")), QStringLiteral("After"));
}

void TestThemeLookups::replacedFileShowsOnceOpenedAnew_data()
{
    QTest::addColumn<bool>("inPlace");

    // The file is either renamed over or rewritten in place. Only the renamed row checks results
    // between the update and the reopening.
    QTest::newRow("renamed over") << false;
    QTest::newRow("written in place, looked up in between, then reopened") << true;
}

// An update renamed over the file: the open connection goes on reading the
// old file, so what is looked up then is the old file's. Written over the
// file in place, it may show in part through the pages the connection kept.
// Once the files are opened anew (the next picker), every text and image is
// the new file's, also those looked up between the update and that opening.
void TestThemeLookups::replacedFileShowsOnceOpenedAnew()
{
    QFETCH(bool, inPlace);
    QImage changed = probeImage();
    changed.setPixel(0, 0, qRgba(1, 2, 3, 255));
    auto file = newFile();
    file->addTheme(globalId, imageKey, encodeImage(probeImage(), "PNG"));
    // An image for the own collection as well, so both the global and the own lookup paths are
    // checked across the replacement.
    file->addThemeImage(ownId, QStringLiteral("image.mto"), probeImage());
    file->addLocale(ownId, QStringLiteral("color.palette.caption"), QStringLiteral("Before"));
    QVERIFY(finishFixture(*file));
    const QString path = m_folder->filePath(QStringLiteral("theme.db"));
    // These first lookups open the file and keep results before it is replaced.
    QCOMPARE(Velmar::localized(ownUuid, QStringLiteral("color.palette.caption")), QStringLiteral("Before"));
    QVERIFY(!Velmar::themeImage(ownUuid, QStringLiteral("image.mto"), QSize()).isNull());
    QVERIFY(!Velmar::globalThemeImage(imageKey, QSize()).isNull());

    // The picture is written as a hex blob literal, X'...', inside the SQL text.
    const QStringList update {QStringLiteral("UPDATE LOCALE SET STRING = 'After'"),
                              QStringLiteral("UPDATE THEME SET ITEM_DATA = X'%1'")
                                  .arg(QString::fromLatin1(encodeImage(changed, "PNG").toHex()))};
    // Both helpers return an empty string on success, otherwise an error message.
    const QString error = inPlace ? Velmar::Testing::rewriteInPlace(path, update)
                                  : Velmar::Testing::replaceByRename(path, update);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // Between the update and the next opening: the file the connection reads.
    const QString between = Velmar::localized(ownUuid, QStringLiteral("color.palette.caption"));
    QImage image = Velmar::themeImage(ownUuid, QStringLiteral("image.mto"), QSize());
    const QImage globalBetween = Velmar::globalThemeImage(imageKey, QSize());
    // Only the renamed row expects the old values here. In place, pages the connection kept may
    // mix old and new, so nothing is checked.
    if (!inPlace) {
        QCOMPARE(between, QStringLiteral("Before"));
        QVERIFY2(imageDifference(image, probeImage()).isEmpty(), qPrintable(imageDifference(image, probeImage())));
        QVERIFY2(imageDifference(globalBetween, probeImage()).isEmpty(),
                 qPrintable(imageDifference(globalBetween, probeImage())));
    }

    // Exactly one changed file is expected to be reopened.
    QCOMPARE(DB::reopenChangedDatabaseFiles(), 1);
    // After reopening, every lookup must show the new file, including those already made between
    // the update and the reopening.
    QCOMPARE(Velmar::localized(ownUuid, QStringLiteral("color.palette.caption")), QStringLiteral("After"));
    image = Velmar::themeImage(ownUuid, QStringLiteral("image.mto"), QSize());
    QVERIFY2(imageDifference(image, changed).isEmpty(), qPrintable(imageDifference(image, changed)));
    image = Velmar::globalThemeImage(imageKey, QSize());
    QVERIFY2(imageDifference(image, changed).isEmpty(), qPrintable(imageDifference(image, changed)));
}

// QTEST_MAIN supplies main(). The .moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestThemeLookups)
#include "tst_themelookups.moc"
