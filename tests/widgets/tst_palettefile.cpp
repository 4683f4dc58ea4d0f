/*
 * Tests how the palette widget saves its chips to an XML palette file or a text export, and how it
 * loads them back. Each test starts from two collection database files whose collection ids and
 * row ids match, so only a chip's collection UUID can tell them apart. A test builds a
 * MyPaletteWidget from entries stored in the settings, calls savePaletteTo or loadPaletteFrom, and
 * then checks the file bytes, the describe() summary, the settings ini and any warning box. The
 * helpers in the anonymous namespace set up obstacles: nodes that are not regular files, a swap
 * between a path check and its open (through the RegularFile test hook), a file size limit, a
 * loopback listener, libxml2 callbacks of a host, and a stderr capture. The run order is init,
 * which builds the sandbox and fixture, then the test, then cleanup.
 */
#include "CollectionFileBuilder.h"
#include "FixtureFiles.h"
#include "PermissionChecksOn.h"
#include "PipeWatchdog.h"
#include "SuiteSandbox.h"
#include "db/CollectionRegistry.h"
#include "settings/Settings.h"
#include "util/RegularFile.h"
#include "widgets/MyPaletteWidget.h"
#include "files/PaletteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlIO.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>

using Velmar::Testing::PermissionChecksOn;
using Velmar::Testing::PipeWatchdog;
using Velmar::MyPaletteWidget;
using Velmar::PaletteXmlFormat;
using Velmar::PaletteTextFormat;
using Velmar::Fixtures::CollectionFileBuilder;
using Velmar::Testing::finishFixture;
namespace DB = Velmar::DB;
namespace Settings = Velmar::Settings;

namespace {

// Two files that both call their collection id 1 and number their rows
// alike, so a chip's collection can only come from the chip itself.
const QUuid collectionA(QStringLiteral("{a1a1a1a1-0000-4000-8000-0000000000aa}"));
const QUuid collectionB(QStringLiteral("{b2b2b2b2-0000-4000-8000-0000000000bb}"));
// Written with braces because saved entries carry the UUID in this form, as the goldenBytes
// expectations show; uuidA and uuidB go into hand-built chips.
const QString uuidA = collectionA.toString(QUuid::WithBraces);
const QString uuidB = collectionB.toString(QUuid::WithBraces);
// A's row 13 carries every character that needs escaping in an attribute.
const QString oddCode = QStringLiteral("Q<&>\"'\t\n");

// Every saved palette, XML or text, must begin with these bytes: goldenBytes and textExport
// compare them exactly, and failedSavesKeepTheOldFile uses startsWith(bom) to tell a new save from
// the old content.
const QByteArray bom("\xEF\xBB\xBF");
// The palette that the chip cases start from, as describe() gives it.
const QString kept = QStringLiteral("(4,3) A 11; \"\"");
// Shared by document() and the golden expectations, so that built and saved documents begin alike
// after the bom.
const QByteArray declaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// One entry that newPalette stores before the widget is built: cell is (column, row), and rowId is
// the row's ID inside its collection file.
struct Filled
{
    QPoint cell;
    QUuid collection;
    qint64 rowId;
};

// A missing or unreadable file gives this marker instead of empty bytes, so it can never match an
// expected empty or old content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// True only when the open succeeded and every byte was written; WriteOnly truncates an existing
// file first.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A listening local socket bound at path, closed when it goes; the socket
// file stays.
class BoundSocket
{
public:
    // The path must fit into sun_path with at least one byte to spare, because the
    // zero-initialised address supplies the terminating zero. A path that is too long leaves m_fd
    // at -1 and m_ok false, so makeNonFile reports failure.
    explicit BoundSocket(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The socket never accepts a connection; it only has to exist and listen so that the node
        // at the path is a live socket.
        m_ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::listen(m_fd, 1) == 0;
    }
    // Closing the descriptor does not remove the node, so the folder still lists it;
    // saveOntoANonFile counts on that when it checks the entries.
    ~BoundSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOk() const { return m_ok; }

private:
    int m_fd = -1;
    bool m_ok = false;
};

// What stands at path instead of a file: "pipe", "socket" or "device"
// (a null device node of its own: a save that followed a link to
// /dev/null would replace the system's, as the suites run as root). The
// socket lives as long as the holder.
bool makeNonFile(const QString &kind, const QString &path, std::unique_ptr<BoundSocket> &socket)
{
    // Returns true only when the node was created. An unknown kind creates nothing and returns
    // false.
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(name.constData(), 0644) == 0;
    if (kind == QLatin1String("device"))
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (kind == QLatin1String("socket")) {
        // The BoundSocket is kept in the caller's pointer, so the socket keeps listening until the
        // caller resets it or goes out of scope.
        socket = std::make_unique<BoundSocket>(path);
        return socket->isOk();
    }
    return false;
}

// Puts a non-file of the given kind at the path that the checked open
// number atOpen (1 for the first) is about to open, after the open has
// checked the path: only the checks of what was opened can refuse it then.
// A read-only folder is made writable for the swap and read-only again.
// A pipe's read end is held from the swap on, so that an open for writing
// does not wait and what was written into the pipe can be read back.
class SwapAfterTheCheck
{
public:
    // All state is static because the hook is a plain function pointer with no context. So only
    // one instance may be alive at a time, and each construction resets the counters before it
    // installs the hook.
    SwapAfterTheCheck(const QString &kind, int atOpen)
    {
        s_kind = kind;
        s_atOpen = atOpen;
        s_opens = 0;
        s_swapped = false;
        Velmar::RegularFile::Testing::betweenCheckAndOpen = &swap;
    }
    // The hook is cleared first, so opens made later by other tests are neither counted nor
    // swapped. Then the socket and the pipe reader are released.
    ~SwapAfterTheCheck()
    {
        Velmar::RegularFile::Testing::betweenCheckAndOpen = nullptr;
        s_socket.reset();
        if (s_pipeReader >= 0)
            ::close(s_pipeReader);
        s_pipeReader = -1;
    }
    // A copy would clear the shared hook and close the shared descriptors when it was destroyed.
    SwapAfterTheCheck(const SwapAfterTheCheck &) = delete;
    SwapAfterTheCheck &operator=(const SwapAfterTheCheck &) = delete;

    static bool swapped() { return s_swapped; }
    // The bytes that reached the swapped-in pipe so far.
    static QByteArray writtenIntoThePipe()
    {
        // Reads from the non-blocking read end until read returns 0 or -1. It stops at end of data
        // or when no more bytes are waiting, and returns empty when no pipe was swapped in,
        // because s_pipeReader stays -1.
        QByteArray bytes;
        char buffer[4096];
        ssize_t got = 0;
        while (s_pipeReader >= 0 && (got = ::read(s_pipeReader, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, int(got));
        return bytes;
    }

private:
    // Called with the path of each checked open; only the call whose count equals s_atOpen acts.
    // Example: with atOpen 2, the first call raises s_opens to 1 and returns, the second raises it
    // to 2 and swaps, and later calls return.
    static void swap(const QByteArray &path)
    {
        if (++s_opens != s_atOpen)
            return;
        // The parent folder must allow the unlink and the new node, so its mode is widened for the
        // moment of the swap.
        const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).path());
        struct stat status;
        // The old mode is read before chmod, so that it can be put back. If either call fails,
        // nothing is swapped, s_swapped stays false, and the test's "nothing was swapped in" check
        // reports it.
        if (::stat(folder.constData(), &status) != 0 || ::chmod(folder.constData(), 0755) != 0)
            return;
        // s_swapped is true only when the file was removed and the replacement node was created.
        s_swapped = ::unlink(path.constData()) == 0 && makeNonFile(s_kind, QFile::decodeName(path), s_socket);
        // A non-blocking open of a FIFO for reading returns at once even without a writer. Holding
        // this reader makes a later open for writing find a reader.
        if (s_swapped && s_kind == QLatin1String("pipe"))
            s_pipeReader = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ::chmod(folder.constData(), status.st_mode & 07777);
    }

