#include "CollectionFileBuilder.h"
#include "DatabaseFolder.h"
#include "FixtureFiles.h"
#include "SettingsSandbox.h"
#include "db/CollectionRegistry.h"
#include "settings/Settings.h"
#include "widgets/MyPaletteWidget.h"
#include "widgets/PaletteFile.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <libxml/parser.h>
#include <libxml/xmlIO.h>

#include <arpa/inet.h>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <linux/capability.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

using Velmar::MyPaletteWidget;
using Velmar::PaletteXmlFormat;
using Velmar::PaletteTextFormat;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::DatabaseFolder;
using Velmar::Testing::SettingsSandbox;
using Velmar::Testing::finishFixture;
namespace DB = Velmar::DB;
namespace Settings = Velmar::Settings;

namespace {

// Two files that both call their collection id 1 and number their rows
// alike, so a chip's collection can only come from the chip itself.
const QUuid collectionA(QStringLiteral("{a1a1a1a1-0000-4000-8000-0000000000aa}"));
const QUuid collectionB(QStringLiteral("{b2b2b2b2-0000-4000-8000-0000000000bb}"));
const QString uuidA = collectionA.toString(QUuid::WithBraces);
const QString uuidB = collectionB.toString(QUuid::WithBraces);
// A's row 13 carries every character that needs escaping in an attribute.
const QString oddCode = QStringLiteral("Q<&>\"'\t\n");

const QByteArray bom("\xEF\xBB\xBF");
const QByteArray declaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

struct Filled
{
    QPoint cell;
    QUuid collection;
    qint64 rowId;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A version 3.0 document around the given chips.
QByteArray document(const QByteArray &chips, const QByteArray &version = "3.0",
                    const QByteArray &system = "multi-collection", const QByteArray &prolog = QByteArray(),
                    const QByteArray &description = "<description>Loaded</description>")
{
    return declaration + prolog + "<delvo-palette version=\"" + version + "\" system=\"" + system + "\">"
        + description + "<chips>" + chips + "</chips></delvo-palette>\n";
}

QByteArray entryChip(int row, int col, const QString &uuid, int pageIndex, int rowIndex, const QString &code)
{
    return QStringLiteral("<chip row=\"%1\" col=\"%2\"><entry uuid-of-collection=\"%3\" page-index=\"%4\""
                          " row-index=\"%5\" color-code=\"%6\"/></chip>")
        .arg(row)
        .arg(col)
        .arg(uuid)
        .arg(pageIndex)
        .arg(rowIndex)
        .arg(code)
        .toUtf8();
}

// Takes the effective file-permission overrides away from this thread for
// its lifetime; we run as root, which would write anywhere otherwise.
class PermissionChecksOn
{
public:
    PermissionChecksOn()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        m_ok = syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_ok)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_ok = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~PermissionChecksOn()
    {
        if (m_ok)
            syscall(SYS_capset, &m_header, m_saved);
    }
    bool isOk() const { return m_ok; }

private:
    __user_cap_header_struct m_header {};
    __user_cap_data_struct m_saved[2] {};
    bool m_ok = false;
};

// Files of this process may not grow beyond limit bytes while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_ok = getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        rlimit reduced = m_saved;
        reduced.rlim_cur = limit;
        m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &reduced) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isOk() const { return m_ok; }

private:
    rlimit m_saved {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// What the process writes on its stderr while one lives: the host's stream.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        m_file = std::tmpfile();
        if (m_saved >= 0 && m_file)
            dup2(fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        release();
        if (m_file)
            std::fclose(m_file);
    }
    QByteArray text()
    {
        release();
        QByteArray bytes;
        if (m_file) {
            std::rewind(m_file);
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
                bytes.append(buffer, qsizetype(n));
        }
        return bytes;
    }

private:
    void release()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    int m_saved = -1;
    FILE *m_file = nullptr;
};

