/*
 * Tests the engine's Settings layer against a sandboxed INI file. It covers the default of each
 * key, round trips through each setter, how hand-edited or broken values read back, the group and
 * key layout per collection and for My palette cells, the file name that follows the host's name,
 * and the picker session that batches navigation writes while palette edits reach the disk at
 * once. Helpers in the anonymous namespace map key names to getters and setters so that data
 * tables can name their keys, write raw INI text, and stamp the file down to its inode to prove
 * that nothing was written. init and cleanup give each test, and each data row, a fresh
 * SettingsSandbox and the bare application name.
 */
#include "Engine.h"
#include "MessageLog.h"
#include "SettingsSandbox.h"
#include "settings/Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRandomGenerator>
#include <QSettings>
#include <QtTest>

#include <limits>
#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace Velmar;

namespace {

// Fixed, distinct collection ids. Most tests write only A, sometimes B, so C still reads its
// defaults (see collectionsKeepSeparateKeys).
const QUuid collectionA(QStringLiteral("{6b1f6a52-1d36-4c37-9b0e-0c2a8f4d7e11}"));
const QUuid collectionB(QStringLiteral("{c0ffee00-5a5a-4b4b-8c8c-0123456789ab}"));
const QUuid collectionC(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));

// Group holding every key whose name starts with MyPalette, plus the per-cell "(row,column).Entry"
// and ".Selected" keys.
const QString myPalette = QStringLiteral("MyPalette");

// The group a key lives in: the collection's braced uuid, "MyPalette" or
// the top level.
QString groupOf(const QString &key, const QUuid &collection)
{
    // This key sits at the top level. iniText writes an empty group as the [General] section,
    // where Qt's INI format keeps top-level keys.
    if (key == QLatin1String("HostApplicationPID"))
        return QString();
    // A prefix test, so every MyPalette* key lands here, including keys this table does not list.
    if (key.startsWith(QLatin1String("MyPalette")))
        return myPalette;
    // Every other key is per collection. Any QUuid, even a null one, gives a braced name (see
    // nullCollectionUsesItsOwnGroup).
    return collection.toString(QUuid::WithBraces);
}

// Every getter by its key name, so that tables can name the key they test.
QVariant readKey(const QString &key, const QUuid &collection = collectionA)
{
    using namespace Velmar::Settings;
    // The getter's result goes into a QVariant, so a table compares it with QVariant's equality
    // against the value in its row.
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
    if (key == QLatin1String("MyPaletteDescription"))
        return myPaletteDescription();
    // An unknown name gives an invalid QVariant, which no valid expected value equals, so a
    // misspelt key fails its check instead of passing.
    return QVariant();
}

// Mirror of readKey for the setters. Each branch converts the table's QVariant to the setter's own
// parameter type.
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

// One row of the defaults table, shared by defaults_data and garbageFileGivesDefaults.
struct KeyDefault
{
    // Latin-1 key name, used both as the QTest row name and as the key passed to readKey.
    const char *key;
    QVariant value;
};

// Every key with a getter and what it reads when the file has no value.
QList<KeyDefault> keyDefaults()
{
    // Same fifteen names as readKey. A getter added there without a row here is never checked for
    // its default or against a garbage file.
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
        {"MyPaletteDescription", QString()},
    };
}

// The engine's settings file opened the way the engine opens it, for
// checking what was written and writing what a test needs.
std::unique_ptr<QSettings> openRaw(const QString &group = QString())
{
    // Built with settingsApplicationName, which setHostApplicationName changes, so this always
    // opens the file of the current host. The object is a temporary in most calls: a setValue
    // through it, as in paletteCellKeys, is synced when it is destroyed at the end of that
    // statement, before the engine reads.
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                QStringLiteral("Delvo Prane"), settingsApplicationName);
    // An empty group leaves the object at the top level, which Qt maps to the [General] section.
    if (!group.isEmpty())
        settings->beginGroup(group);
    return settings;
}

// Qt's INI format writes every character of a group or key outside
// [A-Za-z0-9_.-] as %XX.
QByteArray iniEscaped(const QString &name)
{
    // Example: a braced collection id keeps its hex digits and dashes, while '{' (0x7B) and '}'
    // (0x7D) become %7B and %7D, which is how the section header must look for Qt to find the
    // group.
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
    // Example: iniText("", "HostApplicationPID", "7") gives "[General]\nHostApplicationPID=7\n".
    const QByteArray section = group.isEmpty() ? QByteArray("General") : iniEscaped(group);
    // The value goes in unescaped and unquoted, exactly as given, so tables can store text Qt
    // itself would never write, such as an unquoted list "a, b".
    return '[' + section + "]\n" + iniEscaped(key) + '=' + value + '\n';
}

// x is the column and y the row. The engine's keys put the row first, so this cell is stored as
// "(0,5)".
const QPoint paletteCell(5, 0); // column 5, row 0

// What the file on disk looks like, down to its inode: a rewrite through a
// temporary file and a rename changes the inode even when the bytes match.
struct FileStamp
{
    // Empty when the file could not be opened, including when it does not exist.
    QByteArray bytes;
    // -1 when stat fails, so two stamps of a missing file compare equal.
    qint64 inode = -1;
    // Nanoseconds since the epoch. A rewrite in place with the same bytes still moves this, and a
    // temporary file plus rename moves inode.
    qint64 modifiedNs = -1;

    static FileStamp of(const QString &path)
    {
        FileStamp stamp;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            stamp.bytes = file.readAll();
        struct stat info;
        if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
            stamp.inode = qint64(info.st_ino);
            // tv_sec times 10^9 fits easily in qint64. Without the nanosecond part, two writes
            // within one second would stamp alike.
            stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        }
        return stamp;
    }
    // All three fields must match, so equality means the file was neither rewritten nor replaced
    // since the first stamp.
    bool operator==(const FileStamp &other) const
    {
        return bytes == other.bytes && inode == other.inode && modifiedNs == other.modifiedNs;
    }
};