    // Stays valid across the hook calls: it is set by the constructor and read by swap().
    static inline QString s_kind;
    static inline int s_atOpen = 0;
    // The count of checked opens seen since construction, compared against s_atOpen.
    static inline int s_opens = 0;
    static inline bool s_swapped = false;
    static inline std::unique_ptr<BoundSocket> s_socket;
    // -1 whenever no swapped-in pipe is held open.
    static inline int s_pipeReader = -1;
};

// A version 3.0 document around the given chips.
QByteArray document(const QByteArray &chips, const QByteArray &version = "3.0",
                    const QByteArray &system = "multi-collection", const QByteArray &prolog = QByteArray(),
                    const QByteArray &description = "<description>Loaded</description>")
{
    // Elements are joined without whitespace, unlike saved output. The version, system, prolog and
    // description are inserted raw, so callers pass them already escaped, as
    // markupIsShownAsItStands does with toHtmlEscaped and the long-system case does with a
    // character reference.
    return declaration + prolog + "<delvo-palette version=\"" + version + "\" system=\"" + system + "\">"
        + description + "<chips>" + chips + "</chips></delvo-palette>\n";
}

// Each arg() fills the lowest remaining placeholder, so the calls go in %1 to %6 order. The values
// are not escaped, so a code such as "&c;" stays an entity reference in the XML.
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


// Files of this process may not grow beyond limit bytes while it lives.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored first, so that a write past the limit fails with EFBIG instead of ending
    // the process; EFBIG is the reason the failed-save tests expect. Only the soft limit is
    // lowered. m_ok is false if either getrlimit or setrlimit fails.
    explicit FileSizeLimit(rlim_t limit)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_ok = getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        rlimit reduced = m_saved;
        reduced.rlim_cur = limit;
        m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &reduced) == 0;
    }
    // The saved limit goes back before the old SIGXFSZ handler, so no write can exceed a lowered
    // limit while the default action is in place again.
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

// A listening socket on the loopback that counts who knocked.
class Listener
{
public:
    // Binding to port 0 lets the kernel choose a free loopback port, and getsockname reads it
    // back. Any failure leaves m_port at 0, which nothingIsFetched checks first.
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
    // A pending connection makes a listening socket readable, so poll reporting it within 100 ms
    // means something connected. Connections are never accepted, so they stay queued, and a poll
    // error counts as not contacted.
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
    // libxml2 asks each registered match function about a URI; a nonzero result claims it. Only
    // URIs starting with "host:" are claimed.
    return uri && std::strncmp(uri, "host:", 5) == 0;
}

void *hostOpen(const char *)
{
    // The context is the read offset into the served document. It starts at 0 and is freed in
    // hostClose.
    return new qsizetype(0);
}

// Copies up to length bytes from the current offset and advances it. Returning 0 marks the end of
// input. Example: the served text is 16 bytes, so a request for 4000 gives 16, and the next gives
// 0.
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

// Reads "host:document" through whatever input callbacks are registered. It is true only when the
// root element is the served one, which shows that the host's handler is still reachable.
bool hostCanRead()
{
    xmlDoc *doc = xmlReadFile("host:document", nullptr, XML_PARSE_NONET);
    const bool read = doc && doc->children && xmlStrEqual(doc->children->name, BAD_CAST "host-document");
    xmlFreeDoc(doc);
    return read;
}

// libxml2 handlers a host may install; they count their calls.
int hostErrorCalls = 0;

// Both counters raise the same total, so one check covers whichever kind of handler a case
// installs.
void countGenericError(void *, const char *, ...)
{
    ++hostErrorCalls;
}

void countStructuredError(void *, xmlErrorPtr)
{
    ++hostErrorCalls;
}

// Sends what is written to stderr into a file while alive.
class StderrCapture
{
public:
    // stderr is flushed before the redirect, so text buffered earlier still reaches the real
    // stream. m_ok needs the saved duplicate, the temporary file and the dup2 to all succeed.
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        m_file = std::tmpfile();
        m_ok = m_saved >= 0 && m_file && dup2(fileno(m_file), STDERR_FILENO) >= 0;
    }
    // release() restores the real stderr if the test did not already, and only then is the
    // temporary file closed.
    ~StderrCapture()
    {
        release();
        if (m_file)
            std::fclose(m_file);
    }
    bool isOk() const { return m_ok; }
    // Ends the capture; what was written.
    QByteArray release()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
        QByteArray text;
        if (!m_file)
            return text;
        std::rewind(m_file);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            text.append(buffer, int(n));
        return text;
    }

private:
    int m_saved = -1;
    std::FILE *m_file = nullptr;
    bool m_ok = false;
};

} // namespace

// SuiteSandbox provides startSandbox, finishSandbox, the collection folder m_folder and the
// settings m_settings. Palette files go into a separate temporary folder, made fresh for each
// test.
class TestPaletteFile : public QObject, protected Velmar::Testing::SuiteSandbox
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
    void saveIntoAMissingFolder();

    void versionAndSystem_data();
    void versionAndSystem();
    void chips_data();
    void chips();
    void chipsLeftOut_data();
    void chipsLeftOut();
    void markupIsShownAsItStands_data();
    void markupIsShownAsItStands();
    void saveOntoANonFile_data();
    void saveOntoANonFile();
    void descriptions_data();
    void descriptions();
    void filesThatChangeNothing_data();
    void filesThatChangeNothing();
    void entitiesAreNotExpanded_data();
    void entitiesAreNotExpanded();
    void nothingIsFetched();
    void selectionSurvivesALoad();
    void hostKeepsItsXmlSetup();
    void hostErrorHandlersSeeNothing_data();
    void hostErrorHandlersSeeNothing();

private:
    bool writeFixture();
    std::unique_ptr<MyPaletteWidget> newPalette(const QVector<Filled> &filled = {},
                                                const QString &description = QString());
    // Paths inside the temporary folder of the current test; only valid between init and cleanup.
    QString path(const QString &name) const { return m_files->filePath(name); }
    // Loads bytes through a file; whether myPaletteChanged came.
    bool load(MyPaletteWidget &palette, const QByteArray &bytes);
    static QString describe(const MyPaletteWidget &palette);
    // Null when the widget has no child with that object name. describe() allows for that, but
    // descriptions() dereferences the result.
    static QLineEdit *edit(MyPaletteWidget &palette)
    {
        return palette.findChild<QLineEdit *>(QStringLiteral("descriptionEdit"));
    }

    // Reset in cleanup, which removes the folder and every palette file a test left.
    std::unique_ptr<QTemporaryDir> m_files;
};

// The sandbox comes first because writeFixture writes into m_folder and the settings. A failed
// QVERIFY returns from init, and the test is reported as failed.
void TestPaletteFile::init()
{
    QVERIFY(startSandbox());
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
    QVERIFY(writeFixture());
}

// The palette folder goes before the sandbox ends.
void TestPaletteFile::cleanup()
{
    m_files.reset();
    finishSandbox();
}