// A listening socket on the loopback that counts who knocked.
class Listener
{
public:
    Listener()
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) != 0
            || listen(m_socket, 8) != 0
            || getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        if (m_socket >= 0)
            close(m_socket);
    }
    int port() const { return m_port; }
    bool wasContacted() const
    {
        pollfd fd {m_socket, POLLIN, 0};
        return poll(&fd, 1, 100) > 0;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

// What a host that reads its own documents through libxml2 registers: the
// scheme "host:" serves one small document.
int hostMatch(const char *uri)
{
    return uri && std::strncmp(uri, "host:", 5) == 0;
}

void *hostOpen(const char *)
{
    return new qsizetype(0);
}

int hostRead(void *context, char *buffer, int length)
{
    static const QByteArray served("<host-document/>");
    auto *offset = static_cast<qsizetype *>(context);
    const int count = int(qMin<qsizetype>(length, served.size() - *offset));
    std::memcpy(buffer, served.constData() + *offset, size_t(count));
    *offset += count;
    return count;
}

int hostClose(void *context)
{
    delete static_cast<qsizetype *>(context);
    return 0;
}

bool hostCanRead()
{
    xmlDoc *doc = xmlReadFile("host:document", nullptr, XML_PARSE_NONET);
    const bool read = doc && doc->children && xmlStrEqual(doc->children->name, BAD_CAST "host-document");
    xmlFreeDoc(doc);
    return read;
}

} // namespace

class TestPaletteFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void goldenBytes_data();
    void goldenBytes();
    void roundTrip_data();
    void roundTrip();
    void textExport();
    void textExportWithoutChipsWritesNothing();
    void movedChipsAreLeftOut_data();
    void movedChipsAreLeftOut();
    void unknownFormatWritesNothing();
    void failedSavesKeepTheOldFile_data();
    void failedSavesKeepTheOldFile();

    void versionAndSystem_data();
    void versionAndSystem();
    void chips_data();
    void chips();
    void descriptions_data();
    void descriptions();
    void filesThatChangeNothing_data();
    void filesThatChangeNothing();
    void entitiesAreNotExpanded_data();
    void entitiesAreNotExpanded();
    void nothingIsFetched();
    void selectionSurvivesALoad();
    void hostKeepsItsXmlSetup();

private:
    bool writeFixture();
    std::unique_ptr<MyPaletteWidget> newPalette(const QVector<Filled> &filled = {},
                                                const QString &description = QString());
    QString path(const QString &name) const { return m_files->filePath(name); }
    // Loads bytes through a file; whether myPaletteChanged came.
    bool load(MyPaletteWidget &palette, const QByteArray &bytes);
    static QString describe(const MyPaletteWidget &palette);
    static QLineEdit *edit(MyPaletteWidget &palette)
    {
        return palette.findChild<QLineEdit *>(QStringLiteral("descriptionEdit"));
    }

    std::unique_ptr<SettingsSandbox> m_settings;
    std::unique_ptr<DatabaseFolder> m_folder;
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestPaletteFile::init()
{
    m_settings = std::make_unique<SettingsSandbox>();
    m_folder = std::make_unique<DatabaseFolder>();
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid() && m_files->isValid());
    QVERIFY(writeFixture());
}

void TestPaletteFile::cleanup()
{
    m_files.reset();
    m_folder.reset();
    m_settings.reset();
}

bool TestPaletteFile::writeFixture()
{
    {
        CollectionFileBuilder file(m_folder->filePath(QStringLiteral("alpha.db")));
        file.addGlobalCollection();
        file.addCollection(1, collectionA, QStringLiteral("Alpha"), 1, QStringLiteral("SYS-A"));
        file.enableCollection(1);
        const qint64 page1 = file.addPage(1, Velmar::Testing::makePage(1, 1));
        const qint64 page2 = file.addPage(1, Velmar::Testing::makePage(2, 1));
        const QStringList codes {QStringLiteral("A-1"), QStringLiteral("A-2"), oddCode};
        for (int r = 1; r <= 3; ++r) {
            CollectionFileBuilder::Row row;
            row.id = 10 + r;
            row.pageId = page1;
            row.rowIndex = r;
            row.code = codes.at(r - 1);
            row.red = 10 * r;
            row.green = 100;
            row.blue = 200;
            file.addRow(row);
        }
        CollectionFileBuilder::Row row;
        row.id = 21;
        row.pageId = page2;
        row.rowIndex = 1;
        row.code = QStringLiteral("A-21");
        file.addRow(row);
        if (!finishFixture(file))
            return false;
    }
    CollectionFileBuilder file(m_folder->filePath(QStringLiteral("beta.db")));
    file.addCollection(1, collectionB, QStringLiteral("Beta"), 2, QStringLiteral("SYS-B"));
    file.enableCollection(1);
    const qint64 page = file.addPage(1, Velmar::Testing::makePage(1, 1));
    for (int r = 1; r <= 2; ++r) {
        CollectionFileBuilder::Row row;
        row.id = 10 + r;
        row.pageId = page;
        row.rowIndex = r;
        row.code = QStringLiteral("B-%1").arg(r);
        row.red = 200;
        row.green = 10 * r;
        row.blue = 50;
        file.addRow(row);
    }
    if (!finishFixture(file))
        return false;
    DB::enumerateCollections(DB::collectionRegistry, true);
    Settings::setLastUsedCollection(collectionA);
    return true;
}

