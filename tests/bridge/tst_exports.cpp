// Loads the built add-on library the way a Qt host does and calls its two
// exports on raw records. The start-up runs once per process, so the cases
// are steps of one story and run in their declared order: a start-up that
// fails, one that succeeds once a collection exists, pickers, then the
// texts. The pickers need a screen: the suite runs on a virtual X server.

#include "CollectionFileBuilder.h"
#include "HostCallLimits.h"
#include "WatchedExport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPalette>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

const int pickerRecordSize = 524;
const int textRecordSize = 1024;
const int textFieldOffset = 512;
const unsigned char fill = 0xCD;

// A call that hangs fails its case by name instead of hanging the suite.
using Export = Velmar::Testing::WatchedExport;

const QUuid collectionUuid(QStringLiteral("{5d7c2a9e-8f1b-4c3a-9e2d-7a6b5c4d3e2f}"));
const QUuid otherCollectionUuid(QStringLiteral("{8e1d4b2c-3a5f-4d6e-b7c8-9f0a1b2c3d4e}"));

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

QByteArray pickerRecord()
{
    QByteArray record(pickerRecordSize, char(fill));
    std::memcpy(record.data(), "HOSTDATA", 8);
    return record;
}

// Every picker dialog shown now.
QList<QDialog *> openPickers()
{
    QList<QDialog *> pickers;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && dialog->findChild<QWidget *>(QStringLiteral("MainWidget")))
            pickers << dialog;
    }
    return pickers;
}

// A receiver of posted events that counts them.
class PostedEventCounter : public QObject
{
public:
    static QEvent::Type type() { return static_cast<QEvent::Type>(QEvent::User + 17); }
    int count = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != type())
            return QObject::event(event);
        ++count;
        return true;
    }
};

// Whatever reaches the process's standard error while alive, at the
// descriptor: Qt's default output and anything written directly.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        if (pipe(m_pipe) == 0) {
            fcntl(m_pipe[0], F_SETFL, O_NONBLOCK);
            dup2(m_pipe[1], STDERR_FILENO);
        }
    }
    ~StderrCapture() { restore(); }
    QByteArray restore()
    {
        if (m_saved < 0)
            return m_text;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
        close(m_pipe[1]);
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(m_pipe[0], buffer, sizeof buffer)) > 0)
            m_text.append(buffer, int(got));
        close(m_pipe[0]);
        return m_text;
    }

private:
    int m_saved = -1;
    int m_pipe[2] = {-1, -1};
    QByteArray m_text;
};

// Qt messages while alive, whatever handler was installed before.
class QtMessageCount
{
public:
    QtMessageCount()
    {
        s_count = 0;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) { ++s_count; });
    }
    ~QtMessageCount() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    static inline std::atomic<int> s_count {0};
    QtMessageHandler m_previous = nullptr;
};

// The host's own handler hands every message on to QtTest's.
QtMessageHandler testMessageHandler = nullptr;
void hostMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (testMessageHandler)
        testMessageHandler(type, context, text);
}

// What a Qt host set up for itself before it loaded the library, and must
// find as it left it.
struct HostQtState
{
    QStringList libraryPaths;
    QString applicationName;
    QString organizationName;
    QString organizationDomain;
    QString applicationVersion;
    QString styleName;
    QPalette palette;
    QFont font;
    bool quitOnLastWindowClosed = true;
    QtMessageHandler messageHandler = nullptr;

    static HostQtState now()
    {
        HostQtState state;
        state.libraryPaths = QCoreApplication::libraryPaths();
        state.applicationName = QCoreApplication::applicationName();
        state.organizationName = QCoreApplication::organizationName();
        state.organizationDomain = QCoreApplication::organizationDomain();
        state.applicationVersion = QCoreApplication::applicationVersion();
        state.styleName = QApplication::style()->name();
        state.palette = QApplication::palette();
        state.font = QApplication::font();
        state.quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
        // Read by putting it back at once.
        state.messageHandler = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(state.messageHandler);
        return state;
    }
};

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
    void settingsChangedBetweenPickersShowInTheNext();
    void nestedCallsInsideThePicker();
    void otherThreadsAreTurnedAway();
    void hostQtStateLeftAlone();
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

    QString settingsFile() const;
    QString hostPluginFolder() const { return QDir(m_share.path()).canonicalPath() + QStringLiteral("/host-plugins"); }
    // Calls ShowPickerDialog on the record; inside runs in the picker once
    // it is shown, which is then cancelled. The export's result.
    int runPicker(QByteArray &record, const std::function<void(QDialog *)> &inside = {});

    QTemporaryDir m_share;
    QTemporaryDir m_settings;
    HostQtState m_hostState;
    Export m_showPicker;
    Export m_getText;
};

QString tst_Exports::databaseFile() const
{
    return m_share.path() + QStringLiteral("/Delvo Prane/Chromary/SQLite/Contents/Resources/bridge.db");
}