// Alpha holds a global collection plus collection 1 (collectionA) with two pages. Rows 11 to 13
// sit on page 1 at row indices 1 to 3 with codes A-1, A-2 and oddCode, and row 21 sits on page 2
// at index 1 with code A-21. Example: an entry with page-index 1 and row-index 2 in A resolves to
// row 12, code A-2.
bool TestPaletteFile::writeFixture()
{
    {
        // The braces end alpha's builder before beta's is created.
        CollectionFileBuilder file(m_folder->filePath(QStringLiteral("alpha.db")));
        file.addGlobalCollection();
        file.addCollection(1, collectionA, QStringLiteral("Alpha"), 1, QStringLiteral("SYS-A"));
        file.enableCollection(1);
        const qint64 page1 = file.addPage(1, Velmar::Testing::makePage(1, 1));
        const qint64 page2 = file.addPage(1, Velmar::Testing::makePage(2, 1));
        const QStringList codes {QStringLiteral("A-1"), QStringLiteral("A-2"), oddCode};
        for (int r = 1; r <= 3; ++r) {
            CollectionFileBuilder::Row row;
            // IDs 11 to 13 with red 10, 20 and 30, so rows differ in colour as well as code.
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
    // Beta reuses collection id 1 and row IDs 11 and 12 (codes B-1 and B-2), so any lookup that
    // ignored the collection UUID would hit alpha's rows.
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
    // The registry learns both files before any widget is built, and A is made the last used
    // collection.
    DB::enumerateCollections(DB::collectionRegistry, true);
    Settings::setLastUsedCollection(collectionA);
    return true;
}

// The entries are written to the settings before the widget is constructed, because the widget
// picks them up from there, as roundTrip's second palette shows.
std::unique_ptr<MyPaletteWidget> TestPaletteFile::newPalette(const QVector<Filled> &filled,
                                                             const QString &description)
{
    for (const Filled &f : filled) {
        DB::ItemIndex index;
        index.collection = f.collection;
        // In the fixture only row 21 lives on page 2; every other row is on page 1.
        index.pageId = f.rowId == 21 ? 2 : 1;
        index.rowId = f.rowId;
        Settings::setMyPaletteEntry(f.cell, index);
    }
    auto palette = std::make_unique<MyPaletteWidget>();
    palette->resize(565, 220);
    // Without a description of its own the palette keeps the stored one.
    if (QLineEdit *e = edit(*palette); e && !description.isNull())
        e->setText(description);
    return palette;
}

// Every call overwrites the same load.palette. A failed write only warns, so the load still runs
// and the test's own checks report the outcome. The result is true only for exactly one
// myPaletteChanged.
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
    // Scans 4 rows of 6 columns, the grid the chips cases treat as valid: row 4 and column 6 are
    // out of range there. Example: row 11 of A at column 4, row 3 gives "(4,3) A 11".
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
    // The description always comes last and in quotes, so an empty palette with no note reads
    // "\"\"".
    parts << QStringLiteral("\"%1\"").arg(e ? e->text() : QStringLiteral("<no edit>"));
    return parts.join(QStringLiteral("; "));
}

void TestPaletteFile::goldenBytes_data()
{
    QTest::addColumn<QVector<Filled>>("filled");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QByteArray>("expected");

    // The prefix every saved XML file shares: bom, declaration, then the root with one tab of
    // indentation per level.
    const QByteArray open = bom + declaration + "<delvo-palette version=\"3.0\" system=\"multi-collection\">\n\t";
    QTest::newRow("empty palette") << QVector<Filled> {} << QString()
                                   << open + "<description/>\n\t<chips>\n\t</chips>\n</delvo-palette>\n";
    // Cell (5,3) is written as row "3" and col "5". Row 12 of B is page 1, index 2, code B-2.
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
    // The chips are given in reverse but saved row by row, so (0,0) comes first. In text, &, < and
    // > are escaped and \r becomes &#13;; in attributes the double quote is escaped too, and tab
    // and newline become character references.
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

// The whole file is compared byte for byte, so indentation, order and escaping all count.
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

// Each description must survive escaping on save and unescaping on load; the blank and
// carriage-return cases test whitespace that a parser could normalise.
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

    // Both collections appear, and row 11 is used in each, so the round trip must keep the
    // collection of every chip.
    auto palette = newPalette({{{0, 0}, collectionA, 11}, {{5, 3}, collectionB, 12}, {{2, 1}, collectionA, 13},
                               {{3, 3}, collectionB, 11}},
                              description);
    const QString before = describe(*palette);
    const QString file = path(QStringLiteral("trip.palette"));
    palette->savePaletteTo(PaletteXmlFormat, file);
    // After clearing, only the empty note is left, so everything compared afterwards must come
    // from the file.
    palette->clearPalette(true, true);
    QCOMPARE(describe(*palette), QStringLiteral("\"\""));

    QSignalSpy changed(palette.get(), &MyPaletteWidget::myPaletteChanged);
    palette->loadPaletteFrom(PaletteXmlFormat, file);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(describe(*palette), before);
    // Loading stores the description in the settings as well as in the edit.
    QVERIFY(m_settings->readIni().contains("MyPaletteDescription="));
    QCOMPARE(Settings::myPaletteEntry(QPoint(3, 3)).collection, collectionB);
    QCOMPARE(Settings::myPaletteEntry(QPoint(3, 3)).rowId, qint64(11));

    // A second palette reads the loaded chips and note from the settings.
    auto second = newPalette();
    QCOMPARE(describe(*second), before);
}

// Each line names the chip's own collection, although both collections are
// id 1 in their files.
void TestPaletteFile::textExport()
{
    // Lines follow the cells row by row: (0,0), (1,0), (4,2). Each line gives the collection's
    // name and the row's code.
    auto palette = newPalette({{{0, 0}, collectionA, 11}, {{1, 0}, collectionB, 11}, {{4, 2}, collectionB, 12}});
    const QString file = path(QStringLiteral("codes.txt"));
    palette->savePaletteTo(PaletteTextFormat, file);
    QCOMPARE(readAll(file), bom + "Alpha : A-1\nBeta : B-1\nBeta : B-2\n");
}

// A palette without chips creates no file, even when it has a note. An existing file is left
// untouched rather than being emptied.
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

// The same check runs for both formats.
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
    // The fixture is changed after the palette has stored its entries: row 11 of A moves to page
    // 2, and row 12 of A is deleted. Only B's row 11 still resolves, so each format must write
    // just that one chip.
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

// A format value outside the two the save handles must not even create the file.
void TestPaletteFile::unknownFormatWritesNothing()
{
    auto palette = newPalette({{{0, 0}, collectionA, 11}});
    const QString file = path(QStringLiteral("other"));
    palette->savePaletteTo(Velmar::PaletteFileFormat(2), file);
    QVERIFY(!QFile::exists(file));
}

// A folder mode of 0555 refuses new files in it; a file mode of 0444 refuses rewriting the file.
// sizeLimit caps file sizes just above the old content, and written says whether the save is
// expected to succeed.
void TestPaletteFile::failedSavesKeepTheOldFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("sizeLimit");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("reason"); // as the message box gives it

    // The reasons are taken from the C library, so they match the message text of the system's
    // locale.
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    for (const int format : {int(PaletteXmlFormat), int(PaletteTextFormat)}) {
        const char *name = format == PaletteXmlFormat ? "xml" : "text";
        QTest::addRow("folder and file read-only, %s", name) << format << 0555 << 0444 << false << false << denied;
        QTest::addRow("disk refuses the bytes, %s", name) << format << 0755 << 0644 << true << false << tooLarge;
        // Only the folder is read-only, so the save can still go through by rewriting the existing
        // file, and no warning is expected.
        QTest::addRow("read-only folder, file written in place, %s", name)
            << format << 0555 << 0644 << false << true << QString();
        // The in-place write hands the bytes to the system at its flush: a
        // network share may refuse them only there, or at the sync or close.
        QTest::addRow("read-only folder, in place refused at the flush, %s", name)
            << format << 0555 << 0644 << true << false << tooLarge;
    }
}

// A save that cannot complete leaves the old file byte for byte and tells
// the user which file failed and why. A folder that refuses new files but
// lets its file be rewritten gets the palette written into the file.
void TestPaletteFile::failedSavesKeepTheOldFile()
{
    // The file modes are set before the folder's, and the folder is made writable again before the
    // file. The save runs inside the block, so the permission checks and the size limit end before
    // the files are inspected.
    QFETCH(int, format);
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(bool, sizeLimit);
    QFETCH(bool, written);
    QFETCH(QString, reason);

    auto palette = newPalette({{{0, 0}, collectionA, 11}, {{1, 0}, collectionB, 12}, {{2, 0}, collectionA, 13}},
                              QStringLiteral("a description long enough to pass the size limit"));
    QDir folder(path(QStringLiteral("saves")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString file = folder.filePath(QStringLiteral("mine.palette"));
    // 20 bytes, so the limit below is 24 bytes; the long description alone makes either format
    // larger than that.
    const QByteArray old("the previous palette");
    QVERIFY(writeAll(file, old));
    const QByteArray folderPath = QFile::encodeName(folder.path());
    const QByteArray filePath = QFile::encodeName(file);

    QCOMPARE(chmod(filePath.constData(), mode_t(fileMode)), 0);
    QCOMPARE(chmod(folderPath.constData(), mode_t(folderMode)), 0);
    {
        PermissionChecksOn checks;
        QVERIFY2(checks.isOk(), "capabilities not dropped");
        std::unique_ptr<FileSizeLimit> limit;
        if (sizeLimit) {
            limit = std::make_unique<FileSizeLimit>(rlim_t(old.size() + 4));
            QVERIFY2(limit->isOk(), "file size limit not set");
        }
        palette->savePaletteTo(Velmar::PaletteFileFormat(format), file);
    }
    QCOMPARE(chmod(folderPath.constData(), 0755), 0);
    QCOMPARE(chmod(filePath.constData(), 0644), 0);

    // Hidden entries are listed too, so a temporary or backup file left behind fails this check.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("mine.palette")});
    QMessageBox *box = palette->findChild<QMessageBox *>();
    if (written) {
        QVERIFY(readAll(file).startsWith(bom));
        QVERIFY2(!box, "a save that went through was reported as failed");
        return;
    }
    // The old content must be intact byte for byte, not only still present.
    QCOMPARE(readAll(file), old);
    QVERIFY2(box && box->isVisible(), "the failed save was not reported");
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QVERIFY2(box->text().contains(QDir::toNativeSeparators(file)), qPrintable(box->text()));
    QVERIFY2(box->text().contains(reason), qPrintable(box->text()));
    QVERIFY(!box->windowTitle().isEmpty());
    box->close();
    // Polls until the closed box no longer appears among the palette's children.
    QTRY_VERIFY(!palette->findChild<QMessageBox *>());

    // The same save without the obstacle goes through.
    palette->savePaletteTo(Velmar::PaletteFileFormat(format), file);
    QVERIFY(readAll(file).startsWith(bom));
    QVERIFY(!palette->findChild<QMessageBox *>());
}

// A folder that does not exist: nothing is created, the user is told.
void TestPaletteFile::saveIntoAMissingFolder()
{
    // The missing folder must not be created on the way; the failure is reported with the full
    // path.
    auto palette = newPalette({{{0, 0}, collectionA, 11}});
    const QString file = path(QStringLiteral("gone/mine.palette"));
    palette->savePaletteTo(PaletteXmlFormat, file);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("gone"))));
    QMessageBox *box = palette->findChild<QMessageBox *>();
    QVERIFY2(box && box->isVisible(), "the failed save was not reported");
    QVERIFY2(box->text().contains(QDir::toNativeSeparators(file)), qPrintable(box->text()));
}

