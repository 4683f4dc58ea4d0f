#include "Engine.h"
#include "SettingsSandbox.h"
#include "settings/Settings.h"

#include <QFileInfo>
#include <QPoint>
#include <QRandomGenerator>
#include <QSettings>
#include <QtTest>

#include <limits>
#include <memory>

using namespace Velmar;

namespace {

const QUuid collectionA(QStringLiteral("{6b1f6a52-1d36-4c37-9b0e-0c2a8f4d7e11}"));
const QUuid collectionB(QStringLiteral("{c0ffee00-5a5a-4b4b-8c8c-0123456789ab}"));
const QUuid collectionC(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));

const QString myPalette = QStringLiteral("MyPalette");

// The group a key lives in: the collection's braced uuid, "MyPalette" or
// the top level.
QString groupOf(const QString &key, const QUuid &collection)
{
    if (key == QLatin1String("HostApplicationPID"))
        return QString();
    if (key.startsWith(QLatin1String("MyPalette")))
        return myPalette;
    return collection.toString(QUuid::WithBraces);
}

// Every getter by its key name, so that tables can name the key they test.
QVariant readKey(const QString &key, const QUuid &collection = collectionA)
{
    using namespace Velmar::Settings;
    if (key == QLatin1String("SegmentIndex"))
        return segmentIndex(collection);
    if (key == QLatin1String("MoodFilter"))
        return moodFilter(collection);
    if (key == QLatin1String("ExteriorColors"))
        return exteriorColors(collection);
    if (key == QLatin1String("ShowMto"))
        return showMto(collection);
    if (key == QLatin1String("PageIndex"))
        return pageIndex(collection);
    if (key == QLatin1String("RowIndex"))
        return rowIndex(collection);
    if (key == QLatin1String("TabPageIndex"))
        return tabPageIndex(collection);
    if (key == QLatin1String("SchemeKind"))
        return schemeKind(collection);
    if (key == QLatin1String("SchemeNeutralSubKind"))
        return schemeNeutralSubKind(collection);
    if (key == QLatin1String("HostApplicationPID"))
        return hostApplicationPid();
    if (key == QLatin1String("MyPaletteGridVisible"))
        return myPaletteGridVisible();
    if (key == QLatin1String("MyPaletteSaveFileFormat"))
        return myPaletteSaveFileFormat();
    if (key == QLatin1String("MyPaletteLastSavePath"))
        return myPaletteLastSavePath();
    if (key == QLatin1String("MyPaletteFullBackgroundColor"))
        return myPaletteFullBackgroundColor();
    return QVariant(); // "MyPaletteDescription" has no getter
}

void writeKey(const QString &key, const QVariant &value, const QUuid &collection = collectionA)
{
    using namespace Velmar::Settings;
    if (key == QLatin1String("SegmentIndex"))
        setSegmentIndex(collection, value.toInt());
    else if (key == QLatin1String("MoodFilter"))
        setMoodFilter(collection, value.toInt());
    else if (key == QLatin1String("ExteriorColors"))
        setExteriorColors(collection, value.toBool());
    else if (key == QLatin1String("ShowMto"))
        setShowMto(collection, value.toBool());
    else if (key == QLatin1String("PageIndex"))
        setPageIndex(collection, value.toInt());
    else if (key == QLatin1String("RowIndex"))
        setRowIndex(collection, value.toInt());
    else if (key == QLatin1String("TabPageIndex"))
        setTabPageIndex(collection, value.toInt());
    else if (key == QLatin1String("SchemeKind"))
        setSchemeKind(collection, value.toInt());
    else if (key == QLatin1String("SchemeNeutralSubKind"))
        setSchemeNeutralSubKind(collection, value.toInt());
    else if (key == QLatin1String("HostApplicationPID"))
        setHostApplicationPid(value.toLongLong());
    else if (key == QLatin1String("MyPaletteGridVisible"))
        setMyPaletteGridVisible(value.toBool());
    else if (key == QLatin1String("MyPaletteSaveFileFormat"))
        setMyPaletteSaveFileFormat(value.toInt());
    else if (key == QLatin1String("MyPaletteLastSavePath"))
        setMyPaletteLastSavePath(value.toString());
    else if (key == QLatin1String("MyPaletteDescription"))
        setMyPaletteDescription(value.toString());
    else if (key == QLatin1String("MyPaletteFullBackgroundColor"))
        setMyPaletteFullBackgroundColor(value.toInt());
    else
        QTest::qFail(qPrintable(QStringLiteral("no setter for %1").arg(key)), __FILE__, __LINE__);
}