// A picker session for the life of a scope, closed also when a check fails.
struct Session
{
    // Each open is paired with a close in the destructor. Copying is deleted so that one open is
    // never closed twice.
    Session() { Settings::openSession(); }
    ~Session() { Settings::closeSession(); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
};

// Builds an index field by field. setMyPaletteEntry treats rowId 0, -1 and the lowest qint64 as
// unfilled and removes the cell's key (see paletteEntryRemovedForUnfilledIndex).
Velmar::DB::ItemIndex itemIndex(const QUuid &collection, qint64 pageId, qint64 rowId)
{
    Velmar::DB::ItemIndex index;
    index.collection = collection;
    index.pageId = pageId;
    index.rowId = rowId;
    return index;
}

} // namespace

// QtTest runs the private slots in declaration order and calls init before and cleanup after each
// test function and each data row.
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

    void sessionBatchesNavigation_data();
    void sessionBatchesNavigation();
    void sessionWritesPaletteAtOnce_data();
    void sessionWritesPaletteAtOnce();
    void sessionRollsWithoutWriting();
    void writesTogetherWriteOnceAtTheEnd_data();
    void writesTogetherWriteOnceAtTheEnd();
    void sessionWritesOncePaused();
    void sessionWritesWhileNavigationGoesOn();
    void sessionsNest();
    void sessionFollowsHostName();
    void sessionReleasedForNewLocation();
    void sessionSurvivesUnwritableFile();

private:
    // The engine's file as another process would read it now: a copy under
    // a name of its own, so that nothing this process holds in memory
    // answers for it.
    std::unique_ptr<QSettings> onDisk(const QString &group = QString());

    // Replaced in init for every test, so each starts without a settings file.
    std::unique_ptr<Testing::SettingsSandbox> m_sandbox;
    // Holds the copies made by onDisk. It is removed with the test object, so copies pile up
    // across the whole run.
    QTemporaryDir m_copies;
    // Only grows, so each copy has a name of its own in the shared folder.
    int m_copyCount = 0;
};

std::unique_ptr<QSettings> TestSettings::onDisk(const QString &group)
{
    // A fresh name each call matters because QFile::copy does not overwrite an existing target.
    const QString copy = m_copies.filePath(QStringLiteral("copy%1.ini").arg(++m_copyCount));
    // When the engine's file does not exist yet, the copy fails and the QSettings below reads an
    // empty file, so value() returns invalid and toInt() gives 0.
    QFile::copy(m_sandbox->iniFilePath(), copy);
    auto settings = std::make_unique<QSettings>(copy, QSettings::IniFormat);
    if (!group.isEmpty())
        settings->beginGroup(group);
    return settings;
}

void TestSettings::init()
{
    // Clears any host name left by the previous test, so the new sandbox and the engine start from
    // the bare application's file.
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
    // Top-level key, written through iniText's [General] section.
    const QString key = QStringLiteral("UuidOfLastUsedCollection");

    // No key and a null cache: null, and the next call reads the file again.
    QCOMPARE(Settings::lastUsedCollection(), QUuid());

    // A value that does not parse also leaves the cache null, so the next call reads the file
    // again.
    QVERIFY(m_sandbox->writeIni(iniText(QString(), key, "not a uuid")));
    QCOMPARE(Settings::lastUsedCollection(), QUuid());

    // Still null, so a key written meanwhile by another process is read.
    QVERIFY(m_sandbox->writeIni(iniText(QString(), key, collectionB.toString().toLatin1())));
    // The first valid uuid read from the file fills the cache.
    QCOMPARE(Settings::lastUsedCollection(), collectionB);

    // From now on the file is not read any more.
    QVERIFY(m_sandbox->writeIni(iniText(QString(), key, collectionC.toString().toLatin1()) + "Padding=1\n"));
    // openRaw proves the file now holds C, so the B returned next can only come from the cache.
    QCOMPARE(openRaw()->value(key).toString(), collectionC.toString());
    QCOMPARE(Settings::lastUsedCollection(), collectionB);

    // Writes the braced form to the file and replaces the cached value.
    Settings::setLastUsedCollection(collectionA);
    // The setter's write is visible on disk at once, outside any session.
    QCOMPARE(openRaw()->value(key).toString(), collectionA.toString(QUuid::WithBraces));
    QCOMPARE(Settings::lastUsedCollection(), collectionA);

    QVERIFY(m_sandbox->writeIni(iniText(QString(), key, collectionC.toString().toLatin1()) + "Padding=22\n"));
    // Again the file holds C while the getter answers from the cache set by the setter.
    QCOMPARE(openRaw()->value(key).toString(), collectionC.toString());
    QCOMPARE(Settings::lastUsedCollection(), collectionA);
}

void TestSettings::defaults_data()
{
    // One row per entry of keyDefaults, named after its key.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    for (const KeyDefault &entry : keyDefaults())
        QTest::newRow(entry.key) << QString::fromLatin1(entry.key) << entry.value;
}