std::unique_ptr<MyPaletteWidget> TestPaletteFile::newPalette(const QVector<Filled> &filled,
                                                             const QString &description)
{
    for (const Filled &f : filled) {
        DB::ItemIndex index;
        index.collection = f.collection;
        index.pageId = f.rowId == 21 ? 2 : 1;
        index.rowId = f.rowId;
        Settings::setMyPaletteEntry(f.cell, index);
    }
    auto palette = std::make_unique<MyPaletteWidget>();
    palette->resize(565, 220);
    if (QLineEdit *e = edit(*palette))
        e->setText(description);
    return palette;
}

bool TestPaletteFile::load(MyPaletteWidget &palette, const QByteArray &bytes)
{
    const QString file = path(QStringLiteral("load.palette"));
    if (!writeAll(file, bytes))
        qWarning("palette file not written");
    QSignalSpy changed(&palette, &MyPaletteWidget::myPaletteChanged);
    palette.loadPaletteFrom(PaletteXmlFormat, file);
    return changed.count() == 1;
}

// Every filled chip as "(col,row) collection row", row by row, then the
// description in the edit.
QString TestPaletteFile::describe(const MyPaletteWidget &palette)
{
    QStringList parts;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            const QPoint cell(column, row);
            const DB::ItemIndex index = palette.itemIndexAt(cell);
            if (!index.isFilled())
                continue;
            parts << QStringLiteral("(%1,%2) %3 %4")
                         .arg(column)
                         .arg(row)
                         .arg(index.collection == collectionA   ? QStringLiteral("A")
                                  : index.collection == collectionB ? QStringLiteral("B")
                                                                    : index.collection.toString())
                         .arg(index.rowId);
        }
    }
    const QLineEdit *e = palette.findChild<QLineEdit *>(QStringLiteral("descriptionEdit"));
    parts << QStringLiteral("\"%1\"").arg(e ? e->text() : QStringLiteral("<no edit>"));
    return parts.join(QStringLiteral("; "));
}

void TestPaletteFile::goldenBytes_data()
{
    QTest::addColumn<QVector<Filled>>("filled");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray open = bom + declaration + "<delvo-palette version=\"3.0\" system=\"multi-collection\">\n\t";
    QTest::newRow("empty palette") << QVector<Filled> {} << QString()
                                   << open + "<description/>\n\t<chips>\n\t</chips>\n</delvo-palette>\n";
    QTest::newRow("one chip")
        << QVector<Filled> {{{5, 3}, collectionB, 12}} << QStringLiteral("Hall")
        << open
            + "<description>Hall</description>\n\t<chips>\n"
              "\t\t<chip row=\"3\" col=\"5\">\n"
              "\t\t\t<entry uuid-of-collection=\"{b2b2b2b2-0000-4000-8000-0000000000bb}\" page-index=\"1\""
              " row-index=\"2\" color-code=\"B-2\"/>\n"
              "\t\t</chip>\n\t</chips>\n</delvo-palette>\n";
    // XML 1.0 cannot hold them; written raw they would cut the file short.
    QTest::newRow("characters XML cannot hold are dropped")
        << QVector<Filled> {} << QStringLiteral("a\u0001b\u001fc\uffffd")
        << open + "<description>abcd</description>\n\t<chips>\n\t</chips>\n</delvo-palette>\n";
    QTest::newRow("escaping, rows in order")
        << QVector<Filled> {{{1, 2}, collectionA, 13}, {{0, 0}, collectionA, 11}}
        << QStringLiteral("a<b>&c\"d'\re \u00e9")
        << open
            + "<description>a&lt;b&gt;&amp;c\"d'&#13;e \xC3\xA9</description>\n\t<chips>\n"
              "\t\t<chip row=\"0\" col=\"0\">\n"
              "\t\t\t<entry uuid-of-collection=\"{a1a1a1a1-0000-4000-8000-0000000000aa}\" page-index=\"1\""
              " row-index=\"1\" color-code=\"A-1\"/>\n"
              "\t\t</chip>\n"
              "\t\t<chip row=\"2\" col=\"1\">\n"
              "\t\t\t<entry uuid-of-collection=\"{a1a1a1a1-0000-4000-8000-0000000000aa}\" page-index=\"1\""
              " row-index=\"3\" color-code=\"Q&lt;&amp;&gt;&quot;'&#9;&#10;\"/>\n"
              "\t\t</chip>\n\t</chips>\n</delvo-palette>\n";
}