// Version 3.0 files hold entry elements and must name the system "multi-collection", compared
// case-insensitively. Version 2.0 files hold codes as chip text and must name an installed system:
// SYS-A is alpha's, SYS-X matches nothing. The version cases pin down exactly which spellings are
// accepted.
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

    // The starting point is B's row 11 at (0,0) with the note "before". An accepted file must
    // replace both, and a refused one must leave both.
    auto palette = newPalette({{{0, 0}, collectionB, 11}}, QStringLiteral("before"));
    const QString before = describe(*palette);
    // Both variants name code A-2 at column 2, row 1, so an accepted file always gives "(2,1) A
    // 12".
    const QByteArray chips = codeChips ? QByteArray("<chip row=\"1\" col=\"2\">A-2</chip>")
                                       : entryChip(1, 2, uuidA, 1, 2, QStringLiteral("A-2"));
    QVERIFY(load(*palette, document(chips, version, system)));
    QCOMPARE(describe(*palette), accepted ? QStringLiteral("(2,1) A 12; \"Loaded\"") : before);
    // The stored entry at (0,0) is cleared only when the file is accepted.
    QCOMPARE(Settings::myPaletteEntry(QPoint(0, 0)).isFilled(), !accepted);
    QCOMPARE(m_settings->readIni().contains("MyPaletteDescription=Loaded"), accepted);
    QMessageBox *box = palette->findChild<QMessageBox *>();
    // A warning appears only on refusal, and it quotes the version the file declared.
    QVERIFY2((box != nullptr) == !accepted, accepted ? "an accepted file was reported" : "a refusal said nothing");
    if (box)
        QVERIFY2(box->text().contains(QString::fromUtf8(version)), qPrintable(box->text()));
}

// Each case loads one chip into a palette that holds A's row 11 at (4,3).
void TestPaletteFile::chips_data()
{
    QTest::addColumn<QByteArray>("chips");
    QTest::addColumn<QString>("expected");

    // A file whose only chip is not found leaves My palette as it was.
    const QString noChips = kept;
    // A chip without row and col attributes lands in the first cell.
    QTest::newRow("no row and col: first cell")
        << QByteArray("<chip><entry uuid-of-collection=\"" + uuidA.toUtf8()
                      + "\" page-index=\"1\" row-index=\"1\" color-code=\"A-1\"/></chip>")
        << QStringLiteral("(0,0) A 11; \"Loaded\"");
    // Valid rows are 0 to 3 and valid columns 0 to 5; anything outside is not loaded.
    QTest::newRow("row 4") << entryChip(4, 0, uuidA, 1, 1, QStringLiteral("A-1")) << noChips;
    QTest::newRow("column 6") << entryChip(0, 6, uuidA, 1, 1, QStringLiteral("A-1")) << noChips;
    QTest::newRow("negative row") << entryChip(-1, 0, uuidA, 1, 1, QStringLiteral("A-1")) << noChips;
    QTest::newRow("last cell") << entryChip(3, 5, uuidB, 1, 2, QStringLiteral("B-2"))
                               << QStringLiteral("(5,3) B 12; \"Loaded\"");
    // Codes are compared case-insensitively, but the code must belong to the row: index 2 holds
    // A-2, so "A-1" in the next case is refused.
    QTest::newRow("code in other case") << entryChip(0, 1, uuidA, 1, 2, QStringLiteral("a-2"))
                                        << QStringLiteral("(1,0) A 12; \"Loaded\"");
    QTest::newRow("code differs") << entryChip(0, 1, uuidA, 1, 2, QStringLiteral("A-1")) << noChips;
    QTest::newRow("unknown collection")
        << entryChip(0, 1, QStringLiteral("{00000000-0000-4000-8000-000000000001}"), 1, 2, QStringLiteral("A-2"))
        << noChips;
    QTest::newRow("no such row") << entryChip(0, 1, uuidA, 1, 9, QStringLiteral("A-2")) << noChips;
    // page-index selects the page, so page 2, index 1 resolves to row 21.
    QTest::newRow("row of another page") << entryChip(0, 1, uuidA, 2, 1, QStringLiteral("A-21"))
                                         << QStringLiteral("(1,0) A 21; \"Loaded\"");
    // Only the first child is looked at; an entry after another element is not found.
    QTest::newRow("first child not an entry")
        << QByteArray("<chip row=\"0\" col=\"1\"><other/><entry uuid-of-collection=\"" + uuidA.toUtf8()
                      + "\" page-index=\"1\" row-index=\"2\" color-code=\"A-2\"/></chip>")
        << noChips;
    // The element name is matched case-insensitively.
    QTest::newRow("entry in capitals")
        << QByteArray("<chip row=\"0\" col=\"1\"><ENTRY uuid-of-collection=\"" + uuidA.toUtf8()
                      + "\" page-index=\"1\" row-index=\"2\" color-code=\"A-2\"/></chip>")
        << QStringLiteral("(1,0) A 12; \"Loaded\"");
    QTest::newRow("empty chip") << QByteArray("<chip row=\"0\" col=\"1\"/>") << noChips;
    // Both chips use row 11 in a collection with id 1, and each must resolve through its own UUID.
    QTest::newRow("same ids, two collections")
        << entryChip(0, 0, uuidA, 1, 1, QStringLiteral("A-1")) + entryChip(0, 1, uuidB, 1, 1, QStringLiteral("B-1"))
        << QStringLiteral("(0,0) A 11; (1,0) B 11; \"Loaded\"");
}

// A row ID of -1 at (4,3) means the stored entry was cleared because the load replaced the
// palette. 11 means it stayed.
void TestPaletteFile::chips()
{
    QFETCH(QByteArray, chips);
    QFETCH(QString, expected);

    auto palette = newPalette({{{4, 3}, collectionA, 11}});
    QVERIFY(load(*palette, document(chips)));
    QCOMPARE(describe(*palette), expected);
    QCOMPARE(Settings::myPaletteEntry(QPoint(4, 3)).rowId, expected == kept ? qint64(11) : qint64(-1));
    QMessageBox *box = palette->findChild<QMessageBox *>();
    // A warning appears exactly when nothing was found. It names the loaded file by its native
    // path.
    QCOMPARE(box != nullptr, expected == kept);
    if (box) {
        QVERIFY(box->isVisible());
        QVERIFY2(box->text().contains(QDir::toNativeSeparators(path(QStringLiteral("load.palette")))),
                 qPrintable(box->text()));
    }
}