void TestSettings::defaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, expected);

    // Each row gets a fresh sandbox from init, so a file here would mean that a write leaked from
    // another test.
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

    // Columns: key, value passed to writeKey, value readKey must return, and raw text in the file.
    QTest::newRow("SegmentIndex") << "SegmentIndex" << QVariant(5) << QVariant(5) << "5";
    QTest::newRow("SegmentIndex negative") << "SegmentIndex" << QVariant(-3) << QVariant(-3) << "-3";
    QTest::newRow("MoodFilter") << "MoodFilter" << QVariant(3) << QVariant(3) << "3";
    QTest::newRow("MoodFilter 7") << "MoodFilter" << QVariant(7) << QVariant(7) << "7";
    // The setter stores 9 as given, but the getter reads anything outside 1..7 as 7 (see
    // guardedReading_data).
    QTest::newRow("MoodFilter 9 is stored but read as 7") << "MoodFilter" << QVariant(9) << QVariant(7) << "9";
    QTest::newRow("ExteriorColors") << "ExteriorColors" << QVariant(true) << QVariant(true) << "true";
    QTest::newRow("ShowMto") << "ShowMto" << QVariant(true) << QVariant(true) << "true";
    QTest::newRow("PageIndex") << "PageIndex" << QVariant(250) << QVariant(250) << "250";
    QTest::newRow("RowIndex") << "RowIndex" << QVariant(0) << QVariant(0) << "0";
    QTest::newRow("TabPageIndex") << "TabPageIndex" << QVariant(8) << QVariant(8) << "8";
    QTest::newRow("SchemeKind") << "SchemeKind" << QVariant(9) << QVariant(9) << "9";
    QTest::newRow("SchemeNeutralSubKind 9") << "SchemeNeutralSubKind" << QVariant(9) << QVariant(9) << "9";
    QTest::newRow("SchemeNeutralSubKind 8") << "SchemeNeutralSubKind" << QVariant(8) << QVariant(8) << "8";
    // Here the setter normalizes instead: only 8 and 9 pass through, so 5 and 0 are stored as 7.
    QTest::newRow("SchemeNeutralSubKind 5 stores 7") << "SchemeNeutralSubKind" << QVariant(5) << QVariant(7) << "7";
    QTest::newRow("SchemeNeutralSubKind 0 stores 7") << "SchemeNeutralSubKind" << QVariant(0) << QVariant(7) << "7";
    // 5000000000 exceeds 32 bits, so this row fails if the value passes through an int anywhere.
    QTest::newRow("HostApplicationPID 64-bit") << "HostApplicationPID" << QVariant(qint64(5000000000))
                                               << QVariant(qint64(5000000000)) << "5000000000";
    QTest::newRow("MyPaletteGridVisible") << "MyPaletteGridVisible" << QVariant(false) << QVariant(false) << "false";
    QTest::newRow("MyPaletteSaveFileFormat") << "MyPaletteSaveFileFormat" << QVariant(1) << QVariant(1) << "1";
    // Qt quotes a value containing a comma when writing, so the raw value reads back as one string
    // and not as a list.
    QTest::newRow("MyPaletteLastSavePath with a comma")
        << "MyPaletteLastSavePath" << QVariant(QStringLiteral("/home/ann/Palettes, old/p.xml"))
        << QVariant(QStringLiteral("/home/ann/Palettes, old/p.xml")) << "/home/ann/Palettes, old/p.xml";
    // 999 passes both ways: this key has no range check on either side.
    QTest::newRow("MyPaletteFullBackgroundColor without range check")
        << "MyPaletteFullBackgroundColor" << QVariant(999) << QVariant(999) << "999";
    QTest::newRow("MyPaletteDescription with a comma")
        << "MyPaletteDescription" << QVariant(QStringLiteral("Kitchen, north wall"))
        << QVariant(QStringLiteral("Kitchen, north wall")) << "Kitchen, north wall";
}

void TestSettings::roundTrip()
{
    QFETCH(QString, key);
    QFETCH(QVariant, written);
    QFETCH(QVariant, read);
    QFETCH(QString, stored);

    // Outside a session, so the write reaches the file before openRaw reads it.
    writeKey(key, written);
    // Every row has a valid read value, so the getter is checked for all of them.
    if (read.isValid())
        QCOMPARE(readKey(key), read);

    // Checks that the key landed in the group groupOf predicts, not only that the getter finds it.
    const auto raw = openRaw(groupOf(key, collectionA));
    QVERIFY2(raw->contains(key), qPrintable(QStringLiteral("%1 is not in group \"%2\"")
                                                .arg(key, groupOf(key, collectionA))));
    // toString gives the raw text form, for example "true" for a bool and "5000000000" for the
    // PID.
    QCOMPARE(raw->value(key).toString(), stored);
}

// Values as they may stand in the file: Qt's INI format reads a plain value
// as text, and a value with a comma as a list of texts.
void TestSettings::guardedReading_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QVariant>("expected");

    // Rules traced from the rows: MoodFilter keeps 1..7 and reads anything else as 7. TabPageIndex
    // keeps 1, 2, 4 and 8 and reads 3, 16 or text as 0. SchemeKind keeps up to 9 and reads 10 and
    // -1 as 0. SchemeNeutralSubKind keeps 7..9 and reads anything else as 7. SegmentIndex,
    // PageIndex and RowIndex take any integer, read unparsable text as 0, and read a list or
    // @Invalid() as their default 1.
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
    // The bool keys follow Qt's string conversion: any text except "", "0" and "false" in any case
    // is true, so "abc" reads true, while a list does not convert and gives the default false.
    for (const auto &c : cases) {
        // The stored text is part of the row name, so rows for the same key stay distinct,
        // including the one with an empty value.
        QTest::addRow("%s \"%s\"", c.key, c.stored)
            << QString::fromLatin1(c.key) << QByteArray(c.stored) << c.expected;
    }
}