void TestPaletteFile::goldenBytes()
{
    QFETCH(QVector<Filled>, filled);
    QFETCH(QString, description);
    QFETCH(QByteArray, expected);

    auto palette = newPalette(filled, description);
    const QString file = path(QStringLiteral("out.palette"));
    palette->savePaletteTo(PaletteXmlFormat, file);
    QCOMPARE(readAll(file), expected);
}

void TestPaletteFile::roundTrip_data()
{
    QTest::addColumn<QString>("description");
    QTest::newRow("empty") << QString();
    QTest::newRow("markup characters") << QStringLiteral("Kitchen & bath <2> \"warm\"");
    QTest::newRow("carriage return") << QStringLiteral("one\rtwo");
    QTest::newRow("blanks only") << QStringLiteral("   ");
    QTest::newRow("beyond latin") << QStringLiteral("\u00fcn\u00efc\u00f8d\u00e9 \u8272");
}

// Save, clear, load: the same chips in the same cells, the same description
// in the edit and in the settings.
void TestPaletteFile::roundTrip()
{
    QFETCH(QString, description);

    auto palette = newPalette({{{0, 0}, collectionA, 11}, {{5, 3}, collectionB, 12}, {{2, 1}, collectionA, 13},
                               {{3, 3}, collectionB, 11}},
                              description);
    const QString before = describe(*palette);
    const QString file = path(QStringLiteral("trip.palette"));
    palette->savePaletteTo(PaletteXmlFormat, file);
    palette->clearPalette(true, true);
    QCOMPARE(describe(*palette), QStringLiteral("\"\""));

    QSignalSpy changed(palette.get(), &MyPaletteWidget::myPaletteChanged);
    palette->loadPaletteFrom(PaletteXmlFormat, file);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(describe(*palette), before);
    QVERIFY(m_settings->readIni().contains("MyPaletteDescription="));
    QCOMPARE(Settings::myPaletteEntry(QPoint(3, 3)).collection, collectionB);
    QCOMPARE(Settings::myPaletteEntry(QPoint(3, 3)).rowId, qint64(11));

    // A second palette reads the loaded chips from the settings.
    auto second = newPalette();
    const QString chipsOnly = before.left(before.lastIndexOf(QLatin1String("; ")));
    QVERIFY(describe(*second).startsWith(chipsOnly));
}

// Each line names the chip's own collection, although both collections are
// id 1 in their files.
void TestPaletteFile::textExport()
{
    auto palette = newPalette({{{0, 0}, collectionA, 11}, {{1, 0}, collectionB, 11}, {{4, 2}, collectionB, 12}});
    const QString file = path(QStringLiteral("codes.txt"));
    palette->savePaletteTo(PaletteTextFormat, file);
    QCOMPARE(readAll(file), bom + "Alpha : A-1\nBeta : B-1\nBeta : B-2\n");
}

void TestPaletteFile::textExportWithoutChipsWritesNothing()
{
    auto palette = newPalette({}, QStringLiteral("just a note"));
    const QString file = path(QStringLiteral("codes.txt"));
    palette->savePaletteTo(PaletteTextFormat, file);
    QVERIFY(!QFile::exists(file));
    QVERIFY(writeAll(file, "old"));
    palette->savePaletteTo(PaletteTextFormat, file);
    QCOMPARE(readAll(file), QByteArray("old"));
}

void TestPaletteFile::movedChipsAreLeftOut_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("xml") << int(PaletteXmlFormat);
    QTest::newRow("text") << int(PaletteTextFormat);
}

// A row moved to another page since it was dropped no longer is the colour
// the user chose; rows gone from the file are left out too.
void TestPaletteFile::movedChipsAreLeftOut()
{
    QFETCH(int, format);

    auto palette = newPalette({{{0, 0}, collectionA, 11}, {{1, 0}, collectionA, 12}, {{2, 0}, collectionB, 11}});
    const QString fixture = m_folder->filePath(QStringLiteral("alpha.db"));
    QCOMPARE(Velmar::Testing::execOnFile(fixture, {QStringLiteral("UPDATE ROW SET PAGE_ID = 2 WHERE ID = 11"),
                                                   QStringLiteral("DELETE FROM ROW WHERE ID = 12")}),
             QString());
    const QString file = path(QStringLiteral("moved"));
    palette->savePaletteTo(Velmar::PaletteFileFormat(format), file);
    const QByteArray bytes = readAll(file);
    if (format == PaletteTextFormat) {
        QCOMPARE(bytes, bom + "Beta : B-1\n");
        return;
    }
    QVERIFY2(!bytes.contains("\"A-1\"") && !bytes.contains("\"A-2\""), bytes.constData());
    QCOMPARE(bytes.count("<chip "), 1);
}