// The lines are texts the warning must contain, with %1 standing for the file path, filled in by
// the test.
void TestPaletteFile::chipsLeftOut_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("kept");         // My palette left as it was
    QTest::addColumn<QStringList>("lines"); // in the warning; none: no warning

    const QString before = QStringLiteral("(1,1) A 12; \"mine\"");
    const QString unknown = QStringLiteral("{00000000-0000-4000-8000-000000000001}");
    const QString notInstalled = QStringLiteral("Collection not installed here: ");
    const QString notFound = QStringLiteral("Colour no longer found in its collection: ");
    const QString unreadable = QStringLiteral("Place or entry that cannot be read: ");
    const QString replaced = QStringLiteral("Colour replaced by a later one for the same place: ");
    const QString noneInstalled = QStringLiteral("None of the colours in \"%1\" is installed here.");
    const QString noneFound = QStringLiteral("None of the colours in \"%1\" is found in its collection any longer.");
    const QString noneReadable = QStringLiteral("None of the colours in \"%1\" can be read.");
    const QString noneForReasons =
        QStringLiteral("None of the colours in \"%1\" could be loaded, for the reasons below.");
    // Used with %1 kept as a placeholder for the path; the second and third arguments are the
    // number left out and the total.
    const QString loadedWithout = QStringLiteral("My palette was loaded from \"%1\" without %2 of its %3 colours.");
    // An unknown UUID counts as a collection not installed. Both chips fail, so the palette and
    // note stay.
    QTest::newRow("3.0, every collection unknown")
        << document(entryChip(0, 0, unknown, 1, 1, QStringLiteral("A-1"))
                    + entryChip(0, 1, unknown, 1, 2, QStringLiteral("A-2")))
        << before << true << QStringList {noneInstalled, notInstalled + QLatin1Char('2')};
    QTest::newRow("2.0, no code in the collection")
        << document("<chip row=\"0\" col=\"0\">X-1</chip><chip row=\"0\" col=\"1\">X-2</chip>", "2.0", "SYS-A")
        << before << true << QStringList {noneFound, notFound + QLatin1Char('2')};
    // Row 9 does not exist, and row 1's code is A-1, not B-1, so both chips count as no longer
    // found.
    QTest::newRow("3.0, every colour gone")
        << document(entryChip(0, 0, uuidA, 1, 9, QStringLiteral("A-9"))
                    + entryChip(0, 1, uuidA, 1, 1, QStringLiteral("B-1")))
        << before << true << QStringList {noneFound, notFound + QLatin1Char('2')};
    // Row 4 is out of the grid and the empty chip has no entry, so both count as unreadable.
    QTest::newRow("every entry unreadable")
        << document(entryChip(4, 0, uuidA, 1, 1, QStringLiteral("A-1")) + QByteArray("<chip row=\"0\" col=\"1\"/>"))
        << before << true << QStringList {noneReadable, unreadable + QLatin1Char('2')};
    // One chip for each reason gives the header that lists reasons, followed by a count of 1 for
    // each.
    QTest::newRow("none found, for several reasons")
        << document(entryChip(0, 0, unknown, 1, 1, QStringLiteral("A-1"))
                    + entryChip(0, 1, uuidA, 1, 9, QStringLiteral("A-9"))
                    + entryChip(0, 6, uuidA, 1, 1, QStringLiteral("A-1")))
        << before << true
        << QStringList {noneForReasons, notInstalled + QLatin1Char('1'), notFound + QLatin1Char('1'),
                        unreadable + QLatin1Char('1')};
    // Both chips resolve. The later one takes the cell, the earlier is counted as replaced, and
    // the load still goes through.
    QTest::newRow("a cell twice: the later wins, the earlier is left out")
        << document(entryChip(2, 2, uuidA, 1, 1, QStringLiteral("A-1"))
                    + entryChip(2, 2, uuidB, 1, 1, QStringLiteral("B-1")))
        << QStringLiteral("(2,2) B 11; \"Loaded\"") << false
        << QStringList {loadedWithout.arg(QStringLiteral("%1"), QStringLiteral("1"), QStringLiteral("2")),
                        replaced + QLatin1Char('1')};
    // Cell (2,2) is filled three times and the last, A-1, stays. Two are replaced, so 2 of 4 are
    // left out, while (0,0) loads normally.
    QTest::newRow("a cell three times, beside another")
        << document(entryChip(2, 2, uuidA, 1, 1, QStringLiteral("A-1"))
                    + entryChip(0, 0, uuidA, 1, 2, QStringLiteral("A-2"))
                    + entryChip(2, 2, uuidB, 1, 1, QStringLiteral("B-1"))
                    + entryChip(2, 2, uuidA, 1, 1, QStringLiteral("A-1")))
        << QStringLiteral("(0,0) A 12; (2,2) A 11; \"Loaded\"") << false
        << QStringList {loadedWithout.arg(QStringLiteral("%1"), QStringLiteral("2"), QStringLiteral("4")),
                        replaced + QLatin1Char('2')};
    // A later chip that is not found replaces nothing.
    QTest::newRow("a cell twice, the later not found")
        << document(entryChip(2, 2, uuidA, 1, 1, QStringLiteral("A-1"))
                    + entryChip(2, 2, uuidA, 1, 9, QStringLiteral("A-9")))
        << QStringLiteral("(2,2) A 11; \"Loaded\"") << false
        << QStringList {loadedWithout.arg(QStringLiteral("%1"), QStringLiteral("1"), QStringLiteral("2")),
                        notFound + QLatin1Char('1')};
    // entryChip(2, 3, ...) means row 2, column 3, hence "(3,2)".
    QTest::newRow("one of two found")
        << document(entryChip(0, 0, unknown, 1, 1, QStringLiteral("A-1"))
                    + entryChip(2, 3, uuidB, 1, 1, QStringLiteral("B-1")))
        << QStringLiteral("(3,2) B 11; \"Loaded\"") << false
        << QStringList {loadedWithout.arg(QStringLiteral("%1"), QStringLiteral("1"), QStringLiteral("2")),
                        notInstalled + QLatin1Char('1')};
    // Found, of a collection not installed, no longer found (row 9 is gone).
    QTest::newRow("one found, one not installed, one no longer found")
        << document(entryChip(0, 0, uuidA, 1, 1, QStringLiteral("A-1"))
                    + entryChip(0, 1, unknown, 1, 2, QStringLiteral("A-2"))
                    + entryChip(0, 2, uuidB, 1, 9, QStringLiteral("B-9")))
        << QStringLiteral("(0,0) A 11; \"Loaded\"") << false
        << QStringList {loadedWithout.arg(QStringLiteral("%1"), QStringLiteral("2"), QStringLiteral("3")),
                        notInstalled + QLatin1Char('1'), notFound + QLatin1Char('1')};
    QTest::newRow("2.0, one code found, one not")
        << document("<chip row=\"0\" col=\"0\">A-1</chip><chip row=\"0\" col=\"1\">X-2</chip>", "2.0", "SYS-A")
        << QStringLiteral("(0,0) A 11; \"Loaded\"") << false
        << QStringList {loadedWithout.arg(QStringLiteral("%1"), QStringLiteral("1"), QStringLiteral("2")),
                        notFound + QLatin1Char('1')};
    QTest::newRow("every chip found") << document(entryChip(0, 0, uuidA, 1, 1, QStringLiteral("A-1")))
                                      << QStringLiteral("(0,0) A 11; \"Loaded\"") << false << QStringList {};
    // An accepted file without chips empties the palette and sets the note, and no warning is
    // shown.
    QTest::newRow("a file without chips empties the palette")
        << document(QByteArray()) << QStringLiteral("\"Loaded\"") << false << QStringList {};
}

// Another user's palette may name colours that are not installed here.
// What is found is loaded, and the user learns how many chips were left out
// and why; when none is found, My palette, its description and its stored
// chips stay.
void TestPaletteFile::chipsLeftOut()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(bool, kept);
    QFETCH(QStringList, lines);

    // The note is set in the edit and in the settings, so both the widget and the ini can show
    // whether the load changed it.
    auto palette = newPalette({{{1, 1}, collectionA, 12}}, QStringLiteral("mine"));
    Settings::setMyPaletteDescription(QStringLiteral("mine"));
    // Placeholders in the name stay in the name.
    const QString file = path(QStringLiteral("from %2 %3 %4.palette"));
    QVERIFY(writeAll(file, content));
    QSignalSpy changed(palette.get(), &MyPaletteWidget::myPaletteChanged);
    palette->loadPaletteFrom(PaletteXmlFormat, file);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(describe(*palette), expected);
    // Row 12 stays stored only when nothing was loaded; otherwise the entry is cleared to -1.
    QCOMPARE(Settings::myPaletteEntry(QPoint(1, 1)).rowId, kept ? qint64(12) : qint64(-1));
    QCOMPARE(m_settings->readIni().contains("MyPaletteDescription=mine"), kept);

    QMessageBox *box = palette->findChild<QMessageBox *>();
    QVERIFY2((box != nullptr) == !lines.isEmpty(), box ? qPrintable(box->text()) : "no warning");
    if (!box)
        return;
    QVERIFY(box->isVisible());
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(box->windowTitle(), QStringLiteral("common.filedialog.palettefile.opendialogcaption"));
    // line is a copy, so replacing %1 does not change the expected list.
    for (QString line : qAsConst(lines)) {
        line.replace(QStringLiteral("%1"), QDir::toNativeSeparators(file));
        QVERIFY2(box->text().contains(line), qPrintable(box->text()));
    }
    // This sentence appears only when the load changed nothing.
    QCOMPARE(box->text().contains(QStringLiteral("My palette was left as it was.")), kept);
    box->close();
    QTRY_VERIFY(!palette->findChild<QMessageBox *>());
}