void TestSettings::guardedReading()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, stored);
    QFETCH(QVariant, expected);

    // The file holds just this one line, replacing whatever the sandbox had.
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
        {"MyPaletteDescription", "Kitchen", QStringLiteral("Kitchen")},
        {"MyPaletteDescription", "\"Kitchen, north wall\"", QStringLiteral("Kitchen, north wall")},
        // Edited by hand without quotes: a list at the commas, kept as a note.
        {"MyPaletteDescription", "Kitchen, north wall", QStringLiteral("Kitchen, north wall")},
        {"MyPaletteDescription", "", QString()},
        {"HostApplicationPID", "5000000000", qint64(5000000000)},
        {"HostApplicationPID", "abc", qint64(0)},
        {"HostApplicationPID", "a, b", qint64(0)},
    };
    // Traced from the rows: SaveFileFormat keeps only 0 and 1. The background color keeps any
    // integer, even -5. GridVisible reads "abc" as true but a list as false, not its default true.
    // A quoted value keeps its comma, and the PID reads 64-bit values whole.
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

    // Same body as guardedReading. The two tables stay separate because their keys fall back
    // differently on values that do not convert.
    QVERIFY(m_sandbox->writeIni(iniText(groupOf(key, collectionA), key, stored)));
    QCOMPARE(readKey(key), expected);
}

void TestSettings::garbageFileGivesDefaults_data()
{
    QTest::addColumn<QByteArray>("content");

    QRandomGenerator generator(20240611); // fixed, so that a failure can be repeated
    // 8192 bytes, each drawn from 0..255 by bounded(256), so control bytes and bytes that are not
    // valid text all occur.
    QByteArray random(8192, '\0');
    for (char &byte : random)
        byte = char(generator.bounded(256));
    QTest::newRow("random bytes") << random;

    static const char junk[] = "\0\0\xff\xfe[\x00]=\r\r\n[[[\n=====\n\\\\%%ZZ%\n@\n\xc3(\xe2\x82\n"
                               "[MyPalette\nMyPaletteFullBackgroundColor\n=7\n";
    // sizeof minus one drops only the terminating NUL. Building from the pointer alone would stop
    // at the first embedded NUL and lose the rest.
    QTest::newRow("binary junk") << QByteArray(junk, sizeof(junk) - 1);
    // The broken values go under collectionA's escaped section header, where the getters actually
    // look.
    const QByteArray header = '[' + iniEscaped(collectionA.toString()) + ']';
    // Serialized values that do not load, or load as types no getter converts.
    QTest::newRow("broken serialized values") << QByteArray(header + "\n"
                                                            "MoodFilter=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)\n"
                                                            "SegmentIndex=@Invalid()\n"
                                                            "PageIndex=@Point(1 2)\n"
                                                            "RowIndex=@Size(3 4)\n"
                                                            "ShowMto=@Point(0 0)\n"
                                                            "ExteriorColors=@Size(0 0)\n");
    // One line of 400001 characters, with no section header.
    QTest::newRow("long line") << QByteArray(200000, 'k') + "=" + QByteArray(200000, 'v') + "\n";
}

void TestSettings::garbageFileGivesDefaults()
{
    QFETCH(QByteArray, content);

    QVERIFY(m_sandbox->writeIni(content));
    // Every key must read its own default, whatever the file holds.
    for (const KeyDefault &entry : keyDefaults()) {
        const QString key = QString::fromLatin1(entry.key);
        const QVariant actual = readKey(key);
        QVERIFY2(actual == entry.value, qPrintable(QStringLiteral("%1 read %2 instead of its default %3")
                                                       .arg(key, actual.toString(), entry.value.toString())));
    }
    // A cell with no readable entry reads rowId -1.
    QCOMPARE(Settings::myPaletteEntry(paletteCell).rowId, qint64(-1));
    QCOMPARE(Settings::isMyPaletteSelected(paletteCell), false);
    // No readable open state, so the default passed in comes back.
    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionA, 12, true), true);
}

void TestSettings::collectionsKeepSeparateKeys()
{
    Settings::setSegmentIndex(collectionA, 3);
    Settings::setMoodFilter(collectionA, 2);
    Settings::setShowMto(collectionA, true);
    Settings::setSegmentIndex(collectionB, 5);
    Settings::setMoodFilter(collectionB, 6);

    // Reads return each collection's own values; nothing set for A shows up in B.
    QCOMPARE(Settings::segmentIndex(collectionA), 3);
    QCOMPARE(Settings::moodFilter(collectionA), 2);
    QCOMPARE(Settings::showMto(collectionA), true);
    QCOMPARE(Settings::segmentIndex(collectionB), 5);
    QCOMPARE(Settings::moodFilter(collectionB), 6);
    QCOMPARE(Settings::showMto(collectionB), false);
    // C was never written, so it reads SegmentIndex's default 1.
    QCOMPARE(Settings::segmentIndex(collectionC), 1);

    // Exactly two groups: no write went to the top level or to a group for C.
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
    // The null uuid still formats to a braced group name of its own.
    QCOMPARE(group, QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    QCOMPARE(openRaw(group)->value(QStringLiteral("SegmentIndex")).toInt(), 4);
    // The value must stay inside that group, not fall back to the top level.
    QVERIFY2(!openRaw()->contains(QStringLiteral("SegmentIndex")), "a null collection must not use the top level");
}

void TestSettings::colorTrendsetGroupOpenState_data()
{
    // An empty row stores nothing, so the getter must return defaultOpen.
    QTest::addColumn<QByteArray>("stored"); // empty: no key
    QTest::addColumn<bool>("defaultOpen");
    QTest::addColumn<bool>("expected");

    QTest::newRow("missing, default true") << QByteArray() << true << true;
    QTest::newRow("missing, default false") << QByteArray() << false << false;
    QTest::newRow("false, default true") << QByteArray("false") << true << false;
    QTest::newRow("true, default false") << QByteArray("true") << false << true;
    QTest::newRow("0, default true") << QByteArray("0") << true << false;
    // Qt's string-to-bool makes "abc" true, while a list does not convert and gives the default
    // passed in.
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
        // QUuid::toString() with no argument gives the braced form, so this names the same group
        // as groupOf.
        QVERIFY(m_sandbox->writeIni(iniText(collectionA.toString(), QStringLiteral("ColorTrendsetGroup_12_OpenState"),
                                            stored)));
    }
    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionA, 12, defaultOpen), expected);
}