void TestPaletteFile::unknownFormatWritesNothing()
{
    auto palette = newPalette({{{0, 0}, collectionA, 11}});
    const QString file = path(QStringLiteral("other"));
    palette->savePaletteTo(Velmar::PaletteFileFormat(2), file);
    QVERIFY(!QFile::exists(file));
}

void TestPaletteFile::failedSavesKeepTheOldFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("format");
    QTest::newRow("folder not writable, xml") << "read-only folder" << int(PaletteXmlFormat);
    QTest::newRow("folder not writable, text") << "read-only folder" << int(PaletteTextFormat);
    QTest::newRow("disk refuses the bytes, xml") << "size limit" << int(PaletteXmlFormat);
    QTest::newRow("disk refuses the bytes, text") << "size limit" << int(PaletteTextFormat);
}

// A save that cannot write every byte leaves the old file as it was and no
// temporary file behind.
void TestPaletteFile::failedSavesKeepTheOldFile()
{
    QFETCH(QString, failure);
    QFETCH(int, format);

    auto palette = newPalette({{{0, 0}, collectionA, 11}, {{1, 0}, collectionB, 12}, {{2, 0}, collectionA, 13}},
                              QStringLiteral("a description long enough to pass the size limit"));
    QDir folder(path(QStringLiteral("saves")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString file = folder.filePath(QStringLiteral("mine.palette"));
    const QByteArray old("the previous palette");
    QVERIFY(writeAll(file, old));

    if (failure == QLatin1String("read-only folder")) {
        QCOMPARE(chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
        {
            PermissionChecksOn checks;
            QVERIFY2(checks.isOk(), "capabilities not dropped");
            palette->savePaletteTo(Velmar::PaletteFileFormat(format), file);
        }
        QCOMPARE(chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    } else {
        FileSizeLimit limit(rlim_t(old.size() + 4));
        QVERIFY2(limit.isOk(), "file size limit not set");
        palette->savePaletteTo(Velmar::PaletteFileFormat(format), file);
    }

    QCOMPARE(readAll(file), old);
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("mine.palette")});

    // The same save without the obstacle goes through.
    palette->savePaletteTo(Velmar::PaletteFileFormat(format), file);
    QVERIFY(readAll(file).startsWith(bom));
}

void TestPaletteFile::versionAndSystem_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<bool>("codeChips");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("3.0") << QByteArray("3.0") << QByteArray("multi-collection") << false << true;
    QTest::newRow("3.00") << QByteArray("3.00") << QByteArray("multi-collection") << false << true;
    QTest::newRow("3.x") << QByteArray("3.x") << QByteArray("multi-collection") << false << true;
    QTest::newRow("system in other case") << QByteArray("3.0") << QByteArray("Multi-Collection") << false << true;
    QTest::newRow("3.0.1") << QByteArray("3.0.1") << QByteArray("multi-collection") << false << false;
    QTest::newRow("3") << QByteArray("3") << QByteArray("multi-collection") << false << false;
    QTest::newRow("3.") << QByteArray("3.") << QByteArray("multi-collection") << false << false;
    QTest::newRow("3.1") << QByteArray("3.1") << QByteArray("multi-collection") << false << false;
    QTest::newRow("4.0") << QByteArray("4.0") << QByteArray("multi-collection") << false << false;
    QTest::newRow("empty version") << QByteArray("") << QByteArray("multi-collection") << false << false;
    QTest::newRow("3.0, other system") << QByteArray("3.0") << QByteArray("SYS-A") << false << false;
    QTest::newRow("2.0") << QByteArray("2.0") << QByteArray("SYS-A") << true << true;
    QTest::newRow("2.0, system in other case") << QByteArray("2.0") << QByteArray("sys-a") << true << true;
    QTest::newRow("2.0, unknown system") << QByteArray("2.0") << QByteArray("SYS-X") << true << false;
    QTest::newRow("2.0, multi-collection") << QByteArray("2.0") << QByteArray("multi-collection") << true
                                           << false;
}

// A file that passes replaces the whole palette and the description; one
// that does not changes nothing, yet both report a change.
void TestPaletteFile::versionAndSystem()
{
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, system);
    QFETCH(bool, codeChips);
    QFETCH(bool, accepted);

    auto palette = newPalette({{{0, 0}, collectionB, 11}}, QStringLiteral("before"));
    const QString before = describe(*palette);
    const QByteArray chips = codeChips ? QByteArray("<chip row=\"1\" col=\"2\">A-2</chip>")
                                       : entryChip(1, 2, uuidA, 1, 2, QStringLiteral("A-2"));
    QVERIFY(load(*palette, document(chips, version, system)));
    QCOMPARE(describe(*palette), accepted ? QStringLiteral("(2,1) A 12; \"Loaded\"") : before);
    QCOMPARE(Settings::myPaletteEntry(QPoint(0, 0)).isFilled(), !accepted);
    QCOMPARE(m_settings->readIni().contains("MyPaletteDescription=Loaded"), accepted);
}

