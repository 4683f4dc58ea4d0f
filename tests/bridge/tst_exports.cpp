// Loads the built add-on library the way the host does and calls its two
// exports on raw records. The start-up runs once per process, so the cases
// are steps of one story and run in their declared order: a start-up that
// fails, one that succeeds once a collection exists, then the texts.

#include "CollectionFileBuilder.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <dlfcn.h>

namespace {

const int pickerRecordSize = 524;
const int textRecordSize = 1024;
const int textFieldOffset = 512;
const unsigned char fill = 0xCD;

using Export = int (*)(void *);

const QUuid collectionUuid(QStringLiteral("{5d7c2a9e-8f1b-4c3a-9e2d-7a6b5c4d3e2f}"));

QString repeated(const QString &unit, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

// What a text field must hold after a write of text: the units, a zero,
// and the fill pattern after it.
QByteArray expectedField(const QString &text)
{
    QByteArray field(512, char(fill));
    std::memcpy(field.data(), text.utf16(), size_t(text.size()) * 2);
    field[text.size() * 2] = 0;
    field[text.size() * 2 + 1] = 0;
    return field;
}

QByteArray textRecord(const QString &key)
{
    QByteArray record(textRecordSize, char(fill));
    const int units = qMin<int>(key.size(), 256);
    std::memcpy(record.data(), key.utf16(), size_t(units) * 2);
    if (units < 256) {
        record[units * 2] = 0;
        record[units * 2 + 1] = 0;
    }
    return record;
}

} // namespace

class tst_Exports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedStartUpLeavesRecordsAlone();
    void startUpSucceedsOnceACollectionExists();
    void startUpRunsOnlyOnce();
    void texts_data();
    void texts();
    void nullRecords();

private:
    QString databaseFile() const;
    int callText(QByteArray &record) { return m_getText(record.data()); }

    QTemporaryDir m_share;
    QTemporaryDir m_settings;
    Export m_showPicker = nullptr;
    Export m_getText = nullptr;
};

QString tst_Exports::databaseFile() const
{
    return m_share.path() + QStringLiteral("/Delvo Prane/Chromary/SQLite/Contents/Resources/bridge.db");
}

void tst_Exports::initTestCase()
{
    QVERIFY(m_share.isValid() && m_settings.isValid());
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_share.path()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    QVERIFY(QDir().mkpath(QFileInfo(databaseFile()).path()));

    void *library = dlopen(CHROMARY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library, dlerror());
    m_showPicker = reinterpret_cast<Export>(dlsym(library, "ShowPickerDialog"));
    m_getText = reinterpret_cast<Export>(dlsym(library, "GetLocalizedString"));
    QVERIFY(m_showPicker && m_getText);
}

void tst_Exports::failedStartUpLeavesRecordsAlone()
{
    // GIVEN a database folder without a collection file
    QByteArray text = textRecord(QStringLiteral("revit.selectcolor.button"));
    const QByteArray textBefore = text;
    QByteArray picker(pickerRecordSize, char(fill));
    std::memcpy(picker.data(), "HOSTDATA", 8);
    const QByteArray pickerBefore = picker;

    // THEN both exports fail without touching a byte, every time
    for (int attempt = 0; attempt < 2; ++attempt) {
        QCOMPARE(callText(text), 0);
        QCOMPARE(text, textBefore);
        QCOMPARE(m_showPicker(picker.data()), 0);
        QCOMPARE(picker, pickerBefore);
    }
}

void tst_Exports::startUpSucceedsOnceACollectionExists()
{
    {
        Velmar::Fixtures::CollectionFileBuilder file(databaseFile());
        QVERIFY(file.isOk());
        file.addCollection(1, collectionUuid, QStringLiteral("Bridge"), 1);
        file.enableCollection(1);
        file.addLocale(1, QStringLiteral("revit.selectcolor.button"), QStringLiteral("Use this colour"));
        file.addLocale(1, QStringLiteral("text.254"), repeated(QStringLiteral("a"), 254));
        file.addLocale(1, QStringLiteral("text.255"), repeated(QStringLiteral("b"), 255));
        file.addLocale(1, QStringLiteral("text.300"), repeated(QStringLiteral("c"), 300));
        // U+1F3A8 takes units 255 and 256: a cut after 255 would split it.
        file.addLocale(1, QStringLiteral("text.pair.across.cut"),
                       repeated(QStringLiteral("d"), 254) + QString::fromUcs4(U"\U0001F3A8") + QStringLiteral("e"));
        file.addLocale(1, QStringLiteral("text.pair.before.cut"),
                       repeated(QStringLiteral("f"), 253) + QString::fromUcs4(U"\U0001F3A8") + QStringLiteral("gg"));
        QVERIFY(file.finish());
    }

    QByteArray text = textRecord(QStringLiteral("revit.selectcolor.button"));
    QCOMPARE(callText(text), 1);
    QCOMPARE(text.mid(textFieldOffset), expectedField(QStringLiteral("Use this colour")));
    QCOMPARE(text.left(textFieldOffset), textRecord(QStringLiteral("revit.selectcolor.button")).left(textFieldOffset));
}

void tst_Exports::startUpRunsOnlyOnce()
{
    // A second start-up would find no collection now and fail.
    QVERIFY(QFile::remove(databaseFile()));
    QByteArray text = textRecord(QStringLiteral("unknown.key"));
    QCOMPARE(callText(text), 1);
    QCOMPARE(text.mid(textFieldOffset), expectedField(QStringLiteral("unknown.key")));
}

void tst_Exports::texts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString pair = QString::fromUcs4(U"\U0001F3A8");
    QTest::newRow("known key") << QStringLiteral("revit.selectcolor.button") << QStringLiteral("Use this colour");
    QTest::newRow("unknown key comes back") << QStringLiteral("revit.ribbon.panelname")
                                            << QStringLiteral("revit.ribbon.panelname");
    QTest::newRow("empty key") << QString() << QString();
    QTest::newRow("254 units whole") << QStringLiteral("text.254") << repeated(QStringLiteral("a"), 254);
    QTest::newRow("255 units whole") << QStringLiteral("text.255") << repeated(QStringLiteral("b"), 255);
    QTest::newRow("300 units cut at 255") << QStringLiteral("text.300") << repeated(QStringLiteral("c"), 255);
    QTest::newRow("pair across the cut left out") << QStringLiteral("text.pair.across.cut")
                                                  << repeated(QStringLiteral("d"), 254);
    QTest::newRow("pair before the cut kept") << QStringLiteral("text.pair.before.cut")
                                              << repeated(QStringLiteral("f"), 253) + pair;
    // U+FEFF first is a unit of the key, not a byte-order mark to drop.
    QTest::newRow("unknown key led by U+FEFF comes back whole") << QChar(0xfeff) + QStringLiteral("no.such.key")
                                                                << QChar(0xfeff) + QStringLiteral("no.such.key");
    QTest::newRow("unterminated key read to the field's end")
        << repeated(QStringLiteral("k"), 256) << repeated(QStringLiteral("k"), 255);
}

void tst_Exports::texts()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QByteArray text = textRecord(key);
    QCOMPARE(callText(text), 1);
    QCOMPARE(text.mid(textFieldOffset), expectedField(expected));
}

void tst_Exports::nullRecords()
{
    QCOMPARE(m_getText(nullptr), 0);
    QCOMPARE(m_showPicker(nullptr), 0);
}

QTEST_MAIN(tst_Exports)
#include "tst_exports.moc"