void TestSettings::colorTrendsetGroupOpenStateKeys()
{
    Settings::setColorTrendsetGroupOpenState(collectionA, 12, false);
    // A group id past 32 bits must appear whole in the key name, checked below.
    Settings::setColorTrendsetGroupOpenState(collectionA, 5000000000, true);

    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionA, 12, true), false);
    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionA, 5000000000, false), true);
    // An id with no key, and the same id in another collection, both fall back to the default
    // passed in.
    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionA, 13, true), true);
    QCOMPARE(Settings::colorTrendsetGroupOpenState(collectionB, 12, true), true);

    // Exactly two keys: the two open states, named "ColorTrendsetGroup_<id>_OpenState".
    const QStringList keys = openRaw(collectionA.toString(QUuid::WithBraces))->childKeys();
    QVERIFY2(keys.contains(QStringLiteral("ColorTrendsetGroup_12_OpenState"))
                 && keys.contains(QStringLiteral("ColorTrendsetGroup_5000000000_OpenState")) && keys.size() == 2,
             qPrintable(QStringLiteral("keys on disk: ") + keys.join(QStringLiteral(", "))));
}

void TestSettings::paletteCellKeys_data()
{
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("key");

    // QPoint takes column then row, while the key names row then column.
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
        // Two keys only: this cell's Entry and its Selected flag.
        QCOMPARE(raw->childKeys().size(), 2);
        // The entry is stored as ItemIndex's own text form.
        QCOMPARE(raw->value(key + QLatin1String(".Entry")).toString(), written.toString());
        QCOMPARE(raw->value(key + QLatin1String(".Selected")).toBool(), true);
    }
    // Palette writes touch no collection group, although the entry names collectionA.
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

    // Diagonal cells such as (0,0) transpose to themselves, so only off-diagonal cells prove that
    // row and column are not swapped.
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
    // Overwrites a filled cell with an unfilled index, which must remove its key instead of
    // storing the index.
    Settings::setMyPaletteEntry(paletteCell, itemIndex(collectionA, 7, rowId));

    QVERIFY2(!openRaw(myPalette)->contains(QStringLiteral("(0,5).Entry")), "the cell's key must be removed");
    const DB::ItemIndex read = Settings::myPaletteEntry(paletteCell);
    // A cleared cell reads as a null collection with pageId and rowId -1.
    QCOMPARE(read.collection, QUuid());
    QCOMPARE(read.pageId, qint64(-1));
    QCOMPARE(read.rowId, qint64(-1));
    // Removing one cell's key leaves the other cells as they were.
    QCOMPARE(Settings::myPaletteEntry(otherCell).rowId, qint64(43));

    // Unfilled on an empty cell writes nothing either.
    Settings::setMyPaletteEntry(QPoint(3, 3), itemIndex(collectionA, 7, rowId));
    // An unfilled index on a cell that never had a key leaves the file without one.
    QVERIFY(!openRaw(myPalette)->contains(QStringLiteral("(3,3).Entry")));
}

void TestSettings::paletteEntryStoredText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QUuid>("collection");
    QTest::addColumn<qint64>("rowId");

    QTest::newRow("as written") << itemIndex(collectionA, 7, 42).toString() << collectionA << qint64(42);
    // Lower-casing the stored text makes it fail to parse, so the cell reads as empty.
    QTest::newRow("lower-case prefix") << itemIndex(collectionA, 7, 42).toString().toLower() << QUuid() << qint64(-1);
    QTest::newRow("garbage") << QStringLiteral("\x01\x02 garbage") << QUuid() << qint64(-1);
    QTest::newRow("empty") << QString() << QUuid() << qint64(-1);
}

void TestSettings::paletteEntryStoredText()
{
    QFETCH(QString, stored);
    QFETCH(QUuid, collection);
    QFETCH(qint64, rowId);

    // Set through a temporary that syncs before the getter runs.
    openRaw(myPalette)->setValue(QStringLiteral("(0,5).Entry"), stored);
    const DB::ItemIndex read = Settings::myPaletteEntry(paletteCell);
    QCOMPARE(read.collection, collection);
    QCOMPARE(read.rowId, rowId);
}

void TestSettings::paletteSelection()
{
    const QString key = QStringLiteral("(0,5).Selected");

    // On a cell that was never selected, false writes nothing.
    Settings::setMyPaletteSelected(paletteCell, false);
    QVERIFY2(!openRaw(myPalette)->contains(key), "deselecting a cell must not write a key");
    QCOMPARE(Settings::isMyPaletteSelected(paletteCell), false);

    Settings::setMyPaletteSelected(paletteCell, true);
    // Only a selected cell has a key, and its value is true.
    QCOMPARE(openRaw(myPalette)->value(key).toBool(), true);
    QCOMPARE(Settings::isMyPaletteSelected(paletteCell), true);

    Settings::setMyPaletteSelected(paletteCell, false);
    // Deselecting removes the key instead of writing false.
    QVERIFY2(!openRaw(myPalette)->contains(key), "deselecting a selected cell must remove its key");
    QCOMPARE(Settings::isMyPaletteSelected(paletteCell), false);
}

void TestSettings::hostApplicationName_data()
{
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<QString>("name");

    // The resulting name is the bare application name, or that name, a dot and the host. An empty
    // host goes back to the bare name, even after a host was set.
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

    // Applied in order, so the last name given decides the result.
    for (const QString &host : hosts)
        setHostApplicationName(host);
    // settingsApplicationName is the value openRaw and the sandbox's path both use.
    QCOMPARE(settingsApplicationName, name);
}