void TestPaletteFile::chips_data()
{
    QTest::addColumn<QByteArray>("chips");
    QTest::addColumn<QString>("expected");

    const QString noChips = QStringLiteral("\"Loaded\"");
    QTest::newRow("no row and col: first cell")
        << QByteArray("<chip><entry uuid-of-collection=\"" + uuidA.toUtf8()
                      + "\" page-index=\"1\" row-index=\"1\" color-code=\"A-1\"/></chip>")
        << QStringLiteral("(0,0) A 11; \"Loaded\"");
    QTest::newRow("row 4") << entryChip(4, 0, uuidA, 1, 1, QStringLiteral("A-1")) << noChips;
    QTest::newRow("column 6") << entryChip(0, 6, uuidA, 1, 1, QStringLiteral("A-1")) << noChips;
    QTest::newRow("negative row") << entryChip(-1, 0, uuidA, 1, 1, QStringLiteral("A-1")) << noChips;
    QTest::newRow("last cell") << entryChip(3, 5, uuidB, 1, 2, QStringLiteral("B-2"))
                               << QStringLiteral("(5,3) B 12; \"Loaded\"");
    QTest::newRow("code in other case") << entryChip(0, 1, uuidA, 1, 2, QStringLiteral("a-2"))
                                        << QStringLiteral("(1,0) A 12; \"Loaded\"");
    QTest::newRow("code differs") << entryChip(0, 1, uuidA, 1, 2, QStringLiteral("A-1")) << noChips;
    QTest::newRow("unknown collection")
        << entryChip(0, 1, QStringLiteral("{00000000-0000-4000-8000-000000000001}"), 1, 2, QStringLiteral("A-2"))
        << noChips;
    QTest::newRow("no such row") << entryChip(0, 1, uuidA, 1, 9, QStringLiteral("A-2")) << noChips;
    QTest::newRow("row of another page") << entryChip(0, 1, uuidA, 2, 1, QStringLiteral("A-21"))
                                         << QStringLiteral("(1,0) A 21; \"Loaded\"");
    QTest::newRow("first child not an entry")
        << QByteArray("<chip row=\"0\" col=\"1\"><other/><entry uuid-of-collection=\"" + uuidA.toUtf8()
                      + "\" page-index=\"1\" row-index=\"2\" color-code=\"A-2\"/></chip>")
        << noChips;
    QTest::newRow("entry in capitals")
        << QByteArray("<chip row=\"0\" col=\"1\"><ENTRY uuid-of-collection=\"" + uuidA.toUtf8()
                      + "\" page-index=\"1\" row-index=\"2\" color-code=\"A-2\"/></chip>")
        << QStringLiteral("(1,0) A 12; \"Loaded\"");
    QTest::newRow("empty chip") << QByteArray("<chip row=\"0\" col=\"1\"/>") << noChips;
    QTest::newRow("a cell twice: the later wins")
        << entryChip(2, 2, uuidA, 1, 1, QStringLiteral("A-1")) + entryChip(2, 2, uuidB, 1, 1, QStringLiteral("B-1"))
        << QStringLiteral("(2,2) B 11; \"Loaded\"");
    QTest::newRow("same ids, two collections")
        << entryChip(0, 0, uuidA, 1, 1, QStringLiteral("A-1")) + entryChip(0, 1, uuidB, 1, 1, QStringLiteral("B-1"))
        << QStringLiteral("(0,0) A 11; (1,0) B 11; \"Loaded\"");
}

void TestPaletteFile::chips()
{
    QFETCH(QByteArray, chips);
    QFETCH(QString, expected);

    auto palette = newPalette({{{4, 3}, collectionA, 11}});
    QVERIFY(load(*palette, document(chips)));
    QCOMPARE(describe(*palette), expected);
}