// A file's name and texts appear as they stand: a name and a system that
// look like markup are neither rendered nor turned into a link.
void TestPaletteFile::markupIsShownAsItStands_data()
{
    // One case each for a refused load and a failed save, as both show a file name in a warning.
    QTest::addColumn<QString>("action");
    QTest::newRow("refused load") << "load";
    QTest::newRow("failed save") << "save";
}

void TestPaletteFile::markupIsShownAsItStands()
{
    QFETCH(QString, action);

    // In the load case, the system attribute holds the link escaped, so the parser yields the raw
    // link text and the file is refused as a foreign system. In the save case, the path's folder
    // does not exist, so the save fails.
    auto palette = newPalette({{{0, 0}, collectionA, 11}});
    const QString link = QStringLiteral("<a href='https://example.com/'>press</a>");
    QString file = path(QStringLiteral("<img src=x>.palette"));
    if (action == QLatin1String("load")) {
        QVERIFY(writeAll(file, document(QByteArray(), "3.0", link.toHtmlEscaped().toUtf8())));
        palette->loadPaletteFrom(PaletteXmlFormat, file);
    } else {
        file = path(QStringLiteral("<img src=x>/<a href='https:x'>.palette"));
        palette->savePaletteTo(PaletteXmlFormat, file);
    }
    QMessageBox *box = palette->findChild<QMessageBox *>();
    QVERIFY2(box && box->isVisible(), "nothing reported");
    // Makes sure the text would be detected as rich text, so the plain-text checks below test
    // something.
    QVERIFY2(Qt::mightBeRichText(box->text()), "the case would show as plain text anyway");
    QCOMPARE(box->textFormat(), Qt::PlainText);
    // qt_msgbox_label is the label Qt's QMessageBox uses for its text; its format is checked as
    // well as the box's.
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY2(label->text().contains(QDir::toNativeSeparators(file)), qPrintable(label->text()));
    // The refusal quotes the system as it stands, link markup included.
    if (action == QLatin1String("load"))
        QVERIFY2(label->text().contains(link), qPrintable(label->text()));
}

// Saving onto a pipe, a socket or a device neither waits nor replaces it
// with a file: it is refused as any failed save. So is one put in place of
// the file once the path was checked, just before a read-only folder's file
// is opened to be written in place, or just before it is opened again to
// get its old bytes back after the in-place write failed.
void TestPaletteFile::saveOntoANonFile_data()
{
    // swapAt 0 puts the node there before the save; 2 swaps it in before the in-place write opens
    // the file; 3 swaps it in before the old bytes are written back.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("swapAt"); // the checked open it comes before; 0: there from the start
    QTest::addColumn<QString>("reason");
    const QString notRestored = QStringLiteral("; the file could not be restored either.");
    for (const int format : {int(PaletteXmlFormat), int(PaletteTextFormat)}) {
        const char *name = format == PaletteXmlFormat ? "xml" : "text";
        QTest::addRow("named pipe, %s", name) << "pipe" << format << 0 << "It is a named pipe, not a file.";
        QTest::addRow("socket, %s", name) << "socket" << format << 0 << "It is a socket, not a file.";
        QTest::addRow("device, %s", name) << "device" << format << 0 << "It is a device, not a file.";
        // The in-place write reads the file first (open 1), then opens it to
        // write (open 2).
        QTest::addRow("named pipe swapped in before the in-place write, %s", name)
            << "pipe" << format << 2 << "It is a named pipe, not a file.";
        QTest::addRow("device swapped in before the in-place write, %s", name)
            << "device" << format << 2 << "It is a device, not a file.";
        // The write fails at the size limit; the old bytes would go back
        // through open 3.
        QTest::addRow("named pipe swapped in before the old bytes go back, %s", name)
            << "pipe" << format << 3 << QString::fromLocal8Bit(std::strerror(EFBIG)) + notRestored;
    }
}

// For swapped cases, the file starts with the old bytes and the folder is made read-only, so the
// save can only write the file in place and has to open it by path.
void TestPaletteFile::saveOntoANonFile()
{
    QFETCH(QString, kind);
    QFETCH(int, format);
    QFETCH(int, swapAt);
    QFETCH(QString, reason);

    auto palette = newPalette({{{0, 0}, collectionA, 11}});
    const QString file = path(QStringLiteral("mine.palette"));
    const QByteArray folder = QFile::encodeName(m_files->path());
    // Shorter than either format's bytes of the one chip.
    const QByteArray old("the old");
    std::unique_ptr<BoundSocket> socket;
    if (swapAt > 0) {
        QVERIFY(writeAll(file, old));
        QCOMPARE(chmod(folder.constData(), 0555), 0);
    } else {
        QVERIFY(makeNonFile(kind, file, socket));
    }
    QByteArray intoThePipe;
    {
        PermissionChecksOn checks;
        QVERIFY2(checks.isOk(), "capabilities not dropped");
        std::unique_ptr<SwapAfterTheCheck> swap;
        if (swapAt > 0)
            swap = std::make_unique<SwapAfterTheCheck>(kind, swapAt);
        // The new bytes do not fit: the in-place write fails after its open.
        std::unique_ptr<FileSizeLimit> limit;
        if (swapAt == 3) {
            limit = std::make_unique<FileSizeLimit>(rlim_t(old.size() + 4));
            QVERIFY2(limit->isOk(), "file size limit not set");
        }
        // Stopped as soon as the save returns; if it fired, the save blocked on the node.
        PipeWatchdog watchdog(file);
        palette->savePaletteTo(Velmar::PaletteFileFormat(format), file);
        watchdog.stop();
        QVERIFY2(!watchdog.fired(), "savePaletteTo waited on the file");
        // The swap comes at the checked open of its turn: none there, none made.
        QVERIFY2(!swap || swap->swapped(), "no checked open at the swap's turn: nothing was swapped in");
        // Read before the block ends, because the swap's destructor closes the pipe's read end.
        intoThePipe = SwapAfterTheCheck::writtenIntoThePipe();
    }
    // The folder becomes writable again before the checks, so the listing and cleanup work.
    QCOMPARE(chmod(folder.constData(), 0700), 0);
    QVERIFY2(intoThePipe.isEmpty(), (QByteArray("bytes were written into the pipe: ") + intoThePipe.left(40)).constData());
    const QFileInfo after(file);
    QVERIFY2(!after.isFile(), "replaced by a file");
    // QDir::System also lists FIFOs, sockets and devices, so the node must still be the folder's
    // only entry under that name.
    QCOMPARE(QDir(m_files->path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {QStringLiteral("mine.palette")});
    QMessageBox *box = palette->findChild<QMessageBox *>();
    QVERIFY2(box && box->isVisible(), "the refused save was not reported");
    QVERIFY2(box->text().contains(QDir::toNativeSeparators(file)), qPrintable(box->text()));
    // For the swap before the restore, the reason combines the size error with the note that the
    // restore failed as well.
    QVERIFY2(box->text().contains(reason), qPrintable(box->text()));
}

// Each description form must come out as plain text: escaped characters unescaped, CDATA taken
// literally, and a missing element read as empty.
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

    // "old note" must be replaced even when the file's description is empty or missing.
    auto palette = newPalette({}, QStringLiteral("old note"));
    QVERIFY(load(*palette, document(QByteArray(), "3.0", "multi-collection", QByteArray(), element)));
    QCOMPARE(edit(*palette)->text(), expected);
}