void TestSettings::hostApplicationNameChangesFile()
{
    const QString bareFile = m_sandbox->iniFilePath();
    // The file is named after the bare application name inside the organization's folder.
    QVERIFY(bareFile.endsWith(QLatin1String("/Delvo Prane/Chromary.ini")));

    setHostApplicationName(QStringLiteral("Revit"));
    const QString hostFile = m_sandbox->iniFilePath();
    QVERIFY(hostFile.endsWith(QLatin1String("/Delvo Prane/Chromary.Revit.ini")));
    // Written at once, outside a session, and into the host's file.
    Settings::setSegmentIndex(collectionA, 9);

    QVERIFY2(QFileInfo::exists(hostFile), qPrintable(hostFile + QStringLiteral(" was not written")));
    // Nothing had been written before the host was named, so the bare file never came into being.
    QVERIFY2(!QFileInfo::exists(bareFile), "the bare application's file must stay untouched");
    QCOMPARE(Settings::segmentIndex(collectionA), 9);

    setHostApplicationName(QString());
    // Back to the bare file, which holds no value, so the default 1 is read; switching to the host
    // again finds 9.
    QCOMPARE(Settings::segmentIndex(collectionA), 1);
    setHostApplicationName(QStringLiteral("Revit"));
    QCOMPARE(Settings::segmentIndex(collectionA), 9);
}

// Navigation keys set while a picker is open reach the file in one batch,
// at the latest when the session closes; until then reads come from memory.
void TestSettings::sessionBatchesNavigation_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("stored");

    QTest::newRow("SegmentIndex") << "SegmentIndex" << QVariant(5) << "5";
    QTest::newRow("MoodFilter") << "MoodFilter" << QVariant(3) << "3";
    QTest::newRow("ExteriorColors") << "ExteriorColors" << QVariant(true) << "true";
    QTest::newRow("ShowMto") << "ShowMto" << QVariant(true) << "true";
    QTest::newRow("PageIndex") << "PageIndex" << QVariant(250) << "250";
    QTest::newRow("RowIndex") << "RowIndex" << QVariant(4) << "4";
    QTest::newRow("TabPageIndex") << "TabPageIndex" << QVariant(8) << "8";
    QTest::newRow("SchemeKind") << "SchemeKind" << QVariant(9) << "9";
    QTest::newRow("SchemeNeutralSubKind") << "SchemeNeutralSubKind" << QVariant(8) << "8";
    QTest::newRow("HostApplicationPID") << "HostApplicationPID" << QVariant(qint64(5000000000)) << "5000000000";
    // Unlike the other MyPalette keys, the background color, changed by a slider, is batched like
    // navigation.
    QTest::newRow("MyPaletteFullBackgroundColor, a slider")
        << "MyPaletteFullBackgroundColor" << QVariant(90) << "90";
}

void TestSettings::sessionBatchesNavigation()
{
    QFETCH(QString, key);
    QFETCH(QVariant, written);
    QFETCH(QString, stored);

    // Palette keys are written at once, so the file exists and the stamp below has content to
    // compare.
    Settings::setMyPaletteSaveFileFormat(1); // a file to start from
    const FileStamp before = FileStamp::of(m_sandbox->iniFilePath());
    QVERIFY(!before.bytes.isEmpty());
    {
        Session session;
        writeKey(key, written);
        // The pending value is served from memory.
        QCOMPARE(readKey(key), written);
        // Same bytes, inode and modification time: the file was not touched at all.
        QVERIFY2(FileStamp::of(m_sandbox->iniFilePath()) == before, "a navigation change was written at once");
    }
    // The session has closed here, which must have written the batch.
    const auto disk = onDisk(groupOf(key, collectionA));
    QCOMPARE(disk->value(key).toString(), stored);
    // The batched write keeps keys that were already in the file.
    QCOMPARE(onDisk(myPalette)->value(QStringLiteral("MyPaletteSaveFileFormat")).toInt(), 1);
}

void TestSettings::sessionWritesPaletteAtOnce_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("stored"); // empty: the key must be gone

    const QString entry = itemIndex(collectionA, 7, 42).toString();
    QTest::newRow("chip filled") << "(0,5).Entry" << QVariant(entry) << entry;
    QTest::newRow("chip emptied") << "(0,5).Entry" << QVariant() << QString();
    QTest::newRow("cell selected") << "(0,5).Selected" << QVariant(true) << "true";
    QTest::newRow("cell deselected") << "(0,5).Selected" << QVariant(false) << QString();
    QTest::newRow("MyPaletteGridVisible") << "MyPaletteGridVisible" << QVariant(false) << "false";
    QTest::newRow("MyPaletteSaveFileFormat") << "MyPaletteSaveFileFormat" << QVariant(1) << "1";
    QTest::newRow("MyPaletteLastSavePath") << "MyPaletteLastSavePath" << QVariant(QStringLiteral("/home/ann/p.xml"))
                                           << "/home/ann/p.xml";
    QTest::newRow("MyPaletteDescription") << "MyPaletteDescription" << QVariant(QStringLiteral("Kitchen"))
                                          << "Kitchen";
}