struct KeyDefault
{
    const char *key;
    QVariant value;
};

// Every key with a getter and what it reads when the file has no value.
QList<KeyDefault> keyDefaults()
{
    return {
        {"SegmentIndex", 1},
        {"MoodFilter", 7},
        {"ExteriorColors", false},
        {"ShowMto", false},
        {"PageIndex", 1},
        {"RowIndex", 1},
        {"TabPageIndex", 0},
        {"SchemeKind", 0},
        {"SchemeNeutralSubKind", 7},
        {"HostApplicationPID", qint64(0)},
        {"MyPaletteGridVisible", true},
        {"MyPaletteSaveFileFormat", 0},
        {"MyPaletteLastSavePath", QString()},
        {"MyPaletteFullBackgroundColor", 176},
    };
}

// The engine's settings file opened the way the engine opens it, for
// checking what was written and writing what a test needs.
std::unique_ptr<QSettings> openRaw(const QString &group = QString())
{
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                QStringLiteral("Delvo Prane"), settingsApplicationName);
    if (!group.isEmpty())
        settings->beginGroup(group);
    return settings;
}

// Qt's INI format writes every character of a group or key outside
// [A-Za-z0-9_.-] as %XX.
QByteArray iniEscaped(const QString &name)
{
    QByteArray escaped;
    for (const char c : name.toLatin1()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '.')
            escaped += c;
        else
            escaped += '%' + QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0');
    }
    return escaped;
}

// One hand-written line "key=value" in its group, as a user or another
// program could leave it.
QByteArray iniText(const QString &group, const QString &key, const QByteArray &value)
{
    const QByteArray section = group.isEmpty() ? QByteArray("General") : iniEscaped(group);
    return '[' + section + "]\n" + iniEscaped(key) + '=' + value + '\n';
}

const QPoint paletteCell(5, 0); // column 5, row 0

Velmar::DB::ItemIndex itemIndex(const QUuid &collection, qint64 pageId, qint64 rowId)
{
    Velmar::DB::ItemIndex index;
    index.collection = collection;
    index.pageId = pageId;
    index.rowId = rowId;
    return index;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Must stay first: see the function.
    void lastUsedCollectionCache();

    void defaults_data();
    void defaults();
    void roundTrip_data();
    void roundTrip();
    void guardedReading_data();
    void guardedReading();
    void directReading_data();
    void directReading();
    void garbageFileGivesDefaults_data();
    void garbageFileGivesDefaults();

    void collectionsKeepSeparateKeys();
    void nullCollectionUsesItsOwnGroup();
    void colorTrendsetGroupOpenState_data();
    void colorTrendsetGroupOpenState();
    void colorTrendsetGroupOpenStateKeys();

    void paletteCellKeys_data();
    void paletteCellKeys();
    void paletteEntryRemovedForUnfilledIndex_data();
    void paletteEntryRemovedForUnfilledIndex();
    void paletteEntryStoredText_data();
    void paletteEntryStoredText();
    void paletteSelection();

    void hostApplicationName_data();
    void hostApplicationName();
    void hostApplicationNameChangesFile();

private:
    std::unique_ptr<Testing::SettingsSandbox> m_sandbox;
};

void TestSettings::init()
{
    setHostApplicationName(QString());
    m_sandbox = std::make_unique<Testing::SettingsSandbox>();
}

void TestSettings::cleanup()
{
    m_sandbox.reset();
    setHostApplicationName(QString());
}