void TestPaletteFile::descriptions_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short empty element") << QByteArray("<description/>") << QString();
    QTest::newRow("escaped text") << QByteArray("<description>a &amp; b &lt;c&gt;&#13;</description>")
                                  << QStringLiteral("a & b <c>\r");
    QTest::newRow("character data") << QByteArray("<description><![CDATA[<raw>]]></description>")
                                    << QStringLiteral("<raw>");
    QTest::newRow("missing") << QByteArray() << QString();
}

// The loaded description replaces the old one, also when it is empty.
void TestPaletteFile::descriptions()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, expected);

    auto palette = newPalette({}, QStringLiteral("old note"));
    QVERIFY(load(*palette, document(QByteArray(), "3.0", "multi-collection", QByteArray(), element)));
    QCOMPARE(edit(*palette)->text(), expected);
}

void TestPaletteFile::filesThatChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("signalled");

    QTest::newRow("not xml") << "not xml" << true;
    QTest::newRow("binary") << "binary" << true;
    QTest::newRow("empty file") << "empty" << true;
    QTest::newRow("truncated") << "truncated" << true;
    QTest::newRow("other root") << "other root" << true;
    QTest::newRow("version missing") << "version missing" << true;
    QTest::newRow("missing file") << "missing" << false;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("above 16 MiB") << "huge" << false;
}

void TestPaletteFile::filesThatChangeNothing()
{
    QFETCH(QString, kind);
    QFETCH(bool, signalled);

    auto palette = newPalette({{{1, 1}, collectionA, 12}}, QStringLiteral("kept"));
    const QString before = describe(*palette);
    const QByteArray valid = document(entryChip(0, 0, uuidA, 1, 1, QStringLiteral("A-1")));
    QString file = path(QStringLiteral("bad.palette"));
    QByteArray bytes;
    if (kind == QLatin1String("not xml"))
        bytes = "delvo-palette version=3.0 system=multi-collection";
    else if (kind == QLatin1String("binary"))
        bytes = QByteArray("\x00\xff\xfe<\x01\x02", 6);
    else if (kind == QLatin1String("truncated"))
        bytes = valid.left(valid.size() - 20);
    else if (kind == QLatin1String("other root"))
        bytes = QByteArray(valid).replace("delvo-palette", "palette");
    else if (kind == QLatin1String("version missing"))
        bytes = QByteArray(valid).replace("version=\"3.0\" ", "");
    else if (kind == QLatin1String("huge"))
    {
        // Small comments: libxml2 refuses a single text or comment this long.
        const QByteArray comment("<!-- padding -->\n");
        bytes = valid;
        while (bytes.size() + comment.size() <= Velmar::PaletteFile::maxFileSize)
            bytes += comment;
        bytes += QByteArray(Velmar::PaletteFile::maxFileSize - bytes.size() + 1, '\n');
    }
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(file));
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(writeAll(file, bytes));
    }

    QSignalSpy changed(palette.get(), &MyPaletteWidget::myPaletteChanged);
    StderrCapture stderrOutput;
    palette->loadPaletteFrom(PaletteXmlFormat, file);
    // The host's stderr is not ours: the parser's complaints stay unwritten.
    QCOMPARE(stderrOutput.text(), QByteArray());
    QCOMPARE(changed.count(), signalled ? 1 : 0);
    QCOMPARE(describe(*palette), before);
    QCOMPARE(Settings::myPaletteEntry(QPoint(1, 1)).rowId, qint64(12));

    if (kind == QLatin1String("huge")) {
        // One byte less is read.
        QVERIFY(writeAll(file, bytes.left(bytes.size() - 1)));
        palette->loadPaletteFrom(PaletteXmlFormat, file);
        QCOMPARE(describe(*palette), QStringLiteral("(0,0) A 11; \"Loaded\""));
    }
}