// signalled is true for files that were opened and parsed, which report a change even though they
// are refused, and false for files that were never read.
void TestPaletteFile::filesThatChangeNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("signalled");
    QTest::addColumn<QString>("reason"); // what the warning says besides the file

    const QString notWellFormed = QStringLiteral("The file is not well-formed XML");
    const QString noVersion = QStringLiteral("The file does not say which version of the palette format it is.");
    QTest::newRow("not xml") << "not xml" << true << notWellFormed + QStringLiteral(": reading stopped at line 1.");
    QTest::newRow("binary") << "binary" << true << notWellFormed;
    QTest::newRow("empty file") << "empty" << true << notWellFormed;
    QTest::newRow("truncated") << "truncated" << true << notWellFormed + QStringLiteral(": reading stopped at line 2.");
    QTest::newRow("other root") << "other root" << true
                                << "its root element is \"palette\", not \"delvo-palette\".";
    QTest::newRow("root in a namespace") << "namespace" << true
                                         << "its root element is \"{urn:other}delvo-palette\"";
    QTest::newRow("version missing") << "version missing" << true << noVersion;
    QTest::newRow("version empty") << "version empty" << true << noVersion;
    QTest::newRow("version 4.0") << "4.0" << true
                                 << "a palette of version \"4.0\"; only versions 3.0 and 2.0 can be read.";
    QTest::newRow("version 3.1") << "3.1" << true << "a palette of version \"3.1\"";
    QTest::newRow("system missing") << "system missing" << true
                                    << "The file does not name the system of its colours.";
    QTest::newRow("2.0, unknown system") << "2.0 unknown" << true
                                         << "version 2.0 palette of the colour system \"SYS-X\", which is not "
                                            "installed here.";
    QTest::newRow("3.0, other system") << "3.0 other" << true
                                       << "version 3.0 palette of the system \"SYS-A\"; only \"multi-collection\" "
                                          "can be read.";
    // The system is 5000 S characters followed by a newline and more text; the warning cuts it to
    // 40 S characters and an ellipsis.
    QTest::newRow("3.0, a page of system") << "long system" << true
                                           << "system \"" + QString(40, QLatin1Char('S')) + QChar(0x2026) + "\";";
    QTest::newRow("missing file") << "missing" << false << QString::fromLocal8Bit(std::strerror(ENOENT));
    QTest::newRow("unreadable file") << "unreadable" << false << QString::fromLocal8Bit(std::strerror(EACCES));
    QTest::newRow("a folder") << "folder" << false << "directory";
    // Opening a pipe waits for a writer: the picker and the host froze.
    QTest::newRow("a named pipe") << "pipe" << false << "It is a named pipe, not a file.";
    QTest::newRow("a socket") << "socket" << false << "It is a socket, not a file.";
    QTest::newRow("a device") << "device" << false << "It is a device, not a file.";
    // Put there between the check of the path and its open.
    QTest::newRow("a named pipe, swapped in") << "pipe swapped in" << false << "It is a named pipe, not a file.";
    QTest::newRow("a device, swapped in") << "device swapped in" << false << "It is a device, not a file.";
    QTest::newRow("above 16 MiB") << "huge" << false << "The file is larger than 16 MiB";
}

// A refused file changes neither My palette, nor its note, nor anything in
// the settings, and the user learns which file it was and why, in the same
// warning as a file whose colours are all unknown.
void TestPaletteFile::filesThatChangeNothing()
{
    // The palette, its note, the stored settings and the signal count are compared before and
    // after, so any partial change fails the test.
    QFETCH(QString, kind);
    QFETCH(bool, signalled);
    QFETCH(QString, reason);

    auto palette = newPalette({{{1, 1}, collectionA, 12}}, QStringLiteral("kept"));
    Settings::setMyPaletteDescription(QStringLiteral("kept"));
    const QString before = describe(*palette);
    const QByteArray settingsBefore = m_settings->readIni();
    const QByteArray valid = document(entryChip(0, 0, uuidA, 1, 1, QStringLiteral("A-1")));
    const QByteArray codeChip("<chip row=\"0\" col=\"0\">A-1</chip>");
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
    else if (kind == QLatin1String("namespace"))
        bytes = QByteArray(valid).replace("<delvo-palette ", "<delvo-palette xmlns=\"urn:other\" ");
    else if (kind == QLatin1String("version missing"))
        bytes = QByteArray(valid).replace("version=\"3.0\" ", "");
    else if (kind == QLatin1String("version empty"))
        bytes = document(entryChip(0, 0, uuidA, 1, 1, QStringLiteral("A-1")), "");
    else if (kind == QLatin1String("4.0") || kind == QLatin1String("3.1"))
        bytes = document(entryChip(0, 0, uuidA, 1, 1, QStringLiteral("A-1")), kind.toUtf8());
    else if (kind == QLatin1String("system missing"))
        bytes = QByteArray(valid).replace(" system=\"multi-collection\"", "");
    else if (kind == QLatin1String("2.0 unknown"))
        bytes = document(codeChip, "2.0", "SYS-X");
    else if (kind == QLatin1String("long system"))
        bytes = document(QByteArray(), "3.0", QByteArray(5000, 'S') + "&#10;tail");
    else if (kind == QLatin1String("3.0 other"))
        bytes = document(entryChip(0, 0, uuidA, 1, 1, QStringLiteral("A-1")), "3.0", "SYS-A");
    else if (kind == QLatin1String("huge"))
    {
        // Small comments: libxml2 refuses a single text or comment this long.
        const QByteArray comment("<!-- padding -->\n");
        // Comments are added while the file still fits within maxFileSize, then newlines make it
        // exactly maxFileSize + 1. Example: with maxFileSize − 10 bytes after the comments, 11
        // newlines are added.
        bytes = valid;
        while (bytes.size() + comment.size() <= Velmar::PaletteFile::maxFileSize)
            bytes += comment;
        bytes += QByteArray(Velmar::PaletteFile::maxFileSize - bytes.size() + 1, '\n');
    }
    std::unique_ptr<BoundSocket> socket;
    std::unique_ptr<SwapAfterTheCheck> swap;
    // A valid file is written first so the path check passes. The swap comes at the load's first
    // checked open, and section() takes "pipe" or "device" from the kind.
    if (kind.endsWith(QLatin1String(" swapped in"))) {
        QVERIFY(writeAll(file, valid));
        swap = std::make_unique<SwapAfterTheCheck>(kind.section(QLatin1Char(' '), 0, 0), 1);
    } else if (kind == QLatin1String("folder")) {
        // Creates a directory named bad.palette in place of the file.
        QVERIFY(QDir().mkpath(file));
    } else if (kind == QLatin1String("pipe") || kind == QLatin1String("socket") || kind == QLatin1String("device")) {
        QVERIFY(makeNonFile(kind, file, socket));
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(writeAll(file, bytes));
    }
    // The mode is removed after writing, so the file exists but cannot be opened for reading.
    if (kind == QLatin1String("unreadable"))
        QCOMPARE(chmod(QFile::encodeName(file).constData(), 0), 0);

    QSignalSpy changed(palette.get(), &MyPaletteWidget::myPaletteChanged);
    {
        PermissionChecksOn checks;
        QVERIFY2(checks.isOk(), "capabilities not dropped");
        StderrCapture stderrOutput;
        PipeWatchdog watchdog(file);
        palette->loadPaletteFrom(PaletteXmlFormat, file);
        watchdog.stop();
        QVERIFY2(!watchdog.fired(), "loadPaletteFrom waited on the file");
        QVERIFY2(!swap || swap->swapped(), "nothing was swapped in");
        // The host's stderr is not ours: the parser's complaints stay unwritten.
        QCOMPARE(stderrOutput.release(), QByteArray());
    }
    QCOMPARE(changed.count(), signalled ? 1 : 0);
    QCOMPARE(describe(*palette), before);
    QCOMPARE(Settings::myPaletteEntry(QPoint(1, 1)).rowId, qint64(12));
    // The whole ini must be unchanged byte for byte, not only the keys checked above.
    QCOMPARE(m_settings->readIni(), settingsBefore);

    QMessageBox *box = palette->findChild<QMessageBox *>();
    QVERIFY2(box && box->isVisible(), "the refused file was not reported");
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    // A dialog over the palette's window, not a sheet: on Wayland a sheet
    // has no title bar and is placed anywhere.
    QCOMPARE(box->windowType(), Qt::Dialog);
    QVERIFY(box->windowHandle());
    // The box belongs to the palette's top-level window.
    QCOMPARE(box->windowHandle()->transientParent(), palette->window()->windowHandle());
    QCOMPARE(box->windowTitle(), QStringLiteral("common.filedialog.palettefile.opendialogcaption"));
    // The path is shown as it is.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QVERIFY2(box->text().contains(QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(file))),
             qPrintable(box->text()));
    QVERIFY2(box->text().contains(reason), qPrintable(box->text()));
    QVERIFY2(box->text().contains(QStringLiteral("My palette was left as it was.")), qPrintable(box->text()));
    box->close();
    QTRY_VERIFY(!palette->findChild<QMessageBox *>());

    // A file of exactly maxFileSize bytes is accepted; the padding is comments and trailing
    // newlines, so the chip and note load.
    if (kind == QLatin1String("huge")) {
        // One byte less is read.
        QVERIFY(writeAll(file, bytes.left(bytes.size() - 1)));
        palette->loadPaletteFrom(PaletteXmlFormat, file);
        QCOMPARE(describe(*palette), QStringLiteral("(0,0) A 11; \"Loaded\""));
        QVERIFY(!palette->findChild<QMessageBox *>());
    }
}