// The cache behind lastUsedCollection belongs to the process and nothing
// clears it, so its whole life is one test, declared first so that no other
// case has filled it yet.
void TestSettings::lastUsedCollectionCache()
{
    const QString key = QStringLiteral("UuidOfLastUsedCollection");

    // No key and a null cache: null, and the next call reads the file again.
    QCOMPARE(Settings::lastUsedCollection(), QUuid());

    QVERIFY(m_sandbox->writeIni(iniText(QString(), key, "not a uuid")));
    QCOMPARE(Settings::lastUsedCollection(), QUuid());

    // Still null, so a key written meanwhile by another process is read.
    QVERIFY(m_sandbox->writeIni(iniText(QString(), key, collectionB.toString().toLatin1())));
    QCOMPARE(Settings::lastUsedCollection(), collectionB);

    // From now on the file is not read any more.
    QVERIFY(m_sandbox->writeIni(iniText(QString(), key, collectionC.toString().toLatin1()) + "Padding=1\n"));
    QCOMPARE(openRaw()->value(key).toString(), collectionC.toString());
    QCOMPARE(Settings::lastUsedCollection(), collectionB);

    Settings::setLastUsedCollection(collectionA);
    QCOMPARE(openRaw()->value(key).toString(), collectionA.toString(QUuid::WithBraces));
    QCOMPARE(Settings::lastUsedCollection(), collectionA);

    QVERIFY(m_sandbox->writeIni(iniText(QString(), key, collectionC.toString().toLatin1()) + "Padding=22\n"));
    QCOMPARE(openRaw()->value(key).toString(), collectionC.toString());
    QCOMPARE(Settings::lastUsedCollection(), collectionA);
}

void TestSettings::defaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    for (const KeyDefault &entry : keyDefaults())
        QTest::newRow(entry.key) << QString::fromLatin1(entry.key) << entry.value;
}

void TestSettings::defaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, expected);

    QVERIFY2(!QFileInfo::exists(m_sandbox->iniFilePath()), "the sandbox must start without a file");
    QCOMPARE(readKey(key), expected);

    // The group exists but holds other keys only.
    QVERIFY(m_sandbox->writeIni(iniText(groupOf(key, collectionA), QStringLiteral("Other"), "5")));
    QCOMPARE(readKey(key), expected);
}

void TestSettings::roundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("read");   // invalid: the key has no getter
    QTest::addColumn<QString>("stored");  // as QSettings hands the value back as text

    QTest::newRow("SegmentIndex") << "SegmentIndex" << QVariant(5) << QVariant(5) << "5";
    QTest::newRow("SegmentIndex negative") << "SegmentIndex" << QVariant(-3) << QVariant(-3) << "-3";
    QTest::newRow("MoodFilter") << "MoodFilter" << QVariant(3) << QVariant(3) << "3";
    QTest::newRow("MoodFilter 7") << "MoodFilter" << QVariant(7) << QVariant(7) << "7";
    QTest::newRow("MoodFilter 9 is stored but read as 7") << "MoodFilter" << QVariant(9) << QVariant(7) << "9";
    QTest::newRow("ExteriorColors") << "ExteriorColors" << QVariant(true) << QVariant(true) << "true";
    QTest::newRow("ShowMto") << "ShowMto" << QVariant(true) << QVariant(true) << "true";
    QTest::newRow("PageIndex") << "PageIndex" << QVariant(250) << QVariant(250) << "250";
    QTest::newRow("RowIndex") << "RowIndex" << QVariant(0) << QVariant(0) << "0";
    QTest::newRow("TabPageIndex") << "TabPageIndex" << QVariant(8) << QVariant(8) << "8";
    QTest::newRow("SchemeKind") << "SchemeKind" << QVariant(9) << QVariant(9) << "9";
    QTest::newRow("SchemeNeutralSubKind 9") << "SchemeNeutralSubKind" << QVariant(9) << QVariant(9) << "9";
    QTest::newRow("SchemeNeutralSubKind 8") << "SchemeNeutralSubKind" << QVariant(8) << QVariant(8) << "8";
    QTest::newRow("SchemeNeutralSubKind 5 stores 7") << "SchemeNeutralSubKind" << QVariant(5) << QVariant(7) << "7";
    QTest::newRow("SchemeNeutralSubKind 0 stores 7") << "SchemeNeutralSubKind" << QVariant(0) << QVariant(7) << "7";
    QTest::newRow("HostApplicationPID 64-bit") << "HostApplicationPID" << QVariant(qint64(5000000000))
                                               << QVariant(qint64(5000000000)) << "5000000000";
    QTest::newRow("MyPaletteGridVisible") << "MyPaletteGridVisible" << QVariant(false) << QVariant(false) << "false";
    QTest::newRow("MyPaletteSaveFileFormat") << "MyPaletteSaveFileFormat" << QVariant(1) << QVariant(1) << "1";
    QTest::newRow("MyPaletteLastSavePath with a comma")
        << "MyPaletteLastSavePath" << QVariant(QStringLiteral("/home/ann/Palettes, old/p.xml"))
        << QVariant(QStringLiteral("/home/ann/Palettes, old/p.xml")) << "/home/ann/Palettes, old/p.xml";
    QTest::newRow("MyPaletteFullBackgroundColor without range check")
        << "MyPaletteFullBackgroundColor" << QVariant(999) << QVariant(999) << "999";
    QTest::newRow("MyPaletteDescription is only written")
        << "MyPaletteDescription" << QVariant(QStringLiteral("Kitchen, north wall")) << QVariant()
        << "Kitchen, north wall";
}