// A palette edit must survive a crash of the host while the picker is open.
void TestSettings::sessionWritesPaletteAtOnce()
{
    QFETCH(QString, key);
    QFETCH(QVariant, written);
    QFETCH(QString, stored);

    // The cell starts filled and selected, so that emptying and deselecting
    // have something to remove.
    Settings::setMyPaletteEntry(paletteCell, itemIndex(collectionB, 1, 2));
    Settings::setMyPaletteSelected(paletteCell, true);

    // The session lasts to the end of the function, so every check below runs while it is open.
    Session session;
    // A pending navigation value, which the palette write must carry to disk along with it
    // (checked at the end).
    Settings::setPageIndex(collectionA, 12); // pending navigation goes along
    // An invalid written value becomes a default ItemIndex, which is unfilled, so the cell's key
    // must be removed.
    if (key.endsWith(QLatin1String(".Entry")))
        Settings::setMyPaletteEntry(paletteCell, written.isValid() ? DB::ItemIndex::fromString(written.toString())
                                                                   : DB::ItemIndex());
    else if (key.endsWith(QLatin1String(".Selected")))
        Settings::setMyPaletteSelected(paletteCell, written.toBool());
    else
        writeKey(key, written);

    // Read while the session is still open: the palette write must already be on disk.
    const auto disk = onDisk(myPalette);
    if (stored.isEmpty())
        QVERIFY2(!disk->contains(key), qPrintable(key + QStringLiteral(" is still on disk")));
    else
        QCOMPARE(disk->value(key).toString(), stored);
    QCOMPARE(onDisk(collectionA.toString())->value(QStringLiteral("PageIndex")).toInt(), 12);
}

void TestSettings::writesTogetherWriteOnceAtTheEnd_data()
{
    QTest::addColumn<int>("depth");

    QTest::newRow("one scope") << 1;
    QTest::newRow("nested scopes: the outer one writes") << 2;
}

// Clearing My palette changes 24 cells: one write for all of them, made
// before the action returns.
void TestSettings::writesTogetherWriteOnceAtTheEnd()
{
    QFETCH(int, depth);
    // Written before the session opens, so the file exists and the stamp has content.
    Settings::setMyPaletteEntry(paletteCell, itemIndex(collectionB, 1, 2));
    Session session;
    const FileStamp before = FileStamp::of(m_sandbox->iniFilePath());
    {
        // Owned through unique_ptr in a vector so that pop_back can close the scopes one at a
        // time, innermost first.
        std::vector<std::unique_ptr<Settings::WritesTogether>> scopes;
        for (int i = 0; i < depth; ++i)
            scopes.push_back(std::make_unique<Settings::WritesTogether>());
        // 4 rows by 6 columns is the 24 cells. The rowId 10 * row + column + 1 runs from 1 to 36,
        // all filled.
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 6; ++column)
                Settings::setMyPaletteEntry(QPoint(column, row), itemIndex(collectionA, 3, 10 * row + column + 1));
        }
        // With depth 2 this closes the inner scope only; with depth 1 the loop does not run.
        while (scopes.size() > 1) {
            scopes.pop_back();
            QVERIFY2(FileStamp::of(m_sandbox->iniFilePath()) == before, "written before the outer scope ended");
        }
        // The last scope is still alive here.
        QVERIFY2(FileStamp::of(m_sandbox->iniFilePath()) == before, "written while the scope lives");
    }
    // The scope has ended but the session is still open, so this proves the scope's write did not
    // wait for the session.
    const auto disk = onDisk(myPalette);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column)
            QCOMPARE(disk->value(QStringLiteral("(%1,%2).Entry").arg(row).arg(column)).toString(),
                     itemIndex(collectionA, 3, 10 * row + column + 1).toString());
    }
}

// The settings traffic of a long roll through the cards: no call writes.
void TestSettings::sessionRollsWithoutWriting()
{
    // Both written at once, before the stamp is taken.
    Settings::setLastUsedCollection(collectionB);
    Settings::setPageIndex(collectionA, 1);
    const FileStamp before = FileStamp::of(m_sandbox->iniFilePath());
    {
        Session session;
        for (int page = 2; page <= 200; ++page) {
            // Served from the cache, as set up by the last iteration.
            const QUuid collection = Settings::lastUsedCollection();
            // The previous iteration's page, read back from memory.
            QCOMPARE(Settings::pageIndex(collectionA), page - 1);
            Settings::moodFilter(collectionA);
            Settings::exteriorColors(collectionA);
            Settings::setSegmentIndex(collectionA, page % 12 + 1);
            Settings::setPageIndex(collectionA, page);
            Settings::setRowIndex(collectionA, page % 7 + 1);
            // The same collection is written back on each turn and changes only on the last, page
            // 200.
            Settings::setLastUsedCollection(page == 200 ? collectionA : collection);
        }
        // About 800 setter calls and no write while the session is open.
        QVERIFY2(FileStamp::of(m_sandbox->iniFilePath()) == before, "the roll wrote the file");
    }
    const auto disk = onDisk(collectionA.toString());
    QCOMPARE(disk->value(QStringLiteral("PageIndex")).toInt(), 200);
    // 200 % 12 + 1 is 9.
    QCOMPARE(disk->value(QStringLiteral("SegmentIndex")).toInt(), 200 % 12 + 1);
    // 200 % 7 + 1 is 5.
    QCOMPARE(disk->value(QStringLiteral("RowIndex")).toInt(), 200 % 7 + 1);
    // The last-used collection reaches the file in the same batch, braced, at the top level.
    QCOMPARE(onDisk()->value(QStringLiteral("UuidOfLastUsedCollection")).toString(),
             collectionA.toString(QUuid::WithBraces));
}

// Once the user pauses, the batch is written without waiting for the close.
void TestSettings::sessionWritesOncePaused()
{
    Settings::setPageIndex(collectionA, 1);
    Session session;
    for (int page = 2; page <= 5; ++page)
        Settings::setPageIndex(collectionA, page);
    // Event processing alone must not write; the next line still sees the value from before the
    // session.
    QCoreApplication::processEvents(); // one turn of the loop is no pause
    QCOMPARE(onDisk(collectionA.toString())->value(QStringLiteral("PageIndex")).toInt(), 1);
    // Polls for up to 5000 ms until the paused batch reaches the disk.
    QTRY_COMPARE_WITH_TIMEOUT(onDisk(collectionA.toString())->value(QStringLiteral("PageIndex")).toInt(), 5, 5000);
}