// Each case declares something in the prolog and refers to it in the description or a chip, then
// states the palette the load must leave.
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
        << entryChip(0, 0, uuidA, 1, 2, QStringLiteral("&c;")) << QStringLiteral("\"old\""); // no chip found: kept
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE delvo-palette [<!ENTITY x SYSTEM \"SECRET_PATH\">]>")
        << QByteArray("<description>&x;</description>") << QByteArray() << QStringLiteral("\"\"");
    QTest::newRow("external subset")
        << QByteArray("<!DOCTYPE delvo-palette SYSTEM \"SECRET_DTD\">") << QByteArray("<description>&d;</description>")
        << QByteArray() << QStringLiteral("\"\"");
    // Each level multiplies by eight: c would expand to 8 × 8 × 10 = 640 characters. The document
    // is refused, so "old" stays.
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

    // The placeholders in the prolog are replaced by the real paths below, so any expansion would
    // bring "SECRET" into the palette.
    const QString secret = path(QStringLiteral("secret.txt"));
    QVERIFY(writeAll(secret, "SECRET"));
    const QString dtd = path(QStringLiteral("secret.dtd"));
    QVERIFY(writeAll(dtd, "<!ENTITY d \"SECRET\">"));
    prolog.replace("SECRET_PATH", QFile::encodeName(secret)).replace("SECRET_DTD", QFile::encodeName(dtd));

    auto palette = newPalette({}, QStringLiteral("old"));
    // The result is not checked because some cases refuse the document; describe() and the
    // settings show the outcome.
    load(*palette, document(chips, "3.0", "multi-collection", prolog, description));
    QCOMPARE(describe(*palette), expected);
    QVERIFY(!m_settings->readIni().contains("SECRET"));
    QVERIFY(!m_settings->readIni().contains("EXPANDED"));
}

// No DTD or entity is fetched over the network, not even from the loopback.
void TestPaletteFile::nothingIsFetched()
{
    // The external subset, a parameter entity and an external general entity all point at the
    // listener.
    Listener listener;
    QVERIFY(listener.port() > 0);
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(listener.port());
    const QByteArray prolog = "<!DOCTYPE delvo-palette SYSTEM \"" + url + "/p.dtd\" [<!ENTITY % p SYSTEM \"" + url
        + "/p.ent\"> %p; <!ENTITY x SYSTEM \"" + url + "/x.txt\">]>";

    auto palette = newPalette();
    load(*palette, document(entryChip(0, 0, uuidA, 1, 1, QStringLiteral("A-1")), "3.0", "multi-collection", prolog,
                            "<description>&x;</description>"));
    QVERIFY2(!listener.wasContacted(), "the parser fetched from the network");
    // The chip loads, and the unexpanded &x; leaves the description empty.
    QCOMPARE(describe(*palette), QStringLiteral("(0,0) A 11; \"\""));
}

// A click selects the chip at (3,2). The load then fills only (0,0), and the selection must keep
// (3,2) although the cell is now empty.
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
    // The host's input callbacks are registered before any palette work and checked afterwards.
    const int handler = xmlRegisterInputCallbacks(hostMatch, hostOpen, hostRead, hostClose);
    QVERIFY(handler >= 0);
    QVERIFY(hostCanRead());

    auto palette = newPalette({{{0, 0}, collectionA, 11}});
    const QString file = path(QStringLiteral("host.palette"));
    palette->savePaletteTo(PaletteXmlFormat, file);
    palette->loadPaletteFrom(PaletteXmlFormat, file);
    QVERIFY(load(*palette, "not xml"));
    const bool stillThere = hostCanRead();
    // Popped before QVERIFY2, because a failed QVERIFY2 returns at once and would leave the
    // callbacks registered for later tests.
    xmlPopInputCallbacks();
    QVERIFY2(stillThere, "the host's input handler is gone");
    // The failed load just before must not have cleared A's row 11 from (0,0).
    QCOMPARE(palette->rowIdAt(QPoint(0, 0)), qint64(11));
}

void TestPaletteFile::hostErrorHandlersSeeNothing_data()
{
    QTest::addColumn<QString>("installedBy");
    QTest::newRow("xmlSetGenericErrorFunc") << "generic";
    QTest::newRow("xmlSetStructuredErrorFunc") << "structured";
    QTest::newRow("initGenericErrorDefaultFunc") << "init";
    QTest::newRow("none: libxml2 would print") << "none";
}

// The process-wide libxml2 handlers are the host's: a damaged palette file
// must neither call them nor print on stderr.
void TestPaletteFile::hostErrorHandlersSeeNothing()
{
    // The damaged inputs are: not XML, a cut-off document, an undefined entity, an undeclared
    // namespace prefix, invalid UTF-8, an external DTD on the loopback, and an unknown encoding.
    QFETCH(QString, installedBy);

    const QByteArray valid = document(entryChip(0, 0, uuidA, 1, 1, QStringLiteral("A-1")));
    const QList<QByteArray> damaged {
        "delvo-palette version=3.0",
        valid.left(valid.size() / 2),
        document(QByteArray(), "3.0", "multi-collection", QByteArray(), "<description>&undefined;</description>"),
        document("<x:chip row=\"0\" col=\"0\"/>"),
        document(QByteArray(), "3.0", "multi-collection", QByteArray(), "<description>\xff\xfe</description>"),
        document(QByteArray(), "3.0", "multi-collection",
                 "<!DOCTYPE delvo-palette SYSTEM \"http://127.0.0.1:9/p.dtd\">"),
        QByteArray("<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><delvo-palette/>"),
    };
    auto palette = newPalette({{{1, 1}, collectionA, 12}});

    hostErrorCalls = 0;
    // initGenericErrorDefaultFunc takes a pointer to the handler, hence the local variable.
    xmlGenericErrorFunc generic = countGenericError;
    if (installedBy == QLatin1String("generic"))
        xmlSetGenericErrorFunc(nullptr, countGenericError);
    else if (installedBy == QLatin1String("structured"))
        xmlSetStructuredErrorFunc(nullptr, countStructuredError);
    else if (installedBy == QLatin1String("init"))
        initGenericErrorDefaultFunc(&generic);
    // The handler is in place: a parse without a handler of its own reaches it.
    if (installedBy != QLatin1String("none"))
        xmlFreeDoc(xmlReadMemory("<a>", 3, "", nullptr, XML_PARSE_NONET));
    // In the "none" case there is no handler to prove, so the installation check is given 1.
    const int callsBefore = installedBy == QLatin1String("none") ? 1 : hostErrorCalls;
    hostErrorCalls = 0;

    StderrCapture capture;
    QVERIFY(capture.isOk());
    for (const QByteArray &bytes : damaged)
        load(*palette, bytes);
    palette->savePaletteTo(PaletteXmlFormat, path(QStringLiteral("saved.palette")));
    palette->loadPaletteFrom(PaletteXmlFormat, path(QStringLiteral("saved.palette")));
    // The capture ends before the handlers are reset, so only output from the palette calls is
    // judged.
    const QByteArray printed = capture.release();

    // The handlers are reset before any assertion, so a failure cannot leave counting handlers
    // installed; a null pointer restores libxml2's default generic handler.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    initGenericErrorDefaultFunc(nullptr);
    QVERIFY2(callsBefore > 0, "the counting handler was not installed");
    QCOMPARE(hostErrorCalls, 0);
    QVERIFY2(printed.isEmpty(), printed.constData());
}

// Creates the application object the widgets need and runs each private slot between init and
// cleanup.
QTEST_MAIN(TestPaletteFile)
#include "tst_palettefile.moc"