void TestSettings::roundTrip()
{
    QFETCH(QString, key);
    QFETCH(QVariant, written);
    QFETCH(QVariant, read);
    QFETCH(QString, stored);

    writeKey(key, written);
    if (read.isValid())
        QCOMPARE(readKey(key), read);

    const auto raw = openRaw(groupOf(key, collectionA));
    QVERIFY2(raw->contains(key), qPrintable(QStringLiteral("%1 is not in group \"%2\"")
                                                .arg(key, groupOf(key, collectionA))));
    QCOMPARE(raw->value(key).toString(), stored);
}

// Values as they may stand in the file: Qt's INI format reads a plain value
// as text, and a value with a comma as a list of texts.
void TestSettings::guardedReading_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QVariant>("expected");

    const struct
    {
        const char *key;
        const char *stored;
        QVariant expected;
    } cases[] = {
        {"MoodFilter", "1", 1},
        {"MoodFilter", "6", 6},
        {"MoodFilter", "7", 7},
        {"MoodFilter", "0", 7},
        {"MoodFilter", "8", 7},
        {"MoodFilter", "-1", 7},
        {"MoodFilter", "abc", 7},
        {"MoodFilter", "", 7},
        {"MoodFilter", "a, b", 7},
        {"TabPageIndex", "1", 1},
        {"TabPageIndex", "2", 2},
        {"TabPageIndex", "3", 0},
        {"TabPageIndex", "4", 4},
        {"TabPageIndex", "8", 8},
        {"TabPageIndex", "16", 0},
        {"TabPageIndex", "abc", 0},
        {"TabPageIndex", "a, b", 0},
        {"SchemeKind", "1", 1},
        {"SchemeKind", "9", 9},
        {"SchemeKind", "10", 0},
        {"SchemeKind", "-1", 0},
        {"SchemeKind", "abc", 0},
        {"SchemeKind", "a, b", 0},
        {"SchemeNeutralSubKind", "8", 8},
        {"SchemeNeutralSubKind", "9", 9},
        {"SchemeNeutralSubKind", "6", 7},
        {"SchemeNeutralSubKind", "10", 7},
        {"SchemeNeutralSubKind", "abc", 7},
        {"SchemeNeutralSubKind", "", 7},
        {"SchemeNeutralSubKind", "a, b", 7},
        {"SegmentIndex", "99", 99},
        {"SegmentIndex", "-3", -3},
        {"SegmentIndex", "abc", 0},
        {"SegmentIndex", "", 0},
        {"SegmentIndex", "2.5", 0},
        {"SegmentIndex", "a, b", 1},
        {"SegmentIndex", "@Invalid()", 1},
        {"PageIndex", "12", 12},
        {"PageIndex", "abc", 0},
        {"PageIndex", "a, b", 1},
        {"RowIndex", "3", 3},
        {"RowIndex", "abc", 0},
        {"RowIndex", "a, b", 1},
        {"ExteriorColors", "true", true},
        {"ExteriorColors", "FALSE", false},
        {"ExteriorColors", "0", false},
        {"ExteriorColors", "1", true},
        {"ExteriorColors", "abc", true},
        {"ExteriorColors", "", false},
        {"ExteriorColors", "a, b", false},
        {"ShowMto", "true", true},
        {"ShowMto", "TRUE", true},
        {"ShowMto", "FALSE", false},
        {"ShowMto", "0", false},
        {"ShowMto", "a, b", false},
    };
    for (const auto &c : cases) {
        QTest::addRow("%s \"%s\"", c.key, c.stored)
            << QString::fromLatin1(c.key) << QByteArray(c.stored) << c.expected;
    }
}

