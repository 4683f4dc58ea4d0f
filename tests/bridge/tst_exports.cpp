// Loads the built add-on library the way the host does and calls its two
// exports on raw records. The start-up runs once per process, so the cases
// are steps of one story and run in their declared order: a start-up that
// fails, one that succeeds once a collection exists, then the texts.

#include "CollectionFileBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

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
    void pickerSettingsOnDiskBeforeReturn();
    void startUpRunsOnlyOnce();
    void texts_data();
    void texts();
    void keyReadStopsAtTheFieldsEnd();
    void nullRecords();

private:
    QString databaseFile() const;
    // The settings file as another process reads it now: a copy under a new
    // name, so that Qt's in-process cache of the file cannot answer.
    QVariant onDisk(const QString &key);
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

QVariant tst_Exports::onDisk(const QString &key)
{
    static int copies = 0;
    const QString copy = m_share.filePath(QStringLiteral("settings-copy%1.ini").arg(++copies));
    QFile::copy(m_settings.path() + QStringLiteral("/Delvo Prane/Chromary.Revit.ini"), copy);
    return QSettings(copy, QSettings::IniFormat).value(key);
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

// While the picker runs, a My palette change is on disk at once and a
// navigation change waits; by the time the export returns both are there.
void tst_Exports::pickerSettingsOnDiskBeforeReturn()
{
    const QString group = collectionUuid.toString(QUuid::WithBraces) + QLatin1Char('/');
    const QString gridKey = QStringLiteral("MyPalette/MyPaletteGridVisible");
    QVariant gridDuring;
    QVariant pageDuring;
    bool pickerSeen = false;

    // Polled: the picker appears only once the export has started it.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QWidget *main = dialog ? dialog->findChild<QWidget *>(QStringLiteral("MainWidget")) : nullptr;
        if (!main)
            return;
        poll.stop();
        pickerSeen = true;
        if (auto *grid = main->findChild<QAbstractButton *>(QStringLiteral("gridButton"))) {
            QTest::mouseClick(grid, Qt::LeftButton);
            gridDuring = onDisk(gridKey);
        }
        QMetaObject::invokeMethod(main, "pageChangedInteractively", Qt::DirectConnection, Q_ARG(int, 3));
        pageDuring = onDisk(group + QStringLiteral("PageIndex"));
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    poll.start();

    QByteArray picker(pickerRecordSize, char(fill));
    const QByteArray before = picker;
    QCOMPARE(m_showPicker(picker.data()), 1);
    QVERIFY2(pickerSeen, "the picker never came up");
    QCOMPARE(picker, before);

    QCOMPARE(gridDuring.toString(), QStringLiteral("false"));
    QVERIFY2(pageDuring.toString() != QLatin1String("3"), "the navigation change was written at once");
    QCOMPARE(onDisk(group + QStringLiteral("PageIndex")).toString(), QStringLiteral("3"));
    QCOMPARE(onDisk(gridKey).toString(), QStringLiteral("false"));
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

void tst_Exports::keyReadStopsAtTheFieldsEnd()
{
    // GIVEN a record without a single zero unit, ending where the readable
    // memory ends: any read past it ends this process
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    void *mapping = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    QVERIFY(mapping != MAP_FAILED);
    auto *pages = static_cast<unsigned char *>(mapping);
    QCOMPARE(mprotect(pages + page, page, PROT_NONE), 0);
    unsigned char *record = pages + page - textRecordSize;
    const QString key = repeated(QStringLiteral("k"), 256);
    std::memcpy(record, key.utf16(), textFieldOffset);
    std::memset(record + textFieldOffset, fill, textRecordSize - textFieldOffset);

    // WHEN the text of that key is asked for
    const int result = m_getText(record);

    // THEN the key ended with its field and came back cut to 255 units
    const QByteArray text(reinterpret_cast<const char *>(record + textFieldOffset), textRecordSize - textFieldOffset);
    munmap(mapping, 2 * page);
    QCOMPARE(result, 1);
    QCOMPARE(text, expectedField(repeated(QStringLiteral("k"), 255)));
}

void tst_Exports::nullRecords()
{
    QCOMPARE(m_getText(nullptr), 0);
    QCOMPARE(m_showPicker(nullptr), 0);
}

QTEST_MAIN(tst_Exports)
#include "tst_exports.moc"