void TestPaletteFile::entitiesAreNotExpanded_data()
{
    QTest::addColumn<QByteArray>("prolog");
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QByteArray>("chips");
    QTest::addColumn<QString>("expected");

    QTest::newRow("internal entity in the text")
        << QByteArray("<!DOCTYPE delvo-palette [<!ENTITY e \"EXPANDED\">]>")
        << QByteArray("<description>&e;</description>") << QByteArray() << QStringLiteral("\"\"");
    QTest::newRow("internal entity in an attribute")
        << QByteArray("<!DOCTYPE delvo-palette [<!ENTITY c \"A-2\">]>") << QByteArray("<description/>")
        << entryChip(0, 0, uuidA, 1, 2, QStringLiteral("&c;")) << QStringLiteral("\"\"");
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE delvo-palette [<!ENTITY x SYSTEM \"SECRET_PATH\">]>")
        << QByteArray("<description>&x;</description>") << QByteArray() << QStringLiteral("\"\"");
    QTest::newRow("external subset")
        << QByteArray("<!DOCTYPE delvo-palette SYSTEM \"SECRET_DTD\">") << QByteArray("<description>&d;</description>")
        << QByteArray() << QStringLiteral("\"\"");
    QTest::newRow("nested entities")
        << QByteArray("<!DOCTYPE delvo-palette [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>")
        << QByteArray("<description>&c;</description>") << QByteArray() << QStringLiteral("\"old\"");
}

// Nothing a document declares ends up in the palette: entities stay
// references and external files stay unread. Entities nested deep enough to
// multiply make the parser refuse the whole document.
void TestPaletteFile::entitiesAreNotExpanded()
{
    QFETCH(QByteArray, prolog);
    QFETCH(QByteArray, description);
    QFETCH(QByteArray, chips);
    QFETCH(QString, expected);

    const QString secret = path(QStringLiteral("secret.txt"));
    QVERIFY(writeAll(secret, "SECRET"));
    const QString dtd = path(QStringLiteral("secret.dtd"));
    QVERIFY(writeAll(dtd, "<!ENTITY d \"SECRET\">"));
    prolog.replace("SECRET_PATH", QFile::encodeName(secret)).replace("SECRET_DTD", QFile::encodeName(dtd));

    auto palette = newPalette({}, QStringLiteral("old"));
    load(*palette, document(chips, "3.0", "multi-collection", prolog, description));
    QCOMPARE(describe(*palette), expected);
    QVERIFY(!m_settings->readIni().contains("SECRET"));
    QVERIFY(!m_settings->readIni().contains("EXPANDED"));
}

// No DTD or entity is fetched over the network, not even from the loopback.
void TestPaletteFile::nothingIsFetched()
{
    Listener listener;
    QVERIFY(listener.port() > 0);
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(listener.port());
    const QByteArray prolog = "<!DOCTYPE delvo-palette SYSTEM \"" + url + "/p.dtd\" [<!ENTITY % p SYSTEM \"" + url
        + "/p.ent\"> %p; <!ENTITY x SYSTEM \"" + url + "/x.txt\">]>";

    auto palette = newPalette();
    load(*palette, document(entryChip(0, 0, uuidA, 1, 1, QStringLiteral("A-1")), "3.0", "multi-collection", prolog,
                            "<description>&x;</description>"));
    QVERIFY2(!listener.wasContacted(), "the parser fetched from the network");
    QCOMPARE(describe(*palette), QStringLiteral("(0,0) A 11; \"\""));
}

void TestPaletteFile::selectionSurvivesALoad()
{
    auto palette = newPalette({{{3, 2}, collectionA, 11}});
    palette->show();
    QVERIFY(QTest::qWaitForWindowExposed(palette.get()));
    QTest::mouseClick(palette.get(), Qt::LeftButton, Qt::NoModifier, palette->chipRect(QPoint(3, 2)).center());
    QVERIFY(load(*palette, document(entryChip(0, 0, uuidA, 1, 1, QStringLiteral("A-1")))));
    QCOMPARE(palette->selectionCount(), ushort(1));
    QCOMPARE(palette->selectedCell(0), QPoint(3, 2));
    QCOMPARE(palette->rowIdAt(QPoint(3, 2)), qint64(-1));
}

// The library shares libxml2 with its host: loading and saving palettes must
// leave what the host registered in place.
void TestPaletteFile::hostKeepsItsXmlSetup()
{
    const int handler = xmlRegisterInputCallbacks(hostMatch, hostOpen, hostRead, hostClose);
    QVERIFY(handler >= 0);
    QVERIFY(hostCanRead());

    auto palette = newPalette({{{0, 0}, collectionA, 11}});
    const QString file = path(QStringLiteral("host.palette"));
    palette->savePaletteTo(PaletteXmlFormat, file);
    palette->loadPaletteFrom(PaletteXmlFormat, file);
    QVERIFY(load(*palette, "not xml"));
    const bool stillThere = hostCanRead();
    xmlPopInputCallbacks();
    QVERIFY2(stillThere, "the host's input handler is gone");
    QCOMPARE(palette->rowIdAt(QPoint(0, 0)), qint64(11));
}

QTEST_MAIN(TestPaletteFile)
#include "tst_palettefile.moc"