void TestSettings::guardedReading()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, stored);
    QFETCH(QVariant, expected);

    QVERIFY(m_sandbox->writeIni(iniText(groupOf(key, collectionA), key, stored)));
    QCOMPARE(readKey(key), expected);
}

void TestSettings::directReading_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QVariant>("expected");

    // Unlike the collection keys, a value that does not convert reads as
    // Qt's zero value, not as the default.
    const struct
    {
        const char *key;
        const char *stored;
        QVariant expected;
    } cases[] = {
        {"MyPaletteSaveFileFormat", "1", 1},
        {"MyPaletteSaveFileFormat", "2", 0},
        {"MyPaletteSaveFileFormat", "-1", 0},
        {"MyPaletteSaveFileFormat", "abc", 0},
        {"MyPaletteSaveFileFormat", "a, b", 0},
        {"MyPaletteFullBackgroundColor", "999", 999},
        {"MyPaletteFullBackgroundColor", "-5", -5},
        {"MyPaletteFullBackgroundColor", "abc", 0},
        {"MyPaletteFullBackgroundColor", "a, b", 0},
        {"MyPaletteGridVisible", "false", false},
        {"MyPaletteGridVisible", "FALSE", false},
        {"MyPaletteGridVisible", "0", false},
        {"MyPaletteGridVisible", "abc", true},
        {"MyPaletteGridVisible", "", false},
        {"MyPaletteGridVisible", "a, b", false},
        {"MyPaletteLastSavePath", "/home/ann/p.xml", QStringLiteral("/home/ann/p.xml")},
        {"MyPaletteLastSavePath", "\"/home/ann/a, b.xml\"", QStringLiteral("/home/ann/a, b.xml")},
        {"HostApplicationPID", "5000000000", qint64(5000000000)},
        {"HostApplicationPID", "abc", qint64(0)},
        {"HostApplicationPID", "a, b", qint64(0)},
    };
    for (const auto &c : cases) {
        QTest::addRow("%s \"%s\"", c.key, c.stored)
            << QString::fromLatin1(c.key) << QByteArray(c.stored) << c.expected;
    }
}

void TestSettings::directReading()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, stored);
    QFETCH(QVariant, expected);

    QVERIFY(m_sandbox->writeIni(iniText(groupOf(key, collectionA), key, stored)));
    QCOMPARE(readKey(key), expected);
}

void TestSettings::garbageFileGivesDefaults_data()
{
    QTest::addColumn<QByteArray>("content");

    QRandomGenerator generator(20240611); // fixed, so that a failure can be repeated
    QByteArray random(8192, '\0');
    for (char &byte : random)
        byte = char(generator.bounded(256));
    QTest::newRow("random bytes") << random;

    static const char junk[] = "\0\0\xff\xfe[\x00]=\r\r\n[[[\n=====\n\\\\%%ZZ%\n@\n\xc3(\xe2\x82\n"
                               "[MyPalette\nMyPaletteFullBackgroundColor\n=7\n";
    QTest::newRow("binary junk") << QByteArray(junk, sizeof(junk) - 1);
    const QByteArray header = '[' + iniEscaped(collectionA.toString()) + ']';
    // Serialized values that do not load, or load as types no getter converts.
    QTest::newRow("broken serialized values") << QByteArray(header + "\n"
                                                            "MoodFilter=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)\n"
                                                            "SegmentIndex=@Invalid()\n"
                                                            "PageIndex=@Point(1 2)\n"
                                                            "RowIndex=@Size(3 4)\n"
                                                            "ShowMto=@Point(0 0)\n"
                                                            "ExteriorColors=@Size(0 0)\n");
    QTest::newRow("long line") << QByteArray(200000, 'k') + "=" + QByteArray(200000, 'v') + "\n";
}