// Navigation that never pauses is still written every few seconds, so a
// crash loses only the last moments of it.
void TestSettings::sessionWritesWhileNavigationGoesOn()
{
    Settings::setPageIndex(collectionA, 1);
    Session session;
    QElapsedTimer clock;
    clock.start();
    int page = 1;
    int onDiskPage = 1;
    // A write every 50 ms never leaves a pause. The loop ends at 4500 ms or as soon as the copy
    // shows a new page.
    while (clock.elapsed() < 4500 && onDiskPage == 1) {
        Settings::setPageIndex(collectionA, ++page);
        QTest::qWait(50);
        // Each onDisk call makes a new copy, so a long run leaves many files in m_copies.
        onDiskPage = onDisk(collectionA.toString())->value(QStringLiteral("PageIndex")).toInt();
    }
    QVERIFY2(onDiskPage > 1, qPrintable(QStringLiteral("nothing written in %1 ms of steady navigation")
                                             .arg(clock.elapsed())));
}

void TestSettings::sessionsNest()
{
    // Held in an optional so the outer session can be closed in the middle of the test with reset.
    std::optional<Session> outer;
    outer.emplace();
    {
        Session inner;
        Settings::setPageIndex(collectionA, 7);
    }
    // Closing the inner session writes what was pending, although the outer one is still open.
    QCOMPARE(onDisk(collectionA.toString())->value(QStringLiteral("PageIndex")).toInt(), 7);

    const FileStamp before = FileStamp::of(m_sandbox->iniFilePath());
    Settings::setRowIndex(collectionA, 3);
    // The outer session still batches once the inner one has written.
    QVERIFY2(FileStamp::of(m_sandbox->iniFilePath()) == before, "the outer session wrote at once");
    outer.reset();
    QCOMPARE(onDisk(collectionA.toString())->value(QStringLiteral("RowIndex")).toInt(), 3);
}

// The host names itself while a session holds the bare application's file:
// what was pending goes to that file, what follows to the host's.
void TestSettings::sessionFollowsHostName()
{
    Session session;
    const QString bareFile = m_sandbox->iniFilePath();
    // Pending in the batch of the bare application's file.
    Settings::setSegmentIndex(collectionA, 3);

    setHostApplicationName(QStringLiteral("Revit"));
    const QString hostFile = m_sandbox->iniFilePath();
    QVERIFY(hostFile != bareFile);
    // The host's file holds nothing yet, so the default is read and the pending 3 does not show
    // through.
    QCOMPARE(Settings::segmentIndex(collectionA), 1);
    Settings::setSegmentIndex(collectionA, 4);
    // Writes what is pending without closing the session.
    Settings::flush();

    // Checked in the raw bytes, because openRaw and onDisk now open the host's file.
    QVERIFY(FileStamp::of(bareFile).bytes.contains("SegmentIndex=3"));
    QCOMPARE(onDisk(collectionA.toString())->value(QStringLiteral("SegmentIndex")).toInt(), 4);
}

// A test moving the settings to a new folder lets go of the open file.
void TestSettings::sessionReleasedForNewLocation()
{
    Session session;
    Settings::setSegmentIndex(collectionA, 3);
    const QString firstFile = m_sandbox->iniFilePath();

    // A second sandbox moves the settings while m_sandbox is alive, and is destroyed at the end of
    // this function before cleanup runs.
    Testing::SettingsSandbox second;
    // The new location has no value yet, so the default comes back.
    QCOMPARE(Settings::segmentIndex(collectionA), 1);
    Settings::setSegmentIndex(collectionA, 6);
    Settings::flush();

    QVERIFY(FileStamp::of(second.iniFilePath()).bytes.contains("SegmentIndex=6"));
    // The value pending before the move went to the first file.
    QVERIFY(FileStamp::of(firstFile).bytes.contains("SegmentIndex=3"));
}

// A file that cannot be written loses nothing the picker holds, says
// nothing, and takes the values once it can be written again.
void TestSettings::sessionSurvivesUnwritableFile()
{
    Settings::setPageIndex(collectionA, 1);
    const QString path = m_sandbox->iniFilePath();
    // Collects log messages so the test can check that the failed writes say nothing.
    Testing::MessageLog log;
    {
        Session session;
        // Read once the session is open, so it now holds the value.
        QCOMPARE(Settings::pageIndex(collectionA), 1);

        // A folder in the file's place: neither root nor anyone can write it.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        Settings::setPageIndex(collectionA, 9);
        Settings::setMyPaletteEntry(paletteCell, itemIndex(collectionA, 7, 42));
        // This flush cannot write, and it must drop nothing pending.
        Settings::flush();
        QCOMPARE(Settings::pageIndex(collectionA), 9);
        // The palette entry's immediate write failed, yet the session still returns it.
        QCOMPARE(Settings::myPaletteEntry(paletteCell).rowId, qint64(42));

        // The path is free again, so the session's close can write.
        QVERIFY(QDir().rmdir(path));
        // A new value while writable again. At the close, the values whose writes failed must
        // reach the file together with it.
        Settings::setRowIndex(collectionA, 2);
    }
    // No message at all, not even for the failed writes.
    QCOMPARE(log.lines(), QStringList());
    QCOMPARE(onDisk(collectionA.toString())->value(QStringLiteral("PageIndex")).toInt(), 9);
    QCOMPARE(onDisk(collectionA.toString())->value(QStringLiteral("RowIndex")).toInt(), 2);
    QCOMPARE(onDisk(myPalette)->value(QStringLiteral("(0,5).Entry")).toString(),
             itemIndex(collectionA, 7, 42).toString());
}

// Runs under a QCoreApplication, whose event loop drives the session's timed writes.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