QString tst_Exports::settingsFile() const
{
    return m_settings.path() + QStringLiteral("/Delvo Prane/Chromary.Revit.ini");
}

int tst_Exports::runPicker(QByteArray &record, const std::function<void(QDialog *)> &inside)
{
    // Polled: the picker appears only once the export has started it.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        const QList<QDialog *> pickers = openPickers();
        if (pickers.isEmpty())
            return;
        poll.stop();
        if (inside)
            inside(pickers.first());
        QMetaObject::invokeMethod(pickers.first(), "reject", Qt::QueuedConnection);
    });
    poll.start();
    return m_showPicker(record.data());
}

QVariant tst_Exports::onDisk(const QString &key)
{
    static int copies = 0;
    const QString copy = m_share.filePath(QStringLiteral("settings-copy%1.ini").arg(++copies));
    QFile::copy(settingsFile(), copy);
    return QSettings(copy, QSettings::IniFormat).value(key);
}

void tst_Exports::initTestCase()
{
    QVERIFY(m_share.isValid() && m_settings.isValid());
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_share.path()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    QVERIFY(QDir().mkpath(QFileInfo(databaseFile()).path()));

    // A host with a set-up of its own, as real Qt hosts have.
    // Qt keeps only folders that exist.
    QVERIFY(QDir().mkpath(hostPluginFolder()));
    QCoreApplication::addLibraryPath(hostPluginFolder());
    QCoreApplication::setApplicationName(QStringLiteral("Host Application"));
    QCoreApplication::setOrganizationName(QStringLiteral("Host Maker"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("host.example"));
    QCoreApplication::setApplicationVersion(QStringLiteral("7.1"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    QApplication::setPalette(palette);
    QFont font = QApplication::font();
    font.setPointSize(17);
    QApplication::setFont(font);
    QGuiApplication::setQuitOnLastWindowClosed(true);
    testMessageHandler = qInstallMessageHandler(hostMessageHandler);
    m_hostState = HostQtState::now();

    void *library = dlopen(CHROMARY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library, dlerror());
    m_showPicker = Export(reinterpret_cast<Export::Function>(dlsym(library, "ShowPickerDialog")), "ShowPickerDialog");
    m_getText = Export(reinterpret_cast<Export::Function>(dlsym(library, "GetLocalizedString")), "GetLocalizedString");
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
        file.addLocale(1, QStringLiteral("color.palette.caption"), QStringLiteral("Bridge picker"));
        file.addCollection(2, otherCollectionUuid, QStringLiteral("Other"), 2);
        file.enableCollection(2);
        file.addLocale(2, QStringLiteral("color.palette.caption"), QStringLiteral("Other picker"));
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

// A second host process, or the user's own editor, may change the settings
// file between two pickers: the second picker reads what is on disk then.
void tst_Exports::settingsChangedBetweenPickersShowInTheNext()
{
    // GIVEN a picker that ran, with the grid switched off and the first
    // collection in use
    bool gridBefore = true;
    QByteArray record = pickerRecord();
    QCOMPARE(runPicker(record, [&](QDialog *picker) {
        auto *grid = picker->findChild<QAbstractButton *>(QStringLiteral("gridButton"));
        gridBefore = grid && grid->isChecked();
    }), 1);
    QVERIFY(!gridBefore);
    QCOMPARE(onDisk(QStringLiteral("MyPalette/MyPaletteGridVisible")).toString(), QStringLiteral("false"));

    // WHEN another process rewrites the file: grid on, other collection
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    QVERIFY(text.contains("MyPaletteGridVisible=false"));
    text.replace("MyPaletteGridVisible=false", "MyPaletteGridVisible=true");
    const QByteArray lastUsed = "UuidOfLastUsedCollection=" + collectionUuid.toString(QUuid::WithBraces).toLatin1();
    QVERIFY(text.contains(lastUsed));
    text.replace(lastUsed, "UuidOfLastUsedCollection=" + otherCollectionUuid.toString(QUuid::WithBraces).toLatin1());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
    file.close();

    // THEN the next picker shows both changes
    bool gridAfter = false;
    QString title;
    record = pickerRecord();
    QCOMPARE(runPicker(record, [&](QDialog *picker) {
        auto *grid = picker->findChild<QAbstractButton *>(QStringLiteral("gridButton"));
        gridAfter = grid && grid->isChecked();
        title = picker->windowTitle();
    }), 1);
    QVERIFY2(gridAfter, "the second picker kept the grid setting of the first");
    QCOMPARE(title, QStringLiteral("Other picker"));

    // Back to the first collection for the cases after this one.
    QVERIFY(file.open(QIODevice::ReadOnly));
    text = file.readAll();
    file.close();
    text.replace("UuidOfLastUsedCollection=" + otherCollectionUuid.toString(QUuid::WithBraces).toLatin1(), lastUsed);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
    file.close();
}

// The host's timers and event sources run inside the picker's event loop
// and may call in again from there.
void tst_Exports::nestedCallsInsideThePicker()
{
    PostedEventCounter receiver;
    int nestedPicker = -1;
    int nestedText = -1;
    int delivered = -1;
    int pickersDuring = 0;
    QByteArray nestedRecord = pickerRecord();
    QByteArray text = textRecord(QStringLiteral("revit.selectcolor.button"));
    QByteArray record = pickerRecord();
    QCOMPARE(runPicker(record, [&](QDialog *) {
        // An event the picker's own loop is to deliver, not the text call.
        QCoreApplication::postEvent(&receiver, new QEvent(PostedEventCounter::type()));
        nestedText = callText(text);
        delivered = receiver.count;
        nestedPicker = m_showPicker(nestedRecord.data());
        pickersDuring = openPickers().size();
    }), 1);
    QCOMPARE(record, pickerRecord());

    QCOMPARE(nestedText, 1);
    QCOMPARE(text.mid(textFieldOffset), expectedField(QStringLiteral("Use this colour")));
    QCOMPARE(delivered, 0);
    QCOMPARE(nestedPicker, 0);
    QCOMPARE(nestedRecord, pickerRecord());
    QCOMPARE(pickersDuring, 1);
    // The event was not lost: the picker's loop or the next turn delivers it.
    QTRY_COMPARE(receiver.count, 1);
}

// The library belongs to the thread of the host's application object: a
// call from any other thread, before or after a call from that one, gets 0
// at once, leaves its record as it was and says nothing.
void tst_Exports::otherThreadsAreTurnedAway()
{
    // Each call timed by itself, inside the worker. The picker is asked
    // for only once the text was refused: a worker let in by mistake would
    // open a picker nobody closes, and its text has already given it away.
    qint64 pickerMs = -1;
    qint64 textMs = -1;
    const auto callFromWorker = [&](int *pickerResult, int *textResult, QByteArray *picker, QByteArray *text) {
        std::thread worker([&] {
            QElapsedTimer clock;
            clock.start();
            *textResult = callText(*text);
            textMs = clock.restart();
            if (*textResult != 0)
                return;
            *pickerResult = m_showPicker(picker->data());
            pickerMs = clock.elapsed();
        });
        worker.join();
    };

    for (int round = 0; round < 2; ++round) {
        int pickerResult = -1;
        int textResult = -1;
        QByteArray picker = pickerRecord();
        QByteArray text = textRecord(QStringLiteral("revit.selectcolor.button"));
        const QtMessageCount messages;
        StderrCapture errors;
        callFromWorker(&pickerResult, &textResult, &picker, &text);
        const QByteArray written = errors.restore();

        QCOMPARE(textResult, 0);
        QCOMPARE(pickerResult, 0);
        QCOMPARE(text, textRecord(QStringLiteral("revit.selectcolor.button")));
        QCOMPARE(picker, pickerRecord());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(written, QByteArray());
        const int bound = Velmar::Testing::HostCallLimits::returnsAtOnceMs;
        QVERIFY2(pickerMs < bound, qPrintable(QStringLiteral("ShowPickerDialog took %1 ms").arg(pickerMs)));
        QVERIFY2(textMs < bound, qPrintable(QStringLiteral("GetLocalizedString took %1 ms").arg(textMs)));

        // The library's own thread keeps working in between and after.
        QByteArray own = textRecord(QStringLiteral("revit.selectcolor.button"));
        QCOMPARE(callText(own), 1);
        QCOMPARE(own.mid(textFieldOffset), expectedField(QStringLiteral("Use this colour")));
    }
    bool pickerSeen = false;
    QByteArray record = pickerRecord();
    QCOMPARE(runPicker(record, [&](QDialog *) { pickerSeen = true; }), 1);
    QVERIFY(pickerSeen);
}

// Pickers and texts have run by now; the host finds its Qt as it set it up.
void tst_Exports::hostQtStateLeftAlone()
{
    const HostQtState now = HostQtState::now();
    QCOMPARE(now.libraryPaths, m_hostState.libraryPaths);
    QVERIFY(now.libraryPaths.contains(hostPluginFolder()));
    QCOMPARE(now.applicationName, m_hostState.applicationName);
    QCOMPARE(now.organizationName, m_hostState.organizationName);
    QCOMPARE(now.organizationDomain, m_hostState.organizationDomain);
    QCOMPARE(now.applicationVersion, m_hostState.applicationVersion);
    QCOMPARE(now.styleName, m_hostState.styleName);
    QCOMPARE(now.palette, m_hostState.palette);
    QCOMPARE(now.font, m_hostState.font);
    QCOMPARE(now.quitOnLastWindowClosed, m_hostState.quitOnLastWindowClosed);
    QVERIFY(now.messageHandler == m_hostState.messageHandler);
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