void TestSettings::garbageFileGivesDefaults()
{
    QFETCH(QByteArray, content);

    QVERIFY(m_sandbox->writeIni(content));
    for (const KeyDefault &entry : keyDefaults()) {
        const QString key = QString::fromLatin1(entry.key);
        const QVariant actual = readKey(key);
        QVERIFY2(actual == entry.value, qPrintable(QStringLiteral("%1 read %2 instead of its default %3")
                                                       .arg(key, actual.toString(), entry.value.toString())));
    }
    QCOMPARE(Settings::myPaletteEntry(paletteCell).rowId, qint64(-1));
    QCOMPARE(Settings::isMyPaletteSelected(paletteCell), false);
    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionA, 12, true), true);
}

void TestSettings::collectionsKeepSeparateKeys()
{
    Settings::setSegmentIndex(collectionA, 3);
    Settings::setMoodFilter(collectionA, 2);
    Settings::setShowMto(collectionA, true);
    Settings::setSegmentIndex(collectionB, 5);
    Settings::setMoodFilter(collectionB, 6);

    QCOMPARE(Settings::segmentIndex(collectionA), 3);
    QCOMPARE(Settings::moodFilter(collectionA), 2);
    QCOMPARE(Settings::showMto(collectionA), true);
    QCOMPARE(Settings::segmentIndex(collectionB), 5);
    QCOMPARE(Settings::moodFilter(collectionB), 6);
    QCOMPARE(Settings::showMto(collectionB), false);
    QCOMPARE(Settings::segmentIndex(collectionC), 1);

    const QStringList groups = openRaw()->childGroups();
    QVERIFY2(groups.contains(collectionA.toString(QUuid::WithBraces))
                 && groups.contains(collectionB.toString(QUuid::WithBraces)) && groups.size() == 2,
             qPrintable(QStringLiteral("groups on disk: ") + groups.join(QStringLiteral(", "))));
    QCOMPARE(openRaw(collectionB.toString(QUuid::WithBraces))->value(QStringLiteral("SegmentIndex")).toInt(), 5);
}

void TestSettings::nullCollectionUsesItsOwnGroup()
{
    Settings::setSegmentIndex(QUuid(), 4);
    QCOMPARE(Settings::segmentIndex(QUuid()), 4);
    QCOMPARE(Settings::segmentIndex(collectionA), 1);

    const QString group = QUuid().toString(QUuid::WithBraces);
    QCOMPARE(group, QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    QCOMPARE(openRaw(group)->value(QStringLiteral("SegmentIndex")).toInt(), 4);
    QVERIFY2(!openRaw()->contains(QStringLiteral("SegmentIndex")), "a null collection must not use the top level");
}

void TestSettings::colorTrendsetGroupOpenState_data()
{
    QTest::addColumn<QByteArray>("stored"); // empty: no key
    QTest::addColumn<bool>("defaultOpen");
    QTest::addColumn<bool>("expected");

    QTest::newRow("missing, default true") << QByteArray() << true << true;
    QTest::newRow("missing, default false") << QByteArray() << false << false;
    QTest::newRow("false, default true") << QByteArray("false") << true << false;
    QTest::newRow("true, default false") << QByteArray("true") << false << true;
    QTest::newRow("0, default true") << QByteArray("0") << true << false;
    QTest::newRow("abc, default false") << QByteArray("abc") << false << true;
    QTest::newRow("list, default true") << QByteArray("a, b") << true << true;
    QTest::newRow("list, default false") << QByteArray("a, b") << false << false;
}

void TestSettings::colorTrendsetGroupOpenState()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, defaultOpen);
    QFETCH(bool, expected);

    if (!stored.isEmpty()) {
        QVERIFY(m_sandbox->writeIni(iniText(collectionA.toString(), QStringLiteral("ColorTrendsetGroup_12_OpenState"),
                                            stored)));
    }
    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionA, 12, defaultOpen), expected);
}

void TestSettings::colorTrendsetGroupOpenStateKeys()
{
    Settings::setColorTrendsetGroupOpenState(collectionA, 12, false);
    Settings::setColorTrendsetGroupOpenState(collectionA, 5000000000, true);

    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionA, 12, true), false);
    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionA, 5000000000, false), true);
    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionA, 13, true), true);
    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionB, 12, true), true);

    const QStringList keys = openRaw(collectionA.toString(QUuid::WithBraces))->childKeys();
    QVERIFY2(keys.contains(QStringLiteral("ColorTrendsetGroup_12_OpenState"))
                 && keys.contains(QStringLiteral("ColorTrendsetGroup_5000000000_OpenState")) && keys.size() == 2,
             qPrintable(QStringLiteral("keys on disk: ") + keys.join(QStringLiteral(", "))));
}

void TestSettings::paletteCellKeys_data()
{
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("key");

    QTest::newRow("row 0, column 5") << QPoint(5, 0) << "(0,5)";
    QTest::newRow("row 3, column 0") << QPoint(0, 3) << "(3,0)";
    QTest::newRow("row 1, column 2") << QPoint(2, 1) << "(1,2)";
    QTest::newRow("row 3, column 5") << QPoint(5, 3) << "(3,5)";
    QTest::newRow("row 0, column 0") << QPoint(0, 0) << "(0,0)";
}

void TestSettings::paletteCellKeys()
{
    QFETCH(QPoint, cell);
    QFETCH(QString, key);

    const DB::ItemIndex written = itemIndex(collectionA, 7, 42);
    Settings::setMyPaletteEntry(cell, written);
    Settings::setMyPaletteSelected(cell, true);

    {
        const auto raw = openRaw(myPalette);
        QCOMPARE(raw->childKeys().size(), 2);
        QCOMPARE(raw->value(key + QLatin1String(".Entry")).toString(), written.toString());
        QCOMPARE(raw->value(key + QLatin1String(".Selected")).toBool(), true);
    }
    QCOMPARE(openRaw()->childGroups(), QStringList {myPalette});

    const DB::ItemIndex read = Settings::myPaletteEntry(cell);
    QCOMPARE(read.collection, collectionA);
    QCOMPARE(read.pageId, qint64(7));
    QCOMPARE(read.rowId, qint64(42));
    QVERIFY(Settings::isMyPaletteSelected(cell));

    // What another writer puts under the key is what the cell reads.
    openRaw(myPalette)->setValue(key + QLatin1String(".Entry"), itemIndex(collectionB, 8, 43).toString());
    QCOMPARE(Settings::myPaletteEntry(cell).collection, collectionB);
    QCOMPARE(Settings::myPaletteEntry(cell).rowId, qint64(43));

    if (cell.x() != cell.y()) {
        const QPoint transposed(cell.y(), cell.x());
        QCOMPARE(Settings::myPaletteEntry(transposed).rowId, qint64(-1));
        QCOMPARE(Settings::isMyPaletteSelected(transposed), false);
    }
}

void TestSettings::paletteEntryRemovedForUnfilledIndex_data()
{
    QTest::addColumn<qint64>("rowId");
    QTest::newRow("row id 0") << qint64(0);
    QTest::newRow("row id -1") << qint64(-1);
    QTest::newRow("most negative row id") << std::numeric_limits<qint64>::min();
}

void TestSettings::paletteEntryRemovedForUnfilledIndex()
{
    QFETCH(qint64, rowId);

    const QPoint otherCell(1, 2);
    Settings::setMyPaletteEntry(paletteCell, itemIndex(collectionA, 7, 42));
    Settings::setMyPaletteEntry(otherCell, itemIndex(collectionA, 7, 43));
    Settings::setMyPaletteEntry(paletteCell, itemIndex(collectionA, 7, rowId));

    QVERIFY2(!openRaw(myPalette)->contains(QStringLiteral("(0,5).Entry")), "the cell's key must be removed");
    const DB::ItemIndex read = Settings::myPaletteEntry(paletteCell);
    QCOMPARE(read.collection, QUuid());
    QCOMPARE(read.pageId, qint64(-1));
    QCOMPARE(read.rowId, qint64(-1));
    QCOMPARE(Settings::myPaletteEntry(otherCell).rowId, qint64(43));

    // Unfilled on an empty cell writes nothing either.
    Settings::setMyPaletteEntry(QPoint(3, 3), itemIndex(collectionA, 7, rowId));
    QVERIFY(!openRaw(myPalette)->contains(QStringLiteral("(3,3).Entry")));
}

void TestSettings::paletteEntryStoredText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<qint64>("rowId");

    QTest::newRow("as written") << itemIndex(collectionA, 7, 42).toString() << collectionA << qint64(42);
    QTest::newRow("lower-case prefix") << itemIndex(collectionA, 7, 42).toString().toLower() << QUuid() << qint64(-1);
    QTest::newRow("garbage") << QStringLiteral("\x01\x02 garbage") << QUuid() << qint64(-1);
    QTest::newRow("empty") << QString() << QUuid() << qint64(-1);
}

void TestSettings::paletteEntryStoredText()
{
    QFETCH(QString, stored);
    QFETCH(QUuid, collection);
    QFETCH(qint64, rowId);

    openRaw(myPalette)->setValue(QStringLiteral("(0,5).Entry"), stored);
    const DB::ItemIndex read = Settings::myPaletteEntry(paletteCell);
    QCOMPARE(read.collection, collection);
    QCOMPARE(read.rowId, rowId);
}

void TestSettings::paletteSelection()
{
    const QString key = QStringLiteral("(0,5).Selected");

    Settings::setMyPaletteSelected(paletteCell, false);
    QVERIFY2(!openRaw(myPalette)->contains(key), "deselecting a cell must not write a key");
    QCOMPARE(Settings::isMyPaletteSelected(paletteCell), false);

    Settings::setMyPaletteSelected(paletteCell, true);
    QCOMPARE(openRaw(myPalette)->value(key).toBool(), true);
    QCOMPARE(Settings::isMyPaletteSelected(paletteCell), true);

    Settings::setMyPaletteSelected(paletteCell, false);
    QVERIFY2(!openRaw(myPalette)->contains(key), "deselecting a selected cell must remove its key");
    QCOMPARE(Settings::isMyPaletteSelected(paletteCell), false);
}

void TestSettings::hostApplicationName_data()
{
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<QString>("name");

    QTest::newRow("never set") << QStringList() << "Chromary";
    QTest::newRow("empty host") << QStringList {QString()} << "Chromary";
    QTest::newRow("Revit") << QStringList {QStringLiteral("Revit")} << "Chromary.Revit";
    QTest::newRow("Revit twice") << QStringList {QStringLiteral("Revit"), QStringLiteral("Revit")}
                                 << "Chromary.Revit";
    QTest::newRow("Revit, then empty") << QStringList {QStringLiteral("Revit"), QString()} << "Chromary";
}

void TestSettings::hostApplicationName()
{
    QFETCH(QStringList, hosts);
    QFETCH(QString, name);

    for (const QString &host : hosts)
        setHostApplicationName(host);
    QCOMPARE(settingsApplicationName, name);
}

void TestSettings::hostApplicationNameChangesFile()
{
    const QString bareFile = m_sandbox->iniFilePath();
    QVERIFY(bareFile.endsWith(QLatin1String("/Delvo Prane/Chromary.ini")));

    setHostApplicationName(QStringLiteral("Revit"));
    const QString hostFile = m_sandbox->iniFilePath();
    QVERIFY(hostFile.endsWith(QLatin1String("/Delvo Prane/Chromary.Revit.ini")));
    Settings::setSegmentIndex(collectionA, 9);

    QVERIFY2(QFileInfo::exists(hostFile), qPrintable(hostFile + QStringLiteral(" was not written")));
    QVERIFY2(!QFileInfo::exists(bareFile), "the bare application's file must stay untouched");
    QCOMPARE(Settings::segmentIndex(collectionA), 9);

    setHostApplicationName(QString());
    QCOMPARE(Settings::segmentIndex(collectionA), 1);
    setHostApplicationName(QStringLiteral("Revit"));
    QCOMPARE(Settings::segmentIndex(collectionA), 9);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
